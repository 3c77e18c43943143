// Fuzzes the save of the settings over a file the player keeps: whatever the
// file held, the saved text reads back to exactly the settings saved, and
// saving again changes nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "config/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
  if (nSize > MaxSettingsBytes) return 0;
  const std::string strKept(reinterpret_cast<const char*>(pData), nSize);
  std::vector<std::string> problems;
  // What the screens save: the file's own settings, changed a little.
  Settings settings = ParseSettings(strKept, "tagfight.ini", problems);
  settings.MusicVolume = static_cast<int>(nSize % 101);
  settings.Mute = !settings.Mute;
  std::swap(settings.Keys[0][0], settings.Keys[0][1]);
  const std::string strSaved = MergeSettingsText(strKept, FormatSettings(settings));
  problems.clear();
  const Settings back = ParseSettings(strSaved, "tagfight.ini", problems);
  if (FormatSettings(back) != FormatSettings(settings)) std::abort();
  if (MergeSettingsText(strSaved, FormatSettings(settings)) != strSaved) std::abort();
  return 0;
}
