// Benchmark: one picture of a busy fight (both fighters with shadows, a
// hit spark, two projectiles, the clash sparks and a projectile-hit spark,
// status display and portraits), composed alone and composed and shown, on
// the headless platform.
#include <benchmark/benchmark.h>

#include <memory>

#include "../tests/fixtures/draw_fixture.h"
#include "draw/draw.h"
#include "platform/headless_platform.h"
#include "platform/script.h"

namespace {

struct BusyFight {
  BusyFight() : pPlatform(CreateHeadlessPlatform(Script{})), pScreen(std::make_unique<drawtest::FightScreen>(*pPlatform)) {
    drawtest::MakeBusyScene(pScreen->fld);
  }
  // Starts again what one picture counts down or ends: the sparks and the
  // projectile move that the hit spark stops.
  void Rewind() {
    frmFld& fld = pScreen->fld;
    fld.BlowTicks = 2;
    fld.FireHitTicks = 2;
    FighterRecord& f1 = fld.Fighters(1, 1);
    f1.State = 22;
    f1.Frame = 2;
  }
  std::unique_ptr<Platform> pPlatform;
  std::unique_ptr<drawtest::FightScreen> pScreen;
};

// The drawing steps of DrawScene without the Flip.
bool ComposeFightPicture(frmFld& fld) {
  return DrawStage(fld) && DrawShadows(fld) && DrawBlowSparks(fld) && DrawProjectiles(fld) && DrawFighters(fld) &&
         DrawHitSparks(fld) && DrawStatus(fld) && DrawFaces(fld) && RunBanner(fld);
}

void BM_ComposeFightPicture(benchmark::State& state) {
  BusyFight fight;
  for (auto _ : state) {
    fight.Rewind();
    if (!ComposeFightPicture(fight.pScreen->fld)) {
      state.SkipWithError("a drawing step failed");
      break;
    }
    benchmark::DoNotOptimize(fight.pScreen->fld.Gfx->BackBuffer()[0]);
  }
}
BENCHMARK(BM_ComposeFightPicture);

void BM_DrawSceneWithFlip(benchmark::State& state) {
  BusyFight fight;
  for (auto _ : state) {
    fight.Rewind();
    if (!DrawScene(fight.pScreen->fld)) {
      state.SkipWithError("the picture was not shown");
      break;
    }
  }
}
BENCHMARK(BM_DrawSceneWithFlip);

}  // namespace
