// Fuzzes the reader of a character's actions (act.dat).
#include "fuzz_data_file.h"
#include "match/load_match.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
  return fuzzinput::LoadCharacterFile("act.dat", pData, nSize, [](frmFld& fld) { LoadActions(fld); });
}
