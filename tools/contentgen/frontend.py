"""Front-end pictures of "logo": the title and select background, the menu
sheet with its spinning marker, the loading screen and its number sheet, the
select captions, cursor frames and empty portrait, and the result screen's
title, captions and flashing backgrounds. Each picture is laid out for where
the front end draws it and which part of it each step uses."""

import math
import os

import numpy as np

import art
import palette
import textart as ta

GOLD = [(0.0, (255, 246, 190)), (0.45, (255, 205, 60)), (0.55, (235, 150, 20)), (1.0, (150, 60, 10))]
STEEL = [(0.0, (235, 245, 255)), (0.45, (150, 190, 230)), (0.55, (70, 110, 180)), (1.0, (30, 40, 90))]
RED = [(0.0, (255, 210, 190)), (0.5, (250, 80, 50)), (1.0, (120, 10, 10))]
BLUE = [(0.0, (210, 235, 255)), (0.5, (60, 150, 255)), (1.0, (20, 40, 140))]
INK = (8, 8, 12)
P1 = (235, 60, 40)
P2 = (40, 130, 240)


def _path(out, name):
    return os.path.join(out, "logo", name)


# The game's name as a logo --------------------------------------------------

def draw_logo(ctx, cx, cy, width, height):
    """TAGFIGHT in heavy slanted gold letters with a hot glow."""
    size = ta.fit_size(ctx, "TAGFIGHT", width, height, ta.FAMILY, "Bold", spacing=1, start=160, italic=True)
    ta.caption(ctx, "TAGFIGHT", cx, cy, size, ta.vgrad(GOLD), outline=INK, outline_w=max(2.0, size / 18),
               glow=(size / 5, (255, 90, 20), 0.55), shadow=(size / 25, size / 20, (60, 10, 10)),
               inner=(1.0, (255, 250, 220)), italic=True, spacing=1)


def draw_logo_stacked(ctx, cx, top, width, height):
    """TAG over FIGHT, sharing one slant and outline, for the title."""
    size = ta.fit_size(ctx, "FIGHT", width, height * 0.56, ta.FAMILY, "Bold", spacing=1, start=160, italic=True)
    ow = max(2.0, size / 18)
    common = dict(outline=INK, outline_w=ow, glow=(size / 5, (255, 90, 20), 0.55),
                  shadow=(size / 25, size / 20, (60, 10, 10)), inner=(1.0, (255, 250, 220)), italic=True, spacing=1)
    small = int(size * 0.72)
    ta.caption(ctx, "TAG", cx - width * 0.14, top + height * 0.21, small, ta.vgrad(STEEL), **common)
    ta.caption(ctx, "FIGHT", cx + 6, top + height * 0.68, size, ta.vgrad(GOLD), **common)


def _backdrop(w, h, seed, top=(30, 12, 60), bottom=(6, 8, 26), burst=(255, 120, 40)):
    """Deep gradient with a light burst and diagonal speed streaks."""
    s = art.surface(w, h)
    ctx = art.context(s)
    ctx.set_source(art.linear(0, 0, 0, h, [(0, top), (1, bottom)]))
    ctx.paint()
    rng = np.random.default_rng(seed)
    # rays from the burst centre
    cx, cy = w / 2, h * 0.18
    for i in range(36):
        a0 = i * 2 * math.pi / 36 + rng.uniform(-0.03, 0.03)
        a1 = a0 + 2 * math.pi / 72
        ctx.move_to(cx, cy)
        ctx.line_to(cx + 1200 * math.cos(a0), cy + 1200 * math.sin(a0))
        ctx.line_to(cx + 1200 * math.cos(a1), cy + 1200 * math.sin(a1))
        ctx.close_path()
        ctx.set_source(art.radial(cx, cy, 0, 520, [(0, burst, 0.30), (1, burst, 0.0)]))
        ctx.fill()
    ctx.set_source(art.radial(cx, cy, 0, 300, [(0, (255, 200, 120), 0.55), (0.5, burst, 0.18), (1, burst, 0)]))
    ctx.paint()
    # speed streaks
    for _ in range(40):
        y = rng.uniform(0, h)
        x = rng.uniform(-200, w)
        ln = rng.uniform(80, 300)
        ctx.move_to(x, y)
        ctx.line_to(x + ln, y - ln * 0.25)
        ctx.set_line_width(rng.uniform(1, 3))
        art.set_rgb(ctx, (150, 170, 255), rng.uniform(0.06, 0.18))
        ctx.stroke()
    return s, ctx


def bae(out):
    """Title and select background: the logo at the top, a dark stage plate
    behind the menu entries and the character grid."""
    s, ctx = _backdrop(640, 480, 11)
    # floor glow at the bottom
    ctx.set_source(art.radial(320, 560, 40, 420, [(0, (90, 40, 160), 0.8), (1, (20, 10, 40), 0)]))
    ctx.paint()
    # plate behind the grid (x 124..509, y 184..469) and the menu (171..471, 156..448)
    art.rounded_rect(ctx, 114, 150, 412, 326, 14)
    ctx.set_source(art.linear(0, 150, 0, 476, [(0, (20, 22, 50), 0.88), (1, (8, 8, 22), 0.92)]))
    ctx.fill_preserve()
    ctx.set_line_width(3)
    ctx.set_source(art.linear(0, 150, 0, 476, [(0, (255, 200, 80)), (1, (120, 60, 20))]))
    ctx.stroke()
    art.rounded_rect(ctx, 119, 155, 402, 316, 10)
    ctx.set_line_width(1)
    art.set_rgb(ctx, (90, 100, 170), 0.8)
    ctx.stroke()
    # The name stands between the large portraits of the select screen
    # (x 176..440), stacked so that it is still big on the title screen.
    draw_logo_stacked(ctx, 310, 8, 250, 138)
    # The keys of the game menu and of training, in the margins beside the
    # plate that neither the menu entries nor the select screen cover.
    for x, lines in ((57, ("F10", "MENU")), (583, ("TAB", "TRAINING"))):
        for i, text in enumerate(lines):
            ta.caption(ctx, text, x, 424 + 22 * i, 17 if i == 0 else 13, ta.vgrad(GOLD if i == 0 else STEEL),
                       outline=INK, outline_w=2, spacing=1)
    art.save(_path(out, "bae.bmp"), s, dither=10)


# Menu sheet -----------------------------------------------------------------

MENU_ENTRIES = ["1 PLAYER", "1 PLAYER TEAM", "2 PLAYERS", "2 PLAYERS TEAM", "EXIT"]
MENU_PLACES = [(0, 0), (300, 0), (0, 60), (300, 60), (0, 120)]
# Marker frames in the order the menu animation shows them.
MARKER_PLACES = [(600, 40), (600, 80), (300, 120), (340, 120), (380, 120), (420, 120), (460, 120), (600, 0)]


def _menu_entry(ctx, x, y, text, last):
    art.rounded_rect(ctx, x + 6, y + 7, 288, 46, 10)
    ctx.set_source(art.linear(0, y + 7, 0, y + 53, [(0, (70, 70, 120)), (0.5, (30, 30, 70)), (1, (14, 14, 40))]))
    ctx.fill_preserve()
    ctx.set_line_width(3)
    edge = (200, 60, 50) if last else (255, 190, 60)
    ctx.set_source(art.linear(0, y + 7, 0, y + 53, [(0, (255, 240, 200)), (0.5, edge), (1, (90, 40, 10))]))
    ctx.stroke()
    art.rounded_rect(ctx, x + 10, y + 11, 280, 18, 7)
    art.set_rgb(ctx, (255, 255, 255), 0.10)
    ctx.fill()
    size = ta.fit_size(ctx, text, 250, 28, ta.FAMILY, "Bold", spacing=2, start=30)
    ta.caption(ctx, text, x + 150, y + 30, size, ta.vgrad(STEEL if last else GOLD), outline=INK,
               outline_w=2.5, spacing=2, shadow=(2, 2, (0, 0, 0)))


def _gem(ctx, cx, cy, angle):
    """A square double pyramid turning about its upright axis, seen from the
    front, lit from the upper left."""
    R, r = 18.0, 14.0
    top, bot = (0.0, -R, 0.0), (0.0, R, 0.0)
    ring = [(r * math.cos(angle + k * math.pi / 2), 0.0, r * math.sin(angle + k * math.pi / 2)) for k in range(4)]
    faces = []
    for k in range(4):
        a, b = ring[k], ring[(k + 1) % 4]
        faces.append((top, a, b))
        faces.append((bot, b, a))
    light = np.array([-0.5, -0.6, 0.65])
    light /= np.linalg.norm(light)
    drawn = []
    for f in faces:
        p = [np.array(v) for v in f]
        n = np.cross(p[1] - p[0], p[2] - p[0])
        n /= np.linalg.norm(n) + 1e-9
        if n[2] > 0:
            n = -n
        depth = sum(v[2] for v in f) / 3
        drawn.append((depth, f, n))
    # faces nearer the viewer (negative z) last
    drawn.sort(key=lambda d: -d[0])
    ctx.save()
    ctx.translate(cx, cy)
    for depth, f, n in drawn:
        if depth > 0.5:
            continue
        lum = max(0.0, float(-(n @ light)))
        col = tuple(int(min(255, c * (0.45 + 0.95 * lum))) for c in (255, 185, 50))
        ctx.move_to(f[0][0], f[0][1])
        for v in f[1:]:
            ctx.line_to(v[0], v[1])
        ctx.close_path()
        art.set_rgb(ctx, col)
        ctx.fill_preserve()
        art.set_rgb(ctx, (255, 240, 170), 0.8)
        ctx.set_line_width(0.8)
        ctx.stroke()
    # outline of the silhouette
    xs = [v[0] for v in ring]
    ctx.move_to(0, -R)
    ctx.line_to(max(xs), 0)
    ctx.line_to(0, R)
    ctx.line_to(min(xs), 0)
    ctx.close_path()
    art.set_rgb(ctx, INK)
    ctx.set_line_width(2)
    ctx.stroke()
    ctx.restore()


def menu(out):
    s = art.surface(640, 180)
    ctx = art.context(s)
    for i, (text, (x, y)) in enumerate(zip(MENU_ENTRIES, MENU_PLACES)):
        _menu_entry(ctx, x, y, text, i == 4)
    for k, (x, y) in enumerate(MARKER_PLACES):
        angle = k * (math.pi / 2) / 8
        pulse = 0.5 + 0.5 * math.cos(2 * math.pi * k / 8)
        ctx.save()
        ctx.rectangle(x, y, 40, 40)
        ctx.clip()
        ctx.set_source(art.radial(x + 20, y + 20, 0, 19, [(0, (255, 160, 40), 0.35 + 0.35 * pulse),
                                                          (1, (255, 80, 0), 0.0)]))
        ctx.paint()
        _gem(ctx, x + 20, y + 20, angle)
        # a twinkle on the turning edge
        tw = 3 + 3 * pulse
        ctx.move_to(x + 20, y + 3 - tw / 2)
        ctx.line_to(x + 20, y + 3 + tw)
        art.set_rgb(ctx, (255, 255, 230), 0.9)
        ctx.set_line_width(1.2)
        ctx.stroke()
        ctx.restore()
    art.save(_path(out, "menu.bmp"), s, alpha_dither=False)


# Loading screen -------------------------------------------------------------

def no(out):
    """Number sheet: cells 0..11 show the match numbers 1..12; the caption
    sits at (0, 200)."""
    s = art.surface(600, 287)
    ctx = art.context(s)
    for n in range(12):
        x, y = 100 * (n % 6), 100 * (n // 6)
        text = str(n + 1)
        size = ta.fit_size(ctx, text, 88, 84, ta.FAMILY, "Bold", start=96, italic=True)
        ta.caption(ctx, text, x + 50, y + 50, size, ta.vgrad(GOLD), outline=INK, outline_w=4,
                   shadow=(3, 3, (60, 10, 10)), italic=True, inner=(1, (255, 250, 220)))
    size = ta.fit_size(ctx, "MATCH", 150, 60, ta.FAMILY, "Bold", start=70, italic=True)
    ta.caption(ctx, "MATCH", 81, 243, size, ta.vgrad(STEEL), outline=INK, outline_w=3.5,
               shadow=(3, 3, (0, 0, 0)), italic=True, inner=(1, (240, 250, 255)))
    art.save(_path(out, "no.bmp"), s)


def _gold_rule(ctx, x0, x1, y):
    """A thin gold line across, fading out at both ends."""
    ctx.move_to(x0, y)
    ctx.line_to(x1, y)
    ctx.set_source(art.linear(x0, 0, x1, 0, [(0, (255, 190, 60), 0), (0.5, (255, 190, 60), 1),
                                             (1, (255, 190, 60), 0)]))
    ctx.set_line_width(2)
    ctx.stroke()


def loading(out):
    s, ctx = _backdrop(640, 480, 23, top=(8, 10, 30), bottom=(30, 10, 40), burst=(70, 120, 255))
    # band where the match number stands (186..469, 165..265)
    ctx.rectangle(0, 150, 640, 130)
    ctx.set_source(art.linear(0, 150, 0, 280, [(0, (10, 10, 30), 0.0), (0.15, (10, 12, 40), 0.85),
                                               (0.85, (10, 12, 40), 0.85), (1, (10, 10, 30), 0.0)]))
    ctx.fill()
    for yy in (156, 274):
        _gold_rule(ctx, 40, 600, yy)
    draw_logo(ctx, 320, 70, 300, 80)
    ta.caption(ctx, "LOADING", 320, 380, 34, ta.vgrad(STEEL), outline=INK, outline_w=3, spacing=8)
    for i in range(5):
        ctx.arc(252 + i * 34, 420, 6, 0, 2 * math.pi)
        art.set_rgb(ctx, (255, 200, 80) if i % 2 == 0 else (120, 130, 200))
        ctx.fill()
    art.save(_path(out, "loading.bmp"), s, dither=10)


def _framed_panel(seed):
    """The backdrop with a dark panel in a gold frame, (40, 40) - (600, 440)."""
    s, ctx = _backdrop(640, 480, seed)
    ctx.rectangle(40, 40, 560, 400)
    ctx.set_source(art.linear(0, 40, 0, 440, [(0, (255, 205, 60)), (1, (150, 60, 10))]))
    ctx.fill()
    ctx.rectangle(44, 44, 552, 392)
    ctx.set_source(art.linear(0, 44, 0, 436, [(0, (18, 18, 34)), (1, (10, 10, 22))]))
    ctx.fill()
    return s, ctx


def controls(out):
    """The controls screen: a framed panel on the title's colours, its title
    and the two side captions; the game writes the keys into the panel rows
    (x 66.., y 115..345) and its notes along the bottom (y 395..415)."""
    s, ctx = _framed_panel(31)
    ta.caption(ctx, "CONTROLS", 320, 66, 30, ta.vgrad(GOLD), outline=INK, outline_w=3, spacing=4,
               shadow=(2, 2, (60, 10, 10)), italic=True)
    for x, text, grad in ((260, "SIDE 1", RED), (460, "SIDE 2", BLUE)):
        ta.caption(ctx, text, x, 99, 17, ta.vgrad(grad), outline=INK, outline_w=2, spacing=1)
    for yy in (84, 384):
        _gold_rule(ctx, 60, 580, yy)
    art.save(_path(out, "controls.bmp"), s, dither=10)


def panel(out):
    """The game menu and the screens it opens: the controls screen's framed
    panel without its captions; the game writes each screen's title (y
    58..79), its rows and its notes along the bottom (y 400..420)."""
    s, ctx = _framed_panel(37)
    for yy in (88, 392):
        _gold_rule(ctx, 60, 580, yy)
    art.save(_path(out, "panel.bmp"), s, dither=10)


# Select screen --------------------------------------------------------------

def plytxt(out):
    for n, grad in ((1, RED), (2, BLUE)):
        s = art.surface(100, 20)
        ctx = art.context(s)
        ta.caption(ctx, f"PLAYER {n}", 50, 10, 15, ta.vgrad(grad), outline=INK, outline_w=2, spacing=1)
        art.save(_path(out, f"plytxt{n}.bmp"), s)


def nosel(out):
    """The empty portrait: a dark card with a question mark."""
    w, h = 78, 151
    s = art.surface(w, h)
    ctx = art.context(s)
    ctx.rectangle(0, 0, w, h)
    ctx.set_source(art.linear(0, 0, 0, h, [(0, (40, 44, 80)), (1, (10, 10, 26))]))
    ctx.fill()
    # a faint silhouette
    art.set_rgb(ctx, (60, 66, 110))
    ctx.arc(39, 58, 17, 0, 2 * math.pi)
    ctx.fill()
    ctx.move_to(6, 151)
    ctx.curve_to(8, 100, 20, 84, 39, 84)
    ctx.curve_to(58, 84, 70, 100, 72, 151)
    ctx.close_path()
    ctx.fill()
    ta.caption(ctx, "?", 39, 60, 40, ta.vgrad(GOLD), outline=INK, outline_w=3)
    ctx.rectangle(1.5, 1.5, w - 3, h - 3)
    ctx.set_line_width(3)
    art.set_rgb(ctx, (150, 150, 190))
    ctx.stroke()
    art.save(_path(out, "nosel.bmp"), s)


def _cursor(ctx, colours, labels):
    """94 x 93 frame: a 16-pixel band on top with the labels, 4-pixel sides."""
    w, h = 94, 93
    n = len(colours)
    for i, c in enumerate(colours):
        x0, x1 = w * i / n, w * (i + 1) / n
        ctx.save()
        ctx.rectangle(x0, 0, x1 - x0, h)
        ctx.clip()
        ctx.rectangle(0, 0, w, h)
        ctx.rectangle(4, 16, w - 8, h - 20)
        ctx.set_fill_rule(1)  # even-odd: a frame
        light = tuple(min(255, v + 110) for v in c)
        dark = tuple(v // 3 for v in c)
        ctx.set_source(art.linear(0, 0, 0, h, [(0, light), (0.2, c), (1, dark)]))
        ctx.fill()
        ctx.restore()
    ctx.rectangle(0.5, 0.5, w - 1, h - 1)
    ctx.set_line_width(1)
    art.set_rgb(ctx, (255, 255, 255))
    ctx.stroke()
    for i, t in enumerate(labels):
        cx = w * (i + 0.5) / len(labels)
        ta.caption(ctx, t, cx, 8, 13, (255, 255, 255), outline=INK, outline_w=1.8)


def baesel(out):
    for n, colours, labels in ((1, [P1], ["1P"]), (2, [P2], ["2P"]), (3, [P1, P2], ["1P", "2P"])):
        s = art.surface(94, 93)
        ctx = art.context(s)
        _cursor(ctx, colours, labels)
        art.save(_path(out, f"baesel{n}.bmp"), s)


# Result screen --------------------------------------------------------------

def wintitle(out):
    """Title strip 383 x 82; the slides show its right end, its right
    half and its left parts, so it reads from either side."""
    s = art.surface(383, 82)
    ctx = art.context(s)
    ctx.move_to(14, 8)
    ctx.line_to(383, 8)
    ctx.line_to(369, 74)
    ctx.line_to(0, 74)
    ctx.close_path()
    ctx.set_source(art.linear(0, 8, 0, 74, [(0, (130, 20, 20)), (0.5, (60, 8, 20)), (1, (20, 4, 10))]))
    ctx.fill_preserve()
    ctx.set_line_width(3)
    art.set_rgb(ctx, (255, 190, 60))
    ctx.stroke()
    draw_logo(ctx, 191, 41, 330, 58)
    art.save(_path(out, "wintitle.bmp"), s)


def _result_text(out, name, text, w, grad, glow):
    s = art.surface(w, 135)
    ctx = art.context(s)
    size = ta.fit_size(ctx, text, w - 16, 118, ta.FAMILY, "Bold", start=140, italic=True)
    ta.caption(ctx, text, w / 2, 68, size, ta.vgrad(grad), outline=INK, outline_w=5,
               glow=(16, glow, 0.6), shadow=(4, 5, (10, 5, 20)), italic=True, inner=(1.2, (255, 255, 255)))
    art.save(_path(out, name), s)


def result_texts(out):
    _result_text(out, "wintxt.bmp", "YOU WIN!", 472, GOLD, (255, 120, 20))
    _result_text(out, "losetxt.bmp", "YOU LOSE", 500, STEEL, (40, 80, 255))


def winback(out):
    """Two result backgrounds that alternate: rays turning by half a ray."""
    for n, (c0, c1, core) in ((1, ((250, 120, 20), (120, 20, 30), (255, 240, 160)),),
                              (2, ((255, 210, 60), (70, 20, 110), (255, 255, 230)),)):
        s = art.surface(640, 480)
        ctx = art.context(s)
        art.set_rgb(ctx, c1)
        ctx.paint()
        cx, cy = 320, 250
        rays = 24
        off = 0 if n == 1 else math.pi / rays
        for i in range(rays):
            a0 = off + i * 2 * math.pi / rays
            a1 = a0 + math.pi / rays
            ctx.move_to(cx, cy)
            ctx.line_to(cx + 900 * math.cos(a0), cy + 900 * math.sin(a0))
            ctx.line_to(cx + 900 * math.cos(a1), cy + 900 * math.sin(a1))
            ctx.close_path()
            art.set_rgb(ctx, c0)
            ctx.fill()
        ctx.set_source(art.radial(cx, cy, 0, 330, [(0, core, 0.95), (0.5, core, 0.25), (1, core, 0)]))
        ctx.paint()
        ctx.set_source(art.radial(cx, cy, 250, 520, [(0, (0, 0, 0), 0), (1, (10, 0, 20), 0.7)]))
        ctx.paint()
        art.save(_path(out, f"winback{n}.bmp"), s, dither=12)


def pallete(out):
    """The palette source: a 16 x 16 swatch of all 256 entries."""
    idx = np.arange(256, dtype=np.uint8).reshape(16, 16)
    art.save(_path(out, "pallete.bmp"), np.kron(idx, np.ones((2, 2), dtype=np.uint8)))


JOBS = [pallete, bae, menu, no, loading, controls, panel, plytxt, nosel, baesel, wintitle, result_texts, winback]
