// Hashing a content folder: its files in a fixed order, read in pieces.
#include "net/content_hash.h"

#include <xxhash.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

// Bounds for a folder that is not a content pack (a home folder by mistake).
constexpr std::size_t MaxFiles = 20000;
constexpr int MaxDepth = 8;

}  // namespace

std::uint64_t ContentPackHash(const std::string& strFolder) {
  namespace fs = std::filesystem;
  std::vector<std::string> files;
  std::error_code ec;
  fs::recursive_directory_iterator it(strFolder, fs::directory_options::skip_permission_denied, ec), end;
  for (; !ec && it != end && files.size() < MaxFiles; it.increment(ec)) {
    // Entries directly in strFolder have depth 0, so a folder at depth 7 is still entered and one
    // at depth 8 is not; a file counts with up to eight folders above it.
    if (it.depth() >= MaxDepth) it.disable_recursion_pending();
    std::error_code ecFile;
    // Looks at the entry itself, so a symbolic link, even to a regular file, is passed over.
    fs::file_status status = it->symlink_status(ecFile);
    if (ecFile || !fs::is_regular_file(status)) continue;
    if ((status.permissions() & (fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec)) != fs::perms::none)
      continue;
    files.push_back(fs::relative(it->path(), strFolder, ecFile).generic_string());
  }
  // Directory iteration has no guaranteed order; sorting makes equal folders hash alike.
  std::sort(files.begin(), files.end());
  XXH3_state_t* pState = XXH3_createState();
  if (pState == nullptr) return 0;
  XXH3_64bits_reset(pState);
  std::vector<char> buffer(1 << 16);
  for (const std::string& strFile : files) {
    // The terminating zero is hashed too and parts name from bytes: file "ab" holding "c" differs
    // from "a" holding "bc".
    XXH3_64bits_update(pState, strFile.c_str(), strFile.size() + 1);
    std::ifstream in(fs::path(strFolder) / strFile, std::ios::binary);
    while (in) {
      in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
      // The last, short read sets the fail state but still delivers bytes, so the count decides.
      if (in.gcount() > 0) XXH3_64bits_update(pState, buffer.data(), static_cast<std::size_t>(in.gcount()));
    }
  }
  std::uint64_t nHash = XXH3_64bits_digest(pState);
  XXH3_freeState(pState);
  return nHash;
}
