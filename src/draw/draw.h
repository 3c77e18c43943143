// Drawing one picture of the fight: stage and camera, shadows and fighters,
// projectiles and sparks, status display and faces, round-start caption.
#pragma once

#include "base/vb_types.h"

class frmFld;

// Composes and shows one picture; true when the fight logic may run this tick.
bool DrawScene(frmFld& fld);
bool DrawStage(frmFld& fld);
bool DrawShadows(frmFld& fld);
bool DrawFighters(frmFld& fld);
bool DrawBlowSparks(frmFld& fld);
bool DrawProjectiles(frmFld& fld);
bool DrawHitSparks(frmFld& fld);
bool DrawStatus(frmFld& fld);
bool DrawDigit(frmFld& fld, Integer digit, Long x, Long y);
bool DrawFaces(frmFld& fld);
bool RunBanner(frmFld& fld);
void DrawBanner(frmFld& fld, Integer step);
