// The controls screen: F1 on the title menu or the select screen opens it.
// It lists each side's eight actions with their key and pad button; Up and
// Down (or W and S, or a pad's d-pad) choose a row, Left and Right the side,
// Enter (or a pad's a) waits for the new key or pad button. A key of the
// other side or one the game keeps is refused with a note; a key of the same
// side swaps places. The last row puts the defaults back. Esc (or a pad's
// Back) saves the settings file and returns to the screen it came from.
#pragma once

#include <string>

#include "base/vb_types.h"
#include "platform/pad_source.h"

class frmFld;

struct ControlsScreenState {
  bool Open = false;
  int Side = 1;         // 1 or 2
  int Row = 0;          // 0..7 the actions, 8 "defaults"
  bool Waiting = false; // the next key or button is the row's new one
  bool Dirty = true;    // to be drawn again
  std::string Note;     // the line under the list
  bool HasPicture = false;  // the content pack has the screen's panel
};

// Runs the screen in the screen loop until Esc, from the key handler that
// opens it (F1 on the title menu or the select screen, the game menu, the
// pause menu); keys reach the screen through ControlsKeyDown meanwhile.
void RunControlsScreen(frmFld& fld);
// The screen's keys, as the keyboard gave them (before any remapping).
void ControlsKeyDown(frmFld& fld, Integer KeyCode);
// The screen's pad buttons.
void ControlsPad(frmFld& fld, const PadEvent& event);
