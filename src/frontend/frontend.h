// The front end: title menu, character select, match start with the
// one-player ladder, result screen; and their key handling. The main loop
// runs each screen (shell/screen_loop.h) while ScreenState names it; the
// keys reach them through the game screen's handlers, by the game mode.
#pragma once

#include <memory>

#include "base/vb_types.h"
#include "shell/screen_loop.h"

class frmFld;

std::unique_ptr<Screen> MakeTitleMenu(frmFld& fld);
// The title menu's start values (the screen sets them as it opens); the
// online screen's session leaves the game with them.
void SetTitleMenuValues(frmFld& fld);
void MenuTick(frmFld& fld);
void MenuMoved(frmFld& fld);
void MenuKeyDown(frmFld& fld, Integer KeyCode);

// No character picked or confirmed in any of the four slots.
void ClearPicks(frmFld& fld);
std::unique_ptr<Screen> MakeSelectScreen(frmFld& fld);
void DrawSelect(frmFld& fld);
void SelectTick(frmFld& fld);
void WaitTick(frmFld& fld);
void SelectKeyDown(frmFld& fld, Integer KeyCode);
void SelectKeyPress(frmFld& fld, Integer KeyAscii);

// The match start and the match: the screen runs the whole match as it
// enters (the match keeps its own loop, new_game.h).
std::unique_ptr<Screen> MakeStartMatch(frmFld& fld);
void StartMatch(frmFld& fld);

std::unique_ptr<Screen> MakeResultScreen(frmFld& fld);
// Runs the result screen to its end.
void ResultScreen(frmFld& fld);
void ResultTick(frmFld& fld);
