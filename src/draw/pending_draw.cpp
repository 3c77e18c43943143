// Placeholder definitions until this subsystem lands; its owner deletes this file.
#include "draw/draw.h"
#include "shell/game_state.h"
// Nothing here touches the picture or the fight's state; since DrawScene returns false, RunTick
// leaves its tick before the round clock, the fighters and the hit checks run.
bool DrawScene(frmFld&) { return false; }
bool DrawStage(frmFld&) { return false; }
bool DrawShadows(frmFld&) { return false; }
bool DrawFighters(frmFld&) { return false; }
bool DrawBlowSparks(frmFld&) { return false; }
bool DrawProjectiles(frmFld&) { return false; }
bool DrawHitSparks(frmFld&) { return false; }
bool DrawStatus(frmFld&) { return false; }
bool DrawDigit(frmFld&, Integer, Long, Long) { return false; }
bool DrawFaces(frmFld&) { return false; }
// Answers true at once, where the other bool functions here answer false.
bool RunBanner(frmFld&) { return true; }
void DrawBanner(frmFld&, Integer) {}
