// A short notice over the front-end screens (the title menu, the select
// screens, the game menu and its screens): one line along the bottom for
// 3 seconds, drawn into every picture the front end shows meanwhile. Used
// when the settings file cannot be saved.
#pragma once

#include <string>

#include "base/vb_types.h"

class frmFld;

constexpr Long NoticeMs = 3000;

struct ScreenNotice {
  std::string Text;  // empty: none
  Long Since = 0;    // tick count when it was given
  // Online: a line or two in the bottom right corner of every front-end
  // picture while it is set (the other player's ping); '\n' between lines.
  std::string Corner;
};

// Shows strText from now on for NoticeMs, and draws the screen again so
// that it shows at once.
void ShowNotice(frmFld& fld, const std::string& strText);
// Draws the notice into the back buffer while it lasts (ends it after), and
// the corner lines while they are set.
void DrawNotice(frmFld& fld);
// Short lines in small letters in a dark box in the bottom right corner of
// the back buffer.
void DrawCornerLines(frmFld& fld, const std::string& strFirst, const std::string& strSecond);
// Milliseconds the notice still lasts, 0 when there is none.
Long NoticeLeftMs(frmFld& fld);
// Saves fld.PlayerSettings to the settings file when the run has one. A
// save that fails says so on stderr ("tagfight: the settings are not
// saved: why") and on screen for 3 s; returns false then.
bool SaveSettingsNow(frmFld& fld);
