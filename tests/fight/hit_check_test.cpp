// Hit checking: box placement for both facings, touching boxes, damage and
// guards, the stopped push, reactions (stagger, knock-down, the air rule),
// projectile contact, the clash, sounds, and steps skipped on bad data.
#include <gtest/gtest.h>

#include "fight/fight.h"
#include "fight/fight_geometry.h"
#include "fight_fixture.h"

namespace {

struct PlaceCase {
  const char* Name;
  int Facing;
  StageBox WantBody, WantAttack;
};

// The punch sprite (sheet 100..220, body 130..170, attack 100..125 on rows
// 30..50, bottom 120) for a fighter at (300, 440).
const PlaceCase kPlaceCases[] = {
    {"facing_left_as_in_the_sheet", 1, {330, 340, 370, 440}, {300, 350, 325, 370}},
    {"facing_right_mirrored", 2, {350, 340, 390, 440}, {395, 350, 420, 370}},
};

class BoxPlacementTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(BoxPlacementTest, BodyAndAttack) {
  const PlaceCase& c = GetParam();
  FighterRecord f;
  BuildFightCharacter(f);
  const SpriteRecord& s = f.Sprites(2);
  StageBox body = PlaceBodyBox(300, 440, static_cast<Integer>(c.Facing), s);
  StageBox atk = PlaceAttackBox(300, 440, static_cast<Integer>(c.Facing), s);
  auto tie = [](const StageBox& b) { return std::vector<int>{b.Left, b.Top, b.Right, b.Bottom}; };
  EXPECT_EQ(tie(body), tie(c.WantBody));
  EXPECT_EQ(tie(atk), tie(c.WantAttack));
}

INSTANTIATE_TEST_SUITE_P(Cases, BoxPlacementTest, ::testing::ValuesIn(kPlaceCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// Side 1 punches (action 20, frame 1 on the punch sprite); side 2 stands
// (body X+30..X+70 either way).
struct HitMatch : FightMatch {
  explicit HitMatch(bool bTag = false) : FightMatch(bTag) {
    Both([](FighterRecord& f) { SetFrame(f, 20, 1, 2); });
  }
  void Punch(int side, int x, int facing, int d1, int d2 = 0) {
    Both([&](FighterRecord& f) {
      f.Actions(20).Frames(1).Damage1 = static_cast<Integer>(d1);
      f.Actions(20).Frames(1).Damage2 = static_cast<Integer>(d2);
    });
    F(side).State = 20;
    F(side).Frame = 1;
    F(side).X = static_cast<Integer>(x);
    F(side).Facing = static_cast<Integer>(facing);
  }
  void Stand(int side, int x, int facing) {
    F(side).State = 2;
    F(side).Frame = 1;
    F(side).X = static_cast<Integer>(x);
    F(side).Facing = static_cast<Integer>(facing);
  }
};

struct ContactCase {
  const char* Name;
  int AttackerFacing, AttackerX, DefenderX;
  bool WantHit;
};

// Facing right at 300 the punch reaches 395..420; facing left at 600 it
// reaches 600..625.
const ContactCase kContactCases[] = {
    {"right_touching_does_not_hit", 2, 300, 390, false},
    {"right_one_pixel_in_hits", 2, 300, 389, true},
    {"right_inner_edges_touching", 2, 300, 325, false},
    {"right_inner_edge_one_pixel_in", 2, 300, 326, true},
    {"left_touching_does_not_hit", 1, 600, 530, false},
    {"left_one_pixel_in_hits", 1, 600, 531, true},
    {"left_far_edge_touching", 1, 600, 595, false},
    {"left_far_edge_one_pixel_in", 1, 600, 594, true},
};

class ContactTest : public ::testing::TestWithParam<ContactCase> {};

TEST_P(ContactTest, StrictOverlap) {
  const ContactCase& c = GetParam();
  HitMatch m;
  m.Punch(1, c.AttackerX, c.AttackerFacing, 10);
  m.Stand(2, c.DefenderX, c.AttackerFacing == 2 ? 1 : 2);
  EXPECT_TRUE(CheckHit(m.Fld, m.Fld.Sounds));
  EXPECT_EQ(IsTrue(m.F(2).HitFlag), c.WantHit);
  EXPECT_EQ(m.F(2).Energy, c.WantHit ? 988 : 1000);
}

INSTANTIATE_TEST_SUITE_P(Cases, ContactTest, ::testing::ValuesIn(kContactCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(CheckHit, RowsMustOverlapToo) {
  HitMatch m;
  m.Punch(1, 300, 2, 10);
  m.Stand(2, 370, 1);
  m.F(2).Y = 350;  // body rows 250..350: the punch's rows 350..370 only touch
  CheckHit(m.Fld, m.Fld.Sounds);
  EXPECT_FALSE(IsTrue(m.F(2).HitFlag));
  m.F(2).Y = 351;
  CheckHit(m.Fld, m.Fld.Sounds);
  EXPECT_TRUE(IsTrue(m.F(2).HitFlag));
}

struct DamageCase {
  const char* Name;
  int Damage1, Damage2;
  bool Guard1, Guard2;
  float Scale;
  bool WantLands;
  int WantDamage;
};

const DamageCase kDamageCases[] = {
    {"plain_10_takes_12", 10, 0, false, false, 1.2f, true, 12},
    {"knock_down_19_takes_23", 19, 0, false, false, 1.2f, true, 23},
    {"guard1_stops_damage1", 10, 0, true, false, 1.2f, false, 0},
    {"guard2_stops_damage2", 0, 5, false, true, 1.2f, false, 0},
    {"guard1_lets_damage2_in_both_count", 10, 5, true, false, 1.2f, true, 18},
    {"guard2_lets_damage1_in_both_count", 10, 5, false, true, 1.2f, true, 18},
    {"both_guards_stop_both", 10, 5, true, true, 1.2f, false, 0},
    {"negative_part_counts", -5, 10, false, false, 1.2f, true, 6},
    {"half_rounds_down_to_even", 2, 0, false, false, 1.25f, true, 2},
    {"half_rounds_up_to_even", 6, 0, false, false, 1.25f, true, 8},
};

class DamageTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamageTest, LandsOrIsStopped) {
  const DamageCase& c = GetParam();
  HitMatch m;
  m.Fld.DamageScale(1) = c.Scale;
  m.Punch(1, 300, 2, c.Damage1, c.Damage2);
  m.Stand(2, 380, 1);
  FrameRecord& guard = m.F(2).Actions(2).Frames(1);
  guard.Guard1 = Flag(c.Guard1);
  guard.Guard2 = Flag(c.Guard2);
  CheckHit(m.Fld, m.Fld.Sounds);
  EXPECT_EQ(IsTrue(m.F(2).HitFlag), c.WantLands);
  EXPECT_EQ(IsTrue(m.Fld.HitPause(2)), c.WantLands && c.Damage1 % 10 != 9);
  EXPECT_EQ(m.F(2).Energy, 1000 - c.WantDamage);
}

INSTANTIATE_TEST_SUITE_P(Cases, DamageTest, ::testing::ValuesIn(kDamageCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(CheckHit, KnockDownBlow) {
  HitMatch m;
  m.Punch(1, 300, 2, 19);
  m.Stand(2, 380, 2);  // facing away
  m.F(2).MoveDir = 1;
  CheckHit(m.Fld, m.Fld.Sounds);
  EXPECT_EQ(m.F(2).State, 10);
  EXPECT_EQ(m.F(2).Frame, 2);
  EXPECT_EQ(m.F(2).Facing, 1);  // opposite of the attacker's
  EXPECT_EQ(m.F(2).MoveDir, 0);
  EXPECT_FALSE(IsTrue(m.Fld.HitPause(2)));
  EXPECT_TRUE(IsTrue(m.F(2).HitFlag));
}

TEST(CheckHit, StaggerAndSparkAtTheMiddleOfTheOverlap) {
  HitMatch m;
  m.Punch(1, 300, 2, 10);
  m.Stand(2, 389, 1);
  CheckHit(m.Fld, m.Fld.Sounds);
  EXPECT_EQ(m.F(2).State, 7);
  EXPECT_EQ(m.F(2).Frame, 1);
  EXPECT_EQ(m.F(2).Facing, 1);
  EXPECT_TRUE(IsTrue(m.Fld.HitPause(2)));
  // Overlap x 419..420, y 350..370: centre (419.5, 360), less 50, halves to even.
  EXPECT_EQ(m.F(2).HitX, 370);
  EXPECT_EQ(m.F(2).HitY, 310);
}

struct AirCase {
  const char* Name;
  int State, Frame, Y;
  bool HitFlagBefore;
  int WantState;
};

const AirCase kAirCases[] = {
    {"y_389_in_the_air_knocked_down", 2, 1, 389, false, 10},
    {"y_390_on_the_ground_staggers", 2, 1, 390, false, 7},
    {"jumping_knocked_down", 11, 1, 440, false, 10},
    {"jump_first_frame_hit_again", 12, 1, 440, true, 10},
};

class AirRuleTest : public ::testing::TestWithParam<AirCase> {};

TEST_P(AirRuleTest, Reaction) {
  const AirCase& c = GetParam();
  HitMatch m;
  m.Punch(1, 300, 2, 10);
  m.Stand(2, 380, 2);
  m.F(2).State = static_cast<Integer>(c.State);
  m.F(2).Frame = static_cast<Integer>(c.Frame);
  m.F(2).Y = static_cast<Integer>(c.Y);
  m.F(2).HitFlag = Flag(c.HitFlagBefore);
  CheckHit(m.Fld, m.Fld.Sounds);
  EXPECT_EQ(m.F(2).State, c.WantState);
  EXPECT_EQ(m.F(2).Energy, 988);
  if (c.WantState == 10) {
    EXPECT_EQ(m.F(2).Frame, 2);
    EXPECT_EQ(m.F(2).Facing, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, AirRuleTest, ::testing::ValuesIn(kAirCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(CheckHit, AirborneGuardAfterTheFirstFrame) {
  HitMatch m;
  m.Punch(1, 300, 2, 10);
  m.Stand(2, 380, 1);
  m.F(2).State = 12;
  m.F(2).Frame = 2;
  m.F(2).Y = 400;
  m.F(2).HitFlag = VbTrue;
  CheckHit(m.Fld, m.Fld.Sounds);
  EXPECT_FALSE(IsTrue(m.F(2).HitFlag));
  EXPECT_EQ(m.F(2).Energy, 1000);
  EXPECT_EQ(m.F(2).State, 12);
  EXPECT_FALSE(IsTrue(m.Fld.HitPause(2)));
}

struct StoppedCase {
  const char* Name;
  int AttackerSide, AttackerX, AttackerFacing, DefenderX;
  int WantAttackerX, WantDefenderX;
};

const StoppedCase kStoppedCases[] = {
    // ov = 420 - 389 = 31: 300 - 15.5 and 389 + 15.5, halves to even.
    {"attacker_facing_right", 1, 300, 2, 389, 284, 404},
    {"attacker_facing_right_even_overlap", 1, 300, 2, 380, 280, 400},
    // ov = 300 + 100 - 361 = 39: 361 + 19.5 and 300 - 19.5.
    {"attacker_facing_left", 2, 361, 1, 300, 380, 280},
    {"side_2_attacker_facing_right", 2, 300, 2, 389, 284, 404},
};

class StoppedPushTest : public ::testing::TestWithParam<StoppedCase> {};

TEST_P(StoppedPushTest, MeetHalfway) {
  const StoppedCase& c = GetParam();
  HitMatch m;
  int d = 3 - c.AttackerSide;
  m.Punch(c.AttackerSide, c.AttackerX, c.AttackerFacing, 10);
  m.Stand(d, c.DefenderX, c.AttackerFacing == 2 ? 1 : 2);
  m.F(d).Actions(2).Frames(1).Guard1 = VbTrue;
  m.F(d).HitFlag = VbTrue;
  CheckHit(m.Fld, m.Fld.Sounds);
  EXPECT_FALSE(IsTrue(m.F(d).HitFlag));
  EXPECT_EQ(m.F(d).Energy, 1000);
  EXPECT_EQ(m.F(c.AttackerSide).X, c.WantAttackerX);
  EXPECT_EQ(m.F(d).X, c.WantDefenderX);
}

INSTANTIATE_TEST_SUITE_P(Cases, StoppedPushTest, ::testing::ValuesIn(kStoppedCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(CheckHit, BothHitEachOtherAgainstTheFirstBoxes) {
  HitMatch m;
  m.Punch(1, 300, 2, 10);  // attack 395..420, body 350..390
  m.Punch(2, 370, 1, 10);  // attack 370..395, body 400..440
  CheckHit(m.Fld, m.Fld.Sounds);
  EXPECT_EQ(m.F(1).Energy, 988);
  EXPECT_EQ(m.F(2).Energy, 988);
  EXPECT_EQ(m.F(1).State, 7);
  EXPECT_EQ(m.F(2).State, 7);
  EXPECT_TRUE(IsTrue(m.Fld.HitPause(1)));
  EXPECT_TRUE(IsTrue(m.Fld.HitPause(2)));
}

TEST(CheckHit, MeleeIgnoresHitPause) {
  HitMatch m;
  m.Punch(1, 300, 2, 10);
  m.Stand(2, 380, 1);
  m.Fld.HitPause(2) = VbTrue;
  CheckHit(m.Fld, m.Fld.Sounds);
  EXPECT_EQ(m.F(2).Energy, 988);
}

TEST(CheckHit, NoOverlapClearsHitFlag) {
  HitMatch m;
  m.F(1).HitFlag = VbTrue;
  m.F(2).HitFlag = VbTrue;
  CheckHit(m.Fld, m.Fld.Sounds);
  EXPECT_FALSE(IsTrue(m.F(1).HitFlag));
  EXPECT_FALSE(IsTrue(m.F(2).HitFlag));
}

// Side 1 throws projectile 1 (action 22, 4 frames, launch frame 4 attacking
// with the given Damage1). The projectile is 40 wide; its image 1 box is
// 5..30 x 10..20 inside the image, at height 360: rows 370..380.
struct ProjectileHitMatch : HitMatch {
  ProjectileHitMatch(int nState, int nFacing, int nX, int nXOff, int nDamage1) {
    Both([&](FighterRecord& f) {
      SetFrame(f, nState, 4, 1, 0, 0, nDamage1);
      ProjectileRecord& p = nState == 22 ? f.Fire1 : f.Fire2;
      p.Count = 1;
      p.Life = 5;
      p.W = 40;
      p.Steps(1).BoxX1 = 5;
      p.Steps(1).BoxY1 = 10;
      p.Steps(1).BoxX2 = 30;
      p.Steps(1).BoxY2 = 20;
    });
    FighterRecord& f = F(1);
    f.State = static_cast<Integer>(nState);
    f.Frame = 5;  // in flight
    f.FireImage = 1;
    f.Facing = static_cast<Integer>(nFacing);
    f.X = static_cast<Integer>(nX);
    ProjectileRecord& p = nState == 22 ? f.Fire1 : f.Fire2;
    p.XOff = static_cast<Integer>(nXOff);
    p.Y = 360;
  }
};

struct ProjectileBoxCase {
  const char* Name;
  int Facing, X, XOff, DefenderX;
  bool WantHit;
};

// Facing right at 200 with XOff 100 the box is 200+100+40-30 .. +40-5 =
// 310..335 (mirrored within the image); facing left at 600 with XOff -140
// it is 465..490.
const ProjectileBoxCase kProjectileBoxCases[] = {
    {"right_overlap", 2, 200, 100, 290, true},
    {"right_touching", 2, 200, 100, 305, false},
    {"right_inner_edge_touching", 2, 200, 100, 240, false},
    {"left_overlap", 1, 600, -140, 420, true},
    {"left_touching", 1, 600, -140, 395, false},
    {"left_inner_edge_touching", 1, 600, -140, 460, false},
};

class ProjectileBoxTest : public ::testing::TestWithParam<ProjectileBoxCase> {};

TEST_P(ProjectileBoxTest, Placement) {
  const ProjectileBoxCase& c = GetParam();
  ProjectileHitMatch m(22, c.Facing, c.X, c.XOff, 30);
  m.Stand(2, c.DefenderX, c.Facing == 2 ? 1 : 2);
  CheckHit(m.Fld, m.Fld.Sounds);
  EXPECT_EQ(IsTrue(m.F(2).HitFlag), c.WantHit);
  EXPECT_EQ(m.F(2).Energy, c.WantHit ? 964 : 1000);
  EXPECT_EQ(m.F(1).State, c.WantHit ? 2 : 22);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProjectileBoxTest, ::testing::ValuesIn(kProjectileBoxCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(CheckHit, ProjectileHitBigSparkAndStance) {
  ProjectileHitMatch m(22, 2, 200, 100, 39);  // a knock-down digit on the launch frame
  m.Stand(2, 290, 1);
  CheckHit(m.Fld, m.Fld.Sounds);
  EXPECT_TRUE(IsTrue(m.F(2).HitFlag));
  EXPECT_EQ(m.Fld.BigBlowTicks, 2);
  EXPECT_EQ(m.Fld.BigBlowPos(1), 320 - 35);
  EXPECT_EQ(m.Fld.BigBlowPos(2), 340);
  EXPECT_EQ(m.F(2).Energy, 1000 - 47);  // CInt(39 x 1.2) = 47
  EXPECT_EQ(m.F(1).State, 2);
  EXPECT_EQ(m.F(1).Frame, 1);
  // The knock-down test reads the thrower's stance frame: a stagger.
  EXPECT_EQ(m.F(2).State, 7);
  EXPECT_TRUE(IsTrue(m.Fld.HitPause(2)));
}

TEST(CheckHit, SuperProjectileStoppedStillTakes100) {
  ProjectileHitMatch m(15, 2, 200, 100, 30);
  m.Stand(2, 290, 1);
  m.F(2).Actions(2).Frames(1).Guard1 = VbTrue;
  m.F(2).HitFlag = VbTrue;
  CheckHit(m.Fld, m.Fld.Sounds);
  EXPECT_FALSE(IsTrue(m.F(2).HitFlag));
  EXPECT_EQ(m.F(2).Energy, 900);
  EXPECT_EQ(m.Fld.FireHitTicks, 2);
  EXPECT_EQ(m.Fld.FireHitPos(1), 320 - 35);
  EXPECT_EQ(m.Fld.FireHitPos(2), 370);
  EXPECT_EQ(m.Fld.BigBlowTicks, 0);
  EXPECT_EQ(m.F(1).State, 2);
  EXPECT_EQ(m.F(2).State, 2);
  EXPECT_EQ(m.Playing(), (std::vector<int>{12}));  // the defender's hit voice
}

class StoppedProjectileTest : public ::testing::TestWithParam<bool> {};

TEST_P(StoppedProjectileTest, ActionTwentyTwoTakesNothingAndLeavesHitFlag) {
  bool bHitBefore = GetParam();
  ProjectileHitMatch m(22, 2, 200, 100, 30);
  m.Stand(2, 290, 1);
  m.F(2).Actions(2).Frames(1).Guard1 = VbTrue;
  m.F(2).HitFlag = Flag(bHitBefore);
  CheckHit(m.Fld, m.Fld.Sounds);
  EXPECT_EQ(IsTrue(m.F(2).HitFlag), bHitBefore);
  EXPECT_EQ(m.F(2).Energy, 1000);
  EXPECT_EQ(m.Fld.FireHitTicks, 2);
  EXPECT_EQ(m.F(1).State, 2);
}

INSTANTIATE_TEST_SUITE_P(HitFlagBefore, StoppedProjectileTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "set" : "clear"); });

TEST(CheckHit, ProjectileIgnoredWhileDefenderPaused) {
  ProjectileHitMatch m(22, 2, 200, 100, 30);
  m.Stand(2, 290, 1);
  m.Fld.HitPause(2) = VbTrue;
  CheckHit(m.Fld, m.Fld.Sounds);
  EXPECT_EQ(m.F(2).Energy, 1000);
  EXPECT_FALSE(IsTrue(m.F(2).HitFlag));
  EXPECT_EQ(m.Fld.FireHitTicks, 2);
  EXPECT_EQ(m.F(1).State, 2);
}

TEST(CheckHit, ProjectileMoveBeforeLaunchCountsAsProjectileContact) {
  HitMatch m;
  m.Both([](FighterRecord& f) { SetFrame(f, 22, 1, 2, 0, 0, 10); });
  m.F(1).State = 22;
  m.F(1).Frame = 1;
  m.F(1).X = 300;
  m.F(1).Facing = 2;
  m.Stand(2, 380, 1);
  CheckHit(m.Fld, m.Fld.Sounds);
  EXPECT_EQ(m.F(2).Energy, 988);
  EXPECT_EQ(m.Fld.BigBlowTicks, 2);
  EXPECT_EQ(m.F(1).State, 2);
  EXPECT_EQ(m.F(1).Frame, 1);
}

// Both throw projectile 1 (image 1 box 0..40 x 0..20, 40 wide, height 360).
struct ClashMatch : FightMatch {
  ClashMatch(int nFrame2) {
    Both([](FighterRecord& f) {
      f.Fire1.Count = 1;
      f.Fire1.Life = 5;
      f.Fire1.W = 40;
      f.Fire1.Steps(1).BoxX2 = 40;
      f.Fire1.Steps(1).BoxY2 = 20;
      SetFrame(f, 22, 4, 1, 0, 0, 30);
    });
    Set(1, 4, 2, 100, 200);          // box 300..340
    Set(2, nFrame2, 1, 600, -265);   // box 335..375, body 630..670
  }
  void Set(int side, int frame, int facing, int x, int xoff) {
    FighterRecord& f = F(side);
    f.State = 22;
    f.Frame = static_cast<Integer>(frame);
    f.Facing = static_cast<Integer>(facing);
    f.X = static_cast<Integer>(x);
    f.FireImage = 1;
    f.Fire1.XOff = static_cast<Integer>(xoff);
    f.Fire1.Y = 360;
  }
};

TEST(CheckHit, ProjectilesClash) {
  ClashMatch m(6);
  m.Fld.Sounds.Play(5);
  m.Fld.Sounds.Play(13);
  CheckHit(m.Fld, m.Fld.Sounds);
  EXPECT_EQ(m.Fld.BlowTicks, 2);
  EXPECT_EQ(m.Fld.BlowPos(1, 1), 340 - 78);
  EXPECT_EQ(m.Fld.BlowPos(1, 2), 360);
  EXPECT_EQ(m.Fld.BlowPos(2, 1), 335 - 78);
  EXPECT_EQ(m.Fld.BlowPos(2, 2), 360);
  EXPECT_EQ(m.F(1).State, 22);
  EXPECT_EQ(m.F(2).State, 22);
  EXPECT_TRUE(m.Playing().empty());
  EXPECT_EQ(m.F(1).Energy, 1000);
  EXPECT_EQ(m.F(2).Energy, 1000);
}

TEST(CheckHit, ProjectilesClashFacingTheOtherWay) {
  ClashMatch m(6);
  m.Set(1, 4, 1, 600, -265);
  m.Set(2, 6, 2, 100, 200);
  CheckHit(m.Fld, m.Fld.Sounds);
  EXPECT_EQ(m.Fld.BlowTicks, 2);
  EXPECT_EQ(m.Fld.BlowPos(2, 1), 340 - 78);
  EXPECT_EQ(m.Fld.BlowPos(1, 1), 335 - 78);
}

TEST(CheckHit, NoHitIsTestedAfterAClash) {
  ClashMatch m(6);
  m.Set(1, 4, 2, 100, 20);    // box 120..160
  m.Set(2, 6, 1, 600, -450);  // box 150..190, over side 1's body 130..170
  CheckHit(m.Fld, m.Fld.Sounds);
  EXPECT_EQ(m.Fld.BlowTicks, 2);
  EXPECT_EQ(m.F(1).Energy, 1000);
  EXPECT_FALSE(IsTrue(m.F(1).HitFlag));
  m.Fld.BlowTicks = 0;
  m.Set(1, 3, 2, 100, 20);  // side 1 not yet launched: no clash, and the hit lands
  CheckHit(m.Fld, m.Fld.Sounds);
  EXPECT_EQ(m.Fld.BlowTicks, 0);
  EXPECT_EQ(m.F(1).Energy, 964);
}

TEST(CheckHit, NoClashBeforeTheSecondLaunch) {
  ClashMatch m(3);
  m.Both([](FighterRecord& f) { SetFrame(f, 22, 3, 1); });
  CheckHit(m.Fld, m.Fld.Sounds);
  EXPECT_EQ(m.Fld.BlowTicks, 0);
}

TEST(CheckHit, NoClashWhenTheyHaveNotMet) {
  ClashMatch m(6);
  m.F(2).Fire1.XOff = -250;  // box 350..390: not yet past the other
  CheckHit(m.Fld, m.Fld.Sounds);
  EXPECT_EQ(m.Fld.BlowTicks, 0);
}

struct SoundCase {
  const char* Name;
  int DefenderMember;
  bool Projectile;
  std::vector<int> WantPlaying;
};

const SoundCase kSoundCases[] = {
    {"melee_side_2_member_1_voice", 1, false, {12}},
    {"melee_side_2_member_2_voice", 2, false, {16}},
    {"projectile_hit_sound_and_voice", 1, true, {3, 12}},
};

class HitSoundTest : public ::testing::TestWithParam<SoundCase> {};

TEST_P(HitSoundTest, Plays) {
  const SoundCase& c = GetParam();
  HitMatch m(true);
  m.Fld.ActiveMember(2) = static_cast<Integer>(c.DefenderMember);
  m.Fld.Sounds.Play(5);  // side 1's special-move voice
  if (c.Projectile) {
    m.Both([](FighterRecord& f) { SetFrame(f, 22, 1, 2, 0, 0, 10); });
    m.F(1).State = 22;
    m.F(1).Frame = 1;
    m.F(1).X = 300;
    m.F(1).Facing = 2;
  } else {
    m.Punch(1, 300, 2, 10);
  }
  m.Stand(2, 380, 1);
  CheckHit(m.Fld, m.Fld.Sounds);
  std::vector<int> want = c.WantPlaying;
  if (!c.Projectile) want.insert(want.begin(), 5);  // only a projectile contact stops it
  EXPECT_EQ(m.Playing(), want);
}

INSTANTIATE_TEST_SUITE_P(Cases, HitSoundTest, ::testing::ValuesIn(kSoundCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(CheckHit, MeleeHitOnAProjectileMoveStopsTheDefendersVoice) {
  HitMatch m;
  m.Fld.Sounds.Play(13);
  m.Punch(1, 300, 2, 10);
  m.Stand(2, 380, 1);
  m.F(2).State = 15;
  m.F(2).Frame = 1;
  CheckHit(m.Fld, m.Fld.Sounds);
  EXPECT_EQ(m.Playing(), (std::vector<int>{12}));
}

struct BadDataCase {
  const char* Name;
  int State, Frame, Sprite;
};

const BadDataCase kBadDataCases[] = {
    {"sprite_beyond_the_table", 20, 1, 41},
    {"sprite_zero", 20, 1, 0},
    {"frame_beyond_the_table", 20, 31, 1},
    {"frame_zero", 20, 0, 1},
    {"state_beyond_the_table", 31, 1, 1},
};

class BadDataTest : public ::testing::TestWithParam<BadDataCase> {};

TEST_P(BadDataTest, StepsSkippedAndTheCheckGoesOn) {
  const BadDataCase& c = GetParam();
  HitMatch m;
  m.Both([&](FighterRecord& f) { f.Actions(20).Frames(1).Sprite = static_cast<Integer>(c.Sprite); });
  m.F(2).State = static_cast<Integer>(c.State);
  m.F(2).Frame = static_cast<Integer>(c.Frame);
  m.F(2).X = 700;
  m.F(1).HitFlag = VbTrue;
  bool bResult = false;
  EXPECT_NO_THROW(bResult = CheckHit(m.Fld, m.Fld.Sounds));
  EXPECT_TRUE(bResult);
  EXPECT_FALSE(IsTrue(m.F(1).HitFlag));  // side 1's own test still ran
}

INSTANTIATE_TEST_SUITE_P(Cases, BadDataTest, ::testing::ValuesIn(kBadDataCases),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
