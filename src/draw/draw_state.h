// The game's state as drawing the fight sees it: what fighter control sees
// (the fight's state, the platform, the fight's sounds), the graphics layer,
// the surface numbers of the match's pictures, and the views drawn over the
// fight. The game screen's frmFld is one; drawing reads nothing of the game
// above it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "base/vb_array.h"
#include "base/vb_types.h"
#include "control/control_state.h"
#include "draw/motion_picture.h"
#include "media/vbdd.h"

struct DrawState : ControlState {
  DrawState(Platform& platform, FightSounds& sounds) : ControlState(platform, sounds) {}

  std::unique_ptr<vbdd> Gfx;

  // The surfaces of the match's pictures (the loaders fill them).
  VbArray<Integer, 1, 2> BackSurf;
  VbArray<Integer, 1, 2> BottomSurf;
  Integer ItemSurf = 0;
  VbArray2<Integer, 1, 2, 1, 2> SheetSurf;
  VbArray2<Integer, 1, 2, 1, 2> SheetSurfMirror;
  VbArray3<Integer, 1, 2, 1, 2, 1, 3> FireSurf1;
  VbArray3<Integer, 1, 2, 1, 2, 1, 3> FireSurf1Mirror;
  VbArray3<Integer, 1, 2, 1, 2, 1, 3> FireSurf2;
  VbArray3<Integer, 1, 2, 1, 2, 1, 3> FireSurf2Mirror;
  VbArray2<Integer, 1, 2, 1, 2> FaceSurf;
  Integer ShadowSurf = 0;
  VbArray2<Integer, 1, 2, 1, 2> HitSurf;
  VbArray<Integer, 1, 2> BlowSurf;
  VbArray<Integer, 1, 2> BigBlowSurf;
  VbArray<Integer, 1, 2> FireHitSurf;
  Integer ViewerSurf = 0;
  Integer EnergySurf = 0;
  Integer FightSurf = 0;
  Integer EffectsLoaded = VbFalse;

  // ---- Match watch: a fight whose picture keeps failing is given up ----
  std::string PictureFault;  // why the last one failed ("the stage: Overflow")

  // ---- Views over the fight picture (not game state; they only draw) ----
  bool ShowHitboxes = false;  // F3 in a match: the hitbox view
  // Drawn into every finished fight picture just before it is shown.
  std::function<void(DrawState&)> DrawOverFight;
  // The fight pictures recorded for smooth motion (on only while a smooth
  // match runs).
  MotionRecorder MotionPictures;
};
