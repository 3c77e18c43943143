"""Drawing helpers shared by the picture generators: cairo surfaces, fast
mapping of true-colour artwork onto the game palette (with ordered dithering
for smooth gradients and soft edges), and writing the 8-bit bitmaps.

Set CONTENTGEN_PREVIEW to a folder to get a PNG copy of every bitmap, as the
game would show it (index 0 drawn in magenta so transparency is visible).
"""

import math
import os

import cairo
import numpy as np

import palette

# 8 x 8 Bayer matrix, values in [0, 1).
_B2 = np.array([[0, 2], [3, 1]])
_B4 = np.block([[4 * _B2, 4 * _B2 + 2], [4 * _B2 + 3, 4 * _B2 + 1]])
_B8 = np.block([[4 * _B4, 4 * _B4 + 2], [4 * _B4 + 3, 4 * _B4 + 1]])
BAYER8 = (_B8 + 0.5) / 64.0

_LUTS = {}
_LEVELS = 64  # per channel in the lookup table


def ramp(*names):
    """Palette indices of the named ramps, in order."""
    out = []
    for n in names:
        out.extend(palette.RAMPS[n])
    return out


def _nearest(rgb, idx):
    """Index (from idx) of the nearest palette colour of each rgb row."""
    pal = palette.PALETTE_ARRAY[idx].astype(np.float32)
    pn = (pal ** 2).sum(axis=1)
    out = np.empty(len(rgb), dtype=np.uint8)
    for s in range(0, len(rgb), 32768):
        c = rgb[s:s + 32768].astype(np.float32)
        d = pn[None, :] - 2.0 * (c @ pal.T)
        out[s:s + 32768] = idx[np.argmin(d, axis=1)]
    return out


def _lut(allowed):
    key = None if allowed is None else tuple(sorted(set(allowed) - {0}))
    lut = _LUTS.get(key)
    if lut is None:
        idx = np.arange(1, 256) if key is None else np.array(key)
        step = 256 // _LEVELS
        g = np.arange(_LEVELS) * step + step // 2
        r, gg, b = np.meshgrid(g, g, g, indexing="ij")
        grid = np.stack([r, gg, b], axis=-1).reshape(-1, 3)
        lut = _nearest(grid, idx)
        _LUTS[key] = lut
    return lut


def to_indices(rgba, allowed=None, dither=0.0, alpha_dither=False):
    """Maps straight-alpha RGBA (h, w, 4) to palette indices.

    dither: amplitude in colour units of the ordered dither added before the
    lookup (0 = none). alpha_dither: soft edges become a pattern of opaque and
    transparent pixels instead of a hard cut at alpha 128.
    """
    rgba = np.asarray(rgba)
    h, w = rgba.shape[:2]
    bay = np.tile(BAYER8, (h // 8 + 1, w // 8 + 1))[:h, :w]
    rgb = rgba[..., :3].astype(np.float32)
    if dither:
        rgb = rgb + ((bay - 0.5) * dither)[..., None]
    q = np.clip(rgb, 0, 255).astype(np.int32) // (256 // _LEVELS)
    flat = (q[..., 0] * _LEVELS + q[..., 1]) * _LEVELS + q[..., 2]
    out = _lut(allowed)[flat]
    a = rgba[..., 3].astype(np.float32)
    opaque = a > bay * 255.0 if alpha_dither else a >= 128
    return np.where(opaque, out, 0).astype(np.uint8)


def surface(w, h):
    return cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)


def context(surf):
    ctx = cairo.Context(surf)
    ctx.set_antialias(cairo.ANTIALIAS_GOOD)
    return ctx


def rgba_of(surf):
    return palette.cairo_to_rgba(surf)


def save(path, picture, allowed=None, dither=0.0, alpha_dither=False):
    """Writes a cairo surface or an RGBA array or an index array as an 8-bit
    bitmap with the game palette."""
    if isinstance(picture, cairo.ImageSurface):
        picture = rgba_of(picture)
    picture = np.asarray(picture)
    if picture.ndim == 3:
        indices = to_indices(picture, allowed, dither, alpha_dither)
    else:
        indices = picture.astype(np.uint8)
    palette.write_bmp8(path, indices)
    _preview(path, indices)
    return indices


def _preview(path, indices):
    pdir = os.environ.get("CONTENTGEN_PREVIEW")
    if not pdir:
        return
    rel = os.path.relpath(path, os.environ.get("CONTENTGEN_OUT", os.path.dirname(path)))
    name = rel.replace(os.sep, "_").rsplit(".", 1)[0] + ".png"
    os.makedirs(pdir, exist_ok=True)
    rgb = palette.PALETTE_ARRAY[indices].astype(np.uint8)
    rgb[indices == 0] = (255, 0, 255)
    h, w = indices.shape
    surf = cairo.ImageSurface(cairo.FORMAT_RGB24, w, h)
    buf = np.frombuffer(surf.get_data(), dtype=np.uint8).reshape(h, surf.get_stride())
    px = buf[:, : w * 4].reshape(h, w, 4)
    px[..., 0] = rgb[..., 2]
    px[..., 1] = rgb[..., 1]
    px[..., 2] = rgb[..., 0]
    surf.mark_dirty()
    surf.write_to_png(os.path.join(pdir, name))


# Small drawing conveniences -------------------------------------------------

def hexrgb(c):
    """(r, g, b) in 0..255 -> cairo floats."""
    return tuple(v / 255.0 for v in c)


def set_rgb(ctx, c, a=1.0):
    ctx.set_source_rgba(*hexrgb(c), a)


def linear(x0, y0, x1, y1, stops):
    """A linear gradient; stops are (offset, (r, g, b)) or (offset, (r, g, b), a)."""
    g = cairo.LinearGradient(x0, y0, x1, y1)
    for s in stops:
        g.add_color_stop_rgba(s[0], *hexrgb(s[1]), s[2] if len(s) > 2 else 1.0)
    return g


def radial(cx, cy, r0, r1, stops, cx1=None, cy1=None):
    g = cairo.RadialGradient(cx, cy, r0, cx if cx1 is None else cx1, cy if cy1 is None else cy1, r1)
    for s in stops:
        g.add_color_stop_rgba(s[0], *hexrgb(s[1]), s[2] if len(s) > 2 else 1.0)
    return g


def rounded_rect(ctx, x, y, w, h, r):
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    ctx.close_path()


def star_path(ctx, cx, cy, r_out, r_in, points, rot=0.0, jitter=None):
    """A star outline; jitter is an optional list of radius factors per point."""
    n = points * 2
    for i in range(n):
        a = rot + math.pi * i / points
        r = r_out if i % 2 == 0 else r_in
        if jitter is not None:
            r *= jitter[i % len(jitter)]
        x, y = cx + r * math.cos(a), cy + r * math.sin(a)
        if i == 0:
            ctx.move_to(x, y)
        else:
            ctx.line_to(x, y)
    ctx.close_path()


def fill_noise(rgba, rng, amount, mask=None):
    """Adds grain (deterministic, from rng) to an RGBA array in place."""
    h, w = rgba.shape[:2]
    n = rng.normal(0.0, amount, (h, w, 1))
    out = np.clip(rgba[..., :3].astype(np.float32) + n, 0, 255)
    if mask is not None:
        out = np.where(mask[..., None], out, rgba[..., :3])
    rgba[..., :3] = out.astype(np.uint8)
    return rgba
