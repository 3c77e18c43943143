"""Sprite sheet of one fighter: renders every pose it uses, cuts them into
cells and packs the cells into the 640-pixel-wide sheet.

All cells of a fighter have the same width and the floor anchor at the same
column, so the fighter stands still on the stage whichever sprite it shows
and whichever way it faces (the game keeps the left edge of the sprite in
place between frames). In the sheet the sprites face left: the fighter's
front is the left side of its cell. A pose that stands on the floor has its
bottom row on the floor line; an airborne pose is cut at its lowest pixel
and remembers how far that lies above the anchor (`offset`), which the
frame's height adds back.
"""

import math

import numpy as np

import palette

from . import colours, render, skeleton

SHEET_W = 640
GAP = 1


class Sprite:
    def __init__(self, name, pose, drawing):
        self.name = name
        self.pose = pose
        self.d = drawing
        self.left = self.top = self.right = self.bottom = 0
        self.body = None
        self.attack = None
        self.offset = 0          # lowest pixel above the floor anchor, px
        self.launch = None       # (x from Left, height above the anchor) of a projectile's start

    @property
    def width(self):
        return self.right - self.left + 1

    @property
    def height(self):
        return self.bottom - self.top + 1


class Sheet:
    def __init__(self, sprites, indices, cell_w, anchor_col):
        self.sprites = sprites
        self.indices = indices
        self.cell_w = cell_w
        self.anchor_col = anchor_col  # floor anchor, columns from a cell's left edge

    def number(self, name):
        for i, s in enumerate(self.sprites):
            if s.name == name:
                return i + 1
        raise KeyError(name)

    def by_name(self, name):
        return self.sprites[self.number(name) - 1]


def _extent(mask):
    ys, xs = np.nonzero(mask)
    return xs.min(), xs.max(), ys.min(), ys.max()


def build(fighter, poses, names):
    """Renders the poses `names` (in sprite-number order) and packs them."""
    b, look = fighter.build, fighter.look
    sprites = [Sprite(n, poses[n], render.render_pose(b, look, poses[n])) for n in names]
    front = back = 0
    for s in sprites:
        m = s.d.rgba[..., 3] >= 128
        x0, x1, y0, y1 = _extent(m)
        s._ext = (x0, x1, y0, y1)
        front = max(front, x1 + 1 - s.d.ax)
        back = max(back, s.d.ax - x0)
    cell_w = front + back + 2
    assert cell_w + GAP <= SHEET_W, (fighter.code, cell_w)
    # Rows: tallest sprites first, as many cells to a row as fit.
    for s in sprites:
        x0, x1, y0, y1 = s._ext
        gy = s.d.gy
        if y1 >= gy - 3:
            s._bot, s.offset = gy - 1, 0
        else:
            s._bot, s.offset = y1, gy - 1 - y1
        s._top = max(0, y0 - 1)
    per_row = SHEET_W // (cell_w + GAP)
    order = sorted(range(len(sprites)), key=lambda i: (-(sprites[i]._bot - sprites[i]._top), i))
    y = 0
    for r in range(0, len(order), per_row):
        row = [sprites[i] for i in order[r:r + per_row]]
        hgt = max(s._bot - s._top + 1 for s in row)
        for c, s in enumerate(row):
            s.left = c * (cell_w + GAP)
            s.right = s.left + cell_w - 1
            s.bottom = y + hgt - 1
            s.top = s.bottom - (s._bot - s._top)
        y += hgt + GAP
    sheet_h = y
    rgba = np.zeros((sheet_h, SHEET_W, 4), dtype=np.uint8)
    for s in sprites:
        ax, gy = s.d.ax, s.d.gy
        c0 = ax - back - 1
        cut = s.d.rgba[s._top:s._bot + 1, c0:c0 + cell_w][:, ::-1]
        rgba[s.top:s.bottom + 1, s.left:s.right + 1] = cut
        mirror = ax + front + 1  # render x -> cell x = mirror - x

        def xs(x1, x2):
            lo = s.left + int(math.floor(mirror - x2))
            hi = s.left + int(math.ceil(mirror - x1)) - 1
            return max(s.left, lo), min(s.right, hi)

        def ys(y1, y2):
            lo = s.top + int(math.floor(y1 - s._top))
            hi = s.top + int(math.ceil(y2 - s._top)) - 1
            return max(s.top, lo), min(s.bottom, hi)

        bx1, bx2 = xs(s.d.body[0], s.d.body[2])
        by1, by2 = ys(s.d.body[1], s.d.body[3])
        s.body = (bx1, by1, bx2, by2)
        if s.d.attack is not None:
            ax1, ax2 = xs(s.d.attack[0], s.d.attack[2])
            ay1, ay2 = ys(s.d.attack[1], s.d.attack[3])
            s.attack = (ax1, ay1, ax2, ay2)
        lp = s.d.to_px(skeleton.launch_point(b, s.d.joints, s.pose))
        s.launch = (mirror - lp[0], gy - lp[1])
    indices = quantise(rgba, allowed_indices(fighter))
    return Sheet(sprites, indices, cell_w, front + 1)


def allowed_indices(fighter):
    """Palette entries a fighter's sprites may use (side 1)."""
    look = fighter.look
    names = ["grey", "gold", "wood", "red", "white", look.skin, look.hair, look.aura, "flash"]
    out = set(palette.RAMPS["black"])
    for n in names:
        out.update(palette.RAMPS.get(n, []))
    if look.hair == "hair_white":
        out.update(palette.RAMPS["hair_white"])
    for part in ("primary", "secondary"):
        out.update(palette.RAMPS[f"{fighter.code}1_{part}"])
    for part, name in look.colours.items():
        if name in palette.RAMPS:
            out.update(palette.RAMPS[name])
    out.discard(0)
    return sorted(out)


def quantise(rgba, allowed):
    """Palette indices of an RGBA picture: exact colours map to themselves,
    blends at the seams to the nearest allowed colour; alpha below 128 is
    transparent (index 0)."""
    h, w = rgba.shape[:2]
    opaque = rgba[..., 3] >= 128
    rgb = rgba[..., :3].astype(np.int64)
    packed = (rgb[..., 0] << 16) | (rgb[..., 1] << 8) | rgb[..., 2]
    vals = packed[opaque]
    uniq, inv = np.unique(vals, return_inverse=True)
    cols = np.stack([(uniq >> 16) & 255, (uniq >> 8) & 255, uniq & 255], axis=1).astype(np.int64)
    idx = np.array(allowed, dtype=np.int64)
    pal = palette.PALETTE_ARRAY[idx].astype(np.int64)
    best = np.empty(len(uniq), dtype=np.int64)
    for s in range(0, len(uniq), 4096):
        d = ((cols[s:s + 4096, None, :] - pal[None, :, :]) ** 2).sum(axis=2)
        best[s:s + 4096] = idx[np.argmin(d, axis=1)]
    out = np.zeros((h, w), dtype=np.uint8)
    out[opaque] = best[inv].astype(np.uint8)
    return out


def side2(indices, code):
    table = np.array(colours.costume_remap(code), dtype=np.uint8)
    return table[indices]
