// Fuzzes the bitmap reader: the decoder on its own, then the graphics layer's
// load of the same file (mapping onto the palette, plain and mirrored), whole
// and as a part of it (the left columns plain, the right ones mirrored, of a
// size that varies with the input).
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
  const PictureSize part{static_cast<int>(1 + nSize % 97), static_cast<int>(1 + (nSize / 97) % 89)};
  gfx.CreateDDS(gfx.dd, strPath, 3, VbFalse, part);
  gfx.CreateDDS(gfx.dd, strPath, 4, VbTrue, part);
  return 0;
}
