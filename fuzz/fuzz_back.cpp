// Fuzzes the stage reader: back.dat of character "a", read as a match loads
// its stage (errors go to the message box, which the headless platform
// writes to stderr), then a few ticks of the item and camera it describes
// (an arithmetic overflow there is a VbError, which ends the match in the
// game).
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/vb_error.h"
#include "content/stage.h"
#include "fuzz_input.h"
#include "platform/headless_platform.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
  static const Script s_Script;
  static auto s_pPlatform = CreateHeadlessPlatform(s_Script);
  fuzzinput::WriteInput("ca/back.dat", pData, nSize);
  CBack stage;
  stage.Init(*s_pPlatform, fuzzinput::AppPath(), "a");
  try {
    for (int nTick = 0; nTick < 64; ++nTick) {
      stage.BottomXUp(160, 700);
      stage.ItemPosUpdate();
    }
  } catch (const VbError&) {
  }
  return 0;
}
