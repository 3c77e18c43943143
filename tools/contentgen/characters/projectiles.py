"""Projectile pictures and their flight data.

Each picture is drawn as it flies for a fighter facing left (the game
mirrors it for a fighter facing right when the picture is not symmetric).
Two pictures alternate in flight; their attack box is the solid core of the
drawing.
"""

import math

import cairo
import numpy as np

import palette

from .colours import ramp
from .sheet import quantise


def _rgb(ctx, c, a=1.0):
    ctx.set_source_rgba(c[0] / 255.0, c[1] / 255.0, c[2] / 255.0, a)


def _ring(ctx, cx, cy, rx, ry, col):
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(max(rx, 0.01), max(ry, 0.01))
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()
    _rgb(ctx, col)
    ctx.fill()


def _shades(r):
    n = len(r.indices)
    return [r.rgb(i) for i in range(n)]


def _blob(ctx, pts):
    ctx.move_to(*pts[0])
    for q in pts[1:]:
        ctx.line_to(*q)
    ctx.close_path()


def draw(kind, ctx, w, h, i, rname):
    c = _shades(ramp(rname))
    n = len(c)
    dark, mid, light = c[0], c[n // 2], c[-1]
    white = (255, 255, 255)
    black = palette.PALETTE[1]
    ph = i * math.pi / 2
    if kind in ("disc", "orb", "void"):
        cx, cy = w / 2, h / 2
        rx, ry = w / 2 - 1, h / 2 - 1
        if kind == "disc":
            ry = h / 2 - 1
            _ring(ctx, cx, cy, rx, ry, dark)
            _ring(ctx, cx, cy, rx * 0.82, ry * 0.8, mid)
            # spinning streaks
            for k in range(4):
                a = ph / 2 + k * math.pi / 2
                ctx.save()
                ctx.translate(cx, cy)
                ctx.scale(rx * 0.8, ry * 0.8)
                ctx.move_to(0, 0)
                ctx.arc(0, 0, 1, a, a + 0.6)
                ctx.close_path()
                ctx.restore()
                _rgb(ctx, light)
                ctx.fill()
            _ring(ctx, cx, cy, rx * 0.35, ry * 0.35, white)
        elif kind == "orb":
            _ring(ctx, cx, cy, rx, ry, dark)
            _ring(ctx, cx, cy, rx * 0.8, ry * 0.8, c[2])
            _ring(ctx, cx - rx * 0.08, cy - ry * 0.08, rx * 0.55, ry * 0.55, c[3])
            _ring(ctx, cx - rx * 0.15, cy - ry * 0.15, rx * 0.28, ry * 0.28, white)
            for k in range(8):
                a = k * math.pi / 4 + ph / 4
                ctx.move_to(cx + math.cos(a) * rx * 0.85, cy + math.sin(a) * ry * 0.85)
                ctx.line_to(cx + math.cos(a + 0.15) * rx, cy + math.sin(a + 0.15) * ry)
                ctx.set_line_width(1.5)
                _rgb(ctx, light)
                ctx.stroke()
        else:
            _ring(ctx, cx, cy, rx, ry, c[4])
            _ring(ctx, cx, cy, rx * 0.86, ry * 0.86, c[1])
            _ring(ctx, cx, cy, rx * 0.7, ry * 0.7, c[0])
            _ring(ctx, cx, cy, rx * 0.5, ry * 0.5, black)
            for k in range(3):
                a = ph + k * 2 * math.pi / 3
                ctx.save()
                ctx.translate(cx, cy)
                ctx.arc(0, 0, rx * 0.62, a, a + 1.2)
                ctx.restore()
                ctx.set_line_width(2)
                _rgb(ctx, c[5])
                ctx.stroke()
    elif kind in ("crescent", "arc", "moon", "trail"):
        # a thick crescent blade, its outer curve leading to the left
        R = h / 2 - 1.5
        cx = w - R - 1.5 if kind != "trail" else w * 0.32 + R * 0.2
        cx = max(cx, R + 1.5)
        cy = h / 2

        def blade(k):
            ctx.new_path()
            ctx.arc(cx, cy, R - k, math.pi / 2, 3 * math.pi / 2)
            ctx.arc_negative(cx + R * 0.55, cy, R * 0.92 - k * 0.5, 3 * math.pi / 2, math.pi / 2)
            ctx.close_path()

        if kind == "trail":
            for k in range(4):
                y = h * (0.22 + 0.19 * k) + (2 if i else -2)
                ctx.move_to(cx, y)
                ctx.line_to(w - 1, y + (k - 1.5) * 3)
                ctx.set_line_width(4 - k * 0.5)
                _rgb(ctx, c[1 + k % 2])
                ctx.stroke()
        blade(0)
        _rgb(ctx, black)
        ctx.fill()
        for k, col in enumerate([dark, mid, light, white]):
            blade(1.2 + k * R * 0.09)
            _rgb(ctx, col)
            ctx.fill()
        if kind in ("arc", "moon"):
            for k in range(5):
                a = math.pi / 2 + (k + 0.5 + i * 0.5) * math.pi / 5
                _ring(ctx, cx + math.cos(a) * R * 0.93, cy + math.sin(a) * R * 0.93, 1.8, 1.8, white)
    elif kind in ("quake", "bigquake"):
        # a ridge of light bursting from the floor, rocks thrown up before it
        base = h - 1
        g = _shades(ramp("gold"))
        st = _shades(ramp("stone"))
        for layer, (col, k) in enumerate([(black, 1.0), (g[1], 0.96), (g[3], 0.72), (white, 0.45)]):
            ctx.move_to(1, base)
            n_peaks = 5
            for p in range(n_peaks * 2 + 1):
                t = p / (n_peaks * 2)
                env = math.sin(math.pi * min(1.0, t * 1.15)) ** 0.8
                hh = h * (0.98 if p % 2 else 0.55) * env * k * (0.9 + 0.1 * ((p + i) % 3))
                ctx.line_to(1 + t * (w - 2), base - hh)
            ctx.line_to(w - 1, base)
            ctx.close_path()
            _rgb(ctx, col)
            ctx.fill()
        for k in range(4):
            x = w * (0.15 + 0.22 * k + 0.06 * i)
            y = h * (0.22 + 0.2 * ((k + i) % 2))
            r = min(w, h) * 0.08
            _blob(ctx, [(x - r, y), (x - r * 0.2, y - r), (x + r, y - r * 0.3), (x + r * 0.5, y + r * 0.8)])
            _rgb(ctx, st[2])
            ctx.fill_preserve()
            _rgb(ctx, black)
            ctx.set_line_width(1)
            ctx.stroke()
    elif kind in ("star", "stars"):
        def star(x, y, r, a, col, col2):
            pts = []
            for k in range(8):
                rr = r if k % 2 == 0 else r * 0.32
                aa = a + k * math.pi / 4
                pts.append((x + math.cos(aa) * rr, y + math.sin(aa) * rr))
            _blob(ctx, pts)
            _rgb(ctx, col)
            ctx.fill_preserve()
            _rgb(ctx, black)
            ctx.set_line_width(1)
            ctx.stroke()
            _ring(ctx, x, y, r * 0.22, r * 0.22, col2)
        if kind == "star":
            g = _shades(ramp("grey_light"))
            star(w / 2, h / 2, w / 2 - 1.5, ph / 2 + math.pi / 8, g[1], palette.PALETTE[4])
        else:
            g = _shades(ramp("grey_light"))
            for k, (x, y, r) in enumerate([(0.2, 0.3, 0.14), (0.45, 0.65, 0.16), (0.6, 0.25, 0.12),
                                           (0.82, 0.6, 0.13), (0.32, 0.82, 0.1), (0.78, 0.15, 0.09)]):
                ctx.move_to(x * w, y * h)
                ctx.line_to(min(w - 1, x * w + w * 0.25), y * h - 2)
                ctx.set_line_width(3)
                _rgb(ctx, c[3])
                ctx.stroke()
            for k, (x, y, r) in enumerate([(0.2, 0.3, 0.14), (0.45, 0.65, 0.16), (0.6, 0.25, 0.12),
                                           (0.82, 0.6, 0.13), (0.32, 0.82, 0.1), (0.78, 0.15, 0.09)]):
                star(x * w, y * h, r * w * 1.5, ph / 2 + k, g[1] if k % 2 else g[2], c[5])
    elif kind == "can":
        ctx.save()
        ctx.translate(w / 2, h / 2)
        ctx.rotate(ph / 1.5 + 0.4)
        g = _shades(ramp("grey_light"))
        ctx.rectangle(-w * 0.3, -h * 0.36, w * 0.6, h * 0.72)
        _rgb(ctx, g[1])
        ctx.fill()
        ctx.rectangle(-w * 0.3, -h * 0.12, w * 0.6, h * 0.3)
        _rgb(ctx, palette.PALETTE[palette.RAMPS["red"][2]])
        ctx.fill()
        ctx.rectangle(-w * 0.3, -h * 0.36, w * 0.6, h * 0.72)
        _rgb(ctx, black)
        ctx.set_line_width(1)
        ctx.stroke()
        ctx.restore()
    elif kind == "grenade":
        ctx.save()
        ctx.translate(w / 2, h / 2 + 2)
        ctx.rotate(i * 0.8 - 0.4)
        f = _shades(ramp("foliage"))
        ctx.save()
        ctx.scale(w * 0.36, h * 0.38)
        ctx.arc(0, 0, 1, 0, 2 * math.pi)
        ctx.restore()
        _rgb(ctx, f[1])
        ctx.fill_preserve()
        _rgb(ctx, black)
        ctx.set_line_width(1)
        ctx.stroke()
        for yy in (-0.15, 0.12):
            ctx.move_to(-w * 0.34, yy * h)
            ctx.line_to(w * 0.34, yy * h)
            _rgb(ctx, f[0])
            ctx.stroke()
        ctx.rectangle(-w * 0.12, -h * 0.52, w * 0.24, h * 0.16)
        _rgb(ctx, palette.PALETTE[9])
        ctx.fill()
        ctx.arc(w * 0.18, -h * 0.46, w * 0.12, 0, 2 * math.pi)
        _rgb(ctx, palette.PALETTE[11])
        ctx.set_line_width(1.4)
        ctx.stroke()
        ctx.restore()
    elif kind in ("blaze", "meteor", "barrage"):
        fire = _shades(ramp("fire"))
        if kind == "barrage":
            blasts = [(0.2, 0.55, 0.2), (0.45, 0.35, 0.24), (0.7, 0.6, 0.22), (0.88, 0.3, 0.12)]
        else:
            blasts = [(0.35, 0.5, 0.34)]
        for (x, y, r) in blasts:
            x, y, r = x * w, y * h, r * min(w, h) * (1.5 if kind != "barrage" else 1.9)
            # tail of flames to the right (behind)
            for k in range(5):
                a = -0.6 + k * 0.3
                L = r * (1.6 + 0.5 * ((k + i) % 2))
                pts = [(x, y - r * 0.6), (x + math.cos(a) * L, y + math.sin(a) * L * 0.8), (x, y + r * 0.6)]
                if kind == "meteor":
                    pts = [(x, y - r * 0.5), (x + math.cos(a - 0.6) * L, y + math.sin(a - 0.6) * L), (x + r * 0.4, y + r * 0.4)]
                _blob(ctx, pts)
                _rgb(ctx, fire[2 + k % 3])
                ctx.fill()
            _ring(ctx, x, y, r * 0.95, r * 0.9, fire[1])
            _ring(ctx, x - r * 0.1, y, r * 0.7, r * 0.68, fire[4])
            _ring(ctx, x - r * 0.2, y, r * 0.42, r * 0.4, fire[7])
            if kind == "meteor":
                s = _shades(ramp("stone"))
                _ring(ctx, x - r * 0.15, y + r * 0.05, r * 0.5, r * 0.45, s[1])
                _ring(ctx, x - r * 0.25, y - r * 0.05, r * 0.25, r * 0.2, s[3])
    elif kind == "pillar":
        for k, col in enumerate([dark, c[2], c[3], light, white]):
            t = k / 5
            x0 = w * (0.06 + t * 0.38) + (1 if i and k % 2 else 0)
            ctx.rectangle(x0, 0, w - 2 * x0, h)
            _rgb(ctx, col)
            ctx.fill()
        for k in range(6):
            y = (k * h / 6 + i * h / 12) % h
            _ring(ctx, w * 0.5, y, w * 0.45, 3, light)
    elif kind in ("wind", "cyclone"):
        g = _shades(ramp("grey_light"))
        e = _shades(ramp("energy_blue"))
        rows = 5 if kind == "wind" else 8
        for k in range(rows):
            t = k / (rows - 1)
            y = h * (0.1 + 0.8 * t)
            rx = (w / 2 - 3) * ((0.9 + 0.1 * math.sin(t * 6 + ph)) if kind == "wind" else (0.35 + 0.65 * t))
            ry = h / rows * 0.42
            for (lw, col) in ((7, black), (5, e[3]), (2.5, white)):
                ctx.save()
                ctx.translate(w / 2 + math.sin(t * 5 + ph) * w * 0.06, y)
                ctx.scale(rx, ry)
                ctx.arc(0, 0, 1, 0.5 + ph, 0.5 + ph + 4.4)
                ctx.restore()
                ctx.set_line_width(lw)
                _rgb(ctx, col)
                ctx.stroke()
    elif kind in ("fist", "flurry"):
        fire = _shades(ramp("fire"))
        fists = [(0.36, 0.5, 1.0)] if kind == "fist" else [(0.25, 0.3, 0.55), (0.5, 0.68, 0.6), (0.72, 0.32, 0.5),
                                                            (0.3, 0.78, 0.45), (0.85, 0.7, 0.4)]
        for (x, y, sc) in fists:
            x += (0.03 if i else 0)
            fh = h * 0.8 * sc if kind == "fist" else h * 0.5 * sc
            fw = fh * 1.15
            cx, cy = x * w, y * h
            for k in range(4):  # flames behind
                yy = cy - fh * 0.4 + k * fh * 0.27
                _blob(ctx, [(cx, yy - fh * 0.12), (min(w - 1, cx + fw * (1.3 + 0.3 * ((k + i) % 2))), yy),
                            (cx, yy + fh * 0.12)])
                _rgb(ctx, fire[3 + k % 3])
                ctx.fill()
            ctx.save()
            ctx.translate(cx, cy)
            ctx.scale(fw / 2, fh / 2)
            ctx.arc(0, 0, 1, 0, 2 * math.pi)
            ctx.restore()
            _rgb(ctx, fire[2])
            ctx.fill_preserve()
            _rgb(ctx, black)
            ctx.set_line_width(1.2)
            ctx.stroke()
            for k in range(4):  # knuckles facing left
                _ring(ctx, cx - fw * 0.3, cy - fh * 0.33 + k * fh * 0.22, fw * 0.16, fh * 0.11, fire[6])
            _ring(ctx, cx + fw * 0.1, cy, fw * 0.2, fh * 0.25, fire[7])
    elif kind in ("bolt", "beam"):
        e = _shades(ramp(rname))
        for k, col in enumerate([e[0], e[2], e[4], e[5]]):
            t = k / 4
            y0 = h * (0.08 + t * 0.4)
            ctx.move_to(0 + h * 0.4, y0)
            ctx.line_to(w - 1, y0 + (1 if i else 0))
            ctx.line_to(w - 1, h - y0)
            ctx.line_to(h * 0.4, h - y0)
            ctx.curve_to(t * 3, h - y0, t * 3, y0, h * 0.4, y0)
            _rgb(ctx, col)
            ctx.fill()
        if kind == "beam":
            for k in range(6):
                x = w * (0.1 + 0.15 * k) + (8 if i else 0)
                _ring(ctx, x, h / 2, 3, h * 0.3, e[5])
    elif kind == "spiral":
        e = _shades(ramp(rname))
        for k in range(10):
            t = k / 9
            y = h * (0.92 - 0.84 * t)
            rx = w * (0.18 + 0.3 * t)
            ctx.save()
            ctx.translate(w / 2, y)
            ctx.scale(rx, h * 0.05)
            a = ph + t * 3
            ctx.arc(0, 0, 1, a, a + 4.0)
            ctx.restore()
            ctx.set_line_width(8)
            _rgb(ctx, black)
            ctx.stroke_preserve()
            ctx.set_line_width(6)
            _rgb(ctx, e[2])
            ctx.stroke_preserve()
            ctx.set_line_width(2.5)
            _rgb(ctx, e[5])
            ctx.stroke()
        _ring(ctx, w / 2, h * 0.55, w * 0.12, h * 0.42, e[4])
        _ring(ctx, w / 2, h * 0.55, w * 0.06, h * 0.38, white)
    else:
        raise ValueError(kind)


def render(shot, i):
    """Picture i (0-based) of a shot as palette indices."""
    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, shot.w, shot.h)
    ctx = cairo.Context(surf)
    ctx.set_antialias(cairo.ANTIALIAS_GRAY)
    draw(shot.kind, ctx, shot.w, shot.h, i, shot.ramp)
    rgba = palette.cairo_to_rgba(surf)
    allowed = set(range(1, 16)) | set(palette.RAMPS["white"]) | set(palette.RAMPS["black"])
    for n in (shot.ramp, "fire", "earth", "stone", "foliage", "red", "gold", "energy_blue", "magic", "green",
              "flash"):
        if n in palette.RAMPS:
            allowed |= set(palette.RAMPS[n])
    return quantise(rgba, sorted(allowed))


def core_box(indices, shrink=0.15):
    """The attack box inside a picture: its drawn part, a little inset."""
    ys, xs = np.nonzero(indices)
    x1, x2, y1, y2 = xs.min(), xs.max(), ys.min(), ys.max()
    dx = int((x2 - x1) * shrink / 2)
    dy = int((y2 - y1) * shrink / 2)
    return (int(x1 + dx), int(y1 + dy), int(x2 - dx), int(y2 - dy))


def flight(shot, boxes, launch_x, launch_h, cell_w):
    """fire.dat values of a shot thrown from a sprite whose projectile starts
    launch_x columns from the sprite's left edge (facing left), launch_h px
    above the floor. The start offset splits the difference the game makes
    between the two facings (it mirrors about the thrower's x + 65)."""
    lead = 4
    x0 = int(round(shot.w - launch_x - lead + (cell_w - 131) / 2.0))
    if shot.ground:
        y0 = shot.h
    else:
        y0 = int(round(launch_h + shot.h / 2.0 + shot.lift))
    # keep the whole flight on screen (projectiles are not clipped vertically)
    tops = [440 - y0]
    for k in range(shot.life):
        tops.append(tops[-1] - shot.rise[k % shot.count])
    lo, hi = min(tops), max(tops)
    if lo < 2:
        y0 -= 2 - lo
    if hi + shot.h > 478:
        y0 += hi + shot.h - 478
    steps = [(boxes[k], shot.rise[k], shot.advance) for k in range(shot.count)]
    return {"mirror": shot.mirror, "count": shot.count, "life": shot.life, "y0": y0, "x0": x0, "w": shot.w,
            "h": shot.h, "steps": steps}
