// Playing a replay file (--replay FILE): the match it holds is loaded with
// the content at hand and played from its start state and tick inputs
// alone, every stored state hash checked on the way. In the window it plays
// at the game's pace with Space (pause), Period (one tick while paused),
// F (four times as fast, again for normal), Left and Right (10 s back or
// on) and Esc (stop); headless it runs at once. --verify only checks.
#pragma once

#include <string>

class frmFld;

// Plays strFile on the started game screen (display and sound set up as for
// a quick match); bAtOnce plays without pacing (headless). Returns the exit
// status: 0 when every hash matched, 1 for an unreadable file, a match that
// cannot be loaded, or the first tick whose state differs (named on stderr).
int RunReplay(frmFld& fld, const std::string& strFile, bool bAtOnce, bool bVerify);
// The replays screen's Enter: plays strFile on the running game screen at
// the game's pace with the same keys, then leaves the screen it came from
// as it was (its mode, the ladder, the menu music). Returns "" when the
// match played (or was stopped), else what went wrong.
std::string PlayReplayOnFrontEnd(frmFld& fld, const std::string& strFile);
// The replays screen's V: checks strFile on a game screen of its own
// without window or sound (the content of strAppPath); true when every
// stored state hash matches. strResult says the outcome in one line.
bool VerifyReplay(const std::string& strAppPath, const std::string& strFile, std::string& strResult);
