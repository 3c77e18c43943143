// Fuzzes the reader of a character's moves.txt: any text gives at most one
// name per action 0..30, each short and free of '|' and control characters
// (the move list and the training display draw them as they are).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "content/frame_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
  const std::string strText(reinterpret_cast<const char*>(pData), nSize);
  for (const auto& [nAction, strName] : ParseMoveNames(strText)) {
    if (nAction < 0 || nAction > 30 || strName.size() > 40) std::abort();
    for (unsigned char c : strName)
      if (c == '|' || c < 0x20) std::abort();
  }
  return 0;
}
