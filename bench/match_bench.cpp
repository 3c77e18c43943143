// A whole headless match of two computer fighters, as --versus CODES --cpu2
// --headless plays it, drawing of every picture included. Reports the wall
// time per match and fight ticks per second, with the drawing and without it
// (the time spent in DrawScene taken out: the drawing also keeps frames,
// sprites, spark counters and the camera that the fight relies on, so it
// cannot simply be left out). Needs the default content pack (or the folder
// in TAGFIGHT_BENCH_DATA).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "bench_pack.h"
#include "content/content.h"
#include "draw/draw.h"
#include "match/fight_tick.h"
#include "match/new_game.h"
#include "match/sound_bank.h"
#include "platform/headless_platform.h"
#include "platform/script.h"
#include "app/game_state.h"

namespace {

// The game screen of a quick match, set up once per match.
struct MatchRun {
  std::unique_ptr<Platform> Sys = CreateHeadlessPlatform(Script{});
  std::unique_ptr<frmFld> Fld;

  bool SetUp(const std::string& strCodes, std::uint64_t nSeed) {
    Fld = std::make_unique<frmFld>(*Sys);
    frmFld& fld = *Fld;
    fld.Options.VersusCodes = strCodes;
    benchpack::PrepareComputerMatch(fld, nSeed);
    NewGame(fld, strCodes.substr(0, 1), strCodes.substr(1, 1), strCodes.substr(2, 1), strCodes.substr(3, 1),
            VbFalse, fld.Control(1));
    return fld.Stage != nullptr;
  }
  // NewGame's fight loop with the given calls; returns the ticks run.
  long long Play(const FightTickCalls& calls) {
    frmFld& fld = *Fld;
    while (fld.TickSkip != 1) {
      FightTickWith(fld, calls);
      fld.Sys.Idle();
    }
    return fld.FightTicksRun;
  }
};

void RunMatches(benchmark::State& state, const std::string& strCodes) {
  if (!benchpack::HavePack(state)) return;
  using Clock = std::chrono::steady_clock;
  Clock::duration drawing{};
  FightTickCalls calls = FightTickCalls::Game();
  calls.DrawScene = [&drawing](MatchState& fld) {
    Clock::time_point start = Clock::now();
    bool bShown = DrawScene(fld);
    drawing += Clock::now() - start;
    return bShown;
  };
  long long nTicks = 0;
  Clock::duration total{};
  std::uint64_t nSeed = 1;
  for (auto _ : state) {
    state.PauseTiming();
    MatchRun run;
    if (!run.SetUp(strCodes, nSeed++)) {
      state.SkipWithError("the match could not be loaded");
      return;
    }
    state.ResumeTiming();
    Clock::time_point start = Clock::now();
    nTicks += run.Play(calls);
    total += Clock::now() - start;
  }
  auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
  double dTicks = static_cast<double>(nTicks);
  state.counters["ticks"] = benchmark::Counter(dTicks, benchmark::Counter::kAvgIterations);
  state.counters["ticks_per_s"] = dTicks / seconds(total);
  state.counters["ticks_per_s_undrawn"] = dTicks / seconds(total - drawing);
  state.counters["drawing_share"] = seconds(drawing) / seconds(total);
}

void BM_Match_Single(benchmark::State& state) { RunMatches(state, "a0b0"); }
void BM_Match_Team(benchmark::State& state) { RunMatches(state, "abcd"); }

BENCHMARK(BM_Match_Single)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Match_Team)->Unit(benchmark::kMillisecond);

}  // namespace
