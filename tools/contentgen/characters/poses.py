"""The pose library: every drawing a fighter needs, built from a few style
knobs (stance width, guard, lean, kick height), so that one table serves
twelve fighters and each keeps its own bearing. A character then replaces
the poses that make it itself (its specials, its victory, its weapon).

Every pose faces right. Attack poses name their striking limb in `strike`;
all other poses leave it empty and get no attack box.
"""

from dataclasses import dataclass, field

from .skeleton import Pose


@dataclass(frozen=True)
class Style:
    width: float = 0.30          # lead foot ahead of the anchor (leg lengths)
    rear: float = 0.30           # rear foot behind it
    drop: float = 0.87           # pelvis height in the stance
    lean: float = 8.0            # torso lean in the stance
    guard_f: tuple = (0.30, 0.34)
    guard_n: tuple = (0.14, 0.30)
    grip: str = "fist"           # hand shape in the stance
    breath: float = 0.012        # pelvis drop per breathing step
    kick: float = 0.90           # height of the high kick (leg lengths)
    step: float = 0.13           # walk step per frame (leg lengths)
    crouch: float = 0.52         # pelvis height crouching
    arms_low: bool = False       # guard held low (brawlers, dancers)


def base_poses(st: Style):
    gf, gn = st.guard_f, st.guard_n
    stand = Pose(pelvis=(0.0, st.drop), lean=st.lean, hf=gf, hn=gn, ff=(st.width, 0.0), fn=(-st.rear, 0.0),
                 gripf=st.grip, gripn=st.grip)
    P = {}
    b = st.breath
    P["stand1"] = stand
    P["stand2"] = stand.but(pelvis=(0.0, st.drop - b), hf=(gf[0], gf[1] - 0.02), hn=(gn[0], gn[1] - 0.015),
                            lean=st.lean + 1)
    P["stand3"] = stand.but(pelvis=(0.0, st.drop - 2 * b), hf=(gf[0] + 0.01, gf[1] - 0.04),
                            hn=(gn[0], gn[1] - 0.03), lean=st.lean + 2, head=2)
    a, r, s = st.width, st.rear, st.step
    P["walk1"] = stand.but(ff=(a, 0.0), fn=(-r, 0.0), pelvis=(0.0, st.drop - 0.01))
    P["walk2"] = stand.but(ff=(a - s, 0.0), fn=(-r + s, 0.11), pelvis=(0.01, st.drop + 0.02),
                           hf=(gf[0], gf[1] + 0.02), lean=st.lean + 1)
    P["walk3"] = stand.but(ff=(a - 2 * s, 0.0), fn=(-r + 2 * s, 0.0), pelvis=(0.0, st.drop + 0.01),
                           lean=st.lean + 2)
    P["walk4"] = stand.but(ff=(a - s, 0.11), fn=(-r + s, 0.0), pelvis=(0.01, st.drop + 0.02),
                           hn=(gn[0], gn[1] + 0.02), lean=st.lean + 1)
    cr = st.crouch
    crouch = Pose(pelvis=(0.0, cr), lean=st.lean + 14, hf=(gf[0] + 0.05, gf[1] - 0.02), hn=(gn[0] + 0.05, gn[1]),
                  ff=(st.width + 0.08, 0.0), fn=(-st.rear - 0.04, 0.0), gripf=st.grip, gripn=st.grip)
    P["crouch"] = crouch
    P["guard"] = stand.but(lean=-4, head=10, hf=(0.30, 0.55), hn=(0.34, 0.44), ef=-1, en=-1,
                           pelvis=(-0.03, st.drop - 0.01), gripf="fist", gripn="fist")
    P["crouch_guard"] = crouch.but(lean=st.lean + 4, head=8, hf=(0.30, 0.52), hn=(0.34, 0.42),
                                   gripf="fist", gripn="fist")
    P["hurt1"] = Pose(pelvis=(-0.02, st.drop - 0.02), lean=-22, head=-18, hf=(0.22, -0.3), hn=(0.12, -0.55),
                      ff=(st.width, 0.0), fn=(-st.rear - 0.05, 0.0), gripf="open", gripn="open", eyes="shut",
                      mouth="open")
    P["hurt2"] = Pose(pelvis=(-0.1, st.drop - 0.05), lean=34, head=16, hf=(0.25, -0.45), hn=(0.1, -0.4),
                      ff=(st.width - 0.02, 0.0), fn=(-st.rear - 0.08, 0.0), gripf="open", gripn="open",
                      eyes="shut", mouth="open")
    # Knocked off the feet: the body flies back, then lies on its back.
    P["fly"] = Pose(pelvis=(0.3, 0.55), lean=-58, head=-12, hf=(0.15, 0.8), hn=(0.35, 0.62),
                    ff=(0.88, 0.78), fn=(0.72, 0.42), kf=1, kn=1, gripf="open", gripn="open", eyes="shut",
                    mouth="open")
    P["down"] = Pose(pelvis=(0.42, 0.13), lean=-92, head=-8, hf=(0.1, -0.12), hn=(0.25, -0.15),
                     ff=(0.92, 0.0), fn=(0.78, 0.0), kf=1, kn=1, toef=80, toen=70, gripf="open", gripn="open",
                     eyes="shut")
    P["rise"] = Pose(pelvis=(0.02, 0.42), lean=22, head=5, hf=(0.45, -0.35), hn=(0.35, -0.55),
                     ff=(0.38, 0.0), fn=(-0.42, 0.04), kf=1, kn=1, toen=-20, gripf="open", gripn="open")
    # Jumps
    P["jump_rise"] = Pose(pelvis=(0.0, 0.95), lean=4, hf=(0.35, 0.62), hn=(0.12, 0.55), ff=(0.22, 0.32),
                          fn=(-0.14, 0.18), kf=1, kn=1, gripf=st.grip, gripn=st.grip)
    P["jump_tuck"] = Pose(pelvis=(0.0, 0.92), lean=24, head=12, hf=(0.62, -0.22), hn=(0.55, -0.28),
                          ff=(0.28, 0.62), fn=(0.1, 0.5), kf=1, kn=1)
    P["jump_punch"] = Pose(pelvis=(0.0, 0.92), lean=16, head=8, hf=(0.2, 0.3), hn=(0.88, -0.42),
                           ff=(0.28, 0.42), fn=(-0.12, 0.3), kf=1, kn=1, strike="hn")
    P["jump_kick"] = Pose(pelvis=(0.0, 0.92), lean=-16, head=-4, hf=(0.35, 0.32), hn=(-0.3, 0.12),
                          ff=(0.98, 0.26), fn=(-0.05, 0.5), kf=1, kn=1, toef=-15, strike="ff")
    # Hand attacks
    P["jab"] = stand.but(pelvis=(0.05, st.drop - 0.01), lean=st.lean + 6, hf=(0.98, 0.14), hn=(0.16, 0.28),
                         ff=(st.width + 0.06, 0.0), strike="hf", gripf="fist")
    P["cross_wind"] = stand.but(pelvis=(-0.03, st.drop), lean=st.lean - 4, hf=(0.42, 0.3), hn=(-0.12, 0.22),
                                gripf="fist", gripn="fist")
    P["cross"] = stand.but(pelvis=(0.09, st.drop - 0.03), lean=st.lean + 16, hf=(0.12, 0.3), hn=(0.99, 0.1),
                           ff=(st.width + 0.12, 0.0), fn=(-st.rear + 0.04, 0.0), strike="hn", gripf="fist",
                           gripn="fist")
    # Kicks
    P["chamber"] = Pose(pelvis=(0.0, 0.93), lean=-4, hf=(0.32, 0.36), hn=(0.08, 0.22), ff=(0.26, 0.46),
                        fn=(-0.22, 0.0), kf=1, toef=-60, gripf=st.grip, gripn=st.grip)
    P["snap"] = Pose(pelvis=(0.02, 0.93), lean=-14, hf=(0.3, 0.34), hn=(-0.02, 0.18), ff=(0.9, 0.5),
                     fn=(-0.24, 0.0), kf=1, toef=12, strike="ff", gripf=st.grip, gripn=st.grip)
    P["roundhouse"] = Pose(pelvis=(0.02, 0.95), lean=-18, head=-4, hf=(0.3, 0.3), hn=(-0.05, -0.3),
                           ff=(0.04, 0.0), fn=(0.86, st.kick), kf=1, kn=1, toen=8, strike="fn",
                           gripf=st.grip, gripn=st.grip)
    # Low attacks
    P["crouch_punch"] = crouch.but(lean=st.lean + 18, hf=(0.95, 0.0), hn=(0.2, 0.25), strike="hf",
                                   pelvis=(0.04, cr))
    P["sweep"] = Pose(pelvis=(-0.08, 0.3), lean=34, head=6, hf=(0.55, -0.6), hn=(0.22, -0.2), ff=(1.02, 0.03),
                      fn=(-0.4, 0.0), kf=1, kn=1, toef=8, strike="ff", gripf="open", gripn="fist")
    # Throw
    P["grab"] = stand.but(pelvis=(0.06, st.drop - 0.02), lean=st.lean + 12, hf=(0.85, 0.14), hn=(0.78, 0.04),
                          gripf="claw", gripn="claw")
    P["lift"] = Pose(pelvis=(0.0, st.drop - 0.02), lean=-8, head=-8, hf=(0.3, 0.95), hn=(0.18, 0.92),
                     ff=(st.width, 0.0), fn=(-st.rear, 0.0), gripf="claw", gripn="claw", mouth="open")
    P["toss"] = Pose(pelvis=(0.08, st.drop - 0.08), lean=-16, head=-12, hf=(-0.2, 0.9), hn=(-0.28, 0.84),
                     ff=(st.width + 0.1, 0.0), fn=(-st.rear + 0.05, 0.0), gripf="open", gripn="open",
                     mouth="open")
    # Projectile
    P["fire_wind"] = Pose(pelvis=(-0.04, st.drop - 0.06), lean=-2, hf=(-0.1, -0.42), hn=(-0.22, -0.46),
                          ff=(st.width + 0.06, 0.0), fn=(-st.rear - 0.06, 0.0), gripf="open", gripn="open")
    P["fire_push"] = Pose(pelvis=(0.08, st.drop - 0.06), lean=16, hf=(0.97, 0.02), hn=(0.92, -0.04),
                          ff=(st.width + 0.14, 0.0), fn=(-st.rear - 0.04, 0.0), gripf="open", gripn="open",
                          mouth="open")
    # Power charge
    charge = Pose(pelvis=(0.0, st.drop - 0.07), lean=-4, head=-14, hf=(0.32, -0.8), hn=(-0.08, -0.82),
                  ff=(st.width + 0.04, 0.0), fn=(-st.rear - 0.04, 0.0), mouth="open", aura=1)
    P["charge1"] = charge
    P["charge2"] = charge.but(pelvis=(0.0, st.drop - 0.08), head=-16, aura=2)
    # the super's opening flash: arms thrown wide in a blaze of light
    P["super_flash"] = charge.but(pelvis=(0.0, st.drop - 0.04), head=-18, hf=(0.6, -0.55), hn=(-0.4, -0.6),
                                  aura=3)
    # Victory
    P["win1"] = Pose(pelvis=(0.0, 0.95), lean=2, hf=(0.35, 0.15), hn=(0.1, 0.55), ff=(0.16, 0.0),
                     fn=(-0.2, 0.0))
    P["win2"] = Pose(pelvis=(0.0, 0.97), lean=0, head=-8, hf=(0.4, -0.1), hn=(0.18, 0.98), ff=(0.14, 0.0),
                     fn=(-0.2, 0.0), mouth="open")
    # Specials: a rising blow, a lunge, a command strike, the super's release
    P["uppercut"] = Pose(pelvis=(0.06, 1.0), lean=8, head=-10, hf=(0.25, -0.35), hn=(0.3, 1.0), ff=(0.22, 0.22),
                         fn=(-0.12, 0.08), kf=1, kn=1, strike="hn", mouth="open")
    P["rush"] = Pose(pelvis=(0.12, 0.68), lean=28, hf=(-0.1, 0.15), hn=(1.0, 0.08), ff=(0.6, 0.0),
                     fn=(-0.58, 0.0), strike="hn", mouth="open")
    P["cmd"] = stand.but(pelvis=(0.04, st.drop + 0.02), lean=-6, hf=(1.0, 0.34), hn=(0.05, 0.1), strike="hf")
    P["super_push"] = Pose(pelvis=(0.12, st.drop - 0.16), lean=22, hf=(1.0, 0.18), hn=(0.95, 0.3),
                           ff=(st.width + 0.3, 0.0), fn=(-st.rear - 0.16, 0.0), gripf="open", gripn="open",
                           mouth="open")
    return P
