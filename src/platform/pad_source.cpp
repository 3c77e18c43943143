// The names of a pad's buttons and axes, as SDL's game-controller database
// writes them.
#include "platform/pad_source.h"

#include <cctype>

namespace {

// Two tables, indexed by the enum values, serve both directions: a bounds-checked lookup from
// value to name and a linear search back. Their order must therefore match the enums in the
// header.
const char* const g_ButtonNames[PadButtonCount] = {
    "a",         "b",          "x",            "y",             "back",  "guide",  "start",  "leftstick",
    "rightstick", "leftshoulder", "rightshoulder", "dpup", "dpdown", "dpleft", "dpright"};

const char* const g_AxisNames[PadAxisCount] = {"leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger"};

// Only a is lowered, so the table names must be lower case. The length test inside the loop stops
// before reading past a shorter name, and the final one rejects a longer one, such as "starts" for
// "start".
bool SameName(const std::string& a, const char* b) {
  std::size_t n = 0;
  for (; b[n] != '\0'; ++n)
    if (n >= a.size() || std::tolower(static_cast<unsigned char>(a[n])) != b[n]) return false;
  return n == a.size();
}

}  // namespace

const char* PadButtonName(PadButton button) {
  int n = static_cast<int>(button);
  // None equals the count, so it falls outside the range and gives the empty name.
  return n >= 0 && n < PadButtonCount ? g_ButtonNames[n] : "";
}

PadButton PadButtonOf(const std::string& strName) {
  for (int n = 0; n < PadButtonCount; ++n)
    if (SameName(strName, g_ButtonNames[n])) return static_cast<PadButton>(n);
  return PadButton::None;
}

const char* PadAxisName(PadAxis axis) {
  int n = static_cast<int>(axis);
  return n >= 0 && n < PadAxisCount ? g_AxisNames[n] : "";
}

PadAxis PadAxisOf(const std::string& strName) {
  for (int n = 0; n < PadAxisCount; ++n)
    if (SameName(strName, g_AxisNames[n])) return static_cast<PadAxis>(n);
  return PadAxis::None;
}
