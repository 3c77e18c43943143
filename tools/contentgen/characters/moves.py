"""Action tables: which drawings each action plays, frame by frame, with
its movement, damage and guard flags, and the command keys that start it.

A frame names a pose and the height of the fighter's floor anchor above the
floor (h, px); the writer turns that into the frame's DY once the sprite's
own lowest point is known. Damage values are before the game's 1.2 scale.
A knock-down blow has a Damage1 ending in 9.

Action numbers with a fixed role are the game's; the others from 16 up are
this cast's command moves:
  16 light punch, 17 back-forward command move, 18 throw attempt,
  19 heavy punch, 23 light kick, 24 heavy kick, 25 rising special,
  26 rushing special; 22 the projectile, 15 the super; 27 to 30 guarded
  versions of the rush, the heavy punch, the sweep and the light kick
  that only the computer plays.
"""

from dataclasses import dataclass, field, replace

ACTION_COUNT = 31
WALK_FRAMES = 12


@dataclass(frozen=True)
class F:
    pose: str
    h: float = 0.0
    dx: int = 0
    d1: int = 0
    d2: int = 0
    g1: bool = False
    g2: bool = False


@dataclass
class Act:
    frames: list
    keys: tuple = ()
    name: str = ""


@dataclass
class Moves:
    """A character's move parameters."""
    walk: int = 12               # px per walk frame
    jump: float = 110.0          # apex height of a jump (px)
    jump_dx: int = 18
    power: float = 1.0           # damage scale of the character
    kick_power: float = 1.0
    names: dict = field(default_factory=dict)
    keys: dict = field(default_factory=dict)
    throw: int = 120             # throw damage (Damage2 of the throw's second frame)
    fire: int = 66               # projectile damage
    fire_low: bool = False       # the projectile must be blocked crouching
    super_: int = 220
    super_low: bool = False
    rush_dx: tuple = (30, 18)
    upper_h: tuple = (26, 58)


DEFAULT_KEYS = {
    "fire": ("D", "A", "H"),
    "super": ("D", "A", "D", "A", "H"),
    "upper": ("A", "D", "A", "H"),
    "rush": ("D", "B", "H"),
    "cmd": ("B", "A", "H"),
    "throw": ("A", "H2"),
}

DEFAULT_NAMES = {
    "jab": "Jab", "cross": "Straight", "snap": "Front kick", "round": "Roundhouse",
    "cpunch": "Low punch", "sweep": "Sweep", "throw": "Throw",
    "fire": "Projectile", "super": "Super", "upper": "Rising blow", "rush": "Rush", "cmd": "Command strike",
}


# Every blow hits this much harder than its base value, so that a match is
# won by knock-out well inside the round clock; the projectile (action 22)
# hits for less than its base, so that throwing it again and again does not
# win a match by itself. The computer's own guarded moves hit harder than
# the same blows pressed by a player: they are how it makes a player who
# repeats one move pay for it. The keyed normals (jab, straight, front and
# spinning kick, the crouching blows and the shove) hit for half the pace:
# they are quick and safe, so a player who only taps one of them trades
# blows with the computer at a loss; the command strike hits lighter than
# the other specials, since it ends on its blow and no reaction guards it.
# The straight and the spinning kick take two frames to wind up, so that
# the computer sees them coming and attacks into them. A light blow never
# ends in 9 by its scaling (that would make it knock down). A jump attack
# hits hard: the computer guards most of them, and a jump-in is how a
# player who presses anything at all gets through to it.
PACE = 1.6
FIRE_PACE = 0.45
CPU_PACE = 2.5
NORMAL_PACE = 0.8
STRIKE_PACE = 1.0
THROW_PACE = 1.2
JUMP_PACE = 4.0
JUMP_STRIKES = (2, 3, 4, 5)   # frames of a jump attack (from 0) that strike


def _d(m, base, kick=False, pace=PACE):
    return int(round(base * pace * (m.kick_power if kick else m.power)))


def _light(m, base, kick=False, pace=NORMAL_PACE):
    """A blow that does not knock down: its damage never ends in 9."""
    v = _d(m, base, kick, pace)
    return v - 1 if v % 10 == 9 else v


def _ko(v):
    """The nearest knock-down damage (last digit 9)."""
    return max(9, int(v // 10) * 10 + 9)


def jump_arc(m):
    """Anchor heights of the nine jump frames."""
    a = m.jump
    return [0, a * 0.44, a * 0.76, a * 0.95, a, a * 0.95, a * 0.76, a * 0.44, 0]


def build(m: Moves):
    """The default action table of a fighter with move parameters m."""
    keys = dict(DEFAULT_KEYS)
    keys.update(m.keys)
    names = dict(DEFAULT_NAMES)
    names.update(m.names)
    A = {}
    G = dict(g1=True, g2=True)
    A[0] = Act([F("win1"), F("win1"), F("win2"), F("win2")], name="Victory")
    A[1] = Act([F("charge1"), F("charge2")], name="Charge")
    A[2] = Act([F("stand1"), F("stand1"), F("stand2"), F("stand2"), F("stand3"), F("stand3"), F("stand2"),
                F("stand2")], name="Stance")
    A[3] = Act([F("crouch")], name="Crouch")
    A[4] = Act([F("guard", g1=True)], name="Guard")
    A[5] = Act([F("crouch_guard", g1=True, g2=True)], name="Low guard")
    w = m.walk
    # A walk action ends with one standing tick before the next starts, so
    # a long cycle keeps a held walk moving: three strides, twelve steps (a
    # short cycle would show the standing picture every few steps).
    A[6] = Act([F(f"walk{1 + i % 4}", dx=w) for i in range(WALK_FRAMES)], name="Walk")
    A[7] = Act([F("hurt1"), F("hurt2")], name="Stagger")
    A[8] = Act([F("hurt1", **G), F("fly", 40, -18, **G), F("fly", 22, -18, **G), F("down", 0, -8, **G),
                F("down", **G), F("down", **G)], name="Fall")
    A[9] = Act([F("stand1")], name="Unused")
    A[10] = Act([F("hurt2", **G), F("fly", 46, -26, **G), F("fly", 62, -26, **G), F("fly", 30, -22, **G),
                 F("down", 0, -6, **G), F("down", **G), F("down", **G), F("crouch", **G), F("crouch", **G)],
                name="Knocked down")
    arc = jump_arc(m)
    jd = m.jump_dx * 3 // 2
    jdx = [0] + [jd] * 7 + [jd // 2]
    plain = ["crouch", "jump_rise", "jump_rise", "jump_tuck", "jump_tuck", "jump_tuck", "jump_rise", "jump_rise",
             "crouch"]
    A[11] = Act([F(p, arc[i], jdx[i]) for i, p in enumerate(plain)], name="Jump")
    # A jump attack strikes in the frames of JUMP_STRIKES (JUMP_PACE above).
    jp, jk = _d(m, 28, pace=JUMP_PACE), _d(m, 30, True, JUMP_PACE)

    def jump_attack(pose, damage):
        return [F(pose if i in JUMP_STRIKES else p, arc[i], jdx[i], d1=damage if i in JUMP_STRIKES else 0)
                for i, p in enumerate(plain)]
    A[12] = Act(jump_attack("jump_punch", jp), name="Jump punch")
    A[13] = Act(jump_attack("jump_kick", jk), name="Jump kick")
    A[14] = Act([F("grab"), F("lift", d2=int(round(m.throw * THROW_PACE))), F("toss", dx=-4), F("toss"), F("stand1")], name=names["throw"])
    # The super opens with a flash and gathers its glow before the release.
    A[15] = Act([F("super_flash"), F("charge1"), F("charge2"), F("fire_wind"),
                 F("super_push", d1=_d(m, m.super_) if not m.super_low else 9,
                                                 d2=_d(m, m.super_) if m.super_low else 0)],
                keys=keys["super"], name=names["super"])
    A[16] = Act([F("cross_wind"), F("jab", dx=4, d1=_light(m, 31)), F("stand1")], keys=("H1",), name=names["jab"])
    A[17] = Act([F("cross_wind"), F("cmd", dx=6, d1=_d(m, 55, pace=STRIKE_PACE))], keys=keys["cmd"],
                name=names["cmd"])
    # A grab that finds nobody to throw (or a fighter that cannot be thrown
    # just then) turns into a shove.
    A[18] = Act([F("grab", dx=4), F("cross", dx=2, d1=_light(m, 34)), F("stand1")], keys=keys["throw"],
                name=names["throw"])
    A[19] = Act([F("cross_wind"), F("cross_wind"), F("cross", dx=6, d1=_light(m, 60)), F("cross_wind")], keys=("H2",),
                name=names["cross"])
    A[20] = Act([F("crouch"), F("crouch_punch", d1=_light(m, 28)), F("crouch")], name=names["cpunch"])
    A[21] = Act([F("crouch"), F("sweep", d1=9, d2=_light(m, 44, True)), F("crouch"), F("crouch")], name=names["sweep"])
    A[22] = Act([F("fire_wind"), F("fire_wind"), F("fire_wind"), F("fire_wind"), F("fire_wind"), F("fire_push", d1=0 if m.fire_low else _d(m, m.fire, pace=FIRE_PACE),
                                                  d2=_d(m, m.fire, pace=FIRE_PACE) if m.fire_low else 0)],
                keys=keys["fire"], name=names["fire"])
    A[23] = Act([F("chamber"), F("snap", dx=4, d1=_light(m, 42, True)), F("chamber")], keys=("F1",), name=names["snap"])
    A[24] = Act([F("chamber"), F("chamber"), F("roundhouse", dx=4, d1=_ko(_d(m, 64, True, NORMAL_PACE))), F("stand1")],
                keys=("F2",), name=names["round"])
    u1, u2 = m.upper_h
    A[25] = Act([F("crouch", g1=True), F("uppercut", u1, 6, d1=_ko(_d(m, 50))), F("uppercut", u2, 4, d1=_ko(_d(m, 36))),
                 F("jump_rise", u2 * 0.7), F("jump_rise", u2 * 0.25), F("crouch")], keys=keys["upper"],
                name=names["upper"])
    r1, r2 = m.rush_dx
    # one blow that knocks down, then the rest of the lunge
    A[26] = Act([F("cross_wind", dx=6), F("rush", 0, r1, d1=_ko(_d(m, 34))), F("cross_wind", 0, r2),
                 F("cross_wind")], keys=keys["rush"], name=names["rush"])
    # Moves only the computer plays: they have no keys (a keyed move always
    # wins a player's command over them), and the computer draws its
    # close-range moves from every action from 16 up. Each keeps a guard up
    # through its wind-up and strike, so that a poke or a projectile thrown
    # in the same moment cannot stop it.
    H = dict(g1=True)
    A[27] = Act([F("cross_wind", dx=6, **H), F("rush", 0, r1, d1=_d(m, 42, pace=CPU_PACE), **H),
                 F("rush", 0, r2, d1=_ko(_d(m, 36, pace=CPU_PACE)), **H)],
                name="Guarded " + names["rush"])
    A[28] = Act([F("cross_wind", **H), F("cross", dx=6, d1=_d(m, 60, pace=CPU_PACE), **H)],
                name="Guarded " + names["cross"])
    A[29] = Act([F("crouch", **G), F("sweep", d1=9, d2=_d(m, 44, True, CPU_PACE), **G)],
                name="Guarded " + names["sweep"])
    A[30] = Act([F("chamber", **H), F("snap", dx=4, d1=_d(m, 42, True, CPU_PACE), **H)],
                name="Guarded " + names["snap"])
    return A


# A computer fighter reacts to the frame its opponent shows: it guards a
# frame that strikes and attacks into one that does not. Of two computer
# fighters, the one that decides second in a tick sees the other's frame of
# that tick, the first only the frame of the tick before, so only the second
# can guard a blow that is followed by more frames. A move that ends on its
# blow cannot be guarded that way by either, which keeps the two sides even.
# These moves end on their blow; the keyed normals keep their recovery frame.
END_ON_BLOW = (17, 27, 28, 29, 30)

# The other moves the computer reads (16 up) keep frames after their blow, and
# a computer fighter that decides first would only see the blow a tick late,
# when it has landed. So the frame before the first blow of such a move is a
# tell: a token damage (TELL) without an attack box, which never lands but
# reads as the blow to come, low (Damage2) when the blow must be guarded
# crouching. Both computer fighters then see the blow coming alike. The
# throw attempt has none: it grabs in its first frame, before any reading,
# and a computer that guarded its tell would never grab back.
TELL = 1
THROW_ATTEMPT = 18
TELL_ACTIONS = tuple(k for k in range(16, ACTION_COUNT) if k not in END_ON_BLOW and k != THROW_ATTEMPT)


def with_tells(actions, which=None):
    """actions with a tell before the first blow of every action of which
    (TELL_ACTIONS by default) whose blow is neither its first nor its last
    frame."""
    which = TELL_ACTIONS if which is None else which
    out = dict(actions)
    for k in which:
        act = actions.get(k)
        if act is None:
            continue
        frames = act.frames
        first = next((i for i, f in enumerate(frames) if f.d1 > 0 or f.d2 > 0), None)
        if not first or first == len(frames) - 1:
            continue
        low = frames[first].d2 > 0
        frames = list(frames)
        frames[first - 1] = replace(frames[first - 1], d1=0 if low else TELL, d2=TELL if low else 0)
        out[k] = replace(act, frames=frames)
    return out


def check(actions, strikes):
    """Consistency rules the generator keeps: a drawing with an attack box
    is shown only in frames that deal damage (an idle fist overlapping the
    opponent would count as a stopped blow), and damage only comes with an
    attack box or a projectile. strikes: pose name -> has an attack box."""
    for k in END_ON_BLOW:
        last = actions[k].frames[-1]
        assert last.d1 > 0 or last.d2 > 0, f"action {k} must end on its blow"
    for k, act in actions.items():
        assert 1 <= len(act.frames) <= 30, (k, len(act.frames))
        assert len(act.keys) <= 5, k
        for i, f in enumerate(act.frames):
            dmg = f.d1 > 0 or f.d2 > 0
            if strikes[f.pose]:
                assert dmg, f"action {k} frame {i + 1}: {f.pose} strikes without damage"
            elif dmg:
                launch = k in (15, 22) and i == len(act.frames) - 1
                throw = k == 14 and i == 1
                tell = f.d1 + f.d2 == TELL
                assert launch or throw or tell, f"action {k} frame {i + 1}: damage without an attack box ({f.pose})"
