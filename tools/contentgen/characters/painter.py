"""Paints a solved skeleton with cairo: limbs as shaded, outlined shapes,
then the costume (tops, trousers, robes, gloves, shoes), head, hair and
headwear, and the props (scarf, staff, charge glow).

The context is expected in fighter space: x forward, y up, px, origin at
the floor anchor. Every colour is an exact palette colour; shading is done
with solid bands (shadow on the back and underside, a rim of light on the
upper front), so the picture quantises to clean pixels.
"""

import math
from dataclasses import dataclass, field

from .colours import OUTLINE, ramp
from . import skeleton as sk
from .skeleton import lerp

LIGHT = (0.55, 0.835)  # towards the light, fighter space (upper front)
BLACK = None           # set lazily from the palette


@dataclass(frozen=True)
class Look:
    """How a character is dressed; colour entries are ramp names."""
    code: str
    skin: str = "skin_mid"
    hair: str = "hair_black"
    hair_style: str = "short"   # short, ponytail, bob, flattop, bald, dreads, long, braid, mohawk, none
    wear: str = ""              # hood, cap, beret, headband, helm, cowl, bandana
    facial: str = ""            # beard, stubble, mustache
    top: str = "vest"           # vest, bra, singlet, bare, jacket, gi, shirt, armor, tunic, robe
    sleeves: str = "none"       # none, short, long
    legs: str = "pants"         # pants, baggy, shorts, trunks, tights, robe, armor
    hands: str = "bare"         # bare, wraps, gloves, boxing, metal, glow
    feet: str = "shoes"         # bare, shoes, boots, wraps, metal, sandals
    colours: dict = field(default_factory=dict)
    extras: tuple = ()
    angular: bool = False
    aura: str = "energy_blue"
    side: int = 1

    def r(self, part):
        """The ramp of a costume part."""
        defaults = {"top": "primary", "sleeve": "primary", "pants": "secondary", "belt": "grey_dark",
                    "glove": "secondary", "shoe": "grey_dark", "wear": "primary", "accent": "secondary",
                    "trim": "gold", "staff": "wood", "wrap": "white", "eye": "white"}
        if part in ("skin", "hair"):
            name = self.colours.get(part, part)
        else:
            name = self.colours.get(part, defaults.get(part, "grey_mid"))
        if name == "skin":
            name = self.skin
        if name == "hair":
            name = self.hair
        return ramp(name, self.code, self.side)


# Geometry helpers ------------------------------------------------------------

def _norm(v):
    n = math.hypot(v[0], v[1]) or 1.0
    return (v[0] / n, v[1] / n)


def _perp(v):
    return (-v[1], v[0])


def _pt(o, u, v, a, b):
    """o + a*u + b*v."""
    return (o[0] + a * u[0] + b * v[0], o[1] + a * u[1] + b * v[1])


def capsule_points(a, b, ra, rb, flat=False, n=10):
    d = _norm((b[0] - a[0], b[1] - a[1]))
    base = math.atan2(d[1], d[0])
    pts = []
    steps = 2 if flat else n
    for i in range(steps + 1):  # cap around b, from +normal to -normal through the tip
        t = base + math.pi / 2 - math.pi * i / steps
        k = 0.75 if flat and i == steps // 2 else 1.0
        pts.append((b[0] + rb * k * math.cos(t), b[1] + rb * k * math.sin(t)))
    for i in range(steps + 1):
        t = base - math.pi / 2 - math.pi * i / steps
        k = 0.75 if flat and i == steps // 2 else 1.0
        pts.append((a[0] + ra * k * math.cos(t), a[1] + ra * k * math.sin(t)))
    return pts


def poly(ctx, pts):
    ctx.move_to(*pts[0])
    for q in pts[1:]:
        ctx.line_to(*q)
    ctx.close_path()


def smooth(ctx, pts, closed=True, tension=0.5):
    """Catmull-Rom curve through pts."""
    n = len(pts)
    if n < 3:
        poly(ctx, pts)
        return
    ctx.move_to(*pts[0])
    count = n if closed else n - 1
    for i in range(count):
        p0 = pts[(i - 1) % n] if closed or i > 0 else pts[0]
        p1 = pts[i]
        p2 = pts[(i + 1) % n]
        p3 = pts[(i + 2) % n] if closed or i + 2 < n else pts[-1]
        k = tension / 3.0
        c1 = (p1[0] + (p2[0] - p0[0]) * k, p1[1] + (p2[1] - p0[1]) * k)
        c2 = (p2[0] - (p3[0] - p1[0]) * k, p2[1] - (p3[1] - p1[1]) * k)
        ctx.curve_to(c1[0], c1[1], c2[0], c2[1], p2[0], p2[1])
    if closed:
        ctx.close_path()


def ribbon_points(center, w0, w1):
    """Outline of a strip of cloth along a centre line, w0 wide at its root
    tapering to w1."""
    left, right = [], []
    n = len(center)
    for i, c in enumerate(center):
        a = center[max(0, i - 1)]
        b = center[min(n - 1, i + 1)]
        d = _norm((b[0] - a[0], b[1] - a[1]))
        nr = _perp(d)
        w = (w0 + (w1 - w0) * i / max(1, n - 1)) / 2
        left.append((c[0] + nr[0] * w, c[1] + nr[1] * w))
        right.append((c[0] - nr[0] * w, c[1] - nr[1] * w))
    return left + right[::-1]


class Painter:
    """Draws one fighter drawing into a cairo context in fighter space."""

    def __init__(self, ctx, build, look, detail=1.0):
        import palette
        self.ctx = ctx
        self.b = build
        self.look = look
        self.detail = detail       # px per sprite px (portraits draw bigger)
        self.ow = 1.05             # outline width in sprite px
        self.black = palette.PALETTE[OUTLINE]

    # Primitive fills ------------------------------------------------------

    def _rgb(self, c):
        self.ctx.set_source_rgb(c[0] / 255.0, c[1] / 255.0, c[2] / 255.0)

    def shaded(self, path, tri, thick, outline=True, light=True):
        """Fills path with tri = (shadow, base, light) banding."""
        ctx = self.ctx
        sh, mid, li = tri
        ds, dh = 0.30 * thick, 0.22 * thick
        ctx.save()
        path()
        ctx.clip()
        path()
        self._rgb(mid)
        ctx.fill()
        ctx.set_fill_rule(1)  # even-odd
        path()
        ctx.save()
        ctx.translate(LIGHT[0] * ds, LIGHT[1] * ds)
        path()
        ctx.restore()
        self._rgb(sh)
        ctx.fill()
        if light and li != mid:
            path()
            ctx.save()
            ctx.translate(-LIGHT[0] * dh, -LIGHT[1] * dh)
            path()
            ctx.restore()
            self._rgb(li)
            ctx.fill()
        ctx.restore()
        if outline:
            self.outline(path)

    def outline(self, path, width=None):
        ctx = self.ctx
        path()
        self._rgb(self.black)
        ctx.set_line_width(width or self.ow)
        ctx.set_line_join(1)  # round
        ctx.stroke()

    def flat(self, path, colour, outline=False):
        path()
        self._rgb(colour)
        self.ctx.fill()
        if outline:
            self.outline(path)

    def line(self, pts, colour, width):
        ctx = self.ctx
        ctx.move_to(*pts[0])
        for q in pts[1:]:
            ctx.line_to(*q)
        self._rgb(colour)
        ctx.set_line_width(width)
        ctx.set_line_cap(1)
        ctx.stroke()
        ctx.set_line_cap(0)

    # Limbs ------------------------------------------------------------------

    def limb(self, a, b, ra, rb, bands, far=False):
        """A tapered limb from a to b; bands = [(t0, t1, Ramp), ...] along it."""
        flat = self.look.angular
        pts = capsule_points(a, b, ra, rb, flat)

        def path():
            poly(self.ctx, pts) if flat else smooth(self.ctx, pts, True, 0.25)

        d = _norm((b[0] - a[0], b[1] - a[1]))
        nrm = _perp(d)
        length = math.hypot(b[0] - a[0], b[1] - a[1])
        big = 4 * max(ra, rb) + 4
        ctx = self.ctx
        for (t0, t1, rmp) in bands:
            ctx.save()
            s0 = -big if t0 <= 0 else t0 * length
            s1 = length + big if t1 >= 1 else t1 * length
            clip = [_pt(a, d, nrm, s0, -big), _pt(a, d, nrm, s1, -big), _pt(a, d, nrm, s1, big),
                    _pt(a, d, nrm, s0, big)]
            poly(ctx, clip)
            ctx.clip()
            self.shaded(path, rmp.tri(far), (ra + rb), outline=False)
            ctx.restore()
        # band seams
        for (t0, t1, rmp) in bands[1:]:
            if 0 < t0 < 1:
                r = ra + (rb - ra) * t0
                c = lerp(a, b, t0)
                self.line([_pt(c, d, nrm, 0, -r), _pt(c, d, nrm, 0, r)], self.black, 0.8)
        self.outline(path)

    def joint_disc(self, c, r, rmp, far=False):
        ctx = self.ctx

        def path():
            ctx.new_sub_path()
            ctx.arc(c[0], c[1], r, 0, 2 * math.pi)

        self.shaded(path, rmp.tri(far), r * 2)


# The whole fighter -----------------------------------------------------------

def paint(ctx, build, look, joints, pose, detail=1.0):
    P = Painter(ctx, build, look, detail)
    j = joints
    if pose.aura:
        _aura(P, j, pose)
    _back_items(P, j, pose)
    legs = [("f", True), ("n", False)]
    if pose.legs_swap:
        legs.reverse()
    _leg(P, j, pose, *legs[0])
    if not pose.arms_front:
        _arm(P, j, pose, "f", True)
    _torso(P, j, pose)
    _leg(P, j, pose, *legs[1])
    if look.legs == "robe" or look.top == "tunic":
        _skirt(P, j, pose)
    _head(P, j, pose)
    if j.staff is not None:
        _staff(P, j)
    if pose.arms_front:
        _arm(P, j, pose, "f", False)
    _arm(P, j, pose, "n", False)
    _front_items(P, j, pose)


def _arm(P, j, pose, side, far):
    b, look = P.b, P.look
    sh = getattr(j, "sh_" + side)
    el = getattr(j, "el_" + side)
    ha = getattr(j, "ha_" + side)
    skin = look.r("skin")
    sleeve = look.r("sleeve")
    ru, rf = b.px(b.r_upper), b.px(b.r_fore)
    if look.sleeves == "long":
        up_b = [(0, 1, sleeve)]
        fo_b = [(0, 0.86, sleeve), (0.86, 1, skin)]
    elif look.sleeves == "short":
        up_b = [(0, 0.55, sleeve), (0.55, 1, skin)]
        fo_b = [(0, 1, skin)]
    else:
        up_b = [(0, 1, skin)]
        fo_b = [(0, 1, skin)]
    if look.hands == "wraps":
        fo_b = fo_b[:-1] + [(fo_b[-1][0], 0.72, fo_b[-1][2]), (0.72, 1, look.r("wrap"))]
    elif look.hands in ("gloves", "boxing"):
        fo_b = fo_b[:-1] + [(fo_b[-1][0], 0.85, fo_b[-1][2]), (0.85, 1, look.r("glove"))]
    elif look.hands == "metal":
        up_b = [(0, 1, look.r("sleeve"))]
        fo_b = [(0, 1, look.r("sleeve"))]
    if look.angular:
        P.joint_disc(sh, ru * 1.1, ramp("grey_dark"), far)
    P.limb(sh, el, ru * 1.05, ru * 0.85, up_b, far)
    if look.angular:
        P.joint_disc(el, rf * 0.95, ramp("grey_dark"), far)
    P.limb(el, ha, rf, rf * 0.8, fo_b, far)
    # shoulder cap
    if "shoulderpads" in look.extras:
        c = sk._add(sh, sk._mul(j.up, b.px(0.01)))
        rr = b.px(b.shoulder) * 0.85

        def path():
            P.ctx.new_sub_path()
            P.ctx.arc(c[0], c[1], rr, 0, 2 * math.pi)

        P.shaded(path, look.r("top").tri(far), rr * 2)
    _hand(P, j, pose, side, far)


def _hand(P, j, pose, side, far):
    b, look = P.b, P.look
    el = getattr(j, "el_" + side)
    ha = getattr(j, "ha_" + side)
    grip = getattr(pose, "grip" + side)
    d = _norm((ha[0] - el[0], ha[1] - el[1]))
    nrm = _perp(d)
    r = b.px(b.r_hand)
    if look.hands == "boxing":
        r *= 1.55
        rmp = look.r("glove")
    elif look.hands == "gloves":
        r *= 1.12
        rmp = look.r("glove")
    elif look.hands == "metal":
        rmp = look.r("accent") if False else ramp("steel")
    else:
        rmp = look.r("skin")
    ctx = P.ctx
    if grip in ("open", "claw") and look.hands != "boxing":
        # flat palm with the fingers forward
        c = sk._add(ha, sk._mul(d, r * 0.5))
        pts = [_pt(c, d, nrm, -r * 0.7, -r * 0.62), _pt(c, d, nrm, r * 1.0, -r * 0.5),
               _pt(c, d, nrm, r * 1.35, -r * 0.05), _pt(c, d, nrm, r * 1.0, r * 0.55),
               _pt(c, d, nrm, -r * 0.7, r * 0.7)]
        if grip == "claw":
            pts.insert(3, _pt(c, d, nrm, r * 0.7, r * 0.2))

        def path():
            smooth(ctx, pts, True, 0.35)
    else:
        c = sk._add(ha, sk._mul(d, r * 0.35))
        w = r * (1.05 if look.hands != "boxing" else 1.0)
        pts = [_pt(c, d, nrm, -w * 0.85, -w * 0.78), _pt(c, d, nrm, w * 0.85, -w * 0.85),
               _pt(c, d, nrm, w * 1.05, 0), _pt(c, d, nrm, w * 0.85, w * 0.85),
               _pt(c, d, nrm, -w * 0.85, w * 0.8)]

        def path():
            if look.angular:
                poly(ctx, pts)
            else:
                smooth(ctx, pts, True, 0.45)
    P.shaded(path, rmp.tri(far), r * 1.6)
    if look.hands == "wraps":
        P.line([_pt(c, d, nrm, -r * 0.2, -r * 0.7), _pt(c, d, nrm, -r * 0.2, r * 0.7)],
               look.r("wrap").tri(far)[0], 0.8)
    if look.hands == "glow":
        g = ramp("magic")

        def gpath():
            ctx.new_sub_path()
            ctx.arc(c[0], c[1], r * 0.75, 0, 2 * math.pi)

        P.flat(gpath, g.rgb(5 if not far else 4))


def _leg(P, j, pose, side, far):
    b, look = P.b, P.look
    hip = getattr(j, "hip_" + side)
    kn = getattr(j, "kn_" + side)
    an = getattr(j, "an_" + side)
    fang = j.foot_f if side == "f" else j.foot_n
    skin, pants = look.r("skin"), look.r("pants")
    rt, rs = b.px(b.r_thigh), b.px(b.r_shin)
    legs = look.legs
    if legs == "baggy":
        rt *= 1.28
        rs *= 1.45
    shoe = look.r("shoe")
    th_b = [(0, 1, pants)]
    sh_b = [(0, 1, pants)]
    if legs == "shorts":
        th_b = [(0, 0.78, pants), (0.78, 1, skin)]
        sh_b = [(0, 1, skin)]
    elif legs == "trunks":
        th_b = [(0, 0.4, pants), (0.4, 1, skin)]
        sh_b = [(0, 1, skin)]
    elif legs == "pants" or legs == "baggy":
        sh_b = [(0, 0.9, pants), (0.9, 1, skin)]
    if look.feet == "boots":
        sh_b = [x for x in sh_b if x[0] < 0.55]
        sh_b = [(t0, min(t1, 0.55), r) for (t0, t1, r) in sh_b] + [(0.55, 1, shoe)]
    elif look.feet == "wraps":
        sh_b = [(t0, min(t1, 0.62), r) for (t0, t1, r) in sh_b if t0 < 0.62] + [(0.62, 1, look.r("wrap"))]
    elif look.feet == "shoes":
        sh_b = [(t0, min(t1, 0.93), r) for (t0, t1, r) in sh_b if t0 < 0.93] + [(0.93, 1, shoe)]
    elif look.feet == "metal":
        th_b = [(0, 1, pants)]
        sh_b = [(0, 1, pants)]
    if "kneepads" in look.extras:
        pass
    P.limb(hip, kn, rt, rt * 0.8, th_b, far)
    if look.angular or "kneepads" in look.extras:
        P.joint_disc(kn, rs * 1.05, look.r("accent") if "kneepads" in look.extras else ramp("grey_dark"), far)
    P.limb(kn, an, rs, rs * 0.78, sh_b, far)
    _foot(P, an, fang, far)


def _foot(P, an, ang, far):
    b, look = P.b, P.look
    heel, toe = sk.foot_points(b, an, ang)
    d = _norm((toe[0] - heel[0], toe[1] - heel[1]))
    nrm = _perp(d)
    hgt = b.px(b.ankle) * 1.25
    if look.feet == "boots":
        hgt *= 1.15
    ctx = P.ctx
    pts = [heel, _pt(heel, d, nrm, -hgt * 0.15, hgt * 0.75), _pt(an, d, nrm, -hgt * 0.1, hgt * 0.35),
           _pt(toe, d, nrm, -b.px(b.foot) * 0.25, hgt * 0.62), _pt(toe, d, nrm, 0, hgt * 0.18), toe]
    if look.feet in ("bare", "sandals"):
        rmp = look.r("skin")
    elif look.feet == "wraps":
        rmp = look.r("shoe")
    elif look.feet == "metal":
        rmp = ramp("steel")
    else:
        rmp = look.r("shoe")

    def path():
        if look.angular:
            poly(ctx, pts)
        else:
            smooth(ctx, pts, True, 0.3)

    P.shaded(path, rmp.tri(far), hgt * 1.4)
    if look.feet in ("shoes", "boots"):
        # sole
        P.line([heel, toe], ramp("grey_light").tri(far)[0] if look.feet == "shoes" else P.black, 1.0)


def _torso_points(P, j, pose, scale=1.0):
    """Outline of the torso, front then back, in fighter space."""
    b = P.b
    u, v, o = j.up, j.fwd, j.pelvis
    T = b.px(b.torso)
    ch, wa, hp = b.px(b.chest) * scale, b.px(b.waist) * scale, b.px(b.hips) * scale
    nk = b.px(0.032)

    def at(a, s):  # a along the torso (fraction), s across (px, + forward)
        return _pt(o, u, v, a * T, s)

    front = [at(-0.10, hp * 0.55), at(0.02, hp * 0.98), at(0.32, wa * 1.0), at(0.62, ch * 0.98),
             at(0.86, ch * 0.85), at(1.0, nk * 0.9)]
    back = [at(1.02, -nk * 1.2), at(0.90, -ch * 0.92), at(0.62, -ch * 0.8), at(0.34, -wa * 1.05),
            at(0.10, -hp * 1.05), at(-0.08, -hp * 0.6)]
    return front + back, at


def _torso(P, j, pose):
    b, look = P.b, P.look
    ctx = P.ctx
    pts, at = _torso_points(P, j, pose)
    T = b.px(b.torso)
    thick = b.px(b.chest) * 2

    def path():
        smooth(ctx, pts, True, 0.5)

    top = look.top
    skin = look.r("skin")
    main = look.r("top")
    # pelvis and trousers' seat first
    _pelvis(P, j)
    if top in ("bare", "bra"):
        P.shaded(path, skin.tri(), thick, outline=False)
    elif top == "singlet":
        P.shaded(path, skin.tri(), thick, outline=False)
        _clip_band(P, path, at, -0.2, 0.72, lambda: P.shaded(path, main.tri(), thick, outline=False))
    else:
        P.shaded(path, main.tri(), thick, outline=False)
    u, v, o = j.up, j.fwd, j.pelvis
    ch = b.px(b.chest)
    if top in ("bare", "bra", "singlet", "vest", "jacket", "shirt") and look.legs != "robe":
        # the trousers' waist shows below the top
        pants = look.r("pants")
        _clip_band(P, path, at, -0.3, 0.07, lambda: P.shaded(path, pants.tri(), thick, outline=False))
    if top == "bra":
        _clip_band(P, path, at, 0.58, 0.86, lambda: P.shaded(path, main.tri(), thick, outline=False))
    if top == "vest":
        # open front showing the chest
        wedge = [at(1.02, b.px(0.03)), at(0.98, ch * 1.3), at(0.45, ch * 1.3), at(0.55, ch * 0.45)]
        ctx.save()
        path()
        ctx.clip()
        P.shaded(lambda: poly(ctx, wedge), skin.tri(), thick, outline=False)
        P.line([at(1.0, b.px(0.01)), at(0.55, ch * 0.45), at(0.45, ch * 1.2)], P.black, 0.9)
        ctx.restore()
    if top == "jacket":
        wedge = [at(1.02, b.px(0.02)), at(0.98, ch * 1.3), at(0.0, ch * 1.3), at(0.0, ch * 0.55), at(0.7, ch * 0.5)]
        ctx.save()
        path()
        ctx.clip()
        P.shaded(lambda: poly(ctx, wedge), look.r("accent").tri(), thick, outline=False)
        P.line([at(1.0, b.px(0.01)), at(0.7, ch * 0.5), at(0.0, ch * 0.55)], P.black, 0.9)
        # collar
        P.line([at(1.02, -b.px(0.03)), at(0.86, ch * 0.3)], main.tri()[0], 1.6)
        ctx.restore()
    if top in ("gi", "robe", "tunic"):
        ctx.save()
        path()
        ctx.clip()
        # crossed collar
        trim = look.r("trim") if top != "gi" else look.r("accent")
        P.line([at(1.04, -b.px(0.04)), at(0.55, ch * 1.1)], trim.tri()[1], b.px(0.022))
        P.line([at(1.04, -b.px(0.04)), at(0.55, ch * 1.1)], P.black, 0.7)
        ctx.restore()
    if top == "shirt":
        ctx.save()
        path()
        ctx.clip()
        vest = look.r("accent")
        vpts = [at(0.95, ch * 1.3), at(0.95, -ch * 1.3), at(0.05, -ch * 1.3), at(0.05, ch * 1.3)]
        P.shaded(lambda: poly(ctx, vpts), vest.tri(), thick, outline=False)
        P.line([at(0.95, -ch * 1.3), at(0.95, ch * 1.3)], P.black, 0.8)
        if "pouches" in look.extras:
            for a in (0.22, 0.48):
                bx = [at(a, ch * 0.55), at(a, ch * 1.05), at(a + 0.18, ch * 1.05), at(a + 0.18, ch * 0.55)]
                P.shaded(lambda bx=bx: poly(ctx, bx), vest.tri(True), ch, outline=True)
        ctx.restore()
    if top == "armor":
        ctx.save()
        path()
        ctx.clip()
        for a in (0.3, 0.62):
            P.line([at(a, -ch * 1.2), at(a + 0.05, ch * 1.2)], main.tri()[0], 1.0)
        core = at(0.72, ch * 0.55)
        g = look.r("accent")

        def cpath():
            ctx.new_sub_path()
            ctx.arc(core[0], core[1], b.px(0.018), 0, 2 * math.pi)

        P.flat(cpath, g.lightest(), outline=True)
        ctx.restore()
    if top in ("bare",):
        # pectoral and belly lines
        ctx.save()
        path()
        ctx.clip()
        sh = skin.tri()[0]
        P.line([at(0.78, ch * 0.98), at(0.66, ch * 0.55), at(0.7, ch * 0.1)], sh, 0.9)
        P.line([at(0.4, ch * 0.85), at(0.36, ch * 0.5)], sh, 0.8)
        ctx.restore()
    P.outline(path)
    # belt, sash
    if "belt" in look.extras or "sash" in look.extras or look.top in ("gi", "robe"):
        rmp = look.r("belt")
        w = 0.085 if "sash" in look.extras else 0.06
        band = [at(-0.02, b.px(b.hips) * 1.25), at(w, b.px(b.waist) * 1.35), at(w, -b.px(b.waist) * 1.4),
                at(-0.02, -b.px(b.hips) * 1.3)]
        ctx.save()
        path()
        _pelvis_path(P, j)
        ctx.clip()
        P.shaded(lambda: poly(ctx, band), rmp.tri(), b.px(0.03), outline=False)
        P.line([band[0], band[3]], P.black, 0.8)
        P.line([band[1], band[2]], P.black, 0.8)
        ctx.restore()
        if "sash" in look.extras:
            # the knot's two ends hang at the back, swinging with the lean
            k0 = at(0.03, -b.px(b.waist) * 1.15)
            sway = max(-1.0, min(1.0, pose.lean / 30.0))
            for k, (ln, spread) in enumerate([(0.13, 0.02), (0.1, 0.045)]):
                L = b.px(ln)
                cen = [(k0[0] - L * (0.05 + spread + 0.25 * sway) * t * 2.2,
                        k0[1] - L * t) for t in (0.0, 0.35, 0.7, 1.0)]
                pts = ribbon_points(cen, b.px(0.026), b.px(0.018))
                P.shaded(lambda pts=pts: smooth(ctx, pts, True, 0.3), rmp.tri(k == 1), b.px(0.03))
    if "beads" in look.extras:
        n = 9
        for i in range(n):
            t = i / (n - 1)
            a = 1.0 - 0.55 * math.sin(math.pi * t * 0.5 + 0.2)
            s = b.px(b.chest) * (-0.6 + 1.55 * t)
            c = at(0.98 - 0.5 * t, s * 0.8)
            rr = b.px(0.011)

            def bp(c=c, rr=rr):
                ctx.new_sub_path()
                ctx.arc(c[0], c[1], rr, 0, 2 * math.pi)

            P.shaded(bp, ramp("wood").tri(), rr * 2)
    if look.top == "robe" or "collar" in look.extras:
        # high collar standing up behind the head
        c0 = at(1.0, -b.px(0.045))
        cpts = [at(0.9, -b.px(0.05)), sk._add(c0, sk._mul(u, b.px(0.09))), sk._add(at(1.0, -b.px(0.075)),
                                                                               sk._mul(u, b.px(0.11))),
                at(0.88, -b.px(0.085))]
        P.shaded(lambda: smooth(ctx, cpts, True, 0.3), look.r("trim").tri(True), b.px(0.04))


def _clip_band(P, path, at, a0, a1, draw):
    ctx = P.ctx
    big = P.b.height
    ctx.save()
    path()
    ctx.clip()
    poly(ctx, [at(a0, -big), at(a0, big), at(a1, big), at(a1, -big)])
    ctx.clip()
    draw()
    ctx.restore()


def _pelvis_path(P, j):
    b = P.b
    ctx = P.ctx
    u, v, o = j.up, j.fwd, j.pelvis
    hp = b.px(b.hips)
    pts = [_pt(o, u, v, b.px(0.03), hp * 1.02), _pt(o, u, v, -b.px(0.035), hp * 0.8),
           _pt(o, u, v, -b.px(0.05), 0), _pt(o, u, v, -b.px(0.035), -hp * 0.95),
           _pt(o, u, v, b.px(0.035), -hp * 1.05)]
    smooth(ctx, pts, True, 0.5)


def _pelvis(P, j):
    b, look = P.b, P.look
    rmp = look.r("pants")
    if look.top == "armor":
        rmp = look.r("top")
    P.shaded(lambda: _pelvis_path(P, j), rmp.tri(), b.px(b.hips) * 2)


def _skirt(P, j, pose):
    """A robe or tunic hanging from the waist: to the floor for a robe, to
    mid thigh for a tunic. Its hem follows the knees and feet."""
    b, look = P.b, P.look
    ctx = P.ctx
    u, v, o = j.up, j.fwd, j.pelvis
    long = look.legs == "robe"
    hp = b.px(b.hips) * 1.1
    w0 = _pt(o, u, v, b.px(0.05), hp)
    w1 = _pt(o, u, v, b.px(0.05), -hp * 1.05)
    legs = []
    for side in ("f", "n"):
        if pose.strike == "f" + side:
            continue
        kn = getattr(j, "kn_" + side)
        an = getattr(j, "an_" + side)
        legs.append((kn, an))
    if not legs:
        return
    if long:
        pts_lo = []
        for kn, an in legs:
            pts_lo += [kn, (an[0], an[1] - b.px(0.02))]
    else:
        pts_lo = []
        for kn, an in legs:
            hip = o
            pts_lo.append(lerp(hip, kn, 0.62))
    xs = [q[0] for q in pts_lo]
    ys = [q[1] for q in pts_lo]
    flare = b.px(0.07 if long else 0.035)
    lo_y = min(ys)
    front = max(xs) + flare
    backx = min(xs) - flare
    if long:
        hem_f = (front + b.px(0.02), max(lo_y, 0.0) + b.px(0.005))
        hem_b = (backx - b.px(0.03), max(lo_y, 0.0) + b.px(0.005))
    else:
        hem_f = (front, lo_y)
        hem_b = (backx, lo_y + b.px(0.01))
    # keep the hem beneath the waist
    mid_f = lerp(w0, hem_f, 0.5)
    mid_b = lerp(w1, hem_b, 0.5)
    mid_f = (mid_f[0] + b.px(0.01), mid_f[1])
    mid_b = (mid_b[0] - b.px(0.015), mid_b[1])
    pts = [w0, mid_f, hem_f, lerp(hem_f, hem_b, 0.5), hem_b, mid_b, w1]
    rmp = look.r("top") if not long else look.r("top")

    def path():
        smooth(ctx, pts, True, 0.35)

    P.shaded(path, rmp.tri(), b.px(0.12))
    # a fold line
    P.line([lerp(w0, w1, 0.4), lerp(hem_f, hem_b, 0.45)], rmp.tri()[0], 1.0)
    if long:
        P.line([lerp(hem_f, hem_b, 0.02), lerp(hem_f, hem_b, 0.98)], look.r("trim").tri()[1], 1.4)


# Head ------------------------------------------------------------------------

class HeadFrame:
    """Head space: origin at the skull centre, +x the face, +y the crown,
    unit = head radius."""

    def __init__(self, j, r):
        self.c = j.head
        ang = j.head_ang - math.pi / 2
        self.x = (math.cos(ang), math.sin(ang))
        self.y = (-math.sin(ang), math.cos(ang))
        self.r = r

    def __call__(self, a, b):
        return (self.c[0] + (a * self.x[0] + b * self.y[0]) * self.r,
                self.c[1] + (a * self.x[1] + b * self.y[1]) * self.r)

    def pts(self, seq):
        return [self(a, b) for (a, b) in seq]


SKULL = [(-1.0, 0.05), (-0.82, 0.68), (-0.15, 1.04), (0.55, 0.86), (0.9, 0.45), (0.98, 0.12),
         (1.12, -0.1), (0.98, -0.26), (0.96, -0.45), (0.86, -0.7), (0.5, -0.9), (0.1, -0.8),
         (-0.45, -0.6), (-0.92, -0.3)]


def _head(P, j, pose):
    b, look = P.b, P.look
    ctx = P.ctx
    r = b.px(b.head)
    F = HeadFrame(j, r)
    skin = look.r("skin")
    # neck
    nk0 = j.neck
    nk1 = F(-0.15, -0.55)
    P.limb(nk0, nk1, b.px(0.036), b.px(0.03), [(0, 1, skin)])
    wear = look.wear
    skull = F.pts(SKULL)

    def path():
        smooth(ctx, skull, True, 0.5)

    face_ramp = skin
    if wear == "hood":
        face_ramp = look.r("wear")
    if wear == "helm":
        face_ramp = look.r("wear")
    P.shaded(path, face_ramp.tri(), r * 2)
    if wear == "hood":
        # eye slit
        ctx.save()
        path()
        ctx.clip()
        slit = F.pts([(0.15, 0.32), (1.2, 0.3), (1.2, -0.02), (0.15, 0.0)])
        P.shaded(lambda: poly(ctx, slit), skin.tri(), r)
        P.line([F(0.15, 0.32), F(1.2, 0.3)], P.black, 0.8)
        P.line([F(0.15, 0.0), F(1.2, -0.02)], P.black, 0.8)
        ctx.restore()
        P.outline(path)
    if wear not in ("hood", "helm", "cowl"):
        # ear
        ear = F.pts([(-0.28, 0.12), (-0.05, 0.15), (0.0, -0.18), (-0.22, -0.3), (-0.35, -0.1)])
        P.shaded(lambda: smooth(ctx, ear, True, 0.5), skin.tri(True), r * 0.5)
    if look.facial in ("beard", "stubble"):
        fr = look.r("hair")
        beard = F.pts([(-0.3, -0.25), (0.05, -0.2), (0.55, -0.48), (0.95, -0.5), (0.92, -0.78), (0.55, -1.02),
                       (0.05, -0.88), (-0.35, -0.55)])
        ctx.save()
        path()
        ctx.clip()
        if look.facial == "beard":
            P.shaded(lambda: smooth(ctx, beard, True, 0.4), fr.tri(), r)
        else:
            P.flat(lambda: smooth(ctx, beard, True, 0.4), skin.tri()[0])
        ctx.restore()
        P.outline(path)
    _face(P, F, pose)
    _hair(P, F, pose, front=True)
    _wear(P, F, pose)


def _face(P, F, pose):
    look = P.look
    r = F.r
    dark = P.black
    big = r * P.detail > 16
    if look.wear == "helm":
        vis = F.pts([(0.2, 0.38), (1.08, 0.3), (1.1, 0.02), (0.2, 0.05)])
        g = look.r("accent")
        P.flat(lambda: poly(P.ctx, vis), g.lightest(), outline=True)
        return
    if look.wear == "cowl":
        return
    ex, ey = 0.62, 0.14
    if pose.eyes == "shut":
        P.line([F(ex - 0.18, ey), F(ex + 0.16, ey - 0.03)], dark, max(1.0, r * 0.11))
    else:
        if big:
            white = F.pts([(ex - 0.2, ey), (ex + 0.05, ey + 0.12), (ex + 0.22, ey), (ex + 0.05, ey - 0.1)])
            P.flat(lambda: smooth(P.ctx, white, True, 0.5), (240, 240, 240))
            c = F(ex + 0.08, ey)
            ctx = P.ctx
            ctx.new_sub_path()
            ctx.arc(c[0], c[1], r * 0.09, 0, 2 * math.pi)
            P._rgb(dark)
            ctx.fill()
        else:
            c = F(ex + 0.05, ey)
            s = max(0.8, r * 0.085)
            P.flat(lambda: poly(P.ctx, [(c[0] - s, c[1] - s * 1.2), (c[0] + s, c[1] - s * 1.2),
                                         (c[0] + s, c[1] + s * 1.2), (c[0] - s, c[1] + s * 1.2)]), dark)
    brow_col = dark if look.wear != "hood" else dark
    angry = 0.06
    P.line([F(ex - 0.22, ey + 0.2 + angry), F(ex + 0.26, ey + 0.16)], brow_col, max(1.0, r * 0.12))
    if look.wear == "hood":
        return
    # mouth
    if pose.mouth == "open":
        m = F.pts([(0.72, -0.4), (0.98, -0.36), (0.96, -0.6), (0.78, -0.62)])
        P.flat(lambda: smooth(P.ctx, m, True, 0.4), (60, 16, 16), outline=False)
        P.outline(lambda: smooth(P.ctx, m, True, 0.4), 0.7)
    else:
        P.line([F(0.74, -0.46), F(0.95, -0.44)], look.r("skin").tri()[0], max(0.8, r * 0.08))
    if look.facial == "mustache":
        ms = F.pts([(0.62, -0.3), (1.0, -0.3), (0.98, -0.42), (0.6, -0.45)])
        P.flat(lambda: smooth(P.ctx, ms, True, 0.3), look.r("hair").tri()[1], outline=True)


HAIR_SHAPES = {
    "short": [(0.72, 0.62), (0.55, 0.98), (-0.1, 1.16), (-0.8, 0.85), (-1.1, 0.2), (-0.95, -0.35),
              (-0.7, -0.25), (-0.55, 0.2), (-0.1, 0.5), (0.4, 0.58)],
    "flattop": [(0.75, 0.58), (0.78, 1.2), (-0.72, 1.25), (-1.08, 0.6), (-1.05, -0.1), (-0.75, -0.2),
                (-0.6, 0.35), (0.2, 0.62)],
    "bob": [(0.9, 0.38), (0.7, 0.9), (-0.1, 1.18), (-0.9, 0.85), (-1.15, 0.0), (-1.0, -0.72), (-0.62, -0.7),
            (-0.5, -0.1), (-0.25, 0.35), (0.35, 0.5), (0.62, 0.3)],
    "mohawk": [(0.5, 0.8), (0.25, 1.45), (-0.45, 1.35), (-0.9, 0.7), (-0.55, 0.75), (0.0, 0.95)],
    "long": [(0.75, 0.62), (0.55, 1.0), (-0.1, 1.18), (-0.85, 0.9), (-1.15, 0.1), (-1.05, -0.6),
             (-0.7, -0.5), (-0.6, 0.2), (-0.1, 0.55), (0.4, 0.6)],
}


def _hair(P, F, pose, front):
    look = P.look
    style = look.hair_style
    if look.wear in ("hood", "helm", "cowl"):
        return
    ctx = P.ctx
    hr = look.r("hair")
    if style in ("ponytail", "braid", "dreads"):
        shape = HAIR_SHAPES["short"]
    else:
        shape = HAIR_SHAPES.get(style)
    if shape is None:
        if style == "bald":
            P.line([F(-0.2, 0.85), F(0.25, 0.9)], look.r("skin").tri()[2], max(1.0, F.r * 0.12))
        return
    pts = F.pts(shape)
    P.shaded(lambda: smooth(ctx, pts, True, 0.45), hr.tri(), F.r * 1.1)
    if style == "dreads":
        for k, (a, bb) in enumerate([(-0.4, 1.0), (-0.8, 0.7), (-1.0, 0.3)]):
            pass


def _back_items(P, j, pose):
    """Things behind the body: ponytail, braid, dreadlocks, long hair, the
    scarf's tails, a cape."""
    b, look = P.b, P.look
    ctx = P.ctx
    r = b.px(b.head)
    F = HeadFrame(j, r)
    hr = look.r("hair")
    style = look.hair_style
    # a trailing direction: backwards and down, with a little swing from the lean
    back = (-1.0, 0.0)
    if style == "ponytail" and look.wear not in ("hood", "helm", "cowl"):
        root = F(-0.8, 0.5)
        sway = max(-1.0, min(1.0, pose.lean / 40.0))
        tip = (root[0] - r * (1.25 + 0.5 * sway), root[1] - r * 1.9)
        mid = (root[0] - r * 0.85, root[1] - r * 0.45)
        pts = [F(-0.6, 0.78), (mid[0] - r * 0.25, mid[1] + r * 0.2), tip, (mid[0] + r * 0.3, mid[1] - r * 0.5),
               F(-0.85, 0.1)]
        P.shaded(lambda: smooth(ctx, pts, True, 0.4), hr.tri(True), r)
        # tie
        P.joint_disc(F(-0.82, 0.5), r * 0.2, look.r("accent"))
    if style == "braid" and look.wear not in ("hood", "helm", "cowl"):
        root = F(-0.85, 0.2)
        seg = 6
        cur = root
        for i in range(seg):
            nxt = (cur[0] - r * 0.32, cur[1] - r * 0.45)
            P.limb(cur, nxt, r * 0.3, r * 0.26, [(0, 1, hr)], far=True)
            cur = nxt
        P.joint_disc(cur, r * 0.18, look.r("trim"))
    if style == "dreads" and look.wear not in ("hood", "helm", "cowl"):
        for (a, bb, L, ang) in [(-0.2, 0.95, 1.9, -150), (-0.7, 0.75, 2.0, -130), (-0.95, 0.35, 1.8, -115),
                                (-0.9, -0.1, 1.4, -100)]:
            root = F(a, bb)
            rad = math.radians(ang) + (j.head_ang - math.pi / 2)
            tip = (root[0] + math.cos(rad) * L * r, root[1] + math.sin(rad) * L * r)
            P.limb(root, tip, r * 0.2, r * 0.16, [(0, 1, hr)], far=True)
    if style == "long" and look.wear not in ("hood", "helm", "cowl"):
        top = F(-0.5, 0.9)
        pts = [top, F(-1.2, 0.4), (j.neck[0] - r * 1.25, j.neck[1] - r * 2.2),
               (j.neck[0] - r * 0.35, j.neck[1] - r * 2.0), F(-0.2, -0.4)]
        P.shaded(lambda: smooth(ctx, pts, True, 0.4), hr.tri(True), r * 1.5)
    if look.wear == "cowl":
        # the hood's back drape
        pts = [F(-0.3, 1.15), F(-1.35, 0.4), (j.neck[0] - r * 1.3, j.neck[1] - r * 1.6),
               (j.neck[0] + r * 0.2, j.neck[1] - r * 0.8), F(0.2, -0.5)]
        P.shaded(lambda: smooth(ctx, pts, True, 0.4), look.r("wear").tri(True), r * 1.5)
    if "scarf" in look.extras:
        base = sk._add(j.neck, sk._mul(j.up, -b.px(0.01)))
        base = sk._add(base, sk._mul(j.fwd, -b.px(0.03)))
        phase = pose.lean * 0.07 + pose.pelvis[0] * 9 + pose.hf[0] * 5 + pose.pelvis[1] * 3
        rm = look.r("accent")
        for k, (ln, drop) in enumerate([(0.3, 0.05), (0.24, 0.12)]):
            L = b.px(ln)
            cen = []
            for i in range(6):
                t = i / 5
                cen.append((base[0] - L * t, base[1] - L * drop * t + b.px(0.03) * math.sin(3.2 * t + phase + k)))
            pts = ribbon_points(cen, b.px(0.034), b.px(0.02))
            P.shaded(lambda pts=pts: smooth(ctx, pts, True, 0.3), rm.tri(k == 1), b.px(0.03))


def _front_items(P, j, pose):
    b, look = P.b, P.look
    if "scarf" in look.extras:
        # the wrap around the neck
        nk = j.neck
        d = j.up
        v = j.fwd
        pts = [_pt(nk, d, v, b.px(0.035), -b.px(0.045)), _pt(nk, d, v, b.px(0.045), b.px(0.03)),
               _pt(nk, d, v, -b.px(0.01), b.px(0.045)), _pt(nk, d, v, -b.px(0.025), -b.px(0.055))]
        P.shaded(lambda: smooth(P.ctx, pts, True, 0.4), look.r("accent").tri(), b.px(0.05))
    if "headband" in look.extras and look.wear == "":
        pass


def _wear(P, F, pose):
    look = P.look
    ctx = P.ctx
    wear = look.wear
    rm = look.r("wear")
    if wear == "headband" or "headband" in look.extras:
        band = F.pts([(0.82, 0.55), (0.9, 0.36), (-0.2, 0.5), (-1.02, 0.2), (-1.0, 0.42), (-0.15, 0.74)])
        P.shaded(lambda: smooth(ctx, band, True, 0.3), look.r("accent").tri(), F.r * 0.4)
        tails = [F(-0.98, 0.3), F(-1.6, 0.05), F(-2.0, -0.3)]
        P.line(tails, P.black, F.r * 0.22 + 1.3)
        P.line(tails, look.r("accent").tri()[1], F.r * 0.22)
    elif wear == "cap":
        dome = F.pts([(0.78, 0.5), (0.6, 0.95), (-0.1, 1.18), (-0.85, 0.85), (-1.08, 0.35), (-0.2, 0.42)])
        P.shaded(lambda: smooth(ctx, dome, True, 0.4), rm.tri(), F.r * 2)
        brim = F.pts([(-0.95, 0.42), (-1.65, 0.28), (-1.62, 0.14), (-0.95, 0.22)])  # worn backwards
        P.shaded(lambda: poly(ctx, brim), rm.tri(True), F.r * 0.3)
        P.joint_disc(F(-0.15, 1.14), F.r * 0.12, look.r("accent"))
    elif wear == "beret":
        ber = F.pts([(0.72, 0.62), (0.3, 1.05), (-0.5, 1.15), (-1.15, 0.85), (-1.05, 0.55), (-0.2, 0.66)])
        P.shaded(lambda: smooth(ctx, ber, True, 0.4), rm.tri(), F.r * 1.2)
        P.joint_disc(F(0.42, 0.7), F.r * 0.14, ramp("gold"))
    elif wear == "helm":
        shell = F.pts([(0.95, 0.42), (0.7, 0.95), (-0.2, 1.12), (-0.95, 0.8), (-1.1, 0.0), (-0.85, -0.55),
                       (-0.25, -0.55), (-0.1, 0.0), (0.2, 0.4)])
        P.shaded(lambda: poly(ctx, shell), ramp("steel").tri(), F.r * 2)
        P.line([F(-0.6, 0.95), F(-0.3, 0.2), F(-0.65, -0.45)], ramp("grey_dark").tri()[1], 0.9)
        # antenna
        P.line([F(-0.45, 1.0), F(-0.75, 1.55)], P.black, 1.6)
        P.joint_disc(F(-0.75, 1.55), F.r * 0.12, look.r("accent"))
    elif wear == "cowl":
        hood = F.pts([(0.85, 0.55), (0.45, 1.1), (-0.35, 1.25), (-1.15, 0.7), (-1.2, -0.2), (-0.7, -0.85),
                      (0.2, -0.85), (-0.05, -0.3), (0.15, 0.45)])
        # face in the shadow of the hood
        shadowed = F.pts([(0.15, 0.45), (0.9, 0.42), (1.0, -0.2), (0.75, -0.75), (0.2, -0.85), (-0.05, -0.3)])
        P.flat(lambda: smooth(ctx, shadowed, True, 0.4), look.r("skin").tri(True)[0])
        eye = F(0.62, 0.1)
        s = max(1.0, F.r * 0.11)
        P.flat(lambda: poly(ctx, [(eye[0] - s * 1.6, eye[1] - s * 0.6), (eye[0] + s * 1.6, eye[1]),
                                  (eye[0] + s * 1.4, eye[1] + s * 0.9), (eye[0] - s * 1.4, eye[1] + s * 0.6)]),
               ramp("magic").rgb(5))
        P.shaded(lambda: smooth(ctx, hood, True, 0.35), rm.tri(), F.r * 2)
        # horns
        for (a0, b0, a1, b1) in [(0.1, 1.05, 0.75, 2.05), (-0.45, 1.1, -0.7, 2.15)]:
            hpts = [F(a0 - 0.18, b0), F(a1, b1), F(a0 + 0.18, b0 - 0.05)]
            P.shaded(lambda hpts=hpts: poly(ctx, hpts), look.r("trim").tri(), F.r * 0.5)
    elif wear == "bandana":
        band = F.pts([(0.75, 0.6), (0.5, 1.02), (-0.3, 1.12), (-1.05, 0.65), (-1.0, 0.3), (0.0, 0.55)])
        P.shaded(lambda: smooth(ctx, band, True, 0.4), rm.tri(), F.r * 2)


def _staff(P, j):
    b, look = P.b, P.look
    tip, butt = j.staff
    w = b.px(0.013)
    P.limb(butt, tip, w, w, [(0, 0.06, look.r("trim")), (0.06, 0.94, look.r("staff")),
                             (0.94, 1, look.r("trim"))])


def _aura(P, j, pose):
    """The flickering glow of charging, drawn behind the fighter."""
    b, look = P.b, P.look
    ctx = P.ctx
    rm = ramp(look.aura)
    n = len(rm.indices)
    cx = j.pelvis[0]
    top = j.head[1] + b.px(b.head) * 1.4
    width = b.px(0.2)
    phase = 0.0 if pose.aura == 1 else 0.5
    layers = [(1.0, rm, n // 2 - 1), (0.7, rm, n - 2), (0.42, rm, n - 1)]
    if pose.aura == 3:
        # the super's flash: a wider, taller blaze with a white-hot core
        fl = ramp("flash")
        top *= 1.18
        width *= 1.45
        phase = 0.25
        layers = [(1.0, rm, n - 2), (0.78, fl, 0), (0.55, fl, 2), (0.3, fl, len(fl.indices) - 1)]
    for layer, (scale, rm, shade) in enumerate(layers):
        pts = []
        tongues = 7
        for i in range(tongues * 2 + 1):
            t = i / (tongues * 2)
            x = cx + (t - 0.5) * 2 * width * scale * 1.25
            env = math.sin(math.pi * t) ** 0.7
            if i % 2 == 0:
                h = top * (0.55 + 0.45 * env) * (0.9 + 0.12 * math.sin(9 * t + phase * 6.28 + layer)) * \
                    (0.75 + 0.25 * scale)
            else:
                h = top * (0.35 + 0.4 * env) * (0.75 + 0.25 * scale)
            pts.append((x, h))
        pts += [(cx + width * scale * 1.3, 0.0), (cx - width * scale * 1.3, 0.0)]
        P.flat(lambda pts=pts: smooth(ctx, pts, True, 0.3), rm.rgb(shade))
