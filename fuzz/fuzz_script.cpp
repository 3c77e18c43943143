// Fuzzes the reader of input scripts (--script), and the writer's key names
// of whatever it read.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
  const std::string strText(reinterpret_cast<const char*>(pData), nSize);
  Script script;
  std::string strError;
  if (!ParseScript(strText, script, strError)) return 0;
  for (const ScriptEvent& event : script.Events) KeyName(event.KeyCode);
  return 0;
}
