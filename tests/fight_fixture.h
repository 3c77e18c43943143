// A small match for the fight-simulation tests: a test platform that counts
// event passes, two sides of a tiny character built in code with known
// sprite rectangles, body and attack boxes, and a sound layer whose buffers
// hold a short generated wave so that tests can see what plays.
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

#include "content/fighter.h"
#include "content/stage.h"
#include "media/vbds.h"
#include "shell/game_state.h"
#include "test_platform.h"
#include "scratch_dir.h"

class FightTestPlatform : public TestPlatform {
 public:
  int EventPasses = 0;
  void DoEvents() override { ++EventPasses; }
};

// The fixture character. Every sprite is 120 high (sheet rows 0..120) with
// its body box on rows 20..120:
// - sprite 1, stand: sheet columns 0..100, body 30..70, no attack box;
// - sprite 2, punch: columns 100..220 (120 wide), body 130..170, attack
//   100..125 on rows 30..50 (the left end: the sheet faces left);
// - sprite 3, narrow: columns 300..380 (80 wide), body 320..360;
// - sprite 4, wide: columns 400..520 (120 wide), body 430..490.
// Placed on the stage: facing left a sheet column n lands at X + n - Left,
// facing right at X + Right - n. So the punch facing left has its body at
// X+30..X+70 and its attack at X..X+25; facing right its body at
// X+50..X+90 and its attack at X+95..X+120; rows Y-100..Y (body) and
// Y-90..Y-70 (attack).
// Actions 0..30 have 4 frames each on sprite 1, no step, no height, no
// damage; tests change what they need.
inline void BuildFightCharacter(FighterRecord& f) {
  auto sprite = [&](int s, int left, int right, int body1, int body2) {
    SpriteRecord& r = f.Sprites(s);
    r = SpriteRecord{};
    r.Left = static_cast<Integer>(left);
    r.Top = 0;
    r.Right = static_cast<Integer>(right);
    r.Bottom = 120;
    r.BodyX1 = static_cast<Integer>(body1);
    r.BodyY1 = 20;
    r.BodyX2 = static_cast<Integer>(body2);
    r.BodyY2 = 120;
  };
  sprite(1, 0, 100, 30, 70);
  sprite(2, 100, 220, 130, 170);
  f.Sprites(2).AtkX1 = 100, f.Sprites(2).AtkY1 = 30, f.Sprites(2).AtkX2 = 125, f.Sprites(2).AtkY2 = 50;
  sprite(3, 300, 380, 320, 360);
  sprite(4, 400, 520, 430, 490);
  f.SpriteCount = 4;
  f.ActionCount = 31;
  for (int k = 0; k <= 30; ++k) {
    ActionRecord& act = f.Actions(k);
    act = ActionRecord{};
    act.FrameCount = 4;
    for (int n = 1; n <= 30; ++n) act.Frames(n) = FrameRecord{1, 0, 0, 0, 0, 0, 0};
  }
  f.Fire1 = ProjectileRecord{};
  f.Fire2 = ProjectileRecord{};
  f.ThrowRange = 20;
}

// Gives frame n of action k a sprite, height, step and damage.
inline void SetFrame(FighterRecord& f, int k, int n, int sprite, int dy = 0, int dx = 0, int damage1 = 0,
                     int damage2 = 0) {
  FrameRecord& fr = f.Actions(k).Frames(n);
  fr.Sprite = static_cast<Integer>(sprite);
  fr.DY = static_cast<Integer>(dy);
  fr.DX = static_cast<Integer>(dx);
  fr.Damage1 = static_cast<Integer>(damage1);
  fr.Damage2 = static_cast<Integer>(damage2);
}

// A match between two fixture fighters: side 1 at x 160 facing right, side 2
// at x 700 facing left, both in stance on the floor with full energy. Single
// match unless bTag; the empty partner slots of a single match have no
// energy. PrevFighters is a copy; the stage camera is at 160.
struct FightMatch {
  FightTestPlatform Sys;
  frmFld Fld{Sys};

  explicit FightMatch(bool bTag = false) {
    Fld.Stage = std::make_unique<CBack>();
    Fld.SingleMode = bTag ? VbFalse : VbTrue;
    Fld.FightInterval = 130;
    const char* codes[2][2] = {{"a", bTag ? "c" : "0"}, {"b", bTag ? "d" : "0"}};
    for (int side = 1; side <= 2; ++side) {
      Fld.Knockouts(side) = bTag ? 0 : 1;
      for (int member = 1; member <= 2; ++member) {
        FighterRecord& f = Fld.Fighters(side, member);
        BuildFightCharacter(f);
        f.Code = codes[side - 1][member - 1];
        f.State = 2;
        f.Frame = 1;
        f.X = side == 1 ? 160 : 700;
        f.Y = 440;
        f.Facing = side == 1 ? 2 : 1;
        f.StageWidth = 960;
        bool bPresent = member == 1 || bTag;
        f.Energy = bPresent ? 1000 : 0;
        f.EnergyTrail = bPresent ? 1000 : 0;
        f.CurSprite = 1;
      }
    }
    Snapshot();
  }

  FighterRecord& F(int side) { return Fld.Fighters(side, Fld.ActiveMember(side)); }
  FighterRecord& P(int side) { return Fld.PrevFighters(side, Fld.ActiveMember(side)); }
  // Both sides' records get the same change (the same character).
  template <class Change>
  void Both(Change change) {
    for (std::size_t e = 0; e < FighterTable::Size; ++e) change(Fld.Fighters.Element(e));
  }
  void Snapshot() { Fld.PrevFighters = Fld.Fighters; }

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
