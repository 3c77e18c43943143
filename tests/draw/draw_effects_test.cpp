// Clash sparks, projectiles and the sparks of projectiles that landed or
// were stopped: where they are cut, which picture shows in which tick, and
// which projectile image a thrower shows.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/vb_error.h"
#include "draw/draw.h"
#include "draw_expect.h"
#include "draw_fixture.h"

using namespace drawtest;

namespace {

// Runs single drawing steps into the back buffer and reads rows and columns of it back to see
// where sparks and projectiles landed. A test sets counters and positions on fld, often repaints a
// surface so that the colour index tells which picture column or row is shown, and calls the step.
// The helpers that take a Spark map one kind to its counter, step and picture, so one test body
// serves the three kinds. Expected places are stage x minus the camera's 160. Index 0 stands for
// nothing drawn, so the buffer must be cleared before a new case.
class DrawEffectsTest : public ::testing::Test {
 protected:
  DrawEffectsTest() {
    MakeCompleteScenePictures(fld);
    // Both fighters off the stage unless a test brings one in.
    screen.Active(1).X = 2000;
    screen.Active(2).X = 2000;
    fld.Gfx->ClearBack();
  }
  const std::uint8_t* Picture() const { return fld.Gfx->BackBuffer(); }

  // The order of these members matters: screen is built from Sys and fld refers into screen, so
  // Sys comes first and is destroyed last.
  PictureKeepingPlatform Sys;
  FightScreen screen{Sys};
  frmFld& fld = screen.fld;
};

// Blow is drawn by DrawBlowSparks; BigBlow and FireHit share DrawHitSparks, so a test of one of
// those two needs the other's counter at 0.
enum class Spark { Blow, BigBlow, FireHit };

// Starts one spark of a kind at (nStageX, nY); the other clash spark of the
// pair waits off the stage.
void StartSpark(frmFld& fld, Spark eKind, Integer nCounter, Integer nStageX, Integer nY) {
  switch (eKind) {
    case Spark::Blow:
      fld.BlowTicks = nCounter;
      // The clash has two sparks, so the first index is the spark and the second the axis, 1 for x
      // and 2 for y. The other kinds have a single spark and only the axis index.
      fld.BlowPos(1, 1) = nStageX;
      fld.BlowPos(1, 2) = nY;
      fld.BlowPos(2, 1) = 2000;
      fld.BlowPos(2, 2) = 0;
      break;
    case Spark::BigBlow:
      fld.BigBlowTicks = nCounter;
      fld.BigBlowPos(1) = nStageX;
      fld.BigBlowPos(2) = nY;
      break;
    case Spark::FireHit:
      fld.FireHitTicks = nCounter;
      fld.FireHitPos(1) = nStageX;
      fld.FireHitPos(2) = nY;
      break;
  }
}
Integer Counter(const frmFld& fld, Spark eKind) {
  return eKind == Spark::Blow ? fld.BlowTicks : eKind == Spark::BigBlow ? fld.BigBlowTicks : fld.FireHitTicks;
}
bool DrawSparkStep(frmFld& fld, Spark eKind) {
  return eKind == Spark::Blow ? DrawBlowSparks(fld) : DrawHitSparks(fld);
}
// Surface number of picture n, for repainting it; SolidOf gives the colour index that the same
// picture has in the complete scene pictures.
int PictureOf(Spark eKind, int n) {
  return eKind == Spark::Blow ? surf::Blow(n) : eKind == Spark::BigBlow ? surf::BigBlow(n) : surf::FireHit(n);
}
int SolidOf(Spark eKind, int n) {
  return eKind == Spark::Blow ? solid::Blow(n) : eKind == Spark::BigBlow ? solid::BigBlow(n) : solid::FireHit(n);
}

TEST_F(DrawEffectsTest, SparksAreCutAtTheSidesAndTheBottomEdge) {
  struct Case {
    const char* szWhat;
    Spark Kind;
    Integer StageX, Y;
    // WantSrcX is the picture column that must land in screen column WantX0, and WantRows the
    // number of rows left above the bottom edge. A clash spark at stage x 100 starts at screen
    // -60, so source column 60 lands in column 0 and 155 - 60 = 95 columns fill 0..94.
    int WantX0, WantX1, WantSrcX, WantRows;  // WantX0 < 0: not drawn
  };
  const Case cases[] = {
      {"clash spark at stage x 700", Spark::Blow, 700, 100, 540, 639, 0, 150},
      {"clash spark at stage x 100", Spark::Blow, 100, 100, 0, 94, 60, 150},
      {"clash spark from y 400", Spark::Blow, 300, 400, 140, 294, 0, 80},
      {"clash spark with one column on screen", Spark::Blow, 6, 100, -1, 0, 0, 0},
      {"clash spark at the last column", Spark::Blow, 799, 100, -1, 0, 0, 0},
      {"heavy-hit spark at stage x 700", Spark::BigBlow, 700, 100, 540, 639, 0, 180},
      {"heavy-hit spark at stage x 100", Spark::BigBlow, 100, 100, 0, 59, 60, 180},
      {"heavy-hit spark from y 400", Spark::BigBlow, 300, 400, 140, 259, 0, 80},
      {"projectile-hit spark at stage x 700", Spark::FireHit, 700, 100, 540, 639, 0, 100},
      {"projectile-hit spark at stage x 100", Spark::FireHit, 100, 100, 0, 39, 60, 100},
      {"projectile-hit spark from y 400", Spark::FireHit, 300, 400, 140, 239, 0, 80},
      {"projectile-hit spark with three columns", Spark::FireHit, 797, 100, 637, 639, 0, 100},
      {"projectile-hit spark at the last column", Spark::FireHit, 799, 100, -1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.szWhat);
    fld.Gfx->ClearBack();
    // All three counters are cleared, because the case before leaves its own at 1 and
    // DrawHitSparks would then draw a second kind of spark.
    fld.BlowTicks = fld.BigBlowTicks = fld.FireHitTicks = 0;
    // A counter of 2 shows picture 2, so that is the one repainted. The index 100 + x % 100 is
    // never 0 and names the source column, but it repeats after 100 columns; the checks beside the
    // spark settle its true extent.
    MakePicture(fld, PictureOf(c.Kind, 2), c.Kind == Spark::Blow ? 155 : c.Kind == Spark::BigBlow ? 120 : 100,
                c.Kind == Spark::Blow ? 150 : c.Kind == Spark::BigBlow ? 180 : 100,
                [](int x, int) { return 100 + x % 100; });
    StartSpark(fld, c.Kind, 2, c.StageX, c.Y);
    ASSERT_TRUE(DrawSparkStep(fld, c.Kind));
    EXPECT_EQ(Counter(fld, c.Kind), 1);  // counted also when off screen
    if (c.WantX0 < 0) {
      // Row Y + 10 lies inside the spark in each case, as even those cut at the bottom keep 80
      // rows.
      EXPECT_TRUE(RowHolds(Picture(), c.Y + 10, 0, 639, 0));
      continue;
    }
    // Turns a screen column back into a source column. At stage x 100, screen column 0 expects 100
    // + 60 = 160 and screen column 40 expects 100 again, because source column 100 restarts the
    // code.
    EXPECT_TRUE(RowHolds(Picture(), c.Y + 10, c.WantX0, c.WantX1,
                         [&](int x) { return 100 + (x - c.WantX0 + c.WantSrcX) % 100; }));
    if (c.WantX0 > 0) {
      EXPECT_TRUE(RowHolds(Picture(), c.Y + 10, 0, c.WantX0 - 1, 0));
    }
    if (c.WantX1 < 639) {
      EXPECT_TRUE(RowHolds(Picture(), c.Y + 10, c.WantX1 + 1, 639, 0));
    }
    EXPECT_TRUE(ColumnHolds(Picture(), c.WantX0, c.Y, c.Y + c.WantRows - 1, 100 + c.WantSrcX % 100));
    // A spark from y 400 fills rows 400..479, and 400 + 80 = 480 is already past the buffer, so
    // there is no row below it to read.
    if (c.Y + c.WantRows < 480) {
      EXPECT_TRUE(ColumnHolds(Picture(), c.WantX0, c.Y + c.WantRows, c.Y + c.WantRows, 0));
    }
  }
}

// The counter's value before the call is the picture number, and the call then takes one off: 2
// shows picture 2, 1 shows picture 1, and at 0 nothing is drawn and the counter stays at 0.
TEST_F(DrawEffectsTest, CounterOf2ShowsPicture2ThenPicture1ThenNothing) {
  for (Spark eKind : {Spark::Blow, Spark::BigBlow, Spark::FireHit}) {
    SCOPED_TRACE(static_cast<int>(eKind));
    StartSpark(fld, eKind, 2, 300, 100);
    const std::vector<int> want = {SolidOf(eKind, 2), SolidOf(eKind, 1), 0};
    for (std::size_t nTick = 0; nTick < want.size(); ++nTick) {
      fld.Gfx->ClearBack();
      ASSERT_TRUE(DrawSparkStep(fld, eKind));
      // Pixel (150, 150) is covered by all three kinds: the smallest, 100 by 100, lies at columns
      // 140..239 and rows 100..199.
      EXPECT_EQ(Picture()[150 * 640 + 150], want[nTick]) << "tick " << nTick + 1;
    }
    EXPECT_EQ(Counter(fld, eKind), 0);
  }
}

TEST_F(DrawEffectsTest, ClashDrawsBothSparks) {
  fld.BlowTicks = 1;
  fld.BlowPos(1, 1) = 200;  // screen 40..194
  fld.BlowPos(1, 2) = 50;
  fld.BlowPos(2, 1) = 600;  // screen 440..594
  fld.BlowPos(2, 2) = 250;
  ASSERT_TRUE(DrawBlowSparks(fld));
  EXPECT_TRUE(RowHolds(Picture(), 60, 40, 194, solid::Blow(1)));
  EXPECT_TRUE(RowHolds(Picture(), 260, 440, 594, solid::Blow(1)));
  // The first spark ends at row 50 + 149 = 199, so row 260 must be empty below it. This shows that
  // each spark takes its own y.
  EXPECT_TRUE(RowHolds(Picture(), 260, 40, 194, 0));
  // One counter serves both sparks and drops once per call, not once per spark.
  EXPECT_EQ(fld.BlowTicks, 0);
}

// A step that fails returns false and leaves its counters as they were, so the same picture is due
// again at the next call.
TEST_F(DrawEffectsTest, FailedSparkKeepsItsCounter) {
  constexpr int Unloaded = 5;
  fld.BlowSurf(2) = Unloaded;
  StartSpark(fld, Spark::Blow, 2, 300, 100);
  EXPECT_FALSE(DrawBlowSparks(fld));
  EXPECT_EQ(fld.BlowTicks, 2);
  // Only the heavy-hit picture is missing, yet the projectile-hit counter must also stay at 2: a
  // failure in DrawHitSparks leaves both uncounted.
  fld.BigBlowSurf(2) = Unloaded;
  StartSpark(fld, Spark::BigBlow, 2, 300, 100);
  StartSpark(fld, Spark::FireHit, 2, 300, 100);
  EXPECT_FALSE(DrawHitSparks(fld));
  EXPECT_EQ(fld.BigBlowTicks, 2);
  EXPECT_EQ(fld.FireHitTicks, 2);
}

// There are two pictures per kind, so a counter of 3 is out of range. DrawBlowSparks lets the
// VbError out to its caller, while DrawHitSparks turns it into a false result.
TEST_F(DrawEffectsTest, CounterBeyondThePicturesRaisesOnlyOutsideTheHitSparks) {
  fld.BlowTicks = 3;
  EXPECT_THROW(DrawBlowSparks(fld), VbError);
  fld.BigBlowTicks = 3;
  EXPECT_FALSE(DrawHitSparks(fld));
}

TEST_F(DrawEffectsTest, ThrowerShowsTheImageOfItsFacingFromTheLastFrame) {
  // The surface after an image's own number holds its mirrored twin. Each surface gets an index of
  // its own, so the colour read back names side, member, image and facing at once.
  MakeSolid(fld, surf::Fire1(1, 1, 1), 40, 30, 171);
  MakeSolid(fld, surf::Fire1(1, 1, 1) + 1, 40, 30, 172);
  MakeSolid(fld, surf::Fire1(1, 1, 2), 40, 30, 173);
  MakeSolid(fld, surf::Fire1(1, 1, 2) + 1, 40, 30, 174);
  MakeSolid(fld, surf::Fire2(1, 1, 1), 40, 30, 175);
  MakeSolid(fld, surf::Fire2(1, 1, 1) + 1, 40, 30, 176);
  MakeSolid(fld, surf::Fire1(2, 1, 1), 40, 30, 179);
  MakeSolid(fld, surf::Fire1(1, 2, 1), 40, 30, 180);
  struct Case {
    const char* szWhat;
    int Side, Member;
    Integer State, Frame, FrameCount, Facing, Mirror, FireImage;
    int Want;  // 0: no projectile
  };
  const Case cases[] = {
      {"last frame of 22, facing left", 1, 1, 22, 3, 3, 1, VbTrue, 1, 171},
      {"before the last frame: none", 1, 1, 22, 2, 3, 1, VbTrue, 1, 0},
      {"in flight facing right: mirrored", 1, 1, 22, 6, 3, 2, VbTrue, 1, 172},
      {"facing right without mirrored images", 1, 1, 22, 6, 3, 2, VbFalse, 1, 171},
      {"second image", 1, 1, 22, 4, 3, 1, VbTrue, 2, 173},
      {"second image mirrored", 1, 1, 22, 4, 3, 2, VbTrue, 2, 174},
      {"super move 15", 1, 1, 15, 4, 4, 1, VbTrue, 1, 175},
      {"super move facing right", 1, 1, 15, 5, 4, 2, VbTrue, 1, 176},
      {"super move facing right without mirrored images", 1, 1, 15, 5, 4, 2, VbFalse, 1, 175},
      {"super move before its last frame", 1, 1, 15, 3, 4, 1, VbTrue, 1, 0},
      {"an attack throws nothing", 1, 1, 12, 4, 3, 1, VbTrue, 1, 0},
      {"side 2 uses its own images", 2, 1, 22, 3, 3, 1, VbTrue, 1, 179},
      {"the member on the field", 1, 2, 22, 3, 3, 1, VbTrue, 1, 180},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.szWhat);
    fld.Gfx->ClearBack();
    // Takes back the thrower of the case before. Without this, side 2 left in state 22 would still
    // throw when the last case tests side 1.
    for (int nSide = 1; nSide <= 2; ++nSide) {
      fld.ActiveMember(nSide) = 1;
      screen.Active(nSide).X = 2000;
      screen.Active(nSide).State = 2;
    }
    fld.ActiveMember(c.Side) = static_cast<Integer>(c.Member);
    FighterRecord& f = PlaceFighter(fld, c.Side, c.Member, 300, c.Facing);
    f.State = c.State;
    f.Frame = c.Frame;
    f.Actions(c.State).FrameCount = c.FrameCount;
    f.FireImage = c.FireImage;
    // Both records get the same place, so that only the colour tells which one was drawn: Fire1
    // for state 22, Fire2 for state 15. Screen x is 300 + 50 - 160 = 190.
    for (ProjectileRecord* pFire : {&f.Fire1, &f.Fire2}) {
      pFire->Mirror = c.Mirror;
      pFire->XOff = 50;  // screen 190..229 with the camera at 160
      pFire->Y = 200;
    }
    ASSERT_TRUE(DrawProjectiles(fld));
    if (c.Want == 0) {
      EXPECT_TRUE(RowHolds(Picture(), 210, 0, 639, 0));
      continue;
    }
    EXPECT_TRUE(RowHolds(Picture(), 210, 190, 229, c.Want));
    EXPECT_TRUE(RowHolds(Picture(), 210, 189, 189, 0));
    EXPECT_TRUE(RowHolds(Picture(), 210, 230, 230, 0));
    EXPECT_TRUE(ColumnHolds(Picture(), 190, 200, 229, c.Want));
  }
}

TEST_F(DrawEffectsTest, ProjectileIsCutAtEveryEdge) {
  MakePicture(fld, surf::Fire1(1, 1, 1), 40, 30, [](int x, int) { return 200 + x; });
  MakePicture(fld, surf::Fire1(1, 1, 2), 40, 30, [](int, int y) { return 100 + y; });
  struct Case {
    const char* szWhat;
    Integer ScreenX, Y, FireImage;
    int WantX0, WantX1, WantY0, WantY1;  // WantX0 < 0: not drawn
    // Empty for the case that draws nothing; calling an empty std::function throws, so that case
    // must leave the loop body before the scan.
    std::function<int(int, int)> fnWant;  // index at screen (x, y)
  };
  const Case cases[] = {
      {"10 columns left of the screen", -10, 200, 1, 0, 29, 200, 229, [](int x, int) { return 210 + x; }},
      {"at 620 only 20 columns", 620, 200, 1, 620, 639, 200, 229, [](int x, int) { return 200 + x - 620; }},
      {"at 639 nothing", 639, 200, 1, -1, 0, 0, 0, nullptr},
      {"risen 10 rows above the screen", 300, -10, 2, 300, 339, 0, 19, [](int, int y) { return 110 + y; }},
      {"sunk below the screen", 300, 470, 2, 300, 339, 470, 479, [](int, int y) { return 100 + y - 470; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.szWhat);
    fld.Gfx->ClearBack();
    FighterRecord& f = PlaceFighter(fld, 1, 1, 300, 1);
    f.State = 22;
    f.Frame = 1;
    f.FireImage = c.FireImage;
    // Solves screen x = fighter x + XOff - camera for XOff. For -10 this gives -10 + 160 - 300 =
    // -150, and 300 - 150 - 160 is -10 again.
    f.Fire1.XOff = static_cast<Integer>(c.ScreenX + 160 - 300);
    f.Fire1.Y = c.Y;
    ASSERT_TRUE(DrawProjectiles(fld));
    if (c.WantX0 < 0) {
      EXPECT_FALSE(PictureHas(Picture(), 200));
      EXPECT_FALSE(PictureHas(Picture(), 239));
      continue;
    }
    // The whole screen is compared, not just one row, so columns cut off at one edge cannot turn
    // up unnoticed in a neighbouring row. The assertion stops at the first wrong row instead of
    // reporting hundreds.
    for (int y = 0; y < 480; ++y) {
      const bool bRow = y >= c.WantY0 && y <= c.WantY1;
      ASSERT_TRUE(RowHolds(Picture(), y, 0, 639, [&](int x) {
        return bRow && x >= c.WantX0 && x <= c.WantX1 ? c.fnWant(x, y) : 0;
      }));
    }
  }
}

}  // namespace
