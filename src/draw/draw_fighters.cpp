// The two active fighters: DrawShadows fixes each fighter's sprite for the
// tick and puts an oval shadow on the floor under the middle of its body;
// DrawFighters wraps finished animations, draws the sprites with an
// attacking or guarding fighter in front, and the small spark on a fighter
// that was just hit. Steps of DrawScene; the fight simulation of the same
// tick reads CurSprite and the wrapped Frame.
#include <algorithm>
#include <exception>

#include "base/vb_math.h"
#include "draw/clip.h"
#include "draw/draw.h"
#include "draw/draw_common.h"

namespace {

constexpr Long ShadowW = 150, ShadowH = 75;
constexpr Long HitSparkSize = 100;

// The sprite a fighter shows now. A projectile pose holds the last frame's
// sprite while the frame number runs on. Any other frame past the action's
// end shows frame 1, as DrawFighters wraps it right after the shadows, so
// the shadow matches the sprite drawn and never reads a frame the action
// does not have.
Integer CurrentSprite(const FighterRecord& f) {
  const ActionRecord& action = f.Actions(f.State);
  if (f.Frame > action.FrameCount) {
    if (IsProjectileAction(f.State)) return action.Frames(action.FrameCount).Sprite;
    return action.Frames(1).Sprite;
  }
  return action.Frames(f.Frame).Sprite;
}

bool DrawShadow(DrawState& fld, int nSide) {
  const FighterRecord& f = ActiveFighter(fld, nSide);
  const SpriteRecord& s = f.Sprites(f.CurSprite);
  const double dBottomX = CameraX(fld);
  const double dBodyMid = (static_cast<double>(s.BodyX2) + s.BodyX1) / 2;
  double dLeft;
  if (f.State == action::SuperMove) dLeft = f.X - dBottomX;
  else if (f.Facing == 2) dLeft = f.X + s.Right - dBodyMid - 75 - dBottomX;
  else dLeft = f.X + dBodyMid - s.Left - 75 - dBottomX;
  const Long nTop = (f.State == action::Fall && f.Frame == 3) ? 385 : 395;
  const Long nLeft = CInt(dLeft);
  const ScreenSpan span = ClipSpan(nLeft, ShadowW);
  fld.MotionPictures.Anchor(ShadowMover(nSide), nLeft, nTop, fld.ActiveMember(nSide));
  if (!SpanShown(span)) return true;
  const BlitMotion motion{ShadowMover(nSide), true, BlitRect{nLeft, nTop, ShadowW, ShadowH, 0, 0}};
  return BltClipped(fld, span.X, nTop, span.Width, ShadowH, fld.ShadowSurf, span.SrcX, 0, motion);
}

// Guards (4, 5) and attacks (above 11) are drawn in front.
bool DrawnInFront(Integer nState) {
  return nState == action::Guard || nState == action::CrouchGuard || nState > action::Jump;
}

// The small spark on a fighter hit this tick; its two pictures alternate at
// every spark that is due. The hit also ends the opponent's projectile move.
bool DrawHitSpark(DrawState& fld, int nSide) {
  const FighterRecord& f = ActiveFighter(fld, nSide);
  if (!IsTrue(f.HitFlag) || fld.BigBlowTicks != 0) return true;
  Long nX = f.HitX - CameraX(fld);
  const Long nY = f.HitY;
  const BlitMotion motion{Mover::World, true, BlitRect{nX, nY, HitSparkSize, HitSparkSize, 0, 0}};
  Long nWidth = HitSparkSize, nHeight = HitSparkSize, nSrcX = 0;
  if (nX < 0) {
    nWidth = HitSparkSize + nX;
    nSrcX = -nX;
    nX = 0;
  }
  if (nX + nWidth > 640) nWidth = 640 - nX;
  if (nY + HitSparkSize > 480) nHeight = 480 - nY;
  fld.HitToggle = ToInteger(Mod(fld.HitToggle + 1, 2));
  if (nWidth > 1 && nX < 639) {
    if (!BltClipped(fld, nX, nY, nWidth, nHeight, fld.HitSurf(nSide, fld.HitToggle + 1), nSrcX, 0, motion))
      return false;
  }
  FighterRecord& opponent = ActiveFighter(fld, 3 - nSide);
  if (IsProjectileAction(opponent.State)) {
    opponent.State = 2;
    opponent.Frame = 1;
  }
  return true;
}

bool DrawFighter(DrawState& fld, int nSide) {
  const FighterRecord& f = ActiveFighter(fld, nSide);
  const SpriteRecord& s = f.Sprites(f.CurSprite);
  const Long nBottomX = CameraX(fld);
  Long nWidth = static_cast<Long>(s.Right) - s.Left + 1;
  const Long nHeight = static_cast<Long>(s.Bottom) - s.Top + 1;
  const int nMember = fld.ActiveMember(nSide);
  fld.MotionPictures.Anchor(FighterMover(nSide), f.X - nBottomX, f.Y, nMember);
  if (f.X > nBottomX + 639 || f.X + nWidth < nBottomX) return true;
  Long nTargetX = f.X - nBottomX;
  const Long nTargetY = f.Y - nHeight;
  Long nSrcX;
  Integer nSheet;
  if (f.Facing == 2) {
    nSrcX = 639 - s.Right;
    nSheet = fld.SheetSurfMirror(nSide, nMember);
  } else {
    nSrcX = s.Left;
    nSheet = fld.SheetSurf(nSide, nMember);
  }
  const BlitMotion motion{FighterMover(nSide), true, BlitRect{nTargetX, nTargetY, nWidth, nHeight, nSrcX, s.Top}};
  if (nTargetX < 0) {
    nWidth += nTargetX;
    nSrcX -= nTargetX;
    nTargetX = 0;
  } else if (nTargetX + nWidth > 640) {
    nWidth = 640 - nTargetX;
  }
  nSrcX = std::clamp<Long>(nSrcX, 0, 639);
  if (nWidth > 1 && nTargetX < 639) {
    if (!BltClipped(fld, nTargetX, nTargetY, nWidth, nHeight, nSheet, nSrcX, s.Top, motion)) return false;
  }
  return DrawHitSpark(fld, nSide);
}

}  // namespace

bool DrawShadows(DrawState& fld) {
  for (int nSide = 1; nSide <= 2; ++nSide) {
    FighterRecord& f = ActiveFighter(fld, nSide);
    f.CurSprite = CurrentSprite(f);
  }
  for (int nSide = 1; nSide <= 2; ++nSide) {
    if (!DrawShadow(fld, nSide)) return false;
  }
  return true;
}

bool DrawFighters(DrawState& fld) {
  try {
    const int nFront = DrawnInFront(ActiveFighter(fld, 1).State) ? 1 : 2;
    for (int nSide = 1; nSide <= 2; ++nSide) {
      FighterRecord& f = ActiveFighter(fld, nSide);
      if (!IsProjectileAction(f.State) && f.Frame > f.Actions(f.State).FrameCount) f.Frame = 1;
      f.CurSprite = CurrentSprite(f);
    }
    if (!DrawFighter(fld, 3 - nFront)) return false;
    return DrawFighter(fld, nFront);
  } catch (const std::exception& e) {
    NoteDrawingFault(fld, e);
    return false;
  }
}
