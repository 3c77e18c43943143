// Fuzz target of playing replays: the bytes are a replay file whose check
// sum the target puts right (its last 8 bytes, the XXH3 of the rest), so that
// mutations reach the reader's fields and the match; a replay the reader
// takes is then played headless on the fixture characters, as --replay
// plays it, to its end or its first state that differs.
#include <unistd.h>
#include <xxhash.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz_match.h"
#include "app/fight_driver.h"
#include "replay/replay_file.h"
#include "app/replay_play.h"

// Seeds: the replays of a few computer matches of the fixture characters.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string strDir = fuzzmatch::SeedFolder();
  if (strDir.empty()) return 0;
  frmFld& fld = *fuzzmatch::TheScreen().Fld;
  for (const char* szCodes : {"a0b0", "abcd", "l0k0"}) {
    const std::string strCodes = szCodes;
    fuzzmatch::SetUpMatch(fld, 7);
    UseFightDriver(fld, FightDriverSettings{0, strDir, true});
    NewGame(fld, strCodes.substr(0, 1), strCodes.substr(1, 1), strCodes.substr(2, 1), strCodes.substr(3, 1), VbTrue,
            fld.Control(1));
    fld.RunFight = nullptr;
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
  if (nSize < 8 || nSize > MaxReplayBytes) return 0;
  std::vector<std::uint8_t> bytes(pData, pData + nSize);
  const std::uint64_t nSum = XXH3_64bits(bytes.data(), nSize - 8);
  for (int i = 0; i < 8; ++i) bytes[nSize - 8 + i] = static_cast<std::uint8_t>(nSum >> (8 * i));
  Replay replay;
  ReplayError error;
  if (!DecodeReplay(bytes.data(), bytes.size(), replay, error)) return 0;

  fuzzmatch::Screen& screen = fuzzmatch::TheScreen();
  static const std::string strFile = scratch::File("fuzz.tfreplay").string();
  {
    std::ofstream out(strFile, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  RunReplay(*screen.Fld, strFile, true, false);
  return 0;
}
