// Pictures larger than what their character or stage draws: the loaders keep
// only the part drawn, and every picture drawn from it, at a tick and
// between two ticks, is the one drawn from the whole picture. Pictures that
// would take a character's or a stage's memory past its limit are refused
// with a line naming the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "bmp_fixture.h"
#include "content/content.h"
#include "content_fixtures.h"
#include "draw/draw.h"
#include "draw/drawn_parts.h"
#include "draw/motion_picture.h"
#include "draw_fixture.h"
#include "app/game_state.h"
#include "match/load_match.h"
#include "media/picture_budget.h"

using namespace drawtest;

namespace {

// An 8-bit picture on the grey table (the layer's palette without a palette
// file) whose every pixel tells its place; none is index 0, so that a cut
// in the wrong place shows.
std::vector<std::uint8_t> Telling(int nWidth, int nHeight, int nSalt) {
  BmpSpec spec;
  spec.Width = nWidth;
  spec.Height = nHeight;
  for (int i = 0; i < 256; ++i) spec.Table.push_back({std::uint8_t(i), std::uint8_t(i), std::uint8_t(i)});
  for (int y = 0; y < nHeight; ++y)
    for (int x = 0; x < nWidth; ++x) spec.Pixels.push_back(static_cast<std::uint8_t>(1 + (x * 7 + y * 13 + nSalt) % 255));
  return BuildBmp(spec);
}

void WriteFile(const fixture::fs::path& path, const std::vector<std::uint8_t>& bytes) {
  fixture::WriteBytes(path, std::string(bytes.begin(), bytes.end()));
}

// The pixels held by these surfaces, each buffer once.
std::size_t HeldBytes(const vbdd& gfx, std::initializer_list<int> surfaces) {
  std::set<const std::uint8_t*> seen;
  std::size_t nBytes = 0;
  for (int n : surfaces) {
    const SurfaceEntry& s = gfx.Surface(n);
    if (s.Loaded && seen.insert(s.Pixels.data()).second) nBytes += s.Pixels.size();
  }
  return nBytes;
}

// Two fight screens on the same files: "whole" holds every picture whole,
// "cut" loads them with the match's loaders.
class DrawnParts : public ::testing::Test {
 protected:
  DrawnParts() {
    fixture::WriteCharacter(dir.Path(), fixture::Character{});
    for (frmFld* p : {&whole.fld, &cut.fld}) {
      p->AppPath = dir.AppPath();
      MakeCompleteScenePictures(*p);
    }
  }
  // The picture of this tick of both screens, then pictures between ticks
  // with every mover shifted by each of dx (as far as the smooth view moves
  // things): all must be the same.
  void ExpectSamePictures(const std::function<bool(DrawState&)>& fnDraw, const std::string& strWhat) {
    std::vector<std::uint8_t> shown[2];
    const MoverShifts none{};
    std::vector<std::vector<std::uint8_t>> between[2];
    int i = 0;
    for (FightScreen* p : {&whole, &cut}) {
      frmFld& fld = p->fld;
      fld.Gfx->ClearBack();
      fld.MotionPictures.SetActive(true);
      fld.MotionPictures.Begin(FightPicture{});
      ASSERT_TRUE(fnDraw(fld)) << strWhat;
      fld.MotionPictures.Finish();
      shown[i].assign(fld.Gfx->BackBuffer(), fld.Gfx->BackBuffer() + 640 * 480);
      for (const Long nDX : {Long{-MaxSmoothMove}, Long{-37}, Long{0}, Long{41}, Long{MaxSmoothMove}}) {
        MoverShifts shifts = none;
        for (MoverShift& shift : shifts) shift = MoverShift{nDX, nDX / 2};
        std::vector<std::uint8_t> picture(640 * 480);
        DrawShiftedPicture(*fld.Gfx, *fld.MotionPictures.Latest(), shifts, picture.data());
        between[i].push_back(std::move(picture));
      }
      ++i;
    }
    EXPECT_TRUE(shown[0] == shown[1]) << strWhat;
    for (std::size_t n = 0; n < between[0].size(); ++n) EXPECT_TRUE(between[0][n] == between[1][n]) << strWhat << " " << n;
  }

  fixture::TempDir dir;
  PictureKeepingPlatform sysWhole, sysCut;
  FightScreen whole{sysWhole}, cut{sysCut};
};

// A sheet of 2000 x 900 whose sprites reach columns 0..879 plain (one starts
// left of the sheet) and rows 0..799: the mirror image is drawn from the
// sheet's right part, so plain and mirrored surfaces keep a part each.
TEST_F(DrawnParts, ASheetLargerThanItsSpritesDrawsTheSameFromThePartKept) {
  WriteFile(dir.Path() / "ca" / "spr1.bmp", Telling(2000, 900, 0));
  struct Rect {
    Integer Left, Top, Right, Bottom;
  };
  const Rect sprites[] = {{100, 0, 399, 299}, {-50, 10, 200, 300}, {600, 400, 879, 799}, {300, 5, 330, 40}};
  for (FightScreen* p : {&whole, &cut}) {
    FighterRecord& f = p->fld.Fighters(1, 1);
    for (int s = 1; s <= 40; ++s) {
      const Rect& r = sprites[(s - 1) % 4];
      f.Sprites(s).Left = r.Left;
      f.Sprites(s).Top = r.Top;
      f.Sprites(s).Right = r.Right;
      f.Sprites(s).Bottom = r.Bottom;
    }
  }
  const std::string strSheet = dir.AppPath() + "ca/spr1.bmp";
  vbdd& gfxWhole = *whole.fld.Gfx;
  ASSERT_EQ(gfxWhole.CreateDDS(gfxWhole.dd, strSheet, surf::Sheet(1, 1), VbFalse), VbTrue);
  ASSERT_EQ(gfxWhole.CreateDDS(gfxWhole.dd, strSheet, surf::SheetMirror(1, 1), VbTrue), VbTrue);
  cut.fld.Codes(1, 1) = "a";
  ASSERT_EQ(LoadFighterSurfaces(cut.fld), VbTrue);

  // Plain: columns up to 879 (the sprite from -50 draws at most 251); the
  // mirror image: columns up to 639 + 50, the sheet's 690 rightmost.
  const SurfaceEntry& plain = cut.fld.Gfx->Surface(surf::Sheet(1, 1));
  const SurfaceEntry& mirrored = cut.fld.Gfx->Surface(surf::SheetMirror(1, 1));
  EXPECT_EQ(plain.width, 880);
  EXPECT_EQ(plain.height, 800);
  EXPECT_EQ(mirrored.width, 690);
  EXPECT_EQ(mirrored.height, 800);
  EXPECT_LT(HeldBytes(*cut.fld.Gfx, {surf::Sheet(1, 1), surf::SheetMirror(1, 1)}),
            HeldBytes(gfxWhole, {surf::Sheet(1, 1), surf::SheetMirror(1, 1)}));

  for (int s = 1; s <= 4; ++s) {
    for (Integer nFacing : {1, 2}) {
      for (Integer nCamera : {0, 160, 320}) {
        for (Integer nX = -400; nX <= 1400; nX += 113) {
          for (Integer nY : {440, 250, 900}) {
            for (FightScreen* p : {&whole, &cut}) {
              FighterRecord& f = p->fld.Fighters(1, 1);
              f.Actions(2).Frames(1).Sprite = static_cast<Integer>(s);
              f.Facing = nFacing;
              f.X = nX;
              f.Y = nY;
              p->fld.Stage->BottomX = nCamera;
              p->Active(2).X = 5000;
            }
            ExpectSamePictures(DrawFighters, "sprite " + std::to_string(s) + " facing " + std::to_string(nFacing) +
                                                 " camera " + std::to_string(nCamera) + " at " + std::to_string(nX) +
                                                 ", " + std::to_string(nY));
          }
        }
      }
    }
  }
}

// Projectile images larger than fire.dat's W x H, plain and mirrored, and
// the floor and item pictures larger than the stage draws them.
TEST_F(DrawnParts, ProjectilesFloorAndItemDrawTheSameFromThePartKept) {
  WriteFile(dir.Path() / "ca" / "fire1.bmp", Telling(300, 200, 1));
  WriteFile(dir.Path() / "ca" / "fire2.bmp", Telling(60, 35, 2));
  WriteFile(dir.Path() / "ca" / "btm1.bmp", Telling(900, 500, 3));
  WriteFile(dir.Path() / "ca" / "btm2.bmp", Telling(1000, 80, 4));
  WriteFile(dir.Path() / "ca" / "bac.bmp", Telling(700, 300, 5));
  const std::string strApp = dir.AppPath();
  vbdd& gfxWhole = *whole.fld.Gfx;
  for (int n = 1; n <= 2; ++n) {
    const std::string strFire = strApp + "ca/fire" + std::to_string(n) + ".bmp";
    ASSERT_EQ(gfxWhole.CreateDDS(gfxWhole.dd, strFire, surf::Fire1(1, 1, n), VbFalse), VbTrue);
    ASSERT_EQ(gfxWhole.CreateDDS(gfxWhole.dd, strFire, surf::Fire1(1, 1, n) + 1, VbTrue), VbTrue);
  }
  for (int n = 1; n <= 2; ++n)
    ASSERT_EQ(gfxWhole.CreateDDS(gfxWhole.dd, strApp + "ca/btm" + std::to_string(n) + ".bmp", surf::Bottom(n), VbFalse),
              VbTrue);
  ASSERT_EQ(gfxWhole.CreateDDS(gfxWhole.dd, strApp + "ca/bac.bmp", surf::Item, VbFalse), VbTrue);
  ASSERT_EQ(gfxWhole.CreateDDS(gfxWhole.dd, strApp + "ca/bck1.bmp", surf::Back(1), VbFalse), VbTrue);

  // The fixture's back.dat: floor 40 high, item 30 x 20.
  cut.fld.Codes(1, 1) = "a";
  LoadStage(cut.fld);
  ASSERT_EQ(cut.fld.Stage->BottomH, 40);
  for (FightScreen* p : {&whole, &cut}) {
    FighterRecord& f = p->fld.Fighters(1, 1);
    f.Fire1.Count = 2;
    f.Fire1.Mirror = VbTrue;
    f.Fire1.W = 50;
    f.Fire1.H = 30;
    f.Fire2.Count = 0;
  }
  ASSERT_EQ(LoadFireSurfaces(cut.fld), VbTrue);
  vbdd& gfxCut = *cut.fld.Gfx;
  EXPECT_EQ(gfxCut.Surface(surf::Fire1(1, 1, 1)).width, 50);
  EXPECT_EQ(gfxCut.Surface(surf::Fire1(1, 1, 1)).height, 30);
  EXPECT_EQ(gfxCut.Surface(surf::Fire1(1, 1, 1) + 1).width, 50);
  // 60 wide: the plain and mirrored parts together cover it, held once.
  EXPECT_EQ(gfxCut.Surface(surf::Fire1(1, 1, 2)).width, 60);
  EXPECT_EQ(gfxCut.Surface(surf::Fire1(1, 1, 2) + 1).Pixels.data(), gfxCut.Surface(surf::Fire1(1, 1, 2)).Pixels.data());
  EXPECT_EQ(gfxCut.Surface(surf::Bottom(1)).width, 481);
  EXPECT_EQ(gfxCut.Surface(surf::Bottom(2)).width, 640);
  EXPECT_EQ(gfxCut.Surface(surf::Bottom(2)).height, 40);
  EXPECT_EQ(gfxCut.Surface(surf::Item).width, 30);
  EXPECT_EQ(gfxCut.Surface(surf::Item).height, 20);

  // The whole screen's stage as the cut one read it.
  whole.fld.Stage = std::make_unique<CBack>(*cut.fld.Stage);
  for (Integer nFacing : {1, 2}) {
    for (Integer nImage : {1, 2}) {
      for (Integer nX = -300; nX <= 1200; nX += 97) {
        for (FightScreen* p : {&whole, &cut}) {
          FighterRecord& f = p->fld.Fighters(1, 1);
          f.State = 22;
          f.Frame = f.Actions(22).FrameCount;
          f.Facing = nFacing;
          f.FireImage = nImage;
          f.X = nX;
          f.Fire1.XOff = 40;
          f.Fire1.Y = 300;
          p->Active(2).X = 5000;
        }
        ExpectSamePictures(DrawProjectiles, "projectile image " + std::to_string(nImage) + " facing " +
                                                std::to_string(nFacing) + " at " + std::to_string(nX));
      }
    }
  }
  for (Integer nCamera : {0, 1, 160, 319, 320}) {
    for (Integer nItemX : {-700, -29, -5, 0, 300, 611, 629}) {
      for (FightScreen* p : {&whole, &cut}) {
        CBack& stage = *p->fld.Stage;
        stage.BottomX = nCamera;
        stage.ItemX = nItemX;
        stage.ItemY = 200;
        stage.ItemWait = 30000;
        p->Active(1).X = nCamera + 270;
        p->Active(2).X = nCamera + 270;
      }
      ExpectSamePictures(DrawStage, "camera " + std::to_string(nCamera) + ", item at " + std::to_string(nItemX));
    }
  }
}

// Tiny files claiming 4096 x 4096 with data files that draw all of them:
// the part kept is counted before anything is decoded, and the picture that
// would take its character or stage past the limit is refused, named.
TEST_F(DrawnParts, PicturesPastTheirOwnersLimitAreRefusedNamingTheFile) {
  BmpSpec huge;
  huge.Width = 4096;
  huge.Height = 4096;
  for (int i = 0; i < 256; ++i) huge.Table.push_back({std::uint8_t(i), std::uint8_t(i), std::uint8_t(i)});
  huge.Compression = 1;
  huge.Raw = {0, 1};
  const std::vector<std::uint8_t> bytes = BuildBmp(huge);
  ASSERT_LT(bytes.size(), 2048u);
  for (const char* szName : {"spr1.bmp", "fire1.bmp", "fire2.bmp", "btm1.bmp", "btm2.bmp", "bac.bmp"})
    WriteFile(dir.Path() / "ca" / szName, bytes);

  // A sheet drawn 4096 x 4096 by one sprite takes all of the 16 MiB but the
  // face does not fit beside it.
  FighterRecord& f = cut.fld.Fighters(1, 1);
  f.SpriteCount = 1;
  f.Sprites(1).Right = 4095;
  f.Sprites(1).Bottom = 4095;
  cut.fld.Codes(1, 1) = "a";
  testing::internal::CaptureStderr();
  EXPECT_EQ(LoadFighterSurfaces(cut.fld), VbFalse);
  std::string strErr = testing::internal::GetCapturedStderr();
  EXPECT_NE(strErr.find("tagfight: picture ca/face1.bmp not loaded: "), std::string::npos) << strErr;
  EXPECT_NE(strErr.find("ca/face1.bmp: its drawn part, 8 x 4, would bring the pictures of character a to 16385 KiB, "
                        "more than the 16384 KiB (16 MiB) they may take"),
            std::string::npos)
      << strErr;

  // Sprites drawing 1000 x 1000: the sheet keeps 1000 x 1000 plain and
  // mirrored; projectiles of 4096 x 4096 then pass the limit at the first.
  f.Sprites(1).Right = 999;
  f.Sprites(1).Bottom = 999;
  cut.fld.PrevFighters(1, 1).Code = "";
  ASSERT_EQ(LoadFighterSurfaces(cut.fld), VbTrue);
  EXPECT_EQ(HeldBytes(*cut.fld.Gfx, {surf::Sheet(1, 1), surf::SheetMirror(1, 1), surf::Face(1, 1)}),
            1000u * 1000 + 640 * 1000 + 8 * 4);
  f.Fire1.Count = 2;
  f.Fire1.W = 4096;
  f.Fire1.H = 4096;
  testing::internal::CaptureStderr();
  EXPECT_EQ(LoadFireSurfaces(cut.fld), VbFalse);
  strErr = testing::internal::GetCapturedStderr();
  EXPECT_NE(strErr.find("tagfight: picture ca/fire1.bmp not loaded: "), std::string::npos) << strErr;
  EXPECT_NE(strErr.find("ca/fire1.bmp: its drawn part, 4096 x 4096, would bring the pictures of character a to 17986 KiB"),
            std::string::npos)
      << strErr;
  EXPECT_FALSE(cut.fld.Gfx->Surface(surf::Fire1(1, 1, 1)).Loaded);

  // A stage whose floor is drawn 4096 high and item 4096 x 4096: the item
  // passes the stage's limit and ends the program, named.
  fixture::WriteBytes(dir.Path() / "ca" / "back.dat", fixture::CrLf({"1,2,960,4096,4096,4096,300,5,0,50,2,0"}));
  testing::internal::CaptureStderr();
  int nExit = -1;
  try {
    LoadStage(cut.fld);
  } catch (const GameScreenClosed& closed) {
    nExit = closed.ExitStatus;
  }
  strErr = testing::internal::GetCapturedStderr();
  EXPECT_EQ(nExit, 1);
  EXPECT_NE(strErr.find("tagfight: stage picture ca/bac.bmp cannot be loaded: "), std::string::npos) << strErr;
  EXPECT_NE(strErr.find("ca/bac.bmp: its drawn part, 4096 x 4096, would bring the pictures of the stage of a to"),
            std::string::npos)
      << strErr;
  EXPECT_TRUE(cut.fld.Gfx->Surface(surf::Bottom(2)).Loaded);
  EXPECT_FALSE(cut.fld.Gfx->Surface(surf::Item).Loaded);
}

}  // namespace
