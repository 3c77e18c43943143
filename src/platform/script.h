// Scripted input: lines "MS down KEY", "MS up KEY", "MS tap KEY" (down, then
// up 20 ms later), "MS quit", and the gamepad lines "MS pad N add",
// "MS pad N remove", "MS pad N down|up BUTTON", "MS pad N axis AXIS VALUE"
// (SDL's game-controller names, VALUE -32768..32767); MS is game time in
// milliseconds; '#' starts a comment. Keys are A..Z, 0..9, Up, Down, Left, Right, Home, End, PageUp,
// PageDown, Enter, Esc, Space (names are not case-sensitive). --record writes
// the keys of a run in the same format.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "base/vb_types.h"
#include "platform/pad_source.h"

struct ScriptEvent {
  enum class Kind { Down, Up, Quit, Pad };
  long long Time = 0;
  Kind What = Kind::Down;
  Integer KeyCode = 0;   // virtual-key code
  Integer KeyAscii = 0;  // character code delivered with a key-down, 0 if none
  int Line = 0;          // its line in the script file; 0 for events the program adds
  PadEvent Pad;          // Kind::Pad
};

struct Script {
  std::vector<ScriptEvent> Events;  // sorted by time, stable
};

// Parses script text; on error returns false with "line N: ..." in strError.
bool ParseScript(const std::string& strText, Script& out, std::string& strError);
bool LoadScriptFile(const std::string& strPath, Script& out, std::string& strError);
// The words of a pad line after "MS pad" ("1 down a"), and back.
std::string PadEventWords(const PadEvent& event);
// The script name of a key code ("A", "Up", ...), empty when it has none.
std::string KeyName(Integer KeyCode);
// The key code of a script name, 0 when unknown.
Integer KeyCodeOf(const std::string& strName);
// The character code a key-down delivers with it (Enter 13, Esc 27, Space 32,
// letters lower case as without Shift, digits their characters), 0 if none.
Integer KeyAsciiOf(Integer KeyCode);

// Writes the keys of a run as script lines (--record). Keys that have no
// script name are left out.
class ScriptRecorder {
 public:
  ScriptRecorder() = default;
  ~ScriptRecorder();
  ScriptRecorder(const ScriptRecorder&) = delete;
  ScriptRecorder& operator=(const ScriptRecorder&) = delete;

  bool Open(const std::string& strPath);  // false when the file cannot be opened
  const std::string& OpenFault() const { return m_strOpenFault; }  // why Open failed
  // Flushes and closes the file; a failure goes to the failure sink.
  void Close();
  void KeyDown(long long nTime, Integer KeyCode);
  void KeyUp(long long nTime, Integer KeyCode);
  void Quit(long long nTime);
  void Pad(long long nTime, const PadEvent& event);
  // Told the file and errno of the first write that fails; nothing more is
  // written then.
  void SetFailureSink(std::function<void(const std::string&, int)> fnFailed) { m_fnFailed = std::move(fnFailed); }

 private:
  void Write(const std::string& strLine);
  std::function<void(const std::string&, int)> m_fnFailed;
  std::FILE* m_pFile = nullptr;
  std::string m_strPath;
  std::string m_strOpenFault;
};
