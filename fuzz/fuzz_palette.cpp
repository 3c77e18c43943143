// Fuzzes the palette reader: the graphics layer's start-up with the input as
// its palette file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "media/vbdd.h"
#include "platform/headless_platform.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
  static const Script s_Script;
  static auto s_pPlatform = CreateHeadlessPlatform(s_Script);
  const std::string strPath = fuzzinput::WriteInput("pallete.bmp", pData, nSize);
  vbdd gfx(*s_pPlatform);
  gfx.Init(strPath);
  return 0;
}
