// Hit checking: places both fighters' body and attack boxes (a projectile in
// flight brings its own box), lets two projectiles cancel each other, then
// tests each side as defender against the other's attack. A landed blow
// deals damage, freezes the next tick and leaves a spark and a reaction; a
// stopped one pushes the two apart (a stopped super projectile still costs
// 100). A step that meets an index outside its table is skipped and the
// check goes on.
#include <algorithm>

#include "base/vb_error.h"
#include "base/vb_math.h"
#include "fight/fight.h"
#include "fight/fight_geometry.h"

namespace {

// What the check measured for one side.
struct SideBoxes {
  Integer State = 0;  // the action measured: its frame EffFrame attacks and guards
  Integer EffFrame = 0;
  StageBox Body;
  StageBox Attack;
};

// Runs one step; a run-time failure inside it skips the rest of the step.
template <class Step>
void Attempt(Step step) {
  try {
    step();
  } catch (const VbError&) {
  }
}

// Pass 1 for one side: the frame that counts, the current sprite, the body
// box and the attack box.
void MeasureSide(FightState& fld, Integer side, SideBoxes& m) {
  FighterRecord& f = ActiveFighter(fld, side);
  m.State = f.State;
  Attempt([&] {
    m.EffFrame = f.Frame;
    if (IsProjectileAction(f.State) && f.Frame >= f.Actions(f.State).FrameCount)
      m.EffFrame = f.Actions(f.State).FrameCount;
  });
  Attempt([&] { f.CurSprite = f.Actions(f.State).Frames(m.EffFrame).Sprite; });
  Attempt([&] { m.Body = PlaceBodyBox(f.X, f.Y, f.Facing, f.Sprites(f.CurSprite)); });
  Attempt([&] {
    if (f.State == action::ProjectileMove && m.EffFrame == f.Actions(action::ProjectileMove).FrameCount)
      m.Attack = PlaceProjectileBox(f, f.Fire1);
    else if (f.State == action::SuperMove && m.EffFrame == f.Actions(action::SuperMove).FrameCount)
      m.Attack = PlaceProjectileBox(f, f.Fire2);
    else
      m.Attack = PlaceAttackBox(f.X, f.Y, f.Facing, f.Sprites(f.CurSprite));
  });
}

bool HoldsLaunchPose(const FighterRecord& f, const SideBoxes& m) {
  return IsProjectileAction(f.State) && m.EffFrame == f.Actions(f.State).FrameCount;
}

// Pass 2: two projectiles meeting in flight cancel each other; the clash
// sparks show for two ticks. Returns true on a clash.
bool CheckClash(FightState& fld, FightSounds& sounds, const SideBoxes& m1, const SideBoxes& m2) {
  FighterRecord& f1 = ActiveFighter(fld, 1);
  FighterRecord& f2 = ActiveFighter(fld, 2);
  if (!HoldsLaunchPose(f1, m1) || !HoldsLaunchPose(f2, m2)) return false;
  long long nX1 = 0, nX2 = 0;
  if (FacesRight(f1.Facing)) {
    if (!(m2.Attack.Left < m1.Attack.Right && f1.X < m2.Attack.Left && m1.Attack.Right < m2.Body.Left))
      return false;
    nX1 = static_cast<long long>(m1.Attack.Right) - 78;
    nX2 = static_cast<long long>(m2.Attack.Left) - 78;
  } else {
    if (!(m1.Attack.Left < m2.Attack.Right && f2.X < m1.Attack.Left && m2.Attack.Right < m1.Body.Left))
      return false;
    nX2 = static_cast<long long>(m2.Attack.Right) - 78;
    nX1 = static_cast<long long>(m1.Attack.Left) - 78;
  }
  fld.BlowTicks = 2;
  fld.BlowPos(1, 1) = ToInteger(nX1);
  fld.BlowPos(1, 2) = m1.Attack.Top;
  fld.BlowPos(2, 1) = ToInteger(nX2);
  fld.BlowPos(2, 2) = m2.Attack.Top;
  sounds.Stop(SpecialVoice(fld, 1));
  sounds.Stop(SpecialVoice(fld, 2));
  return true;
}

// Strict overlap: boxes that only touch do not meet.
bool Overlaps(const StageBox& atk, const StageBox& body) {
  return atk.Left < body.Right && body.Left < atk.Right && atk.Top < body.Bottom && body.Top < atk.Bottom;
}

// Pass 3 for defender d against attacker a.
void CheckDefender(FightState& fld, FightSounds& sounds, Integer d, const SideBoxes& md, const SideBoxes& ma) {
  Integer a = OtherSide(d);
  FighterRecord& fd = ActiveFighter(fld, d);
  FighterRecord& fa = ActiveFighter(fld, a);
  bool bReactionOnly = false;
  bool bOverlap = false;
  bool bLands = false;
  Integer nDamage = 0;

  // Airborne guard: a fighter hit in the air is not hit again on the way down.
  Attempt([&] {
    if (IsJumpAction(fd.State) && IsTrue(fd.HitFlag) && fd.Frame > 1) {
      fd.HitFlag = VbFalse;
      bReactionOnly = true;
    }
  });

  if (!bReactionOnly) {
    Attempt([&] {
      bOverlap = Overlaps(ma.Attack, md.Body);
      // The frames as measured, so that a blow side 1 takes first does not
      // cancel its own blow on side 2.
      const FrameRecord& frD = fd.Actions(md.State).Frames(md.EffFrame);
      const FrameRecord& frA = fa.Actions(ma.State).Frames(ma.EffFrame);
      bLands = (!IsTrue(frD.Guard1) && frA.Damage1 > 0) || (!IsTrue(frD.Guard2) && frA.Damage2 > 0);
      Single sScale = fld.DamageScale(a);
      Single sDamage = static_cast<Single>(frA.Damage1) * sScale + static_cast<Single>(frA.Damage2) * sScale;
      nDamage = CInt(sDamage);
    });

    bool bProjectile = false;
    Attempt([&] {
      if (!(bOverlap && IsProjectileAction(fa.State))) return;
      bProjectile = true;
      if (!IsTrue(fld.HitPause(d)) && bLands) {
        fd.HitFlag = VbTrue;
        sounds.Play(3);
        fld.BigBlowTicks = 2;
        fld.BigBlowPos(1) = ToInteger(static_cast<long long>(md.Body.Left) - 35);
        fld.BigBlowPos(2) = md.Body.Top;
        ApplyDamage(fld, nDamage, d);
      } else if (fa.State == action::SuperMove) {
        fd.HitFlag = VbFalse;
        fld.FireHitTicks = 2;
        fld.FireHitPos(1) = ToInteger(static_cast<long long>(md.Body.Left) - 35);
        fld.FireHitPos(2) = ma.Attack.Top;
        ApplyDamage(fld, 100, d);
        sounds.Play(HitVoice(fld, d));
      } else {
        fld.FireHitTicks = 2;
        fld.FireHitPos(1) = ToInteger(static_cast<long long>(md.Body.Left) - 35);
        fld.FireHitPos(2) = ma.Attack.Top;
      }
      fa.State = 2;
      fa.Frame = 1;
      sounds.Stop(SpecialVoice(fld, 1));
      sounds.Stop(SpecialVoice(fld, 2));
    });

    if (!bProjectile) {
      Attempt([&] {
        if (!bOverlap) {
          fd.HitFlag = VbFalse;
          return;
        }
        if (bLands) {
          fd.HitFlag = VbTrue;
          if (IsProjectileAction(fd.State)) sounds.Stop(SpecialVoice(fld, d));
          ApplyDamage(fld, nDamage, d);
          return;
        }
        // Stopped: the leading edge of the attack and the near edge of the
        // defender's sprite meet halfway.
        fd.HitFlag = VbFalse;
        if (FacesRight(fa.Facing)) {
          double dOv = static_cast<double>(ma.Attack.Right) - fd.X;
          fa.X = CInt(fa.X - dOv / 2);
          fd.X = CInt(fd.X + dOv / 2);
        } else {
          double dOv = static_cast<double>(fd.X) + SpriteWidth(fd.Sprites(fd.CurSprite)) - ma.Attack.Left;
          fa.X = CInt(fa.X + dOv / 2);
          fd.X = CInt(fd.X - dOv / 2);
        }
      });
    }
  }

  // Reaction.
  if (!IsTrue(fd.HitFlag)) return;
  fld.HitPause(d) = VbTrue;
  Attempt([&] {
    double dCx = (std::max(ma.Attack.Left, md.Body.Left) + std::min(ma.Attack.Right, md.Body.Right)) / 2.0;
    double dCy = (std::max(ma.Attack.Top, md.Body.Top) + std::min(ma.Attack.Bottom, md.Body.Bottom)) / 2.0;
    fd.HitX = CLng(dCx - 50);
    fd.HitY = CLng(dCy - 50);
  });
  Attempt([&] {
    if (Mod(fa.Actions(fa.State).Frames(fa.Frame).Damage1, 10) == 9) {
      // Knock-down blow.
      fld.HitPause(d) = VbFalse;
      fd.State = 10;
      fd.Frame = 2;
      fd.Facing = OppositeFacing(fa.Facing);
      fd.MoveDir = 0;
    } else if (IsJumpAction(fd.State) || fd.Y < 390 || fa.State == action::SuperMove) {
      fd.State = 10;
      fd.Frame = 2;
      fd.Facing = OppositeFacing(fa.Facing);
    } else {
      fd.State = 7;
      fd.Frame = 1;
    }
  });
  Attempt([&] { sounds.Play(HitVoice(fld, d)); });
}

}  // namespace

// Once per simulated tick when no throw runs: boxes, projectile clash, then
// side 1 and side 2 as defender against the boxes measured first. Always
// reports true.
bool CheckHit(FightState& fld, FightSounds& sounds) {
  SideBoxes m1, m2;
  MeasureSide(fld, 1, m1);
  MeasureSide(fld, 2, m2);
  bool bClash = false;
  Attempt([&] { bClash = CheckClash(fld, sounds, m1, m2); });
  if (bClash) return true;
  CheckDefender(fld, sounds, 1, m1, m2);
  CheckDefender(fld, sounds, 2, m2, m1);
  return true;
}
