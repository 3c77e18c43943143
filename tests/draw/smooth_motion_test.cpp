// Pictures between two fight ticks (smooth motion): at the latest tick the
// picture is the tick's own; before it, the moving things stand part of the
// way back to where the tick before drew them (a walk, a jump, the camera),
// and nothing moves across a jump (a tag-in, a throw that carries a fighter
// across, a new round, a teleport).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "draw/draw.h"
#include "draw/motion_picture.h"
#include "draw_fixture.h"

using namespace drawtest;

namespace {

class SmoothMotionTest : public ::testing::Test {
 protected:
  SmoothMotionTest() : Screen(Sys) {
    MakeCompleteScenePictures(Screen.fld);
    Screen.fld.MotionPictures.SetActive(true);
  }

  // Draws one tick's picture (recorded, not shown).
  void Tick() {
    Screen.fld.LastTick.Fight += 130;
    ASSERT_TRUE(DrawScene(Screen.fld));
    ASSERT_NE(Screen.fld.MotionPictures.Latest(), nullptr);
  }
  // The picture at dPart of the way from the tick before to the latest.
  std::vector<std::uint8_t> Between(double dPart) {
    const MotionRecorder& pictures = Screen.fld.MotionPictures;
    std::vector<std::uint8_t> out(640 * 480, 0xFF);
    DrawShiftedPicture(*Screen.fld.Gfx, *pictures.Latest(),
                       ShiftsBetween(pictures.Before(), *pictures.Latest(), dPart), out.data());
    return out;
  }
  // The first column of row y that holds nIndex, or -1.
  static int FirstColumn(const std::vector<std::uint8_t>& picture, int y, int nIndex) {
    for (int x = 0; x < 640; ++x)
      if (picture[static_cast<std::size_t>(y) * 640 + x] == nIndex) return x;
    return -1;
  }
  // The first row of column x that holds nIndex, or -1.
  static int FirstRow(const std::vector<std::uint8_t>& picture, int x, int nIndex) {
    for (int y = 0; y < 480; ++y)
      if (picture[static_cast<std::size_t>(y) * 640 + x] == nIndex) return y;
    return -1;
  }
  std::vector<std::uint8_t> TickPicture() const {
    const std::uint8_t* p = Screen.fld.Gfx->BackBuffer();
    return std::vector<std::uint8_t>(p, p + 640 * 480);
  }

  PictureKeepingPlatform Sys;
  FightScreen Screen;
};

constexpr int Row = 400;  // a row through both fighters, above their shadows

TEST_F(SmoothMotionTest, AtTheLatestTickThePictureIsTheTicksOwn) {
  struct Case {
    const char* szWhat;
    std::function<void(frmFld&)> fnBetween;  // what changes between the two ticks
  };
  const Case cases[] = {
      {"a busy moment of a team fight", [](frmFld& fld) { MakeBusyScene(fld); fld.Fighters(1, 1).X += 8; }},
      {"a fighter walking out at the left edge", [](frmFld& fld) { fld.Fighters(1, 1).X = fld.Stage->BottomX - 30; }},
      {"the camera following", [](frmFld& fld) { fld.Fighters(2, 1).X = 700; }},
      {"the item crossing the screen",
       [](frmFld& fld) {
         fld.Stage->ItemX = -20;
         fld.Stage->ItemY = 300;
       }},
      {"nothing moving", [](frmFld&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.szWhat);
    Screen.fld.MotionPictures.Reset();
    Tick();
    c.fnBetween(Screen.fld);
    Tick();
    EXPECT_EQ(Between(1.0), TickPicture());
  }
  EXPECT_EQ(Sys.Presents, 0) << "recorded pictures are shown by the smooth view only";
}

TEST_F(SmoothMotionTest, AWalkMovesTheFighterAPartOfItsStepAtATime) {
  FighterRecord& f2 = Screen.Active(2);
  Tick();
  const std::vector<std::uint8_t> before = TickPicture();
  f2.X -= 12;
  Tick();
  // On the screen the step is 12 less the camera's following half of it.
  const int nFrom = FirstColumn(before, Row, solid::Sheet(2, 1));
  const int nTo = FirstColumn(TickPicture(), Row, solid::Sheet(2, 1));
  const int nStep = nFrom - nTo;
  ASSERT_EQ(nStep, 6);
  // Eight pictures a tick (60 a second at 130 ms) move it a pixel or none.
  int nLast = nFrom, nLargest = 0;
  for (int n = 0; n <= 8; ++n) {
    const int nAt = FirstColumn(Between(n / 8.0), Row, solid::Sheet(2, 1));
    EXPECT_EQ(nAt, nTo + std::lround((1 - n / 8.0) * nStep)) << "picture " << n;
    nLargest = std::max(nLargest, nLast - nAt);
    nLast = nAt;
  }
  EXPECT_LE(nLargest, nStep / 5);
  // Where only places changed, the picture at the tick before is that
  // tick's own: shadow, the other fighter and the floor moved back with it.
  EXPECT_EQ(Between(0.0), before);
}

TEST_F(SmoothMotionTest, AJumpRisesThroughThePicturesBetween) {
  FighterRecord& f1 = Screen.Active(1);
  const int nColumn = f1.X - Screen.fld.Stage->BottomX + 40;
  Tick();
  const int nFrom = FirstRow(TickPicture(), nColumn, solid::SheetMirror(1, 1));
  f1.Y -= 27;
  Tick();
  ASSERT_EQ(FirstRow(TickPicture(), nColumn, solid::SheetMirror(1, 1)), nFrom - 27);
  EXPECT_EQ(FirstRow(Between(0.0), nColumn, solid::SheetMirror(1, 1)), nFrom);
  EXPECT_EQ(FirstRow(Between(1.0 / 3), nColumn, solid::SheetMirror(1, 1)), nFrom - 9);
  EXPECT_EQ(FirstRow(Between(2.0 / 3), nColumn, solid::SheetMirror(1, 1)), nFrom - 18);
}

TEST_F(SmoothMotionTest, TheFloorScrollsWithTheCameraWithoutAGap) {
  Tick();
  Screen.Active(1).X += 60;
  Screen.Active(2).X += 60;
  Tick();
  const Long nCamera = Screen.fld.Stage->BottomX;
  ASSERT_EQ(nCamera, 220);
  // The floor seam (stage x 480) moves 60 columns over the tick; the floor
  // reaches both edges in every picture.
  for (double dPart : {0.0, 0.25, 0.5, 1.0}) {
    SCOPED_TRACE(dPart);
    const std::vector<std::uint8_t> picture = Between(dPart);
    const int nSeam = FirstColumn(picture, 470, solid::Floor2);
    EXPECT_EQ(nSeam, 480 - 160 - static_cast<int>(60 * dPart + 0.5));
    EXPECT_EQ(picture[470 * 640 + 0], solid::Floor1);
    EXPECT_EQ(picture[470 * 640 + 639], solid::Floor2);
  }
}

TEST_F(SmoothMotionTest, NothingMovesAcrossAJump) {
  struct Case {
    const char* szWhat;
    std::function<void(frmFld&)> fnJump;
    bool bFightersMove;  // the fighters are still shown moving
  };
  const Case cases[] = {
      {"a tag-in: the partner comes in elsewhere",
       [](frmFld& fld) {
         PlaceFighter(fld, 2, 2, 560, 1);
         fld.ActiveMember(2) = 2;
       },
       false},
      {"a throw carries the victim across",
       [](frmFld& fld) {
         fld.Fighters(1, 1).State = 14;
         fld.Fighters(2, 1).State = 10;
         fld.Fighters(1, 1).X = 380;
         fld.Fighters(2, 1).X = 330;
       },
       false},
      {"a jump over the other fighter is no throw",
       [](frmFld& fld) {
         fld.Fighters(1, 1).X = 380;
         fld.Fighters(2, 1).X = 330;
       },
       true},
      {"a new round", [](frmFld& fld) { fld.Timer = 99; fld.Fighters(2, 1).X -= 10; }, false},
      {"a teleport longer than the longest step (the camera follows 70 at most)",
       [](frmFld& fld) { fld.Fighters(2, 1).X -= MaxSmoothMove + 71; }, false},
      {"the longest step still moves", [](frmFld& fld) { fld.Fighters(2, 1).X -= MaxSmoothMove; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.szWhat);
    FightScreen screen(Sys);
    MakeCompleteScenePictures(screen.fld);
    screen.fld.MotionPictures.SetActive(true);
    screen.fld.Fighters(1, 1).X = 330;
    screen.fld.Fighters(2, 1).X = 380;
    screen.fld.Timer = 40;
    ASSERT_TRUE(DrawScene(screen.fld));
    c.fnJump(screen.fld);
    ASSERT_TRUE(DrawScene(screen.fld));
    const MotionRecorder& pictures = screen.fld.MotionPictures;
    const MoverShifts shifts = ShiftsBetween(pictures.Before(), *pictures.Latest(), 0.0);
    const MoverShift& shift = shifts[static_cast<std::size_t>(Mover::Fighter2)];
    EXPECT_EQ(shift.DX != 0 || shift.DY != 0, c.bFightersMove);
    const MoverShift& shadow = shifts[static_cast<std::size_t>(Mover::Shadow2)];
    EXPECT_EQ(shadow.DX != 0, c.bFightersMove);
  }
}

TEST_F(SmoothMotionTest, AFailedPictureIsNotRecorded) {
  Tick();
  const long long nSerial = Screen.fld.MotionPictures.Latest()->Serial;
  Screen.fld.ShadowSurf = 299;  // no picture there
  EXPECT_FALSE(DrawScene(Screen.fld));
  EXPECT_EQ(Screen.fld.MotionPictures.Latest()->Serial, nSerial);
  EXPECT_FALSE(Screen.fld.MotionPictures.Recording());
}

TEST_F(SmoothMotionTest, APictureWithAViewOverItIsShownAsDrawn) {
  Tick();
  const long long nSerial = Screen.fld.MotionPictures.Latest()->Serial;
  Screen.fld.ShowHitboxes = true;
  ASSERT_TRUE(DrawScene(Screen.fld));
  EXPECT_EQ(Screen.fld.MotionPictures.Latest()->Serial, nSerial);
  EXPECT_EQ(Sys.Presents, 1);
}

}  // namespace
