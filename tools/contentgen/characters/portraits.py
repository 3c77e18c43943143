"""Faces and front-end portraits of a fighter.

The status-corner face (70 x 70), the select screen's large portrait
(78 x 151) and small grid portrait (86 x 73) show the fighter from the
front, painted from the same costume description and colour ramps as the
sprites; the result picture (280 x 440) is the fighter's victory pose from
the skeleton renderer at a large scale, on a transparent ground.
"""

import math
import os

import cairo
import gi
import numpy as np

gi.require_version("Pango", "1.0")
gi.require_version("PangoCairo", "1.0")
gi.require_foreign("cairo")
from gi.repository import Pango, PangoCairo  # noqa: E402

import palette  # noqa: E402

from . import render, sheet  # noqa: E402
from .colours import ramp  # noqa: E402
from .painter import Painter, poly, smooth  # noqa: E402


class Front:
    """Bust space: origin at the face centre, y up, unit = head radius."""

    def __init__(self, cx, cy, r):
        self.cx, self.cy, self.r = cx, cy, r

    def __call__(self, x, y):
        return (self.cx + x * self.r, self.cy - y * self.r)

    def pts(self, seq):
        return [self(x, y) for (x, y) in seq]


def _mirror(seq):
    return [(-x, y) for (x, y) in reversed(seq)]


def _sym(half):
    """A closed outline from its right half (top to bottom)."""
    return half + _mirror(half)


def paint_bust(ctx, fighter, F, turn=0.0):
    """The fighter's head and shoulders from the front, in a y-down context.
    turn shifts the features sideways (a slight three-quarter view)."""
    look, b = fighter.look, fighter.build
    P = Painter(ctx, b, look, detail=F.r / (b.height * b.head))
    P.ow = max(1.0, F.r * 0.07)
    sk = look.r("skin")
    ratio = b.chest / b.head       # a broad chest widens the shoulders
    sw = 1.0 + 0.75 * ratio
    arm_r = 1.15 * b.r_upper / b.head
    t = turn

    def shape(pts, tri, thick, tension=0.45, outline=True):
        P.shaded(lambda: smooth(ctx, pts, True, tension), tri, thick, outline=outline)

    # back hair and hoods behind the shoulders
    hr = look.r("hair")
    if look.wear not in ("hood", "helm", "cowl"):
        if look.hair_style in ("long", "bob", "dreads", "braid"):
            drop = {"long": -2.6, "bob": -0.7, "dreads": -1.9, "braid": -0.9}[look.hair_style]
            back = F.pts(_sym([(0.0, 1.12), (0.95, 0.7), (1.12, -0.1), (1.05, drop), (0.4, drop + 0.25)]))
            shape(back, hr.tri(True), F.r * 2)
    if look.wear == "cowl":
        back = F.pts(_sym([(0.0, 1.35), (1.2, 0.9), (1.45, -0.6), (1.9, -1.9), (0.5, -1.6)]))
        shape(back, look.r("wear").tri(True), F.r * 2)
    # shoulders and chest, the upper arms hanging at the sides
    top = look.top
    body_r = sk if top in ("bare", "bra", "singlet") else look.r("top")
    sleeve_r = look.r("sleeve") if look.sleeves != "none" else sk
    if look.hands == "metal":
        sleeve_r = look.r("sleeve")
    torso = F.pts(_sym([(0.0, -1.05), (0.5, -1.12), (sw * 0.72, -1.42), (sw - arm_r * 0.6, -1.75),
                        (sw - arm_r * 0.9, -3.0), (sw - arm_r * 1.1, -5.0), (0.4, -5.2)]))
    shape(torso, body_r.tri(), F.r * 3, 0.35)
    for sgn in (-1, 1):
        a0 = F(sgn * (sw - arm_r * 0.75), -1.85)
        a1 = F(sgn * (sw + arm_r * 0.1), -4.6)
        P.limb(a0, a1, arm_r * F.r, arm_r * F.r * 0.85, [(0, 1, sleeve_r)])
    _bust_costume(P, ctx, fighter, F, sw)
    # neck
    neck = F.pts(_sym([(0.0, -0.7), (0.38, -0.6), (0.42, -1.25), (0.3, -1.45)]))
    neck_r = look.r("wear") if look.wear == "hood" else sk
    if look.wear not in ("helm",):
        shape(neck, neck_r.tri(), F.r, 0.3)
    else:
        shape(neck, ramp("grey_dark").tri(), F.r, 0.3)
    if "scarf" in look.extras:
        sc = F.pts(_sym([(0.0, -0.95), (0.75, -0.85), (0.95, -1.35), (0.3, -1.65)]))
        shape(sc, look.r("accent").tri(), F.r)
    if look.top == "robe" or "collar" in look.extras:
        col = F.pts([(-0.55, -1.1), (-1.35, -0.2), (-1.5, -1.6), (1.5, -1.6), (1.35, -0.2), (0.55, -1.1)])
        shape(col, look.r("trim").tri(), F.r, 0.2)
    # ears
    if look.wear not in ("hood", "helm", "cowl"):
        for s in (-1, 1):
            ear = F.pts([(s * 0.78 + t, 0.15), (s * 1.02 + t, 0.22), (s * 1.05 + t, -0.2), (s * 0.8 + t, -0.35)])
            shape(ear, sk.tri(True), F.r * 0.5)
    # face
    face_r = look.r("wear") if look.wear in ("hood", "helm") else sk
    jaw = 0.62 if b.chest < 0.11 else 0.74
    face = F.pts([(t * 0.3, 1.02), (0.78 + t * 0.3, 0.72), (0.86 + t * 0.2, 0.05), (jaw + t * 0.1, -0.62),
                  (0.22 + t, -1.02), (-0.22 + t, -1.02), (-jaw + t * 0.1, -0.62), (-0.86 + t * 0.2, 0.05),
                  (-0.78 + t * 0.3, 0.72)])
    shape(face, face_r.tri(), F.r * 2, 0.5)
    if look.wear == "hood":
        band = F.pts([(-0.78 + t, 0.3), (0.8 + t, 0.3), (0.82 + t, -0.12), (-0.8 + t, -0.12)])
        P.shaded(lambda: poly(ctx, band), sk.tri(), F.r)
        P.outline(lambda: poly(ctx, band))
    if look.facial == "beard":
        beard = F.pts([(-0.8 + t, -0.1), (-0.5 + t, -0.38), (0.5 + t, -0.38), (0.8 + t, -0.1), (0.72 + t, -0.75),
                       (0.25 + t, -1.18), (-0.25 + t, -1.18), (-0.72 + t, -0.75)])
        shape(beard, hr.tri(), F.r, 0.4)
    elif look.facial == "stubble":
        st = F.pts([(-0.72 + t, -0.3), (0.72 + t, -0.3), (0.5 + t, -0.85), (0.2 + t, -1.0), (-0.2 + t, -1.0),
                    (-0.5 + t, -0.85)])
        P.flat(lambda: smooth(ctx, st, True, 0.4), sk.tri()[0])
    _features(P, ctx, fighter, F, t)
    _front_hair(P, ctx, fighter, F, t)


def _bust_costume(P, ctx, fighter, F, sw):
    look = fighter.look
    sk = look.r("skin")
    top = look.top
    main = look.r("top")
    if top == "vest":
        for s in (-1, 1):
            panel = F.pts([(s * 0.45, -1.2), (s * sw * 0.75, -1.45), (s * sw, -1.95), (s * sw, -5.3), (s * 0.35, -5.3),
                           (s * 0.15, -2.3)])
            P.shaded(lambda panel=panel: smooth(ctx, panel, True, 0.2), main.tri(), F.r * 2)
    elif top == "bra":
        band = F.pts([(-sw * 0.75, -2.0), (sw * 0.75, -2.0), (sw * 0.8, -2.9), (-sw * 0.8, -2.9)])
        P.shaded(lambda: smooth(ctx, band, True, 0.2), main.tri(), F.r * 2)
        for s in (-1, 1):
            P.line([F(s * 0.55, -2.05), F(s * 0.8, -1.35)], main.tri()[0], F.r * 0.18)
    elif top == "singlet":
        body = F.pts([(-sw * 0.55, -2.1), (-0.4, -1.55), (-0.55, -1.3), (0.55, -1.3), (0.4, -1.55), (sw * 0.55, -2.1),
                      (sw * 0.9, -5.3), (-sw * 0.9, -5.3)])
        P.shaded(lambda: smooth(ctx, body, True, 0.15), main.tri(), F.r * 2)
        for s in (-1, 1):
            P.line([F(s * 0.5, -1.35), F(s * 0.75, -2.2)], main.tri()[1], F.r * 0.28)
    elif top == "bare":
        for s in (-1, 1):
            P.line([F(s * 0.1, -2.35), F(s * sw * 0.55, -2.55), F(s * sw * 0.75, -2.2)], sk.tri()[0], F.r * 0.07)
        P.line([F(0, -2.5), F(0, -3.6)], sk.tri()[0], F.r * 0.06)
    elif top == "jacket":
        tee = F.pts([(-0.5, -1.25), (0.5, -1.25), (0.6, -5.3), (-0.6, -5.3)])
        P.shaded(lambda: poly(ctx, tee), look.r("accent").tri(), F.r)
        for s in (-1, 1):
            lap = F.pts([(s * 0.5, -1.15), (s * 0.95, -1.35), (s * 0.75, -2.4), (s * 0.55, -5.3), (s * 0.45, -5.3)])
            P.shaded(lambda lap=lap: poly(ctx, lap), main.tri(True), F.r)
    elif top in ("gi", "tunic", "robe"):
        trim = look.r("accent") if top == "gi" else look.r("trim")
        P.line([F(-0.5, -1.25), F(0.35, -2.9)], trim.tri()[1], F.r * 0.22)
        P.line([F(0.5, -1.25), F(-0.1, -2.2)], trim.tri()[1], F.r * 0.22)
        if top != "gi":
            pass
    elif top == "shirt":
        vest = F.pts([(-sw * 0.85, -2.0), (-0.45, -1.6), (0.45, -1.6), (sw * 0.85, -2.0), (sw * 0.9, -5.3),
                      (-sw * 0.9, -5.3)])
        P.shaded(lambda: poly(ctx, vest), look.r("accent").tri(), F.r * 2)
        for s in (-1, 1):
            pk = F.pts([(s * 0.35, -2.4), (s * 1.0, -2.4), (s * 1.0, -3.0), (s * 0.35, -3.0)])
            P.shaded(lambda pk=pk: poly(ctx, pk), look.r("accent").tri(True), F.r)
        P.line([F(-0.45, -1.6), F(0, -1.9), F(0.45, -1.6)], main.tri()[0], F.r * 0.15)
    elif top == "armor":
        P.line([F(-sw * 0.8, -2.3), F(0, -2.6), F(sw * 0.8, -2.3)], main.tri()[0], F.r * 0.1)
        core = F(0, -2.9)
        ctx.new_sub_path()
        ctx.arc(core[0], core[1], F.r * 0.3, 0, 2 * math.pi)
        P._rgb(look.r("accent").lightest())
        ctx.fill_preserve()
        P._rgb(P.black)
        ctx.set_line_width(P.ow)
        ctx.stroke()
    if "beads" in look.extras:
        for k in range(11):
            a = math.pi * (0.15 + 0.7 * k / 10)
            x, y = math.cos(a) * 1.05, -1.5 - math.sin(a) * 1.2
            c = F(x, y)
            ctx.new_sub_path()
            ctx.arc(c[0], c[1], F.r * 0.13, 0, 2 * math.pi)
            P._rgb(ramp("wood").tri()[1])
            ctx.fill_preserve()
            P._rgb(P.black)
            ctx.set_line_width(max(0.8, P.ow * 0.6))
            ctx.stroke()
    if "shoulderpads" in look.extras:
        for s in (-1, 1):
            pad = F.pts([(s * sw * 0.55, -1.5), (s * sw * 1.1, -1.55), (s * sw * 1.2, -2.3), (s * sw * 0.7, -2.2)])
            P.shaded(lambda pad=pad: poly(ctx, pad), look.r("accent").tri(), F.r)


def _features(P, ctx, fighter, F, t):
    look = fighter.look
    dark = P.black
    if look.wear == "helm":
        vis = F.pts([(-0.82 + t, 0.35), (0.82 + t, 0.35), (0.75 + t, -0.05), (-0.75 + t, -0.05)])
        P.flat(lambda: poly(ctx, vis), look.r("accent").lightest(), outline=True)
        P.line([F(-0.6 + t, 0.15), F(0.6 + t, 0.15)], look.r("accent").tri()[0], F.r * 0.06)
        P.line([F(-0.3 + t, -0.55), F(0.3 + t, -0.55)], ramp("grey_dark").tri()[0], F.r * 0.1)
        return
    if look.wear == "cowl":
        return
    for s in (-1, 1):
        ex = s * 0.36 + t
        white = F.pts([(ex - 0.2, 0.07), (ex, 0.17), (ex + 0.2, 0.07), (ex, -0.04)])
        P.flat(lambda white=white: smooth(ctx, white, True, 0.5), (240, 240, 240))
        c = F(ex + t * 0.1, 0.07)
        ctx.new_sub_path()
        ctx.arc(c[0], c[1], F.r * 0.085, 0, 2 * math.pi)
        P._rgb(dark)
        ctx.fill()
        P.outline(lambda white=white: smooth(ctx, white, True, 0.5), max(0.8, F.r * 0.04))
        # brows, set in a frown
        P.line([F(s * 0.13 + t, 0.25), F(s * 0.6 + t, 0.34)], dark, F.r * 0.1)
    if look.wear == "hood":
        return
    sk = look.r("skin")
    P.line([F(t * 1.1 + 0.02, -0.05), F(t * 1.1 + 0.1, -0.33), F(t * 1.1 - 0.06, -0.36)], sk.tri()[0], F.r * 0.07)
    P.line([F(-0.22 + t, -0.6), F(0.22 + t, -0.6)], (110, 40, 40), F.r * 0.08)
    if look.facial == "mustache":
        ms = F.pts([(-0.4 + t, -0.45), (0.4 + t, -0.45), (0.3 + t, -0.58), (-0.3 + t, -0.58)])
        P.flat(lambda: smooth(ctx, ms, True, 0.3), look.r("hair").tri()[1], outline=True)


def _front_hair(P, ctx, fighter, F, t):
    look = fighter.look
    hr = look.r("hair")
    style = look.hair_style
    wear = look.wear

    def shape(pts, rmp, thick, tension=0.45):
        P.shaded(lambda: smooth(ctx, pts, True, tension), rmp.tri(), thick)

    if wear == "hood":
        hood = F.pts([(0.0 + t, 1.1), (0.92, 0.75), (1.0, 0.3), (0.82 + t, 0.3), (-0.8 + t, 0.3), (-1.0, 0.3),
                      (-0.92, 0.75)])
        shape(hood, look.r("wear"), F.r * 2)
        return
    if wear == "helm":
        shell = F.pts([(0.0, 1.2), (0.95, 0.85), (1.08, 0.0), (0.95, -0.6), (0.82, 0.35), (-0.82, 0.35), (-0.95, -0.6),
                       (-1.08, 0.0), (-0.95, 0.85)])
        P.shaded(lambda: poly(ctx, shell), ramp("steel").tri(), F.r * 2)
        P.line([F(0, 1.2), F(0, 1.75)], P.black, F.r * 0.12)
        c = F(0, 1.78)
        ctx.new_sub_path()
        ctx.arc(c[0], c[1], F.r * 0.12, 0, 2 * math.pi)
        P._rgb(look.r("accent").lightest())
        ctx.fill()
        return
    if wear == "cowl":
        shadowed = F.pts([(0.0 + t, 0.85), (0.7 + t, 0.5), (0.75 + t, -0.4), (0.2 + t, -1.0), (-0.2 + t, -1.0),
                          (-0.75 + t, -0.4), (-0.7 + t, 0.5)])
        P.flat(lambda: smooth(ctx, shadowed, True, 0.4), look.r("skin").tri(True)[0])
        for s in (-1, 1):
            e = F(s * 0.33 + t, 0.05)
            w = F.r * 0.22
            P.flat(lambda e=e, w=w, s=s: poly(ctx, [(e[0] - w, e[1] - w * 0.2 * s), (e[0] + w, e[1] + w * 0.2 * s),
                                                    (e[0] + w * 0.8, e[1] + w * 0.5), (e[0] - w * 0.8, e[1] + w * 0.3)]),
                   ramp("magic").rgb(5))
        hood = F.pts([(0.0, 1.3), (1.05, 0.95), (1.25, -0.2), (1.15, -1.3), (0.75 + t, -0.4), (0.7 + t, 0.5),
                      (0.0 + t, 0.85), (-0.7 + t, 0.5), (-0.75 + t, -0.4), (-1.15, -1.3), (-1.25, -0.2),
                      (-1.05, 0.95)])
        shape(hood, look.r("wear"), F.r * 2, 0.35)
        for s in (-1, 1):
            horn = F.pts([(s * 0.45, 1.15), (s * 1.05, 2.1), (s * 0.75, 1.05)])
            P.shaded(lambda horn=horn: poly(ctx, horn), look.r("trim").tri(), F.r)
        return
    if style in ("short", "ponytail", "braid", "dreads", "long"):
        cap = F.pts([(0.0 + t * 0.5, 1.16), (0.7, 0.98), (0.98, 0.45), (0.9, -0.05), (0.78, 0.45), (0.35 + t, 0.62),
                     (0.0 + t, 0.55), (-0.4 + t, 0.66), (-0.8, 0.45), (-0.9, -0.05), (-0.98, 0.45), (-0.7, 0.98)])
        shape(cap, hr, F.r * 1.1)
        if style == "dreads":
            for s in (-1, 1):
                for k in range(3):
                    x = s * (0.75 + 0.12 * k)
                    P.limb(F(x, 0.5), F(x + s * 0.15, -1.1 - 0.2 * k), F.r * 0.12, F.r * 0.1, [(0, 1, hr)])
        if style == "braid":
            for k in range(5):
                c0 = F(0.85 + 0.06 * k, -0.4 - 0.42 * k)
                ctx.new_sub_path()
                ctx.arc(c0[0], c0[1], F.r * 0.2, 0, 2 * math.pi)
                P._rgb(hr.tri()[1])
                ctx.fill_preserve()
                P._rgb(P.black)
                ctx.set_line_width(P.ow * 0.7)
                ctx.stroke()
    elif style == "bob":
        cap = F.pts([(0.0, 1.18), (0.85, 0.95), (1.08, 0.2), (1.02, -0.62), (0.72, -0.55), (0.8, 0.3), (0.5 + t, 0.45),
                     (0.0 + t, 0.35), (-0.5 + t, 0.45), (-0.8, 0.3), (-0.72, -0.55), (-1.02, -0.62), (-1.08, 0.2),
                     (-0.85, 0.95)])
        shape(cap, hr, F.r * 1.1)
    elif style == "flattop":
        top = F.pts([(0.85, 1.5), (0.95, 0.4), (0.75, 0.55), (-0.75, 0.55), (-0.95, 0.4), (-0.85, 1.5)])
        P.shaded(lambda: poly(ctx, top), hr.tri(), F.r * 1.1)
    elif style == "bald":
        c = F(-0.25 + t, 0.75)
        P.line([c, F(0.1 + t, 0.85)], look.r("skin").tri()[2], F.r * 0.12)
    if wear == "cap":
        dome = F.pts([(0.0, 1.25), (0.9, 0.95), (1.0, 0.42), (-1.0, 0.42), (-0.9, 0.95)])
        shape(dome, look.r("wear"), F.r * 2)
        P.line([F(-0.3, 0.5), F(0.3, 0.5)], look.r("wear").tri(True)[0], F.r * 0.15)
    elif wear == "beret":
        ber = F.pts([(-1.05, 0.6), (-0.7, 1.2), (0.4, 1.35), (1.2, 0.95), (0.95, 0.55)])
        shape(ber, look.r("wear"), F.r * 2)
        c = F(-0.45, 0.78)
        ctx.new_sub_path()
        ctx.arc(c[0], c[1], F.r * 0.14, 0, 2 * math.pi)
        P._rgb(ramp("gold").tri()[2])
        ctx.fill()
    if "headband" in look.extras:
        band = F.pts([(-0.95, 0.62), (0.95, 0.62), (0.97, 0.38), (-0.97, 0.38)])
        P.shaded(lambda: poly(ctx, band), look.r("accent").tri(), F.r * 0.4)


# Pictures ------------------------------------------------------------------

def _surface(w, h):
    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    ctx = cairo.Context(surf)
    ctx.set_antialias(cairo.ANTIALIAS_GRAY)
    return surf, ctx


def _allowed(fighter):
    out = set(sheet.allowed_indices(fighter))
    out |= set(palette.RAMPS["magic"]) | set(palette.RAMPS["energy_blue"]) | set(palette.RAMPS["ui_dark"])
    out |= set(palette.RAMPS["shadow"])
    return sorted(out)


def _backdrop(ctx, fighter, w, h, frame=True):
    """A dark panel lit from below in the costume colour, with a rim."""
    prim = ramp("primary", fighter.code, 1)
    ui = palette.PALETTE[palette.RAMPS["ui_dark"][0]]
    ctx.rectangle(0, 0, w, h)
    ctx.set_source_rgb(*[v / 255.0 for v in ui])
    ctx.fill()
    dark = prim.rgb(0)
    for k in range(4):
        y0 = h * (0.45 + 0.14 * k)
        ctx.rectangle(0, y0, w, h - y0)
        c = [int(ui[i] + (dark[i] - ui[i]) * (k + 1) / 4) for i in range(3)]
        ctx.set_source_rgb(*[v / 255.0 for v in c])
        ctx.fill()
    if frame:
        sec = ramp("secondary", fighter.code, 1)
        ctx.rectangle(0.5, 0.5, w - 1, h - 1)
        ctx.set_source_rgb(*[v / 255.0 for v in sec.lightest()])
        ctx.set_line_width(1)
        ctx.stroke()
        ctx.rectangle(1.5, 1.5, w - 3, h - 3)
        ctx.set_source_rgb(*[v / 255.0 for v in palette.PALETTE[1]])
        ctx.stroke()


def _to_indices(surf, fighter):
    rgba = palette.cairo_to_rgba(surf)
    return sheet.quantise(rgba, _allowed(fighter))


def face(fighter):
    """70 x 70 status face, side 1 (looking right)."""
    surf, ctx = _surface(70, 70)
    _backdrop(ctx, fighter, 70, 70)
    r = 16.0 if fighter.look.wear != "cowl" else 14.0
    ctx.save()
    ctx.rectangle(2, 2, 66, 66)
    ctx.clip()
    paint_bust(ctx, fighter, Front(35, 31, r), turn=0.12)
    ctx.restore()
    return _to_indices(surf, fighter)


def small(fighter):
    """86 x 73 select-grid portrait."""
    surf, ctx = _surface(86, 73)
    _backdrop(ctx, fighter, 86, 73)
    ctx.save()
    ctx.rectangle(2, 2, 82, 69)
    ctx.clip()
    paint_bust(ctx, fighter, Front(43, 31, 15.5), turn=0.1)
    ctx.restore()
    return _to_indices(surf, fighter)


def _name_label(ctx, text, w, y, size):
    lay = PangoCairo.create_layout(ctx)
    desc = Pango.FontDescription.from_string("DejaVu Sans Condensed Bold")
    desc.set_absolute_size(size * Pango.SCALE)
    lay.set_font_description(desc)
    lay.set_text(text, -1)
    fo = cairo.FontOptions()
    fo.set_antialias(cairo.ANTIALIAS_GRAY)
    fo.set_hint_style(cairo.HINT_STYLE_NONE)
    fo.set_hint_metrics(cairo.HINT_METRICS_OFF)
    PangoCairo.context_set_font_options(lay.get_context(), fo)
    lay.context_changed()
    ink, _ = lay.get_pixel_extents()
    scale = min(1.0, (w - 6) / max(1, ink.width))
    ctx.save()
    ctx.translate(w / 2, y)
    ctx.scale(scale, 1.0)
    ctx.move_to(-ink.width / 2 - ink.x, -ink.height / 2 - ink.y)
    PangoCairo.layout_path(ctx, lay)
    ctx.set_source_rgb(0.02, 0.02, 0.03)
    ctx.set_line_width(2.2)
    ctx.stroke_preserve()
    ctx.set_source_rgb(1, 0.93, 0.6)
    ctx.fill()
    ctx.restore()


def short_name(fighter):
    words = fighter.name.replace("Sgt. ", "").replace("Brother ", "").split(" ")
    return words[0].upper()


def large(fighter):
    """78 x 151 select-screen portrait: head and chest, the name beneath."""
    surf, ctx = _surface(78, 151)
    _backdrop(ctx, fighter, 78, 151)
    ctx.save()
    ctx.rectangle(2, 2, 74, 147)
    ctx.clip()
    r = 17.0 * min(1.0, 0.11 / max(0.085, fighter.build.chest)) ** 0.4
    paint_bust(ctx, fighter, Front(39, 44, r), turn=0.08)
    ctx.restore()
    ctx.rectangle(2, 128, 74, 21)
    ctx.set_source_rgba(0.02, 0.02, 0.05, 1)
    ctx.fill()
    _name_label(ctx, short_name(fighter), 78, 138.5, 13)
    return _to_indices(surf, fighter)


def result(fighter, P):
    """280 x 440 result picture: the victory pose, large, no background."""
    b = fighter.build
    pose = P["win2"]
    probe = render.render_pose(b, fighter.look, pose, scale=1.0)
    ys, xs = np.nonzero(probe.rgba[..., 3] >= 128)
    w1, h1 = xs.max() - xs.min() + 1, probe.gy - ys.min()
    scale = min(2.4, 268.0 / w1, 428.0 / h1)
    d = render.render_pose(b, fighter.look, pose, scale=scale, width=600, height=520)
    ys, xs = np.nonzero(d.rgba[..., 3] >= 128)
    cx = (xs.min() + xs.max()) // 2
    x0 = max(0, min(d.rgba.shape[1] - 280, cx - 140))
    y1 = d.gy + 2
    cut = d.rgba[max(0, y1 - 440):y1, x0:x0 + 280]
    out = np.zeros((440, 280, 4), dtype=np.uint8)
    out[440 - cut.shape[0]:, :cut.shape[1]] = cut
    return sheet.quantise(out, _allowed(fighter))


def write_all(fighter, P, out):
    code = fighter.code
    i = "abcdefghijkl".index(code)
    folder = os.path.join(out, "c" + code)
    f1 = face(fighter)
    palette.write_bmp8(os.path.join(folder, "face1.bmp"), f1)
    palette.write_bmp8(os.path.join(folder, "face2.bmp"), sheet.side2(f1[:, ::-1], code))
    logo = os.path.join(out, "logo")
    palette.write_bmp8(os.path.join(logo, f"ju{i}.bmp"), large(fighter))
    palette.write_bmp8(os.path.join(logo, f"inju{i}.bmp"), small(fighter))
    palette.write_bmp8(os.path.join(logo, f"win{i}.bmp"), result(fighter, P))
