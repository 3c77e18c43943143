// Reading the command line. Every value is checked here, so the game never
// starts on half-understood options.
#include "app/options.h"

#include "net/rooms_protocol.h"

#include "training/training.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "net/enet_link.h"
#include "net/rooms_protocol.h"
#include "net/rollback_session.h"

namespace {

// A decimal number without sign, at most nMax.
bool ParseNumber(const std::string& strText, unsigned long long nMax, unsigned long long& nValue) {
  // Twenty characters is the length of 18446744073709551615, the largest 64-bit number, so longer
  // text is refused before any digit is read, even if it is only leading zeros. Empty text is no
  // number, not 0.
  if (strText.empty() || strText.size() > 20) return false;
  nValue = 0;
  for (char c : strText) {
    // Signs, spaces, points and hexadecimal digits all end here. On failure nValue holds what was
    // read so far, so a caller must not use it.
    if (c < '0' || c > '9') return false;
    unsigned long long nDigit = static_cast<unsigned long long>(c - '0');
    // This is nValue * 10 + nDigit > nMax, turned round so that nothing can overflow. With nMax
    // 100, "101" fails at its last digit: (100 - 1) / 10 is 9 and nValue is already 10. "100"
    // passes, as 10 is not above (100 - 0) / 10. The first test keeps nMax - nDigit from wrapping
    // when nMax is a single digit: with nMax 4, a 7 is refused before the subtraction.
    if (nDigit > nMax || nValue > (nMax - nDigit) / 10) return false;
    nValue = nValue * 10 + nDigit;
  }
  return true;
}

// Twelve lower-case letters name fighters and '0' an empty slot. Capitals are refused. Whether a
// '0' may stand in a given slot is for the caller to decide.
bool IsCode(char c) { return (c >= 'a' && c <= 'l') || c == '0'; }

// The file a path writes to: links followed, also one to a file not made
// yet, and the folders resolved.
std::filesystem::path WhereWritten(const std::string& strPath, std::error_code& ec) {
  namespace fs = std::filesystem;
  // Both paths are made absolute first, because weakly_canonical can leave a relative path
  // relative when nothing of it exists yet, and it would then never equal the same file given in
  // full.
  fs::path path = fs::absolute(strPath, ec);
  std::error_code ecLink;  // a path that does not exist is no link
  // symlink_status looks at the link itself instead of following it, so a link to a missing file
  // is still seen as a link. The limit of 40 ends the walk when links point at each other in a
  // circle.
  for (int nLinks = 0; !ec && nLinks < 40 && fs::is_symlink(fs::symlink_status(path, ecLink)); ++nLinks) {
    fs::path target = fs::read_symlink(path, ec);
    // A relative target counts from the folder of the link, not from the working directory:
    // /a/t.jsonl linking to out/x.jsonl gives /a/out/x.jsonl.
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  // weakly_canonical resolves the part of the path that exists and only tidies the rest, which is
  // needed because an output file may not have been made yet. After an error the path is returned
  // unresolved, and the caller must look at ec before using it.
  return ec ? path : fs::weakly_canonical(path, ec);
}

// True when two paths name one file, however they are spelled ("t.jsonl",
// "./t.jsonl", "dir/../t.jsonl", a link to it). Devices such as /dev/null
// may be named twice.
bool SameFile(const std::string& strA, const std::string& strB) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (const std::string* pPath : {&strA, &strB}) {
    // fs::status follows links, so a link to a device is treated as the device. A file that does
    // not exist passes on to the comparisons below.
    fs::file_status status = fs::status(*pPath, ec);
    if (!ec && fs::exists(status) && !fs::is_regular_file(status)) return false;
  }
  // For files that exist this asks the file system, so it also finds two hard links to one file,
  // which no comparison of paths could show. It reports an error when a file is missing, and the
  // paths are then compared instead.
  if (fs::equivalent(strA, strB, ec) && !ec) return true;
  std::error_code ecA, ecB;
  fs::path pathA = WhereWritten(strA, ecA), pathB = WhereWritten(strB, ecB);
  // A path that could not be resolved counts as different, so a failed lookup here does not refuse
  // the command line. The file's own open has to report the trouble.
  return !ecA && !ecB && pathA == pathB;
}

// The script read and the files written must all be different files: one
// written twice would be cut and mixed, and a recording over the script
// being played would destroy it.
bool DistinctFiles(const CommandLine& options, std::string& strError) {
  // Holds pointers into the options being checked, so it must not outlive the call. A further
  // option naming a file the run reads or writes needs a row in the table below to be compared
  // with the others.
  struct Named {
    const char* Option;
    const std::string* Path;
  };
  const Named files[] = {{"--script", &options.ScriptFile}, {"--record", &options.RecordFile},
                         {"--trace", &options.TraceFile}};
  // Starting j after i compares each pair once and never a file with itself: script with record,
  // script with trace, record with trace. An empty path means the option was not given and is
  // passed over.
  for (std::size_t i = 0; i < std::size(files); ++i)
    for (std::size_t j = i + 1; j < std::size(files); ++j)
      if (!files[i].Path->empty() && !files[j].Path->empty() && SameFile(*files[i].Path, *files[j].Path)) {
        // The path shown is the one given to the later option of the pair. The other may be
        // spelled differently and still lead to the same file.
        strError = std::string(files[i].Option) + " and " + files[j].Option + " name the same file (" +
                   *files[j].Path + ")";
        return false;
      }
  return true;
}

}  // namespace

// The text is side 1's two slots followed by side 2's. "a0b0" and "abcd" pass, and so does "a0bc",
// since only side 1's pair demands a second one. "abc0" fails for that reason, and "0ab0" because
// side 1 has no first member.
bool ValidVersusCodes(const std::string& strCodes) {
  // The length comes first because the checks below index all four characters.
  if (strCodes.size() != 4) return false;
  for (char c : strCodes)
    if (!IsCode(c)) return false;
  // A pair on side 1 makes a tag match, in which side 2 needs its pair too.
  if (strCodes[1] != '0' && strCodes[3] == '0') return false;
  // Each side needs its first member. Only the second slot of a side may be empty.
  return strCodes[0] != '0' && strCodes[2] != '0';
}

namespace {

// How an option takes its value.
enum class ValueKind {
  None,      // a switch: "--mute"; "--mute=x" is refused
  Required,  // "--data DIR" or "--data=DIR"
  Number,    // optional: a number right after the option ("--window 3"), or "--window=3"
};

// The value an option was given, as its handler sees it.
struct OptionValue {
  // Both texts are references to strings that ParseCommandLine makes anew for each option, so a
  // handler must copy what it wants to keep.
  const std::string& Name;  // as written: "--join" or "--spectate" may share a handler
  const std::string& Text;
  bool Given;  // false for a switch, or an optional number left out
};

// One option: its name, how it takes its value, what it does with it, and its
// lines in --help (and so in the manual page, which is made from --help).
struct OptionSpec {
  const char* Name;
  const char* Alias;  // another spelling not shown in --help, or nullptr
  ValueKind Kind;
  // nullptr for a switch, which makes UsageText print the name alone.
  const char* ValueName;  // --help's name of the value ("DIR"); shown "[SCALE]" when optional
  // Completes the message for a missing value, as in "--data needs a folder". It is nullptr for a
  // switch, which cannot lack one.
  const char* Needs;      // what a missing value is called in the error ("a folder")
  // A plain function pointer, so a row's lambda can capture nothing and works only through its
  // arguments. Returning false ends the parsing, and the handler must have set strError by then,
  // as the caller adds no message of its own.
  bool (*Apply)(const OptionValue& value, CommandLine& out, std::string& strError);
  const char* Help;  // the meaning, in --help's lines ('\n' between them)
};

// A decimal number without sign from nMin to nMax; each option words its own
// error.
bool NumberIn(const OptionValue& value, unsigned long long nMin, unsigned long long nMax, unsigned long long& nNumber) {
  // The upper limit is applied while the digits are read, so a huge number cannot wrap round into
  // the range. The lower limit can only be tested once the number is complete.
  return ParseNumber(value.Text, nMax, nNumber) && nNumber >= nMin;
}

// Returns true, as a switch cannot fail, so that a row's handler can be a single return statement.
bool Switch(bool& bTo) {
  bTo = true;
  return true;
}

// Copies the text without checking it, for values where any non-empty text will do or which the
// handler has already checked. An option given twice keeps its last value.
bool SetText(std::string& strTo, const OptionValue& value) {
  strTo = value.Text;
  return true;
}

// Checks the form of an address and stores it as typed. The host and port parsed here are dropped,
// so the default port used for the check is not recorded and whoever uses the address has to split
// it again. That matters for --lobby, whose help names another default port.
bool NetAddress(const OptionValue& value, std::string& strTo, std::string& strError) {
  std::string strHost;
  std::uint16_t nPort = 0;
  // A host name never starts with '-': "--join --headless" lacks the host.
  if (value.Text.empty() || value.Text[0] == '-' || !ParseNetAddress(value.Text, DefaultNetPort, strHost, nPort)) {
    strError = value.Name + ": \"" + value.Text + "\" is not HOST or HOST:PORT (PORT 1 to 65535)";
    return false;
  }
  strTo = value.Text;
  return true;
}

// Shared by both volume options, so the error takes the option's name from the value. nTo is
// written only after the check passes, and the cast to int cannot lose anything from a number of
// at most 100.
bool Volume(const OptionValue& value, int& nTo, std::string& strError) {
  unsigned long long nNumber = 0;
  if (!NumberIn(value, 0, 100, nNumber)) {
    strError = value.Name + ": \"" + value.Text + "\" is not a volume from 0 to 100";
    return false;
  }
  nTo = static_cast<int>(nNumber);
  return true;
}

// Every option, in --help's order. To add one: a member of CommandLine, a row
// here, and any check between options in CheckCombinations below.
const OptionSpec Options[] = {
    {"--window", nullptr, ValueKind::Number, "SCALE", "a scale",
     [](const OptionValue& value, CommandLine& out, std::string& strError) {
       // Set before the number is looked at, so "--window" alone asks for a window too and leaves
       // the scale at its default.
       out.Window = true;
       if (!value.Given) return true;
       unsigned long long nNumber = 0;
       if (!NumberIn(value, 1, MaxWindowScale, nNumber)) {
         strError = "--window: the scale must be a whole number from 1 to " + std::to_string(MaxWindowScale);
         return false;
       }
       out.Scale = static_cast<int>(nNumber);
       return true;
     },
     "play in a window of SCALE x 640 x 480 (default 2)"},
    {"--data", nullptr, ValueKind::Required, "DIR", "a folder",
     [](const OptionValue& value, CommandLine& out, std::string&) { return SetText(out.DataDir, value); },
     "the content folder (default: $TAGFIGHT_DATA, else the\n"
     "program's folder, ../share/games/tagfight beside it, the\n"
     "install folder)"},
    {"--seed", nullptr, ValueKind::Required, "N", "a number",
     [](const OptionValue& value, CommandLine& out, std::string& strError) {
       unsigned long long nNumber = 0;
       if (!NumberIn(value, 0, UINT64_MAX, nNumber)) {
         strError = "--seed: \"" + value.Text + "\" is not a whole number from 0 to " + std::to_string(UINT64_MAX);
         return false;
       }
       // Recorded separately because 0 is a valid seed and so cannot stand for "no seed given".
       out.HasSeed = true;
       out.Seed = nNumber;
       return true;
     },
     "seed of the random generator, so that runs repeat"},
    {"--headless", nullptr, ValueKind::None, nullptr, nullptr,
     [](const OptionValue&, CommandLine& out, std::string&) { return Switch(out.Headless); },
     "no window and no sound; a virtual clock that jumps to the\n"
     "next due moment, so game time runs far faster than real\n"
     "time. Without a quit in the script and without\n"
     "--quit-after, the run closes the game 60000 ms of game\n"
     "time after the last scripted event (with --versus: 30\n"
     "minutes after it), with the normal shutdown"},
    {"--script", nullptr, ValueKind::Required, "FILE", "a file",
     [](const OptionValue& value, CommandLine& out, std::string&) { return SetText(out.ScriptFile, value); },
     "input to deliver: lines \"MS down KEY\", \"MS up KEY\",\n"
     "\"MS tap KEY\", \"MS quit\" (MS: game time in milliseconds,\n"
     "at most 86400000;\n"
     "KEY: A..Z, 0..9, Up, Down, Left, Right, Home, End, PageUp,\n"
     "PageDown, Enter, Esc, Space, Tab, Period, Pause, F1..F12;\n"
     "# starts a comment), and gamepad lines \"MS pad N add\",\n"
     "\"MS pad N remove\", \"MS pad N down|up BUTTON\",\n"
     "\"MS pad N axis AXIS VALUE\" (SDL's game-controller names)"},
    {"--record", nullptr, ValueKind::Required, "FILE", "a file",
     [](const OptionValue& value, CommandLine& out, std::string&) { return SetText(out.RecordFile, value); },
     "write the keys pressed in this run as a script"},
    {"--trace", nullptr, ValueKind::Required, "FILE", "a file",
     [](const OptionValue& value, CommandLine& out, std::string&) { return SetText(out.TraceFile, value); },
     "write what happens as JSON Lines"},
    {"--frames", nullptr, ValueKind::Required, "DIR", "a folder",
     [](const OptionValue& value, CommandLine& out, std::string&) { return SetText(out.FramesDir, value); },
     "write every picture shown as DIR/NNNNNN.bmp (with --motion\n"
     "smooth: DIR/tMMMMMMMMM-NNNNNN.bmp, MMMMMMMMM the game time\n"
     "in ms, the fight at 60 pictures a second)"},
    {"--quit-after", nullptr, ValueKind::Required, "MS", "a time in milliseconds",
     [](const OptionValue& value, CommandLine& out, std::string& strError) {
       unsigned long long nNumber = 0;
       // The whole 64-bit range is read first, so that a proper number beyond the limit gets the
       // message below about 24 hours instead of being called no time at all. Only text that is no
       // number, or does not fit 64 bits, gets this one.
       if (!NumberIn(value, 0, UINT64_MAX, nNumber)) {
         strError = "--quit-after: \"" + value.Text + "\" is not a time in milliseconds";
         return false;
       }
       if (nNumber > static_cast<unsigned long long>(MaxGameTimeMs)) {
         strError = "--quit-after: " + value.Text + " ms is later than 24 hours of game time (" +
                    std::to_string(MaxGameTimeMs) + " ms)";
         return false;
       }
       // The limit checked above keeps the number within a signed long long.
       out.QuitAfterMs = static_cast<long long>(nNumber);
       return true;
     },
     "close the game at game time MS (the normal shutdown runs;\n"
     "at most 86400000, 24 hours)"},
    {"--versus", nullptr, ValueKind::Required, "CODES", "four character codes",
     [](const OptionValue& value, CommandLine& out, std::string& strError) {
       if (!ValidVersusCodes(value.Text)) {
         strError = "--versus: \"" + value.Text +
                    "\" is not four codes a..l or 0 (slots 1-1, 1-2, 2-1, 2-2; 0 = no second member, and side 2 "
                    "needs a second member when side 1 has one), e.g. a0b0 or abcd";
         return false;
       }
       return SetText(out.VersusCodes, value);
     },
     "play one match at once, skipping intro and menus: four\n"
     "codes a..l, or 0 for no second member, in slot order\n"
     "1-1, 1-2, 2-1, 2-2 (e.g. a0b0 or abcd; side 2 needs a\n"
     "second member when side 1 has one); side 1 is the\n"
     "computer, side 2 the keyboard or script; prints the winner"},
    {"--training", nullptr, ValueKind::Required, "CODES", "two or four character codes",
     [](const OptionValue& value, CommandLine& out, std::string& strError) {
       if (!ValidTrainingCodes(value.Text)) {
         strError = "--training: \"" + value.Text +
                    "\" is not two codes a..l (side 1, side 2) or four as --versus (a0b0, abcd)";
         return false;
       }
       return SetText(out.TrainingCodes, value);
     },
     "start in a training match, skipping intro and menus: two\n"
     "codes (side 1 the dummy, side 2 you, e.g. ab) or four as\n"
     "--versus; Esc leads to the two-player select screen"},
    {"--cpu2", nullptr, ValueKind::None, nullptr, nullptr,
     [](const OptionValue&, CommandLine& out, std::string&) { return Switch(out.Cpu2); },
     "with --versus: the computer plays side 2 as well"},
    {"--two-players", nullptr, ValueKind::None, nullptr, nullptr,
     [](const OptionValue&, CommandLine& out, std::string&) { return Switch(out.TwoPlayers); },
     "with --versus: side 1 is played from the keyboard too"},
    {"--host", nullptr, ValueKind::Number, "PORT", "a port",
     [](const OptionValue& value, CommandLine& out, std::string& strError) {
       // "--host" alone is complete, and the port then keeps its default. With a number, port 0 is
       // refused by the lower limit and the upper limit makes the 16-bit cast exact.
       out.NetHost = true;
       if (!value.Given) return true;
       unsigned long long nNumber = 0;
       if (!NumberIn(value, 1, 65535, nNumber)) {
         strError = "--host: the port must be a whole number from 1 to 65535";
         return false;
       }
       out.NetPort = static_cast<std::uint16_t>(nNumber);
       return true;
     },
     "play a friend online: wait for one player on UDP port\n"
     "PORT (default 7370), then both choose on the two-player\n"
     "select screen; this machine is side 1"},
    {"--join", nullptr, ValueKind::Required, "HOST[:PORT]", "HOST[:PORT]",
     [](const OptionValue& value, CommandLine& out, std::string& strError) {
       return NetAddress(value, out.NetJoin, strError);
     },
     "play online against the game waiting at HOST (side 2)"},
    {"--spectate", nullptr, ValueKind::Required, "HOST[:PORT]", "HOST[:PORT]",
     [](const OptionValue& value, CommandLine& out, std::string& strError) {
       return NetAddress(value, out.NetSpectate, strError);
     },
     "watch an online session of the game at HOST, about\n"
     "2 s behind the players (up to 4 watch at once)"},
    {"--lobby", nullptr, ValueKind::Required, "HOST[:PORT]", "HOST[:PORT]",
     [](const OptionValue& value, CommandLine& out, std::string& strError) {
       return NetAddress(value, out.NetLobby, strError);
     },
     "online through a room server (tagfight-lobby, PORT default\n"
     "7380): --host gets a room code to tell a friend, --join\n"
     "CODE and --spectate CODE meet that room through both\n"
     "routers; alone, the online screen's lobby for this run;\n"
     "nothing is sent to a lobby unless one is named"},
    {"--room-name", nullptr, ValueKind::Required, "NAME", "a name",
     [](const OptionValue& value, CommandLine& out, std::string& strError) {
       // Passes 0x20 (space) to 0x7e. Bytes of 0x80 and above are refused whether char is signed
       // or not: as negative numbers they fail the first comparison, as large ones the second.
       const bool bPrintable = std::all_of(value.Text.begin(), value.Text.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
       // The size is counted in bytes, which here equals characters because only ASCII passes.
       if (value.Text.empty() || value.Text.size() > MaxRoomNameBytes || !bPrintable) {
         strError = "--room-name: the name must be 1 to " + std::to_string(MaxRoomNameBytes) + " printable ASCII characters";
         return false;
       }
       out.NetRoomName = value.Text;
       return true;
     },
     "with --host and a lobby: list the room on the lobby's public\n"
     "room list under NAME (without it the room is not listed)"},
    {"--team", nullptr, ValueKind::None, nullptr, nullptr,
     [](const OptionValue&, CommandLine& out, std::string&) { return Switch(out.NetTeam); },
     "with --host: team matches (two fighters a side)"},
    {"--no-port-mapping", nullptr, ValueKind::None, nullptr, nullptr,
     [](const OptionValue&, CommandLine& out, std::string&) { return Switch(out.NoPortMapping); },
     "with --host: do not ask the router to forward the port\n"
     "(UPnP, NAT-PMP); also [online] port_mapping = no"},
    {"--find-lan", nullptr, ValueKind::None, nullptr, nullptr,
     [](const OptionValue&, CommandLine& out, std::string&) { return Switch(out.FindLan); },
     "list the games waiting for a player on this network\n"
     "(answers within 1 s) and exit"},
    {"--net-delay", nullptr, ValueKind::Required, "N", "a number of ticks",
     [](const OptionValue& value, CommandLine& out, std::string& strError) {
       unsigned long long nNumber = 0;
       // 0 is accepted and means no delay. CheckCombinations relies on that when it looks for a
       // delay other than 0.
       if (!NumberIn(value, 0, MaxInputDelay, nNumber)) {
         strError = "--net-delay: \"" + value.Text + "\" is not a whole number from 0 to " +
                    std::to_string(MaxInputDelay);
         return false;
       }
       out.NetDelay = static_cast<int>(nNumber);
       return true;
     },
     "online: hold this side's keys back N ticks (0 to 4,\n"
     "default 0), so fewer ticks are run again"},
    {"--sync-test", nullptr, ValueKind::Required, "N", "a number of ticks",
     [](const OptionValue& value, CommandLine& out, std::string& strError) {
       unsigned long long nNumber = 0;
       // The range starts at 1, since going back 0 ticks would leave nothing to run again and
       // compare.
       if (!NumberIn(value, 1, MaxSyncTest, nNumber)) {
         strError = "--sync-test: the roll-back must be a whole number of ticks from 1 to " +
                    std::to_string(MaxSyncTest);
         return false;
       }
       out.SyncTest = static_cast<int>(nNumber);
       return true;
     },
     "check every match for determinism: after every tick, go\n"
     "back N ticks (1..60) and run them again from their inputs;\n"
     "a differing state is printed and ends the run with status 1"},
    {"--replay-dir", nullptr, ValueKind::Required, "DIR", "a folder",
     [](const OptionValue& value, CommandLine& out, std::string&) { return SetText(out.ReplayDir, value); },
     "save every match as a replay in DIR (in the window the\n"
     "default is $XDG_STATE_HOME/tagfight/replays; the newest\n"
     "100 are kept)"},
    {"--replay", nullptr, ValueKind::Required, "FILE", "a file",
     [](const OptionValue& value, CommandLine& out, std::string&) { return SetText(out.ReplayFile, value); },
     "play a replay: in the window Space pauses, Period steps one\n"
     "tick, F plays 4x, Left/Right seek 10 s, Esc stops;\n"
     "headless it plays at once (with --motion and --frames at\n"
     "the game's pace, the keys from --script)"},
    {"--verify", nullptr, ValueKind::None, nullptr, nullptr,
     [](const OptionValue&, CommandLine& out, std::string&) { return Switch(out.Verify); },
     "with --replay: check every stored state hash, exit 1 at\n"
     "the first tick that differs"},
    {"--config", nullptr, ValueKind::Required, "FILE", "a file",
     [](const OptionValue& value, CommandLine& out, std::string&) { return SetText(out.ConfigFile, value); },
     "the settings file (default: tagfight.ini in\n"
     "$XDG_CONFIG_HOME/tagfight; headless runs read one only\n"
     "when it is named here)"},
    {"--pad-swap", nullptr, ValueKind::None, nullptr, nullptr,
     [](const OptionValue&, CommandLine& out, std::string&) { return Switch(out.PadSwap); },
     "the first gamepad plays the other side"},
    {"--volume-music", nullptr, ValueKind::Required, "N", "a volume from 0 to 100",
     [](const OptionValue& value, CommandLine& out, std::string& strError) {
       return Volume(value, out.MusicVolume, strError);
     },
     "music volume 0..100 for this run"},
    {"--volume-effects", nullptr, ValueKind::Required, "N", "a volume from 0 to 100",
     [](const OptionValue& value, CommandLine& out, std::string& strError) {
       return Volume(value, out.EffectsVolume, strError);
     },
     "effects and voices volume 0..100 for this run"},
    {"--motion", nullptr, ValueKind::Required, "ticks|smooth", "ticks or smooth",
     [](const OptionValue& value, CommandLine& out, std::string& strError) {
       if (value.Text != "ticks" && value.Text != "smooth") {
         strError = "--motion: \"" + value.Text + "\" is neither ticks nor smooth";
         return false;
       }
       return SetText(out.Motion, value);
     },
     "ticks: one picture per fight tick (default); smooth:\n"
     "pictures at the display's refresh that move between the\n"
     "ticks (the fight itself is the same)"},
    {"--mute", nullptr, ValueKind::None, nullptr, nullptr,
     [](const OptionValue&, CommandLine& out, std::string&) { return Switch(out.Mute); },
     "no sound for this run"},
    {"--difficulty", nullptr, ValueKind::Required, "LEVEL", "easy, normal or hard",
     [](const OptionValue& value, CommandLine& out, std::string& strError) {
       // The flag set below tells a level that was asked for from the default, which --difficulty
       // normal would otherwise look the same as.
       if (!ParseDifficulty(value.Text, out.Level)) {
         strError = value.Name + ": \"" + value.Text + "\" is not easy, normal or hard";
         return false;
       }
       out.HasDifficulty = true;
       return true;
     },
     "the computer opponent: easy, normal (the default) or\n"
     "hard; this run only (the settings' [match] difficulty)"},
    {"--rounds", nullptr, ValueKind::Required, "N", "1, 3 or 5",
     [](const OptionValue& value, CommandLine& out, std::string& strError) {
       // Compared as text, so "03", which NumberIn would read as 3, is refused.
       if (value.Text != "1" && value.Text != "3" && value.Text != "5") {
         strError = "--rounds: \"" + value.Text + "\" is not 1, 3 or 5 (a match is the best of that many rounds)";
         return false;
       }
       // The check above leaves exactly one digit, so subtracting '0' gives the number: '3'
       // becomes 3.
       out.Rounds = value.Text[0] - '0';
       return true;
     },
     "a match is the best of N rounds: 1 (default), 3 or 5; each\n"
     "round starts again with full energy"},
    {"--ladder", nullptr, ValueKind::Required, "MODE", "restart or continue",
     [](const OptionValue& value, CommandLine& out, std::string& strError) {
       if (value.Text != "restart" && value.Text != "continue") {
         strError = "--ladder: \"" + value.Text + "\" is not restart or continue";
         return false;
       }
       // Stored as 1 for continue and 0 for restart. No third word gets this far.
       out.Ladder = value.Text == "continue" ? 1 : 0;
       return true;
     },
     "after a lost one-player match: restart (default) starts\n"
     "the ladder again at its continue, continue goes on where\n"
     "it was lost, with the opponents beaten kept"},
    {"--help", "-h", ValueKind::None, nullptr, nullptr,
     [](const OptionValue&, CommandLine& out, std::string&) { return Switch(out.Help); },
     "show this text"},
    {"--version", nullptr, ValueKind::None, nullptr, nullptr,
     [](const OptionValue&, CommandLine& out, std::string&) { return Switch(out.Version); },
     "show the version"},
};

// Names must match in full, with no abbreviations and with capitals distinguished. The result
// points into the constant table and stays valid for the whole run; nullptr means there is no such
// option.
const OptionSpec* FindOption(const std::string& strName) {
  for (const OptionSpec& spec : Options)
    if (strName == spec.Name || (spec.Alias && strName == spec.Alias)) return &spec;
  return nullptr;
}

// The checks between options, after all are read.
bool CheckCombinations(const CommandLine& out, std::string& strError) {
  // Counts how many of the three online modes were asked for: --host with --join gives 2 and is
  // refused. The later checks use the same count to ask whether the run is online at all.
  int nNetModes = (out.NetHost ? 1 : 0) + (out.NetJoin.empty() ? 0 : 1) + (out.NetSpectate.empty() ? 0 : 1);
  if (nNetModes > 1) {
    strError = "only one of --host, --join and --spectate can be used";
    return false;
  }
  if (nNetModes > 0 && !out.VersusCodes.empty()) {
    // Naming a single mode is right only because the check above has already refused two at once.
    strError = std::string(out.NetHost ? "--host" : !out.NetJoin.empty() ? "--join" : "--spectate") +
               " cannot be used with --versus";
    return false;
  }
  if (!out.NetRoomName.empty() && !out.NetHost) {
    strError = "--room-name needs --host (and a lobby)";
    return false;
  }
  // A lobby without any of the online modes is allowed, as it then serves the online screen. Only
  // runs that go straight into a match or a replay are refused.
  if (!out.NetLobby.empty() && (!out.VersusCodes.empty() || !out.TrainingCodes.empty() || !out.ReplayFile.empty())) {
    strError = "--lobby cannot be used with --versus, --training or --replay";
    return false;
  }
  if (out.NoPortMapping && !out.NetHost) {
    strError = "--no-port-mapping needs --host";
    return false;
  }
  if (out.FindLan && (nNetModes > 0 || !out.VersusCodes.empty() || !out.TrainingCodes.empty() || !out.ReplayFile.empty())) {
    strError = "--find-lan cannot be used with --host, --join, --spectate, --versus, --training or --replay";
    return false;
  }
  if (out.NetTeam && !out.NetHost) {
    strError = "--team needs --host (the host decides the session's mode)";
    return false;
  }
  // Looks at the value, not at whether the option was written, so "--net-delay 0" passes with any
  // mode. A spectator has no keys to hold back, which is why --spectate is not enough here.
  if ((out.NetDelay != 0) && !out.NetHost && out.NetJoin.empty()) {
    strError = "--net-delay needs --host or --join";
    return false;
  }
  if (!out.TrainingCodes.empty() && (!out.VersusCodes.empty() || out.NetHost || !out.NetJoin.empty())) {
    strError = "--training cannot be used with --versus, --host or --join";
    return false;
  }
  if ((out.Cpu2 || out.TwoPlayers) && out.VersusCodes.empty()) {
    // When both switches were given, the message names --cpu2.
    strError = std::string(out.Cpu2 ? "--cpu2" : "--two-players") + " needs --versus";
    return false;
  }
  if (out.Verify && out.ReplayFile.empty()) {
    strError = "--verify needs --replay";
    return false;
  }
  if (!out.ReplayFile.empty() && !out.VersusCodes.empty()) {
    strError = "--replay and --versus cannot be used together";
    return false;
  }
  // Left for last because it is the one check that has to ask the file system. The others compare
  // only what was read.
  return DistinctFiles(out, strError);
}

}  // namespace

// Reads the arguments from left to right: each one is looked up in the table, gets its value as
// its kind demands and is handed to its handler. The first error stops the reading with strError
// set, and out is then only partly filled and must not be used.
bool ParseCommandLine(int argc, const char* const* argv, CommandLine& out, std::string& strError) {
  // Starts from the defaults, so nothing is left over when the caller passes an object used
  // before.
  out = CommandLine();
  // argv[0] is the program's name, not an option.
  for (int i = 1; i < argc; ++i) {
    std::string strArg = argv[i];
    std::string strValue;
    bool bGiven = false;
    // "--name=value" is read as "--name value".
    std::size_t nEquals = strArg.find('=');
    // Only names starting with "--" are split, so "-h=x" stays whole and is reported as unknown.
    // The first '=' divides, and further ones belong to the value: "--data=a=b" gives the folder
    // "a=b".
    if (strArg.rfind("--", 0) == 0 && nEquals != std::string::npos) {
      strValue = strArg.substr(nEquals + 1);
      // The value has to be copied out before this cuts it off. From here on strArg is the bare
      // name, for the lookup and the messages.
      strArg.erase(nEquals);
      bGiven = true;
    }
    const OptionSpec* pSpec = FindOption(strArg);
    if (!pSpec) {
      strError = "unknown option \"" + strArg + "\"";
      return false;
    }
    switch (pSpec->Kind) {
      case ValueKind::None:
        if (bGiven) {
          strError = strArg + " takes no value";
          return false;
        }
        break;
      case ValueKind::Required:
        // Refuses "--data=", "--data" at the end of the line and "--data" followed by an empty
        // argument alike. The count is tested before argv[i + 1] is read. The next argument is
        // taken whatever it looks like, so a handler that cannot accept an option's name as its
        // value must refuse it itself, as NetAddress does.
        if (bGiven ? strValue.empty() : (i + 1 >= argc || argv[i + 1][0] == '\0')) {
          strError = strArg + " needs " + pSpec->Needs;
          return false;
        }
        // Moving i on keeps the value from being read as an option in the next round.
        if (!bGiven) strValue = argv[++i];
        bGiven = true;
        break;
      case ValueKind::Number:
        // The next argument is taken only if it starts with a digit, so in "--window --mute" the
        // switch stays an option of its own. "--window 3x" does take "3x", and the handler then
        // refuses it. "--window=" counts as given with empty text, which ParseNumber refuses too.
        if (!bGiven && i + 1 < argc && argv[i + 1][0] >= '0' && argv[i + 1][0] <= '9') {
          strValue = argv[++i];
          bGiven = true;
        }
        break;
    }
    // Handlers run in the order written and see only their own value, so a handler must not depend
    // on another option having been read.
    if (!pSpec->Apply(OptionValue{strArg, strValue, bGiven}, out, strError)) return false;
  }
  // Runs only after the last argument, so the order of the options makes no difference: "--cpu2
  // --versus a0b0" is as good as the reverse.
  return CheckCombinations(out, strError);
}

std::string UsageText() {
  // An option's name and value fill the first 20 columns; a longer one is
  // followed by two spaces. The meaning's further lines start at column 20.
  constexpr std::size_t MeaningColumn = 20;
  std::string strText =
      "usage: tagfight [options]\n"
      "A 2D tag-team fighting game. With no options it plays full screen.\n"
      "\n";
  for (const OptionSpec& spec : Options) {
    std::string strHead = std::string("  ") + spec.Name;
    if (spec.ValueName)
      strHead += spec.Kind == ValueKind::Number ? std::string(" [") + spec.ValueName + "]"
                                                : std::string(" ") + spec.ValueName;
    // "  --data DIR" is 12 characters long and gets 8 spaces. "  --join HOST[:PORT]" is already
    // 20, so it gets two spaces and its first line of meaning starts at column 22. The 2 in the
    // test guarantees a gap of at least two spaces in either case.
    strHead += strHead.size() + 2 <= MeaningColumn ? std::string(MeaningColumn - strHead.size(), ' ') : "  ";
    strText += strHead;
    // Walks through the help text in place, one line per round, until the closing zero. An empty
    // text would print no line end after the head, so every row needs some help.
    for (const char* pLine = spec.Help; *pLine;) {
      const char* pEnd = std::strchr(pLine, '\n');
      // The last line has no '\n' after it and runs to the closing zero.
      if (!pEnd) pEnd = pLine + std::strlen(pLine);
      // The first line continues behind the option's name. Only the lines after it need the
      // indent.
      if (pLine != spec.Help) strText += std::string(MeaningColumn, ' ');
      strText.append(pLine, pEnd);
      strText += '\n';
      // Steps over the '\n', but stays on the closing zero, which ends the loop. One step further
      // would read past the text.
      pLine = *pEnd ? pEnd + 1 : pEnd;
    }
  }
  return strText +
         "\n"
         "Exit status: 0 after a normal shutdown (also after SIGTERM, SIGINT or SIGHUP),\n"
         "1 when start-up failed or an output file could not be written, 2 for a bad\n"
         "command line.\n";
}
