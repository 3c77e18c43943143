// Case-insensitive resolution of game file names.
#include "base/game_path.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

// Maps a Windows-style name to a path that exists on a case-sensitive file system. DisplayName
// unifies the separators, then ResolveGamePath tries the name as a whole and, failing that,
// rebuilds it one component at a time, comparing folder entries through EqualsNoCase. The counter
// is shared by ResolveGamePath and GameFileOpens.
static std::atomic<long long> g_nOpens{0};

long long GameFileOpens() { return g_nOpens.load(); }

std::string DisplayName(const std::string& strName) {
  std::string strOut = strName;
  std::replace(strOut.begin(), strOut.end(), '\\', '/');
  return strOut;
}

static bool EqualsNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

std::string ResolveGamePath(const std::string& strName) {
  ++g_nOpens;
  std::string strPath = DisplayName(strName);
  std::error_code ec;
  if (fs::exists(strPath, ec)) return strPath;

  // Walk the components, matching each one case-insensitively when the exact
  // name is missing.
  fs::path pathIn(strPath);
  fs::path pathOut;
  bool bFirst = true;
  for (const fs::path& part : pathIn) {
    std::string strPart = part.string();
    if (bFirst) {
      bFirst = false;
      pathOut = part;
      if (strPart == "/" || strPart.empty()) continue;
      if (fs::exists(pathOut, ec)) continue;
      // A relative first component that does not exist as spelled is dropped again, so that the
      // search below looks for it in the current folder.
      pathOut = fs::path();
    }
    if (strPart.empty()) continue;
    fs::path pathExact = pathOut.empty() ? fs::path(strPart) : pathOut / strPart;
    if (fs::exists(pathExact, ec)) {
      pathOut = pathExact;
      continue;
    }
    fs::path pathDir = pathOut.empty() ? fs::path(".") : pathOut;
    bool bFound = false;
    // The error code keeps an unreadable folder from throwing; it counts as no match. If entries
    // differ only in case, the first one listed wins.
    for (fs::directory_iterator it(pathDir, ec), end; !ec && it != end; it.increment(ec)) {
      std::string strEntry = it->path().filename().string();
      if (EqualsNoCase(strEntry, strPart)) {
        pathOut = pathOut.empty() ? fs::path(strEntry) : pathOut / strEntry;
        bFound = true;
        break;
      }
    }
    if (!bFound) return strPath;
  }
  return pathOut.string();
}
