"""The fighters' skeleton: body proportions, poses and the joint solver.

A pose is authored facing right (x forward, y up) around an anchor on the
floor under the fighter's centre. The pelvis and the feet are placed in leg
lengths, the hands relative to their shoulders in arm lengths, so the same
pose fits every build. Arms and legs are two-bone chains solved by inverse
kinematics. The lead arm and leg are on the far side of the body (drawn
behind the torso), the rear arm and leg on the near side.
"""

import math
from dataclasses import dataclass, replace


@dataclass(frozen=True)
class Build:
    """Body proportions, as fractions of the standing height (px)."""
    height: float
    leg: float = 0.485        # hip joint to sole
    thigh: float = 0.52       # share of the leg above the knee
    torso: float = 0.295      # hip joint to neck base
    neck: float = 0.035
    head: float = 0.07       # head radius
    arm: float = 0.395        # shoulder to knuckles
    upper: float = 0.50       # share of the arm above the elbow
    chest: float = 0.10       # half depth of the chest in profile
    waist: float = 0.072
    hips: float = 0.082
    shoulder: float = 0.048   # deltoid radius
    r_upper: float = 0.036
    r_fore: float = 0.031
    r_hand: float = 0.033
    r_thigh: float = 0.053
    r_shin: float = 0.038
    foot: float = 0.125       # heel to toe
    ankle: float = 0.04       # ankle joint above the sole

    def px(self, frac):
        return frac * self.height

    @property
    def leg_px(self):
        return self.leg * self.height

    @property
    def arm_px(self):
        return self.arm * self.height


@dataclass(frozen=True)
class Pose:
    """One drawing of a fighter. Units: pelvis and feet in leg lengths from
    the floor anchor, hands in arm lengths from their shoulders."""
    pelvis: tuple = (0.0, 0.87)
    lean: float = 6.0          # torso tilt in degrees, positive forward
    head: float = 0.0          # head tilt in degrees, positive chin down
    hf: tuple = (0.45, 0.30)   # lead (far) hand
    hn: tuple = (0.25, 0.32)   # rear (near) hand
    ef: int = -1               # elbow bend side (-1 elbow down)
    en: int = -1
    ff: tuple = (0.30, 0.0)    # lead (far) foot (ankle over the sole)
    fn: tuple = (-0.30, 0.0)
    kf: int = 1                # knee bend side (+1 knee forward)
    kn: int = 1
    toef: object = None        # foot angle in degrees (0 level, toes forward); None: automatic
    toen: object = None
    gripf: str = "fist"        # fist | open | claw
    gripn: str = "fist"
    strike: str = ""           # "", hf, hn (fists), ff, fn (feet), kf, kn (knees), staff
    launch: str = ""           # where a projectile leaves: hf, hn, ff, fn, staff; "" both hands
    staff: object = None       # (angle deg, ahead, behind) held in the lead hand, height units
    grip2: float = 0.0         # with a staff: the rear hand holds it this far behind the lead hand
    aura: int = 0              # 0 none, 1 and 2 the two frames of the charge glow, 3 the super's flash
    mouth: str = ""            # "" closed, "open" shouting
    eyes: str = ""             # "" open, "shut"
    arms_front: bool = False   # draw the far arm over the torso
    legs_swap: bool = False    # draw the far leg over the near one
    body_extra: float = 0.0    # widen the body box forward (px), e.g. lying poses
    tag: str = ""              # free note for the painter (e.g. "lying")

    def but(self, **kw):
        return replace(self, **kw)


def _add(a, b):
    return (a[0] + b[0], a[1] + b[1])


def _sub(a, b):
    return (a[0] - b[0], a[1] - b[1])


def _mul(a, k):
    return (a[0] * k, a[1] * k)


def _len(a):
    return math.hypot(a[0], a[1])


def lerp(a, b, t):
    return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)


def two_bone(root, target, la, lb, bend):
    """Middle and end joint of a two-bone chain reaching for target.

    bend +1 puts the middle joint on the counter-clockwise side of the line
    root->target (for a leg hanging down: the knee in front)."""
    d = _sub(target, root)
    dist = _len(d)
    lo, hi = abs(la - lb) + 1e-3, la + lb - 1e-3
    dist_c = max(lo, min(hi, dist))
    base = math.atan2(d[1], d[0]) if dist > 1e-6 else -math.pi / 2
    cos_a = (la * la + dist_c * dist_c - lb * lb) / (2 * la * dist_c)
    a = math.acos(max(-1.0, min(1.0, cos_a)))
    ang = base + bend * a
    mid = (root[0] + la * math.cos(ang), root[1] + la * math.sin(ang))
    end = (root[0] + dist_c * math.cos(base), root[1] + dist_c * math.sin(base))
    return mid, end


@dataclass
class Joints:
    """Solved joint positions in px, y up, origin at the floor anchor."""
    pelvis: tuple
    neck: tuple
    head: tuple
    up: tuple        # torso axis (unit, pelvis -> neck)
    fwd: tuple       # torso forward normal (unit)
    head_ang: float  # radians, head "up" direction angle
    sh_f: tuple
    sh_n: tuple
    el_f: tuple
    el_n: tuple
    ha_f: tuple
    ha_n: tuple
    hip_f: tuple
    hip_n: tuple
    kn_f: tuple
    kn_n: tuple
    an_f: tuple
    an_n: tuple
    foot_f: float    # foot direction, radians
    foot_n: float
    staff: object    # ((x, y) tip ahead, (x, y) butt behind) or None


def solve(b: Build, p: Pose) -> Joints:
    H = b.height
    L = b.leg_px
    A = b.arm_px
    pel = (p.pelvis[0] * L, p.pelvis[1] * L)
    lr = math.radians(p.lean)
    up = (math.sin(lr), math.cos(lr))
    fwd = (math.cos(lr), -math.sin(lr))
    neck = _add(pel, _mul(up, b.px(b.torso)))
    hr = math.radians(p.lean + p.head)
    hup = (math.sin(hr), math.cos(hr))
    head = _add(neck, _mul(hup, b.px(b.neck) + b.px(b.head) * 0.92))
    head = _add(head, _mul((math.cos(hr), -math.sin(hr)), b.px(b.head) * 0.12))
    # Shoulders sit a little below the neck base; the far one slightly forward.
    sh_c = _sub(neck, _mul(up, b.px(0.035)))
    sh_f = _add(sh_c, _mul(fwd, b.px(0.012)))
    sh_n = _sub(sh_c, _mul(fwd, b.px(0.018)))
    la, lb = A * b.upper, A * (1 - b.upper) - b.px(b.r_hand) * 0.6
    el_f, ha_f = two_bone(sh_f, _add(sh_f, _mul(p.hf, A)), la, lb, p.ef)
    staff_dir = None
    if p.staff is not None:
        sa = math.radians(p.staff[0])
        staff_dir = (math.cos(sa), math.sin(sa))
    if staff_dir is not None and p.grip2:
        target_n = _sub(ha_f, _mul(staff_dir, p.grip2 * H))
    else:
        target_n = _add(sh_n, _mul(p.hn, A))
    el_n, ha_n = two_bone(sh_n, target_n, la, lb, p.en)
    hip_f = _add(pel, _mul(fwd, b.px(0.014)))
    hip_n = _sub(pel, _mul(fwd, b.px(0.014)))
    ank = b.px(b.ankle)
    lt = (L - ank) * b.thigh
    ls = (L - ank) * (1 - b.thigh)
    kn_f, an_f = two_bone(hip_f, (p.ff[0] * L, p.ff[1] * L + ank), lt, ls, p.kf)
    kn_n, an_n = two_bone(hip_n, (p.fn[0] * L, p.fn[1] * L + ank), lt, ls, p.kn)

    def foot_dir(knee, ankle, toe, grounded):
        if toe is not None:
            return math.radians(toe)
        if grounded:
            return 0.0
        sa = math.atan2(ankle[1] - knee[1], ankle[0] - knee[0])
        return sa + math.pi / 2 - math.radians(30)

    foot_f = foot_dir(kn_f, an_f, p.toef, p.ff[1] < 0.02)
    foot_n = foot_dir(kn_n, an_n, p.toen, p.fn[1] < 0.02)
    staff = None
    if p.staff is not None:
        ang, ahead, behind = p.staff
        d = (math.cos(math.radians(ang)), math.sin(math.radians(ang)))
        grip = ha_f
        staff = (_add(grip, _mul(d, ahead * H)), _sub(grip, _mul(d, behind * H)))
    return Joints(pel, neck, head, up, fwd, math.atan2(hup[1], hup[0]), sh_f, sh_n, el_f, el_n,
                  ha_f, ha_n, hip_f, hip_n, kn_f, kn_n, an_f, an_n, foot_f, foot_n, staff)


def foot_points(b: Build, ankle, ang):
    """Heel and toe of a foot whose ankle is at ankle, pointing at ang."""
    d = (math.cos(ang), math.sin(ang))
    down = (math.sin(ang), -math.cos(ang))
    base = _add(ankle, _mul(down, b.px(b.ankle) * 0.8))
    heel = _sub(base, _mul(d, b.px(b.foot) * 0.28))
    toe = _add(base, _mul(d, b.px(b.foot) * 0.72))
    return heel, toe


def _box_of(points, pad=0.0):
    xs = [q[0] for q in points]
    ys = [q[1] for q in points]
    return (min(xs) - pad, min(ys) - pad, max(xs) + pad, max(ys) + pad)


def body_box(b: Build, j: Joints, p: Pose):
    """Body box (x1, y1, x2, y2), y up: head, torso, hips and the legs that
    do not strike; the striking limb stays outside so its attack box can
    reach past the body."""
    pts = []
    hr = b.px(b.head)
    if p.strike == "head":
        pts.append(j.neck)
    else:
        pts += [(j.head[0] - hr, j.head[1] - hr), (j.head[0] + hr, j.head[1] + hr)]
    for q in (j.neck, j.pelvis, j.hip_f, j.hip_n):
        pts.append(q)
    chest = b.px(b.chest)
    for t in (0.35, 0.75):
        c = lerp(j.pelvis, j.neck, t)
        pts.append(_add(c, _mul(j.fwd, chest)))
        pts.append(_sub(c, _mul(j.fwd, chest * 0.9)))
    hips = b.px(b.hips)
    pts.append(_add(j.pelvis, _mul(j.fwd, hips)))
    pts.append(_sub(j.pelvis, _mul(j.fwd, hips)))
    for leg in ("f", "n"):
        if p.strike in ("f" + leg, "k" + leg):
            continue
        kn = getattr(j, "kn_" + leg)
        an = getattr(j, "an_" + leg)
        hip = getattr(j, "hip_" + leg)
        # Knees count; the feet only for their height (a wide stance does
        # not make a wide target).
        pts.append(lerp(hip, kn, 0.85))
        pts.append((j.pelvis[0], an[1] - b.px(b.ankle)))
    x1, y1, x2, y2 = _box_of(pts)
    if p.body_extra:
        x2 += p.body_extra
    return (x1, y1, x2, y2)


def attack_box(b: Build, j: Joints, p: Pose):
    """Attack box around the striking fist, foot or staff end, y up."""
    if not p.strike:
        return None
    if p.strike in ("hf", "hn"):
        el = getattr(j, "el_" + p.strike[1])
        ha = getattr(j, "ha_" + p.strike[1])
        r = b.px(b.r_hand) * 1.25
        d = _sub(ha, el)
        n = _len(d) or 1.0
        tip = _add(ha, _mul(d, r * 0.8 / n))
        pts = [lerp(el, ha, 0.55), tip]
        return _box_of(pts, r)
    if p.strike in ("ff", "fn"):
        kn = getattr(j, "kn_" + p.strike[1])
        an = getattr(j, "an_" + p.strike[1])
        ang = j.foot_f if p.strike == "ff" else j.foot_n
        heel, toe = foot_points(b, an, ang)
        pts = [lerp(kn, an, 0.5), an, heel, toe]
        return _box_of(pts, b.px(b.r_shin) * 0.9)
    if p.strike in ("kf", "kn"):
        hip = getattr(j, "hip_" + p.strike[1])
        kn = getattr(j, "kn_" + p.strike[1])
        r = b.px(b.r_thigh) * 1.1
        return _box_of([lerp(hip, kn, 0.6), kn], r)
    if p.strike == "head":
        hr = b.px(b.head)
        return _box_of([j.head, _add(j.head, _mul(j.fwd, hr * 0.6))], hr * 0.95)
    if p.strike == "staff" and j.staff is not None:
        tip, butt = j.staff
        pts = [tip, lerp(j.ha_f, tip, 0.45)]
        return _box_of(pts, b.px(0.022))
    raise ValueError(f"unknown strike {p.strike!r}")


def launch_point(b: Build, j: Joints, p: Pose):
    """Where a projectile leaves the body in this pose (px, y up)."""
    if p.launch in ("hf", "hn"):
        return getattr(j, "ha_" + p.launch[1])
    if p.launch in ("ff", "fn"):
        an = getattr(j, "an_" + p.launch[1])
        heel, toe = foot_points(b, an, j.foot_f if p.launch == "ff" else j.foot_n)
        return lerp(an, toe, 0.5)
    if p.launch == "staff" and j.staff is not None:
        return j.staff[0]
    if p.launch == "ground":
        return (max(j.an_f[0], j.an_n[0]) + b.px(b.foot) * 0.6, 0.0)
    return lerp(j.ha_f, j.ha_n, 0.5)
