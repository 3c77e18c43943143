// Fuzzes the reader of the settings file (tagfight.ini), and the writer's
// text of whatever it read, which must read back to the same settings.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "config/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
  const std::string strText(reinterpret_cast<const char*>(pData), nSize);
  std::vector<std::string> problems;
  Settings settings = ParseSettings(strText, "tagfight.ini", problems);
  std::vector<std::string> again;
  Settings reread = ParseSettings(FormatSettings(settings), "tagfight.ini", again);
  if (!again.empty() || FormatSettings(reread) != FormatSettings(settings)) std::abort();
  return 0;
}
