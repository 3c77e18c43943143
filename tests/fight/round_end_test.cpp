// Round end: time-up totals, knock-out rules, defeat with its sounds and the
// fall, and the incoming tag fighter.
#include <gtest/gtest.h>

#include "fight/fight.h"
#include "fight_fixture.h"

namespace {

struct Bars {
  int Energy, Trail;
};

// S1M2 is side 1, member 2. The single rows zero both second members, so their totals rest on
// member 1 alone.
struct TimeUpCase {
  const char* Name;
  bool Tag;
  Bars S1M1, S1M2, S2M1, S2M2;
  int Loser;
};

// Equal totals go against side 1, as in 500 + 500 against 400 + 600. In tag_resting_member_counts,
// member 1 alone would make side 1 the loser (100 against 600), but the sums are 1000 against 900,
// so side 2 loses.
const TimeUpCase kTimeUpCases[] = {
    // A single match counts both bars: 1500 against 1400 (Energy alone would say side 1).
    {"single_counts_both_bars", false, {500, 1000}, {0, 0}, {1000, 400}, {0, 0}, 2},
    {"single_equal_totals_side_1_loses", false, {700, 1000}, {0, 0}, {1000, 700}, {0, 0}, 1},
    {"single_side_2_behind", false, {100, 1000}, {0, 0}, {1000, 50}, {0, 0}, 2},
    // A tag match compares Energy only: 800 against 850 (with trails 2800 against 1700).
    {"tag_energy_only", true, {300, 1000}, {500, 1000}, {450, 450}, {400, 400}, 1},
    // The resting members count as well.
    {"tag_resting_member_counts", true, {100, 100}, {900, 900}, {600, 600}, {300, 300}, 2},
    {"tag_equal_side_1_loses", true, {500, 500}, {500, 500}, {400, 400}, {600, 600}, 1},
};

class TimeUpTest : public ::testing::TestWithParam<TimeUpCase> {};

// Member 1's trail is above 0 on both sides in every row, so an empty bar cannot be what ends the
// round; the expired timer has to.
TEST_P(TimeUpTest, TotalsDecideAndEndTheMatch) {
  const TimeUpCase& c = GetParam();
  FightMatch m(c.Tag);
  auto set = [&](int side, int member, Bars b) {
    m.Fld.Fighters(side, member).Energy = static_cast<Integer>(b.Energy);
    m.Fld.Fighters(side, member).EnergyTrail = static_cast<Integer>(b.Trail);
  };
  set(1, 1, c.S1M1);
  set(1, 2, c.S1M2);
  set(2, 1, c.S2M1);
  set(2, 2, c.S2M2);
  // Both counts start at 0, so the 2 expected below comes from the time-up alone. A knock-out adds
  // 1, while running out of time ends the match at once.
  m.Fld.Knockouts(1) = 0;
  m.Fld.Knockouts(2) = 0;
  m.Fld.Timer = 0;
  CheckRoundEnd(m.Fld, m.Fld.Sounds);
  int winner = 3 - c.Loser;
  EXPECT_TRUE(IsTrue(m.Fld.Downed(c.Loser)));
  EXPECT_FALSE(IsTrue(m.Fld.Downed(winner)));
  EXPECT_EQ(m.Fld.Knockouts(winner), 2);
  EXPECT_EQ(m.Fld.Knockouts(c.Loser), 0);
  EXPECT_EQ(m.Fld.Winner, winner);
}

INSTANTIATE_TEST_SUITE_P(Cases, TimeUpTest, ::testing::ValuesIn(kTimeUpCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// The trails go to the active members' EnergyTrail, which decides a knock-out, so Energy is left
// as the fixture sets it.
struct KnockoutCase {
  const char* Name;
  bool Downed1, Downed2;
  int Trail1, Trail2;
  int Timer;
  int Defeated;  // 0: nobody
};

// Two empty bars cost side 1 the round, and just one defeat is recorded. Once either side is down,
// neither an empty bar nor the timer at 0 brings another defeat, so a fall in progress is not
// counted twice.
const KnockoutCase kKnockoutCases[] = {
    {"side_1_out", false, false, 0, 500, 50, 1},
    {"side_2_out", false, false, 500, 0, 50, 2},
    {"double_knockout_side_1_falls", false, false, 0, 0, 50, 1},
    {"nobody_out", false, false, 1, 1, 50, 0},
    {"side_1_already_down", true, false, 0, 500, 50, 0},
    {"side_2_already_down", false, true, 500, 0, 50, 0},
    {"side_1_down_both_empty", true, false, 0, 0, 50, 0},
    {"side_2_down_both_empty", false, true, 0, 0, 50, 0},
    {"no_time_up_while_a_fall_runs", true, false, 0, 500, 0, 0},
};

class KnockoutTest : public ::testing::TestWithParam<KnockoutCase> {};

TEST_P(KnockoutTest, FirstRuleThatHolds) {
  const KnockoutCase& c = GetParam();
  FightMatch m(true);
  m.Fld.Downed(1) = Flag(c.Downed1);
  m.Fld.Downed(2) = Flag(c.Downed2);
  m.F(1).EnergyTrail = static_cast<Integer>(c.Trail1);
  m.F(2).EnergyTrail = static_cast<Integer>(c.Trail2);
  m.Fld.Timer = static_cast<Integer>(c.Timer);
  CheckRoundEnd(m.Fld, m.Fld.Sounds);
  // Adding both counts also catches a knock-out credited to the wrong side or a second defeat in
  // the same call.
  int nKnockouts = m.Fld.Knockouts(1) + m.Fld.Knockouts(2);
  if (c.Defeated == 0) {
    EXPECT_EQ(nKnockouts, 0);
    EXPECT_EQ(m.Fld.Downed(1), Flag(c.Downed1));
    EXPECT_EQ(m.Fld.Downed(2), Flag(c.Downed2));
  } else {
    EXPECT_EQ(nKnockouts, 1);
    EXPECT_EQ(m.Fld.Knockouts(3 - c.Defeated), 1);
    EXPECT_TRUE(IsTrue(m.Fld.Downed(c.Defeated)));
    EXPECT_FALSE(IsTrue(m.Fld.Downed(3 - c.Defeated)));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, KnockoutTest, ::testing::ValuesIn(kKnockoutCases),
                         [](const auto& info) { return std::string(info.param.Name); });

struct FallCase {
  const char* Name;
  int LoserX, WinnerX;
  int WantFacing;
};

// Side 1 is the loser. It turns right (2) only if its X is strictly less than the winner's; at 300
// against 300 that fails and it turns left (1).
const FallCase kFallCases[] = {
    {"loser_left_faces_right", 100, 500, 2},
    {"loser_right_faces_left", 500, 100, 1},
    {"same_x_faces_left", 300, 300, 1},
};

class DefeatFallTest : public ::testing::TestWithParam<FallCase> {};

TEST_P(DefeatFallTest, LoserFallsTowardTheWinner) {
  const FallCase& c = GetParam();
  FightMatch m(true);
  m.F(1).X = static_cast<Integer>(c.LoserX);
  // Facing 2 is wrong for the last two rows, so those pass only if Defeat really turns the loser.
  m.F(1).Facing = 2;
  m.F(1).State = 20;
  m.F(1).Frame = 3;
  m.F(1).Energy = 40;
  m.F(2).X = static_cast<Integer>(c.WinnerX);
  Defeat(m.Fld, m.Fld.Sounds, 1);
  EXPECT_EQ(m.F(1).State, 8);
  EXPECT_EQ(m.F(1).Frame, 1);
  EXPECT_EQ(m.F(1).Facing, c.WantFacing);
  EXPECT_EQ(m.F(1).Energy, 0);
  EXPECT_EQ(m.F(1).EnergyTrail, 0);
  EXPECT_EQ(m.F(2).State, 0);
  EXPECT_EQ(m.F(2).Frame, 1);
  EXPECT_EQ(m.Fld.Winner, 2);
  EXPECT_EQ(m.Fld.Knockouts(2), 1);
  EXPECT_TRUE(IsTrue(m.Fld.Downed(1)));
}

INSTANTIATE_TEST_SUITE_P(Cases, DefeatFallTest, ::testing::ValuesIn(kFallCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// The throw's two actions run on together, 10 for the thrown side and 14 for the thrower. Defeat
// must not put the fall or the victory pose over them, yet it still marks side 2 down and names
// side 1 the winner.
TEST(Defeat, WhileThrownKeepsActionTenAndNoVictoryPose) {
  FightMatch m(true);
  m.F(2).State = 10;
  m.F(2).Frame = 3;
  m.F(2).Facing = 2;
  m.F(2).X = 100;
  m.F(1).State = 14;
  m.F(1).Frame = 3;
  m.F(1).X = 300;
  Defeat(m.Fld, m.Fld.Sounds, 2);
  EXPECT_EQ(m.F(2).State, 10);
  EXPECT_EQ(m.F(2).Frame, 3);
  EXPECT_EQ(m.F(2).Facing, 2);
  EXPECT_EQ(m.F(1).State, 14);
  EXPECT_EQ(m.F(1).Frame, 3);
  EXPECT_TRUE(IsTrue(m.Fld.Downed(2)));
  EXPECT_EQ(m.Fld.Winner, 1);
}

struct DefeatSoundCase {
  const char* Name;
  int Side;
  int WinnerMember;
  int KnockoutsBefore;
  std::vector<int> WantPlaying;
};

// The voice depends on the winner's side and active member. When side 1 loses to member 2 and side
// 2 already has one knock-out, the count becomes 2 and voice 11 plays beside the thud, 19.
const DefeatSoundCase kDefeatSoundCases[] = {
    {"first_knockout_only_the_thud", 2, 1, 0, {19}},
    {"second_knockout_side_1_member_1", 2, 1, 1, {6, 19}},
    {"second_knockout_side_1_member_2", 2, 2, 1, {7, 19}},
    {"second_knockout_side_2_member_1", 1, 1, 1, {10, 19}},
    {"second_knockout_side_2_member_2", 1, 2, 1, {11, 19}},
};

class DefeatSoundTest : public ::testing::TestWithParam<DefeatSoundCase> {};

TEST_P(DefeatSoundTest, WinVoiceOnlyOnTheSecond) {
  const DefeatSoundCase& c = GetParam();
  FightMatch m(true);
  int winner = 3 - c.Side;
  m.Fld.ActiveMember(winner) = static_cast<Integer>(c.WinnerMember);
  m.Fld.Knockouts(winner) = static_cast<Integer>(c.KnockoutsBefore);
  Defeat(m.Fld, m.Fld.Sounds, static_cast<Integer>(c.Side));
  EXPECT_EQ(m.Playing(), c.WantPlaying);
}

INSTANTIATE_TEST_SUITE_P(Cases, DefeatSoundTest, ::testing::ValuesIn(kDefeatSoundCases),
                         [](const auto& info) { return std::string(info.param.Name); });

struct SwitchCase {
  const char* Name;
  int LeavingX, OpponentX, BottomX;
  int WantFacing, WantX;
};

// A leaving fighter strictly left of the opponent is replaced from the left, otherwise from the
// right. WantX follows the camera: BottomX - 70 on the left (160 gives 90, 320 gives 250) and
// BottomX + 570 on the right (160 gives 730, 0 gives 570).
const SwitchCase kSwitchCases[] = {
    {"enters_from_the_left", 100, 500, 160, 2, 90},
    {"enters_from_the_right", 600, 200, 160, 1, 730},
    {"equal_x_enters_from_the_right", 300, 300, 0, 1, 570},
    {"camera_at_the_right_end", 800, 900, 320, 2, 250},
};

class SwitchMemberTest : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(SwitchMemberTest, IncomingFighter) {
  const SwitchCase& c = GetParam();
  FightMatch m(true);
  m.Fld.Stage->BottomX = static_cast<Integer>(c.BottomX);
  FighterRecord& leaving = m.Fld.Fighters(1, 1);
  leaving.X = static_cast<Integer>(c.LeavingX);
  leaving.State = 7;
  leaving.Frame = 2;
  leaving.Energy = 300;
  m.F(2).X = static_cast<Integer>(c.OpponentX);
  FighterRecord& n = m.Fld.Fighters(1, 2);
  // Frames 3 and 5 differ in sprite and height so the checks can tell them apart: the fighter
  // starts on frame 3 but takes Y and sprite from frame 5. Frame 3 would give Y 420 and sprite 3.
  SetFrame(n, 13, 3, 3, 20);
  SetFrame(n, 13, 5, 4, 55);
  n.HitFlag = VbTrue;
  n.MoveDir = 0;
  n.CurSprite = 2;
  // Copied by value before the call, to show that the switch leaves the outgoing member's record
  // untouched.
  const FighterRecord leavingBefore = leaving;

  SwitchMember(m.Fld, 1);
  EXPECT_EQ(m.Fld.ActiveMember(1), 2);
  EXPECT_EQ(n.State, 13);
  EXPECT_EQ(n.Frame, 3);
  EXPECT_EQ(n.Facing, c.WantFacing);
  EXPECT_EQ(n.X, c.WantX);
  EXPECT_EQ(n.MoveDir, 1);
  EXPECT_EQ(n.Y, 440 - 55);      // the height of frame 5, not of frame 3
  EXPECT_EQ(n.CurSprite, 4);     // the sprite of frame 5
  EXPECT_FALSE(IsTrue(n.HitFlag));
  // The snapshot has to include the new member; otherwise rules that work from start-of-tick
  // places would use its old one.
  EXPECT_TRUE(m.Fld.PrevFighters == m.Fld.Fighters);
  EXPECT_TRUE(leaving == leavingBefore);
}

INSTANTIATE_TEST_SUITE_P(Cases, SwitchMemberTest, ::testing::ValuesIn(kSwitchCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(SwitchMember, BackToMemberOne) {
  FightMatch m(true);
  m.Fld.ActiveMember(2) = 2;
  SwitchMember(m.Fld, 2);
  EXPECT_EQ(m.Fld.ActiveMember(2), 1);
  EXPECT_EQ(m.Fld.Fighters(2, 1).State, 13);
}

}  // namespace
