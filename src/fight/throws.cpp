// Throws: a throw starts from the first frame of the throw attempt (action
// 18) when the two body boxes are close enough; the thrower goes into action
// 14, the victim into action 10, and the throw's damage is dealt at once.
// While a throw runs the fight tick skips the hit check.
#include "base/vb_math.h"
#include "fight/fight.h"
#include "fight/fight_geometry.h"

namespace {

// T throws V.
void StartThrow(FightState& fld, FightSounds& sounds, Integer t, Integer v) {
  FighterRecord& ft = ActiveFighter(fld, t);
  FighterRecord& fv = ActiveFighter(fld, v);
  ft.State = 14;
  fv.State = 10;
  fv.Frame = 1;
  fv.Facing = ft.Facing;
  ApplyDamage(fld, 10, v);
  sounds.Stop(1);
}

// The thrower's Damage2 of frame 2 of action 14, scaled by its side.
void DealThrowDamage(FightState& fld, FightSounds& sounds, Integer v) {
  Integer t = OtherSide(v);
  FighterRecord& fv = ActiveFighter(fld, v);
  fv.HitFlag = VbFalse;
  sounds.Stop(SpecialVoice(fld, v));
  Single sDamage = static_cast<Single>(ActiveFighter(fld, t).Actions(14).Frames(2).Damage2) * fld.DamageScale(t);
  ApplyDamage(fld, CInt(sDamage), v);
}

bool IsThrownVictim(const FighterRecord& f) { return f.State == action::KnockedDown && f.Frame == 1; }

}  // namespace

// Once per simulated tick before the hit check. True when a throw started in
// this call or a fighter is throwing (the hit check is skipped then).
bool CheckThrow(FightState& fld, FightSounds& sounds) {
  // Body edges from the start-of-tick places and sprites, current facings.
  Integer nLeft[3] = {0, 0, 0};
  Integer nRight[3] = {0, 0, 0};
  for (Integer s = 1; s <= 2; ++s) {
    const FighterRecord& p = PrevActiveFighter(fld, s);
    const SpriteRecord& sprite = p.Sprites(p.CurSprite);
    Integer nFacing = ActiveFighter(fld, s).Facing;
    nLeft[s] = BodyLeftX(p.X, nFacing, sprite);
    nRight[s] = BodyRightX(p.X, nFacing, sprite);
  }
  FighterRecord& f1 = ActiveFighter(fld, 1);
  FighterRecord& f2 = ActiveFighter(fld, 2);
  if (IsTrue(f1.HitFlag) || IsTrue(f2.HitFlag)) return false;
  if (f1.State == action::Throwing || f2.State == action::Throwing) return true;
  for (const FighterRecord* f : {&f1, &f2})
    if (IsProjectileAction(f->State) || f->State == action::KnockedDown) return false;
  if (f1.Y != 440 || f2.Y != 440) return false;
  if (IsTrue(f1.Actions(f1.State).Frames(f1.Frame).Guard2) || IsTrue(f2.Actions(f2.State).Frames(f2.Frame).Guard2))
    return false;

  // The fighter on the left must face right.
  Integer l = 0, r = 0;
  if (FacesRight(f1.Facing) && f1.X < f2.X) {
    l = 1;
    r = 2;
  } else if (FacesRight(f2.Facing) && f2.X < f1.X) {
    l = 2;
    r = 1;
  } else {
    return false;
  }
  long long nGap = static_cast<long long>(nLeft[r]) - nRight[l];
  auto grabs = [&](Integer s) {
    const FighterRecord& f = ActiveFighter(fld, s);
    return nGap < f.ThrowRange && f.State == action::ThrowAttempt && f.Frame == 1;
  };
  bool bLeftGrabs = grabs(l);
  bool bRightGrabs = grabs(r);
  if (bLeftGrabs && bRightGrabs) {
    if (fld.Rng.Rnd() <= 0.5f)
      StartThrow(fld, sounds, r, l);
    else
      StartThrow(fld, sounds, l, r);
  } else if (bLeftGrabs) {
    StartThrow(fld, sounds, l, r);
  } else if (bRightGrabs) {
    StartThrow(fld, sounds, r, l);
  } else {
    return false;
  }

  if (IsThrownVictim(f1))
    DealThrowDamage(fld, sounds, 1);
  else if (IsThrownVictim(f2))
    DealThrowDamage(fld, sounds, 2);
  return true;
}
