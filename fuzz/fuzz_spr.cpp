// Fuzzes the reader of a character's sprite rectangles (spr.dat).
#include "fuzz_data_file.h"
#include "match/load_match.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
  return fuzzinput::LoadCharacterFile("spr.dat", pData, nSize, [](frmFld& fld) { LoadSprites(fld); });
}
