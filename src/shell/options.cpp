// Reading the command line. Every value is checked here, so the game never
// starts on half-understood options.
#include "shell/options.h"

#include "training/training.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "net/enet_link.h"
#include "net/rollback_session.h"

namespace {

// A decimal number without sign, at most nMax.
bool ParseNumber(const std::string& strText, unsigned long long nMax, unsigned long long& nValue) {
  // The largest 64-bit number, 18446744073709551615, has 20 digits, so a longer text is refused
  // before any arithmetic, also one that is long only through leading zeros. An empty text is no
  // number rather than 0.
  if (strText.empty() || strText.size() > 20) return false;
  nValue = 0;
  for (char c : strText) {
    if (c < '0' || c > '9') return false;
    unsigned long long nDigit = static_cast<unsigned long long>(c - '0');
    // Tests the limit before multiplying, so nValue never passes nMax and never wraps. With nMax
    // 100, "100" reaches its last digit with nValue 10 and (100 - 0) / 10 = 10 lets it through;
    // for "101" the bound is (100 - 1) / 10 = 9 and 10 is refused. The first half keeps nMax -
    // nDigit from going below zero when nMax is a single digit, such as 4 against the digit 7.
    if (nDigit > nMax || nValue > (nMax - nDigit) / 10) return false;
    nValue = nValue * 10 + nDigit;
  }
  return true;
}

// Lower case only: twelve letters, and '0' for an empty slot. Whether a slot may be empty is
// decided by ValidVersusCodes, not here.
bool IsCode(char c) { return (c >= 'a' && c <= 'l') || c == '0'; }

// The file a path writes to: links followed, also one to a file not made
// yet, and the folders resolved.
std::filesystem::path WhereWritten(const std::string& strPath, std::error_code& ec) {
  namespace fs = std::filesystem;
  // Made absolute first, so that parent_path below names a real folder even when the user typed a
  // bare file name.
  fs::path path = fs::absolute(strPath, ec);
  std::error_code ecLink;  // a path that does not exist is no link
  // symlink_status looks at the link itself, so a link whose target does not exist yet is still
  // followed. The bound of 40 ends the walk when links point at each other in a circle.
  for (int nLinks = 0; !ec && nLinks < 40 && fs::is_symlink(fs::symlink_status(path, ecLink)); ++nLinks) {
    // An error here lands in ec, which ends the loop and makes the caller disregard the returned
    // path.
    fs::path target = fs::read_symlink(path, ec);
    // A relative target counts from the folder that holds the link, not from the working folder:
    // /tmp/a pointing to "b.jsonl" becomes /tmp/b.jsonl.
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  // The weak form resolves the part of the path that exists and only tidies the rest; the strict
  // one would fail for an output file that is still to be created.
  return ec ? path : fs::weakly_canonical(path, ec);
}

// True when two paths name one file, however they are spelled ("t.jsonl",
// "./t.jsonl", "dir/../t.jsonl", a link to it). Devices such as /dev/null
// may be named twice.
bool SameFile(const std::string& strA, const std::string& strB) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (const std::string* pPath : {&strA, &strB}) {
    // status follows links, so a link to a device counts as the device. A path that does not exist
    // yet passes this test and is compared below.
    fs::file_status status = fs::status(*pPath, ec);
    if (!ec && fs::exists(status) && !fs::is_regular_file(status)) return false;
  }
  // Compares the files themselves, so two hard links to one file match although their paths
  // differ. It gives no answer when the files are not there yet, which is why the resolved paths
  // are compared afterwards.
  if (fs::equivalent(strA, strB, ec) && !ec) return true;
  std::error_code ecA, ecB;
  fs::path pathA = WhereWritten(strA, ecA), pathB = WhereWritten(strB, ecB);
  // Two paths are called the same only when both could be resolved; an error on either side counts
  // as different.
  return !ecA && !ecB && pathA == pathB;
}

// The script read and the files written must all be different files: one
// written twice would be cut and mixed, and a recording over the script
// being played would destroy it.
bool DistinctFiles(const CommandLine& options, std::string& strError) {
  struct Named {
    const char* Option;
    const std::string* Path;
  };
  // A further option that names a single file to write has to be added to this table to be
  // compared with the others; the loops take their bounds from it.
  const Named files[] = {{"--script", &options.ScriptFile}, {"--record", &options.RecordFile},
                         {"--trace", &options.TraceFile}};
  // j starts after i, so each pair is compared once and no file with itself: script with record,
  // script with trace, record with trace. An empty path means the option was not given and matches
  // nothing.
  for (std::size_t i = 0; i < std::size(files); ++i)
    for (std::size_t j = i + 1; j < std::size(files); ++j)
      if (!files[i].Path->empty() && !files[j].Path->empty() && SameFile(*files[i].Path, *files[j].Path)) {
        strError = std::string(files[i].Option) + " and " + files[j].Option + " name the same file (" +
                   *files[j].Path + ")";
        return false;
      }
  return true;
}

}  // namespace

// Slots 0 and 1 are side 1, slots 2 and 3 are side 2. So "a0b0" and "abcd" pass, "a0bc" passes
// with a second member on side 2 alone, and "abc0" fails. The same letter may appear in several
// slots.
bool ValidVersusCodes(const std::string& strCodes) {
  if (strCodes.size() != 4) return false;
  for (char c : strCodes)
    if (!IsCode(c)) return false;
  // A pair on side 1 makes a tag match, in which side 2 needs its pair too.
  if (strCodes[1] != '0' && strCodes[3] == '0') return false;
  // The first member of each side must be there; '0' is allowed only in the second slots.
  return strCodes[0] != '0' && strCodes[2] != '0';
}

// Works in two steps: one walk over the arguments fills out and checks each value where it is
// read, then the combinations are checked once everything is known. The first problem ends it with
// false and a message in strError, and out is then only partly filled. When an option is given
// twice, the later value replaces the earlier one.
bool ParseCommandLine(int argc, const char* const* argv, CommandLine& out, std::string& strError) {
  // Starts from the defaults, so nothing from an earlier call stays in out.
  out = CommandLine();
  for (int i = 1; i < argc; ++i) {
    std::string strArg = argv[i];
    std::string strValue;
    bool bInlineValue = false;
    // "--name=value" is read as "--name value".
    std::size_t nEquals = strArg.find('=');
    // Only arguments with two dashes are split, and at the first '=', so a value may contain more
    // of them: "--data=a=b" gives the folder "a=b".
    if (strArg.rfind("--", 0) == 0 && nEquals != std::string::npos) {
      // The value has to be copied out before erase cuts it off the name.
      strValue = strArg.substr(nEquals + 1);
      strArg.erase(nEquals);
      bInlineValue = true;
    }
    // Fetches the value of the current option into strValue, from behind the '=' or from the next
    // argument, which it consumes by moving i on. It must therefore be called at most once per
    // option. szWhat completes the message, as in "--data needs a folder".
    auto TakeValue = [&](const char* szWhat) -> bool {
      if (bInlineValue) {
        if (strValue.empty()) {
          strError = strArg + " needs " + szWhat;
          return false;
        }
        return true;
      }
      // An empty separate argument is treated like a missing one, matching the empty text after
      // '=' above.
      if (i + 1 >= argc || argv[i + 1][0] == '\0') {
        strError = strArg + " needs " + szWhat;
        return false;
      }
      strValue = argv[++i];
      return true;
    };
    // For plain switches: "--mute=1" is an error instead of being quietly read as "--mute".
    auto NoValue = [&]() -> bool {
      if (!bInlineValue) return true;
      strError = strArg + " takes no value";
      return false;
    };
    unsigned long long nNumber = 0;

    if (strArg == "--window") {
      out.Window = true;
      // The scale is optional: a number right after the option.
      if (!bInlineValue && i + 1 < argc && argv[i + 1][0] >= '0' && argv[i + 1][0] <= '9') {
        // Consumes the number and then marks it as an inline value, so both spellings go through
        // the one check below. In "--window --mute" the next argument starts with no digit, so it
        // stays for the next pass and the scale keeps its default.
        strValue = argv[++i];
        bInlineValue = true;
      }
      if (bInlineValue) {
        // ParseNumber knows only an upper limit, so 0 is refused separately. "--window=" also ends
        // here, because an empty text is no number.
        if (!ParseNumber(strValue, MaxWindowScale, nNumber) || nNumber < 1) {
          strError = "--window: the scale must be a whole number from 1 to " + std::to_string(MaxWindowScale);
          return false;
        }
        out.Scale = static_cast<int>(nNumber);
      }
    } else if (strArg == "--data") {
      if (!TakeValue("a folder")) return false;
      out.DataDir = strValue;
    } else if (strArg == "--seed") {
      if (!TakeValue("a number")) return false;
      if (!ParseNumber(strValue, UINT64_MAX, nNumber)) {
        strError = "--seed: \"" + strValue + "\" is not a whole number from 0 to " + std::to_string(UINT64_MAX);
        return false;
      }
      // A flag of its own is needed because 0 is a valid seed and cannot stand for "not given".
      out.HasSeed = true;
      out.Seed = nNumber;
    } else if (strArg == "--headless") {
      if (!NoValue()) return false;
      out.Headless = true;
    } else if (strArg == "--script") {
      if (!TakeValue("a file")) return false;
      out.ScriptFile = strValue;
    } else if (strArg == "--record") {
      if (!TakeValue("a file")) return false;
      out.RecordFile = strValue;
    } else if (strArg == "--trace") {
      if (!TakeValue("a file")) return false;
      out.TraceFile = strValue;
    } else if (strArg == "--frames") {
      if (!TakeValue("a folder")) return false;
      out.FramesDir = strValue;
    } else if (strArg == "--quit-after") {
      if (!TakeValue("a time in milliseconds")) return false;
      // Parsed with the full 64-bit range, so that a proper number that is merely too late, such
      // as 86400001, gets the more exact message below.
      if (!ParseNumber(strValue, UINT64_MAX, nNumber)) {
        strError = "--quit-after: \"" + strValue + "\" is not a time in milliseconds";
        return false;
      }
      if (nNumber > static_cast<unsigned long long>(MaxGameTimeMs)) {
        strError = "--quit-after: " + strValue + " ms is later than 24 hours of game time (" +
                   std::to_string(MaxGameTimeMs) + " ms)";
        return false;
      }
      out.QuitAfterMs = static_cast<long long>(nNumber);
    } else if (strArg == "--versus") {
      if (!TakeValue("four character codes")) return false;
      if (!ValidVersusCodes(strValue)) {
        strError = "--versus: \"" + strValue +
                   "\" is not four codes a..l or 0 (slots 1-1, 1-2, 2-1, 2-2; 0 = no second member, and side 2 "
                   "needs a second member when side 1 has one), e.g. a0b0 or abcd";
        return false;
      }
      out.VersusCodes = strValue;
    } else if (strArg == "--training") {
      if (!TakeValue("two or four character codes")) return false;
      if (!ValidTrainingCodes(strValue)) {
        strError = "--training: \"" + strValue +
                   "\" is not two codes a..l (side 1, side 2) or four as --versus (a0b0, abcd)";
        return false;
      }
      out.TrainingCodes = strValue;
    } else if (strArg == "--cpu2") {
      if (!NoValue()) return false;
      out.Cpu2 = true;
    } else if (strArg == "--two-players") {
      if (!NoValue()) return false;
      out.TwoPlayers = true;
    } else if (strArg == "--host") {
      // Set even when no port follows; "--host --team" leaves the port at its default and reads
      // --team as the next option.
      out.NetHost = true;
      // The port is optional: a number right after the option.
      if (!bInlineValue && i + 1 < argc && argv[i + 1][0] >= '0' && argv[i + 1][0] <= '9') {
        strValue = argv[++i];
        bInlineValue = true;
      }
      if (bInlineValue) {
        // The limit of 65535 also makes the value fit the 16-bit port field; port 0 is refused.
        if (!ParseNumber(strValue, 65535, nNumber) || nNumber < 1) {
          strError = "--host: the port must be a whole number from 1 to 65535";
          return false;
        }
        out.NetPort = static_cast<std::uint16_t>(nNumber);
      }
    } else if (strArg == "--join" || strArg == "--spectate") {
      if (!TakeValue("HOST[:PORT]")) return false;
      // These two only receive the result of the check. What is stored is the text as typed, so
      // whoever connects has to split it again.
      std::string strHost;
      std::uint16_t nPort = 0;
      // A host name never starts with '-': "--join --headless" lacks the host.
      if (strValue.empty() || strValue[0] == '-' || !ParseNetAddress(strValue, DefaultNetPort, strHost, nPort)) {
        strError = strArg + ": \"" + strValue + "\" is not HOST or HOST:PORT (PORT 1 to 65535)";
        return false;
      }
      (strArg == "--join" ? out.NetJoin : out.NetSpectate) = strValue;
    } else if (strArg == "--net-delay") {
      if (!TakeValue("a number of ticks")) return false;
      // Zero is allowed here, unlike for --sync-test, and means no delay.
      if (!ParseNumber(strValue, MaxInputDelay, nNumber)) {
        strError = "--net-delay: \"" + strValue + "\" is not a whole number from 0 to " + std::to_string(MaxInputDelay);
        return false;
      }
      out.NetDelay = static_cast<int>(nNumber);
    } else if (strArg == "--team") {
      if (!NoValue()) return false;
      out.NetTeam = true;
    } else if (strArg == "--sync-test") {
      if (!TakeValue("a number of ticks")) return false;
      // Going back 0 ticks would run nothing again, so the smallest value is 1.
      if (!ParseNumber(strValue, MaxSyncTest, nNumber) || nNumber < 1) {
        strError = "--sync-test: the roll-back must be a whole number of ticks from 1 to " + std::to_string(MaxSyncTest);
        return false;
      }
      out.SyncTest = static_cast<int>(nNumber);
    } else if (strArg == "--replay-dir") {
      if (!TakeValue("a folder")) return false;
      out.ReplayDir = strValue;
    } else if (strArg == "--replay") {
      if (!TakeValue("a file")) return false;
      out.ReplayFile = strValue;
    } else if (strArg == "--verify") {
      if (!NoValue()) return false;
      out.Verify = true;
    } else if (strArg == "--config") {
      if (!TakeValue("a file")) return false;
      out.ConfigFile = strValue;
    } else if (strArg == "--pad-swap") {
      if (!NoValue()) return false;
      out.PadSwap = true;
    } else if (strArg == "--volume-music" || strArg == "--volume-effects") {
      if (!TakeValue("a volume from 0 to 100")) return false;
      if (!ParseNumber(strValue, 100, nNumber)) {
        strError = strArg + ": \"" + strValue + "\" is not a volume from 0 to 100";
        return false;
      }
      (strArg == "--volume-music" ? out.MusicVolume : out.EffectsVolume) = static_cast<int>(nNumber);
    } else if (strArg == "--mute") {
      if (!NoValue()) return false;
      out.Mute = true;
    } else if (strArg == "--difficulty") {
      if (!TakeValue("easy, normal or hard")) return false;
      if (!ParseDifficulty(strValue, out.Level)) {
        strError = strArg + ": \"" + strValue + "\" is not easy, normal or hard";
        return false;
      }
      // Set only after the level was understood, so a given "normal" can be told from an untouched
      // default.
      out.HasDifficulty = true;
    } else if (strArg == "--help" || strArg == "-h") {
      // Parsing goes on after this, so a mistake elsewhere on the line still makes the call fail.
      out.Help = true;
    } else if (strArg == "--version") {
      out.Version = true;
    } else {
      // Arguments without dashes end here too, as no option takes loose file names. For "--foo=1"
      // the message names only "--foo", since the value was cut off above.
      strError = "unknown option \"" + strArg + "\"";
      return false;
    }
  }
  // From here on only combinations are checked. They come after the loop so that the order of the
  // options on the command line makes no difference.
  int nNetModes = (out.NetHost ? 1 : 0) + (out.NetJoin.empty() ? 0 : 1) + (out.NetSpectate.empty() ? 0 : 1);
  if (nNetModes > 1) {
    strError = "only one of --host, --join and --spectate can be used";
    return false;
  }
  if (nNetModes > 0 && !out.VersusCodes.empty()) {
    // At most one network mode is left after the check above, so this chain names the one the user
    // typed.
    strError = std::string(out.NetHost ? "--host" : !out.NetJoin.empty() ? "--join" : "--spectate") +
               " cannot be used with --versus";
    return false;
  }
  if (out.NetTeam && !out.NetHost) {
    strError = "--team needs --host (the host decides the session's mode)";
    return false;
  }
  // A spectator has no keys to hold back, so --spectate does not satisfy this. An explicit
  // "--net-delay 0" passes without any network mode, because the test sees only the value.
  if ((out.NetDelay != 0) && !out.NetHost && out.NetJoin.empty()) {
    strError = "--net-delay needs --host or --join";
    return false;
  }
  if (!out.TrainingCodes.empty() && (!out.VersusCodes.empty() || out.NetHost || !out.NetJoin.empty())) {
    strError = "--training cannot be used with --versus, --host or --join";
    return false;
  }
  if ((out.Cpu2 || out.TwoPlayers) && out.VersusCodes.empty()) {
    // When both switches are given without --versus, the message names --cpu2 only.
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
  // Comes last because it asks the file system about the paths, which is pointless for a command
  // line already refused.
  return DistinctFiles(out, strError);
}

// The limits and defaults in this text are typed by hand, while the checks above use constants
// such as MaxInputDelay, MaxSyncTest and MaxGameTimeMs. Changing one of those, or adding an
// option, means editing the text as well. The pieces join into one string, so each line needs its
// own \n.
std::string UsageText() {
  return "usage: tagfight [options]\n"
         "A 2D tag-team fighting game. With no options it plays full screen.\n"
         "\n"
         "  --window [SCALE]  play in a window of SCALE x 640 x 480 (default 2)\n"
         "  --data DIR        the content folder (default: $TAGFIGHT_DATA, else the\n"
         "                    program's folder, ../share/games/tagfight beside it, the\n"
         "                    install folder)\n"
         "  --seed N          seed of the random generator, so that runs repeat\n"
         "  --headless        no window and no sound; a virtual clock that jumps to the\n"
         "                    next due moment, so game time runs far faster than real\n"
         "                    time. Without a quit in the script and without\n"
         "                    --quit-after, the run closes the game 60000 ms of game\n"
         "                    time after the last scripted event (with --versus: 30\n"
         "                    minutes after it), with the normal shutdown\n"
         "  --script FILE     input to deliver: lines \"MS down KEY\", \"MS up KEY\",\n"
         "                    \"MS tap KEY\", \"MS quit\" (MS: game time in milliseconds,\n"
         "                    at most 86400000;\n"
         "                    KEY: A..Z, 0..9, Up, Down, Left, Right, Home, End, PageUp,\n"
         "                    PageDown, Enter, Esc, Space, Tab, Period, Pause, F1..F12;\n"
         "                    # starts a comment), and gamepad lines \"MS pad N add\",\n"
         "                    \"MS pad N remove\", \"MS pad N down|up BUTTON\",\n"
         "                    \"MS pad N axis AXIS VALUE\" (SDL's game-controller names)\n"
         "  --record FILE     write the keys pressed in this run as a script\n"
         "  --trace FILE      write what happens as JSON Lines\n"
         "  --frames DIR      write every picture shown as DIR/NNNNNN.bmp\n"
         "  --quit-after MS   close the game at game time MS (the normal shutdown runs;\n"
         "                    at most 86400000, 24 hours)\n"
         "  --versus CODES    play one match at once, skipping intro and menus: four\n"
         "                    codes a..l, or 0 for no second member, in slot order\n"
         "                    1-1, 1-2, 2-1, 2-2 (e.g. a0b0 or abcd; side 2 needs a\n"
         "                    second member when side 1 has one); side 1 is the\n"
         "                    computer, side 2 the keyboard or script; prints the winner\n"
         "  --training CODES  start in a training match, skipping intro and menus: two\n"
         "                    codes (side 1 the dummy, side 2 you, e.g. ab) or four as\n"
         "                    --versus; Esc leads to the two-player select screen\n"
         "  --cpu2            with --versus: the computer plays side 2 as well\n"
         "  --two-players     with --versus: side 1 is played from the keyboard too\n"
         "  --host [PORT]     play a friend online: wait for one player on UDP port\n"
         "                    PORT (default 7370), then both choose on the two-player\n"
         "                    select screen; this machine is side 1\n"
         "  --join HOST[:PORT]  play online against the game waiting at HOST (side 2)\n"
         "  --spectate HOST[:PORT]  watch an online session of the game at HOST, about\n"
         "                    2 s behind the players (up to 4 watch at once)\n"
         "  --team            with --host: team matches (two fighters a side)\n"
         "  --net-delay N     online: hold this side's keys back N ticks (0 to 4,\n"
         "                    default 0), so fewer ticks are run again\n"
         "  --sync-test N     check every match for determinism: after every tick, go\n"
         "                    back N ticks (1..60) and run them again from their inputs;\n"
         "                    a differing state is printed and ends the run with status 1\n"
         "  --replay-dir DIR  save every match as a replay in DIR (in the window the\n"
         "                    default is $XDG_STATE_HOME/tagfight/replays; the newest\n"
         "                    100 are kept)\n"
         "  --replay FILE     play a replay: in the window Space pauses, Period steps one\n"
         "                    tick, F plays 4x, Left/Right seek 10 s, Esc stops;\n"
         "                    headless it plays at once\n"
         "  --verify          with --replay: check every stored state hash, exit 1 at\n"
         "                    the first tick that differs\n"
         "  --config FILE     the settings file (default: tagfight.ini in\n"
         "                    $XDG_CONFIG_HOME/tagfight; headless runs read one only\n"
         "                    when it is named here)\n"
         "  --pad-swap        the first gamepad plays the other side\n"
         "  --volume-music N  music volume 0..100 for this run\n"
         "  --volume-effects N  effects and voices volume 0..100 for this run\n"
         "  --mute            no sound for this run\n"
         "  --difficulty LEVEL  the computer opponent: easy, normal (the default) or\n"
         "                    hard; this run only (the settings' [match] difficulty)\n"
         "  --help            show this text\n"
         "  --version         show the version\n"
         "\n"
         "Exit status: 0 after a normal shutdown (also after SIGTERM, SIGINT or SIGHUP),\n"
         "1 when start-up failed or an output file could not be written, 2 for a bad\n"
         "command line.\n";
}
