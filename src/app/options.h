// The command line of the game: what each option asks for, its checks, and
// the --help text. Used by main only.
#pragma once

#include <cstdint>
#include <string>

#include "config/difficulty.h"

struct CommandLine {
  bool Window = false;      // --window [SCALE]
  int Scale = 2;
  std::string DataDir;      // --data DIR
  bool HasSeed = false;     // --seed N
  std::uint64_t Seed = 0;
  bool Headless = false;    // --headless
  std::string ScriptFile;   // --script FILE
  std::string RecordFile;   // --record FILE
  std::string TraceFile;    // --trace FILE
  std::string FramesDir;    // --frames DIR
  long long QuitAfterMs = -1;  // --quit-after MS
  std::string VersusCodes;  // --versus CODES
  std::string TrainingCodes;  // --training CODES
  bool Cpu2 = false;        // --cpu2
  bool TwoPlayers = false;  // --two-players
  bool NetHost = false;     // --host [PORT]
  std::uint16_t NetPort = 7370;
  std::string NetJoin;      // --join HOST[:PORT]
  std::string NetSpectate;  // --spectate HOST[:PORT]
  std::string NetLobby;     // --lobby HOST[:PORT] (room codes)
  std::string NetRoomName;  // --room-name NAME (the room is listed)
  int NetDelay = 0;         // --net-delay N
  bool NetTeam = false;     // --team
  bool NoPortMapping = false;  // --no-port-mapping
  bool FindLan = false;     // --find-lan
  int SyncTest = 0;         // --sync-test N
  std::string ReplayDir;    // --replay-dir DIR
  std::string ReplayFile;   // --replay FILE
  bool Verify = false;      // --verify
  std::string ConfigFile;   // --config FILE
  bool PadSwap = false;     // --pad-swap
  int MusicVolume = -1;     // --volume-music N (0..100), -1: from the settings
  int EffectsVolume = -1;   // --volume-effects N
  bool Mute = false;        // --mute
  bool HasDifficulty = false;  // --difficulty easy|normal|hard (else from the settings)
  Difficulty Level = Difficulty::Normal;
  int Rounds = 0;           // --rounds N (1, 3, 5), 0: from the settings
  int Ladder = -1;          // --ladder restart|continue: 0 restart, 1 continue, -1 from the settings
  std::string Motion;       // --motion ticks|smooth, empty: from the settings
  bool Help = false;        // --help
  bool Version = false;     // --version
};

// Longest roll-back of --sync-test.
constexpr int MaxSyncTest = 60;
// Largest window scale accepted.
constexpr int MaxWindowScale = 16;
// Latest game time a run may ask for, by --quit-after or in a script: 24
// hours. (Headless, a day on the title screen takes about half a minute; a
// later time would keep a run going for ever in effect.)
constexpr long long MaxGameTimeMs = 24LL * 60 * 60 * 1000;

// Reads the options; false with a message (no "tagfight:" prefix) when an
// option is unknown, lacks its value or has a bad one.
bool ParseCommandLine(int argc, const char* const* argv, CommandLine& out, std::string& strError);
// Four codes in slot order (1,1), (1,2), (2,1), (2,2): each "a".."l" or "0"
// for an empty member; the first member of each side must be a character.
bool ValidVersusCodes(const std::string& strCodes);
// The --help text.
std::string UsageText();
