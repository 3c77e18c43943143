"""The game palette and 8-bit bitmap output shared by every generator.

Entry 0 is black: the cleared screen and the transparent colour of every
picture. Everything else is laid out as named ramps (dark to light) so that
artwork drawn in true colour maps onto the palette without noise. Every
bitmap the generator writes is 8-bit with exactly this colour table.
"""

import struct

import numpy as np


def _ramp(dark, light, n):
    """n colours from dark to light, inclusive."""
    out = []
    for i in range(n):
        t = i / (n - 1) if n > 1 else 0.0
        out.append(tuple(int(round(d + (l - d) * t)) for d, l in zip(dark, light)))
    return out


def _shade(base, n, lo=0.35, hi=1.35):
    """n shades of a base colour, from a dark shade to a light tint."""
    out = []
    for i in range(n):
        t = lo + (hi - lo) * (i / (n - 1))
        if t <= 1.0:
            c = tuple(int(round(v * t)) for v in base)
        else:
            k = t - 1.0
            c = tuple(int(round(v + (255 - v) * k)) for v in base)
        out.append(tuple(max(0, min(255, v)) for v in c))
    return out


# Costume colours per character code: (side 1 primary, side 1 secondary),
# (side 2 primary, side 2 secondary).
COSTUMES = {
    "a": (((200, 170, 110), (40, 150, 150)), ((200, 170, 110), (180, 80, 40))),
    "b": (((150, 210, 40), (45, 45, 50)), ((240, 140, 30), (45, 45, 50))),
    "c": (((120, 60, 170), (220, 200, 60)), ((50, 150, 70), (220, 200, 60))),
    "d": (((40, 50, 120), (170, 170, 190)), ((160, 30, 40), (170, 170, 190))),
    "e": (((230, 120, 30), (60, 70, 110)), ((130, 130, 135), (60, 70, 110))),
    "f": (((240, 160, 30), (140, 60, 30)), ((120, 30, 50), (200, 150, 60))),
    "g": (((100, 110, 50), (70, 60, 40)), ((190, 160, 110), (90, 75, 50))),
    "h": (((240, 210, 40), (40, 160, 70)), ((240, 120, 170), (235, 235, 235))),
    "i": (((200, 30, 30), (240, 240, 240)), ((35, 35, 40), (210, 180, 40))),
    "j": (((130, 80, 40), (210, 170, 50)), ((90, 100, 120), (190, 195, 205))),
    "k": (((150, 160, 175), (40, 210, 230)), ((170, 110, 60), (210, 50, 190))),
    "l": (((62, 44, 92), (150, 64, 214)), ((235, 230, 220), (210, 170, 50))),
}
CODES = "abcdefghijkl"

PALETTE = [(0, 0, 0)] * 256
RAMPS = {}


def _place(name, start, colours):
    for i, c in enumerate(colours):
        PALETTE[start + i] = c
    RAMPS[name] = list(range(start, start + len(colours)))


_place("black", 1, [(6, 6, 8)])                       # true black of a picture
_place("grey", 2, _ramp((20, 20, 24), (250, 250, 250), 14))   # 2..15
_place("skin_light", 16, _shade((235, 190, 150), 5))  # 16..20
_place("skin_mid", 21, _shade((200, 140, 95), 5))     # 21..25
_place("skin_dark", 26, _shade((120, 78, 50), 5))     # 26..30
_place("hair_black", 31, _shade((40, 35, 35), 4, 0.5, 1.6))   # 31..34
_place("hair_brown", 35, _shade((110, 70, 35), 4))    # 35..38
_place("hair_blond", 39, _shade((220, 185, 90), 4))   # 39..42
_place("hair_red", 43, _shade((170, 60, 30), 4))      # 43..46
_place("hair_white", 47, [(225, 225, 230)])           # 47
# Costumes: 12 characters x 2 sides x (primary 3 shades + secondary 2) = 120,
# entries 48..167.
_next = 48
for code in CODES:
    for side in (1, 2):
        primary, secondary = COSTUMES[code][side - 1]
        _place(f"{code}{side}_primary", _next, _shade(primary, 3, 0.55, 1.25))
        _place(f"{code}{side}_secondary", _next + 3, _shade(secondary, 2, 0.6, 1.15))
        _next += 5
assert _next == 168
# Stage scenery, 168..215.
_place("sky_day", 168, _ramp((70, 120, 200), (200, 225, 245), 6))     # 168..173
_place("sky_dusk", 174, _ramp((60, 30, 80), (250, 150, 80), 6))       # 174..179
_place("sky_night", 180, _ramp((8, 10, 30), (50, 60, 110), 5))        # 180..184
_place("earth", 185, _ramp((60, 40, 25), (200, 160, 110), 6))         # 185..190
_place("stone", 191, _ramp((50, 50, 58), (185, 185, 190), 6))         # 191..196
_place("wood", 197, _ramp((60, 35, 20), (170, 110, 60), 5))           # 197..201
_place("foliage", 202, _ramp((15, 45, 20), (120, 190, 80), 6))        # 202..207
_place("water", 208, _ramp((10, 40, 80), (110, 190, 220), 5))         # 208..212
_place("sand", 213, _ramp((190, 160, 100), (245, 225, 170), 3))       # 213..215
# Effects, 216..239.
_place("fire", 216, _ramp((150, 30, 0), (255, 240, 120), 8))          # 216..223
_place("energy_blue", 224, _ramp((20, 40, 160), (210, 250, 255), 6))  # 224..229
_place("magic", 230, _ramp((60, 10, 90), (240, 170, 255), 6))         # 230..235
_place("flash", 236, _ramp((255, 255, 200), (255, 255, 255), 4))      # 236..239
# Interface, 240..255.
_place("gold", 240, _ramp((120, 80, 10), (255, 230, 120), 5))         # 240..244
_place("red", 245, _ramp((110, 0, 0), (255, 90, 60), 4))              # 245..248
_place("green", 249, _ramp((0, 90, 20), (120, 255, 100), 4))          # 249..252
_place("shadow", 253, [(24, 20, 28)])
_place("ui_dark", 254, [(18, 22, 40)])
_place("white", 255, [(255, 255, 255)])

PALETTE_ARRAY = np.array(PALETTE, dtype=np.int32)


def costume(code, side):
    """Palette indices (primary ramp of 3, secondary ramp of 2) of a costume."""
    return RAMPS[f"{code}{side}_primary"], RAMPS[f"{code}{side}_secondary"]


def quantize(rgba, allowed=None):
    """Maps an (h, w, 4) uint8 RGBA array (straight alpha) to palette indices.

    Pixels with alpha below 128 become 0 (transparent). Others take the
    nearest palette colour among `allowed` (default: entries 1..255), so a
    drawn pixel never turns transparent.
    """
    rgba = np.asarray(rgba)
    h, w = rgba.shape[:2]
    idx = np.array(range(1, 256) if allowed is None else sorted(set(allowed) - {0}), dtype=np.int32)
    pal = PALETTE_ARRAY[idx]
    rgb = rgba[..., :3].reshape(-1, 1, 3).astype(np.int32)
    out = np.zeros(h * w, dtype=np.uint8)
    opaque = rgba[..., 3].reshape(-1) >= 128
    # In chunks, to keep memory small on big pictures.
    flat = rgb[opaque]
    best = np.empty(len(flat), dtype=np.int32)
    for s in range(0, len(flat), 65536):
        d = ((flat[s:s + 65536] - pal[None, :, :]) ** 2).sum(axis=2)
        best[s:s + 65536] = idx[np.argmin(d, axis=1)]
    out[opaque] = best.astype(np.uint8)
    return out.reshape(h, w)


def cairo_to_rgba(surface):
    """Straight-alpha RGBA array of a cairo ARGB32 image surface."""
    surface.flush()
    w, h, stride = surface.get_width(), surface.get_height(), surface.get_stride()
    buf = np.frombuffer(surface.get_data(), dtype=np.uint8).reshape(h, stride)[:, : w * 4]
    bgra = buf.reshape(h, w, 4).astype(np.float32)
    a = bgra[..., 3:4]
    safe = np.where(a > 0, a, 1.0)
    rgb = np.clip(bgra[..., [2, 1, 0]] * 255.0 / safe, 0, 255)
    return np.concatenate([rgb, a], axis=2).round().astype(np.uint8)


def write_bmp8(path, indices, palette=PALETTE):
    """Writes an (h, w) array of palette indices as an uncompressed 8-bit BMP
    with the full 256-entry colour table (bottom-up rows, padded to 4 bytes)."""
    indices = np.asarray(indices, dtype=np.uint8)
    h, w = indices.shape
    row = (w + 3) & ~3
    pixels = np.zeros((h, row), dtype=np.uint8)
    pixels[:, :w] = indices
    data = pixels[::-1].tobytes()
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in palette)
    offset = 14 + 40 + 1024
    header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 8, 0, len(data), 2835, 2835, 256, 256)
    with open(path, "wb") as f:
        f.write(header + info + table + data)
