"""Effect and status pictures of "logo": the fighters' shadow, the sparks of
clashes, landed and stopped projectiles and hits, the status frame and the
energy strip with the clock digits and the power gauge, and the round-start
caption.

The status pictures are laid out for the fixed places where the fight draws
them: the frame at (81, 10), the thick bars at x 88..287 and 354..553, y
29..42, the partner bars at y 17..21, the clock digits at (302, 15) and
(320, 15), the gauge frames at (81, 53) and (420, 53) with the power bar at
x 86..210 / 427..551, y 59..62."""

import math
import os

import numpy as np

import art
import palette
import textart as ta

INK = (8, 8, 12)
VIEWER_X, VIEWER_Y = 81, 10


def _path(out, name):
    return os.path.join(out, "logo", name)


# Shadow ---------------------------------------------------------------------

def shadow(out):
    """An oval on the floor: the feet stand at y 440, 45 rows below the top
    of the picture (drawn at y 395). Dithered with the shadow colour so the
    floor shows through; denser in the middle."""
    w, h = 150, 75
    yy, xx = np.mgrid[0:h, 0:w].astype(np.float32)
    d = ((xx - 74.5) / 60.0) ** 2 + ((yy - 45.0) / 13.0) ** 2
    density = np.clip(1.15 - d, 0, 1) * 0.75
    bay = np.tile(art.BAYER8, (h // 8 + 1, w // 8 + 1))[:h, :w]
    pic = np.where((d < 1.0) & (density > bay), palette.RAMPS["shadow"][0], 0).astype(np.uint8)
    art.save(_path(out, "shadow.bmp"), pic)


# Sparks ---------------------------------------------------------------------

HOT = [(0.0, (255, 255, 255)), (0.25, (255, 250, 190)), (0.55, (255, 190, 50)), (0.8, (240, 90, 10)),
       (1.0, (160, 30, 0), 0.0)]
COLD = [(0.0, (255, 255, 255)), (0.3, (210, 245, 255)), (0.6, (80, 180, 255)), (0.85, (40, 70, 220)),
        (1.0, (20, 30, 140), 0.0)]


def _burst(ctx, cx, cy, r_out, r_in, points, rot, stops, rng, jitter=0.35):
    jit = [1.0 + rng.uniform(-jitter, jitter) for _ in range(points * 2)]
    art.star_path(ctx, cx, cy, r_out, r_in, points, rot, jit)
    ctx.set_source(art.radial(cx, cy, 0, r_out, stops))
    ctx.fill()


def _streaks(ctx, cx, cy, r0, r1, n, colour, rng, width=2.0, alpha=1.0):
    for i in range(n):
        a = rng.uniform(0, 2 * math.pi)
        ra, rb = r0 * rng.uniform(0.8, 1.2), r1 * rng.uniform(0.7, 1.1)
        ctx.move_to(cx + ra * math.cos(a), cy + ra * math.sin(a))
        ctx.line_to(cx + rb * math.cos(a), cy + rb * math.sin(a))
        ctx.set_line_width(width * rng.uniform(0.6, 1.3))
        ctx.set_line_cap(1)
        art.set_rgb(ctx, colour, alpha)
        ctx.stroke()


def _ring(ctx, cx, cy, r, width, colour, alpha=1.0, sx=1.0):
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(sx, 1.0)
    ctx.arc(0, 0, r, 0, 2 * math.pi)
    ctx.restore()
    ctx.set_line_width(width)
    art.set_rgb(ctx, colour, alpha)
    ctx.stroke()


def _save_spark(out, name, s):
    art.save(_path(out, name), s, alpha_dither=True, dither=8)


def blow(out):
    """Clash sparks 155 x 150: image 2 is the first tick (a tight white-hot
    burst), image 1 the second (the burst spread out, breaking up)."""
    rng = np.random.default_rng(101)
    s = art.surface(155, 150)
    ctx = art.context(s)
    _burst(ctx, 77, 75, 74, 20, 12, 0.1, HOT, rng)
    _burst(ctx, 77, 75, 46, 14, 8, 0.4, [(0, (255, 255, 255)), (0.6, (255, 255, 200)), (1, (255, 200, 60), 0)], rng)
    _streaks(ctx, 77, 75, 30, 74, 10, (255, 255, 230), rng, 2.5)
    _save_spark(out, "blow2.bmp", s)
    s = art.surface(155, 150)
    ctx = art.context(s)
    _ring(ctx, 77, 75, 58, 9, (255, 170, 40), 0.9)
    _ring(ctx, 77, 75, 58, 3, (255, 250, 210), 1.0)
    _burst(ctx, 77, 75, 52, 24, 10, 0.3, [(0, (255, 240, 190), 0.9), (0.6, (250, 120, 20), 0.7),
                                          (1, (150, 30, 0), 0)], rng)
    _streaks(ctx, 77, 75, 55, 76, 16, (255, 220, 120), rng, 2.0)
    for _ in range(14):
        a, r = rng.uniform(0, 2 * math.pi), rng.uniform(50, 70)
        ctx.arc(77 + r * math.cos(a), 75 + r * math.sin(a), rng.uniform(1.5, 3.5), 0, 2 * math.pi)
        art.set_rgb(ctx, (255, 230, 150))
        ctx.fill()
    _save_spark(out, "blow1.bmp", s)


def bblow(out):
    """Big sparks 120 x 180 of a projectile that lands: a tall blast."""
    rng = np.random.default_rng(202)
    s = art.surface(120, 180)
    ctx = art.context(s)
    ctx.save()
    ctx.translate(60, 95)
    ctx.scale(0.75, 1.3)
    _burst(ctx, 0, 0, 68, 22, 11, -0.2, HOT, rng, 0.3)
    _burst(ctx, 0, 0, 40, 16, 7, 0.2, [(0, (255, 255, 255)), (0.7, (255, 250, 200)), (1, (255, 220, 80), 0)], rng)
    ctx.restore()
    _streaks(ctx, 60, 95, 25, 80, 12, (255, 250, 210), rng, 3.0)
    _save_spark(out, "bblow2.bmp", s)
    s = art.surface(120, 180)
    ctx = art.context(s)
    # flame tongues rising from the point of impact, with smoke at the rim
    for i in range(9):
        x0 = 60 + rng.uniform(-30, 30)
        hgt = rng.uniform(90, 160)
        wid = rng.uniform(14, 26)
        ctx.move_to(x0 - wid, 160)
        ctx.curve_to(x0 - wid, 120, x0 + rng.uniform(-20, 20), 160 - hgt * 0.6, x0 + rng.uniform(-8, 8), 170 - hgt)
        ctx.curve_to(x0 + rng.uniform(-20, 20), 160 - hgt * 0.6, x0 + wid, 120, x0 + wid, 160)
        ctx.close_path()
        ctx.set_source(art.linear(0, 170 - hgt, 0, 165, [(0, (160, 40, 0), 0.0), (0.3, (250, 110, 10), 0.9),
                                                        (0.75, (255, 220, 90)), (1, (255, 255, 230))]))
        ctx.fill()
    ctx.save()
    ctx.translate(60, 140)
    ctx.scale(1.0, 0.45)
    ctx.arc(0, 0, 56, 0, 2 * math.pi)
    ctx.restore()
    ctx.set_source(art.radial(60, 140, 0, 56, [(0, (255, 255, 240)), (0.5, (255, 200, 70), 0.8),
                                               (1, (200, 60, 0), 0)]))
    ctx.fill()
    for _ in range(16):
        a = rng.uniform(math.pi, 2 * math.pi)
        r = rng.uniform(40, 80)
        ctx.arc(60 + r * math.cos(a) * 0.7, 140 + r * math.sin(a) * 1.5, rng.uniform(1.5, 3), 0, 2 * math.pi)
        art.set_rgb(ctx, (255, 240, 170))
        ctx.fill()
    _save_spark(out, "bblow1.bmp", s)


def fhit(out):
    """Sparks 100 x 100 of a projectile that was stopped: a blue shield
    flash, then its breaking ring."""
    rng = np.random.default_rng(303)
    s = art.surface(100, 100)
    ctx = art.context(s)
    _burst(ctx, 50, 50, 48, 16, 8, 0.0, COLD, rng, 0.25)
    _ring(ctx, 50, 50, 30, 4, (230, 250, 255), 1.0, 0.55)
    _streaks(ctx, 50, 50, 18, 48, 8, (230, 250, 255), rng, 2.0)
    _save_spark(out, "fhit2.bmp", s)
    s = art.surface(100, 100)
    ctx = art.context(s)
    _ring(ctx, 50, 50, 40, 7, (60, 150, 255), 0.8, 0.6)
    _ring(ctx, 50, 50, 40, 2.5, (220, 245, 255), 1.0, 0.6)
    _burst(ctx, 50, 50, 30, 12, 6, 0.5, COLD, rng, 0.3)
    for _ in range(12):
        a, r = rng.uniform(0, 2 * math.pi), rng.uniform(32, 46)
        ctx.arc(50 + r * math.cos(a), 50 + r * math.sin(a), rng.uniform(1.2, 2.8), 0, 2 * math.pi)
        art.set_rgb(ctx, (200, 240, 255))
        ctx.fill()
    _save_spark(out, "fhit1.bmp", s)


def hit(out):
    """The per-side hit sparks, 100 x 100, two pictures a side that
    alternate while a hit stays on screen: side 1 burns orange, side 2
    flashes blue-white."""
    for side, stops, core, ray in ((1, HOT, (255, 255, 230), (255, 230, 120)),
                                   (2, COLD, (240, 252, 255), (170, 230, 255))):
        rng = np.random.default_rng(400 + side)
        # picture 1: a sharp eight-point star with a core
        s = art.surface(100, 100)
        ctx = art.context(s)
        _burst(ctx, 50, 50, 47, 11, 8, 0.0, stops, rng, 0.2)
        ctx.arc(50, 50, 12, 0, 2 * math.pi)
        art.set_rgb(ctx, core)
        ctx.fill()
        _streaks(ctx, 50, 50, 14, 44, 6, ray, rng, 2.0)
        _save_spark(out, f"hit{side}1.bmp", s)
        # picture 2: a jagged burst turned half a point, with a shock ring
        s = art.surface(100, 100)
        ctx = art.context(s)
        _ring(ctx, 50, 50, 38, 5, stops[3][1], 0.85)
        _burst(ctx, 50, 50, 44, 17, 11, math.pi / 11, stops, rng, 0.4)
        ctx.arc(50, 50, 9, 0, 2 * math.pi)
        art.set_rgb(ctx, core)
        ctx.fill()
        _streaks(ctx, 50, 50, 36, 49, 10, ray, rng, 1.8)
        _save_spark(out, f"hit{side}2.bmp", s)


# Status display ---------------------------------------------------------------

# Places on screen, converted into the frame picture's coordinates.
BAR_X = ((88, 287), (354, 553))
BAR_Y = (29, 42)
PARTNER_Y = (17, 21)
CLOCK_X = (302, 320)
CLOCK_Y = 15
DIGIT_W, DIGIT_H = 17, 30


def _v(x, y):
    return x - VIEWER_X, y - VIEWER_Y


def viewer(out):
    """Status frame 477 x 40 at (81, 10): a metal plate with sunken troughs
    exactly where the bars go and a window for the clock."""
    w, h = 477, 40
    s = art.surface(w, h)
    ctx = art.context(s)
    # plate
    ctx.move_to(0, 4)
    ctx.line_to(w, 4)
    ctx.line_to(w - 4, 37)
    ctx.line_to(4, 37)
    ctx.close_path()
    ctx.set_source(art.linear(0, 4, 0, 37, [(0, (150, 160, 190)), (0.12, (80, 86, 120)), (0.6, (36, 38, 62)),
                                            (1, (16, 16, 30))]))
    ctx.fill_preserve()
    ctx.set_line_width(1.5)
    art.set_rgb(ctx, (255, 200, 80))
    ctx.stroke()
    # troughs: 1 pixel of dark rim around the exact bar rectangles
    for (x0, x1) in BAR_X:
        for (y0, y1) in (BAR_Y, PARTNER_Y):
            vx0, vy0 = _v(x0, y0)
            vx1, vy1 = _v(x1, y1)
            ctx.rectangle(vx0 - 2, vy0 - 2, vx1 - vx0 + 5, vy1 - vy0 + 5)
            art.set_rgb(ctx, (210, 170, 70))
            ctx.fill()
            ctx.rectangle(vx0 - 1, vy0 - 1, vx1 - vx0 + 3, vy1 - vy0 + 3)
            art.set_rgb(ctx, INK)
            ctx.fill()
            ctx.rectangle(vx0, vy0, vx1 - vx0 + 1, vy1 - vy0 + 1)
            ctx.set_source(art.linear(0, vy0, 0, vy1 + 1, [(0, (40, 6, 12)), (1, (90, 20, 30))]))
            ctx.fill()
    # clock window behind the two digits
    cx0, cy0 = _v(CLOCK_X[0], CLOCK_Y)
    cx1 = _v(CLOCK_X[1] + DIGIT_W - 1, CLOCK_Y)[0]
    art.rounded_rect(ctx, cx0 - 7, cy0 - 4, cx1 - cx0 + 15, DIGIT_H + 7, 6)
    ctx.set_source(art.linear(0, cy0 - 4, 0, cy0 + DIGIT_H + 3, [(0, (255, 230, 140)), (1, (150, 80, 10))]))
    ctx.fill()
    art.rounded_rect(ctx, cx0 - 4, cy0 - 2, cx1 - cx0 + 9, DIGIT_H + 3, 4)
    ctx.set_source(art.linear(0, cy0, 0, cy0 + DIGIT_H, [(0, (20, 22, 50)), (1, (6, 6, 16))]))
    ctx.fill()
    art.save(_path(out, "viewer.bmp"), s)
    return s


def _digit_cells(ctx, y0):
    for d in range(10):
        x0 = 1 + DIGIT_W * d
        ctx.save()
        ctx.rectangle(x0, y0, DIGIT_W, DIGIT_H)
        ctx.clip()
        ta.caption(ctx, str(d), x0 + DIGIT_W / 2, y0 + DIGIT_H / 2, 27,
                   ta.vgrad([(0, (255, 255, 230)), (0.5, (255, 220, 80)), (1, (230, 120, 20))]),
                   outline=INK, outline_w=1.6, family=ta.FAMILY_CONDENSED, weight="Bold")
        ctx.restore()


def energy(out):
    """Energy strip 200 x 85: trail colour (0, 0, 200, 14), energy colour
    (0, 15, 200, 14), power colour (0, 31, 125, 4), clock digits from
    (1, 40), 17 x 30 each, and the power gauge frame (0, 70, 138, 15).

    The bars are cut at any length from the left of the strip and side 1's
    grow leftward, side 2's rightward, so the colours run only vertically.
    The power strip is shown from its left end by side 1 and from its right
    end by side 2, so its gradient is the same from both ends."""
    w, h = 200, 85
    s = art.surface(w, h)
    ctx = art.context(s)
    ctx.rectangle(0, 0, 200, 14)
    ctx.set_source(art.linear(0, 0, 0, 14, [(0, (255, 170, 150)), (0.3, (240, 60, 40)), (1, (120, 10, 10))]))
    ctx.fill()
    ctx.rectangle(0, 15, 200, 14)
    ctx.set_source(art.linear(0, 15, 0, 29, [(0, (255, 255, 220)), (0.25, (255, 230, 80)), (0.6, (240, 170, 20)),
                                             (1, (160, 80, 0))]))
    ctx.fill()
    # the highlight line of the energy bar
    ctx.rectangle(0, 17, 200, 1)
    art.set_rgb(ctx, (255, 255, 240), 0.8)
    ctx.fill()
    # power strip, symmetric: deep blue at both ends, white-cyan in the middle
    strip = np.zeros((4, 125, 4), dtype=np.float32)
    for x in range(125):
        t = 1.0 - abs(x - 62) / 62.0
        base = np.array([40, 80, 230]) * (1 - t) + np.array([150, 240, 255]) * t
        for y, k in enumerate((1.25, 1.1, 0.9, 0.65)):
            strip[y, x, :3] = np.clip(base * k, 0, 255)
            strip[y, x, 3] = 255
    _digit_cells(ctx, 40)
    # gauge frame
    gy = 70
    ctx.move_to(3, gy)
    ctx.line_to(138, gy)
    ctx.line_to(135, gy + 15)
    ctx.line_to(0, gy + 15)
    ctx.close_path()
    ctx.set_source(art.linear(0, gy, 0, gy + 15, [(0, (255, 230, 140)), (0.5, (200, 130, 30)), (1, (100, 50, 10))]))
    ctx.fill()
    ctx.rectangle(4, gy + 5, 129, 6)
    art.set_rgb(ctx, INK)
    ctx.fill()
    ctx.rectangle(5, gy + 6, 127, 4)
    art.set_rgb(ctx, (14, 18, 50))
    ctx.fill()
    rgba = art.rgba_of(s)
    rgba[31:35, 0:125] = strip.round().astype(np.uint8)
    art.save(_path(out, "energy.bmp"), rgba)


def fight(out):
    """Round-start caption, 640 x 143: its left 318 x 143 slides in."""
    s = art.surface(640, 143)
    ctx = art.context(s)
    ctx.rectangle(0, 0, 318, 143)
    ctx.clip()
    # a torn banner behind the call
    rng = np.random.default_rng(77)
    ctx.move_to(0, 38)
    for x in range(0, 319, 16):
        ctx.line_to(x, 34 + rng.uniform(-4, 4))
    ctx.line_to(318, 112)
    for x in range(318, -1, -16):
        ctx.line_to(x, 108 + rng.uniform(-4, 4))
    ctx.close_path()
    ctx.set_source(art.linear(0, 30, 0, 115, [(0, (150, 20, 20), 0.95), (0.5, (80, 6, 10), 0.95),
                                              (1, (40, 0, 5), 0.95)]))
    ctx.fill()
    size = ta.fit_size(ctx, "FIGHT!", 296, 118, ta.FAMILY, "Bold", start=140, italic=True)
    ta.caption(ctx, "FIGHT!", 159, 72, size,
               ta.vgrad([(0, (255, 255, 220)), (0.4, (255, 220, 60)), (0.6, (250, 130, 20)), (1, (170, 30, 0))]),
               outline=INK, outline_w=5, glow=(14, (255, 80, 0), 0.65), shadow=(4, 5, (30, 0, 0)), italic=True,
               inner=(1.2, (255, 255, 240)))
    art.save(_path(out, "fight.bmp"), s, alpha_dither=True)


JOBS = [shadow, blow, bblow, fhit, hit, viewer, energy, fight]
