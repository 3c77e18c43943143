// Online play over the simulated link (virtual clock, so the figures repeat):
// a toy match with rollback at a given one-way delay, jitter and loss, with
// the resyncs, the rollback depths, the ticks held back and how much later
// than its time each tick is first shown; and the session's own cost per tick.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "../tests/net_toy_game.h"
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
