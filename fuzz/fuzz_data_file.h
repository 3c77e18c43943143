// Shared by the fuzz targets of a character's data files: the input becomes
// one file of character "a" in slot (1, 1), the other slots stay empty, and
// the loader runs as at the start of a match. Errors are VbErrors, as the
// game reports them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "base/vb_error.h"
#include "content/content.h"
#include "fuzz_input.h"
#include "platform/headless_platform.h"
#include "app/game_state.h"

namespace fuzzinput {

template <class Load>
int LoadCharacterFile(const char* szFile, const std::uint8_t* pData, std::size_t nSize, Load load) {
  static const Script s_Script;
  static auto s_pPlatform = CreateHeadlessPlatform(s_Script);
  WriteInput(std::string("ca/") + szFile, pData, nSize);
  auto pFld = std::make_unique<frmFld>(*s_pPlatform);
  pFld->AppPath = AppPath();
  pFld->Codes(1, 1) = std::string("a");
  pFld->Codes(1, 2) = std::string("0");
  pFld->Codes(2, 1) = std::string("0");
  pFld->Codes(2, 2) = std::string("0");
  try {
    load(*pFld);
  } catch (const VbError&) {
  }
  return 0;
}

}  // namespace fuzzinput
