// How late the screens' tick gates open on the real platform: a menu-like
// loop (a 100 ms gate, a picture at every opening, Idle between) measured
// against a steady clock, and the processor time it takes meanwhile. Runs on
// the display in DISPLAY, or on SDL's dummy video driver without one.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/sdl_platform.h"

namespace {

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void BM_GateLateness(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  SdlPlatformOptions options;
  options.Window = true;
  options.Scale = static_cast<int>(state.range(0));
  std::string strError;
  std::unique_ptr<Platform> pSys = CreateSdlPlatform(options, strError);
  if (!pSys) {
    state.SkipWithError(strError.c_str());
    return;
  }
  constexpr Long Interval = 100;
  std::vector<std::uint8_t> picture(640 * 480);
  PaletteEntry palette[256];
  for (int i = 0; i < 256; ++i) palette[i] = PaletteEntry{std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i / 2), 0};
  std::vector<double> late;
  double dCpu = 0, dWall = 0;
  for (auto _ : state) {
    using Clock = std::chrono::steady_clock;
    Long nLast = 0;
    Clock::time_point due{};
    int nOpened = 0;
    Clock::time_point start = Clock::now();
    double dCpuStart = CpuSeconds();
    while (nOpened < 50) {
      Long nNow = pSys->TickCount();
      if (GateOpen(nNow, nLast, Interval)) {
        Clock::time_point opened = Clock::now();
        if (nOpened > 0) late.push_back(std::chrono::duration<double, std::milli>(opened - due).count());
        nLast = nNow;
        due = opened + std::chrono::milliseconds(Interval);
        ++nOpened;
        for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<std::uint8_t>(i + nOpened);
        pSys->Present(picture.data(), palette);
      } else {
        pSys->NoteDue(static_cast<Long>(static_cast<std::uint32_t>(nLast) + Interval));
      }
      pSys->Idle();
    }
    dWall += std::chrono::duration<double>(Clock::now() - start).count();
    dCpu += CpuSeconds() - dCpuStart;
  }
  std::sort(late.begin(), late.end());
  state.counters["late_median_ms"] = late.empty() ? 0 : late[late.size() / 2];
  state.counters["late_max_ms"] = late.empty() ? 0 : late.back();
  state.counters["cpu_percent"] = dWall > 0 ? 100.0 * dCpu / dWall : 0;
}
BENCHMARK(BM_GateLateness)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
