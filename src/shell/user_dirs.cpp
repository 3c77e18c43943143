// XDG folders of the game: see user_dirs.h.
#include "shell/user_dirs.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>
#include <sys/stat.h>

#include "base/atomic_file.h"
#include "base/game_file.h"

namespace {

// The home folder, or "" when HOME is unset or not absolute.
std::string HomeDir() {
  const char* pHome = std::getenv("HOME");
  if (pHome == nullptr || pHome[0] != '/') return std::string();
  return pHome;
}

// An XDG variable when it holds an absolute path (the rules say relative
// ones are to be ignored), else HOME + strFallback.
std::string XdgBase(const char* pVariable, const char* pFallback) {
  const char* pValue = std::getenv(pVariable);
  if (pValue != nullptr && pValue[0] == '/') return pValue;
  std::string strHome = HomeDir();
  if (strHome.empty()) return std::string();
  return strHome + pFallback;
}

// The value of XDG_PICTURES_DIR in user-dirs.dirs: a quoted path, "$HOME/..."
// or absolute; "" when absent or malformed.
std::string PicturesFromUserDirsFile() {
  std::string strConfig = XdgBase("XDG_CONFIG_HOME", "/.config");
  if (strConfig.empty()) return std::string();
  // Read like every other file of the game: a FIFO or device there never
  // blocks the start, and a stray large file is not read.
  constexpr std::uint64_t MaxUserDirsBytes = 64u << 10;
  std::vector<std::uint8_t> bytes;
  FileFault eFault = FileFault::None;
  std::string strFault;
  if (!ReadGameFile(strConfig + "/user-dirs.dirs", MaxUserDirsBytes, bytes, eFault, strFault)) return std::string();
  std::istringstream file(std::string(bytes.begin(), bytes.end()));
  std::string strLine;
  const std::string strKey = "XDG_PICTURES_DIR=\"";
  for (int nLines = 0; nLines < 1000 && std::getline(file, strLine); ++nLines) {
    if (strLine.compare(0, strKey.size(), strKey) != 0) continue;
    std::string::size_type nEnd = strLine.find('"', strKey.size());
    if (nEnd == std::string::npos) return std::string();
    std::string strValue = strLine.substr(strKey.size(), nEnd - strKey.size());
    if (strValue.compare(0, 6, "$HOME/") == 0) {
      std::string strHome = HomeDir();
      if (strHome.empty()) return std::string();
      return strHome + strValue.substr(5);
    }
    return strValue[0] == '/' ? strValue : std::string();
  }
  return std::string();
}

}  // namespace

std::string UserConfigDir() {
  std::string strBase = XdgBase("XDG_CONFIG_HOME", "/.config");
  return strBase.empty() ? std::string() : strBase + "/tagfight";
}

std::string UserStateDir() {
  std::string strBase = XdgBase("XDG_STATE_HOME", "/.local/state");
  return strBase.empty() ? std::string() : strBase + "/tagfight";
}

std::string UserPicturesDir() {
  const char* pValue = std::getenv("XDG_PICTURES_DIR");
  std::string strPictures = (pValue != nullptr && pValue[0] == '/') ? pValue : PicturesFromUserDirsFile();
  if (!strPictures.empty()) return strPictures + "/tagfight";
  std::string strState = UserStateDir();
  return strState.empty() ? std::string() : strState + "/screenshots";
}

bool MakeUserDir(const std::string& strDir, std::string& strError) {
  if (strDir.empty()) {
    strError = "no folder for the game's files (HOME is not set)";
    return false;
  }
  return MakeFolders(strDir, strError);
}
