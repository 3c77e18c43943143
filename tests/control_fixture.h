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
#include "shell/game_state.h"
#include "test_platform.h"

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
    const fs::path dir = fs::temp_directory_path() / "tagfight_control_tests";
    fs::create_directories(dir);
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
    auto tag = [&](const char* szTag) { bytes.insert(bytes.end(), szTag, szTag + 4); };
    tag("RIFF"), put(36 + nSamples, 4), tag("WAVE");
    tag("fmt "), put(16, 4), put(1, 2), put(1, 2), put(8000, 4), put(8000, 4), put(1, 2), put(8, 2);
    tag("data"), put(nSamples, 4);
    for (std::uint32_t i = 0; i < nSamples; ++i) bytes.push_back(static_cast<std::uint8_t>(128 + (i % 16)));
    std::ofstream out(strPath, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
};
