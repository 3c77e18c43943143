// Small helpers shared by the drawing steps of the fight picture.
#pragma once

#include <exception>

#include "base/vb_error.h"
#include "content/fighter.h"
#include "shell/game_state.h"

// Keeps the text of a run-time failure inside a drawing step, so that a
// picture that keeps failing can be told by its cause.
void NoteDrawingFault(frmFld& fld, const std::exception& e);

// The fighter a side has on the field.
inline FighterRecord& ActiveFighter(frmFld& fld, int nSide) {
  return fld.Fighters(nSide, fld.ActiveMember(nSide));
}

// Actions 15 and 22 hold their last pose while their projectile flies.
inline bool IsProjectileAction(Integer nState) { return nState == 15 || nState == 22; }

// The camera: the stage x at screen column 0. Without a stage there is no
// picture to place things in.
inline Long CameraX(const frmFld& fld) {
  if (!fld.Stage) throw VbError(VbErrorCode::InvalidProcedureCall, "no stage");
  return fld.Stage->BottomX;
}
