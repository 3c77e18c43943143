// What the benchmarks that play real matches share: the content folder they
// play on, a skip when it is missing, and the game screen of a headless
// match of two computer fighters, ready for NewGame.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "match/sound_bank.h"
#include "app/game_state.h"
#include "app/startup.h"

namespace benchpack {

// The default content pack, or the folder in TAGFIGHT_BENCH_DATA.
inline std::string Data() {
  if (const char* szData = std::getenv("TAGFIGHT_BENCH_DATA")) return szData;
  return TAGFIGHT_GAME_DIR;
}

// False, with the benchmark marked skipped, when there is no pack to play.
inline bool HavePack(benchmark::State& state) {
  if (std::filesystem::exists(std::filesystem::path(Data()) / "ca" / "act.dat")) return true;
  state.SkipWithError("no content pack");
  return false;
}

// Headless, the computer on both sides, seeded, sounds loaded: what the
// game does before NewGame in a quick match.
inline void PrepareComputerMatch(frmFld& fld, std::uint64_t nSeed) {
  fld.AppPath = Data() + "/";
  fld.Options.Headless = true;
  fld.Options.Cpu2 = true;
  fld.Rng.Seed(nSeed);
  InitDisplay(fld);
  SetLoopStartValues(fld);
  LoadSounds(fld);
  fld.InFight = VbTrue;
  fld.Control(1) = VbTrue;
}

}  // namespace benchpack
