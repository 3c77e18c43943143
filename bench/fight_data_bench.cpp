// The fight as data: the size of a saved state and the time to save and
// restore one; fight ticks run again without output (the budget of a
// roll-back: up to 8 ticks inside one 130 ms tick); the size of the replay
// of a whole match. Needs the default content pack (or the folder in
// TAGFIGHT_BENCH_DATA).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench_pack.h"
#include "content/content.h"
#include "match/new_game.h"
#include "match/sound_bank.h"
#include "platform/headless_platform.h"
#include "platform/script.h"
#include "replay/advance_tick.h"
#include "replay/replay_store.h"
#include "replay/fight_state.h"
#include "replay/record_fight.h"
#include "replay/replay_file.h"
#include "app/game_state.h"

namespace {

// One recorded match of two computer fighters, and the game screen it was
// played on, loaded again at its start.
struct RecordedMatch {
  std::unique_ptr<Platform> Sys = CreateHeadlessPlatform(Script{});
  std::unique_ptr<frmFld> Fld;
  FightSnapshot Start;
  FightInputs Inputs;
  std::vector<std::uint64_t> Hashes;
  FightSnapshot End;

  bool Record(const std::string& strCodes, std::uint64_t nSeed) {
    Fld = std::make_unique<frmFld>(*Sys);
    frmFld& fld = *Fld;
    benchpack::PrepareComputerMatch(fld, nSeed);
    FightSnapshot scratch;
    fld.RunFight = [&](frmFld& f) {
      RecordFight(f, Start, Inputs, [&](const FightInputs& so_far) {
        if (so_far.Ticks.size() % ReplayHashTicks == 0) Hashes.push_back(CurrentFightStateHash(f, scratch));
      });
      SaveFightState(f, End);
    };
    NewGame(fld, strCodes.substr(0, 1), strCodes.substr(1, 1), strCodes.substr(2, 1), strCodes.substr(3, 1),
            VbTrue, fld.Control(1));
    fld.RunFight = nullptr;
    return !Inputs.Ticks.empty();
  }
};

void BM_SaveAndRestoreFightState(benchmark::State& state) {
  if (!benchpack::HavePack(state)) return;
  RecordedMatch match;
  if (!match.Record("cdef", 3)) return state.SkipWithError("no match");
  frmFld& fld = *match.Fld;
  FightSnapshot saved;
  for (auto _ : state) {
    SaveFightState(fld, saved);
    LoadFightState(fld, saved);
    benchmark::DoNotOptimize(saved.Bytes.data());
  }
  state.counters["state_bytes"] = static_cast<double>(FightStateBytes);
}
BENCHMARK(BM_SaveAndRestoreFightState)->Unit(benchmark::kMicrosecond);

void BM_HashFightState(benchmark::State& state) {
  if (!benchpack::HavePack(state)) return;
  RecordedMatch match;
  if (!match.Record("a0b0", 3)) return state.SkipWithError("no match");
  for (auto _ : state) benchmark::DoNotOptimize(FightStateHash(match.End));
}
BENCHMARK(BM_HashFightState)->Unit(benchmark::kMicrosecond);

// The whole match again from its start, every tick without output.
void RunAgainSilently(benchmark::State& state, const std::string& strCodes) {
  if (!benchpack::HavePack(state)) return;
  RecordedMatch match;
  if (!match.Record(strCodes, 5)) return state.SkipWithError("no match");
  frmFld& fld = *match.Fld;
  std::vector<SoundEvent> sounds;
  long long nTicks = 0;
  for (auto _ : state) {
    LoadFightState(fld, match.Start);
    for (const TickInput& tick : match.Inputs.Ticks) {
      AdvanceFightTick(fld, tick, TickOutput::Silent(&sounds));
      sounds.clear();
    }
    nTicks += static_cast<long long>(match.Inputs.Ticks.size());
  }
  FightSnapshot end;
  SaveFightState(fld, end);
  if (end.Bytes != match.End.Bytes) state.SkipWithError("the match ran differently");
  state.counters["ticks_per_s"] = benchmark::Counter(static_cast<double>(nTicks), benchmark::Counter::kIsRate);
}
void BM_TicksWithoutOutputSingle(benchmark::State& state) { RunAgainSilently(state, "a0b0"); }
void BM_TicksWithoutOutputTeam(benchmark::State& state) { RunAgainSilently(state, "cdef"); }
BENCHMARK(BM_TicksWithoutOutputSingle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TicksWithoutOutputTeam)->Unit(benchmark::kMillisecond);

// The replay of a whole match: encoded size and the time to encode and read.
void BM_ReplayOfAWholeMatch(benchmark::State& state) {
  if (!benchpack::HavePack(state)) return;
  RecordedMatch match;
  if (!match.Record("g0h0", 7)) return state.SkipWithError("no match");
  Replay replay;
  replay.Header = ReplayHeaderOf(*match.Fld, match.Fld->GameMode, 1);
  replay.Start = match.Start;
  replay.Inputs = match.Inputs;
  replay.Hashes = match.Hashes;
  replay.FinalHash = FightStateHash(match.End);
  std::size_t nBytes = 0;
  for (auto _ : state) {
    std::vector<std::uint8_t> bytes = EncodeReplay(replay);
    Replay back;
    ReplayError error;
    if (!DecodeReplay(bytes.data(), bytes.size(), back, error)) return state.SkipWithError(error.What.c_str());
    nBytes = bytes.size();
  }
  state.counters["replay_bytes"] = static_cast<double>(nBytes);
  state.counters["ticks"] = static_cast<double>(replay.Inputs.Ticks.size());
  state.counters["match_s"] = static_cast<double>(match.Fld->FightTicksRun) * 0.13;
}
BENCHMARK(BM_ReplayOfAWholeMatch)->Unit(benchmark::kMicrosecond);

}  // namespace
