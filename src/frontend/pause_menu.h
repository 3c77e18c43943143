// The pause menu of a match (P, Pause, a pad's Start): Resume, Move list
// (of the fighters in the match), Controls, Restart match (against the computer and in training), Quit match (asked
// first; yes forfeits as Esc does until the match is over), over the frozen
// fight. The fight does not tick while it is open, and no key it takes
// reaches the fight, so a match paused and resumed plays as one never
// paused. Online only Resume and Move list are offered and the match runs
// on under them. Up/Down (either side), Enter, Space, a light punch or a pad's A
// choose; Esc or a pad's B go back. Used by the game screen's key handlers
// during a match.
#pragma once

#include "base/vb_types.h"
#include "platform/pad_source.h"

class frmFld;

// The pause menu's share of the key-downs during a match: P and Pause open
// it (and close it), and while it is open its keys are its own; true when
// the key was the menu's. Other keys of a paused match are held back by the
// caller; releases are never taken, so nothing stays held.
bool PauseMenuKeyDown(frmFld& fld, Integer KeyCode);
// Characters while the menu is open or the match is paused are held back (true).
bool PauseMenuKeyPress(frmFld& fld, Integer KeyAscii);
// A pad's A and B while the menu is open; true when taken.
bool PauseMenuPad(frmFld& fld, const PadEvent& event);
// True while the menu is open.
bool PauseMenuOpen(const frmFld& fld);

// Online the match runs on under the menu (fld.PauseMenu.RunsOn): the
// session hands it every key-down of this machine as the keyboard gave it;
// true when the key is the menu's or the menu (or its move list) is open,
// and the key must not reach the fight (bSwallowPress: nor its character).
// Releases always reach the fight, and the ticks' inputs never reach the
// menu.
bool RunningPauseKeyDown(frmFld& fld, Integer KeyCode, bool& bSwallowPress);
// Draws the open menu, or the move list opened from it, into the back buffer.
void DrawRunningPauseMenu(frmFld& fld);
// The match is over: the menu and its move list close.
void ClosePauseMenu(frmFld& fld);
