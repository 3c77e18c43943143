// The front end: title menu, character select, match start with the
// one-player ladder, result screen; and their key handling.
#pragma once

#include "base/vb_types.h"

class frmFld;

void TitleMenu(frmFld& fld);
// The title menu's start values (its handler sets them as it opens); the
// online screen's session leaves the game with them.
void SetTitleMenuValues(frmFld& fld);
void MenuTick(frmFld& fld);
void MenuMoved(frmFld& fld);
void MenuKeyDown(frmFld& fld, Integer KeyCode);

// No character picked or confirmed in any of the four slots.
void ClearPicks(frmFld& fld);
void SelectScreen(frmFld& fld);
void DrawSelect(frmFld& fld);
void SelectTick(frmFld& fld);
void WaitTick(frmFld& fld);
void SelectKeyDown(frmFld& fld, Integer KeyCode);
void SelectKeyPress(frmFld& fld, Integer KeyAscii);

void StartMatch(frmFld& fld);

void ResultScreen(frmFld& fld);
void ResultTick(frmFld& fld);
