// Gamepads as the game sees them: numbered pads (1, 2, ... in the order they
// came) that are added and removed at any time, their buttons and axes by
// SDL's game-controller names. The SDL platform reads real pads, the headless
// one script lines ("MS pad N down a"); both hand the events to the game
// screen's Form_Pad, which turns them into the sides' keys.
#pragma once

#include <string>

enum class PadButton {
  A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
  DpadUp, DpadDown, DpadLeft, DpadRight, None
};
constexpr int PadButtonCount = static_cast<int>(PadButton::None);

enum class PadAxis { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight, None };
constexpr int PadAxisCount = static_cast<int>(PadAxis::None);

struct PadEvent {
  enum class Kind { Add, Remove, Down, Up, Axis };
  Kind What = Kind::Add;
  int Pad = 0;                        // the pad's number, from 1
  PadButton Button = PadButton::None;  // Down, Up
  PadAxis Axis = PadAxis::None;        // Axis
  int Value = 0;                       // Axis: -32768..32767
};

// "a", "b", "x", "y", "back", "guide", "start", "leftstick", "rightstick",
// "leftshoulder", "rightshoulder", "dpup", "dpdown", "dpleft", "dpright";
// empty for None.
const char* PadButtonName(PadButton button);
// The button of a name (not case-sensitive); None when unknown.
PadButton PadButtonOf(const std::string& strName);
// "leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger".
const char* PadAxisName(PadAxis axis);
PadAxis PadAxisOf(const std::string& strName);
