// The stage: back.dat settings and their errors, the floor scroll (camera
// target, the 70-pixel step, the 0..320 range), the item's passes and
// heights, the flash window and its re-arming, and LoadStage's pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/game_state.h"
#include "base/vb_error.h"
#include "content/content.h"
#include "content/stage.h"
#include "content_fixtures.h"
#include "match/load_match.h"
#include "media/vbdd.h"
#include "test_platform.h"

namespace {

// ---- BottomXUp ----

struct ScrollCase {
  const char* What;
  int Start, X0, X1;
  // Its length also sets how many times BottomXUp is called, so a longer list follows the scroll
  // for more pictures.
  std::vector<int> Expected;  // BottomX after each call with the same fighters
};

TEST(StageScroll, FollowsTheFightersAtMostSeventyAPicture) {
  // The expected values fit a target of (X0 + X1) / 2 - 270. For 360 and 900 that is 630 - 270 =
  // 360, so the floor goes 160, 230, 300 and then stops at 320. For 0 and 740 it is 100, reached
  // from 300 by way of 230 and 160.
  const ScrollCase cases[] = {
      {"start positions keep the floor still", 160, 160, 700, {160, 160}},
      {"a 200-pixel jump catches up in steps of 70", 160, 360, 900, {230, 300, 320, 320}},
      {"exactly 70 moves at once", 160, 230, 770, {230}},
      {"71 is held to 70", 160, 231, 771, {230}},
      {"moving left", 300, 0, 740, {230, 160, 100, 100}},
      {"never below 0", 40, 0, 0, {0, 0}},
      {"never above 320", 300, 960, 960, {320, 320}},
      {"a half goes to the even neighbour (160.5)", 160, 161, 700, {160}},
      {"a half goes to the even neighbour (161.5)", 160, 163, 700, {162}},
      {"a sum beyond 16 bits", 160, 32767, 32767, {230, 300, 320}},
      {"the lowest positions", 160, -32768, 32767, {90, 20, 0}},
  };
  for (const ScrollCase& c : cases) {
    // A new stage for each case, so no scroll position carries over. Within a case the stage is
    // kept, because each expected value builds on the one before.
    CBack stage;
    stage.BottomX = static_cast<Integer>(c.Start);
    for (std::size_t i = 0; i < c.Expected.size(); ++i) {
      stage.BottomXUp(static_cast<Integer>(c.X0), static_cast<Integer>(c.X1));
      EXPECT_EQ(stage.BottomX, c.Expected[i]) << c.What << ", call " << i + 1;
    }
  }
}

// ---- The moving item ----

// A moving item with the settings back.dat would give.
CBack MovingItem(int nW, int nSpeedX, int nSpeedY, int nBaseY, int nDelay, int nRows, bool bBounce) {
  // The fields are set directly, without Init, so the item tests need no files. ItemDir and ItemY
  // keep the values a new CBack gives them.
  CBack stage;
  stage.ItemW = static_cast<Integer>(nW);
  stage.ItemSpeedX = static_cast<Integer>(nSpeedX);
  stage.ItemSpeedY = static_cast<Integer>(nSpeedY);
  stage.ItemBaseY = static_cast<Integer>(nBaseY);
  stage.ItemDelay = static_cast<Integer>(nDelay);
  // The wait starts full, so the first pass is delayed like the later ones. With nDelay 0 the item
  // flies on the first tick.
  stage.ItemWait = static_cast<Integer>(nDelay);
  stage.ItemRows = static_cast<Integer>(nRows);
  stage.ItemBounce = Flag(bBounce);
  // Both start places leave one column of the item on the 640-pixel screen: 639 is the last
  // column, and 1 - 30 = -29 puts the right edge of a 30-wide item in column 0. A speed of 0
  // counts as coming from the left.
  stage.ItemX = static_cast<Integer>(nSpeedX < 0 ? 639 : 1 - nW);
  return stage;
}

// The height of each pass as it starts (ItemY going from 0 to shown).
std::vector<int> PassHeights(CBack& stage, int nTicks) {
  std::vector<int> heights;
  for (int t = 0; t < nTicks; ++t) {
    const int nBefore = stage.ItemY;
    stage.ItemPosUpdate();
    // A pass is recognised by ItemY rising from 0, which works because ItemY goes back to 0 on the
    // tick the item leaves. The height is taken on that first shown tick.
    if (nBefore <= 0 && stage.ItemY > 0) heights.push_back(stage.ItemY);
  }
  return heights;
}

TEST(StageItem, PassesFlyFortyLowerEachUntilTheRowsComeRound) {
  // At 200 a tick the item goes from -29 to 171, 371, 571 and 771, so a pass takes 4 ticks, the
  // last of which hides it. With no delay, 20 ticks hold exactly 5 passes. ItemRows 2 means two
  // further rows below the base, hence three heights before 300 returns.
  CBack stage = MovingItem(30, 200, 0, 300, 0, 2, false);
  EXPECT_EQ(PassHeights(stage, 4 * 5), (std::vector<int>{300, 260, 220, 300, 260}));
  CBack oneRow = MovingItem(30, 200, 0, 150, 0, 0, false);
  EXPECT_EQ(PassHeights(oneRow, 4 * 4), (std::vector<int>{150, 150, 150, 150}));
}

TEST(StageItem, ClimbsByItsVerticalStepWhileShown) {
  // Four steps of 100 take the item from -29 to 371, still on the screen, so the pass cannot end
  // within the test. The first shown tick has the base height itself; the vertical step is added
  // from the second on.
  CBack stage = MovingItem(30, 100, 3, 200, 0, 0, false);
  std::vector<int> heights;
  for (int t = 0; t < 4; ++t) {
    stage.ItemPosUpdate();
    heights.push_back(stage.ItemY);
  }
  EXPECT_EQ(heights, (std::vector<int>{200, 203, 206, 209}));
}

struct CrossingCase {
  const char* What;
  int SpeedX;
  bool Bounce;
  int XAfterLeaving;  // where it waits for the next pass
  // The sign of ItemSpeedX times ItemDir gives the way of travel: after a bounce at speed -250,
  // ItemDir -1 sends the item right again. Wrapping leaves it at 1.
  int DirAfter;
};

TEST(StageItem, LeavingTheScreenWrapsOrBounces) {
  const CrossingCase cases[] = {
      {"right, wrapping", 250, false, 1 - 30, 1},
      {"right, bouncing", 250, true, 639, -1},
      {"left, wrapping", -250, false, 639, 1},
      {"left, bouncing", -250, true, 1 - 30, -1},
  };
  for (const CrossingCase& c : cases) {
    CBack stage = MovingItem(30, c.SpeedX, 0, 300, 2, 0, c.Bounce);
    EXPECT_EQ(stage.ItemX, c.SpeedX < 0 ? 639 : -29) << c.What;
    // The first wait: ItemDelay ticks before the first pass.
    stage.ItemPosUpdate();
    stage.ItemPosUpdate();
    // An assertion that stops the test, because the loop below runs only while ItemWait is 0 and
    // would otherwise count nothing.
    ASSERT_EQ(stage.ItemWait, 0) << c.What;
    EXPECT_EQ(stage.ItemY, 0) << c.What;
    EXPECT_EQ(stage.ItemX, c.SpeedX < 0 ? 639 : -29) << c.What;
    // Crossing: shown until it has left the screen.
    int nTicks = 0;
    // Leaving the screen loads ItemWait with the delay again, which ends the loop. The limit of 20
    // keeps the test from hanging if the item never leaves.
    while (stage.ItemWait == 0 && nTicks < 20) {
      stage.ItemPosUpdate();
      ++nTicks;
    }
    // To the right the item goes from -29 to 221, 471 and 721; to the left from 639 to 389, 139
    // and -111.
    EXPECT_EQ(nTicks, 3) << c.What;  // 3 steps of 250 to leave 640 (or -30)
    EXPECT_EQ(stage.ItemWait, 2) << c.What;
    EXPECT_EQ(stage.ItemY, 0) << c.What;
    EXPECT_EQ(stage.ItemX, c.XAfterLeaving) << c.What;
    EXPECT_EQ(stage.ItemDir, c.DirAfter) << c.What;
    // Waiting between passes: the item does not move.
    stage.ItemPosUpdate();
    stage.ItemPosUpdate();
    EXPECT_EQ(stage.ItemX, c.XAfterLeaving) << c.What;
    EXPECT_EQ(stage.ItemY, 0) << c.What;
    // The third tick after leaving starts the next pass. ItemRows is 0 here, so the height is 300
    // again and not 40 less.
    stage.ItemPosUpdate();
    EXPECT_EQ(stage.ItemY, 300) << c.What;
  }
}

// ---- The flash ----

struct FlashCase {
  const char* What;
  int Trigger;
  std::vector<int> Scroll;  // BottomX at each tick
  std::vector<int> Shown;   // ItemY after each tick
};

TEST(StageFlash, FlashesTwoTicksPerEntryIntoTheWindow) {
  // Leaving the window re-arms the flash and also cuts a running one short: in the second case 190
  // shows one tick, 100 darkens and re-arms, and 210 flashes anew. In the third case the window is
  // 155..175, so the match starts inside it and stays dark until the scroll has been at 300.
  const FlashCase cases[] = {
      {"enter, two ticks, then dark until the scroll leaves", 200,
       {100, 195, 200, 205, 210, 211, 209, 209, 209},
       {0, 480, 480, 0, 0, 0, 480, 480, 0}},
      {"the window is 190..210", 200, {100, 189, 211, 190, 100, 210}, {0, 0, 0, 480, 0, 480}},
      {"not armed at the start of a match", 165, {160, 160, 165, 300, 160, 160, 160},
       {0, 0, 0, 0, 480, 480, 0}},
  };
  for (const FlashCase& c : cases) {
    CBack stage;
    stage.Flash = VbTrue;
    // On a flash stage ItemSpeedX is no speed but the BottomX at the middle of the window, ten
    // pixels to either side.
    stage.ItemSpeedX = static_cast<Integer>(c.Trigger);
    for (std::size_t i = 0; i < c.Scroll.size(); ++i) {
      // The scroll is set directly instead of through BottomXUp, so the cases can jump further
      // than 70 pixels in a tick.
      stage.BottomX = static_cast<Integer>(c.Scroll[i]);
      stage.ItemPosUpdate();
      EXPECT_EQ(stage.ItemY, c.Shown[i]) << c.What << ", tick " << i + 1;
      // While lit, the picture must start at the left edge. Its X on dark ticks is left unchecked.
      if (stage.ItemY == 480) {
        EXPECT_EQ(stage.ItemX, 0) << c.What;
      }
    }
  }
}

// ---- Init ----

class StageFiles : public ::testing::Test {
 protected:
  fixture::TempDir dir;
  TestPlatform platform;

  // Replaces any earlier back.dat and creates the folder if needed, so a test can write several in
  // turn.
  void WriteBack(const std::string& strText) { fixture::WriteBytes(dir.Path() / "cq" / "back.dat", strText); }
};

TEST_F(StageFiles, InitReadsTheTwelveSettings) {
  // The numbers are nearly all different, so two swapped fields would show up. The last one is 7
  // to check that a nonzero bounce setting becomes VbTrue and is not stored as it stands.
  WriteBack("2,1,960,40,30,20,300,-5,1,50,2,7\r\n");
  CBack stage;
  // The code is padded with spaces on purpose: Head and the folder name must come out trimmed.
  stage.Init(platform, dir.AppPath(), " q ");
  EXPECT_TRUE(platform.Boxes.empty());
  EXPECT_EQ(stage.Head, "q");
  EXPECT_EQ(stage.Folder, dir.AppPath() + "cq\\");
  EXPECT_EQ(stage.BackNo, 2);
  EXPECT_EQ(stage.BottomNo, 1);
  EXPECT_EQ(stage.BottomW, 960);
  EXPECT_EQ(stage.BottomH, 40);
  EXPECT_EQ(stage.ItemW, 30);
  EXPECT_EQ(stage.ItemH, 20);
  EXPECT_EQ(stage.ItemBaseY, 300);
  EXPECT_EQ(stage.ItemSpeedX, -5);
  EXPECT_EQ(stage.ItemSpeedY, 1);
  EXPECT_EQ(stage.ItemDelay, 50);
  EXPECT_EQ(stage.ItemWait, 50);
  EXPECT_EQ(stage.ItemRows, 2);
  EXPECT_EQ(stage.ItemBounce, VbTrue);
  EXPECT_EQ(stage.Flash, VbFalse);
  EXPECT_EQ(stage.ItemX, 639);  // comes from the right
  EXPECT_EQ(stage.BottomX, 160);
}

struct StartCase {
  std::string Line;
  int ItemX;
  Integer Flash;
};

TEST_F(StageFiles, TheItemStartsOffTheSideItComesFrom) {
  // A speed of 0 starts on the left, as a positive one does. In the flash row 200 is the trigger
  // position, yet the start place is still worked out from the width: 1 - 640 = -639.
  const StartCase cases[] = {
      {"1,1,960,40,30,20,300,5,0,50,0,0", -29, VbFalse},
      {"1,1,960,40,30,20,300,-5,0,50,0,0", 639, VbFalse},
      {"1,1,960,40,30,20,300,0,0,50,0,0", -29, VbFalse},
      {"1,1,960,40,640,480,0,200,0,0,0,0", -639, VbTrue},  // ItemDelay 0: a flash stage
  };
  for (const StartCase& c : cases) {
    WriteBack(c.Line + "\r\n");
    CBack stage;
    stage.Init(platform, dir.AppPath(), "q");
    EXPECT_EQ(stage.ItemX, c.ItemX) << c.Line;
    EXPECT_EQ(stage.Flash, c.Flash) << c.Line;
  }
}

struct InitErrorCase {
  const char* What;
  std::string Text;  // back.dat; empty string with Missing: no file
  bool Missing;
  std::string Where;
  // Settings are stored one by one as they are read. With 99999 as token 6 the reader stops there,
  // so BackNo is already 2 while ItemH is still 0; a fault at token 7 leaves ItemH at 20.
  int BackNo, ItemH;  // what was stored before the error
};

TEST_F(StageFiles, ABadBackDatIsShownAndKeepsWhatWasRead) {
  const InitErrorCase cases[] = {
      {"missing file", "", true, "File not found (cq/back.dat", 0, 0},
      {"too few tokens", "2,1,960,40,30,20\r\n", false, "cq/back.dat line 1 token 7", 2, 20},
      {"non-numeric", "2,1,960,40,30,20,abc,1,1,1,1,1\r\n", false,
       "cq/back.dat line 1 token 7: \"abc\" is not a number", 2, 20},
      {"out of range", "2,1,960,40,30,99999,1,1,1,1,1,1\r\n", false, "Overflow (cq/back.dat line 1 token 6", 2, 0},
      {"empty file", "", false, "cq/back.dat line 1: the line is missing", 0, 0},
  };
  for (const InitErrorCase& c : cases) {
    // Clears the file of the previous case, which the missing-file case would otherwise find. The
    // folder itself is made again, so only back.dat is absent.
    fixture::fs::remove_all(dir.Path() / "cq");
    fixture::fs::create_directories(dir.Path() / "cq");
    if (!c.Missing) WriteBack(c.Text);
    platform.Boxes.clear();
    CBack stage;
    stage.Init(platform, dir.AppPath(), "q");
    // Init reports the fault in one message box and returns instead of throwing. The assertion
    // also guards the Boxes[0] reads below.
    ASSERT_EQ(platform.Boxes.size(), 1u) << c.What;
    EXPECT_EQ(platform.Boxes[0].Title, "CBack.Init") << c.What;
    EXPECT_NE(platform.Boxes[0].Text.find(c.Where), std::string::npos) << c.What << ": " << platform.Boxes[0].Text;
    EXPECT_EQ(stage.BackNo, c.BackNo) << c.What;
    EXPECT_EQ(stage.ItemH, c.ItemH) << c.What;
    EXPECT_EQ(stage.Head, "q") << c.What;
    // The settings after the error are not applied: no flash, no start place.
    EXPECT_EQ(stage.Flash, VbFalse) << c.What;
    // 0 is the untouched value; a completed Init would have given 639 or 1 - ItemW.
    EXPECT_EQ(stage.ItemX, 0) << c.What;
  }
}

// ---- LoadStage ----

class LoadStageTest : public ::testing::Test {
 protected:
  fixture::TempDir dir;
  TestPlatform platform;
  // Declared after platform, since it is constructed with it and members are built in the order
  // they are declared.
  frmFld fld{platform};

  // The palette must be on disk before Gfx->Init is given its path. No folder is written for code
  // "b", so these tests also show that the stage comes from the first slot alone.
  void SetUp() override {
    fld.AppPath = dir.AppPath();
    fixture::WritePalette(dir.Path());
    fld.Gfx = std::make_unique<vbdd>(platform);
    fld.Gfx->Init(fld.GameFile("logo\\pallete.bmp"));
    fld.Codes(1, 1) = "a";
    fld.Codes(2, 1) = "b";
  }
  // Writes the whole folder of character "a", with up to three pictures of each layer. A count of
  // 3 therefore has its files, and its error is about the count, not a missing picture.
  void WriteStage(int nBackNo, int nBottomNo) {
    fixture::Character c;
    c.BackNo = nBackNo;
    c.BottomNo = nBottomNo;
    fixture::WriteCharacter(dir.Path(), c);
  }
};

TEST_F(LoadStageTest, LoadsTheLayersOfTheFirstSlotsFolder) {
  WriteStage(2, 2);
  fld.Stage = std::make_unique<CBack>();
  // An old stage with a scroll of 5 is put in place, so the 160 expected below proves that
  // LoadStage replaced it.
  fld.Stage->BottomX = 5;
  LoadStage(fld);
  EXPECT_EQ(fld.Stage->Head, "a");
  EXPECT_EQ(fld.Stage->BottomX, 160);  // a new stage for every match
  // Back pictures go to surfaces 1 and 2, floor pictures to 6 and 7, the item to 10. The heights
  // all differ, so a picture loaded into the wrong surface is noticed.
  const int numbers[] = {1, 2, 6, 7, 10};
  const int heights[] = {1, 2, 4, 5, 20};  // bck1, bck2, btm1, btm2, bac (fixture sizes)
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(fld.Gfx->Surface(numbers[i]).Loaded) << numbers[i];
    EXPECT_EQ(fld.Gfx->Surface(numbers[i]).height, heights[i]) << numbers[i];
  }
  EXPECT_EQ(fld.BackSurf(1), 1);
  EXPECT_EQ(fld.BackSurf(2), 2);
  EXPECT_EQ(fld.BottomSurf(1), 6);
  EXPECT_EQ(fld.BottomSurf(2), 7);
  EXPECT_EQ(fld.ItemSurf, 10);
}

struct LayerCase {
  int BackNo, BottomNo;
  std::string Where;
};

TEST_F(LoadStageTest, MoreThanTwoLayersIsAnErrorNamingTheCount) {
  // The first row also has a floor count that is refused elsewhere, but the back count is reported
  // first.
  const LayerCase cases[] = {
      {3, 1, "ca/back.dat line 1 token 1: 3 back pictures, at most 2"},
      {1, 3, "ca/back.dat line 1 token 2: 3 floor pictures, at most 2"},
  };
  for (const LayerCase& c : cases) {
    WriteStage(c.BackNo, c.BottomNo);
    try {
      LoadStage(fld);
      ADD_FAILURE() << c.Where;
    } catch (const VbError& e) {
      EXPECT_EQ(e.Code(), VbErrorCode::SubscriptOutOfRange);
      EXPECT_NE(std::string(e.what()).find(c.Where), std::string::npos) << e.what();
    }
    // 3 and 8 are the surfaces next in line after the two back and two floor pictures; a third
    // layer must not reach them.
    EXPECT_FALSE(fld.Gfx->Surface(3).Loaded);
    EXPECT_FALSE(fld.Gfx->Surface(8).Loaded);
  }
}

TEST_F(LoadStageTest, AMissingStagePictureEndsTheProgramNamingIt) {
  const char* files[] = {"bck1.bmp", "btm2.bmp", "bac.bmp"};
  for (const char* szFile : files) {
    // Written afresh for each file, which restores the picture removed in the round before, so
    // just one is missing at a time.
    WriteStage(1, 2);
    fixture::fs::remove(dir.Path() / "ca" / szFile);
    testing::internal::CaptureStderr();
    // -1 stands for no exception at all, which keeps that case apart from the expected exit status
    // 1.
    int nStatus = -1;
    try {
      LoadStage(fld);
    } catch (const GameScreenClosed& closed) {
      nStatus = closed.ExitStatus;
    }
    const std::string strErr = testing::internal::GetCapturedStderr();
    EXPECT_EQ(nStatus, 1) << szFile;
    EXPECT_NE(strErr.find(std::string("ca/") + szFile), std::string::npos) << strErr;
    EXPECT_EQ(std::count(strErr.begin(), strErr.end(), '\n'), 1) << strErr;
  }
}

// A stage whose pictures could never all be drawn would hold the fight for
// ever: it is refused before any of its pictures is loaded, with the fault
// named. Without back.dat the reader's own message comes first.
struct BrokenStageCase {
  // Becomes the end of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* Name;
  const char* BackDat;  // nullptr: no back.dat at all
  const char* Where;
};

// A missing and an empty back.dat give the same fault, because Init stores nothing and the back
// count stays 0. The other rows each change one token of a line that loads, 1,2,960,40,30,20 and
// so on, so the message can only come from that token.
const BrokenStageCase kBrokenStages[] = {
    {"no_back_dat", nullptr, "token 1: 0 back pictures, at least 1"},
    {"empty_back_dat", "", "token 1: 0 back pictures, at least 1"},
    {"no_back_picture", "0,2,960,40,30,20,300,5,0,50,2,0", "token 1: 0 back pictures, at least 1"},
    {"negative_back_count", "-1,2,960,40,30,20,300,5,0,50,2,0", "token 1: -1 back pictures, at least 1"},
    {"one_floor_piece", "1,1,960,40,30,20,300,5,0,50,2,0", "token 2: 1 floor pictures, must be 2"},
    {"no_floor", "1,0,960,40,30,20,300,5,0,50,2,0", "token 2: 0 floor pictures, must be 2"},
    {"negative_floor_height", "1,2,960,-40,30,20,300,5,0,50,2,0", "token 4: floor height -40, must not be negative"},
    {"negative_item_width", "1,2,960,40,-30,20,300,5,0,50,2,0", "token 5: item width -30, must not be negative"},
    {"negative_item_height", "1,2,960,40,30,-1,300,5,0,50,2,0", "token 6: item height -1, must not be negative"},
};

// LoadStageTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class BrokenStageTest : public LoadStageTest, public ::testing::WithParamInterface<BrokenStageCase> {};

TEST_P(BrokenStageTest, IsRefusedBeforeItsPictures) {
  const BrokenStageCase& c = GetParam();
  // Starts from a complete stage with its pictures on disk, so an unloaded surface below means the
  // stage was refused, not that a file was lacking.
  WriteStage(2, 2);
  if (c.BackDat) {
    // The empty text gets no line end, so the file has zero bytes rather than one blank line.
    fixture::WriteBytes(dir.Path() / "ca" / "back.dat", std::string(c.BackDat) + (*c.BackDat ? "\r\n" : ""));
  } else {
    fixture::fs::remove(dir.Path() / "ca" / "back.dat");
  }
  try {
    LoadStage(fld);
    ADD_FAILURE() << "the stage was taken";
  } catch (const VbError& e) {
    EXPECT_NE(std::string(e.what()).find(std::string("ca/back.dat line 1 ") + c.Where), std::string::npos)
        << e.what();
  }
  for (int n : {1, 2, 6, 7, 10}) EXPECT_FALSE(fld.Gfx->Surface(n).Loaded) << n;
  // Without readable settings Init shows its own box first, and LoadStage then throws over the
  // count of 0. Exactly one box is expected.
  if (!c.BackDat || !*c.BackDat) {
    EXPECT_EQ(platform.Titles(), std::vector<std::string>{"CBack.Init"});
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenStageTest, ::testing::ValuesIn(kBrokenStages),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
