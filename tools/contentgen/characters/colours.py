"""Colour ramps of the fighters, taken from the game palette.

A fighter is painted with a handful of named ramps (skin, hair, the two
costume colours, greys, metals). Every ramp gives a shading triple
(shadow, base, highlight) for the limbs nearest the viewer and a darker one
for the far side, always as exact palette colours, so the quantised sprite
keeps clean bands instead of noise.
"""

import palette

OUTLINE = palette.RAMPS["black"][0]

# Grey sub-ramps: (shadow, base, light) indices into the 14-entry grey ramp.
_GREYS = {
    "grey_dark": (0, 2, 4),
    "grey_mid": (3, 5, 7),
    "grey_light": (7, 9, 11),
    "white": (9, 11, 13),
    "steel": (4, 7, 10),
}


class Ramp:
    """Palette indices of one shading ramp, darkest first."""

    def __init__(self, indices):
        self.indices = list(indices)

    def rgb(self, i):
        i = max(0, min(len(self.indices) - 1, i))
        return palette.PALETTE[self.indices[i]]

    def tri(self, far=False):
        """(shadow, base, light) RGB; the far side is one step darker."""
        n = len(self.indices)
        if n >= 5:
            picks = (0, 1, 2) if far else (1, 2, 3)
        elif n == 4:
            picks = (0, 0, 1) if far else (0, 1, 2)
        elif n == 3:
            picks = (0, 0, 1) if far else (0, 1, 2)
        elif n == 2:
            picks = (0, 0, 1) if far else (0, 1, 1)
        else:
            picks = (0, 0, 0)
        return tuple(self.rgb(i) for i in picks)

    def darkest(self):
        return self.rgb(0)

    def lightest(self):
        return self.rgb(len(self.indices) - 1)


def ramp(name, code=None, side=1):
    """The ramp called name: 'primary' and 'secondary' are the costume of
    (code, side); grey sub-ramps, palette ramps and single colours otherwise."""
    if name in ("primary", "secondary"):
        prim, sec = palette.costume(code, side)
        return Ramp(prim if name == "primary" else sec)
    if name in _GREYS:
        g = palette.RAMPS["grey"]
        return Ramp([g[i] for i in _GREYS[name]])
    if name == "hair_black":
        h = palette.RAMPS["hair_black"]
        return Ramp([h[0], h[1], h[1], h[2]])  # black hair stays dark: no grey sheen
    if name == "hair_white":
        g = palette.RAMPS["grey"]
        return Ramp([g[8], g[10], palette.RAMPS["hair_white"][0], g[13]])
    return Ramp(palette.RAMPS[name])


def costume_remap(code):
    """Index table turning a side-1 picture of the character into side 2."""
    table = list(range(256))
    for part in ("primary", "secondary"):
        src = palette.RAMPS[f"{code}1_{part}"]
        dst = palette.RAMPS[f"{code}2_{part}"]
        for s, d in zip(src, dst):
            table[s] = d
    return table
