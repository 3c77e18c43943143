// Where the game keeps its replays: the header of a match's replay, the
// hash of the content it was played with, the folder of replays (fresh
// names of the time and codes, the oldest beyond KeptReplays removed).
// Used by the recording fight loop and by online matches.
#pragma once

#include <cstdint>
#include <string>

#include "base/vb_types.h"
#include "replay/replay_file.h"

class MatchState;

// Replays kept in the folder; the oldest beyond this are removed.
constexpr int KeptReplays = 100;
// The name every replay file ends with.
constexpr const char* ReplayExtension = ".tfreplay";

// The hash of the content pack's character and stage files (the data files
// of the twelve character folders) under strAppPath; missing files count
// as missing.
std::uint64_t ReplayContentHash(const std::string& strAppPath);

// Writes a replay into strDir (made when missing) under a fresh name of the
// time and codes, and removes the oldest beyond KeptReplays; false with the
// reason. Also used for the replays of online matches.
// strStamp ("YYYYMMDD-HHMMSS-mmm"), when given, names the file in place of
// the time now (an online match's two sides use the host's).
bool SaveReplayIn(const std::string& strDir, const Replay& replay, std::string& strError, const std::string& strStamp = "");
// The time now as a replay name starts: "YYYYMMDD-HHMMSS-mmm" (local time).
std::string ReplayStampNow();

// The header of a replay of the match loaded in fld, played in nGameMode
// (the game screen's GameMode).
ReplayHeader ReplayHeaderOf(const MatchState& fld, Integer nGameMode, std::uint64_t nContentHash);

// True for a name the game gives its replays (the time the match ended, the
// four codes, a number when two end in the same millisecond); strOrder then
// sorts the names by that time and number.
bool IsGameReplayName(const std::string& strName, std::string& strOrder);
// Removes the oldest of the game's own replays in strDir beyond nKeep, and
// its temporary .part files older than a minute; never any other file, a
// link or a folder.
void PruneReplays(const std::string& strDir, int nKeep);
