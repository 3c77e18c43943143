// One picture of the fight: DrawScene holds the fighters within reach of
// each other, runs the drawing steps bottom layer first, drives the
// round-start caption and shows the picture; DrawStage moves the camera and
// draws background, item and floor. Called once per fight tick by FightTick
// (and by the result screen).
#include <cstdlib>
#include <exception>
#include <string>

#include "base/game_path.h"
#include "base/vb_math.h"
#include "draw/clip.h"
#include "draw/draw.h"
#include "draw/draw_common.h"
#include "draw/hitbox_view.h"

namespace {

// The most the two fighters may stand apart.
constexpr Long MaxReach = 460;

// How far a side moves in its current frame; a fighter hit this tick or
// holding a projectile pose counts as standing still.
Long SideStep(const FighterRecord& f) {
  if (IsTrue(f.HitFlag) || IsProjectileAction(f.State)) return 0;
  return f.Actions(f.State).Frames(f.Frame).DX;
}

// Pulls back the fighter who moved more this frame when the two are more
// than MaxReach apart; on equal steps side 2 gives way.
void KeepWithinReach(DrawState& fld) {
  FighterRecord& f1 = ActiveFighter(fld, 1);
  FighterRecord& f2 = ActiveFighter(fld, 2);
  const bool bSide1Moved = std::abs(SideStep(f1)) > std::abs(SideStep(f2));
  const Long x1 = f1.X, x2 = f2.X;
  if (x1 - x2 > MaxReach) {
    if (bSide1Moved) f1.X = ToInteger(x2 + MaxReach);
    else f2.X = ToInteger(x1 - MaxReach);
  } else if (x2 - x1 > MaxReach) {
    if (bSide1Moved) f1.X = ToInteger(x2 - MaxReach);
    else f2.X = ToInteger(x1 + MaxReach);
  }
}

// The stage item: a screen-fixed picture whose top edge is ItemY above the
// bottom of the screen. Sets bDrawn when it was put on the screen.
bool DrawItem(DrawState& fld, bool& bDrawn) {
  CBack& stage = *fld.Stage;
  bDrawn = false;
  const Long nItemX = stage.ItemX, nItemY = stage.ItemY, nItemW = stage.ItemW, nItemH = stage.ItemH;
  if (!(nItemX > 10 - nItemW && nItemY > 0 && nItemX < 630)) return true;
  Long nTargetX = nItemX, nWidth = nItemW, nSrcX = 0;
  if (nItemX < 0) {
    nTargetX = 0;
    nSrcX = -nItemX;
    nWidth = nItemX + nItemW;
  }
  // Cut at the right edge after the left one, so that an item wider than the
  // screen keeps its source column when it hangs over both edges.
  if (nTargetX + nWidth > 640) nWidth = 640 - nTargetX;
  fld.MotionPictures.Anchor(Mover::Item, nItemX, 480 - nItemY, 0);
  const BlitMotion motion{Mover::Item, true, BlitRect{nItemX, 480 - nItemY, nItemW, nItemH, 0, 0}};
  if (!BltClipped(fld, nTargetX, 480 - nItemY, nWidth, nItemH, fld.ItemSurf, nSrcX, 0, motion)) return false;
  bDrawn = true;
  return true;
}

// The floor: picture 1 holds stage x 0..480, picture 2 stage x 480..959;
// the second piece covers the last column of the first.
bool DrawFloor(DrawState& fld) {
  const Long nBottomX = fld.Stage->BottomX, nBottomH = fld.Stage->BottomH;
  const Long nTop = 480 - nBottomH;
  // Moving with the camera, each piece is the whole picture cut to the screen.
  const BlitMotion first{Mover::World, true, BlitRect{-nBottomX, nTop, 481, nBottomH, 0, 0}};
  const BlitMotion second{Mover::World, true, BlitRect{480 - nBottomX, nTop, 640, nBottomH, 0, 0}};
  if (!BltClipped(fld, 0, nTop, 481 - nBottomX, nBottomH, fld.BottomSurf(1), nBottomX, 0, first)) return false;
  return BltClipped(fld, 480 - nBottomX, nTop, nBottomX + 160, nBottomH, fld.BottomSurf(2), 0, 0, second);
}

}  // namespace

bool DrawStage(DrawState& fld) {
  try {
    if (!fld.Stage || !fld.Gfx) return false;
    fld.Stage->BottomXUp(ActiveFighter(fld, 1).X, ActiveFighter(fld, 2).X);
    fld.MotionPictures.Anchor(Mover::World, -fld.Stage->BottomX, 0, 0);
    fld.Gfx->ClearBack();
    if (!BltClipped(fld, 0, 0, 640, 480, fld.BackSurf(1), 0, 0)) return false;
    fld.Stage->ItemPosUpdate();
    bool bItemDrawn = false;
    if (!DrawItem(fld, bItemDrawn)) return false;
    // A flash covers the floor for the ticks it is on. The picture is still
    // shown with the fighters over it and the fight runs on: dropping these
    // pictures would hide the flash and stall the fight every time it fires.
    if (bItemDrawn && IsTrue(fld.Stage->Flash)) return true;
    return DrawFloor(fld);
  } catch (const std::exception& e) {
    NoteDrawingFault(fld, e);
    if (fld.Stage) fld.PictureFault = DisplayName("c" + fld.Stage->Head + "\\back.dat") + ": " + fld.PictureFault;
    return false;
  }
}

namespace {

// The drawing steps bottom layer first, with the names a failure is told by.
struct DrawingStep {
  bool (*Draw)(DrawState&);
  const char* Name;
};
constexpr DrawingStep DrawingSteps[] = {
    {DrawStage, "the stage"},         {DrawShadows, "the shadows"},   {DrawBlowSparks, "the clash sparks"},
    {DrawProjectiles, "the projectiles"}, {DrawFighters, "the fighters"}, {DrawHitSparks, "the hit sparks"},
    {DrawStatus, "the status display"}, {DrawFaces, "the faces"}};

}  // namespace

void NoteDrawingFault(DrawState& fld, const std::exception& e) { fld.PictureFault = e.what(); }

namespace {

// Starts recording the picture of this tick, with what tells a jump.
void BeginMotionPicture(DrawState& fld) {
  const FighterRecord& f1 = ActiveFighter(fld, 1);
  const FighterRecord& f2 = ActiveFighter(fld, 2);
  FightPicture header;
  header.Time = fld.LastTick.Fight;
  header.Timer = fld.Timer;
  header.Order = f1.X < f2.X ? -1 : (f1.X > f2.X ? 1 : 0);
  // The thrower's action 14 and the victim's 10 may carry a fighter across.
  header.Throwing = f1.State == action::Throwing || f2.State == action::Throwing ||
                    f1.State == action::KnockedDown || f2.State == action::KnockedDown;
  fld.MotionPictures.Begin(header);
}

}  // namespace

// Counts the pictures in a row that could not be drawn, with the step that
// failed, so that the fight tick can give up a match that cannot be shown.
bool DrawScene(DrawState& fld) {
  KeepWithinReach(fld);
  if (fld.MotionPictures.Active() && fld.Gfx && fld.Gfx->PicturesOn()) BeginMotionPicture(fld);
  for (const DrawingStep& step : DrawingSteps) {
    fld.PictureFault.clear();
    if (step.Draw(fld)) continue;
    fld.MotionPictures.Drop();
    ++fld.FailedPictures;
    fld.PictureFault = fld.PictureFault.empty() ? std::string(step.Name) : step.Name + (": " + fld.PictureFault);
    return false;
  }
  fld.FailedPictures = 0;
  fld.PictureFault.clear();
  if (fld.FightCaption > 0) {
    RunBanner(fld);
    fld.FightCaption = ToInteger(fld.FightCaption - 1);
  }
  // The views over the fight draw pixels only; a tick run again without
  // pictures leaves them out.
  if (fld.Gfx->PicturesOn()) {
    DrawRoundMarks(fld);
    if (fld.ShowHitboxes) DrawHitboxView(fld);
    if (fld.DrawOverFight) fld.DrawOverFight(fld);
  }
  // A recorded picture is shown by the smooth view, at the display's
  // refresh; one with a view over it is shown as drawn.
  if (fld.MotionPictures.Recording() && !fld.ShowHitboxes && !fld.DrawOverFight) {
    fld.MotionPictures.Finish();
  } else {
    fld.MotionPictures.Drop();
    fld.Gfx->Flip();
  }
  return fld.FightCaption == 0;
}
