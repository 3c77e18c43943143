"""The twelve fighters: who they are, how they are built and dressed, how
they stand and move, their projectiles and supers, and how the computer
plays them.

Each entry gives the body (Build), the costume (Look), the bearing (Style)
and a function that replaces the poses that make the fighter itself, then
the move parameters and any action of its own.
"""

from dataclasses import dataclass, field, replace

from .moves import NORMAL_PACE, STRIKE_PACE, Act, F, Moves, _d, _ko, _light
from .painter import Look
from .poses import Style
from .skeleton import Build, Pose


@dataclass
class Shot:
    """A projectile: its look and its flight."""
    kind: str
    w: int
    h: int
    ramp: str
    count: int = 2
    life: int = 10
    advance: int = 38
    rise: tuple = (0, 0)
    mirror: bool = True
    ground: bool = False   # runs along the floor
    lift: int = 0          # start this much above the launch point


@dataclass
class Fighter:
    code: str
    name: str
    style_text: str        # one line for the moves list
    feel: str
    build: Build
    look: Look
    style: Style
    moves: Moves
    fire: Shot
    super_: Shot
    throw_range: int
    cpu_a: int             # act.dat header: attack chance x 10
    cpu_b: int             # guard and throw chance x 10
    voice: dict
    poses: object = None   # function(P) -> P, the fighter's own drawings
    actions: object = None  # function(A, m) -> A, the fighter's own actions
    stage_hint: str = ""


# Per-fighter drawings ---------------------------------------------------------

def _teo(P):
    P["cmd"] = P["cmd"].but(hf=(0.75, -0.05), lean=18, head=6, pelvis=(0.06, 0.84), ff=(0.4, 0.0))
    P["win2"] = Pose(pelvis=(0.0, 0.96), lean=0, head=-6, hf=(0.55, 0.25), hn=(0.5, 0.2), ef=-1, en=-1,
                     ff=(0.12, 0.0), fn=(-0.16, 0.0), gripf="open", gripn="fist", arms_front=True)
    P["fire_push"] = P["fire_push"].but(hf=(0.95, 0.12), hn=(0.9, 0.06))
    P["super_push"] = P["super_push"].but(hf=(0.55, 0.95), hn=(0.45, 0.9), lean=0, pelvis=(0.05, 0.8),
                                          launch="hf")
    return P


def _zara(P):
    P["fire_wind"] = P["chamber"].but(lean=-10, hn=(-0.1, 0.25), ff=(0.22, 0.55), toef=-50)
    P["fire_push"] = Pose(pelvis=(0.0, 0.96), lean=-30, head=-6, hf=(0.28, 0.32), hn=(-0.45, 0.0),
                          ff=(0.06, 0.0), fn=(0.9, 1.02), kf=1, kn=1, toen=20, launch="fn", mouth="open")
    P["super_push"] = Pose(pelvis=(0.2, 1.0), lean=12, head=-4, hf=(0.4, 0.3), hn=(0.1, 0.45), ff=(0.0, 0.45),
                           fn=(0.62, 0.78), kf=1, kn=1, launch="fn", mouth="open", toen=-70)
    P["uppercut"] = Pose(pelvis=(0.05, 1.0), lean=-6, head=-8, hf=(0.4, 0.5), hn=(0.2, 0.55), ff=(-0.1, 0.35),
                         fn=(0.45, 0.95), kf=1, kn=1, toen=-70, strike="kn", mouth="open")
    P["rush"] = Pose(pelvis=(0.0, 0.93), lean=-40, head=-10, hf=(-0.2, 0.3), hn=(-0.4, 0.1), ff=(1.0, 0.62),
                     fn=(-0.05, 0.0), kf=-1, kn=1, toef=-80, strike="ff")
    P["cmd"] = Pose(pelvis=(0.02, 0.95), lean=-14, hf=(0.35, 0.3), hn=(0.05, 0.2), ff=(0.72, 0.95),
                    fn=(-0.2, 0.0), kf=1, toef=-55, strike="ff")
    P["win2"] = P["win2"].but(hn=(0.2, 0.98), hf=(0.25, 0.95))
    return P


def _gus(P):
    P["fire_wind"] = P["chamber"].but(ff=(0.3, 0.6), lean=-8, hf=(0.45, 0.5), hn=(0.2, 0.55), toef=0,
                                      gripf="fist", gripn="fist", mouth="open")
    P["fire_push"] = Pose(pelvis=(0.06, 0.72), lean=24, head=8, hf=(0.4, -0.55), hn=(0.2, -0.6), ff=(0.42, 0.0),
                          fn=(-0.36, 0.0), launch="ground", mouth="open")
    P["super_push"] = Pose(pelvis=(0.1, 0.5), lean=55, head=10, hf=(0.75, -0.9), hn=(0.65, -0.92),
                           ff=(0.45, 0.0), fn=(-0.45, 0.0), launch="ground", mouth="open")
    P["rush"] = Pose(pelvis=(0.1, 0.8), lean=16, hf=(-0.25, 0.0), hn=(1.0, 0.3), ff=(0.45, 0.0), fn=(-0.45, 0.0),
                     strike="hn", gripn="open", mouth="open")
    P["cmd"] = Pose(pelvis=(0.12, 0.82), lean=38, head=28, hf=(0.1, -0.2), hn=(-0.1, -0.3), ff=(0.42, 0.0),
                    fn=(-0.3, 0.0), strike="head", mouth="open")
    P["win2"] = Pose(pelvis=(0.0, 0.92), lean=-4, head=-8, hf=(0.55, 0.75), hn=(-0.3, 0.8), ef=1, en=-1,
                     ff=(0.25, 0.0), fn=(-0.25, 0.0), mouth="open")
    return P


def _tsubame(P):
    P["fire_wind"] = P["stand1"].but(hn=(-0.25, 0.5), gripn="open", lean=2, hf=(0.55, 0.1))
    P["fire_push"] = P["stand1"].but(hn=(1.0, 0.15), gripn="open", hf=(-0.2, -0.1), lean=18,
                                     pelvis=(0.06, 0.7), launch="hn")
    P["super_push"] = Pose(pelvis=(0.0, 0.9), lean=-6, head=-10, hf=(0.6, 0.8), hn=(0.9, 0.45), ff=(0.28, 0.0),
                           fn=(-0.3, 0.0), gripf="open", gripn="open", launch="hn")
    P["uppercut"] = Pose(pelvis=(0.05, 1.1), lean=-130, head=-10, hf=(-0.6, -0.2), hn=(-0.4, -0.45),
                         ff=(0.55, 1.55), fn=(0.2, 1.25), kf=-1, kn=-1, toef=60, strike="ff")
    P["rush"] = Pose(pelvis=(0.15, 0.62), lean=32, hf=(1.0, -0.05), hn=(-0.5, 0.1), ff=(0.62, 0.0),
                     fn=(-0.6, 0.0), gripf="claw", strike="hf")
    P["cmd"] = Pose(pelvis=(0.05, 0.95), lean=-20, hf=(0.3, 0.4), hn=(-0.3, 0.1), ff=(0.78, 0.75), fn=(0.0, 0.35),
                    kf=1, kn=1, toef=-70, strike="ff")
    P["win2"] = Pose(pelvis=(0.0, 0.8), lean=10, head=6, hf=(0.35, 0.3), hn=(0.3, 0.28), ef=-1, en=-1,
                     ff=(0.25, 0.0), fn=(-0.35, 0.0), gripf="open", gripn="open", arms_front=True)
    return P


def _rocco(P):
    P["fire_wind"] = P["stand1"].but(hn=(-0.45, 0.55), gripn="fist", lean=-8, hf=(0.5, 0.3))
    P["fire_push"] = P["stand1"].but(hn=(0.95, 0.3), gripn="open", hf=(-0.1, -0.2), lean=16,
                                     pelvis=(0.06, 0.82), ff=(0.4, 0.0), launch="hn")
    P["super_push"] = P["rush"].but(launch="hn", strike="", mouth="open")
    P["rush"] = Pose(pelvis=(0.12, 0.78), lean=30, head=14, hf=(0.55, -0.1), hn=(0.2, 0.1), ef=1,
                     ff=(0.55, 0.0), fn=(-0.5, 0.0), strike="hf", mouth="open")
    P["cmd"] = Pose(pelvis=(0.0, 0.9), lean=-8, hf=(0.4, 0.3), hn=(0.15, 0.25), ff=(0.75, 0.18),
                    fn=(-0.25, 0.0), kf=1, toef=0, strike="ff")
    P["win2"] = Pose(pelvis=(0.0, 0.95), lean=-6, head=-10, hf=(0.55, 0.3), hn=(0.05, 0.98), ff=(0.18, 0.0),
                     fn=(-0.2, 0.0), mouth="open", gripf="fist", gripn="fist")
    return P


def _anzen(P):
    P["fire_wind"] = P["stand1"].but(hf=(-0.1, -0.35), hn=(-0.2, -0.3), lean=0, gripf="open", gripn="open",
                                     pelvis=(-0.02, 0.72))
    P["fire_push"] = P["stand1"].but(hf=(1.0, 0.08), hn=(0.05, -0.3), lean=10, gripf="open", gripn="fist",
                                     pelvis=(0.08, 0.7), ff=(0.48, 0.0), launch="hf")
    P["super_push"] = Pose(pelvis=(0.0, 0.72), lean=0, head=-4, hf=(0.35, 0.95), hn=(0.3, 0.92), ff=(0.42, 0.0),
                           fn=(-0.4, 0.0), gripf="open", gripn="open", launch="ground", mouth="open")
    P["uppercut"] = P["uppercut"].but(gripn="open")
    P["cmd"] = P["stand1"].but(hf=(1.0, 0.05), gripf="open", lean=14, pelvis=(0.08, 0.72), ff=(0.5, 0.0),
                               strike="hf")
    P["win2"] = Pose(pelvis=(0.0, 0.96), lean=0, head=8, hf=(0.42, 0.32), hn=(0.4, 0.3), ef=-1, en=-1,
                     ff=(0.1, 0.0), fn=(-0.12, 0.0), gripf="open", gripn="open", eyes="shut", arms_front=True)
    return P


def _maren(P):
    P["fire_wind"] = P["stand1"].but(hn=(-0.5, -0.3), lean=-10, hf=(0.55, 0.35), gripf="open")
    P["fire_push"] = P["stand1"].but(hn=(0.7, 0.75), gripn="open", hf=(-0.2, -0.2), lean=4, launch="hn")
    P["super_push"] = Pose(pelvis=(0.0, 0.88), lean=-6, head=-8, hf=(0.9, 0.5), hn=(0.55, 0.8), ff=(0.3, 0.0),
                           fn=(-0.3, 0.0), gripf="open", gripn="open", launch="hf", mouth="open")
    P["rush"] = Pose(pelvis=(0.15, 0.62), lean=48, head=20, hf=(0.55, -0.2), hn=(0.5, -0.3), ff=(0.6, 0.0),
                     fn=(-0.6, 0.0), strike="hf", mouth="open")
    P["cmd"] = Pose(pelvis=(0.02, 0.93), lean=-6, hf=(0.4, 0.3), hn=(0.2, 0.2), ff=(0.55, 0.12),
                    fn=(-0.2, 0.0), kf=1, toef=-10, strike="ff")
    P["win2"] = Pose(pelvis=(0.0, 0.98), lean=0, head=-2, hf=(0.12, 0.85), hn=(0.0, 0.85), ef=1, en=1,
                     ff=(0.1, 0.0), fn=(-0.12, 0.0), gripf="open", gripn="open")
    return P


def _tiago(P):
    P["stand2"] = P["stand2"].but(pelvis=(0.04, P["stand1"].pelvis[1] - 0.01), lean=24)
    P["stand3"] = P["stand3"].but(pelvis=(0.07, P["stand1"].pelvis[1]), ff=(0.42, 0.0), fn=(-0.4, 0.0), lean=26,
                                  hf=(-0.2, -0.15), hn=(0.4, 0.22))
    P["fire_wind"] = P["chamber"].but(lean=-20, hn=(-0.5, 0.1), hf=(0.3, 0.35))
    P["fire_push"] = Pose(pelvis=(0.0, 0.92), lean=-36, head=-6, hf=(-0.4, -0.1), hn=(-0.2, 0.3),
                          ff=(0.02, 0.0), fn=(0.9, 0.85), kf=1, kn=1, toen=0, launch="fn", gripf="open")
    P["super_push"] = Pose(pelvis=(0.0, 0.5), lean=40, head=8, hf=(0.6, -0.75), hn=(0.35, 0.1), ff=(0.95, 0.25),
                           fn=(-0.35, 0.0), kf=1, kn=1, gripf="open", launch="ff")
    P["uppercut"] = Pose(pelvis=(0.0, 1.05), lean=-40, head=-6, hf=(-0.3, 0.5), hn=(-0.5, 0.2), ff=(0.2, 0.3),
                         fn=(0.8, 1.1), kf=1, kn=1, toen=10, strike="fn", gripf="open", gripn="open")
    P["rush"] = Pose(pelvis=(0.0, 0.95), lean=-30, head=-8, hf=(0.3, 0.4), hn=(-0.5, 0.15), ff=(0.92, 0.75),
                     fn=(0.0, 0.35), kf=1, kn=1, toef=5, strike="ff")
    # handstand kick: upside down on the hands, the heel strikes forward
    P["cmd"] = Pose(pelvis=(0.05, 1.0), lean=172, head=-40, hf=(0.25, -0.95), hn=(-0.1, -0.95), ef=1, en=1,
                    ff=(0.85, 1.45), fn=(-0.35, 1.75), kf=-1, kn=1, toef=180, toen=180, strike="ff",
                    gripf="open", gripn="open")
    P["win2"] = Pose(pelvis=(0.0, 0.95), lean=-4, head=-8, hf=(0.5, 0.9), hn=(0.05, 0.92), ef=1, en=1,
                     ff=(0.2, 0.0), fn=(-0.3, 0.12), gripf="open", gripn="open", mouth="open")
    return P


def _otis(P):
    # hands only: the foot keys throw body blows and an uppercut
    P["chamber"] = P["cross_wind"].but(pelvis=(-0.04, 0.78), lean=22, hn=(-0.05, -0.1))
    P["snap"] = Pose(pelvis=(0.08, 0.74), lean=34, head=10, hf=(0.15, 0.35), hn=(0.9, -0.42), ff=(0.38, 0.0),
                     fn=(-0.3, 0.0), strike="hn")
    P["roundhouse"] = Pose(pelvis=(0.06, 0.9), lean=2, head=-8, hf=(0.1, 0.3), hn=(0.55, 0.82), ff=(0.36, 0.0),
                           fn=(-0.22, 0.0), strike="hn", mouth="open")
    P["jump_kick"] = P["jump_punch"].but(hn=(0.9, 0.2), hf=(0.3, 0.5), lean=-4)
    P["sweep"] = Pose(pelvis=(0.05, 0.42), lean=40, head=12, hf=(0.95, -0.55), hn=(0.2, 0.3), ff=(0.45, 0.0),
                      fn=(-0.4, 0.0), kf=1, kn=1, strike="hf")
    P["cmd"] = Pose(pelvis=(0.06, 0.8), lean=26, head=8, hf=(0.85, -0.3), hn=(0.2, 0.3), ef=1, ff=(0.4, 0.0),
                    fn=(-0.3, 0.0), strike="hf")
    P["fire_push"] = P["cross"].but(strike="", launch="hn")
    P["super_push"] = P["jab"].but(strike="", launch="hf", hn=(0.9, 0.3), mouth="open", lean=20)
    P["win2"] = Pose(pelvis=(0.0, 0.96), lean=-2, head=-6, hf=(0.4, 0.98), hn=(0.15, 0.98), ff=(0.15, 0.0),
                     fn=(-0.2, 0.0), mouth="open")
    return P


def _lan(P):
    """A staff about her own height, held in both hands; it leans forward in
    the stance and levels out for the thrusts."""
    def S(p, ang, ahead=0.5, behind=0.45, g=0.2, hf=None):
        return p.but(staff=(ang, ahead, behind), grip2=g, hf=hf if hf is not None else p.hf)
    for n in ("stand1", "stand2", "stand3", "walk1", "walk2", "walk3", "walk4", "crouch", "cross_wind",
              "chamber", "snap", "roundhouse", "jump_rise", "jump_kick", "fire_wind", "charge1", "charge2",
              "win1", "hurt2", "rise"):
        P[n] = S(P[n], 58, hf=(0.42, -0.05) if n not in ("hurt2", "rise") else P[n].hf)
    P["guard"] = S(P["guard"], 84, 0.5, 0.45, 0.24, hf=(0.36, 0.42))
    P["crouch_guard"] = S(P["crouch_guard"], 80, 0.5, 0.45, 0.22, hf=(0.38, 0.4))
    P["jab"] = S(P["jab"], 4, 0.26, 0.6, 0.22, hf=(0.66, -0.02)).but(strike="staff")
    P["cross"] = S(P["cross"], -28, 0.48, 0.45, 0.2, hf=(0.62, 0.5)).but(hn=(0.45, 0.55), strike="staff")
    P["jump_punch"] = S(P["jump_punch"], -40, 0.46, 0.45, 0.2, hf=(0.7, -0.2)).but(strike="staff")
    P["crouch_punch"] = S(P["crouch_punch"], -6, 0.42, 0.48, 0.2, hf=(0.72, -0.12)).but(strike="staff")
    P["sweep"] = S(P["sweep"], -6, 0.44, 0.46, 0.2, hf=(0.72, -0.55)).but(strike="staff", ff=(0.5, 0.0), kf=1,
                                                                        gripf="fist")
    P["uppercut"] = S(P["uppercut"], 72, 0.5, 0.4, 0.22, hf=(0.5, 0.8)).but(hn=(0.1, 0.4), strike="staff")
    P["rush"] = S(P["rush"], 2, 0.42, 0.46, 0.24, hf=(0.74, 0.05)).but(hn=(0.5, 0.0), strike="staff")
    P["cmd"] = Pose(pelvis=(0.0, 1.05), lean=-18, hf=(0.5, -0.4), hn=(0.3, -0.3), ff=(0.8, 0.7), fn=(0.1, 0.3),
                    kf=1, kn=1, toef=0, staff=(-100, 0.35, 0.55), grip2=0.2, strike="ff")
    P["fire_push"] = P["cross"].but(strike="", launch="staff")
    P["super_push"] = S(P["rush"], 8, 0.42, 0.46, 0.24).but(strike="", launch="staff", mouth="open")
    P["win2"] = Pose(pelvis=(0.0, 0.97), lean=0, head=-4, hf=(0.3, 0.1), hn=(0.1, 0.25), ff=(0.14, 0.0),
                     fn=(-0.18, 0.0), staff=(88, 0.6, 0.4), grip2=0.0)
    return P


def _ferrum(P):
    P["fire_wind"] = P["stand1"].but(hf=(0.6, 0.05), hn=(0.45, 0.0), gripf="fist")
    P["fire_push"] = P["stand1"].but(hf=(1.0, 0.05), hn=(0.6, -0.05), lean=4, launch="hf")
    P["super_push"] = Pose(pelvis=(-0.05, 0.78), lean=-2, hf=(1.0, 0.1), hn=(0.95, 0.05), ff=(0.42, 0.0),
                           fn=(-0.45, 0.0), launch="hf")
    P["rush"] = Pose(pelvis=(0.12, 0.75), lean=38, head=14, hf=(0.9, -0.2), hn=(-0.4, -0.2), ff=(0.55, 0.0),
                     fn=(-0.55, 0.0), strike="hf")
    P["cmd"] = Pose(pelvis=(0.05, 0.97), lean=-8, hf=(0.45, 0.2), hn=(0.25, 0.15), ff=(0.55, 0.22),
                    fn=(-0.2, 0.0), kf=1, toef=-5, strike="ff")
    P["win2"] = Pose(pelvis=(0.0, 0.98), lean=0, hf=(0.1, -0.85), hn=(0.0, -0.85), ff=(0.1, 0.0),
                     fn=(-0.12, 0.0), gripf="fist", gripn="fist")
    return P


def _vaelgrim(P):
    P["fire_wind"] = P["stand1"].but(hf=(0.2, 0.45), hn=(-0.2, 0.5), gripf="claw", gripn="claw", lean=-4)
    P["fire_push"] = P["stand1"].but(hf=(1.0, 0.18), hn=(0.35, -0.3), gripf="open", lean=8, launch="hf")
    P["super_push"] = Pose(pelvis=(0.0, 0.98), lean=-10, head=-18, hf=(0.4, 1.0), hn=(0.1, 0.98), ff=(0.16, 0.0),
                           fn=(-0.2, 0.0), gripf="open", gripn="open", launch="hf", mouth="open")
    P["uppercut"] = P["uppercut"].but(gripn="claw", ff=(0.05, 0.1), fn=(-0.12, 0.06))
    P["rush"] = Pose(pelvis=(0.12, 0.9), lean=20, hf=(0.92, 0.1), hn=(-0.25, 0.3), ff=(0.2, 0.05), fn=(-0.3, 0.02),
                     gripf="claw", gripn="claw", strike="hf")
    P["cmd"] = P["stand1"].but(hf=(1.0, 0.0), gripf="claw", lean=12, pelvis=(0.05, 0.92), strike="hf")
    P["win2"] = Pose(pelvis=(0.0, 0.98), lean=-6, head=-14, hf=(0.55, 0.85), hn=(-0.35, 0.8), ff=(0.14, 0.0),
                     fn=(-0.18, 0.0), gripf="open", gripn="open", mouth="open")
    return P


# Per-fighter actions ------------------------------------------------------------

def _monk_actions(A, m):
    # Still Water: a parry that stops every blow, then a palm strike.
    A[17] = Act([F("guard", g1=True, g2=True), F("guard", g1=True, g2=True), F("cmd", dx=10, d1=_ko(_d(m, 56, pace=STRIKE_PACE)))],
                keys=A[17].keys, name=A[17].name)
    return A


def _boxer_actions(A, m):
    A[23] = Act([F("chamber"), F("snap", dx=6, d1=_light(m, 44)), F("chamber")], keys=("F1",), name=A[23].name)
    A[24] = Act([F("chamber"), F("chamber"), F("roundhouse", dx=4, d1=_ko(_d(m, 66, pace=NORMAL_PACE))), F("stand1")],
                keys=("F2",), name=A[24].name)
    A[21] = Act([F("crouch"), F("sweep", d1=9, d2=_light(m, 38)), F("crouch")], name=A[21].name)
    A[13].name = "Jump hook"
    return A


def _wrestler_actions(A, m):
    A[17] = Act([F("cross_wind"), F("cmd", dx=8, d1=_ko(_d(m, 60, pace=STRIKE_PACE)))], keys=A[17].keys, name=A[17].name)
    return A


def _ninja_actions(A, m):
    # a longer, higher flip kick
    A[25] = Act([F("crouch", g1=True), F("uppercut", 30, 8, d1=_ko(_d(m, 44))), F("uppercut", 70, 6, d1=_ko(_d(m, 32))),
                 F("jump_tuck", 60, 4), F("jump_rise", 24), F("crouch")], keys=A[25].keys, name=A[25].name)
    return A


def _dancer_actions(A, m):
    # the handstand kick comes from a cartwheel
    A[17] = Act([F("crouch"), F("cmd", 0, 10, d1=_d(m, 36, pace=STRIKE_PACE)), F("cmd", 0, 6, d1=_ko(_d(m, 32, pace=STRIKE_PACE)))],
                keys=A[17].keys, name=A[17].name)
    return A


def _staff_actions(A, m):
    # the staff thrust reaches far, so it is drawn back first and hits lighter
    A[16] = Act([F("cross_wind"), F("cross_wind"), F("jab", dx=4, d1=_light(m, 24)), F("stand1")], keys=A[16].keys,
                name=A[16].name)
    return A


def _sorcerer_actions(A, m):
    A[17] = Act([F("fire_wind"), F("cmd", dx=14, d1=_ko(_d(m, 50, pace=STRIKE_PACE)))], keys=A[17].keys,
                name=A[17].name)
    return A


# The cast ----------------------------------------------------------------------

ROSTER = [
    Fighter(
        code="a", name="Teo Marukawa", style_text="Karate all-rounder", feel="the all-rounder",
        build=Build(height=168),
        look=Look(code="a", skin="skin_mid", hair="hair_black", hair_style="ponytail", top="vest",
                  legs="pants", hands="wraps", feet="shoes",
                  colours={"top": "primary", "pants": "secondary", "accent": "secondary", "belt": "grey_dark"},
                  extras=("belt", "headband")),
        style=Style(),
        moves=Moves(walk=12, jump=112, jump_dx=18, power=1.04, kick_power=1.04,
                    names={"jab": "Jab", "cross": "Reverse punch", "snap": "Front kick", "round": "Roundhouse",
                           "fire": "Gale Disc", "super": "Rising Spiral", "upper": "Crane Rise",
                           "rush": "Wind Step", "cmd": "Hammer Fist", "throw": "Shoulder throw"}),
        fire=Shot("disc", 52, 36, "energy_blue", life=11, advance=38, mirror=False),
        super_=Shot("spiral", 84, 150, "energy_blue", life=10, advance=32, rise=(2, 2)),
        throw_range=48, cpu_a=10, cpu_b=8,
        voice={"gender": "m", "pitch": 45, "speed": 165, "variant": "m3", "hit": "ugh", "shout": "haa",
               "win": "Train harder."},
        poses=_teo, stage_hint="a dojo at dusk"),
    Fighter(
        code="b", name="Zara Vell", style_text="Kickboxer", feel="fast, short reach",
        build=Build(height=182, leg=0.51, torso=0.28, chest=0.086, waist=0.06, hips=0.078, r_upper=0.031,
                    r_fore=0.027, r_hand=0.03, r_thigh=0.047, r_shin=0.034, head=0.066),
        look=Look(code="b", skin="skin_light", hair="hair_red", hair_style="bob", top="bra", legs="shorts",
                  hands="gloves", feet="bare",
                  colours={"top": "primary", "pants": "secondary", "glove": "primary", "accent": "primary",
                           "belt": "primary"},
                  extras=("belt",), aura="green"),
        style=Style(width=0.25, rear=0.27, drop=0.9, lean=4, guard_f=(0.42, 0.16), guard_n=(0.32, 0.18),
                    kick=1.05, step=0.15),
        moves=Moves(walk=15, jump=118, jump_dx=20, power=1.35, kick_power=1.45,
                    keys={"fire": ("D", "A", "F"), "super": ("D", "A", "D", "A", "F"), "upper": ("A", "D", "A", "F"),
                          "rush": ("D", "B", "F"), "cmd": ("B", "A", "F")},
                    names={"jab": "Jab", "cross": "Cross", "snap": "Teep kick", "round": "High roundhouse",
                           "fire": "Crescent Cut", "super": "Comet Knee", "upper": "Skyward Knee",
                           "rush": "Spinning Heel", "cmd": "Axe Kick", "throw": "Clinch knee throw"},
                    rush_dx=(34, 20), upper_h=(34, 64)),
        fire=Shot("crescent", 44, 64, "green", life=8, advance=46),
        super_=Shot("trail", 96, 96, "green", life=9, advance=42),
        throw_range=44, cpu_a=10, cpu_b=8,
        voice={"gender": "f", "pitch": 62, "speed": 185, "variant": "f3", "hit": "ah", "shout": "hyah",
               "win": "Too slow!"},
        poses=_zara, stage_hint="a gym"),
    Fighter(
        code="c", name="Gus Brannock", style_text="Heavyweight wrestler", feel="long throw range, slow",
        build=Build(height=196, leg=0.44, torso=0.32, neck=0.02, head=0.066, chest=0.14, waist=0.125, hips=0.11,
                    shoulder=0.07, r_upper=0.052, r_fore=0.045, r_hand=0.043, r_thigh=0.07, r_shin=0.052,
                    arm=0.41),
        look=Look(code="c", skin="skin_light", hair="hair_brown", hair_style="bald", facial="beard",
                  top="singlet", legs="tights", hands="bare", feet="boots",
                  colours={"top": "primary", "pants": "primary", "shoe": "secondary", "accent": "secondary",
                           "belt": "gold"},
                  extras=("belt", "kneepads"), aura="gold"),
        style=Style(width=0.34, rear=0.34, drop=0.8, lean=16, guard_f=(0.58, 0.02), guard_n=(0.46, -0.02),
                    grip="claw", kick=0.72, step=0.1, crouch=0.5),
        moves=Moves(walk=9, jump=84, jump_dx=14, power=0.95, kick_power=0.95, throw=100, fire=68, fire_low=True,
                    super_=240, super_low=True,
                    keys={"fire": ("D", "A", "F"), "super": ("D", "A", "D", "A", "F")},
                    names={"jab": "Chop", "cross": "Forearm smash", "snap": "Boot kick", "round": "Big boot",
                           "fire": "Quake Stomp", "super": "Titan Slam", "upper": "Bull Uppercut",
                           "rush": "Lariat Charge", "cmd": "Headbutt", "throw": "Suplex"},
                    rush_dx=(26, 16), upper_h=(18, 40)),
        fire=Shot("quake", 72, 40, "earth", life=10, advance=34, ground=True),
        super_=Shot("bigquake", 120, 70, "gold", life=10, advance=34, ground=True),
        throw_range=64, cpu_a=10, cpu_b=9,
        voice={"gender": "m", "pitch": 18, "speed": 140, "variant": "m7", "hit": "oof", "shout": "raaah",
               "win": "Stay down, kid."},
        poses=_gus, actions=_wrestler_actions, stage_hint="a harbour"),
    Fighter(
        code="d", name="Tsubame Kiro", style_text="Shadow ninja", feel="quick, low damage",
        build=Build(height=158, leg=0.5, chest=0.085, waist=0.062, hips=0.074, r_upper=0.031, r_fore=0.027,
                    r_hand=0.029, r_thigh=0.046, r_shin=0.034),
        look=Look(code="d", skin="skin_light", hair="hair_black", hair_style="none", wear="hood", top="gi",
                  sleeves="long", legs="pants", hands="wraps", feet="wraps",
                  colours={"top": "primary", "sleeve": "primary", "pants": "primary", "wear": "primary",
                           "accent": "secondary", "wrap": "secondary", "belt": "secondary", "shoe": "grey_dark"},
                  extras=("scarf", "sash"), aura="magic"),
        style=Style(width=0.4, rear=0.34, drop=0.72, lean=20, guard_f=(0.62, 0.08), guard_n=(0.22, 0.02),
                    grip="open", step=0.16, crouch=0.45),
        moves=Moves(walk=16, jump=128, jump_dx=24, power=1.15, kick_power=1.15, throw=100, fire=56, super_=200,
                    keys={"upper": ("A", "D", "A", "F")},
                    names={"jab": "Knife hand", "cross": "Palm strike", "snap": "Snap kick", "round": "Crescent kick",
                           "fire": "Shadow Star", "super": "Star Storm", "upper": "Moon Flip",
                           "rush": "Shadow Dash", "cmd": "Swallow Drop", "throw": "Hip toss"},
                    rush_dx=(38, 22)),
        fire=Shot("star", 30, 30, "grey_light", life=14, advance=34, mirror=False),
        super_=Shot("stars", 104, 84, "magic", life=10, advance=40),
        throw_range=40, cpu_a=10, cpu_b=8,
        voice={"gender": "f", "pitch": 55, "speed": 175, "variant": "f2", "hit": "kh", "shout": "sha",
               "win": "You never saw me."},
        poses=_tsubame, actions=_ninja_actions, stage_hint="a bamboo forest at night"),
    Fighter(
        code="e", name="Rocco Vance", style_text="Street brawler", feel="scrappy, aggressive",
        build=Build(height=172, chest=0.105, waist=0.08, r_upper=0.037, r_fore=0.032),
        look=Look(code="e", skin="skin_mid", hair="hair_brown", hair_style="short", wear="cap", facial="stubble",
                  top="jacket", sleeves="long", legs="pants", hands="gloves", feet="shoes",
                  colours={"top": "primary", "sleeve": "primary", "pants": "secondary", "accent": "grey_light",
                           "wear": "secondary", "glove": "grey_dark", "shoe": "white"},
                  aura="fire"),
        style=Style(width=0.24, rear=0.3, drop=0.9, lean=4, guard_f=(0.45, 0.02), guard_n=(0.3, 0.06), step=0.13,
                    arms_low=True),
        moves=Moves(walk=13, jump=104, jump_dx=18, power=1.15,
                    names={"jab": "Quick jab", "cross": "Haymaker", "snap": "Shin kick", "round": "Spin kick",
                           "fire": "Can Toss", "super": "Blaze Rush", "upper": "Uppercut Jolt",
                           "rush": "Elbow Barge", "cmd": "Low Stomp", "throw": "Headlock toss"}),
        fire=Shot("can", 24, 30, "grey_light", life=11, advance=36, rise=(-3, -3), lift=10),
        super_=Shot("blaze", 96, 80, "fire", life=9, advance=40),
        throw_range=50, cpu_a=10, cpu_b=8,
        voice={"gender": "m", "pitch": 40, "speed": 175, "variant": "m2", "hit": "argh", "shout": "yeah",
               "win": "That all you got?"},
        poses=_rocco, stage_hint="a city alley"),
    Fighter(
        code="f", name="Brother Anzen", style_text="Temple monk", feel="defensive, strong guard",
        build=Build(height=158, leg=0.43, torso=0.31, head=0.076, chest=0.125, waist=0.118, hips=0.1,
                    r_upper=0.04, r_fore=0.035, r_hand=0.035, r_thigh=0.06, r_shin=0.044),
        look=Look(code="f", skin="skin_dark", hair="hair_black", hair_style="bald", top="gi", sleeves="short",
                  legs="baggy", hands="bare", feet="bare",
                  colours={"top": "primary", "sleeve": "primary", "pants": "secondary", "belt": "secondary",
                           "accent": "secondary", "trim": "gold"},
                  extras=("sash", "beads"), aura="gold"),
        style=Style(width=0.4, rear=0.38, drop=0.74, lean=2, guard_f=(0.62, 0.2), guard_n=(0.12, -0.15),
                    grip="open", step=0.12, crouch=0.46),
        moves=Moves(walk=10, jump=96, jump_dx=16, power=0.72, kick_power=0.8, fire=66, super_=220,
                    names={"jab": "Palm jab", "cross": "Tiger palm", "snap": "Lotus kick", "round": "Sweeping heel",
                           "fire": "Lotus Palm", "super": "Pillar of Dawn", "upper": "Bell Palm",
                           "rush": "Iron Shoulder", "cmd": "Still Water", "throw": "Wheel throw"}),
        fire=Shot("orb", 46, 46, "gold", life=11, advance=34, mirror=False),
        super_=Shot("pillar", 64, 210, "gold", life=10, advance=28, ground=True),
        throw_range=46, cpu_a=10, cpu_b=9,
        voice={"gender": "m", "pitch": 30, "speed": 130, "variant": "m1", "hit": "hm", "shout": "om",
               "win": "Be still."},
        poses=_anzen, actions=_monk_actions, stage_hint="a mountain temple"),
    Fighter(
        code="g", name="Sgt. Maren Holt", style_text="Commando", feel="zoning",
        build=Build(height=178, chest=0.12, waist=0.092, hips=0.09, r_upper=0.04, r_fore=0.034, r_thigh=0.056,
                    r_shin=0.041),
        look=Look(code="g", skin="skin_light", hair="hair_blond", hair_style="short", wear="beret", top="shirt",
                  sleeves="short", legs="pants", hands="gloves", feet="boots",
                  colours={"top": "primary", "sleeve": "primary", "pants": "primary", "accent": "secondary",
                           "wear": "secondary", "glove": "grey_dark", "shoe": "grey_dark", "belt": "grey_dark"},
                  extras=("pouches", "belt"), aura="fire"),
        style=Style(width=0.3, rear=0.32, drop=0.88, lean=6, guard_f=(0.45, 0.1), guard_n=(0.32, 0.1), step=0.12),
        moves=Moves(walk=11, jump=96, jump_dx=16, power=1.2, fire=72, super_=225,
                    names={"jab": "Jab", "cross": "Rifle punch", "snap": "Front kick", "round": "Side kick",
                           "fire": "Frag Lob", "super": "Barrage", "upper": "Drill Uppercut", "rush": "Tackle",
                           "cmd": "Boot Stomp", "throw": "Fireman's carry"}),
        fire=Shot("grenade", 26, 30, "foliage", life=12, advance=32, rise=(4, -9), lift=40, mirror=False),
        super_=Shot("barrage", 124, 92, "fire", life=10, advance=34),
        throw_range=52, cpu_a=10, cpu_b=8,
        voice={"gender": "f", "pitch": 42, "speed": 170, "variant": "f1", "hit": "ngh", "shout": "fire",
               "win": "Mission complete."},
        poses=_maren, stage_hint="a desert outpost"),
    Fighter(
        code="h", name="Tiago Brisa", style_text="Capoeira dancer", feel="many kicks",
        build=Build(height=172, leg=0.5, arm=0.41, chest=0.088, waist=0.06, hips=0.076, r_upper=0.032,
                    r_fore=0.028, r_thigh=0.047, r_shin=0.035),
        look=Look(code="h", skin="skin_dark", hair="hair_black", hair_style="dreads", top="bare", legs="baggy",
                  hands="bare", feet="bare",
                  colours={"pants": "primary", "belt": "secondary", "accent": "secondary"},
                  extras=("sash",), aura="green"),
        style=Style(width=0.42, rear=0.45, drop=0.7, lean=22, guard_f=(0.45, 0.24), guard_n=(-0.25, -0.2),
                    grip="open", kick=1.0, step=0.14, crouch=0.45),
        moves=Moves(walk=14, jump=114, jump_dx=20, power=1.0, kick_power=1.1,
                    keys={"fire": ("D", "A", "F"), "super": ("D", "A", "D", "A", "F"), "upper": ("A", "D", "A", "F"),
                          "rush": ("D", "B", "F"), "cmd": ("B", "A", "F")},
                    names={"jab": "Slap", "cross": "Elbow", "snap": "Benção", "round": "Meia lua",
                           "fire": "Whirlwind", "super": "Cyclone", "upper": "Armada Rise",
                           "rush": "Flying Martelo", "cmd": "Handstand Kick", "throw": "Leg trip"},
                    rush_dx=(32, 22)),
        fire=Shot("wind", 50, 70, "grey_light", life=10, advance=38),
        super_=Shot("cyclone", 90, 170, "white", life=10, advance=30, ground=True),
        throw_range=44, cpu_a=10, cpu_b=8,
        voice={"gender": "m", "pitch": 50, "speed": 180, "variant": "m4", "hit": "ai", "shout": "ê",
               "win": "Dance with me again."},
        poses=_tiago, actions=_dancer_actions, stage_hint="a beach"),
    Fighter(
        code="i", name="Otis Crane", style_text="Heavy-handed boxer", feel="hands only, hits hard",
        build=Build(height=166, leg=0.45, neck=0.02, chest=0.12, waist=0.09, hips=0.085, r_upper=0.044,
                    r_fore=0.038, r_hand=0.034, r_thigh=0.055, r_shin=0.04),
        look=Look(code="i", skin="skin_mid", hair="hair_black", hair_style="short", facial="mustache",
                  top="bare", legs="trunks", hands="boxing", feet="boots",
                  colours={"pants": "primary", "glove": "primary", "belt": "secondary", "shoe": "white",
                           "accent": "secondary"},
                  extras=("belt",), aura="fire"),
        style=Style(width=0.26, rear=0.3, drop=0.84, lean=16, guard_f=(0.4, 0.16), guard_n=(0.3, 0.2), step=0.14),
        moves=Moves(walk=13, jump=92, jump_dx=16, power=1.2, kick_power=1.15, fire=70, super_=230,
                    keys={"fire": ("D", "A", "H"), "rush": ("D", "B", "H")},
                    names={"jab": "Jab", "cross": "Right cross", "snap": "Body hook", "round": "Uppercut",
                           "fire": "Knuckle Blast", "super": "Thunder Flurry", "upper": "Skyhook",
                           "rush": "Dash Straight", "cmd": "Liver Shot", "sweep": "Low hook",
                           "throw": "Clinch shove"}),
        fire=Shot("fist", 56, 38, "fire", life=11, advance=34),
        super_=Shot("flurry", 112, 84, "red", life=8, advance=44),
        throw_range=46, cpu_a=9, cpu_b=10,
        voice={"gender": "m", "pitch": 28, "speed": 150, "variant": "m6", "hit": "hrk", "shout": "boom",
               "win": "Ring the bell."},
        poses=_otis, actions=_boxer_actions, stage_hint="a boxing arena"),
    Fighter(
        code="j", name="Lan Shuyi", style_text="Staff fighter", feel="longest reach",
        build=Build(height=186, leg=0.5, arm=0.41, chest=0.092, waist=0.066, hips=0.08, r_upper=0.032,
                    r_fore=0.028, r_thigh=0.048, r_shin=0.035),
        look=Look(code="j", skin="skin_light", hair="hair_black", hair_style="braid", top="tunic", sleeves="long",
                  legs="pants", hands="bare", feet="shoes",
                  colours={"top": "primary", "sleeve": "primary", "pants": "grey_dark", "belt": "secondary",
                           "trim": "secondary", "accent": "secondary", "staff": "wood", "shoe": "grey_dark"},
                  extras=("sash",), aura="gold"),
        style=Style(width=0.3, rear=0.36, drop=0.86, lean=4, guard_f=(0.45, -0.05), guard_n=(0.1, -0.1), step=0.13),
        moves=Moves(walk=12, jump=108, jump_dx=18, power=1.2,
                    names={"jab": "Staff thrust", "cross": "Overhead strike", "snap": "Front kick",
                           "round": "Spinning kick", "cpunch": "Low thrust", "sweep": "Staff sweep",
                           "fire": "Staff Wave", "super": "Moon Arc", "upper": "Rising Pole",
                           "rush": "Lunging Thrust", "cmd": "Pole Vault Kick", "throw": "Staff throw"},
                    rush_dx=(30, 16)),
        fire=Shot("arc", 52, 96, "gold", life=12, advance=34),
        super_=Shot("moon", 110, 150, "gold", life=9, advance=38),
        throw_range=44, cpu_a=9, cpu_b=8,
        voice={"gender": "f", "pitch": 58, "speed": 160, "variant": "f4", "hit": "ah", "shout": "hai",
               "win": "Keep your distance."},
        poses=_lan, actions=_staff_actions, stage_hint="a bridge over a gorge"),
    Fighter(
        code="k", name="Ferrum-7", style_text="Combat cyborg", feel="mechanical, slow walk",
        build=Build(height=186, chest=0.12, waist=0.082, hips=0.09, shoulder=0.06, r_upper=0.043, r_fore=0.041,
                    r_hand=0.036, r_thigh=0.056, r_shin=0.049),
        look=Look(code="k", skin="skin_light", hair="hair_black", hair_style="none", wear="helm", top="armor",
                  sleeves="long", legs="tights", hands="metal", feet="metal",
                  colours={"top": "primary", "sleeve": "primary", "pants": "primary", "wear": "primary",
                           "accent": "secondary", "belt": "grey_dark"},
                  extras=("shoulderpads",), angular=True, aura="energy_blue"),
        style=Style(width=0.28, rear=0.28, drop=0.93, lean=0, guard_f=(0.45, 0.08), guard_n=(0.36, 0.04),
                    step=0.09),
        moves=Moves(walk=8, jump=84, jump_dx=14, power=0.88, kick_power=0.88, fire=64, super_=230,
                    names={"jab": "Piston jab", "cross": "Hammer arm", "snap": "Servo kick", "round": "Crane kick",
                           "fire": "Ion Bolt", "super": "Ion Beam", "upper": "Piston Upper",
                           "rush": "Rocket Ram", "cmd": "Stomp Drive", "throw": "Hydraulic lift"},
                    rush_dx=(34, 22)),
        fire=Shot("bolt", 90, 18, "energy_blue", life=11, advance=38),
        super_=Shot("beam", 150, 44, "energy_blue", life=8, advance=50),
        throw_range=54, cpu_a=10, cpu_b=10,
        voice={"gender": "m", "pitch": 20, "speed": 120, "variant": "robot", "hit": "error", "shout": "engage",
               "win": "Target neutralised."},
        poses=_ferrum, stage_hint="a factory"),
    Fighter(
        code="l", name="Vaelgrim", style_text="Sorcerer of the ruined keep", feel="high damage, the hardest",
        build=Build(height=208, leg=0.5, torso=0.3, head=0.062, arm=0.42, chest=0.1, waist=0.075, hips=0.09),
        look=Look(code="l", skin="skin_light", hair="hair_white", hair_style="long", wear="cowl", top="robe",
                  sleeves="long", legs="robe", hands="glow", feet="shoes",
                  colours={"top": "primary", "sleeve": "primary", "pants": "primary", "wear": "primary",
                           "trim": "secondary", "accent": "secondary", "shoe": "grey_dark"},
                  extras=("collar",), aura="magic"),
        style=Style(width=0.18, rear=0.2, drop=0.95, lean=-2, guard_f=(0.55, 0.2), guard_n=(0.15, -0.35),
                    grip="claw", step=0.1),
        moves=Moves(walk=10, jump=100, jump_dx=16, power=1.2, kick_power=1.15, throw=140, fire=80, super_=270,
                    names={"jab": "Claw", "cross": "Dark palm", "snap": "Robe kick", "round": "Hexed heel",
                           "fire": "Void Orb", "super": "Falling Star", "upper": "Dark Ascension",
                           "rush": "Phantom Glide", "cmd": "Soul Grip", "throw": "Curse throw"}),
        fire=Shot("void", 54, 54, "magic", life=11, advance=36, mirror=False),
        super_=Shot("meteor", 90, 84, "fire", life=10, advance=34, rise=(-11, -11), lift=170),
        throw_range=60, cpu_a=9, cpu_b=9,
        voice={"gender": "m", "pitch": 10, "speed": 115, "variant": "m5", "hit": "grr", "shout": "perish",
               "win": "Kneel before the storm."},
        poses=_vaelgrim, actions=_sorcerer_actions, stage_hint="a ruined castle under a storm"),
]

BY_CODE = {f.code: f for f in ROSTER}
