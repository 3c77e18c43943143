// Key codes handed to the game screen's key handlers: virtual-key codes for
// key-down and key-up, character codes for key-press. The platform maps the
// physical keys to these; nothing else in the game knows where keys come from.
#pragma once

#include "base/vb_types.h"

namespace vk {
constexpr Integer Tab = 9;
constexpr Integer Enter = 13;
constexpr Integer Pause = 19;
constexpr Integer Escape = 27;
constexpr Integer Space = 32;
constexpr Integer PageUp = 33;
constexpr Integer PageDown = 34;
constexpr Integer End = 35;
constexpr Integer Home = 36;
constexpr Integer Left = 37;
constexpr Integer Up = 38;
constexpr Integer Right = 39;
constexpr Integer Down = 40;
constexpr Integer Period = 190;
// A pad's Start button: Enter on the menus, the pause key during a match.
constexpr Integer PadStart = 250;
// F1 = 112 .. F12 = 123.
constexpr Integer Function(int n) { return static_cast<Integer>(111 + n); }
// Letters are their upper-case character codes ('A' = 65 .. 'Z' = 90),
// digits their character codes ('0' = 48 .. '9' = 57).
constexpr Integer Letter(char c) { return static_cast<Integer>(c - 'a' + 'A'); }
}  // namespace vk
