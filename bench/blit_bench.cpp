// One fight picture through the graphics layer: ClearBack and the blits of a
// busy scene (the background, two floor strips, two fighters, two shadows,
// the status frame, six bars, two timer digits), then the same with Flip on
// the headless platform and on the SDL platform (dummy video driver).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "media/vbdd.h"
#include "platform/headless_platform.h"
#include "platform/sdl_platform.h"

namespace {

// Pictures with transparent parts where real ones have them: an ellipse for
// a fighter or a shadow, a hollow frame, solid strips.
std::vector<std::uint8_t> Picture(int nWidth, int nHeight, int nKind) {
  std::vector<std::uint8_t> pixels(std::size_t(nWidth) * nHeight);
  for (int y = 0; y < nHeight; ++y)
    for (int x = 0; x < nWidth; ++x) {
      std::uint8_t nColour = static_cast<std::uint8_t>(1 + (x * 3 + y * 7) % 250);
      double dx = (x - nWidth / 2.0) / (nWidth / 2.0), dy = (y - nHeight / 2.0) / (nHeight / 2.0);
      bool bOpaque = true;
      if (nKind == 1) bOpaque = dx * dx + dy * dy <= 1.0;                   // ellipse
      if (nKind == 2) bOpaque = x < 6 || x >= nWidth - 6 || y < 4 || y >= nHeight - 4;  // frame
      if (nKind == 3) bOpaque = (x / 3 + y / 5) % 2 == 0;                   // digit strokes
      pixels[std::size_t(y) * nWidth + x] = bOpaque ? nColour : 0;
    }
  return pixels;
}

void LoadScene(vbdd& gfx) {
  gfx.SetSurface(1, 640, 480, Picture(640, 480, 0));    // back layer
  gfx.SetSurface(6, 640, 60, Picture(640, 60, 0));      // floor layers
  gfx.SetSurface(7, 640, 60, Picture(640, 60, 1));
  gfx.SetSurface(11, 640, 400, Picture(640, 400, 1));   // sprite sheets
  gfx.SetSurface(57, 150, 75, Picture(150, 75, 1));     // shadow
  gfx.SetSurface(68, 477, 40, Picture(477, 40, 2));     // status frame
  gfx.SetSurface(69, 200, 80, Picture(200, 80, 3));     // bars and digits
}

void DrawScene(vbdd& gfx) {
  gfx.ClearBack();
  gfx.BltDDS(0, 0, 640, 480, 1, 0, 0);
  gfx.BltDDS(0, 420, 640, 60, 6, 0, 0);
  gfx.BltDDS(0, 420, 640, 60, 7, 0, 0);
  gfx.BltDDS(130, 365, 150, 75, 57, 0, 0);
  gfx.BltDDS(360, 365, 150, 75, 57, 0, 0);
  gfx.BltDDS(140, 240, 120, 200, 11, 0, 0);
  gfx.BltDDS(380, 240, 120, 200, 11, 120, 200);
  gfx.BltDDS(81, 10, 477, 40, 68, 0, 0);
  for (int i = 0; i < 6; ++i) gfx.BltDDS(90 + (i % 2) * 250, 20 + (i / 2) * 8, 200, 6, 69, 0, 6 * (i / 2));
  gfx.BltDDS(303, 14, 17, 30, 69, 18, 40);
  gfx.BltDDS(320, 14, 17, 30, 69, 52, 40);
}

void BM_FightPictureBlits(benchmark::State& state) {
  auto pPlatform = CreateHeadlessPlatform(Script());
  vbdd gfx(*pPlatform);
  LoadScene(gfx);
  for (auto _ : state) {
    DrawScene(gfx);
    benchmark::DoNotOptimize(gfx.BackBuffer()[640 * 300 + 200]);
  }
}
BENCHMARK(BM_FightPictureBlits)->Unit(benchmark::kMicrosecond);

void BM_FightPictureFlipHeadless(benchmark::State& state) {
  auto pPlatform = CreateHeadlessPlatform(Script());
  vbdd gfx(*pPlatform);
  LoadScene(gfx);
  for (auto _ : state) {
    DrawScene(gfx);
    gfx.Flip();
  }
}
BENCHMARK(BM_FightPictureFlipHeadless)->Unit(benchmark::kMicrosecond);

void BM_FightPictureFlipSdlDummy(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  SdlPlatformOptions options;
  options.Window = true;
  options.Scale = 1;
  std::string strError;
  auto pPlatform = CreateSdlPlatform(options, strError);
  if (!pPlatform) {
    state.SkipWithError(("no SDL display: " + strError).c_str());
    return;
  }
  vbdd gfx(*pPlatform);
  LoadScene(gfx);
  for (auto _ : state) {
    DrawScene(gfx);
    gfx.Flip();
  }
}
BENCHMARK(BM_FightPictureFlipSdlDummy)->Unit(benchmark::kMicrosecond);

}  // namespace
