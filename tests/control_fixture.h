// A small match for the decision-step tests: two fighters of a tiny
// character built in code, with known sprite widths, first-frame steps and
// projectile offsets, on the test platform that records message boxes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "content/fighter.h"
#include "content/stage.h"
#include "media/vbds.h"
#include "app/game_state.h"
#include "test_platform.h"
#include "scratch_dir.h"

// The fixture character:
// - sprite 1 is 60 wide (body box 10..50), sprite 2 80 wide (body 110..160,
//   sheet 100..180), sprite 3 50 wide (body 205..245, sheet 200..250);
// - actions 0..22 (ActionCount 23), 4 frames each, all on sprite 1 with
//   DX 0 and DY 0, except frame 1 of action k, which steps DX = k; frame 1
//   of the walk (6) shows sprite 2, of action 16 sprite 3; frame 1 of the
//   jumps 11, 12, 13 is 30, 32, 34 high;
// - Fire1 starts at X0 40 and is 30 wide, Fire2 at X0 70 and 50 wide;
// - no command move has keys.
inline void BuildFixtureCharacter(FighterRecord& f) {
  f.SpriteCount = 3;
  SpriteRecord& s1 = f.Sprites(1);
  s1.Left = 0, s1.Right = 60, s1.Bottom = 100, s1.BodyX1 = 10, s1.BodyX2 = 50;
  SpriteRecord& s2 = f.Sprites(2);
  s2.Left = 100, s2.Right = 180, s2.Bottom = 100, s2.BodyX1 = 110, s2.BodyX2 = 160;
  SpriteRecord& s3 = f.Sprites(3);
  s3.Left = 200, s3.Right = 250, s3.Bottom = 100, s3.BodyX1 = 205, s3.BodyX2 = 245;

  f.ActionCount = 23;
  for (int k = 0; k <= 22; ++k) {
    ActionRecord& act = f.Actions(k);
    act.FrameCount = 4;
    act.KeyCount = 0;
    for (int n = 1; n <= 5; ++n) act.Frames(n) = FrameRecord{1, 0, 0, 0, 0, 0, 0};
    act.Frames(1).DX = static_cast<Integer>(k);
  }
  f.Actions(6).Frames(1).Sprite = 2;
  f.Actions(16).Frames(1).Sprite = 3;
  f.Actions(11).Frames(1).DY = 30;
  f.Actions(12).Frames(1).DY = 32;
  f.Actions(13).Frames(1).DY = 34;

  f.Fire1.Count = 1, f.Fire1.Life = 3, f.Fire1.X0 = 40, f.Fire1.W = 30;
  f.Fire2.Count = 1, f.Fire2.Life = 3, f.Fire2.X0 = 70, f.Fire2.W = 50;
}

// Gives action k the key strings of its act.dat line, in the line's order;
// the record keeps them reversed, slot 1 the last one written.
inline void SetKeys(FighterRecord& f, int k, std::initializer_list<const char*> keys) {
  ActionRecord& act = f.Actions(k);
  act.KeyCount = static_cast<Integer>(keys.size());
  int l = static_cast<int>(keys.size());
  for (const char* szKey : keys) act.Keys(l--) = szKey;
}

// The history, newest first; the remaining slots empty.
inline void SetHistory(FighterRecord& f, std::initializer_list<const char*> tokens) {
  f.History.Fill(FixedString<2>());
  int l = 1;
  for (const char* szToken : tokens) f.History(l++) = szToken;
}

// A single match between two fixture fighters: side 1 at x 300 facing right,
// side 2 at x 500 facing left, both in stance on the floor; the empty partner
// slots hold the same character with no energy. PrevFighters is a copy.
struct ControlMatch {
  TestPlatform Sys;
  frmFld Fld{Sys};

  ControlMatch() {
    Fld.Stage = std::make_unique<CBack>();
    Fld.SingleMode = VbTrue;
    for (int side = 1; side <= 2; ++side) {
      for (int member = 1; member <= 2; ++member) {
        FighterRecord& f = Fld.Fighters(side, member);
        BuildFixtureCharacter(f);
        f.Code = member == 1 ? (side == 1 ? "a" : "b") : "0";
        f.State = 2;
        f.Frame = 1;
        f.X = side == 1 ? 300 : 500;
        f.Y = 440;
        f.Facing = side == 1 ? 2 : 1;
        f.Energy = member == 1 ? 1000 : 0;
        f.EnergyTrail = member == 1 ? 1000 : 0;
        f.CurSprite = 1;
      }
    }
    Snapshot();
  }

  FighterRecord& F(int side) { return Fld.Fighters(side, Fld.ActiveMember(side)); }
  FighterRecord& P(int side) { return Fld.PrevFighters(side, Fld.ActiveMember(side)); }
  void Snapshot() { Fld.PrevFighters = Fld.Fighters; }

  // A sound layer whose buffers 0..20 hold a one-second wave, so that
  // Playing shows which buffers a decision started.
  void FillSounds() {
    namespace fs = std::filesystem;
    const fs::path dir = scratch::NewDir("control");
    const fs::path wav = dir / "tone.wav";
    WriteTone(wav.string());
    Fld.Snd = std::make_unique<vbds>(Sys);
    Fld.Snd->Init();
    for (int i = 0; i <= 20; ++i) Fld.Snd->CreateDSBFromWaveFile(wav.string(), static_cast<Integer>(i));
  }
  std::vector<int> Playing() {
    std::vector<int> buffers;
    for (int i = 0; i <= 20; ++i)
      if (IsTrue(Fld.Snd->IsPlaying(static_cast<Integer>(i)))) buffers.push_back(i);
    return buffers;
  }

 private:
  // One second of 8-bit mono PCM at 8000 Hz.
  static void WriteTone(const std::string& strPath) {
    const std::uint32_t nSamples = 8000;
    std::vector<std::uint8_t> bytes;
    auto put = [&](std::uint32_t nValue, int nBytes) {
      for (int i = 0; i < nBytes; ++i) bytes.push_back(static_cast<std::uint8_t>(nValue >> (8 * i)));
    };
    auto tag = [&](const char* szTag) {
      for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(szTag[i]));
    };
    tag("RIFF"), put(36 + nSamples, 4), tag("WAVE");
    tag("fmt "), put(16, 4), put(1, 2), put(1, 2), put(8000, 4), put(8000, 4), put(1, 2), put(8, 2);
    tag("data"), put(nSamples, 4);
    for (std::uint32_t i = 0; i < nSamples; ++i) bytes.push_back(static_cast<std::uint8_t>(128 + (i % 16)));
    std::ofstream out(strPath, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
};

// Scrambles every field the decision steps read with values from a seeded
// generator, extremes and out-of-table numbers included, for the tests that
// the steps stay safe on any data.
class RecordScrambler {
 public:
  explicit RecordScrambler(std::uint64_t nSeed) : m_Rng(nSeed) {}

  // A value in nLo..nHi, now and then one of the Integer extremes.
  Integer Pick(int nLo, int nHi) {
    const Single r = m_Rng.Rnd();
    if (r < 0.01f) return -32768;
    if (r < 0.02f) return 32767;
    return static_cast<Integer>(nLo + Index(nHi - nLo + 1));
  }
  bool Chance(Single nChance) { return m_Rng.Rnd() < nChance; }
  const char* Token() {
    static const char* const kTokens[] = {"U", "D", "L", "R", "H1", "H2", "F1", "F2", "A", "B", "", "h", "1"};
    return kTokens[Index(13)];
  }

  void Scramble(FighterRecord& f) {
    f.State = Pick(-2, 33);
    f.Frame = Pick(-1, 32);
    f.X = Pick(-100, 1100);
    f.Y = Chance(0.7f) ? 440 : Pick(300, 460);
    f.Facing = Chance(0.9f) ? Pick(1, 2) : Pick(-1, 3);
    f.MoveDir = Pick(0, 2);
    f.Power = Pick(-20, 140);
    f.Energy = Pick(-10, 1000);
    f.EnergyTrail = Pick(-10, 1000);
    f.ActionCount = Chance(0.8f) ? Pick(15, 31) : Pick(-2, 40);
    f.SpriteCount = Pick(0, 40);
    f.CurSprite = Chance(0.9f) ? Pick(1, 40) : Pick(-1, 42);
    f.ThrowRange = Pick(-10, 300);
    f.CpuRateA = m_Rng.Rnd();
    f.CpuRateB = m_Rng.Rnd();
    for (int l = 1; l <= 5; ++l) f.History(l) = Token();
    for (int s = 1; s <= 40; ++s) {
      SpriteRecord& spr = f.Sprites(s);
      spr.Left = Pick(-50, 640), spr.Right = Pick(-50, 640);
      spr.BodyX1 = Pick(-50, 640), spr.BodyX2 = Pick(-50, 640);
    }
    for (int k = 0; k <= 30; ++k) {
      ActionRecord& act = f.Actions(k);
      act.FrameCount = Chance(0.9f) ? Pick(1, 30) : Pick(-1, 32);
      act.KeyCount = Chance(0.9f) ? Pick(0, 5) : Pick(-1, 7);
      for (int l = 1; l <= 5; ++l) act.Keys(l) = Token();
      for (int n = 1; n <= 30; ++n) {
        FrameRecord& fr = act.Frames(n);
        fr.Sprite = Chance(0.95f) ? Pick(1, 40) : Pick(-1, 42);
        fr.DX = Pick(-40, 40);
        fr.DY = Pick(-10, 200);
        fr.Damage1 = Pick(-5, 60);
        fr.Damage2 = Pick(-5, 60);
      }
    }
    for (ProjectileRecord* pFire : {&f.Fire1, &f.Fire2}) {
      pFire->X0 = Pick(-200, 200);
      pFire->W = Pick(-10, 300);
    }
  }

  void Scramble(frmFld& fld) {
    for (std::size_t e = 0; e < FighterTable::Size; ++e) {
      Scramble(fld.Fighters.Element(e));
      Scramble(fld.PrevFighters.Element(e));
    }
    for (int side = 1; side <= 2; ++side) {
      fld.ActiveMember(side) = Chance(0.97f) ? Pick(1, 2) : Pick(0, 3);
      fld.HeldUp(side) = Flag(Chance(0.2f)), fld.HeldDown(side) = Flag(Chance(0.3f));
      fld.HeldLeft(side) = Flag(Chance(0.3f)), fld.HeldRight(side) = Flag(Chance(0.3f));
      fld.HeldH1(side) = Flag(Chance(0.3f)), fld.HeldH2(side) = Flag(Chance(0.3f));
      fld.HeldF1(side) = Flag(Chance(0.3f)), fld.HeldF2(side) = Flag(Chance(0.3f));
      fld.DownLatch(side) = Flag(Chance(0.3f));
      fld.CpuRate(side) = m_Rng.Rnd() * 2;
    }
    fld.SingleMode = Flag(Chance(0.5f));
  }

 private:
  // 0..nCount-1, uniform.
  int Index(int nCount) {
    const int n = static_cast<int>(m_Rng.Rnd() * static_cast<Single>(nCount));
    return n < nCount ? n : nCount - 1;
  }
  VbRandom m_Rng;
};
