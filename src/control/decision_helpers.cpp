// Shared steps of the two decision steps; see decision_helpers.h.
#include "control/decision_helpers.h"

#include <cmath>

#include "base/vb_math.h"
#include "control/control_state.h"
#include "fight/fight_geometry.h"

// Overflow-checked arithmetic and the frame, position and sound steps built on it. Sums widen to
// long long before ToInteger narrows them, so the range check sees the true result.
// StepIntoFirstFrame reads the action already stored in f.State, so State must be set before the
// call, while p still holds the earlier state and frame.
Integer IntAdd(Integer nA, Integer nB) { return ToInteger(static_cast<long long>(nA) + nB); }

Integer IntSub(Integer nA, Integer nB) { return ToInteger(static_cast<long long>(nA) - nB); }

// Widening before negating turns -32768 into 32768, which then overflows in ToInteger.
Integer IntAbs(Integer nValue) { return ToInteger(nValue < 0 ? -static_cast<long long>(nValue) : nValue); }

Integer SpriteWidth(const FighterRecord& f, Integer s) {
  const SpriteRecord& spr = f.Sprites(s);
  return IntSub(spr.Right, spr.Left);
}

Integer BodyEdge(const FighterRecord& f) {
  const SpriteRecord& s = f.Sprites(f.CurSprite);
  // Facing right mirrors the box inside the sprite, so BodyX2 gives the left edge: X 100, Right
  // 80, BodyX2 60 yield 120.
  if (FacesRight(f)) return IntSub(IntAdd(f.X, s.Right), s.BodyX2);
  return IntSub(IntAdd(f.X, s.BodyX1), s.Left);
}

Integer ChargedPower(Integer nPower) {
  Integer nCharged = IntAdd(nPower, 10);
  return nCharged > 125 ? Integer{125} : nCharged;
}

Integer FirstFrameHeight(const FighterRecord& f) {
  return IntSub(440, f.Actions(f.State).Frames(1).DY);
}

void NextLoopFrame(FighterRecord& f) {
  f.Frame = ToInteger(static_cast<long long>(Mod(f.Frame, f.Actions(f.State).FrameCount)) + 1);
}

Integer FrontEdgeX(const FighterRecord& f, const FighterRecord& p, Integer nDX) {
  const Integer nPrevWidth = SpriteWidth(p, p.Actions(p.State).Frames(p.Frame).Sprite);
  const Integer nNewWidth = SpriteWidth(f, f.Actions(f.State).Frames(1).Sprite);
  // X 100, DX 10 and widths 80 then 60 give 130, so the front edge lands at 190, just DX further
  // on.
  return IntSub(IntAdd(IntAdd(f.X, nDX), nPrevWidth), nNewWidth);
}

void StepIntoFirstFrame(FighterRecord& f, const FighterRecord& p) {
  f.Frame = 1;
  const Integer nDX = f.Actions(f.State).Frames(1).DX;
  // Facing right, a fighter starting or leaving a projectile move moves by
  // DX alone, without the width terms.
  if (!FacesRight(f))
    f.X = IntSub(f.X, nDX);
  else if (IsProjectileAction(p.State) || IsProjectileAction(f.State))
    f.X = IntAdd(f.X, nDX);
  else
    f.X = FrontEdgeX(f, p, nDX);
}

void StartProjectile(ProjectileRecord& fire, const FighterRecord& f) {
  if (FacesRight(f))
    fire.XOff = IntAdd(IntSub(fire.X0, fire.W), 130);
  else
    fire.XOff = IntSub(0, fire.X0);
}

Integer VoiceBuffer(const ControlState& fld, Integer side) {
  // Side 1 gets 5 or 9 for members 1 and 2, side 2 gets 13 or 17.
  return ToInteger(static_cast<long long>(side) * 8 + static_cast<long long>(fld.ActiveMember(side)) * 4 - 7);
}

void PlayControlSound(ControlState& fld, Integer dsbIndex) {
  fld.Sounds.Play(dsbIndex);
}

Integer RandomCommandMove(Integer nActionCount, Single r4) {
  const Integer nSpan = IntSub(nActionCount, 16);
  // In double the product of a 24-bit draw and a 16-bit span is exact.
  return CInt(Int(static_cast<double>(nSpan) * static_cast<double>(r4) + 16.0));
}
