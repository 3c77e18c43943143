"""The twelve stages, one in each character folder "ca".."cl": back.dat, the
back picture bck1.bmp (640 x 480, not scrolled), the floor btm1.bmp and
btm2.bmp and the moving item bac.bmp.

The floor is drawn as one 960-wide strip of the whole stage (plus one column)
and cut in two: btm1 holds stage x 0..480 (481 columns), btm2 stage x
480..959, so the two pieces join without a seam. The floor's top edge is at
screen y 480 - BottomH; the fighters stand on y 440.

Items: ItemY counts up from the bottom of the screen (the item's top edge is
at y 480 - ItemY); a pass starts at ItemBaseY - 40 x ItemRow and moves by
ItemSpeedY each tick. The castle's lightning is the flash item: ItemDelay 0,
a 640 x 480 picture shown when the camera passes BottomX = ItemSpeedX; the
floor is not drawn while it shows, so the picture carries the floor too."""

import math
import os

import numpy as np

import art

FLOOR_W = 961
FLASH_AT = 140


class Stage:
    """back.dat values and the drawing of one stage."""

    def __init__(self, code, name, bottom_h, item_w, item_h, base_y, speed_x, speed_y, delay, rows, bounce):
        self.code, self.name = code, name
        self.bottom_h = bottom_h
        self.item = (item_w, item_h, base_y, speed_x, speed_y, delay, rows, bounce)

    def back_dat(self):
        w, h, base_y, sx, sy, delay, rows, bounce = self.item
        vals = [1, 2, 960, self.bottom_h, w, h, base_y, sx, sy, delay, rows, 1 if bounce else 0]
        return ",".join(str(v) for v in vals) + "\r\n"

    @property
    def horizon(self):
        return 480 - self.bottom_h


# Drawing helpers -------------------------------------------------------------

def sky(ctx, w, h, stops):
    ctx.rectangle(0, 0, w, h)
    ctx.set_source(art.linear(0, 0, 0, h, stops))
    ctx.fill()


def ridge(ctx, rng, w, base, amp, colour, step=20, smooth=3, top_colour=None, alpha=1.0):
    """A mountain or dune line from the left to the right edge, filled down to
    the bottom of the picture."""
    xs = np.arange(-step, w + 2 * step, step)
    ys = rng.uniform(-1, 1, len(xs))
    for _ in range(smooth):
        ys = np.convolve(np.pad(ys, 1, mode="edge"), [0.25, 0.5, 0.25], mode="valid")
    ys = base - amp * (ys - ys.min()) / (np.ptp(ys) + 1e-9)
    ctx.move_to(xs[0], 600)
    for x, y in zip(xs, ys):
        ctx.line_to(x, y)
    ctx.line_to(xs[-1], 600)
    ctx.close_path()
    if top_colour:
        ctx.set_source(art.linear(0, base - amp, 0, base + 60, [(0, top_colour, alpha), (1, colour, alpha)]))
    else:
        art.set_rgb(ctx, colour, alpha)
    ctx.fill()
    return xs, ys


def glow(ctx, x, y, r, colour, a=0.8):
    ctx.arc(x, y, r, 0, 2 * math.pi)
    ctx.set_source(art.radial(x, y, 0, r, [(0, colour, a), (1, colour, 0)]))
    ctx.fill()


def disc(ctx, x, y, r, colour, a=1.0):
    ctx.arc(x, y, r, 0, 2 * math.pi)
    art.set_rgb(ctx, colour, a)
    ctx.fill()


def rect(ctx, x, y, w, h, colour, a=1.0):
    ctx.rectangle(x, y, w, h)
    if isinstance(colour, tuple):
        art.set_rgb(ctx, colour, a)
    else:
        ctx.set_source(colour)
    ctx.fill()


def shade(c, k):
    return tuple(int(max(0, min(255, v * k))) for v in c)


def perspective_rows(h, n, power=1.7):
    """y of n+1 floor seams from the far edge (0) to the near edge (h):
    rows widen toward the viewer."""
    return [h * (i / n) ** power for i in range(n + 1)]


def floor_gradient(ctx, w, h, far, near):
    rect(ctx, 0, 0, w, h, art.linear(0, 0, 0, h, [(0, far), (1, near)]))


def floor_edge(ctx, w, colour=(10, 8, 12), depth=6):
    """A dark band where the floor meets the scenery."""
    rect(ctx, 0, 0, w, depth, art.linear(0, 0, 0, depth, [(0, colour, 0.9), (1, colour, 0)]))


def boards(ctx, rng, w, h, far, near, rows, joint, seam=(20, 12, 8), gap=1.2):
    """Wooden boards running across the stage, seams widening toward the viewer."""
    floor_gradient(ctx, w, h, far, near)
    ys = perspective_rows(h, rows)
    for i in range(rows):
        y0, y1 = ys[i], ys[i + 1]
        k = 0.85 + 0.3 * rng.uniform()
        rect(ctx, 0, y0, w, y1 - y0, shade(far, k) if i < 2 else shade(near, k * (0.8 + 0.2 * i / rows)), 0.35)
        # grain
        for _ in range(int(w / 30)):
            gx = rng.uniform(0, w)
            gy = rng.uniform(y0 + 1, max(y0 + 1.5, y1 - 1))
            ctx.move_to(gx, gy)
            ctx.line_to(gx + rng.uniform(20, 70), gy)
            ctx.set_line_width(0.8)
            art.set_rgb(ctx, shade(near, 0.6), 0.35)
            ctx.stroke()
        # joints, staggered from row to row
        lj = joint * (0.5 + 0.5 * (y1 / h))
        x = rng.uniform(0, lj)
        while x < w:
            ctx.move_to(x, y0)
            ctx.line_to(x, y1)
            ctx.set_line_width(gap)
            art.set_rgb(ctx, seam, 0.8)
            ctx.stroke()
            x += lj * rng.uniform(0.8, 1.4)
        ctx.move_to(0, y1)
        ctx.line_to(w, y1)
        ctx.set_line_width(gap * (0.6 + y1 / h))
        art.set_rgb(ctx, seam)
        ctx.stroke()
    floor_edge(ctx, w)


def tiles(ctx, rng, w, h, far, near, rows, tile_w, mortar=(40, 38, 40), jitter=0.12):
    floor_gradient(ctx, w, h, far, near)
    ys = perspective_rows(h, rows, 1.5)
    for i in range(rows):
        y0, y1 = ys[i], ys[i + 1]
        tw = tile_w * (0.5 + 0.5 * y1 / h)
        x = -rng.uniform(0, tw) if i % 2 else 0.0
        while x < w:
            k = 1.0 + rng.uniform(-jitter, jitter)
            c = shade(far if i < rows / 3 else near, k * (0.75 + 0.25 * y1 / h))
            rect(ctx, x + 1, y0 + 1, tw - 2, y1 - y0 - 1.5, c, 0.55)
            x += tw
            ctx.move_to(x, y0)
            ctx.line_to(x, y1)
            ctx.set_line_width(1.2)
            art.set_rgb(ctx, mortar)
            ctx.stroke()
        ctx.move_to(0, y1)
        ctx.line_to(w, y1)
        ctx.set_line_width(1.0 + y1 / h)
        art.set_rgb(ctx, mortar)
        ctx.stroke()
    floor_edge(ctx, w)


def speckle(rgba, rng, amount, top=0):
    """Grain for sand, earth and concrete."""
    art.fill_noise(rgba[top:], rng, amount)
    return rgba


def save_floor(folder, surf, bottom_h, rng=None, grain=0.0):
    rgba = art.rgba_of(surf)
    if grain:
        art.fill_noise(rgba, rng, grain)
    idx = art.to_indices(rgba, dither=8)
    idx[idx == 0] = 1
    art.save(os.path.join(folder, "btm1.bmp"), idx[:, 0:481])
    art.save(os.path.join(folder, "btm2.bmp"), idx[:, 480:960])
    return idx


def save_back(folder, surf, rng=None, grain=0.0):
    rgba = art.rgba_of(surf)
    if grain:
        art.fill_noise(rgba, rng, grain)
    idx = art.to_indices(rgba, dither=10)
    idx[idx == 0] = 1  # the back picture is solid: no transparent holes
    art.save(os.path.join(folder, "bck1.bmp"), idx)
    return idx


def save_item(folder, surf, dither=6, alpha_dither=False):
    art.save(os.path.join(folder, "bac.bmp"), surf, dither=dither, alpha_dither=alpha_dither)


def new(w, h):
    s = art.surface(w, h)
    return s, art.context(s)


# a: dojo at dusk ---------------------------------------------------------------

def stage_a(out, st):
    rng = np.random.default_rng(1)
    s, ctx = new(640, 480)
    hz = st.horizon
    sky(ctx, 640, hz, [(0, (50, 26, 80)), (0.55, (200, 90, 80)), (1, (255, 170, 90))])
    glow(ctx, 430, hz - 70, 160, (255, 200, 120), 0.7)
    disc(ctx, 430, hz - 70, 34, (255, 220, 150))
    ridge(ctx, rng, 640, hz - 60, 90, (90, 50, 90), top_colour=(120, 70, 110))
    ridge(ctx, rng, 640, hz - 20, 50, (60, 34, 60))
    # the dojo hall: posts, a deep roof, paper screens glowing from the lamps inside
    rect(ctx, 0, 40, 640, 22, (40, 22, 20))
    ctx.move_to(-20, 70)
    ctx.line_to(660, 70)
    ctx.line_to(640, 40)
    ctx.line_to(0, 40)
    ctx.close_path()
    art.set_rgb(ctx, (60, 34, 28))
    ctx.fill()
    rect(ctx, 0, 0, 640, 42, art.linear(0, 0, 0, 42, [(0, (30, 16, 16)), (1, (70, 40, 30))]))
    for x in (0, 520):
        rect(ctx, x, 62, 120, hz - 62, (30, 18, 16))
        for i in range(2):
            for j in range(4):
                sx, sy = x + 10 + i * 52, 80 + j * ((hz - 100) / 4)
                rect(ctx, sx, sy, 46, (hz - 110) / 4, art.linear(0, sy, 0, sy + 60, [(0, (255, 220, 160)),
                                                                                   (1, (220, 150, 90))]))
        for i in range(7):
            rect(ctx, x + 8 + i * 17.5, 70, 2, hz - 80, (50, 30, 24))
    for x in (116, 510):
        rect(ctx, x, 50, 14, hz - 50, art.linear(x, 0, x + 14, 0, [(0, (60, 34, 24)), (0.4, (120, 70, 40)),
                                                                    (1, (40, 22, 16))]))
    # a hanging banner with a brush circle
    rect(ctx, 290, 62, 60, 120, (230, 220, 200))
    ctx.arc(320, 118, 20, 0.3, 2 * math.pi - 0.2)
    ctx.set_line_width(6)
    art.set_rgb(ctx, (30, 20, 20))
    ctx.stroke()
    rect(ctx, 286, 58, 68, 6, (80, 40, 20))
    # lanterns
    for x in (160, 480):
        ctx.move_to(x, 62)
        ctx.line_to(x, 90)
        art.set_rgb(ctx, (30, 20, 20))
        ctx.set_line_width(1.5)
        ctx.stroke()
        glow(ctx, x, 108, 40, (255, 160, 80), 0.6)
        art.rounded_rect(ctx, x - 12, 90, 24, 36, 10)
        art.set_rgb(ctx, (240, 110, 50))
        ctx.fill()
    save_back(st.folder, s)
    f, fc = new(FLOOR_W, st.bottom_h)
    boards(fc, rng, FLOOR_W, st.bottom_h, (90, 50, 34), (190, 120, 70), 6, 160)
    # reflections of the screens on the polished boards
    for x in (60, 580, 700, 900):
        rect(fc, x, 8, 80, st.bottom_h - 8, art.linear(0, 0, 0, st.bottom_h, [(0, (255, 210, 150), 0.25),
                                                                              (1, (255, 210, 150), 0)]))
    save_floor(st.folder, f, st.bottom_h)
    # item: a flock of birds against the sky
    w, h = st.item[0], st.item[1]
    i, ic = new(w, h)
    for k in range(7):
        bx, by = 14 + k * 15 + rng.uniform(-3, 3), 12 + abs(k - 3) * 8 + rng.uniform(-2, 2)
        sz = rng.uniform(8, 11)
        ic.move_to(bx - sz, by - sz * 0.4)
        ic.curve_to(bx - sz * 0.5, by - sz * 0.7, bx - 1, by - 0.5, bx, by + 1)
        ic.curve_to(bx + 1, by - 0.5, bx + sz * 0.5, by - sz * 0.7, bx + sz, by - sz * 0.4)
        ic.curve_to(bx + sz * 0.5, by - sz * 0.2, bx + 1, by + 1, bx, by + 2.5)
        ic.curve_to(bx - 1, by + 1, bx - sz * 0.5, by - sz * 0.2, bx - sz, by - sz * 0.4)
        art.set_rgb(ic, (30, 16, 30))
        ic.fill()
    save_item(st.folder, i)


# b: rooftop gym ------------------------------------------------------------------

def _skyline(ctx, rng, w, base, colour, lit, count, hmin, hmax, windows=True):
    x = -10
    while x < w:
        bw = rng.uniform(30, 80)
        bh = rng.uniform(hmin, hmax)
        rect(ctx, x, base - bh, bw, bh + 200, colour)
        if windows:
            for wy in np.arange(base - bh + 8, base - 4, 10):
                for wx in np.arange(x + 5, x + bw - 6, 9):
                    if rng.uniform() < 0.45:
                        rect(ctx, wx, wy, 4, 5, lit, 0.8)
        x += bw + rng.uniform(0, 8)


def stage_b(out, st):
    rng = np.random.default_rng(2)
    s, ctx = new(640, 480)
    hz = st.horizon
    sky(ctx, 640, hz, [(0, (70, 130, 210)), (1, (200, 225, 245))])
    for _ in range(6):
        cx, cy = rng.uniform(0, 640), rng.uniform(30, 160)
        for k in range(5):
            glow(ctx, cx + k * 18 - 36, cy + rng.uniform(-6, 6), rng.uniform(20, 32), (255, 255, 255), 0.6)
    _skyline(ctx, rng, 640, hz - 40, (130, 150, 180), (230, 240, 250), 20, 60, 150)
    _skyline(ctx, rng, 640, hz - 20, (80, 96, 120), (200, 215, 235), 20, 40, 110)
    # the rooftop: a railing, a water tank, a banner of the gym, training gear
    rect(ctx, 0, hz - 30, 640, 40, (110, 110, 118))
    for x in range(0, 641, 32):
        rect(ctx, x, hz - 70, 3, 42, (60, 62, 70))
    rect(ctx, 0, hz - 72, 640, 4, (70, 72, 80))
    rect(ctx, 0, hz - 50, 640, 2, (70, 72, 80))
    rect(ctx, 470, hz - 190, 90, 120, art.linear(470, 0, 560, 0, [(0, (120, 80, 50)), (0.5, (170, 120, 70)),
                                                                 (1, (90, 60, 40))]))
    for y in (hz - 170, hz - 130, hz - 95):
        rect(ctx, 468, y, 94, 4, (60, 50, 50))
    ctx.move_to(465, hz - 190)
    ctx.line_to(515, hz - 225)
    ctx.line_to(565, hz - 190)
    ctx.close_path()
    art.set_rgb(ctx, (80, 60, 50))
    ctx.fill()
    rect(ctx, 480, hz - 70, 6, 40, (60, 60, 66))
    rect(ctx, 544, hz - 70, 6, 40, (60, 60, 66))
    # heavy bag on a frame
    rect(ctx, 60, hz - 200, 8, 200, (60, 60, 70))
    rect(ctx, 60, hz - 200, 90, 8, (60, 60, 70))
    ctx.move_to(130, hz - 192)
    ctx.line_to(130, hz - 170)
    art.set_rgb(ctx, (40, 40, 40))
    ctx.stroke()
    art.rounded_rect(ctx, 115, hz - 170, 30, 90, 12)
    ctx.set_source(art.linear(115, 0, 145, 0, [(0, (120, 20, 20)), (0.4, (220, 60, 50)), (1, (90, 10, 10))]))
    ctx.fill()
    save_back(st.folder, s)
    f, fc = new(FLOOR_W, st.bottom_h)
    tiles(fc, rng, FLOOR_W, st.bottom_h, (60, 64, 72), (110, 116, 128), 4, 120, mortar=(30, 30, 36), jitter=0.08)
    for x in range(0, FLOOR_W, 240):  # painted lane marks
        rect(fc, x + 40, 30, 150, 5, (230, 200, 60), 0.8)
    save_floor(st.folder, f, st.bottom_h, rng, 5)
    w, h = st.item[0], st.item[1]
    i, ic = new(w, h)
    ic.save()
    ic.translate(w / 2 - 6, h / 2)
    ic.scale(1, 0.38)
    ic.arc(0, 0, w / 2 - 10, 0, 2 * math.pi)
    ic.restore()
    ic.set_source(art.linear(0, 0, 0, h, [(0, (240, 240, 245)), (0.5, (170, 175, 190)), (1, (90, 95, 110))]))
    ic.fill()
    ic.move_to(w - 22, h / 2)
    ic.line_to(w - 2, h / 2 - 16)
    ic.line_to(w - 2, h / 2 + 16)
    ic.close_path()
    art.set_rgb(ic, (150, 155, 170))
    ic.fill()
    rect(ic, w / 2 - 22, h / 2 + 14, 30, 9, (60, 64, 80))
    rect(ic, 30, h / 2 - 5, w - 70, 10, (210, 60, 50))
    save_item(st.folder, i)


# c: harbour ------------------------------------------------------------------------

def stage_c(out, st):
    rng = np.random.default_rng(3)
    s, ctx = new(640, 480)
    hz = st.horizon
    sea_top = 250
    sky(ctx, 640, sea_top, [(0, (90, 140, 210)), (1, (215, 230, 240))])
    glow(ctx, 120, 80, 70, (255, 250, 220), 0.8)
    rect(ctx, 0, sea_top, 640, hz - sea_top, art.linear(0, sea_top, 0, hz, [(0, (70, 120, 170)),
                                                                             (1, (20, 60, 100))]))
    for _ in range(60):
        y = rng.uniform(sea_top + 4, hz)
        x = rng.uniform(0, 640)
        rect(ctx, x, y, rng.uniform(10, 40) * (y - sea_top) / 80, 1.5, (200, 230, 245), 0.5)
    # cranes and a freighter across the water
    for cx in (380, 520):
        rect(ctx, cx, 120, 10, sea_top - 110, (200, 90, 40))
        rect(ctx, cx - 70, 120, 130, 8, (200, 90, 40))
        ctx.move_to(cx - 70, 124)
        ctx.line_to(cx + 5, 90)
        ctx.line_to(cx + 60, 124)
        art.set_rgb(ctx, (150, 70, 30))
        ctx.set_line_width(2)
        ctx.stroke()
    ctx.move_to(150, sea_top - 30)
    ctx.line_to(330, sea_top - 30)
    ctx.line_to(320, sea_top + 5)
    ctx.line_to(165, sea_top + 5)
    ctx.close_path()
    art.set_rgb(ctx, (60, 64, 80))
    ctx.fill()
    for k, c in enumerate([(180, 60, 50), (60, 110, 160), (200, 160, 60), (70, 140, 90)]):
        rect(ctx, 175 + k * 34, sea_top - 52, 30, 22, c)
    rect(ctx, 290, sea_top - 70, 26, 40, (230, 230, 230))
    # near pier posts and a bollard with rope
    for x in range(10, 640, 90):
        rect(ctx, x, hz - 40, 16, 60, art.linear(x, 0, x + 16, 0, [(0, (70, 50, 30)), (0.5, (120, 90, 60)),
                                                                    (1, (50, 36, 20))]))
    save_back(st.folder, s)
    f, fc = new(FLOOR_W, st.bottom_h)
    boards(fc, rng, FLOOR_W, st.bottom_h, (80, 66, 50), (150, 124, 90), 5, 200, seam=(30, 24, 18), gap=2)
    for x in (120, 520, 860):  # iron rings and coiled rope
        fc.arc(x, 40, 12, 0, 2 * math.pi)
        fc.set_line_width(4)
        art.set_rgb(fc, (180, 150, 100))
        fc.stroke()
    save_floor(st.folder, f, st.bottom_h, rng, 4)
    w, h = st.item[0], st.item[1]
    i, ic = new(w, h)
    for k, (bx, by, sz) in enumerate(((18, 16, 15), (50, 27, 12), (74, 11, 11))):
        ic.move_to(bx - sz, by - 2)
        ic.curve_to(bx - sz / 2, by - sz * 0.6, bx - 2, by, bx, by + 2)
        ic.curve_to(bx + 2, by, bx + sz / 2, by - sz * 0.6, bx + sz, by - 2)
        ic.curve_to(bx + sz / 2, by, bx + 2, by + 4, bx, by + 5)
        ic.curve_to(bx - 2, by + 4, bx - sz / 2, by, bx - sz, by - 2)
        art.set_rgb(ic, (245, 245, 245))
        ic.fill_preserve()
        art.set_rgb(ic, (70, 70, 80))
        ic.set_line_width(1)
        ic.stroke()
    save_item(st.folder, i)


# d: bamboo forest at night --------------------------------------------------------

def _bamboo(ctx, rng, x, width, colour, light, hz, top=-10):
    rect(ctx, x, top, width, hz - top + 20, art.linear(x, 0, x + width, 0, [(0, shade(colour, 0.6)),
                                                                           (0.35, light), (1, colour)]))
    y = top + rng.uniform(0, 60)
    while y < hz:
        rect(ctx, x - 1, y, width + 2, 2.5, shade(colour, 0.5))
        y += rng.uniform(50, 80)


def stage_d(out, st):
    rng = np.random.default_rng(4)
    s, ctx = new(640, 480)
    hz = st.horizon
    sky(ctx, 640, hz + 20, [(0, (8, 10, 30)), (1, (30, 50, 70))])
    glow(ctx, 500, 80, 120, (170, 190, 255), 0.4)
    disc(ctx, 500, 80, 30, (230, 235, 255))
    disc(ctx, 510, 74, 26, (20, 24, 50), 0.0)
    for layer, (col, lit, wmin, wmax, n) in enumerate((((20, 50, 40), (40, 80, 60), 6, 10, 26),
                                                       ((25, 70, 45), (60, 120, 80), 10, 16, 14),
                                                       ((35, 90, 50), (110, 170, 100), 16, 26, 7))):
        for _ in range(n):
            _bamboo(ctx, rng, rng.uniform(-20, 640), rng.uniform(wmin, wmax), col, lit, hz)
        # leaves on the stalks
        for _ in range(n * 3):
            lx, ly = rng.uniform(0, 640), rng.uniform(0, hz - 60)
            ctx.save()
            ctx.translate(lx, ly)
            ctx.rotate(rng.uniform(-0.8, 0.8) + (math.pi if rng.uniform() < 0.5 else 0))
            ctx.move_to(0, 0)
            ctx.curve_to(10, -4, 24, -3, 34, 0)
            ctx.curve_to(24, 3, 10, 4, 0, 0)
            art.set_rgb(ctx, shade(lit, 0.9))
            ctx.fill()
            ctx.restore()
        rect(ctx, 0, 0, 640, hz + 20, art.linear(0, 0, 0, hz, [(0, (10, 20, 40), 0.25 - 0.1 * layer),
                                                               (1, (10, 20, 40), 0)]))
    # fireflies
    for _ in range(25):
        glow(ctx, rng.uniform(0, 640), rng.uniform(120, hz), 6, (220, 255, 140), 0.9)
    save_back(st.folder, s)
    f, fc = new(FLOOR_W, st.bottom_h)
    floor_gradient(fc, FLOOR_W, st.bottom_h, (24, 36, 30), (70, 80, 60))
    for _ in range(220):  # stones and moss on the path
        x, y = rng.uniform(0, FLOOR_W), rng.uniform(6, st.bottom_h)
        r = rng.uniform(2, 7) * (0.5 + y / st.bottom_h)
        fc.save()
        fc.translate(x, y)
        fc.scale(1.6, 0.7)
        fc.arc(0, 0, r, 0, 2 * math.pi)
        fc.restore()
        art.set_rgb(fc, (60, 90, 60) if rng.uniform() < 0.5 else (110, 110, 100), 0.6)
        fc.fill()
    floor_edge(fc, FLOOR_W)
    save_floor(st.folder, f, st.bottom_h, rng, 6)
    w, h = st.item[0], st.item[1]
    i, ic = new(w, h)
    for k in range(5):
        lx, ly = rng.uniform(8, w - 26), rng.uniform(8, h - 10)
        ic.save()
        ic.translate(lx, ly)
        ic.rotate(rng.uniform(0, math.pi))
        ic.move_to(0, 0)
        ic.curve_to(7, -5, 17, -4, 24, 0)
        ic.curve_to(17, 4, 7, 5, 0, 0)
        art.set_rgb(ic, (120, 170, 90) if k % 2 else (170, 190, 90))
        ic.fill()
        ic.restore()
    save_item(st.folder, i)


# e: city alley -----------------------------------------------------------------------

TRACK_TOP = 150


def stage_e(out, st):
    rng = np.random.default_rng(5)
    s, ctx = new(640, 480)
    hz = st.horizon
    sky(ctx, 640, hz, [(0, (16, 14, 40)), (1, (90, 50, 90))])
    _skyline(ctx, rng, 640, 250, (36, 30, 60), (255, 220, 140), 20, 60, 190)
    # the elevated railway across the back: the train item runs on it
    rect(ctx, 0, TRACK_TOP + 50, 640, 14, (50, 46, 60))
    rect(ctx, 0, TRACK_TOP + 64, 640, 4, (30, 28, 40))
    for x in range(20, 640, 120):
        rect(ctx, x, TRACK_TOP + 64, 14, 80, (44, 40, 54))
    # alley walls in brick on both sides, fire escapes, signs
    for (x0, x1) in ((0, 150), (490, 640)):
        rect(ctx, x0, 0, x1 - x0, hz, (90, 44, 36))
        for y in range(0, hz, 8):
            off = 0 if (y // 8) % 2 else 12
            for x in range(x0 - off, x1, 24):
                rect(ctx, x + 1, y + 1, 22, 6, shade((120, 60, 46), rng.uniform(0.8, 1.1)))
        rect(ctx, x0, 0, x1 - x0, hz, art.linear(x0, 0, x1, 0, [(0, (0, 0, 0), 0.45 if x0 == 0 else 0.0),
                                                                (1, (0, 0, 0), 0.0 if x0 == 0 else 0.45)]))
    for y in (80, 190):
        rect(ctx, 20, y, 120, 4, (40, 40, 46))
        for x in range(20, 141, 10):
            rect(ctx, x, y - 30, 2, 30, (40, 40, 46))
        rect(ctx, 20, y - 32, 120, 3, (40, 40, 46))
    # neon signs (made-up shops)
    for (x, y, w, txt_c) in ((500, 60, 110, (255, 60, 150)), (30, 230, 90, (60, 230, 255))):
        art.rounded_rect(ctx, x, y, w, 34, 6)
        art.set_rgb(ctx, (20, 10, 30))
        ctx.fill_preserve()
        ctx.set_line_width(3)
        art.set_rgb(ctx, txt_c)
        ctx.stroke()
        glow(ctx, x + w / 2, y + 17, w * 0.7, txt_c, 0.25)
    import textart as ta
    ta.caption(ctx, "NOODLES", 555, 77, 17, (255, 140, 210), outline=(60, 0, 40), outline_w=1)
    ta.caption(ctx, "24H", 75, 247, 18, (170, 245, 255), outline=(0, 40, 60), outline_w=1)
    # bins and boxes at the foot of the walls
    rect(ctx, 150, hz - 50, 50, 50, (50, 70, 60))
    rect(ctx, 146, hz - 56, 58, 8, (40, 56, 50))
    rect(ctx, 440, hz - 40, 46, 40, (150, 110, 70))
    rect(ctx, 452, hz - 72, 34, 32, (170, 130, 80))
    glow(ctx, 320, hz - 120, 180, (255, 180, 120), 0.15)
    save_back(st.folder, s)
    f, fc = new(FLOOR_W, st.bottom_h)
    floor_gradient(fc, FLOOR_W, st.bottom_h, (40, 38, 46), (90, 88, 96))
    for x in range(0, FLOOR_W, 200):  # puddles with neon in them
        fc.save()
        fc.translate(x + rng.uniform(40, 160), rng.uniform(30, st.bottom_h - 20))
        fc.scale(3.0, 0.5)
        fc.arc(0, 0, rng.uniform(10, 18), 0, 2 * math.pi)
        fc.restore()
        fc.set_source(art.linear(0, 0, 0, st.bottom_h, [(0, (255, 80, 170), 0.55), (1, (60, 200, 255), 0.45)]))
        fc.fill()
    for k in range(3):  # cracks and a drain line
        y = 20 + k * 30
        fc.move_to(0, y)
        for x in range(0, FLOOR_W + 40, 40):
            fc.line_to(x, y + rng.uniform(-3, 3))
        fc.set_line_width(1)
        art.set_rgb(fc, (30, 28, 34), 0.6)
        fc.stroke()
    floor_edge(fc, FLOOR_W)
    save_floor(st.folder, f, st.bottom_h, rng, 9)
    w, h = st.item[0], st.item[1]
    i, ic = new(w, h)
    for k in range(3):  # three cars of a train
        x0 = k * 102
        art.rounded_rect(ic, x0 + 2, 4, 96, h - 10, 6)
        ic.set_source(art.linear(0, 4, 0, h, [(0, (200, 205, 215)), (0.6, (120, 125, 140)), (1, (60, 62, 72))]))
        ic.fill()
        rect(ic, x0 + 2, 22, 96, 4, (220, 60, 50))
        for wx in range(x0 + 8, x0 + 92, 16):
            rect(ic, wx, 10, 11, 10, (255, 230, 150))
    rect(ic, 0, h - 7, w, 5, (30, 30, 36))
    save_item(st.folder, i)


# f: mountain temple ------------------------------------------------------------------

def _roof(ctx, cx, y, half, rise, colour):
    ctx.move_to(cx - half - 20, y + 6)
    ctx.curve_to(cx - half * 0.5, y, cx - half * 0.3, y - rise * 0.6, cx, y - rise)
    ctx.curve_to(cx + half * 0.3, y - rise * 0.6, cx + half * 0.5, y, cx + half + 20, y + 6)
    ctx.line_to(cx + half, y + 14)
    ctx.line_to(cx - half, y + 14)
    ctx.close_path()
    art.set_rgb(ctx, colour)
    ctx.fill()


def stage_f(out, st):
    rng = np.random.default_rng(6)
    s, ctx = new(640, 480)
    hz = st.horizon
    sky(ctx, 640, hz, [(0, (100, 150, 220)), (1, (230, 235, 240))])
    ridge(ctx, rng, 640, 200, 150, (150, 160, 190), top_colour=(240, 245, 250))
    ridge(ctx, rng, 640, 280, 100, (90, 110, 130), top_colour=(190, 200, 215))
    # sea of cloud between the peaks
    for _ in range(30):
        glow(ctx, rng.uniform(0, 640), rng.uniform(250, 300), rng.uniform(30, 60), (255, 255, 255), 0.7)
    # the temple: stone steps, red pillars, two stacked roofs
    rect(ctx, 200, 180, 240, hz - 180, (200, 190, 170))
    for x in range(215, 430, 40):
        rect(ctx, x, 210, 12, hz - 210, art.linear(x, 0, x + 12, 0, [(0, (140, 20, 20)), (0.5, (220, 60, 40)),
                                                                      (1, (120, 20, 20))]))
    _roof(ctx, 320, 200, 150, 36, (50, 60, 70))
    rect(ctx, 240, 140, 160, 46, (190, 180, 160))
    _roof(ctx, 320, 140, 110, 30, (50, 60, 70))
    glow(ctx, 320, 260, 50, (255, 200, 120), 0.5)
    # pines on the sides
    for x in (60, 580, 120):
        rect(ctx, x - 5, hz - 150, 10, 150, (70, 50, 30))
        for k in range(4):
            yy = hz - 150 - k * 8 + k * 30
            ctx.save()
            ctx.translate(x, yy)
            ctx.scale(1, 0.35)
            ctx.arc(0, 0, 60 - k * 8, 0, 2 * math.pi)
            ctx.restore()
            art.set_rgb(ctx, (40, 80, 50))
            ctx.fill()
    save_back(st.folder, s)
    f, fc = new(FLOOR_W, st.bottom_h)
    tiles(fc, rng, FLOOR_W, st.bottom_h, (120, 118, 120), (185, 180, 176), 5, 90, mortar=(80, 78, 80))
    save_floor(st.folder, f, st.bottom_h, rng, 5)
    w, h = st.item[0], st.item[1]
    i, ic = new(w, h)
    for k in range(7):
        glow(ic, 20 + k * 20 + rng.uniform(-5, 5), h / 2 + rng.uniform(-8, 8), rng.uniform(18, 26),
             (255, 255, 255), 0.95)
    save_item(st.folder, i, alpha_dither=True)


# g: desert outpost -------------------------------------------------------------------

def stage_g(out, st):
    rng = np.random.default_rng(7)
    s, ctx = new(640, 480)
    hz = st.horizon
    sky(ctx, 640, hz, [(0, (80, 130, 210)), (0.7, (230, 200, 160)), (1, (250, 220, 170))])
    glow(ctx, 120, 100, 100, (255, 250, 200), 0.7)
    disc(ctx, 120, 100, 26, (255, 250, 220))
    # mesas
    for (x0, x1, top) in ((300, 470, 200), (480, 560, 240), (20, 110, 250)):
        ctx.move_to(x0 - 30, hz)
        ctx.line_to(x0, top)
        ctx.line_to(x1, top)
        ctx.line_to(x1 + 30, hz)
        ctx.close_path()
        ctx.set_source(art.linear(0, top, 0, hz, [(0, (190, 110, 70)), (1, (140, 80, 50))]))
        ctx.fill()
        for y in range(int(top) + 12, hz, 14):
            rect(ctx, x0 - 30 * (y - top) / (hz - top), y, x1 - x0 + 60 * (y - top) / (hz - top), 2,
                 (120, 60, 40), 0.5)
    ridge(ctx, rng, 640, hz - 10, 40, (220, 180, 120), top_colour=(240, 210, 150))
    # the outpost: a wooden water tower and a cabin, a flag
    rect(ctx, 480, hz - 70, 120, 70, (150, 100, 60))
    ctx.move_to(470, hz - 70)
    ctx.line_to(540, hz - 100)
    ctx.line_to(610, hz - 70)
    ctx.close_path()
    art.set_rgb(ctx, (100, 66, 40))
    ctx.fill()
    rect(ctx, 520, hz - 50, 20, 50, (60, 40, 26))
    for x in (380, 430):
        rect(ctx, x, hz - 150, 6, 150, (100, 70, 40))
    rect(ctx, 370, hz - 200, 76, 56, (140, 96, 56))
    for y in range(hz - 196, hz - 146, 10):
        rect(ctx, 370, y, 76, 2, (100, 66, 40))
    rect(ctx, 160, hz - 120, 4, 120, (80, 70, 60))
    ctx.move_to(164, hz - 118)
    ctx.curve_to(190, hz - 124, 196, hz - 104, 214, hz - 110)
    ctx.line_to(214, hz - 90)
    ctx.curve_to(196, hz - 84, 190, hz - 104, 164, hz - 96)
    ctx.close_path()
    art.set_rgb(ctx, (200, 60, 40))
    ctx.fill()
    # a cactus
    for (x, y, wd, ht) in ((60, hz - 90, 16, 90), (44, hz - 60, 10, 26), (80, hz - 70, 10, 30)):
        art.rounded_rect(ctx, x, y, wd, ht, 5)
        art.set_rgb(ctx, (70, 120, 60))
        ctx.fill()
    save_back(st.folder, s)
    f, fc = new(FLOOR_W, st.bottom_h)
    floor_gradient(fc, FLOOR_W, st.bottom_h, (190, 150, 100), (240, 210, 160))
    for k in range(10):  # wind ripples
        y = perspective_rows(st.bottom_h, 10, 1.6)[k] + 3
        fc.move_to(0, y)
        for x in range(0, FLOOR_W + 30, 30):
            fc.line_to(x, y + 2 * math.sin(x / 37 + k))
        fc.set_line_width(1 + k * 0.2)
        art.set_rgb(fc, (170, 130, 80), 0.5)
        fc.stroke()
    floor_edge(fc, FLOOR_W, (120, 90, 60))
    save_floor(st.folder, f, st.bottom_h, rng, 8)
    w, h = st.item[0], st.item[1]
    i, ic = new(w, h)
    art.rounded_rect(ic, 30, 14, 60, 26, 12)
    ic.set_source(art.linear(0, 14, 0, 40, [(0, (130, 140, 90)), (1, (60, 70, 40))]))
    ic.fill()
    rect(ic, 84, 22, 34, 6, (70, 80, 50))
    rect(ic, 112, 12, 4, 22, (50, 50, 40))
    rect(ic, 8, 6, 106, 3, (40, 40, 40))
    rect(ic, 58, 8, 4, 8, (40, 40, 40))
    rect(ic, 40, 42, 40, 3, (40, 40, 40))
    rect(ic, 46, 38, 3, 6, (40, 40, 40))
    rect(ic, 72, 38, 3, 6, (40, 40, 40))
    art.rounded_rect(ic, 36, 18, 18, 12, 4)
    art.set_rgb(ic, (170, 210, 230))
    ic.fill()
    save_item(st.folder, i)


# h: beach ------------------------------------------------------------------------------

SEA_LINE = 280


def stage_h(out, st):
    rng = np.random.default_rng(8)
    s, ctx = new(640, 480)
    hz = st.horizon
    sky(ctx, 640, SEA_LINE, [(0, (60, 140, 230)), (1, (190, 225, 250))])
    for _ in range(5):
        cx, cy = rng.uniform(0, 640), rng.uniform(40, 180)
        for k in range(5):
            glow(ctx, cx + k * 20 - 40, cy + rng.uniform(-6, 6), rng.uniform(18, 30), (255, 255, 255), 0.7)
    rect(ctx, 0, SEA_LINE, 640, hz - SEA_LINE, art.linear(0, SEA_LINE, 0, hz, [(0, (30, 110, 170)),
                                                                               (0.7, (60, 170, 190)),
                                                                               (1, (150, 220, 210))]))
    for _ in range(90):
        y = rng.uniform(SEA_LINE + 3, hz - 10)
        rect(ctx, rng.uniform(0, 640), y, rng.uniform(8, 30) * (y - SEA_LINE) / 60, 1.5, (230, 250, 255), 0.6)
    # surf on the sand
    ctx.move_to(0, hz - 10)
    for x in range(0, 660, 20):
        ctx.line_to(x, hz - 14 + 4 * math.sin(x / 30))
    ctx.line_to(640, hz + 10)
    ctx.line_to(0, hz + 10)
    ctx.close_path()
    art.set_rgb(ctx, (245, 250, 250))
    ctx.fill()
    # palms
    for (x, lean) in ((70, 0.25), (590, -0.3)):
        ctx.move_to(x, hz)
        ctx.curve_to(x + lean * 60, hz - 120, x + lean * 120, hz - 220, x + lean * 170, hz - 280)
        ctx.set_line_width(14)
        art.set_rgb(ctx, (120, 90, 50))
        ctx.stroke()
        tx, ty = x + lean * 170, hz - 280
        for a in np.linspace(0, 2 * math.pi, 8, endpoint=False):
            ctx.move_to(tx, ty)
            ctx.curve_to(tx + 40 * math.cos(a), ty + 40 * math.sin(a) - 20, tx + 70 * math.cos(a),
                         ty + 60 * math.sin(a) - 5, tx + 90 * math.cos(a), ty + 70 * abs(math.sin(a)) + 10)
            ctx.set_line_width(9)
            art.set_rgb(ctx, (40, 130, 60))
            ctx.stroke()
    # a striped umbrella
    ctx.move_to(430, hz + 10)
    ctx.line_to(450, hz - 90)
    ctx.set_line_width(3)
    art.set_rgb(ctx, (230, 230, 230))
    ctx.stroke()
    for k in range(6):
        ctx.move_to(450, hz - 92)
        ctx.arc(450, hz - 60, 50, math.pi + k * math.pi / 6, math.pi + (k + 1) * math.pi / 6)
        ctx.close_path()
        art.set_rgb(ctx, (230, 60, 60) if k % 2 else (250, 250, 250))
        ctx.fill()
    save_back(st.folder, s)
    f, fc = new(FLOOR_W, st.bottom_h)
    floor_gradient(fc, FLOOR_W, st.bottom_h, (200, 170, 110), (245, 225, 170))
    for _ in range(40):  # shells and footprints
        x, y = rng.uniform(0, FLOOR_W), rng.uniform(10, st.bottom_h)
        fc.save()
        fc.translate(x, y)
        fc.scale(1.5, 0.6)
        fc.arc(0, 0, rng.uniform(2, 4), 0, 2 * math.pi)
        fc.restore()
        art.set_rgb(fc, (180, 150, 100) if rng.uniform() < 0.7 else (250, 240, 230), 0.8)
        fc.fill()
    floor_edge(fc, FLOOR_W, (170, 150, 120), 4)
    save_floor(st.folder, f, st.bottom_h, rng, 9)
    w, h = st.item[0], st.item[1]
    i, ic = new(w, h)
    ic.move_to(10, h - 16)
    ic.line_to(w - 6, h - 16)
    ic.line_to(w - 20, h - 4)
    ic.line_to(20, h - 4)
    ic.close_path()
    art.set_rgb(ic, (120, 60, 40))
    ic.fill()
    rect(ic, 38, 4, 3, h - 20, (90, 60, 40))
    ic.move_to(42, 6)
    ic.line_to(72, h - 20)
    ic.line_to(42, h - 20)
    ic.close_path()
    art.set_rgb(ic, (250, 250, 245))
    ic.fill()
    ic.move_to(36, 10)
    ic.line_to(14, h - 20)
    ic.line_to(36, h - 20)
    ic.close_path()
    art.set_rgb(ic, (230, 80, 60))
    ic.fill()
    save_item(st.folder, i)


# i: boxing arena -----------------------------------------------------------------------

def stage_i(out, st):
    rng = np.random.default_rng(9)
    s, ctx = new(640, 480)
    hz = st.horizon
    sky(ctx, 640, hz, [(0, (6, 6, 14)), (1, (30, 24, 40))])
    # tiers of the crowd in the dark, camera flashes among them
    for row in range(9):
        y = 120 + row * 24
        for x in np.arange(-10 + (row % 2) * 8, 650, 16):
            c = shade((60, 50, 70), 0.5 + 0.08 * row + rng.uniform(-0.1, 0.1))
            disc(ctx, x, y, 6 + row * 0.3, c)
            rect(ctx, x - 8, y + 4, 16, 16, c)
    for _ in range(14):
        glow(ctx, rng.uniform(0, 640), rng.uniform(110, 300), rng.uniform(10, 20), (255, 255, 240), 0.9)
    # the ring: posts, ropes, apron
    rect(ctx, 0, hz - 60, 640, 80, art.linear(0, hz - 60, 0, hz, [(0, (30, 40, 90)), (1, (14, 18, 50))]))
    for x in (24, 616):
        rect(ctx, x - 8, hz - 170, 16, 170, art.linear(x - 8, 0, x + 8, 0, [(0, (120, 120, 130)),
                                                                            (0.5, (230, 230, 240)),
                                                                            (1, (100, 100, 110))]))
    for k, c in enumerate(((220, 40, 40), (240, 240, 240), (40, 80, 220))):
        y = hz - 160 + k * 40
        rect(ctx, 0, y, 640, 5, c)
        rect(ctx, 0, y + 5, 640, 2, shade(c, 0.5))
    # lights from the roof
    for x in (120, 320, 520):
        glow(ctx, x, 30, 60, (255, 250, 220), 0.7)
        disc(ctx, x, 30, 12, (255, 255, 240))
    save_back(st.folder, s)
    f, fc = new(FLOOR_W, st.bottom_h)
    floor_gradient(fc, FLOOR_W, st.bottom_h, (150, 150, 160), (230, 230, 235))
    # the canvas: a big painted ring logo and scuffs
    for cx in (240, 720):
        fc.save()
        fc.translate(cx, st.bottom_h * 0.55)
        fc.scale(3.2, 0.6)
        fc.arc(0, 0, 34, 0, 2 * math.pi)
        fc.restore()
        fc.set_line_width(6)
        art.set_rgb(fc, (200, 40, 40), 0.7)
        fc.stroke()
    floor_edge(fc, FLOOR_W, (40, 40, 60), 8)
    save_floor(st.folder, f, st.bottom_h, rng, 5)
    w, h = st.item[0], st.item[1]
    i, ic = new(w, h)
    ic.move_to(w / 2 - 14, 0)
    ic.line_to(w / 2 + 14, 0)
    ic.line_to(w, h)
    ic.line_to(0, h)
    ic.close_path()
    ic.set_source(art.linear(0, 0, 0, h, [(0, (255, 255, 230), 0.9), (1, (255, 250, 200), 0.35)]))
    ic.fill()
    save_item(st.folder, i, alpha_dither=True)


# j: bridge over a gorge ---------------------------------------------------------------

def stage_j(out, st):
    rng = np.random.default_rng(10)
    s, ctx = new(640, 480)
    hz = st.horizon
    sky(ctx, 640, hz, [(0, (120, 160, 210)), (1, (220, 220, 210))])
    ridge(ctx, rng, 640, 170, 80, (120, 140, 150), top_colour=(170, 185, 195))
    # the far wall of the gorge with a waterfall
    ctx.move_to(160, 480)
    ctx.line_to(200, 180)
    ctx.line_to(440, 170)
    ctx.line_to(480, 480)
    ctx.close_path()
    ctx.set_source(art.linear(0, 170, 0, 480, [(0, (110, 100, 90)), (1, (40, 36, 34))]))
    ctx.fill()
    rect(ctx, 300, 176, 40, 300, art.linear(300, 0, 340, 0, [(0, (200, 220, 230)), (0.5, (250, 255, 255)),
                                                              (1, (180, 200, 215))]))
    glow(ctx, 320, 420, 90, (255, 255, 255), 0.6)
    # the near cliffs, left and right, with trees
    for side in (0, 1):
        xs = [0, 190, 170, 150, 160, 0] if side == 0 else [640, 450, 470, 490, 480, 640]
        ys = [120, 140, 260, 360, 480, 480]
        ctx.move_to(xs[0], ys[0])
        for x, y in zip(xs[1:], ys[1:]):
            ctx.line_to(x, y)
        ctx.close_path()
        ctx.set_source(art.linear(0, 120, 0, 480, [(0, (100, 86, 70)), (1, (50, 42, 36))]))
        ctx.fill()
        for k in range(6):
            tx = (20 + k * 30) if side == 0 else (620 - k * 30)
            ctx.move_to(tx - 14, 132)
            ctx.line_to(tx, 60 + rng.uniform(-10, 10))
            ctx.line_to(tx + 14, 132)
            ctx.close_path()
            art.set_rgb(ctx, (40, 80, 50))
            ctx.fill()
    # rope rails of the bridge running to the far side
    for y0 in (hz - 70, hz - 40):
        ctx.move_to(-10, y0)
        ctx.curve_to(200, y0 + 30, 440, y0 + 30, 650, y0)
        ctx.set_line_width(3)
        art.set_rgb(ctx, (110, 80, 50))
        ctx.stroke()
    for x in range(0, 641, 40):
        sag = 30 * (1 - ((x - 320) / 330) ** 2)
        ctx.move_to(x, hz - 70 + sag * 0.9)
        ctx.line_to(x, hz - 40 + sag * 0.9)
        ctx.set_line_width(1.5)
        ctx.stroke()
    save_back(st.folder, s)
    f, fc = new(FLOOR_W, st.bottom_h)
    rect(fc, 0, 0, FLOOR_W, st.bottom_h, (40, 36, 34))
    x = 0.0
    while x < FLOOR_W:  # planks across the bridge, lashed with rope
        pw = rng.uniform(16, 22)
        c = shade((150, 110, 70), rng.uniform(0.8, 1.1))
        fc.move_to(x + 1, 0)
        fc.line_to(x + pw - 1, 0)
        fc.line_to(x + pw - 1 + rng.uniform(-1, 1), st.bottom_h)
        fc.line_to(x + 1, st.bottom_h)
        fc.close_path()
        fc.set_source(art.linear(0, 0, 0, st.bottom_h, [(0, shade(c, 0.6)), (1, c)]))
        fc.fill()
        x += pw
    for y in (12, st.bottom_h - 20):
        rect(fc, 0, y, FLOOR_W, 5, (120, 90, 50))
        for xx in range(0, FLOOR_W, 12):
            rect(fc, xx, y, 6, 5, (160, 120, 70))
    floor_edge(fc, FLOOR_W)
    save_floor(st.folder, f, st.bottom_h, rng, 5)
    w, h = st.item[0], st.item[1]
    i, ic = new(w, h)
    for _ in range(16):
        glow(ic, rng.uniform(30, w - 30), h / 2 + rng.uniform(-10, 10), rng.uniform(20, 34), (240, 245, 250), 0.7)
    save_item(st.folder, i, alpha_dither=True)


# k: factory ------------------------------------------------------------------------------

RAIL_Y = 14


def stage_k(out, st):
    rng = np.random.default_rng(11)
    s, ctx = new(640, 480)
    hz = st.horizon
    sky(ctx, 640, hz, [(0, (30, 32, 40)), (1, (70, 66, 64))])
    # the overhead rail that the crane runs on
    rect(ctx, 0, RAIL_Y - 6, 640, 10, (90, 90, 96))
    rect(ctx, 0, RAIL_Y + 4, 640, 3, (40, 40, 44))
    for x in range(0, 641, 80):
        rect(ctx, x, 0, 8, RAIL_Y, (60, 60, 66))
    # back wall: girders, pipes, a furnace glowing
    for x in range(0, 640, 100):
        rect(ctx, x + 30, 20, 14, hz, (60, 62, 70))
        for y in range(40, hz, 40):
            ctx.move_to(x + 37, y)
            ctx.line_to(x + 137, y + 40)
            ctx.set_line_width(3)
            art.set_rgb(ctx, (54, 56, 64))
            ctx.stroke()
    for (y, c) in ((120, (150, 80, 40)), (150, (90, 110, 120)), (300, (120, 120, 60))):
        rect(ctx, 0, y, 640, 12, art.linear(0, y, 0, y + 12, [(0, shade(c, 1.3)), (1, shade(c, 0.6))]))
    rect(ctx, 240, 190, 160, hz - 190, (50, 44, 44))
    art.rounded_rect(ctx, 270, 230, 100, 90, 40)
    ctx.set_source(art.radial(320, 280, 5, 60, [(0, (255, 250, 200)), (0.4, (255, 160, 40)), (1, (160, 40, 10))]))
    ctx.fill()
    glow(ctx, 320, 280, 160, (255, 120, 30), 0.35)
    for _ in range(30):
        disc(ctx, 320 + rng.uniform(-90, 90), 230 + rng.uniform(-80, 60), rng.uniform(1, 2.5), (255, 210, 120))
    # hazard-striped machines on the sides
    for x0 in (20, 520):
        rect(ctx, x0, hz - 90, 100, 90, (80, 84, 90))
        for k in range(6):
            ctx.move_to(x0 + k * 20, hz - 90)
            ctx.line_to(x0 + k * 20 + 10, hz - 90)
            ctx.line_to(x0 + k * 20, hz - 78)
            ctx.line_to(x0 + k * 20 - 10, hz - 78)
            ctx.close_path()
            art.set_rgb(ctx, (230, 190, 30))
            ctx.fill()
        disc(ctx, x0 + 50, hz - 40, 14, (40, 200, 90))
    save_back(st.folder, s)
    f, fc = new(FLOOR_W, st.bottom_h)
    floor_gradient(fc, FLOOR_W, st.bottom_h, (60, 62, 68), (120, 122, 128))
    for x in range(0, FLOOR_W, 120):  # tread plates
        for y in range(8, st.bottom_h, 12):
            for xx in range(x + 6, x + 116, 14):
                fc.move_to(xx + (y // 12 % 2) * 7, y)
                fc.line_to(xx + 5 + (y // 12 % 2) * 7, y + 3)
                fc.set_line_width(1.5)
                art.set_rgb(fc, (150, 152, 160), 0.6)
                fc.stroke()
        rect(fc, x, 0, 2, st.bottom_h, (30, 30, 34))
    for k in range(0, FLOOR_W, 40):  # hazard edge at the back
        fc.move_to(k, 0)
        fc.line_to(k + 20, 0)
        fc.line_to(k + 10, 8)
        fc.line_to(k - 10, 8)
        fc.close_path()
        art.set_rgb(fc, (220, 180, 30))
        fc.fill()
    save_floor(st.folder, f, st.bottom_h, rng, 5)
    w, h = st.item[0], st.item[1]
    i, ic = new(w, h)
    rect(ic, 20, 0, w - 40, 12, (200, 150, 30))
    rect(ic, 30, 12, 12, 6, (50, 50, 50))
    rect(ic, w - 42, 12, 12, 6, (50, 50, 50))
    rect(ic, w / 2 - 1.5, 12, 3, 70, (40, 40, 44))
    ic.arc(w / 2, 86, 6, 0, math.pi)
    ic.set_line_width(3)
    art.set_rgb(ic, (60, 60, 64))
    ic.stroke()
    rect(ic, 20, 96, w - 40, h - 98, art.linear(0, 96, 0, h, [(0, (170, 120, 70)), (1, (100, 66, 36))]))
    for x in (20, w - 26):
        rect(ic, x, 96, 6, h - 98, (80, 50, 30))
    ic.move_to(20, 96)
    ic.line_to(w - 20, h - 2)
    ic.set_line_width(5)
    art.set_rgb(ic, (80, 50, 30))
    ic.stroke()
    save_item(st.folder, i)


# l: ruined castle under a storm (the flash stage) ----------------------------------------

def _lightning(lit):
    """Colours of the storm scene, or the same under a blue-white flash."""
    def lc(c):
        if not lit:
            return c
        return tuple(int(v * 0.35 + f * 0.65) for v, f in zip(c, (205, 215, 250)))
    return lc


def _castle_back(rng, lit):
    """The storm scene; lit draws it under a lightning flash."""
    s, ctx = new(640, 480)
    lc = _lightning(lit)
    sky(ctx, 640, 480, [(0, lc((14, 12, 30))), (1, lc((50, 46, 70)))])
    crng = np.random.default_rng(12)
    for _ in range(40):
        glow(ctx, crng.uniform(0, 640), crng.uniform(0, 200), crng.uniform(40, 90), lc((60, 56, 80)), 0.6)
    ridge(ctx, crng, 640, 330, 80, lc((24, 22, 34)))
    # the ruined keep: broken towers, gaping windows, a fallen arch
    wall = lc((50, 48, 60))
    dark = lc((20, 18, 26))
    for (x, w, top) in ((60, 90, 90), (470, 110, 130), (250, 140, 170)):
        ctx.move_to(x, 400)
        ctx.line_to(x, top + 20)
        for j in range(6):
            ctx.line_to(x + (j + 0.5) * w / 6, top + crng.uniform(0, 40))
        ctx.line_to(x + w, top + 30)
        ctx.line_to(x + w, 400)
        ctx.close_path()
        art.set_rgb(ctx, wall)
        ctx.fill()
        for wy in range(int(top) + 60, 360, 70):
            art.rounded_rect(ctx, x + w / 2 - 10, wy, 20, 36, 10)
            art.set_rgb(ctx, (230, 180, 110) if (not lit and wy % 140 == 0) else dark)
            ctx.fill()
    ctx.move_to(150, 400)
    ctx.line_to(150, 250)
    ctx.arc(200, 250, 50, math.pi, 1.6 * math.pi)
    ctx.set_line_width(16)
    art.set_rgb(ctx, wall)
    ctx.stroke()
    for x in range(0, 640, 18):  # broken battlements of the near wall
        rect(ctx, x, 330 + crng.uniform(0, 20), 12, 80, lc((36, 34, 44)))
    return s, ctx


def _rain(ctx, rng, w, h, colour, n):
    for _ in range(n):
        x, y = rng.uniform(0, w), rng.uniform(0, h)
        ctx.move_to(x, y)
        ctx.line_to(x - 4, y + 14)
        ctx.set_line_width(1)
        art.set_rgb(ctx, colour, 0.5)
        ctx.stroke()


def _castle_floor(lit, bottom_h):
    rng = np.random.default_rng(13)
    f, fc = new(FLOOR_W, bottom_h)
    lc = _lightning(lit)
    tiles(fc, rng, FLOOR_W, bottom_h, lc((44, 42, 50)), lc((84, 80, 90)), 5, 80,
          mortar=lc((20, 18, 24)), jitter=0.2)
    for _ in range(30):  # puddles reflecting the sky
        fc.save()
        fc.translate(rng.uniform(0, FLOOR_W), rng.uniform(10, bottom_h))
        fc.scale(3, 0.5)
        fc.arc(0, 0, rng.uniform(4, 10), 0, 2 * math.pi)
        fc.restore()
        art.set_rgb(fc, lc((90, 90, 120)), 0.7)
        fc.fill()
    return f, fc


def stage_l(out, st):
    rng = np.random.default_rng(14)
    s, ctx = _castle_back(rng, False)
    _rain(ctx, rng, 640, 480, (150, 150, 190), 300)
    save_back(st.folder, s)
    f, fc = _castle_floor(False, st.bottom_h)
    save_floor(st.folder, f, st.bottom_h)
    # the flash: the whole scene lit white-blue, the floor as the camera shows
    # it at the trigger point, and the bolt
    s, ctx = _castle_back(rng, True)
    f, _ = _castle_floor(True, st.bottom_h)
    ctx.set_source_surface(f, -FLASH_AT, 480 - st.bottom_h)
    ctx.rectangle(0, 480 - st.bottom_h, 640, st.bottom_h)
    ctx.fill()
    brng = np.random.default_rng(15)
    x, y = 380.0, 0.0
    pts = [(x, y)]
    while y < 300:
        x += brng.uniform(-30, 30)
        y += brng.uniform(20, 40)
        pts.append((x, y))
    for width, colour, a in ((18, (180, 200, 255), 0.35), (7, (220, 230, 255), 0.9), (3, (255, 255, 255), 1.0)):
        ctx.move_to(*pts[0])
        for p in pts[1:]:
            ctx.line_to(*p)
        ctx.set_line_width(width)
        ctx.set_line_join(1)
        art.set_rgb(ctx, colour, a)
        ctx.stroke()
    bx, by = pts[len(pts) // 2]
    ctx.move_to(bx, by)
    for _ in range(4):
        bx += brng.uniform(10, 30)
        by += brng.uniform(15, 30)
        ctx.line_to(bx, by)
    ctx.set_line_width(2)
    art.set_rgb(ctx, (240, 245, 255))
    ctx.stroke()
    _rain(ctx, rng, 640, 480, (230, 230, 255), 300)
    rgba = art.rgba_of(s)
    idx = art.to_indices(rgba, dither=10)
    idx[idx == 0] = 1  # the flash covers the whole screen
    art.save(os.path.join(st.folder, "bac.bmp"), idx)


# The twelve stages -------------------------------------------------------------------

#          code name                     BottomH ItemW ItemH BaseY SpeedX SpeedY Delay Rows Bounce
STAGES = [
    Stage("a", "dojo at dusk",            110,  120,   50,  430,   -5,    0,   30,   2, False),
    Stage("b", "rooftop gym",             100,  140,   50,  440,    2,    0,   20,   0, True),
    Stage("c", "harbour",                 100,   90,   40,  400,   -7,    0,   15,   1, False),
    Stage("d", "bamboo forest at night",   90,   70,   50,  470,    4,   -4,   10,   1, False),
    Stage("e", "city alley",              100,  306,   50,  480 - TRACK_TOP, -18, 0, 60, 0, False),
    Stage("f", "mountain temple",         100,  160,   60,  450,    1,    0,    5,   2, False),
    Stage("g", "desert outpost",          100,  120,   50,  420,    4,    0,   25,   1, True),
    Stage("h", "beach",                   110,   80,   70,  480 - SEA_LINE + 62, 1, 0, 40, 0, True),
    Stage("i", "boxing arena",            120,  160,  380,  470,    6,    0,   10,   0, True),
    Stage("j", "bridge over a gorge",      90,  300,   70,  230,   -2,    0,    5,   1, False),
    Stage("k", "factory",                 100,  120,  150,  480 - RAIL_Y - 4, 3, 0, 30, 0, True),
    Stage("l", "ruined castle in a storm", 100,  640,  480,    0, FLASH_AT, 0,  0,   0, False),
]

DRAW = {"a": stage_a, "b": stage_b, "c": stage_c, "d": stage_d, "e": stage_e, "f": stage_f, "g": stage_g,
        "h": stage_h, "i": stage_i, "j": stage_j, "k": stage_k, "l": stage_l}


def generate_stage(out, code):
    st = next(s for s in STAGES if s.code == code)
    st.folder = os.path.join(out, "c" + code)
    os.makedirs(st.folder, exist_ok=True)
    with open(os.path.join(st.folder, "back.dat"), "w", newline="") as f:
        f.write(st.back_dat())
    DRAW[code](out, st)


def _job(code):
    def job(out):
        generate_stage(out, code)
    job.__name__ = f"stage_{code}_job"
    return job


for _c in "abcdefghijkl":
    globals()[f"stage_{_c}_job"] = _job(_c)

JOBS = [globals()[f"stage_{c}_job"] for c in "abcdefghijkl"]
