// Throws: the range between body boxes (start-of-tick places), what blocks a
// throw, who throws whom, the coin flip when both grab, and the damage.
#include <gtest/gtest.h>

#include <functional>

#include "fight/fight.h"
#include "fight_fixture.h"

namespace {

// Side 1 on the left facing right, side 2 on the right facing left, both on
// sprite 1 (body X+30..X+70): the gap between the bodies is X2 - X1 - 40.
// Frame 2 of the throw (action 14) has the given Damage2.
struct ThrowMatch : FightMatch {
  // Damage2 goes to both sides, since either may throw. Snapshot comes last because CheckThrow
  // measures the gap from the start-of-tick copy; without it these places would not count.
  ThrowMatch(int x1, int x2, int damage2 = 0) {
    Both([&](FighterRecord& f) { f.Actions(14).Frames(2).Damage2 = static_cast<Integer>(damage2); });
    F(1).X = static_cast<Integer>(x1);
    F(2).X = static_cast<Integer>(x2);
    Snapshot();
  }
  void Grab(int side) {
    F(side).State = 18;
    F(side).Frame = 1;
  }
};

struct RangeCase {
  const char* Name;
  int X2;  // side 1 at 300
  int Range;
  bool WantThrow;
};

// A throw needs a gap strictly below the range. X2 359 gives 359 - 300 - 40 = 19, inside 20; 360
// gives 20 and misses. At 330 the bodies overlap with a gap of -10, so even range 0 reaches.
const RangeCase kRangeCases[] = {
    {"gap_19_within_20", 359, 20, true},
    {"gap_20_out_of_20", 360, 20, false},
    {"overlapping_bodies_negative_gap", 310, 20, true},
    {"negative_gap_within_range_zero", 330, 0, true},
    {"gap_zero_out_of_range_zero", 340, 0, false},
    {"long_reach", 399, 60, true},
};

class ThrowRangeTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(ThrowRangeTest, GapBetweenBodies) {
  const RangeCase& c = GetParam();
  ThrowMatch m(300, c.X2);
  m.F(1).ThrowRange = static_cast<Integer>(c.Range);
  m.F(2).ThrowRange = 1000;  // the victim's reach does not matter
  m.Grab(1);
  EXPECT_EQ(CheckThrow(m.Fld, m.Fld.Sounds), c.WantThrow);
  EXPECT_EQ(m.F(1).State, c.WantThrow ? 14 : 18);
  EXPECT_EQ(m.F(2).State, c.WantThrow ? 10 : 2);
}

INSTANTIATE_TEST_SUITE_P(Cases, ThrowRangeTest, ::testing::ValuesIn(kRangeCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// The first match starts the tick with a gap of 19 and now stands at 260, yet it throws; the
// second is the reverse and misses.
TEST(CheckThrow, RangeFromTheStartOfTickPlaceAndSprite) {
  ThrowMatch m(300, 359);
  m.F(2).X = 600;        // moved away since the tick started
  m.F(2).CurSprite = 4;  // and shows another sprite now
  m.Grab(1);
  EXPECT_TRUE(CheckThrow(m.Fld, m.Fld.Sounds));
  ThrowMatch far(300, 600);
  far.F(2).X = 359;  // moved close, but the tick started far away
  far.Grab(1);
  EXPECT_FALSE(CheckThrow(far.Fld, far.Fld.Sounds));
}

struct BlockCase {
  const char* Name;
  std::function<void(ThrowMatch&)> Change;
  bool WantResult;
};

// Change edits the current records after Grab, with the gap at 0, so range is not what blocks. The
// ground is Y 440, and 439 is already in the air. In the last two rows side 2 is in action 14: the
// call reports true for a throw under way, but not once side 1 is hit.
const BlockCase kBlockCases[] = {
    {"thrower_hit", [](ThrowMatch& m) { m.F(1).HitFlag = VbTrue; }, false},
    {"victim_hit", [](ThrowMatch& m) { m.F(2).HitFlag = VbTrue; }, false},
    {"victim_in_the_air", [](ThrowMatch& m) { m.F(2).Y = 439; }, false},
    {"thrower_in_the_air", [](ThrowMatch& m) { m.F(1).Y = 430; }, false},
    {"victim_in_projectile_move", [](ThrowMatch& m) { m.F(2).State = 22; }, false},
    {"victim_in_super_move", [](ThrowMatch& m) { m.F(2).State = 15; }, false},
    {"victim_knocked_down", [](ThrowMatch& m) { m.F(2).State = 10; }, false},
    {"victim_frame_guards_damage2",
     [](ThrowMatch& m) { m.F(2).Actions(2).Frames(1).Guard2 = VbTrue; }, false},
    {"thrower_frame_guards_damage2",
     [](ThrowMatch& m) { m.F(1).Actions(18).Frames(1).Guard2 = VbTrue; }, false},
    {"second_frame_of_the_attempt", [](ThrowMatch& m) { m.F(1).Frame = 2; }, false},
    {"crossed_over_left_fighter_faces_left", [](ThrowMatch& m) { m.F(1).Facing = 1; }, false},
    {"right_fighter_facing_away_can_be_thrown", [](ThrowMatch& m) { m.F(2).Facing = 2; }, true},
    {"already_throwing", [](ThrowMatch& m) { m.F(2).State = 14; }, true},
    {"throwing_while_hit_is_not_a_throw", [](ThrowMatch& m) {
       m.F(2).State = 14;
       m.F(1).HitFlag = VbTrue;
     }, false},
};

class ThrowBlockTest : public ::testing::TestWithParam<BlockCase> {};

TEST_P(ThrowBlockTest, Result) {
  const BlockCase& c = GetParam();
  ThrowMatch m(300, 340);
  m.Grab(1);
  c.Change(m);
  // Read before the call, which puts a thrown victim into action 10.
  Integer nState2 = m.F(2).State;
  EXPECT_EQ(CheckThrow(m.Fld, m.Fld.Sounds), c.WantResult);
  bool bStarted = m.F(1).State == 14;
  // A true result means side 1 started a throw, unless side 2 was throwing already; then side 1
  // must stay out of action 14.
  EXPECT_EQ(bStarted, c.WantResult && nState2 != 14);
  if (!bStarted) {
    EXPECT_EQ(m.F(2).State, nState2);
    EXPECT_EQ(m.F(2).Energy, 1000);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ThrowBlockTest, ::testing::ValuesIn(kBlockCases),
                         [](const auto& info) { return std::string(info.param.Name); });

struct DamageCase {
  const char* Name;
  int Thrower;
  int Damage2;
  float ScaleThrower, ScaleVictim;
  int WantTotal;
};

// The loss is 10 plus Damage2 times the thrower's scale, with halves rounded to even: 5 x 1.5 =
// 7.5 gives 18, and 7 x 1.5 = 10.5 gives 20. The victim's scale plays no part.
const DamageCase kDamageCases[] = {
    {"ten_plus_scaled_damage2", 1, 25, 1.2f, 1.2f, 40},
    {"half_rounds_up_to_even", 1, 5, 1.5f, 1.2f, 18},
    {"half_rounds_down_to_even", 1, 7, 1.5f, 1.2f, 20},
    {"side_2_throws_with_its_own_scale", 2, 10, 2.0f, 1.0f, 30},
    {"no_damage2_only_ten", 2, 0, 1.2f, 1.2f, 10},
};

class ThrowDamageTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(ThrowDamageTest, AtOnce) {
  const DamageCase& c = GetParam();
  ThrowMatch m(300, 340, c.Damage2);
  int v = 3 - c.Thrower;
  m.Fld.DamageScale(c.Thrower) = c.ScaleThrower;
  m.Fld.DamageScale(v) = c.ScaleVictim;
  m.Grab(c.Thrower);
  EXPECT_TRUE(CheckThrow(m.Fld, m.Fld.Sounds));
  // The whole loss is taken in this call, although Damage2 sits on frame 2 and the thrower is
  // still on frame 1.
  EXPECT_EQ(m.F(v).Energy, 1000 - c.WantTotal);
  EXPECT_EQ(m.F(c.Thrower).Energy, 1000);
  EXPECT_EQ(m.F(c.Thrower).State, 14);
  EXPECT_EQ(m.F(c.Thrower).Frame, 1);
  EXPECT_EQ(m.F(v).State, 10);
  EXPECT_EQ(m.F(v).Frame, 1);
  EXPECT_EQ(m.F(v).Facing, m.F(c.Thrower).Facing);
}

INSTANTIATE_TEST_SUITE_P(Cases, ThrowDamageTest, ::testing::ValuesIn(kDamageCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// Side 2 is the left fighter because its X is lower. The facings are turned after the snapshot, so
// the throw goes by the current ones, unlike the places.
TEST(CheckThrow, SideTwoOnTheLeft) {
  ThrowMatch m(340, 300);
  m.F(1).Facing = 1;
  m.F(2).Facing = 2;
  m.Grab(2);
  EXPECT_TRUE(CheckThrow(m.Fld, m.Fld.Sounds));
  EXPECT_EQ(m.F(2).State, 14);
  EXPECT_EQ(m.F(1).State, 10);
  EXPECT_EQ(m.F(1).Facing, 2);
}

TEST(CheckThrow, StopsTheCommandSoundAndTheVictimsVoice) {
  ThrowMatch m(300, 340);
  for (Integer i : {1, 5, 13}) m.Fld.Sounds.Play(i);
  m.Grab(1);
  EXPECT_TRUE(CheckThrow(m.Fld, m.Fld.Sounds));
  // Sounds 1 and 13 are cut and 5 plays on; the exact list also shows that the throw starts no
  // sound itself.
  EXPECT_EQ(m.Playing(), (std::vector<int>{5}));
}

TEST(CheckThrow, BothGrabCoinFlip) {
  int nRightThrows = 0, nLeftThrows = 0;
  for (std::uint64_t nSeed = 1; nSeed <= 40; ++nSeed) {
    ThrowMatch m(300, 340);
    m.Grab(1);
    m.Grab(2);
    m.Fld.Rng.Seed(nSeed);
    // Copying the seeded generator lets the test learn the coming draw without using it up in the
    // match. At 0.5 or less the right fighter, side 2, throws; above that the left one does.
    VbRandom copy = m.Fld.Rng;
    bool bRightThrows = copy.Rnd() <= 0.5f;
    EXPECT_TRUE(CheckThrow(m.Fld, m.Fld.Sounds));
    EXPECT_EQ(m.F(2).State, bRightThrows ? 14 : 10) << "seed " << nSeed;
    EXPECT_EQ(m.F(1).State, bRightThrows ? 10 : 14) << "seed " << nSeed;
    (bRightThrows ? nRightThrows : nLeftThrows)++;
  }
  // Without these two checks the loop could pass with the same outcome for all 40 seeds.
  EXPECT_GT(nRightThrows, 0);
  EXPECT_GT(nLeftThrows, 0);
}

TEST(CheckThrow, OneGrabDrawsNoRandomNumber) {
  ThrowMatch m(300, 340);
  m.Grab(1);
  m.Fld.Rng.Seed(7);
  VbRandom copy = m.Fld.Rng;
  CheckThrow(m.Fld, m.Fld.Sounds);
  // The two generators agree on the next number only if CheckThrow drew none. A needless draw
  // would shift the random results that follow.
  EXPECT_EQ(m.Fld.Rng.Rnd(), copy.Rnd());
}

}  // namespace
