// Fuzzes the bitmap reader: the decoder on its own, then the graphics layer's
// load of the same file (mapping onto the palette, plain and mirrored).
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "media/bitmap_decode.h"
#include "media/vbdd.h"
#include "platform/headless_platform.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
  static const Script s_Script;
  static auto s_pPlatform = CreateHeadlessPlatform(s_Script);
  const std::string strPath = fuzzinput::WriteInput("input.bmp", pData, nSize);
  DecodedBitmap bitmap;
  std::string strError;
  if (!DecodeBitmapFile(strPath, bitmap, strError)) return 0;
  vbdd gfx(*s_pPlatform);
  gfx.CreateDDS(gfx.dd, strPath, 1, VbFalse);
  gfx.CreateDDS(gfx.dd, strPath, 2, VbTrue);
  return 0;
}
