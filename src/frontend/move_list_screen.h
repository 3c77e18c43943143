// The move list: every move of a character with its input, one character a
// page; Left/Right change the character, Up/Down scroll a long list,
// Esc / Enter (or a pad's b / a) close it. Opened by the game menu for all
// twelve characters and by the pause menu for the fighters of the match.
// It draws over whatever is on screen and leaves the back buffer with its
// own picture: the caller draws its own screen again afterwards.
#pragma once

#include <memory>
#include <string>
#include <vector>

class frmFld;
class OverlayScreen;

// Runs the screen until it closes. codes: the character codes to page
// through ("a".."l"), in order; nFirst: the page it opens on. Traces
// {"ev":"screen","name":"moves"} when it opens.
void RunMoveListScreen(frmFld& fld, const std::vector<std::string>& codes, int nFirst = 0);
// The same screen over a match that runs on (online), without a loop of
// its own: the caller hands it the keys (as fld.Overlay.Open) and draws it
// into each picture; it is done when it is no longer open.
std::shared_ptr<OverlayScreen> MakeMoveListScreen(frmFld& fld, const std::vector<std::string>& codes, int nFirst);
// The twelve character codes "a".."l".
std::vector<std::string> AllCharacterCodes();
