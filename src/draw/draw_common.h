// Small helpers shared by the drawing steps of the fight picture.
#pragma once

#include <exception>

#include "base/vb_error.h"
#include "content/fighter.h"
#include "draw/draw_state.h"
#include "fight/fight_geometry.h"

// Keeps the text of a run-time failure inside a drawing step, so that a
// picture that keeps failing can be told by its cause.
void NoteDrawingFault(DrawState& fld, const std::exception& e);

// The camera: the stage x at screen column 0. Without a stage there is no
// picture to place things in.
inline Long CameraX(const DrawState& fld) {
  if (!fld.Stage) throw VbError(VbErrorCode::InvalidProcedureCall, "no stage");
  return fld.Stage->BottomX;
}
