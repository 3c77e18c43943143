// Hashing a content folder: its files in a fixed order, read in pieces.
#include "net/content_hash.h"

#include <xxhash.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "base/game_file.h"
#include "base/stop_request.h"

namespace {

// Bounds for a folder that is not a content pack (a home folder by mistake).
constexpr std::size_t MaxFiles = 20000;
constexpr int MaxDepth = 8;
// The largest file any content reader takes (a wave of 128 MiB); a larger
// one cannot be loaded, so its size stands for it and its bytes are never
// read (a huge or sparse file costs nothing).
constexpr std::uintmax_t MaxHashedFileBytes = 128ull << 20;

}  // namespace

ContentPack HashContentPack(const std::string& strFolder) {
  namespace fs = std::filesystem;
  ContentPack pack;
  std::vector<std::string> files;
  std::error_code ec;
  fs::recursive_directory_iterator it(strFolder, fs::directory_options::skip_permission_denied, ec), end;
  for (; !ec && it != end && files.size() < MaxFiles; it.increment(ec)) {
    if (it.depth() >= MaxDepth) it.disable_recursion_pending();
    std::error_code ecFile;
    fs::file_status status = it->symlink_status(ecFile);
    if (ecFile || !fs::is_regular_file(status)) continue;
    if ((status.permissions() & (fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec)) != fs::perms::none)
      continue;
    files.push_back(fs::relative(it->path(), strFolder, ecFile).generic_string());
  }
  std::sort(files.begin(), files.end());
  XXH3_state_t* pState = XXH3_createState();
  XXH3_state_t* pFile = XXH3_createState();
  if (pState == nullptr || pFile == nullptr) {
    XXH3_freeState(pState);
    XXH3_freeState(pFile);
    return pack;
  }
  XXH3_64bits_reset(pState);
  std::vector<char> buffer(1 << 16);
  // What the pack hash takes of a file, into both hashes.
  auto Take = [&](const void* p, std::size_t n) {
    XXH3_64bits_update(pState, p, n);
    XXH3_64bits_update(pFile, p, n);
  };
  for (const std::string& strFile : files) {
    // A large pack on a slow disk takes seconds: a stop ends it here or
    // after the piece being read.
    if ((pack.Stopped = StopRequestSignal() != 0)) break;
    XXH3_64bits_update(pState, strFile.c_str(), strFile.size() + 1);
    XXH3_64bits_reset(pFile);
    const fs::path path = fs::path(strFolder) / strFile;
    std::error_code ecSize;
    const std::uintmax_t nSize = fs::file_size(path, ecSize);
    if (ecSize || nSize > MaxHashedFileBytes) {
      const std::uint64_t nMark = ecSize ? ~0ull : static_cast<std::uint64_t>(nSize);
      Take(&nMark, sizeof nMark);
    } else {
      // Opened as every game file is: a file that became a FIFO since the
      // listing is not waited on (it adds nothing, as an unreadable one).
      GameFile in;
      bool bMore = in.Open(path.string());
      std::uintmax_t nLeft = MaxHashedFileBytes;  // a file that grows meanwhile stops here
      while (bMore && nLeft > 0 && !(pack.Stopped = StopRequestSignal() != 0)) {
        std::size_t nGot = 0;
        bMore = in.Read(buffer.data(), buffer.size(), nGot) && nGot == buffer.size();
        nGot = static_cast<std::size_t>(std::min<std::uintmax_t>(nGot, nLeft));
        if (nGot > 0) Take(buffer.data(), nGot);
        nLeft -= nGot;
      }
    }
    if (pack.Stopped) break;
    pack.Files.push_back({strFile, XXH3_64bits(strFile.data(), strFile.size()), XXH3_64bits_digest(pFile)});
  }
  pack.Hash = XXH3_64bits_digest(pState);
  XXH3_freeState(pState);
  XXH3_freeState(pFile);
  return pack;
}

std::uint64_t ContentPackHash(const std::string& strFolder) { return HashContentPack(strFolder).Hash; }
