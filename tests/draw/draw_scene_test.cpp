// The fight picture as a whole: the reach rule between the fighters, the
// camera, background, item and floor, the order of the layers, a failed
// step dropping the picture, the flash, and the caption count-down.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/vb_error.h"
#include "draw/clip.h"
#include "draw/draw.h"
#include "draw_expect.h"
#include "draw_fixture.h"

using namespace drawtest;

namespace {

// Drives whole fight pictures through DrawScene, and its stage step alone through DrawStage, then
// reads back what was drawn. Sys belongs to the fixture and outlives the FightScreen objects built
// on it; it counts the presented pictures and keeps the last one. Tests with a table build a new
// screen per case, because camera, counters and fighter positions carry over from one picture to
// the next. DrawScene returning false can mean a failed step or a caption still running, so the
// tests also look at Presents. The clipping test at the end needs no screen at all.
class DrawSceneTest : public ::testing::Test {
 protected:
  PictureKeepingPlatform Sys;
};

// Puts the camera at nBottomX with the fighters' midpoint where it stays.
void HoldCamera(FightScreen& screen, Integer nBottomX) {
  screen.fld.Stage->BottomX = nBottomX;
  // The camera aims at the midpoint minus 270. For 160 the fighters stand at 280 and 580, their
  // midpoint is 430, and 430 - 270 is 160 again. They are 300 apart, well within reach.
  screen.Active(1).X = static_cast<Integer>(nBottomX + 270 - 150);
  screen.Active(2).X = static_cast<Integer>(nBottomX + 270 + 150);
}

// More than 460 apart, the fighter with the larger step is put back to exactly 460 from the other:
// 100 and 561 with side 1 moving gives 561 - 460 = 101. Steps are compared without their sign, and
// on a tie side 2 gives way. A fighter who was just hit, or is in state 15 or 22, counts as step
// 0, so a DX of 8 there loses to a DX of 2.
TEST_F(DrawSceneTest, FighterWhoMovedMoreIsHeldWithinReach) {
  struct Case {
    const char* szWhat;
    Integer X1, X2, DX1, DX2;
    Integer Hit1, Hit2, State1, State2;
    Integer WantX1, WantX2;
  };
  const Case cases[] = {
      {"side 1 walks away, 461 apart", 100, 561, -8, 0, 0, 0, 2, 2, 101, 561},
      {"side 1 on the right walks away", 561, 100, 8, 0, 0, 0, 2, 2, 560, 100},
      {"equal steps: side 2 gives way", 100, 600, 4, 4, 0, 0, 2, 2, 100, 560},
      {"equal steps, side 2 on the left", 600, 100, 4, 4, 0, 0, 2, 2, 600, 140},
      {"exactly 460 apart is allowed", 100, 560, -8, 0, 0, 0, 2, 2, 100, 560},
      {"side 2 moved more", 100, 600, 0, -8, 0, 0, 2, 2, 100, 560},
      {"steps compared by size", 100, 600, -6, 4, 0, 0, 2, 2, 140, 600},
      {"a fighter hit this frame counts as standing", 100, 600, 2, 8, 0, VbTrue, 2, 2, 140, 600},
      {"a projectile pose counts as standing", 100, 600, 2, 8, 0, 0, 2, 22, 140, 600},
      {"the super move counts as standing", 600, 100, 8, 2, 0, 0, 15, 2, 600, 140},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.szWhat);
    FightScreen screen(Sys);
    MakeCompleteScenePictures(screen.fld);
    FighterRecord& f1 = screen.Active(1);
    FighterRecord& f2 = screen.Active(2);
    f1.X = c.X1;
    f2.X = c.X2;
    f1.State = c.State1;
    f2.State = c.State2;
    // The step is taken from the frame being shown, which is frame 1 of the state here.
    f1.Actions(c.State1).Frames(1).DX = c.DX1;
    f2.Actions(c.State2).Frames(1).DX = c.DX2;
    f1.HitFlag = c.Hit1;
    f2.HitFlag = c.Hit2;
    DrawScene(screen.fld);
    EXPECT_EQ(f1.X, c.WantX1);
    EXPECT_EQ(f2.X, c.WantX2);
  }
}

// The target is the midpoint minus 270, held within 0..320, and a tick moves at most 70 towards
// it. Fighters at 800 and 960 aim at 610, so the camera goes 160, 230, 300 and stops at 320. A
// half goes to the even number: 101 and 900 give 230.5 and so 230, 101 and 902 give 231.5 and so
// 232.
TEST_F(DrawSceneTest, CameraFollowsTheFightersAtMost70PerTick) {
  struct Case {
    const char* szWhat;
    Integer BottomX, X1, X2;
    // The extra ticks after the target is reached show that the camera then stays put instead of
    // swinging around it.
    std::vector<int> Want;  // BottomX after each tick
  };
  const Case cases[] = {
      {"from 0 the target 230 takes four ticks", 0, 100, 900, {70, 140, 210, 230, 230}},
      {"from 160 one tick", 160, 100, 900, {230, 230}},
      {"target beyond 320 settles at 320", 160, 800, 960, {230, 300, 320, 320}},
      {"target below 0 settles at 0", 160, 0, 100, {90, 20, 0, 0}},
      {"the start positions keep the camera still", 160, 160, 700, {160, 160}},
      {"a half rounds to even", 160, 101, 900, {230, 230}},
      {"a half rounds to even, upward", 200, 101, 902, {232, 232}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.szWhat);
    FightScreen screen(Sys);
    MakeCompleteScenePictures(screen.fld);
    screen.fld.Stage->BottomX = c.BottomX;
    screen.Active(1).X = c.X1;
    screen.Active(2).X = c.X2;
    std::vector<int> got;
    for (std::size_t i = 0; i < c.Want.size(); ++i) {
      // DrawStage is called on its own because it moves the camera but not the fighters. DrawScene
      // would first have to deal with fighters 800 apart and would pull them to 460, which changes
      // the midpoint.
      EXPECT_TRUE(DrawStage(screen.fld));
      got.push_back(screen.fld.Stage->BottomX);
    }
    EXPECT_EQ(got, c.Want);
  }
}

// ItemX is a screen column that the camera does not shift, and ItemY counts up from the bottom
// edge: 300 puts the top row at 480 - 300 = 180. The item shows only while ItemX lies between 10 -
// ItemW and 630, both excluded, so a 100 wide item is gone at -90 but shows 11 columns at -89 and
// again at 629.
TEST_F(DrawSceneTest, ItemIsCutAtBothEdgesAndHiddenWhenAlmostGone) {
  struct Case {
    const char* szWhat;
    Integer ItemX, ItemY, ItemW;
    int WantX0, WantX1, WantSrcX;  // WantX0 < 0: not drawn
  };
  const Case cases[] = {
      {"30 columns off the left edge", -30, 300, 100, 0, 69, 30},
      {"-95 is not beyond 10 - ItemW: not drawn", -95, 300, 100, -1, 0, 0},
      {"-90 is not drawn", -90, 300, 100, -1, 0, 0},
      {"-89 shows its last 11 columns", -89, 300, 100, 0, 10, 89},
      {"at 600 only 40 columns", 600, 300, 100, 600, 639, 0},
      {"at 629 eleven columns", 629, 300, 100, 629, 639, 0},
      {"at 630 not drawn", 630, 300, 100, -1, 0, 0},
      {"inside the screen", 200, 300, 100, 200, 299, 0},
      {"height 0 means not shown", 200, 0, 100, -1, 0, 0},
      {"wider than the screen, over both edges", -50, 300, 700, 0, 639, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.szWhat);
    FightScreen screen(Sys);
    frmFld& fld = screen.fld;
    MakeCompleteScenePictures(fld);
    // The picture is made as wide as the case says, and ItemW below must agree with it, since the
    // limits and the cut are reckoned from that width.
    MakePicture(fld, surf::Item, c.ItemW, 40, [](int x, int) { return 100 + x % 100; });
    CBack& stage = *fld.Stage;
    stage.ItemX = c.ItemX;
    stage.ItemY = c.ItemY;
    stage.ItemW = c.ItemW;
    ASSERT_TRUE(DrawStage(fld));
    const std::uint8_t* pPicture = fld.Gfx->BackBuffer();
    // Row 200, halfway down an item whose 40 rows are 180..219.
    const int nRow = 480 - 300 + 20;
    if (c.WantX0 < 0) {
      EXPECT_TRUE(RowHolds(pPicture, nRow, 0, 639, solid::Back));
      continue;
    }
    EXPECT_TRUE(RowHolds(pPicture, nRow, c.WantX0, c.WantX1,
                         [&](int x) { return 100 + (x - c.WantX0 + c.WantSrcX) % 100; }));
    if (c.WantX0 > 0) {
      EXPECT_TRUE(RowHolds(pPicture, nRow, 0, c.WantX0 - 1, solid::Back));
    }
    if (c.WantX1 < 639) {
      EXPECT_TRUE(RowHolds(pPicture, nRow, c.WantX1 + 1, 639, solid::Back));
    }
    EXPECT_TRUE(ColumnHolds(pPicture, c.WantX0, 180, 219, 100 + c.WantSrcX % 100));
    EXPECT_TRUE(ColumnHolds(pPicture, c.WantX0, 179, 179, solid::Back));
    EXPECT_TRUE(ColumnHolds(pPicture, c.WantX0, 220, 220, solid::Back));
  }
}

TEST_F(DrawSceneTest, ItemReachingAboveTheScreenLosesItsTopRows) {
  FightScreen screen(Sys);
  frmFld& fld = screen.fld;
  MakeCompleteScenePictures(fld);
  MakePicture(fld, surf::Item, 100, 40, [](int, int y) { return 100 + y; });
  fld.Stage->ItemX = 200;
  fld.Stage->ItemY = 500;  // top edge 20 rows above the screen
  ASSERT_TRUE(DrawStage(fld));
  const std::uint8_t* pPicture = fld.Gfx->BackBuffer();
  // The top edge is at 480 - 500 = -20, so picture row 20 with index 120 lands in screen row 0,
  // and the remaining 20 rows end at row 19.
  EXPECT_TRUE(ColumnHolds(pPicture, 250, 0, 19, [](int y) { return 120 + y; }));
  EXPECT_TRUE(ColumnHolds(pPicture, 250, 20, 20, solid::Back));
}

TEST_F(DrawSceneTest, FloorPiecesMeetAtStageX480) {
  for (Integer nBottomX : {0, 77, 160, 320}) {
    SCOPED_TRACE("BottomX " + std::to_string(nBottomX));
    FightScreen screen(Sys);
    frmFld& fld = screen.fld;
    MakeCompleteScenePictures(fld);
    // Piece 1 is 481 wide and could cover stage x 480 as well, but that column must show piece 2.
    // With the camera at 320 the seam is at screen 160 and the 480 columns of piece 2 just reach
    // 639.
    MakePicture(fld, surf::Bottom(1), 481, 60, [](int x, int) { return 40 + x % 10; });
    MakePicture(fld, surf::Bottom(2), 480, 60, [](int x, int) { return 50 + x % 10; });
    HoldCamera(screen, nBottomX);
    ASSERT_TRUE(DrawStage(fld));
    // DrawStage moves the camera before it draws, so the seam is only where the test expects it if
    // the camera stayed where HoldCamera put it.
    ASSERT_EQ(fld.Stage->BottomX, nBottomX);
    const std::uint8_t* pPicture = fld.Gfx->BackBuffer();
    const int nSeam = 480 - nBottomX;  // screen column of stage x 480
    // The first and the last row of a floor 60 high; row 419 just above must still be background.
    for (int nRow : {420, 479}) {
      EXPECT_TRUE(RowHolds(pPicture, nRow, 0, nSeam - 1, [&](int x) { return 40 + (x + nBottomX) % 10; }));
      EXPECT_TRUE(RowHolds(pPicture, nRow, nSeam, 639, [&](int x) { return 50 + (x - nSeam) % 10; }));
    }
    EXPECT_TRUE(RowHolds(pPicture, 419, 0, 639, solid::Back));
  }
}

TEST_F(DrawSceneTest, FloorTallerThanTheScreenIsCutAtTheTop) {
  FightScreen screen(Sys);
  frmFld& fld = screen.fld;
  MakeCompleteScenePictures(fld);
  MakePicture(fld, surf::Bottom(1), 481, 500, [](int, int y) { return 40 + y % 10; });
  MakePicture(fld, surf::Bottom(2), 480, 500, [](int, int y) { return 50 + y % 10; });
  // The stage keeps the floor height apart from the picture, so both have to be changed. At 500
  // the top lies at -20 and screen row 0 shows picture row 20.
  fld.Stage->BottomH = 500;
  ASSERT_TRUE(DrawStage(fld));
  const std::uint8_t* pPicture = fld.Gfx->BackBuffer();
  // With the camera at 160 the seam is at column 320, so columns 10 and 600 look at one floor
  // piece each.
  EXPECT_TRUE(ColumnHolds(pPicture, 10, 0, 479, [](int y) { return 40 + (y + 20) % 10; }));
  EXPECT_TRUE(ColumnHolds(pPicture, 600, 0, 479, [](int y) { return 50 + (y + 20) % 10; }));
}

// With Flash set, the item fills the screen and hides the floor for two ticks, and in the third
// the floor is back. DrawScene returns true throughout, so unlike a caption the flash does not
// hold the fight.
TEST_F(DrawSceneTest, FlashCoversTheFloorAndTheFightGoesOn) {
  FightScreen screen(Sys);
  frmFld& fld = screen.fld;
  MakeCompleteScenePictures(fld);
  MakeSolid(fld, surf::Item, 640, 480, solid::Item);
  CBack& stage = *fld.Stage;
  stage.Flash = VbTrue;
  // Width and height match the 640 by 480 picture made above, so the item covers the floor as well
  // as the background.
  stage.ItemW = 640;
  stage.ItemH = 480;
  stage.ItemSpeedX = 160;  // fires with the camera at 160
  stage.ItemWait = -10;    // armed
  stage.ItemDelay = 0;
  const std::vector<int> wantFloor = {solid::Item, solid::Item, solid::Floor1};
  for (std::size_t nTick = 0; nTick < wantFloor.size(); ++nTick) {
    SCOPED_TRACE("tick " + std::to_string(nTick + 1));
    EXPECT_TRUE(DrawScene(fld));
    ASSERT_EQ(Sys.Presents, static_cast<int>(nTick + 1));
    EXPECT_EQ(Sys.Shown[470 * 640 + 5], wantFloor[nTick]);
    // The fighters stand over the flash.
    EXPECT_EQ(Sys.Shown[400 * 640 + 100], solid::SheetMirror(1, 1));
  }
}

// Everything overlaps something: each probe tells which layer is on top.
TEST_F(DrawSceneTest, LayersFromBackgroundToCaption) {
  FightScreen screen(Sys);
  frmFld& fld = screen.fld;
  MakeCompleteScenePictures(fld);
  fld.Stage->ItemX = 20;
  fld.Stage->ItemY = 300;  // rows 180..219, columns 20..119
  // Fighters at 300 and 560 have the midpoint 430, which keeps the camera at 160, and at 260 apart
  // neither is pulled back. The screen positions noted below rest on both.
  FighterRecord& f1 = PlaceFighter(fld, 1, 1, 300, 2);
  f1.Y = 100;  // jumping into the status display: screen 140..219, rows 0..99
  FighterRecord& f2 = PlaceFighter(fld, 2, 1, 560, 1);  // screen 400..479, rows 340..439
  f2.State = 22;                                        // projectile at 370..409, rows 330..359
  f2.Fire1.XOff = -30;
  f2.Fire1.Y = 330;
  // A hit ends a projectile move of the opponent, not of the fighter who was hit, so side 2 can
  // show its projectile and its spark in one picture.
  f2.HitFlag = VbTrue;  // spark at 430..529, rows 300..399
  f2.HitX = 590;
  f2.HitY = 300;
  fld.BlowTicks = 1;  // clash spark at 240..394, rows 200..349; the other one off screen
  fld.BlowPos(1, 1) = 400;
  fld.BlowPos(1, 2) = 200;
  fld.BlowPos(2, 1) = 800;
  fld.BlowPos(2, 2) = 0;
  fld.FireHitTicks = 1;  // at 440..539, rows 380..479
  fld.FireHitPos(1) = 600;
  fld.FireHitPos(2) = 380;
  fld.FightCaption = 10;  // caption at 161..478, rows 130..272
  // False here comes from the running caption and not from a failure: the picture was presented,
  // as the next line checks.
  EXPECT_FALSE(DrawScene(fld));
  ASSERT_EQ(Sys.Presents, 1);
  ASSERT_EQ(fld.Stage->BottomX, 160);
  struct Probe {
    const char* szWhat;
    int X, Y, Want;
  };
  const Probe probes[] = {
      {"background", 600, 200, solid::Back},
      {"item over background", 50, 200, solid::Item},
      {"floor picture 1", 5, 470, solid::Floor1},
      {"floor picture 2", 630, 470, solid::Floor2},
      {"shadow of side 1 over floor", 110, 460, solid::Shadow},
      {"shadow of side 2 over floor", 380, 460, solid::Shadow},
      {"fighter over shadow", 420, 430, solid::Sheet(2, 1)},
      {"clash spark", 300, 300, solid::Blow(1)},
      {"projectile over clash spark", 380, 340, solid::Fire1},
      {"fighter over projectile", 405, 350, solid::Sheet(2, 1)},
      {"hit spark over fighter", 450, 370, solid::Hit(2, 2)},
      {"projectile-hit spark over hit spark", 460, 390, solid::FireHit(1)},
      {"projectile-hit spark over fighter", 460, 430, solid::FireHit(1)},
      {"jumping fighter", 150, 80, solid::SheetMirror(1, 1)},
      {"status frame over fighter", 150, 20, solid::Viewer},
      {"energy bar over status frame", 150, 35, solid::Energy},
      {"clock over status frame", 310, 30, solid::Energy},
      {"portrait", 40, 40, solid::Face(1, 1)},
      {"caption over clash spark", 300, 250, solid::Caption},
      {"caption over background", 200, 200, solid::Caption},
  };
  for (const Probe& p : probes) {
    // Probes do not stop at the first mismatch, so a swapped pair of layers shows up in all the
    // places it affects. At (460, 390) the fighter, the hit spark and the projectile-hit spark
    // overlap and the last must win.
    EXPECT_EQ(Sys.Shown[p.Y * 640 + p.X], p.Want) << p.szWhat << " at (" << p.X << ", " << p.Y << ")";
  }
}

TEST_F(DrawSceneTest, FailedStepDropsThePictureAndEverythingAfterIt) {
  constexpr int Unloaded = 5;  // a surface number no picture is loaded into
  struct Case {
    const char* szWhat;
    // Spoils one surface number or table index after the complete pictures are in place, so
    // exactly one step fails.
    std::function<void(frmFld&)> fnBreak;
    // The colour of something drawn after the broken step; finding it in the back buffer would
    // mean that drawing went on.
    int AbsentIndex;  // a picture of a later step
    const char* Step;  // how the failure is told
  };
  const Case cases[] = {
      {"background", [](frmFld& fld) { fld.BackSurf(1) = Unloaded; }, solid::Floor1, "the stage"},
      {"floor", [](frmFld& fld) { fld.BottomSurf(2) = Unloaded; }, solid::Shadow, "the stage"},
      {"shadow", [](frmFld& fld) { fld.ShadowSurf = Unloaded; }, solid::Sheet(2, 1), "the shadows"},
      {"sprite sheet", [](frmFld& fld) { fld.SheetSurfMirror(1, 1) = Unloaded; }, solid::Viewer, "the fighters"},
      {"hit spark table",
       [](frmFld& fld) {
         fld.Fighters(2, 1).HitFlag = VbTrue;
         fld.Fighters(2, 1).HitX = 650;
         fld.Fighters(2, 1).HitY = 200;
         fld.HitToggle = -2;  // no such spark picture
       },
       solid::Viewer, "the fighters: Subscript out of range"},
      {"status frame", [](frmFld& fld) { fld.ViewerSurf = Unloaded; }, solid::Face(1, 1), "the status display"},
      {"portrait", [](frmFld& fld) { fld.FaceSurf(2, 1) = Unloaded; }, solid::Caption, "the faces"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.szWhat);
    FightScreen screen(Sys);
    frmFld& fld = screen.fld;
    MakeCompleteScenePictures(fld);
    // A running caption makes the count-down visible: it must still be 10 after a dropped picture,
    // as only presented ones count.
    fld.FightCaption = 10;
    c.fnBreak(fld);
    // Sys is shared by all the cases, so its count has to be compared with the value before the
    // call, not with 0.
    const int nPresents = Sys.Presents;
    // Starting from 3 rather than 0 tells adding one apart from setting one, and makes the later
    // reset to 0 visible.
    const int nFailedBefore = fld.FailedPictures = 3;
    EXPECT_FALSE(DrawScene(fld));
    EXPECT_EQ(Sys.Presents, nPresents);
    EXPECT_EQ(fld.FightCaption, 10);
    EXPECT_FALSE(PictureHas(fld.Gfx->BackBuffer(), c.AbsentIndex));
    // Failed pictures in a row are counted with their cause until one is shown.
    EXPECT_EQ(fld.FailedPictures, nFailedBefore + 1);
    // rfind with position 0 can match only at the start, so this is a prefix test; the cause may
    // follow the step's name, as in the hit spark case.
    EXPECT_EQ(fld.PictureFault.rfind(c.Step, 0), 0u) << fld.PictureFault;
    // Restores the surface numbers. The pictures were never unloaded, so this is enough to make
    // the next draw succeed, but HitToggle is no surface number and is put back separately.
    SetSurfaceNumbers(fld);
    fld.HitToggle = 0;
    EXPECT_FALSE(DrawScene(fld));  // shown, the caption still runs
    EXPECT_EQ(fld.FailedPictures, 0);
    EXPECT_EQ(fld.PictureFault, "");
  }
}

// Each shown picture takes one off, and DrawScene returns true once the count is 0 after that.
// From 20, tick 19 leaves 1 and still returns false, tick 20 leaves 0 and returns true, and tick
// 21 finds 0 and leaves it there.
TEST_F(DrawSceneTest, CaptionHoldsTheFightForNineteenShownTicks) {
  FightScreen screen(Sys);
  frmFld& fld = screen.fld;
  MakeCompleteScenePictures(fld);
  fld.FightCaption = 20;
  for (int nTick = 1; nTick <= 21; ++nTick) {
    SCOPED_TRACE("tick " + std::to_string(nTick));
    EXPECT_EQ(DrawScene(fld), nTick >= 20);
    EXPECT_EQ(Sys.Presents, nTick);
    EXPECT_EQ(fld.FightCaption, nTick >= 20 ? 0 : 20 - nTick);
  }
}

// The shadows are drawn before the fighters and look up the sprite first, and their VbError passes
// through DrawScene. It is not turned into a dropped picture with a false result, so whoever calls
// DrawScene must handle it.
TEST_F(DrawSceneTest, BadSpriteNumberReachesTheMatchHandler) {
  FightScreen screen(Sys);
  frmFld& fld = screen.fld;
  MakeCompleteScenePictures(fld);
  fld.Fighters(2, 1).Actions(2).Frames(1).Sprite = 41;
  EXPECT_THROW(DrawScene(fld), VbError);
  EXPECT_EQ(Sys.Presents, 0);
}

TEST_F(DrawSceneTest, StageFailureReportsFalseInsteadOfRaising) {
  FightScreen screen(Sys);
  frmFld& fld = screen.fld;
  MakeCompleteScenePictures(fld);
  fld.ActiveMember(1) = 3;  // no such member
  EXPECT_FALSE(DrawStage(fld));
  // The member is made valid again so that the second failure can come only from the missing stage
  // object.
  fld.ActiveMember(1) = 1;
  fld.Stage.reset();
  EXPECT_FALSE(DrawStage(fld));
}

// ClipToScreen changes the rectangle in place and returns whether anything of it is left. A cut at
// the left or top moves the source by the same amount: x -30 with width 100 and source 3 becomes x
// 0, width 70, source 33. A cut at the right or bottom only shortens it, so x 600 keeps its source
// and drops to width 40.
TEST(DrawClip, EveryBlitIsCutToTheScreen) {
  struct Case {
    const char* szWhat;
    // The values are target x and y, width and height, then source x and y.
    BlitRect In;
    bool WantLeft;
    BlitRect Want;
  };
  const Case cases[] = {
      {"inside", {10, 20, 100, 50, 3, 4}, true, {10, 20, 100, 50, 3, 4}},
      {"whole screen", {0, 0, 640, 480, 0, 0}, true, {0, 0, 640, 480, 0, 0}},
      {"left of column 0", {-30, 20, 100, 50, 3, 4}, true, {0, 20, 70, 50, 33, 4}},
      {"past column 639", {600, 20, 100, 50, 3, 4}, true, {600, 20, 40, 50, 3, 4}},
      {"over both sides", {-50, 20, 700, 50, 0, 0}, true, {0, 20, 640, 50, 50, 0}},
      {"above row 0", {10, -15, 100, 50, 3, 4}, true, {10, 0, 100, 35, 3, 19}},
      {"below row 479", {10, 470, 100, 50, 3, 4}, true, {10, 470, 100, 10, 3, 4}},
      {"over top and bottom", {10, -20, 100, 520, 0, 0}, true, {10, 0, 100, 480, 0, 20}},
      {"wholly left", {-100, 20, 100, 50, 0, 0}, false, {}},
      {"wholly right", {640, 20, 100, 50, 0, 0}, false, {}},
      {"wholly above", {10, -50, 100, 50, 0, 0}, false, {}},
      {"wholly below", {10, 480, 100, 50, 0, 0}, false, {}},
      {"no width", {10, 20, 0, 50, 0, 0}, false, {}},
      {"negative height", {10, 20, 10, -5, 0, 0}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.szWhat);
    BlitRect rc = c.In;
    ASSERT_EQ(ClipToScreen(rc), c.WantLeft);
    // When nothing is left, the rectangle's contents are not checked, so a caller must go by the
    // result and not use the values.
    if (!c.WantLeft) continue;
    EXPECT_EQ(rc.TargetX, c.Want.TargetX);
    EXPECT_EQ(rc.TargetY, c.Want.TargetY);
    EXPECT_EQ(rc.Width, c.Want.Width);
    EXPECT_EQ(rc.Height, c.Want.Height);
    EXPECT_EQ(rc.SrcX, c.Want.SrcX);
    EXPECT_EQ(rc.SrcY, c.Want.SrcY);
  }
}

}  // namespace
