// Scripted input: the parser of script files (--script), the key names they
// use, and the recorder that writes the keys of a run in the same format
// (--record), so that a recorded run can be replayed.
#include "platform/script.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fstream>
#include <sstream>

#include "base/game_file.h"
#include "platform/keys.h"

namespace {

// Turns script text into a time-ordered list of events, and key and pad events back into text.
// LoadScriptFile passes the file's content to ParseScript, which cuts comments, splits words,
// reads the time and then follows either the pad or the key path, stopping at the first bad line.
// KeyName and KeyCodeOf share one name table, so a key name the recorder writes is one the parser
// accepts. The recorder's event methods all go through Write, which does nothing unless a file is
// open.
struct NamedKey {
  const char* Name;
  Integer KeyCode;
};

// Every key a script can name, with its virtual-key code.
const NamedKey g_NamedKeys[] = {
    {"Up", vk::Up},         {"Down", vk::Down},         {"Left", vk::Left},    {"Right", vk::Right},
    {"Home", vk::Home},     {"End", vk::End},           {"PageUp", vk::PageUp}, {"PageDown", vk::PageDown},
    {"Enter", vk::Enter},   {"Esc", vk::Escape},        {"Space", vk::Space},  {"Tab", vk::Tab},
    {"Period", vk::Period}, {"F1", vk::Function(1)},    {"F2", vk::Function(2)}, {"F3", vk::Function(3)},
    {"F4", vk::Function(4)}, {"F5", vk::Function(5)},   {"F6", vk::Function(6)}, {"F7", vk::Function(7)},
    {"F8", vk::Function(8)}, {"F9", vk::Function(9)},   {"F10", vk::Function(10)}, {"F11", vk::Function(11)},
    {"F12", vk::Function(12)}, {"Pause", vk::Pause},     {"Delete", 46},        {"Backspace", 8},
    {"Semicolon", 186},     {"Minus", 189},
};

// Longest script file accepted; a real script is a few kilobytes.
constexpr std::streamsize MaxScriptBytes = 16 * 1024 * 1024;
// Largest number read as a time (18 digits, far from any overflow); the
// game refuses times past 24 hours of game time, as for --quit-after, with
// one message and status 2.
constexpr long long MaxScriptTime = 999999999999999999LL;
// A tap releases the key this long after pressing it.
constexpr long long TapMs = 20;

// The loop ends with b, so the last test is what rejects a longer a: "F10" against "F1" stops at n
// = 2 while a has 3 characters. The casts are needed because tolower is undefined for negative
// char values.
bool EqualsNoCase(const std::string& a, const char* b) {
  std::size_t n = 0;
  for (; b[n] != '\0'; ++n)
    if (n >= a.size() || std::tolower(static_cast<unsigned char>(a[n])) != std::tolower(static_cast<unsigned char>(b[n])))
      return false;
  return n == a.size();
}

// Splits a line at spaces and tabs.
std::vector<std::string> SplitWords(const std::string& strLine) {
  std::vector<std::string> words;
  std::string strWord;
  for (char c : strLine) {
    // getline leaves the '\r' of a CRLF line in place; treating it as a separator keeps it out of
    // the last word.
    if (c == ' ' || c == '\t' || c == '\r') {
      if (!strWord.empty()) words.push_back(strWord), strWord.clear();
    } else {
      strWord += c;
    }
  }
  if (!strWord.empty()) words.push_back(strWord);
  return words;
}

// A game time: decimal digits only, at most MaxScriptTime.
bool ParseTime(const std::string& strWord, long long& nTime) {
  // The length is checked before the loop so that the sum cannot overflow. Leading zeros count
  // towards the 18 digits, and a sign is refused, so times are not negative.
  if (strWord.empty() || strWord.size() > 18) return false;
  nTime = 0;
  for (char c : strWord) {
    if (c < '0' || c > '9') return false;
    nTime = nTime * 10 + (c - '0');
  }
  return nTime <= MaxScriptTime;
}

// Shows a word from the file in a message without control characters.
std::string Printable(const std::string& strWord) {
  std::string strOut;
  // Iterating as unsigned char makes bytes from 0x80 up compare as large values, so each byte of a
  // UTF-8 letter shows as '?'.
  for (unsigned char c : strWord.substr(0, 40)) strOut += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
  if (strWord.size() > 40) strOut += "...";
  return strOut;
}

// Highest pad number a script may name.
constexpr int MaxScriptPad = 64;

// The words after "MS pad" of a pad line; empty when they are good, else what is wrong.
std::string ParsePadWords(const std::vector<std::string>& words, PadEvent& event) {
  if (words.size() < 4) return "a pad line is \"MS pad N add|remove|down B|up B|axis A V\"";
  const std::string& strPad = words[2];
  // The order matters: stoi throws on text without digits and on numbers too large for int, so
  // length and digits are tested first. "07" is pad 7, while "00" fails the range test.
  if (strPad.empty() || strPad.size() > 2 || !std::all_of(strPad.begin(), strPad.end(), ::isdigit) ||
      std::stoi(strPad) < 1 || std::stoi(strPad) > MaxScriptPad)
    return "\"" + Printable(strPad) + "\" is not a pad number (1.." + std::to_string(MaxScriptPad) + ")";
  event.Pad = std::stoi(strPad);
  const std::string& strWhat = words[3];
  // Number of words the action uses: 4 for add and remove, 5 for a button, 6 for an axis. The
  // check at the end refuses whatever follows.
  std::size_t nWords = 4;
  if (EqualsNoCase(strWhat, "add")) {
    event.What = PadEvent::Kind::Add;
  } else if (EqualsNoCase(strWhat, "remove")) {
    event.What = PadEvent::Kind::Remove;
  } else if (EqualsNoCase(strWhat, "down") || EqualsNoCase(strWhat, "up")) {
    event.What = EqualsNoCase(strWhat, "down") ? PadEvent::Kind::Down : PadEvent::Kind::Up;
    if (words.size() < 5) return "missing button after \"" + Printable(strWhat) + "\"";
    event.Button = PadButtonOf(words[4]);
    if (event.Button == PadButton::None) return "unknown pad button \"" + Printable(words[4]) + "\"";
    nWords = 5;
  } else if (EqualsNoCase(strWhat, "axis")) {
    event.What = PadEvent::Kind::Axis;
    if (words.size() < 6) return "an axis line is \"MS pad N axis AXIS VALUE\"";
    event.Axis = PadAxisOf(words[4]);
    if (event.Axis == PadAxis::None) return "unknown pad axis \"" + Printable(words[4]) + "\"";
    const std::string& strValue = words[5];
    // Counts the characters after an optional minus: "-32768" has 5, a lone "-" has 0 and is
    // refused before stoi. "+5" fails because '+' is not a digit.
    std::size_t nDigits = strValue.size() - (strValue[0] == '-' ? 1 : 0);
    if (nDigits == 0 || nDigits > 5 || !std::all_of(strValue.end() - static_cast<long>(nDigits), strValue.end(), ::isdigit))
      return "\"" + Printable(strValue) + "\" is not an axis value (-32768..32767)";
    int nValue = std::stoi(strValue);
    // Five digits still allow up to 99999, which fits an int but not the axis range.
    if (nValue < -32768 || nValue > 32767) return "\"" + Printable(strValue) + "\" is not an axis value (-32768..32767)";
    event.Value = nValue;
    nWords = 6;
  } else {
    return "unknown pad action \"" + Printable(strWhat) + "\" (add, remove, down, up or axis)";
  }
  if (words.size() > nWords) return "unexpected \"" + Printable(words[nWords]) + "\" after the event";
  return "";
}

}  // namespace

// Produces the words in the order ParsePadWords reads them, pad number first: removing pad 2 gives
// "2 remove".
std::string PadEventWords(const PadEvent& event) {
  std::string s = std::to_string(event.Pad) + " ";
  switch (event.What) {
    case PadEvent::Kind::Add: return s + "add";
    case PadEvent::Kind::Remove: return s + "remove";
    case PadEvent::Kind::Down: return s + "down " + PadButtonName(event.Button);
    case PadEvent::Kind::Up: return s + "up " + PadButtonName(event.Button);
    case PadEvent::Kind::Axis: return s + "axis " + PadAxisName(event.Axis) + " " + std::to_string(event.Value);
  }
  return s;
}

// Letter and digit keys have the code of their upper-case character, so they need no table entry.
// The empty result makes KeyDown and KeyUp skip the key.
std::string KeyName(Integer KeyCode) {
  if (KeyCode >= 'A' && KeyCode <= 'Z') return std::string(1, static_cast<char>(KeyCode));
  if (KeyCode >= '0' && KeyCode <= '9') return std::string(1, static_cast<char>(KeyCode));
  for (const NamedKey& key : g_NamedKeys)
    if (key.KeyCode == KeyCode) return key.Name;
  return std::string();
}

Integer KeyCodeOf(const std::string& strName) {
  // No name in the table is a single character, so the search can end here; ";" gives 0 and has to
  // be written as Semicolon.
  if (strName.size() == 1) {
    char c = strName[0];
    if (c >= 'a' && c <= 'z') return vk::Letter(c);
    if (c >= 'A' && c <= 'Z') return static_cast<Integer>(c);
    if (c >= '0' && c <= '9') return static_cast<Integer>(c);
    return 0;
  }
  for (const NamedKey& key : g_NamedKeys)
    if (EqualsNoCase(strName, key.Name)) return key.KeyCode;
  return 0;
}

Integer KeyAsciiOf(Integer KeyCode) {
  // Letters come as lower case, as the window system delivers them without
  // Shift or Caps Lock.
  if (KeyCode >= 'A' && KeyCode <= 'Z') return static_cast<Integer>(KeyCode - 'A' + 'a');
  if (KeyCode >= '0' && KeyCode <= '9') return KeyCode;
  // These codes equal their characters; the punctuation keys below have codes that differ and are
  // mapped one by one.
  if (KeyCode == vk::Enter || KeyCode == vk::Escape || KeyCode == vk::Space || KeyCode == vk::Tab) return KeyCode;
  if (KeyCode == vk::Period) return '.';
  if (KeyCode == 186) return ';';
  if (KeyCode == 189) return '-';
  if (KeyCode == 8) return 8;
  return 0;
}

bool ParseScript(const std::string& strText, Script& out, std::string& strError) {
  // After an error, out holds the events read before the bad line, not yet sorted, so it should be
  // used only when true is returned.
  out.Events.clear();
  std::istringstream input(strText);
  std::string strLine;
  int nLine = 0;
  while (std::getline(input, strLine)) {
    // Blank and comment lines count too, so the number in a message matches the line in the file.
    ++nLine;
    std::size_t nHash = strLine.find('#');
    // Cutting before the split allows a comment behind an event, as in "100 tap A # jump".
    if (nHash != std::string::npos) strLine.erase(nHash);
    std::vector<std::string> words = SplitWords(strLine);
    if (words.empty()) continue;
    std::string strWhere = "line " + std::to_string(nLine) + ": ";

    ScriptEvent event;
    event.Line = nLine;
    if (!ParseTime(words[0], event.Time)) {
      strError = strWhere + "\"" + Printable(words[0]) + "\" is not a time in milliseconds";
      return false;
    }
    if (words.size() < 2) {
      strError = strWhere + "missing action (down, up, tap, quit or pad)";
      return false;
    }
    const std::string& strAction = words[1];
    // Pad lines leave the loop body here because their word count varies, while the checks below
    // expect exactly 2 or 3 words.
    if (EqualsNoCase(strAction, "pad")) {
      event.What = ScriptEvent::Kind::Pad;
      std::string strProblem = ParsePadWords(words, event.Pad);
      if (!strProblem.empty()) {
        strError = strWhere + strProblem;
        return false;
      }
      out.Events.push_back(event);
      continue;
    }
    bool bQuit = EqualsNoCase(strAction, "quit");
    bool bTap = EqualsNoCase(strAction, "tap");
    if (!bQuit && !bTap && !EqualsNoCase(strAction, "down") && !EqualsNoCase(strAction, "up")) {
      strError = strWhere + "unknown action \"" + Printable(strAction) + "\" (down, up, tap, quit or pad)";
      return false;
    }
    std::size_t nWords = bQuit ? 2 : 3;
    if (words.size() < nWords) {
      strError = strWhere + "missing key after \"" + strAction + "\"";
      return false;
    }
    if (words.size() > nWords) {
      strError = strWhere + "unexpected \"" + Printable(words[nWords]) + "\" after the event";
      return false;
    }
    if (bQuit) {
      event.What = ScriptEvent::Kind::Quit;
      out.Events.push_back(event);
      continue;
    }
    event.KeyCode = KeyCodeOf(words[2]);
    // 0 is KeyCodeOf's answer for an unknown name, so no key may have that code.
    if (event.KeyCode == 0) {
      strError = strWhere + "unknown key \"" + Printable(words[2]) +
                 "\" (A..Z, 0..9, Up, Down, Left, Right, Home, End, PageUp, PageDown, Enter, Esc, Space, Tab, Period, "
                 "Pause, F1..F12)";
      return false;
    }
    if (EqualsNoCase(strAction, "up")) {
      event.What = ScriptEvent::Kind::Up;
      out.Events.push_back(event);
      continue;
    }
    // Both down and tap arrive here; only the press carries a character code.
    event.What = ScriptEvent::Kind::Down;
    event.KeyAscii = KeyAsciiOf(event.KeyCode);
    out.Events.push_back(event);
    if (bTap) {
      // The copy keeps the key and the script line: "100 tap A" becomes a press at 100 and a
      // release at 120.
      ScriptEvent release = event;
      release.What = ScriptEvent::Kind::Up;
      release.KeyAscii = 0;
      release.Time = event.Time + TapMs;
      out.Events.push_back(release);
    }
  }
  // Lines may stand in any order, and a tap's release can fall after the next line's event: "100
  // tap A" and "110 down B" are stored as 100, 120, 110. Stability keeps events of the same
  // millisecond in file order, so a press stays ahead of a release written after it.
  std::stable_sort(out.Events.begin(), out.Events.end(),
                   [](const ScriptEvent& a, const ScriptEvent& b) { return a.Time < b.Time; });
  return true;
}

bool LoadScriptFile(const std::string& strPath, Script& out, std::string& strError) {
  std::vector<std::uint8_t> bytes;
  FileFault eFault = FileFault::None;
  // When reading fails, out is left as it was and strError comes from ReadGameFile; eFault is not
  // passed on.
  if (!ReadGameFile(strPath, static_cast<std::uint64_t>(MaxScriptBytes), bytes, eFault, strError)) return false;
  return ParseScript(std::string(bytes.begin(), bytes.end()), out, strError);
}

// Closes without calling the failure sink, so an owner that wants to hear of a failed last flush
// has to call Close first.
ScriptRecorder::~ScriptRecorder() {
  if (m_pFile) std::fclose(m_pFile);
}

bool ScriptRecorder::Open(const std::string& strPath) {
  // Runs before m_strPath changes, so that a failure to close the previous file is reported under
  // its own name.
  Close();
  m_pFile = OpenOutputFile(strPath, m_strOpenFault);
  m_strPath = strPath;
  if (!m_pFile) return false;
  // A failure here reaches only the sink, and Open still returns true; the sink therefore has to
  // be set before Open.
  Write("# keys of a tagfight run; replay with --script");
  return true;
}

void ScriptRecorder::Close() {
  if (!m_pFile) return;
  std::FILE* pFile = m_pFile;
  // Cleared before the sink is called, so a sink that calls back into the recorder finds it
  // closed.
  m_pFile = nullptr;
  // Without the reset the sink could be given an errno left over from an earlier call.
  errno = 0;
  if (std::fclose(pFile) != 0 && m_fnFailed) m_fnFailed(m_strPath, errno);
}

void ScriptRecorder::Write(const std::string& strLine) {
  if (!m_pFile) return;
  errno = 0;
  // Flushing every line hands it to the system at once, so a crash of the program does not lose
  // the keys already recorded.
  if (std::fputs(strLine.c_str(), m_pFile) >= 0 && std::fputc('\n', m_pFile) != EOF && std::fflush(m_pFile) == 0)
    return;
  // Saved first because fclose may change errno.
  const int nError = errno;
  std::fclose(m_pFile);
  // With the pointer null, later calls return at once, so the sink hears of one failure per opened
  // file.
  m_pFile = nullptr;
  if (m_fnFailed) m_fnFailed(m_strPath, nError);
}

void ScriptRecorder::KeyDown(long long nTime, Integer KeyCode) {
  std::string strName = KeyName(KeyCode);
  // Key A at 1200 ms is written as "1200 down A".
  if (!strName.empty()) Write(std::to_string(nTime) + " down " + strName);
}

void ScriptRecorder::KeyUp(long long nTime, Integer KeyCode) {
  std::string strName = KeyName(KeyCode);
  if (!strName.empty()) Write(std::to_string(nTime) + " up " + strName);
}

void ScriptRecorder::Quit(long long nTime) { Write(std::to_string(nTime) + " quit"); }

void ScriptRecorder::Pad(long long nTime, const PadEvent& event) {
  Write(std::to_string(nTime) + " pad " + PadEventWords(event));
}
