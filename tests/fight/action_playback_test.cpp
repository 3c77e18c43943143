// Action playback: defeat and the round-over test, the clash end, push-back
// while hit, the victory pose, stance turning, projectile life and images,
// jumps, crouch and guards, the end of an action and the walking steps.
#include <gtest/gtest.h>

#include "base/vb_error.h"
#include "fight/fight.h"
#include "fight_fixture.h"

namespace {

// A defeat overrides whatever the fighter was doing: staggering in action 7 becomes the fall,
// action 8. The switching tick only starts the fall, so the frame is 1 afterwards and not 2.
TEST(PlayActions, DefeatedFighterStartsToFall) {
  FightMatch m;
  m.Fld.Downed(1) = VbTrue;
  m.F(1).State = 7;
  m.F(1).Frame = 3;
  EXPECT_TRUE(PlayActions(m.Fld, 1));
  EXPECT_EQ(m.F(1).State, 8);
  EXPECT_EQ(m.F(1).Frame, 1);
}

// Action 10 already puts the fighter on the ground, so a defeat does not restart it as action 8.
// Six frames keep frame 2 short of the point where this action ends the round, 6 - 2 = 4, so the
// call simply plays frame 3.
TEST(PlayActions, DefeatedWhileKnockedDownKeepsPlayingActionTen) {
  FightMatch m;
  m.Both([](FighterRecord& f) { f.Actions(10).FrameCount = 6; });
  m.Fld.Downed(1) = VbTrue;
  m.F(1).State = 10;
  m.F(1).Frame = 2;
  EXPECT_TRUE(PlayActions(m.Fld, 1));
  EXPECT_EQ(m.F(1).State, 10);
  EXPECT_EQ(m.F(1).Frame, 3);
}

// For a downed fighter the return value is the opposite of the round-over flag: the call that ends
// the round returns false and leaves the frame where it was. Action 8 ends the round at its last
// frame, 5, action 10 from frame 6 - 2 = 4 on. Without a defeat, the last frame of action 8 leads
// to frame 1 of the next action and the round goes on.
struct RoundOverCase {
  const char* Name;
  bool Downed;
  int State, Frame;
  bool WantRoundOver;
  bool WantDecided;
  int WantFrame;
};

// Action 8 has 5 frames, action 10 has 6.
const RoundOverCase kRoundOverCases[] = {
    {"fall_before_its_end", true, 8, 4, false, true, 5},
    {"fall_at_its_last_frame", true, 8, 5, true, false, 5},
    {"action_ten_two_before_the_end", true, 10, 3, false, true, 4},
    {"action_ten_at_count_minus_two", true, 10, 4, true, false, 4},
    {"action_ten_beyond", true, 10, 6, true, false, 6},
    {"not_downed_fall_ends_normally", false, 8, 5, false, true, 1},
};

// A fall of no frames (or a negative count) ends the round at once, instead
// of swapping between fall and stance for ever.
TEST(PlayActions, AFallWithoutFramesStillEndsTheRound) {
  for (int nCount : {0, -3}) {
    FightMatch m;
    m.Both([nCount](FighterRecord& f) { f.Actions(8).FrameCount = static_cast<Integer>(nCount); });
    m.Fld.Downed(2) = VbTrue;
    m.F(2).State = 2;
    m.F(2).Frame = 1;
    EXPECT_TRUE(PlayActions(m.Fld, 2));  // the fall starts
    EXPECT_EQ(m.F(2).State, 8);
    // Frame 1 already lies past a count of 0 or -3, so the second call finds the fall finished.
    // The first call cannot end the round, because it only changes the action from 2 to 8.
    EXPECT_FALSE(PlayActions(m.Fld, 2)) << nCount;
    EXPECT_TRUE(IsTrue(m.Fld.RoundOver)) << nCount;
  }
}

class RoundOverTest : public ::testing::TestWithParam<RoundOverCase> {};

TEST_P(RoundOverTest, FallEnd) {
  const RoundOverCase& c = GetParam();
  FightMatch m;
  m.Both([](FighterRecord& f) {
    f.Actions(8).FrameCount = 5;
    f.Actions(10).FrameCount = 6;
  });
  m.Fld.Downed(2) = Flag(c.Downed);
  m.F(2).State = static_cast<Integer>(c.State);
  m.F(2).Frame = static_cast<Integer>(c.Frame);
  EXPECT_EQ(PlayActions(m.Fld, 2), c.WantDecided);
  EXPECT_EQ(IsTrue(m.Fld.RoundOver), c.WantRoundOver);
  EXPECT_EQ(m.F(2).Frame, c.WantFrame);
}

INSTANTIATE_TEST_SUITE_P(Cases, RoundOverTest, ::testing::ValuesIn(kRoundOverCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// One call, made for side 2 alone, has to reset both fighters. The facing comes from the
// start-of-tick places: side 1 at 600 is right of side 2 at 300, so it faces left (1) and side 2
// faces right (2).
TEST(PlayActions, ClashEndPutsBothInStanceFacingByStartPlaces) {
  FightMatch m;
  m.Fld.BlowTicks = 1;
  m.P(1).X = 600;  // side 1 started the tick right of side 2
  m.P(2).X = 300;
  m.F(1).State = 22;
  m.F(1).Frame = 6;
  m.F(2).State = 15;
  m.F(2).Frame = 7;
  EXPECT_FALSE(PlayActions(m.Fld, 2));
  EXPECT_EQ(m.F(1).State, 2);
  EXPECT_EQ(m.F(1).Frame, 1);
  EXPECT_EQ(m.F(2).State, 2);
  EXPECT_EQ(m.F(2).Frame, 1);
  EXPECT_EQ(m.F(1).Facing, 1);
  EXPECT_EQ(m.F(2).Facing, 2);
}

// The push is 10 plus the opponent's DX when that is at least 1, otherwise 10, and it goes against
// the victim's facing: with DX 6, facing right gives 400 - 16 = 384 and facing left 416.
// Projectile actions 22 and 15 push 10 whatever their DX. Damage ending in digit 9 knocks down and
// does not push; -9 still pushes, because its remainder by 10 is -9 and not 9.
struct PushCase {
  const char* Name;
  bool HitFlag;
  int Facing;
  int AttackDamage1;   // Damage1 of the opponent's start-of-tick frame
  int OpponentState;   // the opponent's current action
  int OpponentDX;      // DX of the opponent's current frame
  int WantX;           // from X 400
};

const PushCase kPushCases[] = {
    {"facing_right_pushed_left_by_dx_plus_10", true, 2, 10, 20, 6, 384},
    {"facing_left_pushed_right", true, 1, 10, 20, 6, 416},
    {"dx_below_one_pushes_10", true, 2, 10, 20, 0, 390},
    {"negative_dx_pushes_10", true, 1, 10, 20, -5, 410},
    {"projectile_pushes_10", true, 2, 10, 22, 6, 390},
    {"super_projectile_pushes_10", true, 2, 10, 15, 6, 390},
    {"knock_down_blow_does_not_push", true, 2, 19, 20, 6, 400},
    {"minus_nine_is_not_a_knock_down_digit", true, 2, -9, 20, 6, 384},
    {"not_hit_not_pushed", false, 2, 10, 20, 6, 400},
};

class PushBackTest : public ::testing::TestWithParam<PushCase> {};

TEST_P(PushBackTest, AwayFromTheFacing) {
  const PushCase& c = GetParam();
  FightMatch m;
  // The opponent (side 2) stood in frame 2 of action 21 at the start of the
  // tick and is now in frame 3 of its current action.
  m.P(2).State = 21;
  m.P(2).Frame = 2;
  m.Both([&](FighterRecord& f) {
    // The two values are read at different moments: the damage from the frame the opponent held
    // when the tick began, the DX from the frame it holds now. Putting them in different frames
    // makes a mix-up of the two show in the final X.
    f.Actions(21).Frames(2).Damage1 = static_cast<Integer>(c.AttackDamage1);
    f.Actions(c.OpponentState).Frames(3).DX = static_cast<Integer>(c.OpponentDX);
  });
  m.F(2).State = static_cast<Integer>(c.OpponentState);
  m.F(2).Frame = 3;
  m.F(1).HitFlag = Flag(c.HitFlag);
  m.F(1).Facing = static_cast<Integer>(c.Facing);
  m.F(1).X = 400;
  m.F(1).State = 7;  // staggering: frame 1 of 4, no step of its own
  m.F(1).Frame = 1;
  PlayActions(m.Fld, 1);
  EXPECT_EQ(m.F(1).X, c.WantX);
}

INSTANTIATE_TEST_SUITE_P(Cases, PushBackTest, ::testing::ValuesIn(kPushCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// Heights are measured up from the floor at 440, so frame 2 at height 10 gives Y 430 and frame 3
// at height 25 gives 415. Once frame 3 of 3 is reached, further calls keep both frame and height
// and still return true.
TEST(PlayActions, VictoryPosePlaysOnceAndHolds) {
  FightMatch m;
  m.Both([](FighterRecord& f) {
    f.Actions(0).FrameCount = 3;
    SetFrame(f, 0, 2, 1, 10);
    SetFrame(f, 0, 3, 1, 25);
  });
  m.F(1).State = 0;
  m.F(1).Frame = 1;
  std::vector<int> frames, ys;
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(PlayActions(m.Fld, 1));
    frames.push_back(m.F(1).Frame);
    ys.push_back(m.F(1).Y);
  }
  EXPECT_EQ(frames, (std::vector<int>{2, 3, 3, 3}));
  EXPECT_EQ(ys, (std::vector<int>{430, 415, 415, 415}));
}

// Facing 1 is left and 2 is right. When both stand at the same X there is no side to turn to, so
// the fighter takes the opposite of the opponent's facing.
struct TurnCase {
  const char* Name;
  int X, OpponentStartX, OpponentFacing;
  int WantFacing;
};

const TurnCase kTurnCases[] = {
    {"left_of_opponent_faces_right", 100, 300, 1, 2},
    {"right_of_opponent_faces_left", 500, 300, 1, 1},
    {"same_x_opposite_of_left", 300, 300, 1, 2},
    {"same_x_opposite_of_right", 300, 300, 2, 1},
};

class StanceTurnTest : public ::testing::TestWithParam<TurnCase> {};

// The opponent's current X of 50 is chosen to give wrong answers if it were used: a fighter at 100
// would then be on its right and face left (1), while the start place 300 makes it face right (2).
TEST_P(StanceTurnTest, TurnsToTheOpponentsStartPlace) {
  const TurnCase& c = GetParam();
  FightMatch m;
  m.F(1).X = static_cast<Integer>(c.X);
  m.F(1).Facing = 1;
  m.P(2).X = static_cast<Integer>(c.OpponentStartX);
  m.F(2).X = 50;  // the current place does not count
  m.F(2).Facing = static_cast<Integer>(c.OpponentFacing);
  EXPECT_FALSE(PlayActions(m.Fld, 1));
  EXPECT_EQ(m.F(1).Facing, c.WantFacing);
}

INSTANTIATE_TEST_SUITE_P(Cases, StanceTurnTest, ::testing::ValuesIn(kTurnCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// Action 22 with 4 frames, its launch frame 4 at height 30; the projectile
// has two images: image 1 advances 20 and rises 0, image 2 advances 25 and
// rises 3. Life 3: it exists while Frame runs 4..6.
struct ProjectileMatch : FightMatch {
  explicit ProjectileMatch(int nLife, int nCount) {
    Both([&](FighterRecord& f) {
      // Heights 0, 10, 20 and 30 give Y 440, 430, 420 and 410 for the four pose frames.
      for (int n = 1; n <= 4; ++n) SetFrame(f, 22, n, 1, n * 10 - 10);
      SetFrame(f, 2, 1, 1, 7);  // the stance frame stands 7 high
      f.Fire1.Count = static_cast<Integer>(nCount);
      f.Fire1.Life = static_cast<Integer>(nLife);
      // The launch sets the projectile's Y to 440 - 90 = 350.
      f.Fire1.Y0 = 90;
      f.Fire1.Steps(1).Advance = 20;
      f.Fire1.Steps(2).Advance = 25;
      f.Fire1.Steps(2).Rise = 3;
    });
    F(1).State = 22;
    F(1).Frame = 1;
    F(1).Fire1.XOff = 100;
    F(1).Fire1.Y = 0;
  }
  struct Step {
    int Frame, Image, XOff, FireY, Y, State;
    bool Decided;
    // Lets a test compare whole sequences of ticks in one expectation.
    bool operator==(const Step&) const = default;
  };
  Step Play() {
    // The call has to finish before the fields are read. Written as the last item of the braced
    // list, it would run after the others and they would hold the values of the tick before.
    bool bDecided = PlayActions(Fld, 1);
    FighterRecord& f = F(1);
    return {f.Frame, f.FireImage, f.Fire1.XOff, f.Fire1.Y, f.Y, f.State, bDecided};
  }
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// ProjectileMatch. With it, a failed comparison prints the fields by name.
void PrintTo(const ProjectileMatch::Step& s, std::ostream* os) {
  *os << "{frame " << s.Frame << ", image " << s.Image << ", xoff " << s.XOff << ", fireY " << s.FireY << ", y "
      << s.Y << ", state " << s.State << ", decided " << s.Decided << "}";
}

// In flight, the image is ((frame before the call - 4) Mod Count) + 1. Frame 4 gives image 1, so
// XOff goes from 100 to 120; frame 5 gives image 2, so XOff becomes 145 and Y 350 - 3 = 347. Frame
// 6 is the last of life 3 (4 + 3 - 1), so the next call ends the move in stance at 440 - 7 = 433
// and leaves the image and the projectile's place as they were.
TEST(PlayActions, ProjectileLifeAndImagesFacingRight) {
  ProjectileMatch m(3, 2);
  std::vector<ProjectileMatch::Step> steps;
  for (int i = 0; i < 6; ++i) steps.push_back(m.Play());
  std::vector<ProjectileMatch::Step> want = {
      {2, 1, 100, 0, 430, 22, true},    // pose
      {3, 1, 100, 0, 420, 22, true},
      {4, 1, 100, 350, 410, 22, true},  // launch frame: the projectile's height is set
      {5, 1, 120, 350, 410, 22, true},  // in flight, image 1, the pose holds
      {6, 2, 145, 347, 410, 22, true},  // image 2
      {1, 2, 145, 347, 433, 2, true},   // the end: stance, at the stance frame's height
  };
  EXPECT_EQ(steps, want);
}

// Of the five calls three play the pose and two fly, and each advance is subtracted when facing
// left, ending at 55.
TEST(PlayActions, ProjectileFacingLeftMovesLeft) {
  ProjectileMatch m(3, 2);
  m.F(1).Facing = 1;
  m.F(1).X = 800;
  for (int i = 0; i < 5; ++i) m.Play();
  EXPECT_EQ(m.F(1).Fire1.XOff, 100 - 20 - 25);
}

// With life 1 the only live frame is 4, the launch itself, so the next call ends the move without
// a flight step.
TEST(PlayActions, ProjectileWithLifeOneLastsOneTick) {
  ProjectileMatch m(1, 1);
  m.F(1).Frame = 3;
  EXPECT_EQ(m.Play().Frame, 4);
  ProjectileMatch::Step end = m.Play();
  EXPECT_EQ(end.State, 2);
  EXPECT_EQ(end.Frame, 1);
}

// The image formula must not be applied before the launch: at frame 1 with two images it would
// give ((1 - 4) Mod 2) + 1 = 0, which is no image.
TEST(PlayActions, ProjectileImageBeforeLaunchIsOneWhateverTheCount) {
  for (int nCount : {1, 2, 3}) {
    ProjectileMatch m(8, nCount);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(m.Play().Image, 1) << "count " << nCount;
  }
}

// The first three calls play the pose; the other five start from frames 4 to 8 and give 1, 2, 3,
// 1, 2. Life 9 keeps the projectile alive up to frame 12, so the move does not end within the
// eight calls.
TEST(PlayActions, ProjectileImagesCycle) {
  ProjectileMatch m(9, 3);
  std::vector<int> images;
  for (int i = 0; i < 8; ++i) images.push_back(m.Play().Image);
  EXPECT_EQ(images, (std::vector<int>{1, 1, 1, 1, 2, 3, 1, 2}));
}

class ProjectileWithoutImagesTest : public ::testing::TestWithParam<int> {};

// Count is the divisor of the image formula, so a count of zero or less has to be caught first.
// The move then ends on its first tick, during the pose, just as a finished flight does: stance
// height 433, turned towards the opponent, with the projectile's offset untouched.
TEST_P(ProjectileWithoutImagesTest, MoveEndsAtOnce) {
  ProjectileMatch m(3, GetParam());
  m.F(1).X = 900;  // right of side 2's start place
  ProjectileMatch::Step step = m.Play();
  EXPECT_TRUE(step.Decided);
  EXPECT_EQ(step.State, 2);
  EXPECT_EQ(step.Frame, 1);
  EXPECT_EQ(step.Y, 433);
  EXPECT_EQ(m.F(1).Facing, 1);
  EXPECT_EQ(step.XOff, 100);
}

// GoogleTest allows only letters, digits and underscores in these names, so -2 is spelled minus_2.
INSTANTIATE_TEST_SUITE_P(Counts, ProjectileWithoutImagesTest, ::testing::Values(0, -2), [](const auto& info) {
  return "count_" + (info.param < 0 ? "minus_" + std::to_string(-info.param) : std::to_string(info.param));
});

// Life 9 keeps frame 7 in flight, so the call gets as far as looking up the image's step instead
// of ending the move.
TEST(PlayActions, ProjectileImageBeyondItsStepsIsARunTimeError) {
  ProjectileMatch m(9, 5);
  m.F(1).Frame = 7;  // image ((7 - 4) Mod 5) + 1 = 4: no such step
  EXPECT_THROW(PlayActions(m.Fld, 1), VbError);
}

// Control 0 is a player and 1 the computer. Only a player's held down key turns the end of the
// move into a crouch (3) instead of the stance (2).
struct ProjectileEndCase {
  const char* Name;
  int Control;
  bool HeldDown;
  int WantState;
};

const ProjectileEndCase kProjectileEndCases[] = {
    {"player_holding_down_crouches", 0, true, 3},
    {"player_stands", 0, false, 2},
    {"computer_ignores_held_down", 1, true, 2},
};

class ProjectileEndTest : public ::testing::TestWithParam<ProjectileEndCase> {};

TEST_P(ProjectileEndTest, CrouchRule) {
  const ProjectileEndCase& c = GetParam();
  ProjectileMatch m(3, 1);
  m.Fld.Control(1) = static_cast<Integer>(c.Control);
  m.Fld.HeldDown(1) = Flag(c.HeldDown);
  // With life 3, frame 6 is the last live one, so this call is the one that ends the move.
  m.F(1).Frame = 6;
  m.F(1).X = 900;  // right of side 2's start place: turns left
  EXPECT_TRUE(PlayActions(m.Fld, 1));
  EXPECT_EQ(m.F(1).State, c.WantState);
  EXPECT_EQ(m.F(1).Facing, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProjectileEndTest, ::testing::ValuesIn(kProjectileEndCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// The advances 30 and 7 differ so that the offsets show which projectile moved. Frame 4 is the
// launch frame, so a single call already makes the first flight step.
TEST(PlayActions, SuperMoveUsesTheSecondProjectile) {
  FightMatch m;
  m.Both([](FighterRecord& f) {
    f.Fire2.Count = 1;
    f.Fire2.Life = 5;
    f.Fire2.Steps(1).Advance = 30;
    f.Fire1.Count = 1;
    f.Fire1.Life = 5;
    f.Fire1.Steps(1).Advance = 7;
  });
  m.F(1).State = 15;
  m.F(1).Frame = 4;
  PlayActions(m.Fld, 1);
  EXPECT_EQ(m.F(1).Fire2.XOff, 30);
  EXPECT_EQ(m.F(1).Fire1.XOff, 0);
}

// Newest is the latest entry of the command history; its first letter, H or F in either case,
// turns a plain jump (11) into a hand jump (12) or foot jump (13), and a jump already turned stays
// as it is. MoveDir 1 is forward, 2 backward and 0 straight up, so the sign of the 15-pixel step
// depends on it together with the facing.
struct JumpCase {
  const char* Name;
  int State;
  const char* Newest;
  int Facing, MoveDir;
  int WantState, WantX;
};

// Frame 2 of each jump steps DX 15 at height 60; from X 400.
const JumpCase kJumpCases[] = {
    {"hand_command_turns_to_hand_jump", 11, "H1", 2, 0, 12, 400},
    {"lower_case_hand", 11, "h2", 2, 0, 12, 400},
    {"foot_command_turns_to_foot_jump", 11, "F2", 2, 0, 13, 400},
    {"other_command_stays", 11, "U", 2, 0, 11, 400},
    {"hand_jump_keeps_its_action", 12, "F1", 2, 0, 12, 400},
    {"facing_right_forward_moves_right", 11, "", 2, 1, 11, 415},
    {"facing_right_backward_moves_left", 11, "", 2, 2, 11, 385},
    {"facing_left_backward_moves_right", 11, "", 1, 2, 11, 415},
    {"facing_left_forward_moves_left", 11, "", 1, 1, 11, 385},
};

class JumpTest : public ::testing::TestWithParam<JumpCase> {};

TEST_P(JumpTest, FrameOn) {
  const JumpCase& c = GetParam();
  FightMatch m;
  m.Both([](FighterRecord& f) {
    // All three jumps get the same second frame, so Y is 440 - 60 = 380 whichever action the
    // command selects. The change of action does not cost a tick: the frame still goes from 1 to
    // 2.
    for (int k = 11; k <= 13; ++k) SetFrame(f, k, 2, 1, 60, 15);
  });
  FighterRecord& f = m.F(1);
  f.State = static_cast<Integer>(c.State);
  f.Frame = 1;
  f.History(1) = c.Newest;
  f.Facing = static_cast<Integer>(c.Facing);
  f.MoveDir = static_cast<Integer>(c.MoveDir);
  f.X = 400;
  EXPECT_TRUE(PlayActions(m.Fld, 1));
  EXPECT_EQ(f.State, c.WantState);
  EXPECT_EQ(f.Frame, 2);
  EXPECT_EQ(f.Y, 380);
  EXPECT_EQ(f.X, c.WantX);
}

INSTANTIATE_TEST_SUITE_P(Cases, JumpTest, ::testing::ValuesIn(kJumpCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// A jump that ends keeps its Y of 420, unlike an ordinary action, which is put on the floor, and a
// projectile move, which takes the stance height.
TEST(PlayActions, LandingGoesToStanceWithoutControl) {
  FightMatch m;
  FighterRecord& f = m.F(1);
  f.State = 13;
  f.Frame = 4;
  f.Y = 420;
  f.X = 800;
  f.Facing = 2;
  EXPECT_TRUE(PlayActions(m.Fld, 1));
  EXPECT_EQ(f.State, 2);
  EXPECT_EQ(f.Frame, 1);
  EXPECT_EQ(f.Facing, 1);  // turned to side 2 at 700
  EXPECT_EQ(f.Y, 420);     // the height is left to the next action
}

// Here both places come from the start of the tick, 650 against 700, so the fighter faces right.
// The stance instead compares the fighter's current X with the opponent's start place; with that
// rule 750 would face left and this test would fail.
TEST(PlayActions, CrouchAndGuardsLastOneTickAndTurnByTheStartPlace) {
  for (int nState : {3, 4, 5}) {
    FightMatch m;
    FighterRecord& f = m.F(1);
    f.State = static_cast<Integer>(nState);
    f.Frame = 2;
    f.Facing = 1;
    f.X = 750;       // now right of side 2 (start place 700) ...
    m.P(1).X = 650;  // ... but it started the tick left of it
    EXPECT_FALSE(PlayActions(m.Fld, 1)) << nState;
    EXPECT_EQ(f.State, 2) << nState;
    EXPECT_EQ(f.Frame, 1) << nState;
    EXPECT_EQ(f.Facing, 2) << nState;
  }
}

// An ordinary action at its last frame would go to stance; the charge stays at frame 4, and the
// call returns false.
TEST(PlayActions, ChargeHoldsItsLastFrame) {
  FightMatch m;
  m.F(1).State = 1;
  m.F(1).Frame = 4;
  EXPECT_FALSE(PlayActions(m.Fld, 1));
  EXPECT_EQ(m.F(1).State, 1);
  EXPECT_EQ(m.F(1).Frame, 4);
}

// Three heights tell the possible results apart: 410 would be the attack's last frame, 433 the
// stance frame, and 440 is the floor.
TEST(PlayActions, OrdinaryActionEndsOnTheFloorNotAtStanceHeight) {
  FightMatch m;
  m.Both([](FighterRecord& f) {
    SetFrame(f, 2, 1, 1, 7);
    SetFrame(f, 20, 4, 1, 30);
  });
  FighterRecord& f = m.F(1);
  f.State = 20;
  f.Frame = 4;
  f.Y = 410;
  EXPECT_TRUE(PlayActions(m.Fld, 1));
  EXPECT_EQ(f.State, 2);
  EXPECT_EQ(f.Frame, 1);
  EXPECT_EQ(f.Y, 440);
}

// Frame 1 is already past a count of 0, so the action ends the same way as one that has played its
// last frame.
TEST(PlayActions, ActionWithoutFramesEndsAtOnce) {
  FightMatch m;
  m.Both([](FighterRecord& f) { f.Actions(25).FrameCount = 0; });
  m.F(1).State = 25;
  m.F(1).Frame = 1;
  EXPECT_TRUE(PlayActions(m.Fld, 1));
  EXPECT_EQ(m.F(1).State, 2);
}

// Actions are numbered 0 to 30, so 31 is the first number outside the table.
TEST(PlayActions, StateBeyondTheTableIsARunTimeError) {
  FightMatch m;
  m.F(1).State = 31;
  EXPECT_THROW(PlayActions(m.Fld, 1), VbError);
}

// Only a walk forward while facing right adds the sprite widths. X is the left edge, so the front
// edge starts at 400 + 120 = 520; the new X of 449 puts it at 449 + 80 = 529, exactly the 9-pixel
// step further. Facing left, the front edge is X itself and needs no correction. A player's walk
// returns false, the computer's walk and any attack here return true.
struct StepCase {
  const char* Name;
  int State, Facing, MoveDir, Control;
  int WantX;
  bool WantDecided;
};

// Frame 2 of each action steps DX 9 and shows sprite 3 (80 wide); the walk
// started the tick in frame 1 on sprite 4 (120 wide). From X 400.
const StepCase kStepCases[] = {
    {"walk_right_forward_keeps_the_front_edge", 6, 2, 1, 0, 400 + 9 + 120 - 80, false},
    {"walk_right_backward", 6, 2, 2, 0, 391, false},
    {"walk_left_backward_moves_right", 6, 1, 2, 0, 409, false},
    {"walk_left_forward", 6, 1, 1, 0, 391, false},
    {"computer_walk_is_decided", 6, 2, 2, 1, 391, true},
    {"attack_facing_right", 20, 2, 0, 0, 409, true},
    {"attack_facing_left", 20, 1, 0, 0, 391, true},
    {"attack_ignores_move_direction", 20, 2, 2, 0, 409, true},
};

class NextFrameTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(NextFrameTest, Step) {
  const StepCase& c = GetParam();
  FightMatch m;
  m.Both([&](FighterRecord& f) {
    SetFrame(f, c.State, 1, 4);
    SetFrame(f, c.State, 2, 3, 5, 9);
  });
  m.Fld.Control(1) = static_cast<Integer>(c.Control);
  FighterRecord& f = m.F(1);
  f.State = static_cast<Integer>(c.State);
  f.Frame = 1;
  f.Facing = static_cast<Integer>(c.Facing);
  f.MoveDir = static_cast<Integer>(c.MoveDir);
  f.X = 400;
  // Has to come after the state and frame are set, so that the start-of-tick record holds frame 1
  // of this action and its 120-wide sprite.
  m.Snapshot();
  EXPECT_EQ(PlayActions(m.Fld, 1), c.WantDecided);
  EXPECT_EQ(f.Frame, 2);
  EXPECT_EQ(f.Y, 435);
  EXPECT_EQ(f.X, c.WantX);
}

INSTANTIATE_TEST_SUITE_P(Cases, NextFrameTest, ::testing::ValuesIn(kStepCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(PlayActions, WalkWidthTermsUseTheStartOfTickSprite) {
  FightMatch m;
  m.Both([](FighterRecord& f) {
    SetFrame(f, 6, 2, 3, 0, 9);   // 80 wide
    SetFrame(f, 20, 3, 4);        // 120 wide
  });
  // Taken before the walk is set up, and the start record is then changed by hand, so that the
  // start of the tick and the present differ. The old width of 120 can then come only from frame 3
  // of action 20, and the new width of 80 from walk frame 2.
  m.Snapshot();
  FighterRecord& f = m.F(1);
  f.State = 6;
  f.Frame = 1;
  f.Facing = 2;
  f.MoveDir = 1;
  f.X = 400;
  m.P(1).State = 20;  // the tick started in frame 3 of action 20
  m.P(1).Frame = 3;
  PlayActions(m.Fld, 1);
  EXPECT_EQ(f.X, 400 + 9 + 120 - 80);
}

}  // namespace
