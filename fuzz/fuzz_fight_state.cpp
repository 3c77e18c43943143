// Fuzz target of imported fight states (a replay's start, a host's
// snapshot): the bytes are a saved state (a short input is completed from
// the state of a match just set up), then one key event a tick. A state the
// range check refuses is left there; one it accepts is loaded into a match
// of the codes it names and run for 50 ticks with the picture drawn, which
// must neither crash nor read or write outside a buffer.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz_match.h"
#include "replay/advance_tick.h"
#include "replay/fight_state.h"
#include "replay/fight_state_check.h"

namespace {

constexpr int Ticks = 50;

// Seeds: the states of a computer match every 40 ticks, each followed by
// 50 key bytes of nothing pressed.
void WriteSeeds(frmFld& fld, const std::string& strDir) {
  fuzzmatch::SetUpMatch(fld, 1);
  fld.RunFight = [&strDir](frmFld& f) {
    FightSnapshot state;
    for (int t = 0; !FightOver(f) && t < 2000; ++t) {
      if (t % 40 == 0) {
        SaveFightState(f, state);
        std::vector<std::uint8_t> bytes = state.Bytes;
        bytes.resize(bytes.size() + Ticks, 0);
        std::ofstream(strDir + "/state-" + std::to_string(t), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      }
      TickInput input;
      input.Now = f.LastTick.Fight + f.FightInterval;
      AdvanceFightTick(f, input, TickOutput::Silent());
    }
  };
  NewGame(fld, "a", "b", "c", "d", VbTrue, fld.Control(1));
  fld.RunFight = nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string strDir = fuzzmatch::SeedFolder();
  if (!strDir.empty()) WriteSeeds(*fuzzmatch::TheScreen().Fld, strDir);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
  frmFld& fld = *fuzzmatch::TheScreen().Fld;
  fuzzmatch::SetUpMatch(fld, 1);
  fld.RunFight = [pData, nSize](frmFld& f) {
    FightSnapshot state;
    SaveFightState(f, state);
    std::memcpy(state.Bytes.data(), pData, std::min(nSize, state.Bytes.size()));
    std::string strError;
    if (!CheckFightState(state, strError)) {
      if (strError.empty()) std::abort();
      return;
    }
    if (!LoadFightState(f, state)) std::abort();  // a checked state of the right size always loads
    std::size_t nAt = state.Bytes.size();
    for (int t = 0; t < Ticks && !FightOver(f); ++t) {
      TickInput input;
      input.Now = f.LastTick.Fight + f.FightInterval;
      if (nAt < nSize) {
        const std::uint8_t nKey = pData[nAt++];
        input.Mid.Add({nKey & 0x80 ? TickKey::Kind::Up : TickKey::Kind::Down, static_cast<Integer>(nKey & 0x7F)});
      }
      AdvanceFightTick(f, input, TickOutput::Shown());
    }
    f.TickSkip = 1;
  };
  // The codes of the state are those of the match set up: a..d.
  NewGame(fld, "a", "b", "c", "d", VbTrue, fld.Control(1));
  fld.RunFight = nullptr;
  return 0;
}
