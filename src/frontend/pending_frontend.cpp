// Placeholder definitions until this subsystem lands; its owner deletes this file.
#include "frontend/frontend.h"
#include "shell/game_state.h"
// Gives the front end minimal bodies: TitleMenu raises QuitFlag, the select, match and result
// screens return ScreenState to 0, the title menu's state, and the ticks, drawing and key handlers
// do nothing.
void TitleMenu(frmFld& fld) { fld.QuitFlag = VbTrue; }
void MenuTick(frmFld&) {}
void MenuMoved(frmFld&) {}
void MenuKeyDown(frmFld&, Integer) {}
// Assigned directly rather than through SetScreenState, which would also trace.
void SelectScreen(frmFld& fld) { fld.ScreenState = 0; }
void DrawSelect(frmFld&) {}
void SelectTick(frmFld&) {}
void WaitTick(frmFld&) {}
void SelectKeyDown(frmFld&, Integer) {}
void SelectKeyPress(frmFld&, Integer) {}
void StartMatch(frmFld& fld) { fld.ScreenState = 0; }
void ResultScreen(frmFld& fld) { fld.ScreenState = 0; }
void ResultTick(frmFld&) {}
void ForfeitKeyPress(frmFld&, Integer) {}
void frmFld::Form_KeyDown(Integer, Integer) {}
void frmFld::Form_KeyUp(Integer, Integer) {}
void frmFld::Form_KeyPress(Integer) {}
