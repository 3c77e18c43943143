// Stage bounds and separation: keeps both active fighters on the stage and
// pushes their bodies apart when they overlap, and fixes each fighter's
// current sprite, which the throw and hit checks use.
#include "base/vb_math.h"
#include "fight/fight.h"
#include "fight/fight_geometry.h"

namespace {

// The sprite shown now: a projectile action in flight holds its last frame.
Integer CurrentSprite(const FighterRecord& f) {
  const ActionRecord& action = f.Actions(f.State);
  Integer nFrame = f.Frame;
  if (IsProjectileAction(f.State) && f.Frame > action.FrameCount) nFrame = action.FrameCount;
  return action.Frames(nFrame).Sprite;
}

bool SkipsSeparation(Integer nState) {
  return IsJumpAction(nState) || nState == action::Throwing || IsProjectileAction(nState);
}

}  // namespace

// Run twice by every simulated tick: after the fighters have moved and after
// the throw or hit check.
void KeepApart(FightState& fld) {
  FighterRecord* f[3] = {nullptr, &ActiveFighter(fld, 1), &ActiveFighter(fld, 2)};
  Integer w[3] = {0, 0, 0};
  for (Integer s = 1; s <= 2; ++s) {
    f[s]->CurSprite = CurrentSprite(*f[s]);
    w[s] = SpriteWidth(f[s]->Sprites(f[s]->CurSprite));
  }

  // Stage ends: a fighter with its back against an end is cornered.
  Integer nCornered = 0;
  Integer nStageWidth = f[2]->StageWidth;
  for (Integer s = 1; s <= 2; ++s) {
    if (f[s]->X < 0) {
      f[s]->X = 0;
      if (FacesRight(f[s]->Facing)) nCornered = s;
    }
    Integer nMaxX = ToInteger(static_cast<long long>(nStageWidth) - w[s]);
    if (f[s]->X > nMaxX) {
      f[s]->X = nMaxX;
      if (!FacesRight(f[s]->Facing)) nCornered = s;
    }
  }

  Integer nLeft[3] = {0, 0, 0};
  Integer nRight[3] = {0, 0, 0};
  for (Integer s = 1; s <= 2; ++s) {
    const SpriteRecord& sprite = f[s]->Sprites(f[s]->CurSprite);
    nLeft[s] = BodyLeftX(f[s]->X, f[s]->Facing, sprite);
    nRight[s] = BodyRightX(f[s]->X, f[s]->Facing, sprite);
  }

  if (SkipsSeparation(f[1]->State) || SkipsSeparation(f[2]->State)) return;

  // The pair, judged from the start-of-tick facings: A on the left, B on the right.
  bool bPrev1Right = FacesRight(PrevActiveFighter(fld, 1).Facing);
  bool bPrev2Right = FacesRight(PrevActiveFighter(fld, 2).Facing);
  Integer a = 0, b = 0;
  if (nRight[1] < nLeft[2] + 160 && bPrev1Right && !bPrev2Right) {
    a = 1;
    b = 2;
  } else if (nRight[2] < nLeft[1] + 160 && bPrev2Right && !bPrev1Right) {
    a = 2;
    b = 1;
  } else {
    return;
  }

  FighterRecord& fa = *f[a];
  FighterRecord& fb = *f[b];
  if (nLeft[b] < nRight[a]) {
    long long nOv = static_cast<long long>(nRight[a]) - nLeft[b];
    if (nCornered == 0) {
      // Each moves away by half the overlap, A by one pixel more.
      fa.X = CInt(fa.X - nRight[a] / 2.0 + nLeft[b] / 2.0 - 1);
      fb.X = CInt(nRight[a] / 2.0 + fb.X - nLeft[b] / 2.0);
    } else if (nCornered == a) {
      fb.X = ToInteger(fb.X + nOv + 1);
    } else {
      fa.X = ToInteger(fa.X - nOv);
    }
  }
  if (fa.X >= fb.X) {
    fa.X = ToInteger(static_cast<long long>(fb.X) - 2);
    fb.X = ToInteger(static_cast<long long>(fb.X) + 1);
  }
}
