// The folder of replays: names of the time and codes, the content hash,
// the header of a match's replay, pruning the oldest.
#include "replay/replay_store.h"

#include <xxhash.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

#include "base/atomic_file.h"
#include "base/game_file.h"
#include "base/game_path.h"
#include "match/match_state.h"
#include "shell/game_screens.h"
#include "shell/user_dirs.h"

namespace fs = std::filesystem;

namespace {

// The size limit handed to ReadGameFile for each content file; a file whose read fails is hashed
// as missing.
constexpr std::uint64_t MaxDataFileBytes = 4 * 1024 * 1024;

}  // namespace

std::string ReplayStampNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  // Taken from the same clock reading as the seconds, so the two parts of the stamp belong
  // together. Padded to three digits below (7 gives "007"), which keeps the stamp at the 19
  // characters IsGameReplayName cuts off for sorting.
  const long long nMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&t, &local);
  char szTime[64];
  std::strftime(szTime, sizeof szTime, "%Y%m%d-%H%M%S", &local);
  char szStamp[96];
  std::snprintf(szStamp, sizeof szStamp, "%s-%03lld", szTime, nMs);
  return szStamp;
}

namespace {

// "20261218-203015-123-a0b0": the wall-clock time the match ended (only for
// naming the file), or the stamp given, and the codes.
std::string ReplayName(const ReplayHeader& header, const std::string& strStamp) {
  // A given stamp goes in unchecked. It must have the form of ReplayStampNow, or IsGameReplayName
  // will not know the name and PruneReplays will leave the file out of its count.
  return (strStamp.empty() ? ReplayStampNow() : strStamp) + "-" + header.Codes + ReplayExtension;
}

// strDir/strName, or with "-2", "-3", ... before the extension when two
// matches end within the same millisecond.
std::string FreeReplayPath(const std::string& strDir, const std::string& strName) {
  std::error_code ec;
  fs::path path = fs::path(strDir) / strName;
  const std::string strStem = path.stem().string();
  // Stops at 999 because IsGameReplayName takes at most three digits. A failed existence check
  // counts as free, so the write reports the real error.
  for (int n = 2; fs::exists(path, ec) && n < 1000; ++n)
    path = fs::path(strDir) / (strStem + "-" + std::to_string(n) + ReplayExtension);
  return path.string();
}

}  // namespace

std::uint64_t ReplayContentHash(const std::string& strAppPath) {
  XXH3_state_t* pState = XXH3_createState();
  XXH3_64bits_reset(pState);
  const char* const files[] = {"act.dat", "spr.dat", "fire.dat", "back.dat"};
  // Folders and files are hashed in this fixed order, since the digest depends on it.
  for (char c = 'a'; c <= 'l'; ++c) {
    for (const char* szFile : files) {
      const std::string strName = std::string("c") + c + "/" + szFile;
      std::vector<std::uint8_t> bytes;
      FileFault eFault = FileFault::None;
      std::string strFault;
      const bool bRead = ReadGameFile(ResolveGamePath(strAppPath + strName), MaxDataFileBytes, bytes, eFault, strFault);
      // An unread file gets a size no real file has, so it hashes differently from an empty one
      // (size 0).
      const std::uint64_t nSize = bRead ? bytes.size() : UINT64_MAX;
      // Name and size go in ahead of the bytes, so bytes moved from one file to the next change
      // the hash. The name is the relative one: the same content under another folder gives the
      // same hash.
      XXH3_64bits_update(pState, strName.data(), strName.size());
      XXH3_64bits_update(pState, &nSize, sizeof nSize);
      if (bRead) XXH3_64bits_update(pState, bytes.data(), bytes.size());
    }
  }
  const std::uint64_t nHash = XXH3_64bits_digest(pState);
  XXH3_freeState(pState);
  return nHash == 0 ? 1 : nHash;  // 0 stands for "not worked out yet"
}

bool SaveReplayIn(const std::string& strDir, const Replay& replay, std::string& strError, const std::string& strStamp) {
  // The folder must exist before a free name is looked for in it. Pruning comes only after a
  // successful write, so a failed save costs no older replay.
  if (!MakeUserDir(strDir, strError) ||
      !WriteReplayFile(FreeReplayPath(strDir, ReplayName(replay.Header, strStamp)), replay, strError))
    return false;
  PruneReplays(strDir, KeptReplays);
  return true;
}

ReplayHeader ReplayHeaderOf(const MatchState& fld, Integer nGameMode, std::uint64_t nContentHash) {
  ReplayHeader h;
  h.GameVersion = TAGFIGHT_VERSION;
  h.ContentHash = nContentHash;
  h.Seed = fld.Rng.StartSeed();
  // One character for each slot: playback cuts the string apart by position, and the file name
  // needs exactly four.
  h.Codes = fld.Codes(1, 1).Str() + fld.Codes(1, 2).Str() + fld.Codes(2, 1).Str() + fld.Codes(2, 2).Str();
  h.Control[0] = fld.Control(1) != 0 ? 1 : 0;
  h.Control[1] = fld.Control(2) != 0 ? 1 : 0;
  // Values outside the four match modes, such as Quit (5), are stored as 0, a quick match.
  const bool bKnownMode = nGameMode >= game_mode::TitleMenu && nGameMode <= game_mode::TwoPlayersTeam;
  h.Mode = static_cast<std::uint8_t>(bKnownMode ? nGameMode : 0);
  h.TickLength = static_cast<std::uint16_t>(fld.FightInterval);
  return h;
}

bool IsGameReplayName(const std::string& strName, std::string& strOrder) {
  // YYYYMMDD-HHMMSS-mmm-CODE, then -N for a second replay of the same millisecond.
  static const char Shape[] = "dddddddd-dddddd-ddd-cccc";
  constexpr std::size_t nShape = sizeof Shape - 1;
  const std::string strExtension = ReplayExtension;
  // The length is checked first: the subtractions and the indexing below rely on at least 24 + 9 =
  // 33 characters.
  if (strName.size() < nShape + strExtension.size() ||
      strName.compare(strName.size() - strExtension.size(), strExtension.size(), strExtension) != 0)
    return false;
  for (std::size_t i = 0; i < nShape; ++i) {
    const unsigned char c = static_cast<unsigned char>(strName[i]);
    const bool bFits = Shape[i] == 'd' ? std::isdigit(c) != 0 : Shape[i] == '-' ? c == '-' : std::isalnum(c) != 0;
    if (!bFits) return false;
  }
  const std::string strRest = strName.substr(nShape, strName.size() - nShape - strExtension.size());
  if (!strRest.empty()) {
    // Accepts a dash and one to three digits without a leading zero, as in "-2" or "-999".
    if (strRest.size() < 2 || strRest.size() > 4 || strRest[0] != '-' || strRest[1] == '0') return false;
    for (std::size_t i = 1; i < strRest.size(); ++i)
      if (!std::isdigit(static_cast<unsigned char>(strRest[i]))) return false;
  }
  // The time, then the number of the replay within its millisecond.
  strOrder = strName.substr(0, 19) + (strRest.empty() ? std::string("0001") : std::string(5 - strRest.size(), '0') + strRest.substr(1));
  return true;
}

void PruneReplays(const std::string& strDir, int nKeep) {
  // Only the game's own files: a replay the player named, a link or a folder
  // is never touched. Temporary files of a run killed while it wrote go when old.
  RemoveLeftoverFiles(
      strDir,
      [](const std::string& strName) {
        const std::string strPart = ".part";
        std::string strOrder;
        // Only a full replay name with ".part" after it qualifies; the sort key is not used here.
        return strName.size() > strPart.size() &&
               strName.compare(strName.size() - strPart.size(), strPart.size(), strPart) == 0 &&
               IsGameReplayName(strName.substr(0, strName.size() - strPart.size()), strOrder);
      },
      60);
  std::error_code ec;
  std::vector<std::pair<std::string, fs::path>> replays;
  for (fs::directory_iterator it(strDir, ec), end; !ec && it != end && replays.size() < 100000; it.increment(ec)) {
    std::string strOrder;
    std::error_code ecStatus;
    // symlink_status does not follow links, so a link to a regular file is skipped too.
    if (IsGameReplayName(it->path().filename().string(), strOrder) && it->symlink_status(ecStatus).type() == fs::file_type::regular)
      replays.emplace_back(strOrder, it->path());
  }
  if (static_cast<int>(replays.size()) <= nKeep) return;
  // Sorts by time and number, oldest first; the path decides between equal keys.
  std::sort(replays.begin(), replays.end());
  // With 103 replays and nKeep 100 this removes indexes 0 to 2. Adding nKeep to i avoids an
  // unsigned subtraction, and a removal that fails does not stop the rest.
  for (std::size_t i = 0; i + static_cast<std::size_t>(nKeep) < replays.size(); ++i) fs::remove(replays[i].second, ec);
}
