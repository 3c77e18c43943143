// The game menu: F10 (or a pad's Back) over the title menu and the select
// screens, never in a match nor in an online session. Its entries, in
// order: Training (the two-player select screen with training on), Online,
// Replays, Move list, Controls (the controls screen of F1), Options, Back
// (closes the menu) and Quit (ends the game as the title menu's exit entry
// does). Up/Down move, Choose opens, Back closes (overlay_screen.h).
#pragma once

class frmFld;

// True where the menu may open: the title menu, or a select screen before
// the pause that starts its match, outside an online session.
bool GameMenuAllowed(const frmFld& fld);
// Runs the menu until it closes, from the key or pad handler that opens it
// (RunOverlay); traces {"ev":"screen","name":"game_menu"}.
void RunGameMenu(frmFld& fld);
