// How long a match takes to load: NewGame for four characters not loaded
// yet (with and without the shared effects), and for the same four again,
// when only the stage is built anew. Runs on the default content pack when
// it is there, otherwise on content of the same sizes written here; and on
// content whose every picture is a tiny file claiming 4096 x 4096.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "../tests/fixtures/content_fixtures.h"
#include "../tests/fixtures/test_platform.h"
#include "content/content.h"
#include "match/new_game.h"
#include "app/game_state.h"

namespace {

// Content of the default pack's sizes: 640 x 1986 sprite sheets, 70 x 70
// faces, 640 x 480 back layer, 480 x 112 floor layers.
void WriteBenchContent(const fixture::fs::path& root) {
  fixture::WritePalette(root);
  fixture::WriteEffects(root);
  for (char cCode : std::string("abcd")) {
    fixture::Character c;
    c.Code = cCode;
    c.ActionCount = 31;
    c.Pictures = false;
    fixture::WriteCharacter(root, c);
    const fixture::fs::path dir = root / (std::string("c") + cCode);
    fixture::WriteBmp(dir / "spr1.bmp", 640, 1986);
    fixture::WriteBmp(dir / "spr2.bmp", 640, 1986);
    fixture::WriteBmp(dir / "face1.bmp", 70, 70);
    fixture::WriteBmp(dir / "face2.bmp", 70, 70);
    for (int n = 1; n <= 2; ++n) fixture::WriteBmp(dir / ("fire" + std::to_string(n) + ".bmp"), 50, 50);
    fixture::WriteBmp(dir / "ffire1.bmp", 100, 130);
    fixture::WriteBmp(dir / "bck1.bmp", 640, 480);
    fixture::WriteBmp(dir / "btm1.bmp", 480, 112);
    fixture::WriteBmp(dir / "btm2.bmp", 480, 112);
    fixture::WriteBmp(dir / "bac.bmp", 60, 60);
  }
}

// Every picture of the written content but the palette replaced by 1080
// bytes of 8-bit RLE that claim 4096 x 4096 (the pixels only the end mark).
void MakePicturesTinyAndHuge(const fixture::fs::path& root) {
  std::string s = "BM";
  const std::uint32_t nOffset = 14 + 40 + 1024;
  for (std::uint32_t v : {nOffset + 2, 0u, nOffset, 40u, 4096u, 4096u}) fixture::Put32(s, v);
  fixture::Put16(s, 1);
  fixture::Put16(s, 8);
  for (std::uint32_t v : {1u, 2u, 2835u, 2835u, 256u, 0u}) fixture::Put32(s, v);
  for (std::uint32_t i = 0; i < 256; ++i) fixture::Put32(s, i * 0x010101u);
  s += std::string("\0\1", 2);
  for (const auto& entry : fixture::fs::recursive_directory_iterator(root))
    if (entry.path().extension() == ".bmp" && entry.path().filename() != "pallete.bmp")
      fixture::WriteBytes(entry.path(), s);
}

struct BenchGame {
  std::unique_ptr<fixture::TempDir> Dir;
  TestPlatform Platform;
  std::unique_ptr<frmFld> Fld;

  explicit BenchGame(bool bTinyHuge = false) {
    Fld = std::make_unique<frmFld>(Platform);
    const fixture::fs::path pathPack = TAGFIGHT_GAME_DIR;
    if (bTinyHuge) {
      Dir = std::make_unique<fixture::TempDir>();
      WriteBenchContent(Dir->Path());
      MakePicturesTinyAndHuge(Dir->Path());
      Fld->AppPath = Dir->AppPath();
    } else if (fixture::fs::exists(pathPack / "ca" / "act.dat")) {
      Fld->AppPath = pathPack.string() + "/";
    } else {
      Dir = std::make_unique<fixture::TempDir>();
      WriteBenchContent(Dir->Path());
      Fld->AppPath = Dir->AppPath();
    }
    Load();  // the graphics layer and the effects, outside any timing
  }
  Integer Load() { return NewGame(*Fld, "a", "b", "c", "d", VbFalse, 0); }
  void Forget(bool bEffects) {
    for (int e = 0; e < 4; ++e) Fld->PrevFighters.Element(e).Code = " ";
    if (bEffects) Fld->EffectsLoaded = VbFalse;
  }
};

BenchGame& Game() {
  static BenchGame game;
  return game;
}

void Report(benchmark::State& state, BenchGame& game, const char* szContent = nullptr) {
  if (!game.Platform.Boxes.empty()) state.SkipWithError(game.Platform.Boxes.front().Text.c_str());
  state.SetLabel(szContent ? szContent : game.Dir ? "written content" : "default pack");
}

void BM_NewGame_NotLoaded(benchmark::State& state) {
  BenchGame& game = Game();
  for (auto _ : state) {
    state.PauseTiming();
    game.Forget(false);
    state.ResumeTiming();
    benchmark::DoNotOptimize(game.Load());
  }
  Report(state, game);
}
BENCHMARK(BM_NewGame_NotLoaded)->Unit(benchmark::kMillisecond);

void BM_NewGame_FirstMatchWithEffects(benchmark::State& state) {
  BenchGame& game = Game();
  for (auto _ : state) {
    state.PauseTiming();
    game.Forget(true);
    state.ResumeTiming();
    benchmark::DoNotOptimize(game.Load());
  }
  Report(state, game);
}
BENCHMARK(BM_NewGame_FirstMatchWithEffects)->Unit(benchmark::kMillisecond);

void BM_NewGame_SameCharactersAgain(benchmark::State& state) {
  BenchGame& game = Game();
  game.Load();
  for (auto _ : state) benchmark::DoNotOptimize(game.Load());
  Report(state, game);
}
BENCHMARK(BM_NewGame_SameCharactersAgain)->Unit(benchmark::kMillisecond);

// Four characters, their stage and the effects, every picture a tiny file
// claiming 4096 x 4096: only the parts drawn are decoded.
void BM_NewGame_TinyFilesClaimingTheLargestPictures(benchmark::State& state) {
  static BenchGame game(true);
  for (auto _ : state) {
    state.PauseTiming();
    game.Forget(true);
    state.ResumeTiming();
    benchmark::DoNotOptimize(game.Load());
  }
  Report(state, game, "tiny files claiming 4096 x 4096");
}
BENCHMARK(BM_NewGame_TinyFilesClaimingTheLargestPictures)->Unit(benchmark::kMillisecond);

}  // namespace
