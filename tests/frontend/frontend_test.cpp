// The title menu, the character select screen, the loading screen and the
// result screen, on fixture pictures and sounds.
#include <gtest/gtest.h>

#include "control/control.h"
#include "fight/fight.h"
#include "frontend/frontend.h"
#include "frontend_fixture.h"
#include "platform/keys.h"

namespace {

using fronttest::Front;
using fronttest::IndexOf;

// The key codes equal the capital letters' character codes. They are side 1's up, down, left,
// right and confirm keys on the select screen; the title menu takes only W and S from this group.
constexpr Integer kW = 87, kS = 83, kA = 65, kD = 68, kR = 82;

TEST(TitleMenu, MovesWrapAndChoose) {
  struct Case {
    Integer From;
    Integer Key;
    Integer To;
  };
  // Rows cover the wrap at both ends (Up from 1 gives 5, Down from 5 gives 1), W and S as second
  // up and down keys, and keys that must leave the entry alone.
  const Case cases[] = {{1, vk::Up, 5}, {5, vk::Down, 1}, {3, kW, 2}, {3, kS, 4}, {2, vk::Down, 3},
                        {4, vk::Left, 4}, {4, vk::Right, 4}, {4, vk::Escape, 4}, {4, kA, 4}};
  for (const Case& c : cases) {
    // A fresh fixture for each case keeps the sounds and pixels of one key from counting for the
    // next.
    Front t;
    t.Fld.MenuItem = c.From;
    // Cleared first, so that the position checked below can only come from the key handler.
    t.Fld.MenuMarkerY = 0;
    MenuKeyDown(t.Fld, c.Key);
    EXPECT_EQ(t.Fld.MenuItem, c.To) << c.From << " key " << c.Key;
    bool bMoved = c.From != c.To;
    EXPECT_EQ(t.Sys.Played(), bMoved ? std::vector<int>{22} : std::vector<int>{}) << c.From << " key " << c.Key;
    if (bMoved) {
      // Entries are 58 rows apart from row 169, so entry 5 puts the marker at 169 + 58 * 4 = 401.
      EXPECT_EQ(t.Fld.MenuMarkerY, 169 + 58 * (c.To - 1));
      // The moved menu is drawn without markers: only the background shows there.
      EXPECT_EQ(t.Sys.At(111 + 20, 169 + 58 * (c.To - 1) + 20), IndexOf(surf::Title));
    }
  }
}

TEST(TitleMenu, EnterStartsTheModeOrQuitsWithoutTheChoiceSound) {
  for (Integer nItem = 1; nItem <= 5; ++nItem) {
    Front t;
    t.Fld.MenuItem = nItem;
    MenuKeyDown(t.Fld, vk::Enter);
    EXPECT_TRUE(IsTrue(t.Fld.MenuDone));
    EXPECT_EQ(t.Fld.ScreenState, 1);
    // The mode takes the entry's number even for entry 5, so GameMode 5 has to be read together
    // with QuitFlag.
    EXPECT_EQ(t.Fld.GameMode, nItem);
    EXPECT_EQ(IsTrue(t.Fld.QuitFlag), nItem == 5);
    EXPECT_EQ(t.Sys.Played(), nItem == 5 ? std::vector<int>{} : std::vector<int>{23});
  }
}

TEST(TitleMenu, MarkersCycleThroughEightFramesAndResumeWhereTheyStopped) {
  Front t;
  // Source positions in the marker picture for steps 1 to 8. The last pair is step 8, which is
  // also what an out-of-range step shows.
  const Long frames[8][2] = {{600, 40}, {600, 80}, {300, 120}, {340, 120},
                             {380, 120}, {420, 120}, {460, 120}, {600, 0}};
  t.Fld.MenuAnimStep = 1;
  // Ten ticks over eight frames: ticks 8 and 9 must show frames 0 and 1 again, which proves the
  // wrap.
  for (int nTick = 0; nTick < 10; ++nTick) {
    t.Sys.Now += 100;
    MenuTick(t.Fld);
    EXPECT_EQ(t.Fld.MenuMarkerSrcX, frames[nTick % 8][0]) << nTick;
    EXPECT_EQ(t.Fld.MenuMarkerSrcY, frames[nTick % 8][1]) << nTick;
  }
  // A step out of range shows the last frame and starts again at 1.
  t.Fld.MenuAnimStep = 0;
  t.Sys.Now += 100;
  MenuTick(t.Fld);
  EXPECT_EQ(t.Fld.MenuMarkerSrcX, 600);
  EXPECT_EQ(t.Fld.MenuMarkerSrcY, 0);
  EXPECT_EQ(t.Fld.MenuAnimStep, 1);
  // 99 ms later the gate stays shut: nothing is drawn.
  int nPresents = t.Sys.Presents;
  // Together with the 1 ms added below this makes exactly 100 ms since the last drawn tick, so the
  // closed gate is tested right at its edge.
  t.Sys.Now += 99;
  MenuTick(t.Fld);
  EXPECT_EQ(t.Sys.Presents, nPresents);
  // The markers flank the highlighted entry.
  t.Sys.Now += 1;
  MenuTick(t.Fld);
  EXPECT_EQ(t.Sys.At(111 + 5, 169 + 5), IndexOf(surf::Menu));
  EXPECT_EQ(t.Sys.At(491 + 5, 169 + 5), IndexOf(surf::Menu));
  EXPECT_EQ(t.Sys.At(111 - 5, 169 + 5), IndexOf(surf::Title));
}

TEST(SelectScreen, CursorsWrapAroundTheGrid) {
  struct Case {
    Integer From;
    Integer Key;
    Integer To;
  };
  // Twelve cells in rows of four, stepped as one ring: Left and Right move by 1 and run on into
  // the next row (4 to 5), Up and Down move by 4, so Up from 2 lands on 10.
  const Case cases[] = {{1, vk::Left, 12}, {12, vk::Right, 1}, {2, vk::Up, 10}, {10, vk::Down, 2},
                        {6, vk::Up, 2},    {6, vk::Down, 10},  {4, vk::Right, 5}, {5, vk::Left, 4}};
  for (const Case& c : cases) {
    Front t;
    // In mode 1 the arrow keys drive cursor 1; in mode 3 they drive cursor 2.
    t.Fld.GameMode = 1;
    t.Fld.Cursor1Cell = c.From;
    SelectKeyDown(t.Fld, c.Key);
    EXPECT_EQ(t.Fld.Cursor1Cell, c.To) << c.From << " key " << c.Key;
    // Column and row come from the zero-based cell: cell 10 is column 1, row 2, so its frame is at
    // 124 + 97 = 221 and 184 + 2 * 96 = 376.
    EXPECT_EQ(t.Fld.Cursor1X, 124 + 97 * ((c.To - 1) % 4));
    EXPECT_EQ(t.Fld.Cursor1Y, 184 + 96 * ((c.To - 1) / 4));
    EXPECT_EQ(t.Sys.Played(), std::vector<int>{24});
  }
}

TEST(SelectScreen, SideOneKeysOnlyRedrawInOnePlayerModes) {
  Front t;
  t.Fld.GameMode = 2;
  for (Integer nKey : {kW, kS, kA, kD, kR}) SelectKeyDown(t.Fld, nKey);
  EXPECT_EQ(t.Fld.Cursor1Cell, 1);
  EXPECT_EQ(t.Fld.Cursor2Cell, 12);
  EXPECT_FALSE(IsTrue(t.Fld.Picked21));
  EXPECT_TRUE(t.Sys.Played().empty());
  // One present for each of the five keys: an ignored key still redraws the screen.
  EXPECT_EQ(t.Sys.Presents, 5);
}

TEST(SelectScreen, TeamConfirmationRefusesTheSameCharacterTwice) {
  Front t;
  t.Fld.GameMode = 4;
  t.Fld.Cursor1Cell = 3;
  // The handler keeps cell and pixel position in step, so a test that sets the cell by hand sets
  // the position too: 124 + 97 * 2 = 318 for cell 3.
  t.Fld.Cursor1X = 318;
  SelectKeyDown(t.Fld, kR);  // side 1 confirms cell 3
  // A pick is stored as 217 plus the cell number, so cell 3 gives 220 and cell 4 gives 221; 217
  // itself stands for an empty slot.
  EXPECT_EQ(t.Fld.Pick11, 220);
  SelectKeyDown(t.Fld, kR);  // the same again: refused
  EXPECT_FALSE(IsTrue(t.Fld.Picked12));
  SelectKeyDown(t.Fld, kD);  // to cell 4, then accepted
  SelectKeyDown(t.Fld, kR);
  EXPECT_EQ(t.Fld.Pick12, 221);
  SelectKeyDown(t.Fld, kR);  // both slots full: nothing, no sound
  // In order: 25 for the accepted pick, 26 for the refused one, 24 for the cursor move and 25 for
  // the second pick. The fifth key adds nothing.
  EXPECT_EQ(t.Sys.Played(), (std::vector<int>{25, 26, 24, 25}));
  // Side 2 may take the same characters.
  t.Fld.Cursor2Cell = 3;
  SelectKeyDown(t.Fld, vk::Home);
  EXPECT_EQ(t.Fld.Pick21, 220);
  // Three of the four slots are filled, so the wait before the match must not run yet; the fourth
  // pick below starts it.
  EXPECT_FALSE(t.Fld.SelectWaitRunning);
  t.Fld.Cursor2Cell = 4;
  SelectKeyDown(t.Fld, vk::PageDown);
  EXPECT_TRUE(t.Fld.SelectWaitRunning);
}

TEST(SelectScreen, BothCursorsOnOneCellShowOneFrame) {
  Front t;
  t.Fld.GameMode = 3;
  t.Fld.Cursor2Cell = 2;
  t.Fld.Cursor2X = 221;
  t.Fld.Cursor2Y = 184;
  SelectKeyDown(t.Fld, kD);  // cursor 1 to cell 2, where cursor 2 is
  // The probe sits 3 rows below the cell's top edge, inside the strip of frame that the small
  // portrait leaves visible.
  EXPECT_EQ(t.Sys.At(221 + 40, 184 + 3), IndexOf(surf::CursorBoth));
  SelectKeyDown(t.Fld, vk::Right);  // cursor 2 moves on to cell 3
  EXPECT_EQ(t.Sys.At(221 + 40, 184 + 3), IndexOf(surf::Cursor1));
  EXPECT_EQ(t.Sys.At(318 + 40, 184 + 3), IndexOf(surf::Cursor2));
  // The small portrait covers the frame but for its border.
  EXPECT_EQ(t.Sys.At(221 + 40, 184 + 30), IndexOf(surf::SmallPortrait(1)));
}

TEST(SelectScreen, TheActiveSlotBlinksAndConfirmedSlotsStayStill) {
  Front t;
  t.Fld.GameMode = 2;
  t.Fld.Pick11 = 218;
  t.Fld.Pick12 = 219;
  t.Fld.Picked11 = t.Fld.Picked12 = VbTrue;
  // In mode 2 cursor 1 chooses for side 2 once side 1's slots are confirmed, so the blinking slot
  // previews cell 5 as 217 + 5 = 222.
  t.Fld.Cursor1Cell = 5;
  std::vector<std::uint8_t> seen;
  for (int i = 0; i < 4; ++i) {
    // Each half second flips the active slot between the preview and the empty picture 217, while
    // the slots at columns 20 and 518 must look the same on every tick.
    t.Sys.Now += 500;
    SelectTick(t.Fld);
    seen.push_back(t.Sys.At(440 + 10, 34 + 10));
    EXPECT_EQ(t.Sys.At(20 + 10, 34 + 10), IndexOf(218));
    EXPECT_EQ(t.Sys.At(518 + 10, 34 + 10), IndexOf(surf::NoSelect));
  }
  EXPECT_EQ(seen, (std::vector<std::uint8_t>{IndexOf(222), IndexOf(217), IndexOf(222), IndexOf(217)}));
}

TEST(SelectScreen, TheMatchStartsAFullWaitAfterTheLastKey) {
  Front t;
  t.Fld.GameMode = 1;
  t.Fld.LastTick.Wait = t.Sys.Now;
  // One pick is enough in mode 1, so this single key already starts the wait.
  SelectKeyDown(t.Fld, vk::End);  // confirms: the wait starts
  ASSERT_TRUE(t.Fld.SelectWaitRunning);
  struct Step {
    Long Advance;
    bool Started;
  };
  // The steps add up to 500, 999 and 1000 ms: the match must not start at 999 and must start at
  // 1000.
  for (const Step& s : {Step{500, false}, Step{499, false}, Step{1, true}}) {
    t.Sys.Now += s.Advance;
    WaitTick(t.Fld);
    EXPECT_EQ(IsTrue(t.Fld.SelectDone), s.Started);
  }
  EXPECT_EQ(t.Fld.ScreenState, 3);
}

TEST(SelectScreen, EscReturnsToTheTitle) {
  Front t;
  t.Fld.GameMode = 3;
  t.Fld.ScreenState = 1;
  // Code 13 is Enter's character, which arrives after a confirming key and must not leave the
  // screen.
  SelectKeyPress(t.Fld, 13);
  EXPECT_EQ(t.Fld.ScreenState, 1);
  SelectKeyPress(t.Fld, vk::Escape);
  EXPECT_EQ(t.Fld.ScreenState, 0);
  EXPECT_TRUE(IsTrue(t.Fld.SelectDone));
  EXPECT_TRUE(IsTrue(t.Fld.WaitDone));
}

// The result screen's title, text and background per step (lose and win).
TEST(ResultScreen, StepsSlideFlashAndSpeak) {
  for (Integer nWinner : {1, 2}) {
    Front t;
    t.Fld.GameMode = 1;
    t.Fld.Winner = nWinner;
    // The player is side 2 in this mode, so winner 1 means the lose text. Pick 223 is cell 6, and
    // result pictures count from 0, hence ResultPicture(5) below.
    t.Fld.Pick21 = 223;
    t.Fld.Stage = std::make_unique<CBack>();
    const int nText = nWinner == 1 ? surf::LoseText : surf::WinText;
    std::vector<std::uint8_t> backs;
    for (int nStep = 0; nStep < 22; ++nStep) {
      // One full interval for each call, so every ResultTick passes its time gate and runs exactly
      // one step.
      t.Sys.Now += t.Fld.FightInterval;
      ResultTick(t.Fld);
      // A corner point clear of both the fighter and the text, so it records only the background.
      backs.push_back(t.Sys.At(5, 470));
      // The player's fighter stands in the middle on every step.
      EXPECT_EQ(t.Sys.At(170 + 140, 30 + 300), IndexOf(surf::ResultPicture(5))) << nStep;
      // The text's left edge on this step (-1: no text).
      int nLeft = -1;
      // The text slides in from the right over steps 0 and 1 (449, 259, then 70 for a loss), rests
      // through step 11, sits at the left edge on steps 12 and 13, is gone on 14 to 16 and returns
      // to its resting place from 17.
      if ((nStep >= 2 && nStep <= 11) || nStep >= 17) nLeft = nWinner == 1 ? 70 : 84;
      else if (nStep == 0) nLeft = nWinner == 1 ? 449 : 454;
      else if (nStep == 1) nLeft = nWinner == 1 ? 259 : 269;
      else if (nStep == 12 || nStep == 13) nLeft = 0;
      int nTextPixels = 0;
      // Counts over the whole row, so that a step without text is proved empty everywhere and not
      // just at one point.
      for (int x = 0; x < 640; ++x) nTextPixels += t.Sys.At(x, 186) == IndexOf(nText) ? 1 : 0;
      if (nLeft < 0) {
        EXPECT_EQ(nTextPixels, 0) << nStep;
      } else {
        EXPECT_EQ(t.Sys.At(nLeft, 186), IndexOf(nText)) << nStep;
        // At column 0 there is no pixel to the left to compare with.
        if (nLeft > 0) {
          EXPECT_NE(t.Sys.At(nLeft - 1, 186), IndexOf(nText)) << nStep;
        }
      }
      if (nStep == 1) {
        EXPECT_EQ(t.Sys.Played(), std::vector<int>{nWinner == 1 ? 28 : 27});
      }
    }
    EXPECT_TRUE(IsTrue(t.Fld.ResultDone));
    // Step and flash go back to 0 at the end, so the next result screen starts from its first
    // step.
    EXPECT_EQ(t.Fld.ResultStep, 0);
    EXPECT_EQ(t.Fld.ResultFlash, 0);
    for (int nStep = 0; nStep < 22; ++nStep) {
      std::uint8_t nExpected = 0;
      // The background flashes only while the text rests, the first picture on even steps and the
      // second on odd ones, for a loss as well as a win.
      if (nStep >= 2 && nStep <= 11) nExpected = IndexOf(nStep % 2 == 0 ? surf::WinBack1 : surf::WinBack2);
      EXPECT_EQ(backs[nStep], nExpected) << nStep;
    }
  }
}

TEST(ResultScreen, ContinueOffersTheWinnersAndEmptiesTheRun) {
  Front t;
  t.Fld.GameMode = 2;
  t.Fld.Winner = 1;
  t.Fld.Pick11 = 220;
  t.Fld.Pick12 = 225;
  t.Fld.Pick21 = 218;
  t.Fld.Pick22 = 219;
  t.Fld.Picked21 = t.Fld.Picked22 = VbTrue;
  t.Fld.LadderWins = 3;
  t.Fld.Beaten(4) = VbTrue;
  t.Fld.Stage = std::make_unique<CBack>();
  ResultScreen(t.Fld);
  EXPECT_EQ(t.Fld.ScreenState, 1);
  // Side 1 won, so its picks 220 and 225 become the computer's next pair, while side 2's slots go
  // back to the empty value 217 and the ladder progress is cleared.
  EXPECT_EQ(t.Fld.CpuPick1, 220);
  EXPECT_EQ(t.Fld.CpuPick2, 225);
  EXPECT_EQ(t.Fld.Pick21, 217);
  EXPECT_EQ(t.Fld.Pick22, 217);
  EXPECT_FALSE(IsTrue(t.Fld.Picked21) || IsTrue(t.Fld.Picked22));
  EXPECT_EQ(t.Fld.LadderWins, 0);
  EXPECT_FALSE(IsTrue(t.Fld.Beaten(4)));
  // The menu music comes back, looping.
  ASSERT_FALSE(t.Sys.Device.Calls.empty());
  EXPECT_EQ(t.Sys.Device.Calls.back().Channel, 21);
  EXPECT_TRUE(t.Sys.Device.Calls.back().Loop);
}

TEST(Forfeit, EscDefeatsSideTwoOnlyWhileTheFightBankIsLoadedAndOnce) {
  Front t;
  t.Fld.InFight = VbTrue;
  for (int nSide = 1; nSide <= 2; ++nSide)
    for (int nMember = 1; nMember <= 2; ++nMember) {
      // Every member gets energy and a standing state, so the zero checked later for side 2 can
      // only come from the forfeit.
      t.Fld.Fighters(nSide, nMember).Energy = 1000;
      t.Fld.Fighters(nSide, nMember).EnergyTrail = 1000;
      t.Fld.Fighters(nSide, nMember).State = 2;
    }
  ForfeitKeyPress(t.Fld, vk::Escape);
  EXPECT_EQ(t.Fld.Knockouts(1), 0);  // SoundReloaded False: nothing
  t.Fld.SoundReloaded = VbTrue;
  ForfeitKeyPress(t.Fld, vk::Enter);
  EXPECT_EQ(t.Fld.Knockouts(1), 0);
  ForfeitKeyPress(t.Fld, vk::Escape);
  // The knockout is counted for side 1, the side that gains from side 2's forfeit.
  EXPECT_EQ(t.Fld.Knockouts(1), 1);
  EXPECT_TRUE(IsTrue(t.Fld.Downed(2)));
  EXPECT_EQ(t.Fld.Fighters(2, 1).Energy, 0);
  // Held Esc repeats: the round is already lost.
  ForfeitKeyPress(t.Fld, vk::Escape);
  EXPECT_EQ(t.Fld.Knockouts(1), 1);
}

// Once either side is down the round is decided: Esc takes nothing from
// side 2, neither the round it has just won nor its partner's turn.
TEST(Forfeit, EscIsIgnoredWhileEitherSideIsDown) {
  for (Integer nDowned : {1, 2}) {
    Front t;
    t.Fld.InFight = VbTrue;
    t.Fld.SoundReloaded = VbTrue;
    for (int nSide = 1; nSide <= 2; ++nSide) {
      t.Fld.Fighters(nSide, 1).Energy = t.Fld.Fighters(nSide, 1).EnergyTrail = 1000;
      t.Fld.Fighters(nSide, 1).State = 2;
    }
    Defeat(t.Fld, t.Fld.Sounds, nDowned);
    // Taken after Defeat has settled the round, so the check below catches any change that Esc
    // makes to the winner.
    const Integer nWinner = t.Fld.Winner;
    ForfeitKeyPress(t.Fld, vk::Escape);
    EXPECT_EQ(t.Fld.Winner, nWinner) << "side " << nDowned << " down";
    EXPECT_EQ(t.Fld.Knockouts(1), nDowned == 2 ? 1 : 0) << "side " << nDowned << " down";
    EXPECT_EQ(t.Fld.Knockouts(2), nDowned == 1 ? 1 : 0) << "side " << nDowned << " down";
    // Defeat itself empties the downed side: 0 is expected when side 2 is down, and an untouched
    // 1000 when side 1 is.
    EXPECT_EQ(t.Fld.Fighters(2, 1).Energy, nDowned == 2 ? 0 : 1000) << "side " << nDowned << " down";
  }
}

// A match that returned no winner has no result to show: the screen ends
// at once, as after a loss, and is not entered again.
TEST(ResultScreen, NoWinnerEndsAtOnceAsAContinue) {
  Front t;
  t.Fld.GameMode = 1;
  t.Fld.ScreenState = 4;
  t.Fld.Winner = 0;
  t.Fld.Pick11 = 220;
  t.Fld.Pick21 = 218;
  t.Fld.Stage = std::make_unique<CBack>();
  ResultScreen(t.Fld);
  EXPECT_EQ(t.Fld.ScreenState, 1);
  EXPECT_EQ(t.Fld.CpuPick1, 220);
  EXPECT_EQ(t.Fld.Pick21, 217);
  // No result step is drawn, and the only sound is 21, the menu music that a continue brings back.
  EXPECT_EQ(t.Sys.Presents, 0);
  EXPECT_EQ(t.Sys.Played(), std::vector<int>{21});
}

}  // namespace
