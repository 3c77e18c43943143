// Small helpers shared by the fight steps (and read by fighter control):
// the side's active fighter, sprite rectangles placed on the stage for either
// facing, and the sound buffers of the fighters' voices.
#pragma once

#include "base/vb_math.h"
#include "base/vb_types.h"
#include "content/fighter.h"
#include "fight/fight_state.h"

// The fighter on the field for a side, and its start-of-tick copy.
inline FighterRecord& ActiveFighter(FightState& fld, Integer side) {
  return fld.Fighters(side, fld.ActiveMember(side));
}
inline FighterRecord& PrevActiveFighter(FightState& fld, Integer side) {
  return fld.PrevFighters(side, fld.ActiveMember(side));
}
inline const FighterRecord& ActiveFighter(const FightState& fld, Integer side) {
  return fld.Fighters(side, fld.ActiveMember(side));
}
inline const FighterRecord& PrevActiveFighter(const FightState& fld, Integer side) {
  return fld.PrevFighters(side, fld.ActiveMember(side));
}

// A side's other member, resting while the active one fights: the one a tag
// brings in.
inline Integer PartnerMember(Integer member) { return member == 1 ? 2 : 1; }
inline FighterRecord& RestingPartner(FightState& fld, Integer side) {
  return fld.Fighters(side, PartnerMember(fld.ActiveMember(side)));
}
inline const FighterRecord& RestingPartner(const FightState& fld, Integer side) {
  return fld.Fighters(side, PartnerMember(fld.ActiveMember(side)));
}

// Actions 15 and 22 hold their last pose while their projectile flies.
inline bool IsProjectileAction(Integer nState) {
  return nState == action::SuperMove || nState == action::ProjectileMove;
}
// The three jumps: plain, with a hand attack, with a foot attack.
inline bool IsJumpAction(Integer nState) { return nState >= action::Jump && nState <= action::JumpFoot; }

// The other side.
inline Integer OtherSide(Integer side) { return side == 1 ? 2 : 1; }

// Facing 2 is right (drawn from the mirrored sheet); anything else is left.
inline bool FacesRight(Integer nFacing) { return nFacing == 2; }

// The facing opposite to nFacing: (nFacing Mod 2) + 1.
inline Integer OppositeFacing(Integer nFacing) { return ToInteger(Mod(nFacing, 2) + 1); }

// Width of a sprite as the fight measures it: Right - Left.
inline Integer SpriteWidth(const SpriteRecord& s) { return ToInteger(static_cast<long long>(s.Right) - s.Left); }

// A sheet x coordinate n of sprite s on the stage, for a fighter whose
// sprite's left edge is at nX: n - Left from the left edge facing left, and
// mirrored, Right - n, facing right.
inline Integer PlaceSheetX(Integer nX, Integer nFacing, const SpriteRecord& s, Integer n) {
  long long nOffset = FacesRight(nFacing) ? static_cast<long long>(s.Right) - n : static_cast<long long>(n) - s.Left;
  return ToInteger(nX + nOffset);
}

// A sheet y coordinate m on the screen, for a fighter whose sprite's bottom
// line is at nY.
inline Integer PlaceSheetY(Integer nY, const SpriteRecord& s, Integer m) {
  return ToInteger(static_cast<long long>(nY) + m - s.Bottom);
}

// A rectangle on the stage: x on the stage, y on the screen.
struct StageBox {
  Integer Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// Body edges: facing left X + BodyX1 - Left .. X + BodyX2 - Left; facing
// right (mirrored) X + Right - BodyX2 .. X + Right - BodyX1.
inline Integer BodyLeftX(Integer nX, Integer nFacing, const SpriteRecord& s) {
  return PlaceSheetX(nX, nFacing, s, FacesRight(nFacing) ? s.BodyX2 : s.BodyX1);
}
inline Integer BodyRightX(Integer nX, Integer nFacing, const SpriteRecord& s) {
  return PlaceSheetX(nX, nFacing, s, FacesRight(nFacing) ? s.BodyX1 : s.BodyX2);
}

// The body box of sprite s for a fighter at (nX, nY) facing nFacing.
inline StageBox PlaceBodyBox(Integer nX, Integer nY, Integer nFacing, const SpriteRecord& s) {
  StageBox box;
  box.Left = BodyLeftX(nX, nFacing, s);
  box.Right = BodyRightX(nX, nFacing, s);
  box.Top = PlaceSheetY(nY, s, s.BodyY1);
  box.Bottom = PlaceSheetY(nY, s, s.BodyY2);
  return box;
}

// The attack box of sprite s, placed the same way.
inline StageBox PlaceAttackBox(Integer nX, Integer nY, Integer nFacing, const SpriteRecord& s) {
  StageBox box;
  box.Left = PlaceSheetX(nX, nFacing, s, FacesRight(nFacing) ? s.AtkX2 : s.AtkX1);
  box.Right = PlaceSheetX(nX, nFacing, s, FacesRight(nFacing) ? s.AtkX1 : s.AtkX2);
  box.Top = PlaceSheetY(nY, s, s.AtkY1);
  box.Bottom = PlaceSheetY(nY, s, s.AtkY2);
  return box;
}

// The box of projectile p in flight for fighter f: step FireImage of p,
// mirrored within the image width W when the thrower faces right.
inline StageBox PlaceProjectileBox(const FighterRecord& f, const ProjectileRecord& p) {
  const StepRecord& s = p.Steps(f.FireImage);
  StageBox box;
  box.Top = ToInteger(static_cast<long long>(p.Y) + s.BoxY1);
  box.Bottom = ToInteger(static_cast<long long>(p.Y) + s.BoxY2);
  long long nBase = static_cast<long long>(f.X) + p.XOff;
  if (FacesRight(f.Facing)) {
    box.Left = ToInteger(nBase + p.W - s.BoxX2);
    box.Right = ToInteger(nBase + p.W - s.BoxX1);
  } else {
    box.Left = ToInteger(nBase + s.BoxX1);
    box.Right = ToInteger(nBase + s.BoxX2);
  }
  return box;
}

// Voice buffers of a side's active fighter: hit voice 4, 8, 12, 16; the
// special-move voice right after it; the win voice 6, 7 (side 1), 10, 11.
inline Integer HitVoice(const FightState& fld, Integer side) {
  return ToInteger(8LL * side + 4LL * fld.ActiveMember(side) - 8);
}
inline Integer SpecialVoice(const FightState& fld, Integer side) {
  return ToInteger(8LL * side + 4LL * fld.ActiveMember(side) - 7);
}
inline Integer WinVoice(const FightState& fld, Integer side) {
  return ToInteger(fld.ActiveMember(side) + (side == 1 ? 5 : 9));
}
