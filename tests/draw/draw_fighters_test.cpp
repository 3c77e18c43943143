// Fighters and shadows: where the sprite lands and from which sheet column,
// cutting at the screen edges, which fighter is in front, the frame wrap,
// the shadow's place and height, and the small hit spark with its
// alternating pictures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/vb_error.h"
#include "draw/draw.h"
#include "draw_expect.h"
#include "draw_fixture.h"

using namespace drawtest;

namespace {

// Sheets with a column code: side 1 plain 40.., mirrored 50..; side 2
// plain 60.., mirrored 70... Sprite 1 is sheet columns 200..299, rows 0..79.
class DrawFightersTest : public ::testing::Test {
 protected:
  // Repaints the four sheets after the complete set is loaded, so the column code replaces the
  // solid colours. In an index read back, the tens tell the side and facing and the ones tell the
  // sheet column modulo 10. All 40 sprites get the same rectangle, so whichever sprite a frame
  // names, the picture lands in the same place.
  DrawFightersTest() {
    MakeCompleteScenePictures(fld);
    MakePicture(fld, surf::Sheet(1, 1), 640, 80, [](int x, int) { return 40 + x % 10; });
    MakePicture(fld, surf::SheetMirror(1, 1), 640, 80, [](int x, int) { return 50 + x % 10; });
    MakePicture(fld, surf::Sheet(2, 1), 640, 80, [](int x, int) { return 60 + x % 10; });
    MakePicture(fld, surf::SheetMirror(2, 1), 640, 80, [](int x, int) { return 70 + x % 10; });
    for (int nSide = 1; nSide <= 2; ++nSide) {
      for (int s = 1; s <= 40; ++s) SetSprite(screen.Active(nSide).Sprites(s), 200, 299, 220, 260);
    }
    // Side 2 waits far off the stage unless a test brings it in.
    screen.Active(2).X = 2000;
    fld.Gfx->ClearBack();
  }
  // The bounds are inclusive: 200..299 is 100 columns and 0..79 is 80 rows. BodyX1 and BodyX2 are
  // sheet columns too, and the shadow is centred between them.
  static void SetSprite(SpriteRecord& s, Integer nLeft, Integer nRight, Integer nBody1, Integer nBody2) {
    s.Left = nLeft;
    s.Right = nRight;
    s.Top = 0;
    s.Bottom = 79;
    s.BodyX1 = nBody1;
    s.BodyX2 = nBody2;
  }
  const std::uint8_t* Picture() const { return fld.Gfx->BackBuffer(); }

  PictureKeepingPlatform Sys;
  FightScreen screen{Sys};
  frmFld& fld = screen.fld;
};

TEST_F(DrawFightersTest, SpriteComesFromTheSheetOfItsFacingAndIsCutAtTheEdges) {
  struct Case {
    const char* szWhat;
    Integer Facing, X, BottomX, Left, Right;
    // WantSrcX is the sheet column expected in screen column WantX0. Facing left it starts at
    // Left; facing right it starts at 639 - Right, so 200..299 gives 340. Columns lost at the left
    // edge are added: x 130 with the camera at 160 is screen -30, hence 230 or 370.
    int WantX0, WantX1, WantSrcX;  // WantX0 < 0: nothing drawn
  };
  const Case cases[] = {
      {"facing right: mirrored sheet column 639 - Right", 2, 100, 0, 200, 299, 100, 199, 340},
      {"facing left: plain sheet column Left", 1, 100, 0, 200, 299, 100, 199, 200},
      {"30 columns left of the screen, facing left", 1, 130, 160, 200, 299, 0, 69, 230},
      {"30 columns left of the screen, facing right", 2, 130, 160, 200, 299, 0, 69, 370},
      {"at screen x 600 only 40 columns", 1, 760, 160, 200, 299, 600, 639, 200},
      {"at screen x 600 facing right", 2, 760, 160, 200, 299, 600, 639, 340},
      {"at 638 two columns", 1, 798, 160, 200, 299, 638, 639, 200},
      {"at 639 nothing", 1, 799, 160, 200, 299, -1, 0, 0},
      {"past the right edge", 1, 800, 160, 200, 299, -1, 0, 0},
      {"wholly left of the camera", 1, 59, 160, 200, 299, -1, 0, 0},
      {"ending at the camera: nothing left to draw", 1, 60, 160, 200, 299, -1, 0, 0},
      {"one column on screen is not drawn", 1, 61, 160, 200, 299, -1, 0, 0},
      {"two columns on screen", 1, 62, 160, 200, 299, 0, 1, 298},
      {"sheet columns past the sheet: source held at 0", 2, 100, 0, 600, 650, 100, 150, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.szWhat);
    fld.Gfx->ClearBack();
    FighterRecord& f = screen.Active(1);
    f.Facing = c.Facing;
    f.X = c.X;
    // The body is set to the sprite's own width here; this test looks at the sprite alone.
    SetSprite(f.Sprites(1), c.Left, c.Right, c.Left, c.Right);
    fld.Stage->BottomX = c.BottomX;
    ASSERT_TRUE(DrawFighters(fld));
    const int nBase = c.Facing == 2 ? 50 : 40;
    if (c.WantX0 < 0) {
      // This looks for the index of the expected first column only. A stray last column would have
      // another one, 49 for sheet column 299, and it is the row check below that catches it.
      EXPECT_FALSE(PictureHas(Picture(), nBase + c.WantSrcX % 10));
      EXPECT_TRUE(RowHolds(Picture(), 400, 0, 639, 0));
      continue;
    }
    EXPECT_TRUE(RowHolds(Picture(), 400, c.WantX0, c.WantX1,
                         [&](int x) { return nBase + (x - c.WantX0 + c.WantSrcX) % 10; }));
    if (c.WantX0 > 0) {
      EXPECT_TRUE(RowHolds(Picture(), 400, 0, c.WantX0 - 1, 0));
    }
    if (c.WantX1 < 639) {
      EXPECT_TRUE(RowHolds(Picture(), 400, c.WantX1 + 1, 639, 0));
    }
    // Standing on its bottom line: rows 360..439.
    EXPECT_TRUE(ColumnHolds(Picture(), c.WantX0, 359, 359, 0));
    EXPECT_TRUE(ColumnHolds(Picture(), c.WantX0, 360, 439, nBase + c.WantSrcX % 10));
    EXPECT_TRUE(ColumnHolds(Picture(), c.WantX0, 440, 440, 0));
  }
}

// In these cases side 2 is on top unless side 1 is in state 4, 5, 12 or 30. Side 1 then wins even
// if side 2 is guarding or attacking too, as in 12 against 13 and 4 against 5. States 2, 3 and 11
// do not bring side 1 forward.
TEST_F(DrawFightersTest, GuardingOrAttackingFighterIsInFront) {
  struct Case {
    Integer State1, State2;
    int WantFront;
  };
  const Case cases[] = {
      {2, 2, 2},  {2, 4, 2},  {4, 2, 1},   {5, 2, 1},  {2, 5, 2},  {11, 2, 2},
      {12, 2, 1}, {2, 12, 2}, {12, 13, 1}, {4, 5, 1},  {3, 11, 2}, {30, 6, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("states " + std::to_string(c.State1) + " and " + std::to_string(c.State2));
    fld.Gfx->ClearBack();
    FighterRecord& f1 = screen.Active(1);
    FighterRecord& f2 = screen.Active(2);
    f1.X = f2.X = 300;
    // The two stand on the same spot but face different ways, so side 1 uses its mirrored sheet,
    // 50..59, and side 2 its plain one, 60..69. The tens of one shared pixel then name the fighter
    // in front.
    f1.Facing = 2;
    f2.Facing = 1;
    f1.State = c.State1;
    f2.State = c.State2;
    ASSERT_TRUE(DrawFighters(fld));
    const int nGot = Picture()[400 * 640 + 180];
    EXPECT_EQ(nGot / 10, c.WantFront == 1 ? 5 : 6);
  }
}

// A frame past FrameCount goes back to 1, except in states 22 and 15, where the frame runs on and
// the last sprite is held. State 22 with frame 5 of 3 keeps frame 5 and shows sprite 3; the
// projectile step needs that growing frame, since it draws from the last frame onward.
TEST_F(DrawFightersTest, FinishedAnimationWrapsButProjectilePosesHold) {
  struct Case {
    Integer State, Frame, FrameCount;
    Integer WantFrame, WantSprite, WantShadowSprite;
  };
  const Case cases[] = {
      {2, 3, 2, 1, 1, 1},  // stance past its end starts again
      {2, 2, 2, 2, 2, 2},  // the last frame itself stays
      {6, 5, 4, 1, 1, 1},
      {22, 5, 3, 5, 3, 3},  // projectile pose: frame runs on, last sprite held
      {22, 3, 3, 3, 3, 3},
      {15, 7, 4, 7, 4, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("state " + std::to_string(c.State) + " frame " + std::to_string(c.Frame));
    FighterRecord& f = screen.Active(1);
    f.X = 300;
    f.State = c.State;
    f.Frame = c.Frame;
    f.Actions(c.State).FrameCount = c.FrameCount;
    // Frame n names sprite n, so CurSprite tells directly which frame the step looked up.
    for (int n = 1; n <= 30; ++n) f.Actions(c.State).Frames(n).Sprite = static_cast<Integer>(n);
    // The shadows must run first. DrawFighters writes the wrapped frame back, and after it the
    // check that the shadows wrap without storing would prove nothing.
    ASSERT_TRUE(DrawShadows(fld));
    EXPECT_EQ(f.CurSprite, c.WantShadowSprite);
    EXPECT_EQ(f.Frame, c.Frame);  // the shadows leave the frame alone
    ASSERT_TRUE(DrawFighters(fld));
    EXPECT_EQ(f.Frame, c.WantFrame);
    EXPECT_EQ(f.CurSprite, c.WantSprite);
  }
}

// The shadow is 150 wide and centred on the body. Facing left, the body 220..260 lies 20..60 from
// the sprite's left column, so the middle is 300 + 40 and the shadow starts at 340 - 75 = 265.
// Facing right the distances count from Right: 299 - 260 = 39 and 299 - 220 = 79, middle 59, start
// 284. Halves round to the even number, so 265.5 gives 266 and 266.5 gives 266 as well.
TEST_F(DrawFightersTest, ShadowSitsUnderTheMiddleOfTheBody) {
  // The index 100 + x reaches 249 at the last column, so it fits a byte and each shadow column has
  // a value of its own.
  MakePicture(fld, surf::Shadow, 150, 75, [](int x, int) { return 100 + x; });
  struct Case {
    const char* szWhat;
    Integer State, Frame, Facing, X, BottomX, Body1, Body2;
    int WantX, WantTop;
  };
  const Case cases[] = {
      {"facing left", 2, 1, 1, 300, 0, 220, 260, 265, 395},
      {"facing right", 2, 1, 2, 300, 0, 220, 260, 284, 395},
      {"facing left, half rounds to even (265.5)", 2, 1, 1, 300, 0, 220, 261, 266, 395},
      {"facing right, half rounds to even (283.5)", 2, 1, 2, 300, 0, 220, 261, 284, 395},
      {"facing left, half rounds to even (266.5)", 2, 1, 1, 300, 0, 220, 263, 266, 395},
      {"facing right, half rounds to even (282.5)", 2, 1, 2, 300, 0, 220, 263, 282, 395},
      {"camera moves it", 2, 1, 1, 300, 160, 220, 260, 105, 395},
      {"super move: at the fighter's left edge", 15, 1, 1, 300, 0, 220, 260, 300, 395},
      {"fall, frame 3: 10 pixels higher", 8, 3, 1, 300, 0, 220, 260, 265, 385},
      {"fall, frame 2", 8, 2, 1, 300, 0, 220, 260, 265, 395},
      {"stagger, frame 3", 7, 3, 1, 300, 0, 220, 260, 265, 395},
      {"cut at the left edge", 2, 1, 1, 165, 160, 220, 260, -30, 395},
      {"cut at the right edge", 2, 1, 1, 635, 0, 220, 260, 600, 395},
      {"two columns at the right edge", 2, 1, 1, 673, 0, 220, 260, 638, 395},
      {"at 639 not drawn", 2, 1, 1, 674, 0, 220, 260, 639, 395},
      {"one column at the left edge is not drawn", 2, 1, 1, -114, 0, 220, 260, -149, 395},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.szWhat);
    fld.Gfx->ClearBack();
    FighterRecord& f = screen.Active(1);
    f.State = c.State;
    f.Frame = c.Frame;
    f.Facing = c.Facing;
    f.X = c.X;
    // With three frames, frame 3 of the fall and the stagger is a real frame and does not wrap to
    // 1, which the 10 pixel lift of the fall depends on.
    f.Actions(c.State).FrameCount = 3;
    SetSprite(f.Sprites(1), 200, 299, c.Body1, c.Body2);
    fld.Stage->BottomX = c.BottomX;
    ASSERT_TRUE(DrawShadows(fld));
    const int nX0 = c.WantX < 0 ? 0 : c.WantX;
    const int nX1 = c.WantX + 149 > 639 ? 639 : c.WantX + 149;
    // A shadow needs at least two visible columns. At 638 it has columns 638 and 639 and is drawn;
    // at 639, or at -149 where only its last column reaches the screen, it is left out.
    const bool bShown = nX1 - nX0 + 1 > 1 && nX0 < 639;
    const int nRow = c.WantTop + 40;
    if (!bShown) {
      EXPECT_TRUE(RowHolds(Picture(), nRow, 0, 639, 0));
      continue;
    }
    EXPECT_TRUE(RowHolds(Picture(), nRow, nX0, nX1, [&](int x) { return 100 + x - c.WantX; }));
    if (nX0 > 0) {
      EXPECT_TRUE(RowHolds(Picture(), nRow, 0, nX0 - 1, 0));
    }
    if (nX1 < 639) {
      EXPECT_TRUE(RowHolds(Picture(), nRow, nX1 + 1, 639, 0));
    }
    EXPECT_TRUE(ColumnHolds(Picture(), nX0, c.WantTop - 1, c.WantTop - 1, 0));
    EXPECT_TRUE(ColumnHolds(Picture(), nX0, c.WantTop, c.WantTop + 74, 100 + nX0 - c.WantX));
    EXPECT_TRUE(ColumnHolds(Picture(), nX0, c.WantTop + 75, c.WantTop + 75, 0));
  }
}

// The toggle is flipped before the picture is chosen: from 0 it becomes 1 and shows picture 2,
// from 1 it becomes 0 and shows picture 1. DrawFighters does not clear HitFlag, so the spark goes
// on alternating as long as the flag is set.
TEST_F(DrawFightersTest, HitSparkAlternatesItsPicturesFromTick1) {
  struct Case {
    const char* szWhat;
    int Side;
    Integer Toggle;
    std::vector<int> WantPictures;  // spark picture shown in each tick
  };
  const Case cases[] = {
      {"side 1 from toggle 0: second picture, then first", 1, 0, {solid::Hit(1, 2), solid::Hit(1, 1), solid::Hit(1, 2)}},
      {"side 2 from toggle 0", 2, 0, {solid::Hit(2, 2), solid::Hit(2, 1)}},
      {"side 1 from toggle 1", 1, 1, {solid::Hit(1, 1), solid::Hit(1, 2)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.szWhat);
    FighterRecord& f = screen.Active(c.Side);
    f.X = 300;
    f.HitFlag = VbTrue;
    f.HitX = 350;
    f.HitY = 200;
    fld.HitToggle = c.Toggle;
    fld.Stage->BottomX = 160;
    for (std::size_t nTick = 0; nTick < c.WantPictures.size(); ++nTick) {
      fld.Gfx->ClearBack();
      ASSERT_TRUE(DrawFighters(fld));
      // The spark is 100 wide and starts at 350 - 160 = 190; row 250 is the middle of its rows
      // 200..299.
      EXPECT_TRUE(RowHolds(Picture(), 250, 190, 289, c.WantPictures[nTick])) << "tick " << nTick + 1;
    }
    // Puts the fighter away again. Side 1's flag would otherwise still be set when the next case
    // tests side 2, and its spark would cover the one under test.
    f.HitFlag = VbFalse;
    f.X = 2000;
  }
}

TEST_F(DrawFightersTest, HitSparkIsCutAtTheLeftAndBottomEdges) {
  // The first draw shows picture 2, so that is the one given the column code. Cut by 30 columns,
  // it shows source column 30, index 130, in screen column 0.
  MakePicture(fld, surf::Hit(1, 2), 100, 100, [](int x, int) { return 100 + x; });
  FighterRecord& f = screen.Active(1);
  f.X = 300;
  f.HitFlag = VbTrue;
  f.HitX = 130;  // 30 columns left of the camera at 160
  f.HitY = 400;  // 80 rows left on the screen
  fld.Stage->BottomX = 160;
  ASSERT_TRUE(DrawFighters(fld));
  EXPECT_TRUE(RowHolds(Picture(), 420, 0, 69, [](int x) { return 130 + x; }));
  EXPECT_TRUE(RowHolds(Picture(), 420, 70, 139, 0));
  EXPECT_TRUE(ColumnHolds(Picture(), 0, 399, 399, 0));
  EXPECT_TRUE(ColumnHolds(Picture(), 0, 400, 479, 130));
}

// The toggle tells more than the pixels: it moves when the spark was due, even if it fell off
// screen, and stays at 0 when the spark was skipped. The fighter's own place decides first. At x
// 60 the sprite ends at screen -1 and shows nothing, yet the spark is due; at 59 or 800 it is not.
TEST_F(DrawFightersTest, HitSparkDueOrNot) {
  struct Case {
    const char* szWhat;
    Integer X, HitX, BigBlowTicks;
    bool WantDrawn;
    Integer WantToggle;
  };
  const Case cases[] = {
      {"due and on screen", 300, 350, 0, true, 1},
      {"a heavy-hit spark takes its place", 300, 350, 1, false, 0},
      {"off screen: not drawn, still counted", 300, 799, 0, false, 1},
      {"fighter's sprite ends at the camera: still due", 60, 350, 0, true, 1},
      {"fighter wholly left of the camera: skipped", 59, 350, 0, false, 0},
      {"fighter right of the screen: skipped", 800, 350, 0, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.szWhat);
    fld.Gfx->ClearBack();
    FighterRecord& f = screen.Active(1);
    f.X = c.X;
    f.HitFlag = VbTrue;
    f.HitX = c.HitX;
    f.HitY = 200;
    fld.BigBlowTicks = c.BigBlowTicks;
    // Starting from 0 in each case makes a final 1 mean a flip in this very call, and fixes
    // picture 2 as the one to look for.
    fld.HitToggle = 0;
    fld.Stage->BottomX = 160;
    ASSERT_TRUE(DrawFighters(fld));
    EXPECT_EQ(PictureHas(Picture(), solid::Hit(1, 2)), c.WantDrawn);
    EXPECT_EQ(fld.HitToggle, c.WantToggle);
  }
}

// Drawing a hit fighter also changes the opponent: states 15 and 22 are set back to state 2, frame
// 1. What counts is that the hit fighter passes the screen test, not that the spark is visible,
// and the opponent itself stands at 2000 all the while.
TEST_F(DrawFightersTest, HitEndsTheOpponentsProjectileMove) {
  struct Case {
    const char* szWhat;
    Integer OpponentState, HitX, HitterX;
    Integer WantState, WantFrame;
  };
  const Case cases[] = {
      {"projectile move 22 ends", 22, 350, 300, 2, 1},
      {"super move 15 ends", 15, 350, 300, 2, 1},
      {"an attack goes on", 12, 350, 300, 12, 4},
      {"also when the spark is off screen", 22, 799, 300, 2, 1},
      {"not when the hit fighter is off screen", 22, 350, 59, 22, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.szWhat);
    FighterRecord& hit = screen.Active(1);
    FighterRecord& opponent = screen.Active(2);
    // Despite its name, HitterX is where the fighter who was hit stands.
    hit.X = c.HitterX;
    hit.HitFlag = VbTrue;
    hit.HitX = c.HitX;
    hit.HitY = 200;
    opponent.State = c.OpponentState;
    opponent.Frame = 4;
    // Six frames keep frame 4 from wrapping. A wrapped frame would read 1, the same as after an
    // ended move, and the cases that expect no change would fail.
    opponent.Actions(c.OpponentState).FrameCount = 6;
    fld.Stage->BottomX = 160;
    ASSERT_TRUE(DrawFighters(fld));
    EXPECT_EQ(opponent.State, c.WantState);
    EXPECT_EQ(opponent.Frame, c.WantFrame);
  }
}

TEST_F(DrawFightersTest, BadSpriteNumberFailsTheFightersButRaisesInTheShadows) {
  screen.Active(1).X = 300;
  // There are 40 sprites, so 41 is out of range. DrawFighters turns that into a false result,
  // while DrawShadows lets the VbError through; a caller has to be ready for both.
  screen.Active(1).Actions(2).Frames(1).Sprite = 41;
  EXPECT_FALSE(DrawFighters(fld));
  EXPECT_THROW(DrawShadows(fld), VbError);
}

}  // namespace
