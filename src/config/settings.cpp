// The settings file: reading it line by line over the defaults, naming every
// line it cannot use, and writing it back atomically.
#include "config/settings.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "base/game_file.h"

#include "platform/keys.h"
#include "platform/script.h"
#include "shell/user_dirs.h"

namespace {

// Turns settings text into a Settings value and back. ParseSettings starts from DefaultSettings,
// walks the text with a current section and hands each name and value to ApplySetting, whose
// helpers return an empty string on success or a message. An Explicit record runs alongside and
// marks the bindings the text has set, so that a clash with a mere default can be told from a real
// one; DropTakenDefaults settles those after the last line. FormatSettings writes names the parser
// knows, so the two have to change together. The names here are indexed by action number, the
// order the layouts in DefaultSettings use too.
const char* const g_ActionNames[ActionCount] = {"up",          "down",        "left",       "right",
                                                "light_punch", "heavy_punch", "light_kick", "heavy_kick"};

// Moves two indices inward from both ends, so text of spaces alone comes out empty. A carriage
// return counts as space, which lets ParseSettings read files with CRLF line ends.
std::string Trim(const std::string& s) {
  std::size_t nFirst = 0, nLast = s.size();
  while (nFirst < nLast && std::isspace(static_cast<unsigned char>(s[nFirst]))) ++nFirst;
  while (nLast > nFirst && std::isspace(static_cast<unsigned char>(s[nLast - 1]))) --nLast;
  return s.substr(nFirst, nLast - nFirst);
}

// The cast to unsigned char is needed because tolower is undefined for negative values, which a
// plain char above 0x7F can have.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A word from the file, fit for a message: no control characters, cut short.
std::string Shown(const std::string& s) {
  std::string strOut;
  // Works on bytes, so a two-byte UTF-8 letter shows as two question marks. A word of 50 bytes
  // gives its first 40 and then the three dots.
  for (unsigned char c : s.substr(0, 40)) strOut += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
  if (s.size() > 40) strOut += "...";
  return strOut;
}

// Compares exactly, so the caller passes the name in lower case already. The result indexes the
// binding arrays, hence -1 has to be caught first.
int ActionOf(const std::string& strName) {
  for (int n = 0; n < ActionCount; ++n)
    if (strName == g_ActionNames[n]) return n;
  return -1;
}

bool ParseVolume(const std::string& strValue, int& nVolume) {
  // At most three characters keep the sum at 999 or below, so it cannot overflow. Only digits
  // pass: "-5" is refused, while "007" reads as 7.
  if (strValue.empty() || strValue.size() > 3) return false;
  // Written even when the result is false: "101" leaves 101 here. The caller therefore passes a
  // local and copies it only on success.
  nVolume = 0;
  for (char c : strValue) {
    if (c < '0' || c > '9') return false;
    nVolume = nVolume * 10 + (c - '0');
  }
  return nVolume <= 100;
}

bool ParseYesNo(const std::string& strValue, bool& bValue) {
  std::string s = Lower(strValue);
  // The comma operator assigns first and then returns true. A word on neither list leaves bValue
  // as it was, so the setting keeps its earlier value.
  if (s == "yes" || s == "true" || s == "on" || s == "1") return bValue = true, true;
  if (s == "no" || s == "false" || s == "off" || s == "0") return bValue = false, true;
  return false;
}

// None is the state before the first header, where a setting is reported. Unknown follows a bad
// header, whose settings are skipped without a further message.
enum class Section { None, Side1, Side2, Pad1, Pad2, Display, Sound, Match, Online, Unknown };

Section SectionOf(const std::string& strName) {
  std::string s = Lower(strName);
  if (s == "side1") return Section::Side1;
  if (s == "side2") return Section::Side2;
  if (s == "pad1") return Section::Pad1;
  if (s == "pad2") return Section::Pad2;
  if (s == "display") return Section::Display;
  if (s == "sound") return Section::Sound;
  if (s == "match") return Section::Match;
  if (s == "online") return Section::Online;
  return Section::Unknown;
}

// Which bindings the file itself set: only those can refuse a later line;
// a default that one of them took is left without a key afterwards.
struct Explicit {
  // An action the file sets to nothing is marked as well, not only one that got a key.
  std::array<std::array<bool, ActionCount>, 2> Keys{};
  std::array<std::array<bool, ActionCount>, 2> Pads{};
};

// One "name = value" line of a section; empty when it was used, else what is wrong.
std::string ApplyKey(Settings& settings, Explicit& given, int nSide, int nAction, const std::string& strValue) {
  // An empty value unbinds the action. Code 0 means no key, and it cannot clash below because a
  // parsed KeyCode is nonzero by then.
  if (strValue.empty()) {
    settings.Keys[nSide - 1][nAction] = 0;
    given.Keys[nSide - 1][nAction] = true;
    return "";
  }
  Integer KeyCode = KeyCodeOf(strValue);
  if (KeyCode == 0) return "unknown key \"" + Shown(strValue) + "\"";
  if (IsReservedKey(KeyCode)) return "the key " + KeyName(KeyCode) + " is kept by the game";
  // The first line to claim a key keeps it, and a later one is refused. Defaults do not count: "up
  // = s" on side 1 is accepted although S is the default for down, and "down = w" after it
  // completes the swap. The action's own slot is skipped, so repeating a line for the same action
  // simply replaces the earlier key.
  for (int side = 1; side <= 2; ++side)
    for (int action = 0; action < ActionCount; ++action)
      if ((side != nSide || action != nAction) && given.Keys[side - 1][action] &&
          settings.Keys[side - 1][action] == KeyCode)
        return "the key " + KeyName(KeyCode) + " is already side " + std::to_string(side) + " " + g_ActionNames[action];
  settings.Keys[nSide - 1][nAction] = KeyCode;
  given.Keys[nSide - 1][nAction] = true;
  return "";
}

std::string ApplyPadButton(Settings& settings, Explicit& given, int nSide, int nAction, const std::string& strValue) {
  // Buttons are compared within this side only, because each side has its own pad; keys share one
  // keyboard and are checked across both sides.
  auto& buttons = settings.PadButtons[nSide - 1];
  if (strValue.empty()) {
    buttons[nAction] = PadButton::None;
    given.Pads[nSide - 1][nAction] = true;
    return "";
  }
  PadButton button = PadButtonOf(strValue);
  if (button == PadButton::None) return "unknown pad button \"" + Shown(strValue) + "\"";
  if (button == PadButton::Start || button == PadButton::Back || button == PadButton::Guide)
    return std::string("the button ") + PadButtonName(button) + " is kept by the game";
  // As with keys, only buttons the file gave can refuse this one; a default holding the same
  // button is cleared later by DropTakenDefaults.
  for (int n = 0; n < ActionCount; ++n)
    if (n != nAction && given.Pads[nSide - 1][n] && buttons[n] == button)
      return std::string("the button ") + PadButtonName(button) + " is already " + g_ActionNames[n];
  buttons[nAction] = button;
  given.Pads[nSide - 1][nAction] = true;
  return "";
}

// Defaults that the file gave to another action lose them.
void DropTakenDefaults(Settings& settings, const Explicit& given, const std::string& strFileName,
                       std::vector<std::string>& problems) {
  for (int side = 0; side < 2; ++side)
    for (int action = 0; action < ActionCount; ++action) {
      // Unbound actions must be skipped, since KeyTakenElsewhere would match 0 with another
      // unbound action. The default keys all differ from one another, so a match here comes from a
      // key the file gave.
      if (!given.Keys[side][action] && settings.Keys[side][action] != 0) {
        int nOtherSide = 0, nOtherAction = 0;
        // Copied out because the slot is zeroed before the message names the key.
        Integer KeyCode = settings.Keys[side][action];
        if (KeyTakenElsewhere(settings, KeyCode, side + 1, action, nOtherSide, nOtherAction)) {
          settings.Keys[side][action] = 0;
          problems.push_back(strFileName + ": side " + std::to_string(side + 1) + " " + g_ActionNames[action] +
                             " has no key: " + KeyName(KeyCode) + " is side " + std::to_string(nOtherSide) + " " +
                             g_ActionNames[nOtherAction]);
        }
      }
      // The pad half clears the default without adding a message. Only a button given on the same
      // side can take it.
      if (!given.Pads[side][action])
        for (int other = 0; other < ActionCount; ++other)
          if (other != action && given.Pads[side][other] &&
              settings.PadButtons[side][other] == settings.PadButtons[side][action])
            settings.PadButtons[side][action] = PadButton::None;
    }
}

// A line of [match]: how a match and the one-player ladder are played.
std::string ApplyMatchSetting(Settings& settings, const std::string& strKey, const std::string& strName,
                              const std::string& strValue) {
  // Handled before the lower-casing below because ParseDifficulty folds the case itself. It leaves
  // settings.Level alone when it fails.
  if (strKey == "difficulty") {
    if (ParseDifficulty(strValue, settings.Level)) return "";
    return "difficulty is easy, normal or hard, not \"" + Shown(strValue) + "\"";
  }
  std::string s = Lower(strValue);
  if (strKey == "rounds") {
    // The text is one digit by now, so subtracting '0' gives the number: "3" becomes 3. The comma
    // then makes the empty string, meaning success, the returned value.
    if (s == "1" || s == "3" || s == "5") return settings.Rounds = s[0] - '0', "";
    return "rounds is 1, 3 or 5, not \"" + Shown(strValue) + "\"";
  }
  if (strKey == "ladder") {
    if (s == "restart") return settings.LadderContinue = false, "";
    if (s == "continue") return settings.LadderContinue = true, "";
    return "ladder is restart or continue, not \"" + Shown(strValue) + "\"";
  }
  return "unknown match setting \"" + Shown(strName) + "\"";
}

std::string ApplySetting(Settings& settings, Explicit& given, Section section, const std::string& strName, const std::string& strValue) {
  // The lower-case key is for matching; strName stays as the player wrote it for the messages.
  std::string strKey = Lower(strName);
  switch (section) {
    case Section::Side1:
    case Section::Side2:
    case Section::Pad1:
    case Section::Pad2: {
      int nAction = ActionOf(strKey);
      if (nAction < 0) return "unknown action \"" + Shown(strName) + "\"";
      // Sides count from 1 here, and the Apply functions subtract 1 to index the arrays.
      int nSide = (section == Section::Side1 || section == Section::Pad1) ? 1 : 2;
      if (section == Section::Side1 || section == Section::Side2)
        return ApplyKey(settings, given, nSide, nAction, strValue);
      return ApplyPadButton(settings, given, nSide, nAction, strValue);
    }
    case Section::Display:
      if (strKey == "scale") {
        std::string s = Lower(strValue);
        if (s == "smooth") return settings.Smooth = true, "";
        if (s == "integer") return settings.Smooth = false, "";
        return "scale is integer or smooth, not \"" + Shown(strValue) + "\"";
      }
      if (strKey == "fullscreen") {
        if (!ParseYesNo(strValue, settings.FullScreen))
          return "fullscreen is yes or no, not \"" + Shown(strValue) + "\"";
        return "";
      }
      if (strKey == "motion") {
        if (!ParseMotion(strValue, settings.Motion)) return "motion is ticks or smooth, not \"" + Shown(strValue) + "\"";
        return "";
      }
      return "unknown display setting \"" + Shown(strName) + "\"";
    case Section::Sound:
      if (strKey == "music" || strKey == "effects") {
        // Parsed into a local so that a refused number such as 101 does not reach the settings.
        int nVolume = 0;
        if (!ParseVolume(strValue, nVolume)) return strKey + " is a volume 0..100, not \"" + Shown(strValue) + "\"";
        (strKey == "music" ? settings.MusicVolume : settings.EffectsVolume) = nVolume;
        return "";
      }
      if (strKey == "mute") {
        if (!ParseYesNo(strValue, settings.Mute)) return "mute is yes or no, not \"" + Shown(strValue) + "\"";
        return "";
      }
      return "unknown sound setting \"" + Shown(strName) + "\"";
    case Section::Match: return ApplyMatchSetting(settings, strKey, strName, strValue);
    case Section::Online:
      // The room server of --lobby: a host name or address and an optional port.
      if (strKey == "lobby") {
        // Checks length and characters, not whether the host exists. An empty value passes, since
        // all_of is true for no characters, and sets no lobby. No space or line break is admitted,
        // so FormatSettings can write the value back on one line.
        const bool bFits = strValue.size() <= 260 && std::all_of(strValue.begin(), strValue.end(), [](char c) {
          return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == ':';
        });
        if (!bFits) return "lobby is HOST or HOST:PORT, not \"" + Shown(strValue) + "\"";
        return settings.Lobby = strValue, "";
      }
      if (strKey == "port_mapping") {
        if (!ParseYesNo(strValue, settings.PortMapping))
          return "port_mapping is yes or no, not \"" + Shown(strValue) + "\"";
        return "";
      }
      return "unknown online setting \"" + Shown(strName) + "\"";
    case Section::None: return "a setting outside any section";
    // ParseSettings skips the settings of such a section before calling here, so this case only
    // completes the switch.
    case Section::Unknown: break;
  }
  return "";  // lines of an unknown section were named with the section
}

}  // namespace

// The same three counts that ApplyMatchSetting accepts as text; a new count has to be added in
// both places.
bool ValidRounds(int nRounds) { return nRounds == 1 || nRounds == 3 || nRounds == 5; }

// A number out of range gives an empty string rather than a null pointer, so the result can be
// joined to other text.
const char* ActionName(int nAction) { return nAction >= 0 && nAction < ActionCount ? g_ActionNames[nAction] : ""; }

Settings DefaultSettings() {
  Settings settings;
  // The positions follow g_ActionNames: up, down, left, right, then light punch, heavy punch,
  // light kick, heavy kick. Reordering one list without the other would move bindings to the wrong
  // actions.
  settings.Keys[0] = {vk::Letter('w'), vk::Letter('s'), vk::Letter('a'), vk::Letter('d'),
                      vk::Letter('r'), vk::Letter('t'), vk::Letter('f'), vk::Letter('g')};
  settings.Keys[1] = {vk::Up, vk::Down, vk::Left, vk::Right, vk::Home, vk::PageUp, vk::End, vk::PageDown};
  // West, north, south, east: light punch, heavy punch, light kick, heavy kick.
  const std::array<PadButton, ActionCount> pad = {PadButton::DpadUp, PadButton::DpadDown, PadButton::DpadLeft,
                                                  PadButton::DpadRight, PadButton::X, PadButton::Y,
                                                  PadButton::A, PadButton::B};
  // Both sides can start with the same buttons because each is read from its own pad.
  settings.PadButtons = {pad, pad};
  return settings;
}

bool IsReservedKey(Integer KeyCode) {
  // The range test relies on the function keys having consecutive codes from F1 to F12.
  return KeyCode == vk::Enter || KeyCode == vk::Escape || KeyCode == vk::Letter('p') || KeyCode == vk::Pause ||
         KeyCode == vk::Tab || (KeyCode >= vk::Function(1) && KeyCode <= vk::Function(12));
}

bool KeyTakenElsewhere(const Settings& settings, Integer KeyCode, int nSide, int nAction, int& nOtherSide,
                       int& nOtherAction) {
  // Returns the first match, side 1 before side 2, and leaves both outputs untouched when there is
  // none. nSide counts from 1 but nAction from 0. A KeyCode of 0 would match an unbound action, so
  // callers have to exclude it.
  for (int side = 1; side <= 2; ++side)
    for (int action = 0; action < ActionCount; ++action)
      if ((side != nSide || action != nAction) && settings.Keys[side - 1][action] == KeyCode) {
        nOtherSide = side;
        nOtherAction = action;
        return true;
      }
  return false;
}

Settings ParseSettings(const std::string& strText, const std::string& strFileName, std::vector<std::string>& problems) {
  Settings settings = DefaultSettings();
  Explicit given;
  std::istringstream input(strText);
  std::string strLine;
  Section section = Section::None;
  int nLine = 0;
  while (std::getline(input, strLine)) {
    // Counted before blank lines and comments are skipped, so the number in a message is the one
    // an editor shows.
    ++nLine;
    std::string strWhere = strFileName + " line " + std::to_string(nLine) + ": ";
    std::string s = Trim(strLine);
    if (s.empty() || s[0] == '#' || s[0] == ';') continue;
    if (s[0] == '[') {
      // A lone "[" fails this test as well, so past it the text has at least two characters and
      // size() - 2 below cannot wrap around.
      if (s.back() != ']') {
        problems.push_back(strWhere + "a section name needs its closing ]");
        // Without this the lines after the broken header would be applied to the section before
        // it.
        section = Section::Unknown;
        continue;
      }
      section = SectionOf(Trim(s.substr(1, s.size() - 2)));
      if (section == Section::Unknown)
        problems.push_back(strWhere + "unknown section [" + Shown(Trim(s.substr(1, s.size() - 2))) +
                           "] (side1, side2, pad1, pad2, display, sound, match, online); its lines are left out");
      continue;
    }
    std::size_t nEquals = s.find('=');
    // Tested before the unknown-section skip, so a line without "=" is reported in such a section
    // too.
    if (nEquals == std::string::npos) {
      problems.push_back(strWhere + "\"" + Shown(s) + "\" is not name = value");
      continue;
    }
    if (section == Section::Unknown) continue;
    // Splits at the first "=", so "up = =" has the value "=". Nothing is cut from the end of a
    // value: a "#" after it is part of the value, not a comment.
    std::string strProblem = ApplySetting(settings, given, section, Trim(s.substr(0, nEquals)), Trim(s.substr(nEquals + 1)));
    if (!strProblem.empty()) problems.push_back(strWhere + strProblem);
  }
  // Has to wait for the last line: a default that looks taken halfway through may still be rebound
  // by a later one.
  DropTakenDefaults(settings, given, strFileName, problems);
  return settings;
}

// motion changes only when a word matches, so a bad line keeps the value set before it.
bool ParseMotion(const std::string& strValue, MotionMode& motion) {
  const std::string s = Lower(strValue);
  if (s == "ticks") motion = MotionMode::Ticks;
  else if (s == "smooth") motion = MotionMode::Smooth;
  else return false;
  return true;
}

const char* MotionName(MotionMode motion) { return motion == MotionMode::Smooth ? "smooth" : "ticks"; }

// Each name stands under its section header, because both ParseSettings and MergeSettingsText look
// names up by section.
std::string FormatSettings(const Settings& settings) {
  std::string s = "# tagfight settings; the game rewrites this file when the controls change\n";
  for (int side = 1; side <= 2; ++side) {
    s += "\n[side" + std::to_string(side) + "]\n";
    for (int n = 0; n < ActionCount; ++n)
      s += std::string(g_ActionNames[n]) + " = " + KeyName(settings.Keys[side - 1][n]) + "\n";
  }
  for (int side = 1; side <= 2; ++side) {
    s += "\n[pad" + std::to_string(side) + "]\n";
    for (int n = 0; n < ActionCount; ++n)
      s += std::string(g_ActionNames[n]) + " = " + PadButtonName(settings.PadButtons[side - 1][n]) + "\n";
  }
  s += "\n[display]\nscale = " + std::string(settings.Smooth ? "smooth" : "integer") + "\nfullscreen = " +
       (settings.FullScreen ? "yes" : "no") + "\n";
  s += "motion = " + std::string(MotionName(settings.Motion)) + "\n";
  s += "\n[sound]\nmusic = " + std::to_string(settings.MusicVolume) + "\neffects = " +
       std::to_string(settings.EffectsVolume) + "\nmute = " + (settings.Mute ? "yes" : "no") + "\n";
  s += "\n[match]\ndifficulty = " + std::string(DifficultyName(settings.Level)) +
       "\nrounds = " + std::to_string(settings.Rounds) + "\nladder = " +
       (settings.LadderContinue ? "continue" : "restart") + "\n";
  s += "\n[online]\nport_mapping = " + std::string(settings.PortMapping ? "yes" : "no") + "\n";
  // Left out when empty, so a merge has no lobby line to write and leaves one already in the file
  // as it is.
  if (!settings.Lobby.empty()) s += "lobby = " + settings.Lobby + "\n";
  return s;
}

Settings LoadSettingsFile(const std::string& strPath, std::vector<std::string>& problems) {
  std::vector<std::uint8_t> bytes;
  FileFault eFault = FileFault::None;
  std::string strFault;
  // A missing file is normal, as on a first start, and goes unreported. Too large and unreadable
  // each add one message, and all three cases return the plain defaults.
  if (!ReadGameFile(strPath, MaxSettingsBytes, bytes, eFault, strFault)) {
    if (eFault == FileFault::TooLarge)
      problems.push_back(strPath + ": larger than 64 KiB, no settings file; the defaults are used");
    else if (eFault != FileFault::Missing)
      problems.push_back(strPath + ": cannot be read (" + strFault + "); the defaults are used");
    return DefaultSettings();
  }
  return ParseSettings(std::string(bytes.begin(), bytes.end()), strPath, problems);
}

std::string DefaultSettingsPath() {
  const std::string strDir = UserConfigDir();
  // The empty result is passed on, since joining it would name a file in the root folder.
  // SaveSettings treats an empty path as a failure.
  return strDir.empty() ? std::string() : strDir + "/tagfight.ini";
}
