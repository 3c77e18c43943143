// Stage bounds and separation: stage ends and the cornered fighter, the
// halfway push and its rounding, who counts as the left fighter, crossed
// over fighters, actions without separation, and the current sprite.
#include <gtest/gtest.h>

#include "fight/fight.h"
#include "fight_fixture.h"

namespace {

// Side 1 facing right, side 2 facing left (now and at the start of the
// tick), both in stance on sprite 1 (100 wide, body X+30..X+70).
struct ApartMatch : FightMatch {
  ApartMatch(int x1, int x2) {
    F(1).X = static_cast<Integer>(x1);
    F(2).X = static_cast<Integer>(x2);
    Snapshot();
  }
};

struct PushCase {
  const char* Name;
  int X1, Facing1, X2, Facing2;
  int StageWidth;
  int WantX1, WantX2;
};

const PushCase kPushCases[] = {
    // Overlap 1: A to CInt(298.5) = 298, B to CInt(339.5) = 340.
    {"apart_nothing_happens", 300, 2, 400, 1, 960, 300, 400},
    {"touching_bodies_not_pushed", 300, 2, 340, 1, 960, 300, 340},
    {"overlap_1_each_half_a_one_more", 300, 2, 339, 1, 960, 298, 340},
    {"overlap_10", 300, 2, 330, 1, 960, 294, 335},
    // Side 1 at -5 facing right is put at 0 and cornered: only side 2 moves, by 11.
    {"cornered_at_the_left_end", -5, 2, 30, 1, 960, 0, 41},
    // Facing left it is put at 0 but not cornered: each moves half.
    {"at_the_left_end_facing_left_not_cornered", -5, 1, 30, 1, 960, -6, 35},
    // Side 2 at 900 facing left is put at 860 and cornered: only side 1 moves.
    {"cornered_at_the_right_end", 830, 2, 900, 1, 960, 820, 860},
    // Both cornered on a stage 130 wide: the later one (side 2) counts.
    {"both_cornered_side_2_counts", -5, 2, 100, 1, 130, -10, 30},
};

class KeepApartPushTest : public ::testing::TestWithParam<PushCase> {};

TEST_P(KeepApartPushTest, Push) {
  const PushCase& c = GetParam();
  ApartMatch m(c.X1, c.X2);
  m.F(1).Facing = static_cast<Integer>(c.Facing1);
  m.F(2).Facing = static_cast<Integer>(c.Facing2);
  m.F(2).StageWidth = static_cast<Integer>(c.StageWidth);
  m.F(1).StageWidth = 5000;  // only side 2's stage width counts
  KeepApart(m.Fld);
  EXPECT_EQ(m.F(1).X, c.WantX1);
  EXPECT_EQ(m.F(2).X, c.WantX2);
}

INSTANTIATE_TEST_SUITE_P(Cases, KeepApartPushTest, ::testing::ValuesIn(kPushCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(KeepApart, HalvesRoundToEven) {
  // A at 100 with its body's right edge at 207, B at 190 with its left edge
  // at 200: A goes to CInt(95.5) = 96 and B to CInt(193.5) = 194.
  ApartMatch m(100, 190);
  SpriteRecord& a = m.F(1).Sprites(1);
  a.Left = 0, a.Right = 120, a.BodyX1 = 13, a.BodyX2 = 50;  // facing right: X+70..X+107
  SpriteRecord& b = m.F(2).Sprites(1);
  b.Left = 0, b.Right = 100, b.BodyX1 = 10, b.BodyX2 = 60;  // facing left: X+10..X+60
  m.Snapshot();
  KeepApart(m.Fld);
  EXPECT_EQ(m.F(1).X, 96);
  EXPECT_EQ(m.F(2).X, 194);
}

TEST(KeepApart, WideSpriteStopsAt840) {
  ApartMatch m(160, 900);
  m.Both([](FighterRecord& f) { SetFrame(f, 2, 1, 4); });  // 120 wide
  KeepApart(m.Fld);
  EXPECT_EQ(m.F(2).X, 840);
  EXPECT_EQ(m.F(2).CurSprite, 4);
}

TEST(KeepApart, PairJudgedFromTheStartOfTickFacings) {
  ApartMatch m(300, 330);
  m.F(1).Facing = 1;  // both turned round during the tick
  m.F(2).Facing = 2;
  KeepApart(m.Fld);
  EXPECT_EQ(m.F(1).X, 294);
  EXPECT_EQ(m.F(2).X, 335);
}

TEST(KeepApart, SideTwoOnTheLeft) {
  ApartMatch m(330, 300);
  m.F(1).Facing = 1;
  m.F(2).Facing = 2;
  m.Snapshot();
  KeepApart(m.Fld);
  EXPECT_EQ(m.F(2).X, 294);
  EXPECT_EQ(m.F(1).X, 335);
}

struct NoPushCase {
  const char* Name;
  int X1, PrevFacing1, X2, PrevFacing2;
};

const NoPushCase kNoPushCases[] = {
    {"both_faced_right", 300, 2, 330, 2},
    {"both_faced_left", 300, 1, 330, 1},
    // Side 1 far right of side 2, facing away: the bodies are 160 or more "overlapped".
    {"crossed_over_facing_away", 500, 2, 340, 1},
    {"crossed_over_exactly_160", 420, 2, 300, 1},
};

class KeepApartNoPushTest : public ::testing::TestWithParam<NoPushCase> {};

TEST_P(KeepApartNoPushTest, LeftAlone) {
  const NoPushCase& c = GetParam();
  ApartMatch m(c.X1, c.X2);
  m.P(1).Facing = static_cast<Integer>(c.PrevFacing1);
  m.P(2).Facing = static_cast<Integer>(c.PrevFacing2);
  KeepApart(m.Fld);
  EXPECT_EQ(m.F(1).X, c.X1);
  EXPECT_EQ(m.F(2).X, c.X2);
}

INSTANTIATE_TEST_SUITE_P(Cases, KeepApartNoPushTest, ::testing::ValuesIn(kNoPushCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(KeepApart, CrossedJustUnder160IsPushedBack) {
  ApartMatch m(419, 300);  // right(1) 489 < left(2) 330 + 160: overlap 159
  KeepApart(m.Fld);
  EXPECT_EQ(m.F(1).X, 338);  // CInt(338.5)
  EXPECT_EQ(m.F(2).X, 380);  // CInt(379.5)
}

TEST(KeepApart, StillOutOfOrderAfterThePush) {
  // A's body sits at the far left of its sprite, B's at the far right, so
  // the push leaves A's X beyond B's: A ends 3 pixels left of B.
  ApartMatch m(300, 219);
  SpriteRecord& a = m.F(1).Sprites(1);
  a.BodyX1 = 90, a.BodyX2 = 95;  // facing right: X+5..X+10
  SpriteRecord& b = m.F(2).Sprites(1);
  b.BodyX1 = 90, b.BodyX2 = 95;  // facing left: X+90..X+95
  m.Snapshot();
  KeepApart(m.Fld);
  // The push gives 298 and 220; then A = 220 - 2, B = 220 + 1.
  EXPECT_EQ(m.F(1).X, 218);
  EXPECT_EQ(m.F(2).X, 221);
}

class KeepApartExcludedTest : public ::testing::TestWithParam<int> {};

TEST_P(KeepApartExcludedTest, NoSeparationButStageEnds) {
  int nState = GetParam();
  for (int side = 1; side <= 2; ++side) {
    ApartMatch m(300, 330);
    m.F(side).State = static_cast<Integer>(nState);
    m.F(1).X = -20;
    m.F(2).X = 10;
    KeepApart(m.Fld);
    EXPECT_EQ(m.F(1).X, 0) << "state " << nState << " side " << side;
    EXPECT_EQ(m.F(2).X, 10) << "state " << nState << " side " << side;
  }
}

INSTANTIATE_TEST_SUITE_P(States, KeepApartExcludedTest, ::testing::Values(11, 12, 13, 14, 15, 22),
                         [](const auto& info) { return "state_" + std::to_string(info.param); });

TEST(KeepApart, CurrentSpriteHoldsTheLastFrameInFlight) {
  ApartMatch m(160, 700);
  m.Both([](FighterRecord& f) {
    SetFrame(f, 22, 4, 3);
    SetFrame(f, 20, 2, 2);
  });
  m.F(1).State = 22;
  m.F(1).Frame = 7;
  m.F(2).State = 20;
  m.F(2).Frame = 2;
  KeepApart(m.Fld);
  EXPECT_EQ(m.F(1).CurSprite, 3);
  EXPECT_EQ(m.F(2).CurSprite, 2);
}

}  // namespace
