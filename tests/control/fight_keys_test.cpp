// The fight keys and the command history: the key table, held flags and the
// Down latch, releases before any press, the history's shifting, searching
// and ageing, and input going to the side's active fighter.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "control/control.h"
#include "platform/keys.h"
#include "app/game_state.h"
#include "test_platform.h"

namespace {

using Flags = VbArray<Integer, 1, 2>;
using HeldOf = std::function<Flags&(frmFld&)>;

// Google Test builds a new fixture for each test, so flags, ages and histories set by one test
// never reach the next.
class FightKeys : public ::testing::Test {
 protected:
  TestPlatform platform;
  // Members are initialised in declaration order, so platform must stay above fld, which is
  // constructed from it.
  frmFld fld{platform};

  void SetUp() override { fld.InFight = VbTrue; }
  // Member 0 stands for whichever fighter is active at the time of the call. The result counts
  // from zero, so History(1)[0] is slot 1, the newest token.
  std::vector<std::string> History(int side, int member = 0) {
    if (member == 0) member = fld.ActiveMember(side);
    std::vector<std::string> slots;
    for (int i = 1; i <= 5; ++i) slots.push_back(fld.Fighters(side, member).History(i).Str());
    return slots;
  }
  // The order is fixed by KeyCase::Held, which indexes this list. Each accessor takes the form as
  // an argument, so the key table can use it on its own forms as well as on fld.
  static std::vector<HeldOf> AllHeld() {
    return {[](frmFld& f) -> Flags& { return f.HeldUp; },    [](frmFld& f) -> Flags& { return f.HeldDown; },
            [](frmFld& f) -> Flags& { return f.HeldLeft; },  [](frmFld& f) -> Flags& { return f.HeldRight; },
            [](frmFld& f) -> Flags& { return f.HeldH1; },    [](frmFld& f) -> Flags& { return f.HeldH2; },
            [](frmFld& f) -> Flags& { return f.HeldF1; },    [](frmFld& f) -> Flags& { return f.HeldF2; }};
  }
  // How many held flags of a side are set.
  int HeldCount(int side) {
    // Counting through IsTrue keeps the result independent of the number that stands for true.
    int n = 0;
    for (const HeldOf& held : AllHeld()) n += IsTrue(held(fld)(side)) ? 1 : 0;
    return n;
  }
};

struct KeyCase {
  Integer KeyCode;
  int Side;
  std::string Token;  // as stored: two characters
  int Held;           // index into AllHeld(): Up, Down, Left, Right, H1, H2, F1, F2
};

TEST_F(FightKeys, EachFightKeyPushesItsTokenAndHoldsItsFlag) {
  const KeyCase cases[] = {
      {vk::Letter('w'), 1, "U ", 0}, {vk::Letter('s'), 1, "D ", 1}, {vk::Letter('a'), 1, "L ", 2},
      {vk::Letter('d'), 1, "R ", 3}, {vk::Letter('r'), 1, "H1", 4}, {vk::Letter('t'), 1, "H2", 5},
      {vk::Letter('f'), 1, "F1", 6}, {vk::Letter('g'), 1, "F2", 7}, {vk::Up, 2, "U ", 0},
      {vk::Down, 2, "D ", 1},        {vk::Left, 2, "L ", 2},        {vk::Right, 2, "R ", 3},
      {vk::Home, 2, "H1", 4},        {vk::PageUp, 2, "H2", 5},      {vk::End, 2, "F1", 6},
      {vk::PageDown, 2, "F2", 7},
  };
  for (const KeyCase& c : cases) {
    // Each row gets its own form, because the check for exactly one held flag would fail if an
    // earlier row's state were still there.
    TestPlatform casePlatform;
    frmFld f(casePlatform);
    f.InFight = VbTrue;
    // Starting both ages at 5 makes the reset visible: the pressing side must drop to 0 while the
    // other stays at 5.
    f.InputAge.Fill(5);
    FightKeyDown(f, c.KeyCode);
    // Gives the opposite side: 3 - 1 is 2 and 3 - 2 is 1.
    const int other = 3 - c.Side;
    EXPECT_EQ(f.KeyPressed, VbTrue) << c.KeyCode;
    EXPECT_EQ(f.Fighters(c.Side, 1).History(1).Str(), c.Token) << c.KeyCode;
    EXPECT_EQ(f.Fighters(other, 1).History(1).Str(), "  ") << c.KeyCode;
    EXPECT_EQ(f.InputAge(c.Side), 0) << c.KeyCode;
    EXPECT_EQ(f.InputAge(other), 5) << c.KeyCode;
    const std::vector<HeldOf> held = AllHeld();
    // All eight flags are checked on both sides, so a key that sets an extra flag fails too. For
    // D, index 3 must be set on side 1 and the other fifteen clear.
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ(held[i](f)(c.Side), i == c.Held ? VbTrue : VbFalse) << c.KeyCode << " flag " << i;
      EXPECT_EQ(held[i](f)(other), VbFalse) << c.KeyCode << " flag " << i;
    }
    EXPECT_EQ(f.DownLatch(c.Side), c.Held == 1 ? VbTrue : VbFalse) << c.KeyCode;
    FightKeyUp(f, c.KeyCode);
    EXPECT_EQ(held[c.Held](f)(c.Side), VbFalse) << c.KeyCode;
    // Releasing Down leaves the latch for the next decision.
    EXPECT_EQ(f.DownLatch(c.Side), c.Held == 1 ? VbTrue : VbFalse) << c.KeyCode;
    // A token pushed by the release would have moved the press's token down into slot 2.
    EXPECT_EQ(f.Fighters(c.Side, 1).History(2).Str(), "  ") << "a release pushes nothing";
  }
}

TEST_F(FightKeys, OtherKeysOnlyMarkTheFightAsTouched) {
  fld.InputAge.Fill(2);
  for (Integer key : {vk::Letter('q'), vk::Space, vk::Enter, vk::Escape, Integer{'1'}, Integer{0}}) {
    FightKeyDown(fld, key);
  }
  EXPECT_EQ(fld.KeyPressed, VbTrue);
  EXPECT_EQ(History(1), std::vector<std::string>(5, "  "));
  EXPECT_EQ(History(2), std::vector<std::string>(5, "  "));
  EXPECT_EQ(fld.InputAge(1), 2);
  EXPECT_EQ(fld.InputAge(2), 2);
  EXPECT_EQ(HeldCount(1) + HeldCount(2), 0);
}

TEST_F(FightKeys, ReleasesCountOnlyAfterAPressInThisFight) {
  // The flags are set directly because a FightKeyDown would also set KeyPressed, which must still
  // be unset for the first two releases.
  fld.HeldUp.Fill(VbTrue);
  fld.HeldDown.Fill(VbTrue);
  FightKeyUp(fld, vk::Letter('w'));
  FightKeyUp(fld, vk::Down);
  EXPECT_EQ(fld.HeldUp(1), VbTrue);
  EXPECT_EQ(fld.HeldDown(2), VbTrue);
  // Off the fight screen a release does nothing either.
  fld.KeyPressed = VbTrue;
  // KeyPressed is set by now, so InFight alone holds this release back.
  fld.InFight = VbFalse;
  FightKeyUp(fld, vk::Letter('w'));
  EXPECT_EQ(fld.HeldUp(1), VbTrue);
  fld.InFight = VbTrue;
  FightKeyUp(fld, vk::Letter('w'));
  EXPECT_EQ(fld.HeldUp(1), VbFalse);
  EXPECT_EQ(fld.HeldUp(2), VbTrue);
}

TEST_F(FightKeys, BothSidesCanPressAtOnce) {
  FightKeyDown(fld, vk::Letter('w'));
  FightKeyDown(fld, vk::Up);
  EXPECT_EQ(fld.Fighters(1, 1).History(1).Str(), "U ");
  EXPECT_EQ(fld.Fighters(2, 1).History(1).Str(), "U ");
  EXPECT_EQ(fld.HeldUp(1), VbTrue);
  EXPECT_EQ(fld.HeldUp(2), VbTrue);
}

TEST_F(FightKeys, TheHistoryKeepsTheLastFiveNewestFirst) {
  for (Integer key : {vk::Letter('w'), vk::Letter('s'), vk::Letter('a'), vk::Letter('d'), vk::Letter('r'),
                      vk::Letter('f')}) {
    FightKeyDown(fld, key);
  }
  // Six presses go into five slots: the first, U, drops off the end and the last, F1, stands in
  // front.
  EXPECT_EQ(History(1), (std::vector<std::string>{"F1", "H1", "R ", "L ", "D "}));
}

TEST_F(FightKeys, InputGoesToTheSidesActiveFighter) {
  fld.ActiveMember(1) = 2;
  FightKeyDown(fld, vk::Letter('r'));
  EXPECT_EQ(History(1, 2)[0], "H1");
  EXPECT_EQ(History(1, 1)[0], "  ");
  EXPECT_TRUE(HasCommand(fld, 1, "H1"));
  ClearCommands(fld, 1);
  EXPECT_EQ(History(1, 2)[0], "  ");
  // The resting member's history is left alone.
  fld.Fighters(1, 1).History(3) = "F2";
  // Member 2 is still the active one, so this clear must pass over the mark in member 1's third
  // slot.
  ClearCommands(fld, 1);
  EXPECT_EQ(History(1, 1)[2], "F2");
}

TEST_F(FightKeys, PushedTokensLoseTheirBlanksAndFitTwoCharacters) {
  PushCommand(fld, 2, " H1 ");
  PushCommand(fld, 2, "A");
  PushCommand(fld, 2, "XYZ");
  // Blanks go before the cut to two characters: cutting " H1 " first would leave " H". A single A
  // is padded, and XYZ loses its Z.
  EXPECT_EQ(History(2), (std::vector<std::string>{"XY", "A ", "H1", "  ", "  "}));
}

struct FindCase {
  std::string Key;
  bool Found;
};

TEST_F(FightKeys, HasCommandLooksForTheKeyInEverySlot) {
  // Filling the first and last slots catches a search that stops early.
  fld.Fighters(1, 1).History(1) = "U";
  fld.Fighters(1, 1).History(5) = "H2";
  // The key is trimmed, matched with case, and may be just part of a token: "2" is found in H2.
  // "UH" fails because its letters sit in different slots.
  const FindCase cases[] = {
      {"H", true},  {"h", false}, {"H2", true}, {"2", true},  {" U ", true},
      {"U", true},  {"F", false}, {"H1", false}, {"A", false}, {"UH", false},
  };
  for (const FindCase& c : cases) EXPECT_EQ(HasCommand(fld, 1, c.Key), c.Found) << "\"" << c.Key << "\"";
  EXPECT_FALSE(HasCommand(fld, 2, "U"));
}

// The ages seen by the decision step after a press: 1 and 2 keep the
// history, 3 clears it; another press of the side keeps it all alive.
TEST_F(FightKeys, AHistoryLivesTwoTicksAfterTheSidesLastKey) {
  FightKeyDown(fld, vk::Letter('s'));
  FightKeyDown(fld, vk::Home);
  AgeCommands(fld);
  AgeCommands(fld);
  EXPECT_EQ(fld.InputAge(1), 2);
  EXPECT_EQ(History(1)[0], "D ");
  // This press puts side 1's age back to 0 while side 2's stays at 2. The next ageing takes side 2
  // to 3 and clears it; after both, side 1 is at 2 and keeps H1 and the older D.
  FightKeyDown(fld, vk::Letter('r'));  // side 1 again: the whole history lives on
  AgeCommands(fld);
  AgeCommands(fld);
  EXPECT_EQ(History(1), (std::vector<std::string>{"H1", "D ", "  ", "  ", "  "}));
  EXPECT_EQ(History(2)[0], "  ");  // side 2 pressed nothing for three ticks
  AgeCommands(fld);
  EXPECT_EQ(History(1)[0], "  ");
  // Held keys outlive the history.
  EXPECT_EQ(fld.HeldDown(1), VbTrue);
  // No key was released in this test, and ageing by itself leaves the held flags set.
  EXPECT_EQ(fld.HeldH1(2), VbTrue);
}

TEST_F(FightKeys, TheAgeOfAQuietSideNeverOverflows) {
  // 40000 steps go past 32767, the top of a signed 16-bit integer, so an age that simply kept
  // counting in one could not stay above 2.
  for (int t = 0; t < 40000; ++t) AgeCommands(fld);
  EXPECT_GT(fld.InputAge(1), 2);
  PushCommand(fld, 1, "U");
  // The token was pushed directly, without a key press, so the age is put back by hand. One ageing
  // then makes it 1, which is young enough to keep U.
  fld.InputAge(1) = 0;
  AgeCommands(fld);
  EXPECT_EQ(History(1)[0], "U ");
}

}  // namespace
