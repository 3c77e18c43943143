// The search for the content pack: see content_dir.h.
#include "shell/content_dir.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "base/game_path.h"

#ifndef TAGFIGHT_INSTALL_DATA_DIR
#define TAGFIGHT_INSTALL_DATA_DIR "/usr/local/share/games/tagfight"
#endif

namespace {

// An empty name becomes "/", the root folder, so callers must rule out empty names first.
std::string WithSlash(std::string strFolder) {
  if (strFolder.empty() || strFolder.back() != '/') strFolder += '/';
  return strFolder;
}

// a/b/../c/ as a/c/, so that a message shows the folder a player can find.
std::string Tidy(const std::string& strFolder) {
  // Works on the text alone: the disk is not consulted and symbolic links are not followed.
  return WithSlash(std::filesystem::path(strFolder).lexically_normal().string());
}

}  // namespace

std::string InstalledContentFolder() { return TAGFIGHT_INSTALL_DATA_DIR; }

std::vector<std::string> ContentPlaces(const ContentSearch& search) {
  // A folder given by hand yields exactly one place, which lets FindContentFolder use
  // places.front() unchecked.
  if (!search.DataOption.empty()) return {WithSlash(search.DataOption)};
  if (!search.DataVariable.empty()) return {WithSlash(search.DataVariable)};
  std::vector<std::string> places;
  auto add = [&](const std::string& strFolder) {
    if (strFolder.empty()) return;
    const std::string strPlace = Tidy(strFolder);
    // Compared after tidying, so two spellings of one folder count once: a program in
    // /usr/local/bin/ gives /usr/local/share/games/tagfight/, the same as the default install
    // folder.
    if (std::find(places.begin(), places.end(), strPlace) == places.end()) places.push_back(strPlace);
  };
  add(search.ProgramFolder);
  if (!search.ProgramFolder.empty()) add(WithSlash(search.ProgramFolder) + "../share/games/tagfight");
  add(search.InstallFolder);
  return places;
}

bool HoldsContent(const std::string& strFolder) {
  std::error_code ec;
  // With ec passed, a file system error counts as no pack instead of throwing.
  return std::filesystem::is_regular_file(ResolveGamePath(WithSlash(strFolder) + "logo\\pallete.bmp"), ec);
}

std::string FindContentFolder(const ContentSearch& search, std::string& strError) {
  const std::vector<std::string> places = ContentPlaces(search);
  // A folder given by hand is taken as it is; its readers name what it lacks.
  if (!search.DataOption.empty() || !search.DataVariable.empty()) {
    std::error_code ec;
    // Only existence is tested here, not HoldsContent, and there is no fall-through to the other
    // places.
    if (std::filesystem::is_directory(places.front(), ec)) return places.front();
    strError = "content folder " + places.front() + " not found";
    return std::string();
  }
  for (const std::string& strPlace : places)
    if (HoldsContent(strPlace)) return strPlace;
  // Reached only when every place failed; strError is left untouched on success.
  std::string strList;
  for (const std::string& strPlace : places) strList += (strList.empty() ? "" : ", ") + strPlace;
  strError = "no content pack (logo/pallete.bmp) found in " + strList + "; use --data DIR or $TAGFIGHT_DATA";
  return std::string();
}
