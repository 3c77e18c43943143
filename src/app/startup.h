// Start-up steps shared by the game screen and the quick match of the
// command line (--versus), and the way a start-up failure ends the program.
#pragma once

#include <string>

class frmFld;

// Writes the one stderr line of a failed start-up ("tagfight: " + strWhat,
// which names what failed and the file) and closes the game screen with exit
// status 1.
[[noreturn]] void StartupFailed(frmFld& fld, const std::string& strWhat);
// Creates the graphics layer and sets the display up with the game palette.
void InitDisplay(frmFld& fld);
// The gate intervals and loop flags the screens start with.
void SetLoopStartValues(frmFld& fld);

// One pass of the game screen's main loop: the screen ScreenState names,
// run to its end, then the trace's screen event when the screen changed. The
// online screen runs its session's screens with it.
void RunMainLoopPass(frmFld& fld);

// --versus: plays one match of the four codes at once, without intro and
// menus, and prints the winner. Returns the exit status.
int RunQuickMatch(frmFld& fld);
