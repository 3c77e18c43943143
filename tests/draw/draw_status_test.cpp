// The status display and the portraits: bar lengths by the even-unit rule,
// trail and energy bars, partner bars, power gauges growing from their
// ends, the clock digits, and which portraits show.
#include <gtest/gtest.h>

#include <string>

#include "draw/draw.h"
#include "draw_expect.h"
#include "draw_fixture.h"

using namespace drawtest;

namespace {

// Each part of the status display gets its own colour, so a single pixel tells which part drew it.
// Digits take 10 to 19, clear of the other values, so Digit(4) is 14.
constexpr int Viewer = 2, TrailColour = 3, EnergyColour = 4;
constexpr int PowerColour = 5, PowerFirst = 6, PowerLast = 7, GaugeFrame = 20;
constexpr int Digit(int d) { return 10 + d; }

class DrawStatusTest : public ::testing::Test {
 protected:
  DrawStatusTest() {
    MakeCompleteScenePictures(fld);
    MakeSolid(fld, surf::Viewer, 477, 40, Viewer);
    // One picture holds every moving part: 14 trail rows, 14 energy rows, a 125-pixel power strip
    // with marked end columns, ten digits 17 pixels wide starting at column 1, and the gauge
    // frame. Column 69 gives (69 - 1) / 17 = 4, the first column of digit 4. The gaps hold 0, so a
    // source rectangle off by a row or column can show.
    MakePicture(fld, surf::Energy, 200, 85, [](int x, int y) {
      if (y <= 13) return TrailColour;
      if (y >= 15 && y <= 28) return EnergyColour;
      if (y >= 31 && y <= 34 && x <= 124) return x == 0 ? PowerFirst : x == 124 ? PowerLast : PowerColour;
      if (y >= 40 && y <= 69 && x >= 1 && x <= 170) return Digit((x - 1) / 17);
      if (y >= 70 && x <= 137) return GaugeFrame;
      return 0;
    });
    for (int nSide = 1; nSide <= 2; ++nSide) {
      for (int nMember = 1; nMember <= 2; ++nMember) {
        FighterRecord& f = fld.Fighters(nSide, nMember);
        // Both members of both sides start empty, so a test sees only the bars it asks for.
        f.Energy = f.EnergyTrail = f.Power = 0;
      }
    }
    fld.Gfx->ClearBack();
  }
  const std::uint8_t* Picture() const { return fld.Gfx->BackBuffer(); }
  // Row nRow of side nSide's bar area holds nFront for nFrontWidth pixels
  // from the centre, then nBack for nBackWidth, then the status frame.
  ::testing::AssertionResult BarsAre(int nSide, int nRow, int nFrontWidth, int nFront, int nBackWidth,
                                     int nBack) const {
    // Both widths count from the centre, so nBack shows only where it reaches past nFront. Widths
    // 100 and 200 on side 1 mean front colour at columns 188..287, back colour at 88..187 and
    // frame at 81..87. Side 2 mirrors this from column 354 rightwards.
    if (nSide == 1) {
      return RowHolds(Picture(), nRow, 81, 287, [&](int x) {
        const int nFromCentre = 287 - x;
        return nFromCentre < nFrontWidth ? nFront : nFromCentre < nBackWidth ? nBack : Viewer;
      });
    }
    return RowHolds(Picture(), nRow, 354, 557, [&](int x) {
      const int nFromCentre = x - 354;
      return nFromCentre < nFrontWidth ? nFront : nFromCentre < nBackWidth ? nBack : Viewer;
    });
  }

  // The order of these members matters: screen is built on Sys, and fld refers into screen.
  PictureKeepingPlatform Sys;
  FightScreen screen{Sys};
  frmFld& fld = screen.fld;
};

TEST_F(DrawStatusTest, BarLengthMovesInEvenUnits) {
  struct Case {
    Integer Energy;
    int WantWidth;
  };
  // The widths are steps of four pixels, energy / 20 rounded to the nearest whole step: 985 gives
  // 49.25, so 49 steps or 196 pixels, while 30 gives 1.5, which goes up to 2 steps or 8 pixels.
  const Case cases[] = {
      {1000, 200}, {999, 200}, {995, 200}, {985, 196}, {35, 8}, {30, 8}, {25, 4},
      {21, 4},     {15, 4},    {13, 4},    {5, 0},     {4, 0},  {0, 0},
  };
  for (const Case& c : cases) {
    for (int nSide = 1; nSide <= 2; ++nSide) {
      SCOPED_TRACE("energy " + std::to_string(c.Energy) + " side " + std::to_string(nSide));
      fld.Gfx->ClearBack();
      screen.Active(nSide).Energy = c.Energy;
      // 3 - nSide is the other side. It must be emptied because the pass for side 1 leaves its
      // energy set when side 2 has its turn.
      screen.Active(3 - nSide).Energy = 0;
      ASSERT_TRUE(DrawStatus(fld));
      EXPECT_TRUE(BarsAre(nSide, 35, c.WantWidth, EnergyColour, 0, 0));
      EXPECT_TRUE(BarsAre(3 - nSide, 35, 0, 0, 0, 0));
      // Rows 29 and 42 are the first and last of the bar's 14 rows; row 43 below must already be
      // frame.
      EXPECT_TRUE(BarsAre(nSide, 29, c.WantWidth, EnergyColour, 0, 0));
      EXPECT_TRUE(BarsAre(nSide, 42, c.WantWidth, EnergyColour, 0, 0));
      EXPECT_TRUE(BarsAre(nSide, 43, 0, 0, 0, 0));
    }
  }
}

TEST_F(DrawStatusTest, EnergyBarLiesOverItsTrail) {
  for (int nSide = 1; nSide <= 2; ++nSide) {
    screen.Active(nSide).Energy = 500;
    screen.Active(nSide).EnergyTrail = 1000;
  }
  ASSERT_TRUE(DrawStatus(fld));
  // The trail is twice as long as the energy bar, so drawing the two in the opposite order would
  // hide the energy colour completely.
  EXPECT_TRUE(BarsAre(1, 35, 100, EnergyColour, 200, TrailColour));
  EXPECT_TRUE(BarsAre(2, 35, 100, EnergyColour, 200, TrailColour));
}

TEST_F(DrawStatusTest, NegativeValuesOfTheFighterOnTheFieldBecomeZero) {
  FighterRecord& f1 = screen.Active(1);
  f1.Energy = -20;
  f1.EnergyTrail = -5;
  ASSERT_TRUE(DrawStatus(fld));
  // DrawStatus writes the zero back into the fighter's record, so drawing changes match state
  // here.
  EXPECT_EQ(f1.Energy, 0);
  EXPECT_EQ(f1.EnergyTrail, 0);
  EXPECT_TRUE(BarsAre(1, 35, 0, 0, 0, 0));
}

TEST_F(DrawStatusTest, PartnerBarsAreThinAndLeftAsTheyAre) {
  fld.SingleMode = VbFalse;
  for (int nSide = 1; nSide <= 2; ++nSide) {
    FighterRecord& partner = fld.Fighters(nSide, 2);
    partner.Energy = 600;
    partner.EnergyTrail = 800;
  }
  ASSERT_TRUE(DrawStatus(fld));
  for (int nSide = 1; nSide <= 2; ++nSide) {
    SCOPED_TRACE("side " + std::to_string(nSide));
    EXPECT_TRUE(BarsAre(nSide, 16, 0, 0, 0, 0));
    // Partner bars use the same scale as the large ones, 600 giving 120 pixels and 800 giving 160,
    // but are only five rows high. Rows 16 and 22 pin both edges.
    for (int nRow = 17; nRow <= 21; ++nRow) EXPECT_TRUE(BarsAre(nSide, nRow, 120, EnergyColour, 160, TrailColour));
    EXPECT_TRUE(BarsAre(nSide, 22, 0, 0, 0, 0));
  }
  // A partner below zero draws nothing and keeps its value.
  fld.Gfx->ClearBack();
  fld.Fighters(1, 2).Energy = -30;
  fld.Fighters(1, 2).EnergyTrail = -30;
  fld.ActiveMember(2) = 2;  // side 2's partner is now member 1, with no energy
  ASSERT_TRUE(DrawStatus(fld));
  // Unlike the fighter on the field, a partner's negative energy is not written back as zero.
  EXPECT_EQ(fld.Fighters(1, 2).Energy, -30);
  EXPECT_TRUE(BarsAre(1, 19, 0, 0, 0, 0));
  EXPECT_TRUE(BarsAre(2, 19, 0, 0, 0, 0));
  // Member 2 kept 600 and 800 from the first half, so after the switch the same lengths appear in
  // side 2's large bar.
  EXPECT_TRUE(BarsAre(2, 35, 120, EnergyColour, 160, TrailColour));
}

TEST_F(DrawStatusTest, PowerGaugesGrowFromTheirEnds) {
  struct Case {
    int Side;
    Integer Power;
    int WantX0, WantX1;  // WantX0 < 0: no bar
    int WantFirst, WantLast;
  };
  // One pixel per point of power, with nothing drawn below 2. Side 1 keeps its left edge at 86, so
  // 60 ends at 86 + 60 - 1 = 145; side 2 keeps its right edge at 551, so 60 starts at 492. The
  // fixed edge shows the strip's own end colour, and the moving edge shows plain PowerColour until
  // 125 brings the whole strip into view.
  const Case cases[] = {
      {1, 0, -1, 0, 0, 0},
      {1, 1, -1, 0, 0, 0},
      {1, 2, 86, 87, PowerFirst, PowerColour},
      {1, 60, 86, 145, PowerFirst, PowerColour},
      {1, 125, 86, 210, PowerFirst, PowerLast},
      {2, 1, -1, 0, 0, 0},
      {2, 2, 550, 551, PowerColour, PowerLast},
      {2, 60, 492, 551, PowerColour, PowerLast},
      {2, 125, 427, 551, PowerFirst, PowerLast},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("side " + std::to_string(c.Side) + " power " + std::to_string(c.Power));
    fld.Gfx->ClearBack();
    screen.Active(c.Side).Power = c.Power;
    screen.Active(3 - c.Side).Power = 0;
    ASSERT_TRUE(DrawStatus(fld));
    const int nFrameX = c.Side == 1 ? 81 : 420;
    for (int nRow : {59, 62}) {
      EXPECT_TRUE(RowHolds(Picture(), nRow, nFrameX, nFrameX + 137, [&](int x) {
        if (c.WantX0 < 0 || x < c.WantX0 || x > c.WantX1) return GaugeFrame;
        if (x == c.WantX0) return c.WantFirst;
        if (x == c.WantX1) return c.WantLast;
        return PowerColour;
      }));
    }
    // Rows 58 and 63 border the four gauge rows 59..62 and must show bare frame at any power.
    EXPECT_TRUE(RowHolds(Picture(), 58, nFrameX, nFrameX + 137, GaugeFrame));
    EXPECT_TRUE(RowHolds(Picture(), 63, nFrameX, nFrameX + 137, GaugeFrame));
  }
}

TEST_F(DrawStatusTest, ClockShowsTwoDigits) {
  struct Case {
    Integer Timer;
    int Tens, Ones;
  };
  const Case cases[] = {{7, 0, 7}, {0, 0, 0}, {99, 9, 9}, {42, 4, 2}, {10, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("timer " + std::to_string(c.Timer));
    fld.Gfx->ClearBack();
    fld.Timer = c.Timer;
    ASSERT_TRUE(DrawStatus(fld));
    // Rows 15 and 44 are the first and last of the 30 digit rows. Columns 319 and 337 must stay
    // frame, which catches a digit copied one column too wide.
    for (int nRow : {15, 44}) {
      EXPECT_TRUE(RowHolds(Picture(), nRow, 302, 318, Digit(c.Tens)));
      EXPECT_TRUE(RowHolds(Picture(), nRow, 319, 319, Viewer));
      EXPECT_TRUE(RowHolds(Picture(), nRow, 320, 336, Digit(c.Ones)));
      EXPECT_TRUE(RowHolds(Picture(), nRow, 337, 337, Viewer));
    }
    EXPECT_TRUE(RowHolds(Picture(), 14, 302, 336, Viewer));
    EXPECT_TRUE(RowHolds(Picture(), 45, 302, 336, Viewer));
  }
}

TEST_F(DrawStatusTest, PortraitsOfTheFightersAndTheirPartners) {
  struct Case {
    const char* szWhat;
    Integer SingleMode;
    Integer Active1, Active2;
    int WantPartner1, WantActive1, WantPartner2, WantActive2;
  };
  // A wanted value of 0 means the cleared back buffer shows through, as in a single match, where
  // no partner is drawn.
  const Case cases[] = {
      {"single match: only the fighters", VbTrue, 1, 1, 0, solid::Face(1, 1), 0, solid::Face(2, 1)},
      {"team match", VbFalse, 1, 1, solid::Face(1, 2), solid::Face(1, 1), solid::Face(2, 2), solid::Face(2, 1)},
      {"members switched", VbFalse, 2, 1, solid::Face(1, 1), solid::Face(1, 2), solid::Face(2, 2),
       solid::Face(2, 1)},
      {"both switched", VbFalse, 2, 2, solid::Face(1, 1), solid::Face(1, 2), solid::Face(2, 1), solid::Face(2, 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.szWhat);
    fld.Gfx->ClearBack();
    fld.SingleMode = c.SingleMode;
    fld.ActiveMember(1) = c.Active1;
    fld.ActiveMember(2) = c.Active2;
    ASSERT_TRUE(DrawFaces(fld));
    // Partner portraits at (0, 15) and (570, 15); the fighters' own at (9, 2)
    // and (561, 2), over them.
    EXPECT_TRUE(ColumnHolds(Picture(), 0, 15, 84, c.WantPartner1));
    EXPECT_TRUE(ColumnHolds(Picture(), 639, 15, 84, c.WantPartner2));
    // Row 80 lies below the fighter's own portrait, which ends at row 71, so the partner's
    // portrait behind it is visible there.
    EXPECT_TRUE(RowHolds(Picture(), 80, 9, 69, c.WantPartner1));
    EXPECT_TRUE(RowHolds(Picture(), 80, 570, 630, c.WantPartner2));
    EXPECT_TRUE(RowHolds(Picture(), 2, 9, 78, c.WantActive1));
    EXPECT_TRUE(RowHolds(Picture(), 71, 9, 78, c.WantActive1));
    EXPECT_TRUE(RowHolds(Picture(), 2, 561, 630, c.WantActive2));
    EXPECT_TRUE(RowHolds(Picture(), 71, 561, 630, c.WantActive2));
    // Rows 1 and 85 lie just outside the portraits, so nothing may be drawn across the full width.
    EXPECT_TRUE(RowHolds(Picture(), 1, 0, 639, 0));
    EXPECT_TRUE(RowHolds(Picture(), 85, 0, 639, 0));
  }
}

}  // namespace
