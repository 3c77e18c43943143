// The fixture match of fight/fight_fixture.h on a game screen, for the tests
// of the fight tick's wiring: a test platform that counts event passes, and
// a sound layer whose buffers hold a short generated wave so that tests can
// see what plays.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "fight/fight_fixture.h"
#include "media/vbds.h"
#include "app/game_state.h"
#include "test_platform.h"
#include "scratch_dir.h"

class FightTestPlatform : public TestPlatform {
 public:
  int EventPasses = 0;
  void DoEvents() override { ++EventPasses; }
};

// The match of SetUpFightMatch on a game screen.
struct GameFightMatch : FightRecordsOf<GameFightMatch> {
  FightTestPlatform Sys;
  frmFld Fld{Sys};

  explicit GameFightMatch(bool bTag = false) { SetUpFightMatch(Fld, bTag); }

  // A sound layer whose buffers 0..20 hold a one-second wave, so that
  // IsPlaying shows what was played and stopped.
  void FillSounds() {
    namespace fs = std::filesystem;
    fs::path dir = scratch::NewDir("fight");
    fs::path wav = dir / "tone.wav";
    WriteTestWave(wav.string());
    Fld.Snd = std::make_unique<vbds>(Sys);
    Fld.Snd->Init();
    for (int i = 0; i <= 20; ++i) Fld.Snd->CreateDSBFromWaveFile(wav.string(), static_cast<Integer>(i));
    fs::remove_all(dir);
  }
  std::vector<int> Playing() {
    std::vector<int> v;
    for (int i = 0; i <= 20; ++i)
      if (IsTrue(Fld.Snd->IsPlaying(static_cast<Integer>(i)))) v.push_back(i);
    return v;
  }

  // 8-bit mono PCM at 8000 Hz, one second.
  static void WriteTestWave(const std::string& strPath) {
    const std::uint32_t nSamples = 8000;
    std::string b;
    auto u32 = [&](std::uint32_t v) {
      for (int i = 0; i < 4; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    auto u16 = [&](std::uint16_t v) {
      b += static_cast<char>(v & 0xFF);
      b += static_cast<char>(v >> 8);
    };
    b += "RIFF";
    u32(36 + nSamples);
    b += "WAVEfmt ";
    u32(16);
    u16(1);     // PCM
    u16(1);     // mono
    u32(8000);  // rate
    u32(8000);  // bytes per second
    u16(1);     // block
    u16(8);     // bits
    b += "data";
    u32(nSamples);
    for (std::uint32_t i = 0; i < nSamples; ++i) b += static_cast<char>(128 + (i % 16));
    std::ofstream out(strPath, std::ios::binary);
    out.write(b.data(), static_cast<std::streamsize>(b.size()));
  }
};
