// The fight's short-lived objects: the pair of large sparks of two
// projectiles that cancelled each other, the projectiles in flight, and the
// sparks of a projectile that landed or was stopped. The hit check starts a
// spark with its counter at 2; each drawn tick shows the picture of the
// counter's number and counts it down. Steps of DrawScene.
#include <exception>

#include "draw/clip.h"
#include "draw/draw.h"
#include "draw/draw_common.h"

namespace {

constexpr Long BlowW = 155, BlowH = 150;
constexpr Long BigBlowW = 120, BigBlowH = 180;
constexpr Long FireHitW = 100, FireHitH = 100;

// A spark at stage x, screen y: cut at the sides and the bottom edge.
bool DrawSpark(DrawState& fld, Long nStageX, Long nY, Long nWidth, Long nHeight, Integer ddsIndex) {
  const Long nScreenX = nStageX - CameraX(fld);
  const ScreenSpan span = ClipSpan(nScreenX, nWidth);
  if (nY + nHeight > 480) nHeight = 480 - nY;
  if (!SpanShown(span)) return true;
  const BlitMotion motion{Mover::World, true, BlitRect{nScreenX, nY, nWidth, nHeight, 0, 0}};
  return BltClipped(fld, span.X, nY, span.Width, nHeight, ddsIndex, span.SrcX, 0, motion);
}

// A projectile in flight, if the fighter's throwing action has reached its
// last frame. Right-facing throwers use the mirrored images when the
// projectile has them.
bool DrawProjectile(DrawState& fld, int nSide, Integer nAction, const ProjectileRecord& fire,
                    const VbArray3<Integer, 1, 2, 1, 2, 1, 3>& plain,
                    const VbArray3<Integer, 1, 2, 1, 2, 1, 3>& mirrored) {
  const FighterRecord& f = ActiveFighter(fld, nSide);
  if (f.State != nAction || f.Frame < f.Actions(nAction).FrameCount) return true;
  const Long nScreenX = static_cast<Long>(fire.XOff) + f.X - CameraX(fld);
  const ScreenSpan span = ClipSpan(nScreenX, fire.W);
  const int nMember = fld.ActiveMember(nSide);
  fld.MotionPictures.Anchor(ShotMover(nSide), nScreenX, fire.Y, nMember * 100 + nAction);
  if (!SpanShown(span)) return true;
  const bool bMirrored = f.Facing == 2 && IsTrue(fire.Mirror);
  const Integer ddsIndex = bMirrored ? mirrored(nSide, nMember, f.FireImage) : plain(nSide, nMember, f.FireImage);
  const BlitMotion motion{ShotMover(nSide), true, BlitRect{nScreenX, fire.Y, fire.W, fire.H, 0, 0}};
  return BltClipped(fld, span.X, fire.Y, span.Width, fire.H, ddsIndex, span.SrcX, 0, motion);
}

}  // namespace

bool DrawBlowSparks(DrawState& fld) {
  if (fld.BlowTicks <= 0) return true;
  for (int i = 1; i <= 2; ++i) {
    if (!DrawSpark(fld, fld.BlowPos(i, 1), fld.BlowPos(i, 2), BlowW, BlowH, fld.BlowSurf(fld.BlowTicks)))
      return false;
  }
  --fld.BlowTicks;
  return true;
}

bool DrawProjectiles(DrawState& fld) {
  for (int nSide = 1; nSide <= 2; ++nSide) {
    const FighterRecord& f = ActiveFighter(fld, nSide);
    if (!DrawProjectile(fld, nSide, 22, f.Fire1, fld.FireSurf1, fld.FireSurf1Mirror)) return false;
    if (!DrawProjectile(fld, nSide, 15, f.Fire2, fld.FireSurf2, fld.FireSurf2Mirror)) return false;
  }
  return true;
}

bool DrawHitSparks(DrawState& fld) {
  try {
    if (fld.BigBlowTicks > 0) {
      if (!DrawSpark(fld, fld.BigBlowPos(1), fld.BigBlowPos(2), BigBlowW, BigBlowH,
                     fld.BigBlowSurf(fld.BigBlowTicks)))
        return false;
      --fld.BigBlowTicks;
    }
    if (fld.FireHitTicks > 0) {
      if (!DrawSpark(fld, fld.FireHitPos(1), fld.FireHitPos(2), FireHitW, FireHitH,
                     fld.FireHitSurf(fld.FireHitTicks)))
        return false;
      --fld.FireHitTicks;
    }
    return true;
  } catch (const std::exception& e) {
    NoteDrawingFault(fld, e);
    return false;
  }
}
