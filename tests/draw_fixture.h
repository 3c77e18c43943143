// Fixture for the fight-picture tests and benchmark: a platform that keeps
// the last picture shown (tests), a game screen with a graphics layer and a stage,
// pictures made in memory (each with its own palette indices, so every
// pixel of a composed picture tells where it came from), and fighters with
// minimal character data.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "content/fighter.h"
#include "content/stage.h"
#include "media/surface_numbers.h"
#include "media/vbdd.h"
#include "platform/platform.h"
#include "app/game_state.h"
#include "test_platform.h"

namespace drawtest {

// The unit-test platform, also keeping the last picture shown.
class PictureKeepingPlatform : public TestPlatform {
 public:
  bool Present(const std::uint8_t* pPixels, const PaletteEntry*) override {
    Shown.assign(pPixels, pPixels + 640 * 480);
    ++Presents;
    return true;
  }
  void Advance(Long nMs) { Now += nMs; }

  std::vector<std::uint8_t> Shown;
  int Presents = 0;
};

// Sets the surface numbers the loaders give every picture.
inline void SetSurfaceNumbers(frmFld& fld) {
  for (int n = 1; n <= 2; ++n) {
    fld.BackSurf(n) = surf::Back(n);
    fld.BottomSurf(n) = surf::Bottom(n);
    fld.BlowSurf(n) = surf::Blow(n);
    fld.BigBlowSurf(n) = surf::BigBlow(n);
    fld.FireHitSurf(n) = surf::FireHit(n);
  }
  fld.ItemSurf = surf::Item;
  for (int nSide = 1; nSide <= 2; ++nSide) {
    for (int nMember = 1; nMember <= 2; ++nMember) {
      fld.SheetSurf(nSide, nMember) = surf::Sheet(nSide, nMember);
      fld.SheetSurfMirror(nSide, nMember) = surf::SheetMirror(nSide, nMember);
      fld.FaceSurf(nSide, nMember) = surf::Face(nSide, nMember);
      fld.HitSurf(nSide, nMember) = surf::Hit(nSide, nMember);
      for (int n = 1; n <= 2; ++n) {
        fld.FireSurf1(nSide, nMember, n) = surf::Fire1(nSide, nMember, n);
        fld.FireSurf1Mirror(nSide, nMember, n) = surf::Fire1(nSide, nMember, n) + 1;
        fld.FireSurf2(nSide, nMember, n) = surf::Fire2(nSide, nMember, n);
        fld.FireSurf2Mirror(nSide, nMember, n) = surf::Fire2(nSide, nMember, n) + 1;
      }
      fld.FireSurf1(nSide, nMember, 3) = surf::Fire1Third(nSide, nMember);
      fld.FireSurf1Mirror(nSide, nMember, 3) = surf::Fire1Third(nSide, nMember) + 1;
      fld.FireSurf2(nSide, nMember, 3) = surf::Fire2Third(nSide, nMember);
      fld.FireSurf2Mirror(nSide, nMember, 3) = surf::Fire2Third(nSide, nMember) + 1;
    }
  }
  fld.ShadowSurf = surf::Shadow;
  fld.ViewerSurf = surf::Viewer;
  fld.EnergySurf = surf::Energy;
  fld.FightSurf = surf::FightCaption;
}

// A picture of nWidth x nHeight whose pixel (x, y) is fnPixel(x, y).
inline bool MakePicture(frmFld& fld, int ddsIndex, int nWidth, int nHeight,
                        const std::function<int(int, int)>& fnPixel) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(nWidth) * nHeight);
  for (int y = 0; y < nHeight; ++y)
    for (int x = 0; x < nWidth; ++x)
      pixels[static_cast<std::size_t>(y) * nWidth + x] = static_cast<std::uint8_t>(fnPixel(x, y));
  return fld.Gfx->SetSurface(ddsIndex, nWidth, nHeight, pixels);
}
inline bool MakeSolid(frmFld& fld, int ddsIndex, int nWidth, int nHeight, int nIndex) {
  return MakePicture(fld, ddsIndex, nWidth, nHeight, [nIndex](int, int) { return nIndex; });
}

// Palette indices of the solid pictures of a complete scene.
namespace solid {
constexpr int Back = 1, Floor1 = 2, Floor2 = 3, Item = 4, Shadow = 5;
constexpr int Sheet(int side, int member) { return 2 * (side - 1) + 4 * (member - 1) + 6; }  // 6, 8, 10, 12
constexpr int SheetMirror(int side, int member) { return Sheet(side, member) + 1; }        // 7, 9, 11, 13
constexpr int Fire1 = 14, Fire1Mirror = 15, Fire2 = 16, Fire2Mirror = 17;
constexpr int Blow(int i) { return 17 + i; }      // 18, 19
constexpr int BigBlow(int i) { return 19 + i; }   // 20, 21
constexpr int FireHit(int i) { return 21 + i; }   // 22, 23
constexpr int Hit(int side, int j) { return 2 * side + j + 21; }  // 24..27
constexpr int Viewer = 28, Energy = 29, Caption = 30;
constexpr int Face(int side, int member) { return 30 + side + 2 * (member - 1); }  // 31, 32, 33, 34
}  // namespace solid

// Solid pictures for every surface a fight picture uses. Floor height 60.
inline void MakeCompleteScenePictures(frmFld& fld) {
  MakeSolid(fld, surf::Back(1), 640, 480, solid::Back);
  MakeSolid(fld, surf::Bottom(1), 481, 60, solid::Floor1);
  MakeSolid(fld, surf::Bottom(2), 480, 60, solid::Floor2);
  MakeSolid(fld, surf::Item, 100, 40, solid::Item);
  MakeSolid(fld, surf::Shadow, 150, 75, solid::Shadow);
  for (int nSide = 1; nSide <= 2; ++nSide) {
    for (int nMember = 1; nMember <= 2; ++nMember) {
      MakeSolid(fld, surf::Sheet(nSide, nMember), 640, 100, solid::Sheet(nSide, nMember));
      MakeSolid(fld, surf::SheetMirror(nSide, nMember), 640, 100, solid::SheetMirror(nSide, nMember));
      MakeSolid(fld, surf::Face(nSide, nMember), 70, 70, solid::Face(nSide, nMember));
      MakeSolid(fld, surf::Hit(nSide, nMember), 100, 100, solid::Hit(nSide, nMember));
      for (int n = 1; n <= 2; ++n) {
        MakeSolid(fld, surf::Fire1(nSide, nMember, n), 40, 30, solid::Fire1);
        MakeSolid(fld, surf::Fire1(nSide, nMember, n) + 1, 40, 30, solid::Fire1Mirror);
        MakeSolid(fld, surf::Fire2(nSide, nMember, n), 40, 30, solid::Fire2);
        MakeSolid(fld, surf::Fire2(nSide, nMember, n) + 1, 40, 30, solid::Fire2Mirror);
      }
    }
  }
  for (int i = 1; i <= 2; ++i) {
    MakeSolid(fld, surf::Blow(i), 155, 150, solid::Blow(i));
    MakeSolid(fld, surf::BigBlow(i), 120, 180, solid::BigBlow(i));
    MakeSolid(fld, surf::FireHit(i), 100, 100, solid::FireHit(i));
  }
  MakeSolid(fld, surf::Viewer, 477, 40, solid::Viewer);
  MakeSolid(fld, surf::Energy, 200, 85, solid::Energy);
  MakeSolid(fld, surf::FightCaption, 640, 143, solid::Caption);
}

// Character data every action of which shows sprite 1, one frame long, with
// no movement; sprite 1 is sheet rectangle (0, 0)-(79, 99) with its body in
// columns 20..59. Projectiles are 40 x 30.
inline void MakeCharacter(FighterRecord& f) {
  f.ActionCount = 31;
  for (int k = 0; k <= 30; ++k) {
    ActionRecord& action = f.Actions(k);
    action.FrameCount = 1;
    for (int n = 1; n <= 30; ++n) action.Frames(n) = FrameRecord{1, 0, 0, 0, 0, 0, 0};
  }
  f.SpriteCount = 40;
  for (int s = 1; s <= 40; ++s) {
    SpriteRecord& sprite = f.Sprites(s);
    sprite = SpriteRecord{};
    sprite.Left = 0;
    sprite.Top = 0;
    sprite.Right = 79;
    sprite.Bottom = 99;
    sprite.BodyX1 = 20;
    sprite.BodyX2 = 59;
  }
  for (ProjectileRecord* pFire : {&f.Fire1, &f.Fire2}) {
    pFire->Mirror = VbTrue;
    pFire->Count = 2;
    pFire->Life = 5;
    pFire->W = 40;
    pFire->H = 30;
  }
  f.FireImage = 1;
}

// A fighter standing in stance on the floor at stage x nX.
inline FighterRecord& PlaceFighter(frmFld& fld, int nSide, int nMember, Integer nX, Integer nFacing) {
  FighterRecord& f = fld.Fighters(nSide, nMember);
  MakeCharacter(f);
  f.Code = FixedString<1>("a");
  f.State = 2;
  f.Frame = 1;
  f.X = nX;
  f.Y = 440;
  f.StageWidth = 960;
  f.Facing = nFacing;
  f.Energy = 1000;
  f.EnergyTrail = 1000;
  f.Power = 0;
  f.HitFlag = VbFalse;
  f.CurSprite = 1;
  return f;
}

// A stage with a 60-pixel floor whose item waits off screen.
inline void MakeQuietStage(frmFld& fld) {
  fld.Stage = std::make_unique<CBack>();
  CBack& stage = *fld.Stage;
  stage.BackNo = 1;
  stage.BottomNo = 2;
  stage.BottomH = 60;
  stage.ItemW = 100;
  stage.ItemH = 40;
  stage.ItemDelay = 30000;
  stage.ItemWait = 30000;
  stage.ItemX = -200;
  stage.ItemY = 0;
}

// The game screen of a fight: graphics layer, a quiet stage, surface
// numbers, and two single fighters standing 400 apart around the middle
// of the stage (the camera at 160 stays put).
struct FightScreen {
  explicit FightScreen(Platform& platform) : fld(platform) {
    fld.Gfx = std::make_unique<vbdd>(platform);
    MakeQuietStage(fld);
    SetSurfaceNumbers(fld);
    fld.ActiveMember(1) = 1;
    fld.ActiveMember(2) = 1;
    fld.SingleMode = VbTrue;
    PlaceFighter(fld, 1, 1, 230, 2);
    PlaceFighter(fld, 2, 1, 630, 1);
    fld.Timer = 99;
  }
  FighterRecord& Active(int nSide) { return fld.Fighters(nSide, fld.ActiveMember(nSide)); }
  std::uint8_t Pixel(int x, int y) const { return fld.Gfx->BackBuffer()[y * 640 + x]; }
  frmFld fld;
};

// A busy moment of a team fight: both fighters close together, their
// shadows, one fighter hit with its spark, two projectiles in flight, the
// clash sparks, the heavy-hit and projectile-hit sparks, status and faces.
inline void MakeBusyScene(frmFld& fld) {
  MakeCompleteScenePictures(fld);
  fld.SingleMode = VbFalse;
  for (int nSide = 1; nSide <= 2; ++nSide) {
    PlaceFighter(fld, nSide, 2, 0, 1);
    fld.Fighters(nSide, 2).Energy = 640;
    fld.Fighters(nSide, 2).EnergyTrail = 800;
  }
  FighterRecord& f1 = PlaceFighter(fld, 1, 1, 300, 2);
  FighterRecord& f2 = PlaceFighter(fld, 2, 1, 420, 1);
  f1.State = 22;
  f1.Frame = 2;
  f1.Fire1.XOff = 90;
  f1.Fire1.Y = 350;
  f2.State = 15;
  f2.Frame = 3;
  f2.Fire2.XOff = -60;
  f2.Fire2.Y = 360;
  f1.Power = 90;
  f2.Power = 125;
  f1.Energy = 730;
  f1.EnergyTrail = 810;
  f2.Energy = 455;
  f2.EnergyTrail = 600;
  fld.BlowTicks = 2;
  fld.BlowPos(1, 1) = 330;
  fld.BlowPos(1, 2) = 280;
  fld.BlowPos(2, 1) = 380;
  fld.BlowPos(2, 2) = 300;
  f2.HitFlag = VbTrue;
  f2.HitX = 400;
  f2.HitY = 330;
  fld.FireHitTicks = 2;
  fld.FireHitPos(1) = 440;
  fld.FireHitPos(2) = 320;
  fld.Timer = 57;
}

}  // namespace drawtest
