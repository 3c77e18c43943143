// Online play over the simulated link (virtual clock, so the figures repeat):
// a toy match with rollback at a given one-way delay, jitter and loss, with
// the resyncs, the rollback depths, the ticks held back and how much later
// than its time each tick is first shown; and the session's own cost per tick.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "../tests/fixtures/net_toy_game.h"
#include "net/rollback_session.h"
#include "net/sim_link.h"

namespace {

void BM_RollbackOverSimulatedLink(benchmark::State& state) {
  SimLinkSettings link{static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                       static_cast<int>(state.range(2)), 0, 11};
  constexpr std::uint32_t Ticks = 2000;
  constexpr int Interval = 130;
  RollbackStats host{}, guest{};
  long long nLateMax = 0, nLateSum = 0, nShown = 0;
  bool bSame = true;
  for (auto _ : state) {
    SimNetwork net(2, link);
    net.Connect(0, 1);
    ToyGame hostGame, guestGame;
    RollbackSession h(hostGame, net.Endpoint(0), {1, 1, 0, Interval, 1}, 0);
    RollbackSession g(guestGame, net.Endpoint(1), {2, 0, 0, Interval, 1}, 0);
    for (long long now = 0; now < Ticks * 300LL; ++now) {
      net.AdvanceTo(now);
      PumpRollbackLink(net.Endpoint(0), 1, h, now);
      PumpRollbackLink(net.Endpoint(1), 0, g, now);
      for (auto [pSession, nSide] : {std::pair{&h, 1}, std::pair{&g, 2}}) {
        std::uint32_t t = pSession->TicksRun();
        if (pSession->Update(now, ToyPlayerInput(nSide, t, 5))) {
          // Offline, tick t is shown at t x Interval.
          long long nLate = std::max(0LL, now - static_cast<long long>(t) * Interval);
          nLateMax = std::max(nLateMax, nLate);
          nLateSum += nLate;
          ++nShown;
        }
      }
      if (hostGame.Confirmed.size() >= Ticks && guestGame.Confirmed.size() >= Ticks) break;
    }
    hostGame.Confirmed.resize(Ticks);
    guestGame.Confirmed.resize(Ticks);
    bSame = bSame && hostGame.Confirmed == guestGame.Confirmed;
    host = h.Stats();
    guest = g.Stats();
  }
  state.counters["resyncs"] = static_cast<double>(host.Resyncs + guest.Resyncs);
  state.counters["traces_identical"] = bSame ? 1 : 0;
  long long nRollbacks = host.Rollbacks + guest.Rollbacks;
  state.counters["rollbacks_per_100_ticks"] = 100.0 * nRollbacks / (2.0 * Ticks);
  state.counters["rollback_depth_mean"] = nRollbacks ? double(host.RollbackDepthSum + guest.RollbackDepthSum) / nRollbacks : 0;
  state.counters["rollback_depth_worst"] = std::max(host.WorstRollback, guest.WorstRollback);
  state.counters["ticks_held_back"] = static_cast<double>(host.Waits + guest.Waits);
  state.counters["shown_late_mean_ms"] = nShown ? double(nLateSum) / nShown : 0;
  state.counters["shown_late_max_ms"] = static_cast<double>(nLateMax);
  state.counters["round_trip_ms"] = host.RoundTripMs;
}
// one-way delay ms, jitter ms, loss %
BENCHMARK(BM_RollbackOverSimulatedLink)->Args({60, 20, 5})->Args({20, 5, 1})->Args({120, 30, 10})
    ->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

// ---- the real fight ----

#include <chrono>

#include "../tests/fixtures/fight_data_fixture.h"
#include "control/control.h"
#include "net/fight_rollback.h"
#include "replay/advance_tick.h"

namespace {

// A player's keys at its tick t (as in the online fight tests).
TickKeys BenchKeys(int nSide, std::uint32_t t) {
  auto Key = [&](std::uint32_t n) {
    return FightKeyCode(static_cast<int>(((n * 2654435761u) ^ static_cast<std::uint32_t>(nSide * 977)) % 16));
  };
  TickKeys keys;
  if (t % 3 == 0) keys.Add(SteerToSide(nSide, {TickKey::Kind::Down, Key(t / 3)}));
  if (t % 3 == 2) keys.Add(SteerToSide(nSide, {TickKey::Kind::Up, Key(t / 3)}));
  return keys;
}

fightdata::MatchSetUp TwoPlayerMatch() {
  fightdata::MatchSetUp setUp;
  setUp.Codes = "a0b0";
  setUp.Seed = 7;
  setUp.Cpu2 = false;
  setUp.TwoPlayers = true;
  return setUp;
}

// The worst rollback: load the state of eight ticks ago and run the eight
// again without output (saving each state again, as the session does).
void BM_WorstRollbackOfTheFight(benchmark::State& state) {
  if (!fightdata::HasPack()) {
    state.SkipWithError("no content pack");
    return;
  }
  fightdata::MatchRun run(TwoPlayerMatch(), "");
  run.Play([&](frmFld& fld) {
    FightRollback game(fld);
    // Into the fight, past the round-start caption.
    std::uint32_t t = 0;
    for (; t < 60; ++t) game.AdvanceTick(t, EncodeSideKeys(1, BenchKeys(1, t)), EncodeSideKeys(2, BenchKeys(2, t)), false);
    game.SaveState(0);
    for (auto _ : state) {
      game.LoadState(0);
      for (std::uint32_t i = 0; i < MaxUnconfirmedTicks; ++i) {
        game.SaveState(static_cast<int>(1 + i));
        game.AdvanceTick(t + i, EncodeSideKeys(1, BenchKeys(1, t + i)), EncodeSideKeys(2, BenchKeys(2, t + i)), true);
        benchmark::DoNotOptimize(game.StateHash());
      }
    }
    fld.TickSkip = 1;
  });
  state.SetLabel("8 ticks re-run");
}
BENCHMARK(BM_WorstRollbackOfTheFight)->Unit(benchmark::kMicrosecond);

// A whole online match of the real fight between two game screens over the
// simulated link: resyncs, whether both confirmed the same inputs, the
// rollback depths, and the processor time per side and tick.
void BM_OnlineFightOverSimulatedLink(benchmark::State& state) {
  if (!fightdata::HasPack()) {
    state.SkipWithError("no content pack");
    return;
  }
  SimLinkSettings link{static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                       static_cast<int>(state.range(2)), 0, 5};
  RollbackStats host{}, guest{};
  bool bSame = false;
  long long nTicks = 0, nLateMax = 0;
  double dSeconds = 0;
  for (auto _ : state) {
    fightdata::MatchRun h(TwoPlayerMatch(), ""), g(TwoPlayerMatch(), "");
    SimNetwork net(2, link);
    net.Connect(0, 1);
    h.Play([&](frmFld& fh) {
      g.Play([&](frmFld& fg) {
        FightRollback hostGame(fh), guestGame(fg);
        RollbackSession hs(hostGame, net.Endpoint(0), {1, 1, 0, fh.FightInterval, 1}, 0);
        RollbackSession gs(guestGame, net.Endpoint(1), {2, 0, 0, fg.FightInterval, 1}, 0);
        auto start = std::chrono::steady_clock::now();
        for (long long now = 0; now < 40LL * 60 * 1000; ++now) {
          net.AdvanceTo(now);
          PumpRollbackLink(net.Endpoint(0), 1, hs, now);
          PumpRollbackLink(net.Endpoint(1), 0, gs, now);
          for (auto [pSession, nSide] : {std::pair{&hs, 1}, std::pair{&gs, 2}}) {
            std::uint32_t t = pSession->TicksRun();
            if (pSession->Update(now, EncodeSideKeys(nSide, BenchKeys(nSide, t))))
              nLateMax = std::max(nLateMax, now - static_cast<long long>(t) * fh.FightInterval);
          }
          if (hostGame.ConfirmedOver() && guestGame.ConfirmedOver()) break;
        }
        dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        bSame = hostGame.Confirmed() == guestGame.Confirmed();
        nTicks = static_cast<long long>(hostGame.Confirmed().Ticks.size());
        host = hs.Stats();
        guest = gs.Stats();
      });
    });
  }
  long long nRollbacks = host.Rollbacks + guest.Rollbacks;
  state.counters["ticks"] = static_cast<double>(nTicks);
  state.counters["resyncs"] = static_cast<double>(host.Resyncs + guest.Resyncs);
  state.counters["same_inputs"] = bSame ? 1 : 0;
  state.counters["rollback_depth_mean"] = nRollbacks ? double(host.RollbackDepthSum + guest.RollbackDepthSum) / nRollbacks : 0;
  state.counters["rollback_depth_worst"] = std::max(host.WorstRollback, guest.WorstRollback);
  state.counters["rollbacks_per_100_ticks"] = nTicks ? 100.0 * nRollbacks / (2.0 * nTicks) : 0;
  state.counters["ticks_held_back"] = static_cast<double>(host.Waits + guest.Waits);
  state.counters["shown_late_max_ms"] = static_cast<double>(std::max(0LL, nLateMax));
  // Both sides' whole work (ticks, re-runs, the link) per side and tick.
  state.counters["us_per_side_tick"] = nTicks ? dSeconds * 1e6 / (2.0 * nTicks) : 0;
}
BENCHMARK(BM_OnlineFightOverSimulatedLink)->Args({60, 20, 5})->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
