// Benchmarks of smooth motion: one picture between two ticks of a busy team
// fight (drawn from the two recorded pictures), the software path of
// presenting a picture at scale 2 (palette lookup and scaling into a
// surface), and presenting a picture in a real window at scale 2 (run with
// DISPLAY set, e.g. under Xvfb; skipped without one).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "../tests/fixtures/draw_fixture.h"
#include "draw/draw.h"
#include "draw/motion_picture.h"
#include "platform/headless_platform.h"
#include "platform/scale_picture.h"
#include "platform/script.h"
#include "platform/sdl_platform.h"

namespace {

void BM_PictureBetweenTicks(benchmark::State& state) {
  std::unique_ptr<Platform> pPlatform = CreateHeadlessPlatform(Script{});
  drawtest::FightScreen screen(*pPlatform);
  frmFld& fld = screen.fld;
  drawtest::MakeBusyScene(fld);
  fld.MotionPictures.SetActive(true);
  DrawScene(fld);
  fld.Fighters(1, 1).X += 12;
  fld.Fighters(2, 1).Y -= 27;
  if (!DrawScene(fld) || !fld.MotionPictures.Before()) {
    state.SkipWithError("the two pictures were not recorded");
    return;
  }
  std::vector<std::uint8_t> picture(640 * 480);
  double dPart = 0;
  for (auto _ : state) {
    dPart = dPart >= 1 ? 0 : dPart + 0.125;
    const MotionRecorder& pictures = fld.MotionPictures;
    DrawShiftedPicture(*fld.Gfx, *pictures.Latest(), ShiftsBetween(pictures.Before(), *pictures.Latest(), dPart),
                       picture.data());
    benchmark::DoNotOptimize(picture[320 * 240]);
  }
}
BENCHMARK(BM_PictureBetweenTicks);

// A picture whose every pixel tells its place, under a grey palette.
std::vector<std::uint8_t> TestPicture(std::uint32_t lookup[256]) {
  std::vector<PaletteEntry> palette(256);
  for (int i = 0; i < 256; ++i)
    palette[static_cast<std::size_t>(i)] = PaletteEntry{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i),
                                                        static_cast<std::uint8_t>(255 - i), 0};
  MakePixelLookup(palette.data(), lookup);
  std::vector<std::uint8_t> pixels(640 * 480);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 7 + i / 640);
  return pixels;
}

void BM_SoftwarePresentScale2(benchmark::State& state) {
  std::uint32_t lookup[256];
  const std::vector<std::uint8_t> pixels = TestPicture(lookup);
  std::vector<std::uint8_t> surface(1280 * 960 * 4);
  for (auto _ : state) {
    ScalePicture(pixels.data(), lookup, 2, surface.data(), 1280 * 4);
    benchmark::DoNotOptimize(surface[640 * 480 * 4]);
  }
}
BENCHMARK(BM_SoftwarePresentScale2);

// Through the platform into a real 1280 x 960 window (the window surface,
// or with SDL_RENDER_DRIVER set the streaming texture and that renderer).
void BM_WindowPresentScale2(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no DISPLAY (run under Xvfb)");
    return;
  }
  SdlPlatformOptions options;
  options.Window = true;
  options.Scale = 2;
  options.SmoothMotion = state.range(0) != 0;
  std::string strError;
  std::unique_ptr<Platform> pPlatform = CreateSdlPlatform(options, strError);
  if (!pPlatform) {
    state.SkipWithError(strError.c_str());
    return;
  }
  // Two pictures that differ everywhere, in turn: every present is a whole one.
  std::uint32_t lookup[256];
  const std::vector<std::uint8_t> first = TestPicture(lookup);
  std::vector<std::uint8_t> second = first;
  for (std::uint8_t& n : second) n = static_cast<std::uint8_t>(n + 1);
  std::vector<PaletteEntry> palette(256);
  for (int i = 0; i < 256; ++i) palette[static_cast<std::size_t>(i)].Green = static_cast<std::uint8_t>(i);
  bool bFirst = true;
  for (auto _ : state) {
    pPlatform->Present((bFirst ? first : second).data(), palette.data());
    bFirst = !bFirst;
  }
}
BENCHMARK(BM_WindowPresentScale2)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
