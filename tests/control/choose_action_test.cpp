// The keyboard side's decision: switching, charging, jumps, movement with the
// Down latch, the walk in progress, crouching attacks, the command-move scan
// with its in-place rewriting, the gauge rules, projectile starts, and the
// "Setstate Error" box on inconsistent character data.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "control/control.h"
#include "case_name.h"
#include "control_fixture.h"

namespace {

// Runs one keyboard decision per case and compares the fighter record, gauge, sounds and error
// boxes with the expected outcome. A case reaches ChooseAction by three routes: the held keys that
// Hold writes, the taps in the fighter's History, and the previous tick's records reached through
// P. Movement and charging follow the held keys, jumps and command moves follow the history, and a
// crouching attack needs both. The table structs keep inputs beside expected results, and the
// TEST_P bodies write the inputs before the single call. At the end, 400 scrambled matches tie a
// failed decision to exactly one box.
enum HeldKey : unsigned {
  kUp = 1,
  kDown = 2,
  kLeft = 4,
  kRight = 8,
  kH1 = 16,
  kH2 = 32,
  kF1 = 64,
  kF2 = 128,
};

// Writes all eight held flags from the mask, so a key missing from it is released and a second
// call replaces the first instead of adding to it. The tap history is not touched; a case that
// needs a tap has to put it into History itself.
void Hold(frmFld& fld, int side, unsigned keys) {
  fld.HeldUp(side) = Flag(keys & kUp);
  fld.HeldDown(side) = Flag(keys & kDown);
  fld.HeldLeft(side) = Flag(keys & kLeft);
  fld.HeldRight(side) = Flag(keys & kRight);
  fld.HeldH1(side) = Flag(keys & kH1);
  fld.HeldH2(side) = Flag(keys & kH2);
  fld.HeldF1(side) = Flag(keys & kF1);
  fld.HeldF2(side) = Flag(keys & kF2);
}

// Reads the five slots in index order, slot 1 being the newest tap. The slots are two characters
// wide and padded with blanks, so a lone D comes back as "D " and an empty slot as two blanks;
// expected lists have to spell the padding out.
std::vector<std::string> HistoryOf(const FighterRecord& f) {
  std::vector<std::string> slots;
  for (int l = 1; l <= 5; ++l) slots.push_back(f.History(l).Str());
  return slots;
}

// ---- Standing, crouching, guarding, walking ----

struct MoveCase {
  const char* szName;
  Integer nFacing;
  unsigned keys;
  // True stands for an earlier tap of Down. It changes what the toward key means: facing right,
  // Right then backs off or guards, and facing left, Left then leaves the fighter standing.
  bool bDownLatch;
  // Written to the opponent's previous-tick record. It decides what backing away becomes: 12, 13
  // and 16 turn it into the standing guard 4, while 2 and 11 leave it a walk back, state 6 with
  // MoveDir 2.
  Integer nOpponentPrevState;
  // Crouching facing right gives 300 + 3 = 303 and facing left 300 - 3 = 297. A forward walk
  // facing right gives 300 + 6 - 20 = 286, while a walk back has no width term: 300 - 6 = 294. A
  // new action starts at frame 1; going on standing moves to frame 2 and leaves x alone.
  Integer nState, nMoveDir, nX, nFrame;
};

// Side 1 at x 300 in stance frame 1; frame 1 of action k steps k pixels; the
// walk's first sprite is 20 wider than the stance sprite, so a right-facing
// walker's left edge moves 6 - 20.
const MoveCase kMoveCases[] = {
    {"no key stands", 2, 0, false, 2, 2, 0, 300, 2},
    {"down crouches", 2, kDown, false, 2, 3, 0, 303, 1},
    {"down and left facing right guards low", 2, kDown | kLeft, false, 2, 5, 0, 305, 1},
    {"down and left facing left crouches", 1, kDown | kLeft, false, 2, 3, 0, 297, 1},
    {"down and right facing right crouches", 2, kDown | kRight, false, 2, 3, 0, 303, 1},
    {"down and right facing left guards low", 1, kDown | kRight, false, 2, 5, 0, 295, 1},
    {"right facing right walks forward", 2, kRight, false, 2, 6, 1, 286, 1},
    {"right facing right after a down tap walks back", 2, kRight, true, 2, 6, 2, 294, 1},
    {"right facing right after a down tap guards", 2, kRight, true, 12, 4, 0, 304, 1},
    {"right facing left walks back", 1, kRight, false, 2, 6, 2, 306, 1},
    {"right facing left guards against a jump", 1, kRight, false, 13, 4, 0, 296, 1},
    {"left facing right walks back", 2, kLeft, false, 2, 6, 2, 294, 1},
    {"left facing right guards against a command move", 2, kLeft, false, 16, 4, 0, 304, 1},
    {"left facing right does not guard a plain jump", 2, kLeft, false, 11, 6, 2, 294, 1},
    {"left facing left walks forward", 1, kLeft, false, 2, 6, 1, 294, 1},
    {"left facing left after a down tap stands", 1, kLeft, true, 2, 2, 0, 300, 2},
    {"right before left", 2, kLeft | kRight, false, 2, 6, 1, 286, 1},
    {"down latch alone stands", 2, 0, true, 2, 2, 0, 300, 2},
};

class ChooseMovement : public ::testing::TestWithParam<MoveCase> {};

TEST_P(ChooseMovement, PicksStateStepAndClearsLatch) {
  const MoveCase& c = GetParam();
  ControlMatch m;
  m.F(1).Facing = m.P(1).Facing = c.nFacing;
  m.P(2).State = c.nOpponentPrevState;
  Hold(m.Fld, 1, c.keys);
  m.Fld.DownLatch(1) = Flag(c.bDownLatch);

  ASSERT_TRUE(ChooseAction(m.Fld, 1));
  EXPECT_EQ(m.F(1).State, c.nState);
  EXPECT_EQ(m.F(1).MoveDir, c.nMoveDir);
  EXPECT_EQ(m.F(1).X, c.nX);
  EXPECT_EQ(m.F(1).Frame, c.nFrame);
  EXPECT_EQ(m.F(1).Y, 440);
  EXPECT_EQ(m.Fld.DownLatch(1), VbFalse);
  EXPECT_TRUE(m.Sys.Boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, ChooseMovement, ::testing::ValuesIn(kMoveCases),
                         ByCaseName());

// Puts the attack in one tick and the stance in the other, then swaps them. Action 16 in the
// previous record gives guard 4; the same action in the current record gives walk 6. A decision
// that read the current state would get both rounds the wrong way round.
TEST(ChooseMovementSide2, GuardLooksAtTheOpponentsPreviousState) {
  // Side 2 faces left, so Right backs away from side 1.
  for (bool bPrevAttacking : {true, false}) {
    ControlMatch m;
    m.F(1).State = bPrevAttacking ? 2 : 16;
    m.P(1).State = bPrevAttacking ? 16 : 2;
    Hold(m.Fld, 2, kRight);
    ASSERT_TRUE(ChooseAction(m.Fld, 2));
    EXPECT_EQ(m.F(2).State, bPrevAttacking ? 4 : 6) << bPrevAttacking;
  }
}

// ---- The walk in progress ----

struct WalkCase {
  const char* szName;
  unsigned keys;
  // Where the fighter stood one tick earlier. Frame 3 of the walk has another frame to come, so
  // the walk goes on; frame 4 is the last, so it starts again at frame 1 and steps to 320 - 6 =
  // 314.
  Integer nPrevState, nPrevFrame;
  Integer nState, nFrame, nX;
  // True just where the walk goes on; starting, restarting and standing up use the latch up.
  bool bLatchAfter;
};

// Facing right at x 320 in frame 3 of the walk, Left held after a Down tap:
// walking backward, 6 pixels a first frame.
const WalkCase kWalkCases[] = {
    {"walk back in progress goes on", kLeft, 6, 3, 6, 3, 320, true},
    {"walk back at its last frame restarts", kLeft, 6, 4, 6, 1, 314, false},
    {"walk after another action starts", kLeft, 3, 1, 6, 1, 314, false},
    {"standing up from a walk is not held", 0, 6, 1, 2, 4, 320, false},
};

class ChooseWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(ChooseWalk, ContinuationLeavesFrameXAndLatch) {
  const WalkCase& c = GetParam();
  ControlMatch m;
  m.F(1).State = 6;
  m.F(1).Frame = 3;
  m.F(1).X = 320;
  m.P(1).State = c.nPrevState;
  m.P(1).Frame = c.nPrevFrame;
  Hold(m.Fld, 1, c.keys);
  m.Fld.DownLatch(1) = VbTrue;

  ASSERT_TRUE(ChooseAction(m.Fld, 1));
  EXPECT_EQ(m.F(1).State, c.nState);
  EXPECT_EQ(m.F(1).Frame, c.nFrame);
  EXPECT_EQ(m.F(1).X, c.nX);
  EXPECT_EQ(m.Fld.DownLatch(1), Flag(c.bLatchAfter));
  if (c.nState == 6) {
    EXPECT_EQ(m.F(1).MoveDir, 2);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, ChooseWalk, ::testing::ValuesIn(kWalkCases), ByCaseName());

// ---- Charging and switching ----

struct ChargeCase {
  // Gauge before and after one tick of charging: 10 more, held at 125. From 110 it reaches 120;
  // from 120 the sum 130 is cut to 125.
  Integer nPower;
  Integer nPowerAfter;
};

class ChooseCharge : public ::testing::TestWithParam<ChargeCase> {};

TEST_P(ChooseCharge, BothHandKeysChargeToTheCap) {
  ControlMatch m;
  m.F(1).Power = GetParam().nPower;
  // Up in the history and Right held lose to the charge.
  SetHistory(m.F(1), {"H1", "U"});
  Hold(m.Fld, 1, kH1 | kH2 | kRight);
  ASSERT_TRUE(ChooseAction(m.Fld, 1));
  EXPECT_EQ(m.F(1).State, 1);
  EXPECT_EQ(m.F(1).Power, GetParam().nPowerAfter);
  // Charging takes over the running frame count instead of starting at 1: the stance's frame 1
  // goes on to 2, and x stays at 300 although Right is held.
  EXPECT_EQ(m.F(1).Frame, 2);
  EXPECT_EQ(m.F(1).X, 300);
}

INSTANTIATE_TEST_SUITE_P(Table, ChooseCharge,
                         ::testing::Values(ChargeCase{0, 10}, ChargeCase{110, 120}, ChargeCase{120, 125},
                                           ChargeCase{125, 125}),
                         [](const auto& info) { return "from_power_" + std::to_string(info.param.nPower); });

TEST(ChooseCharge, HeldChargeKeepsLoopingItsFrames) {
  ControlMatch m;
  m.F(1).State = 1;
  m.F(1).Frame = 4;
  Hold(m.Fld, 1, kH1 | kH2);
  ASSERT_TRUE(ChooseAction(m.Fld, 1));
  EXPECT_EQ(m.F(1).Frame, 1);
}

struct SwitchCase {
  const char* szName;
  bool bSingleMode;
  Integer nPartnerEnergy;
  bool bSwitches;
  bool bDowned = false;  // the side was defeated this round
};

const SwitchCase kSwitchCases[] = {
    {"tag match with a fit partner", false, 300, true},
    {"partner at 0 energy", false, 0, false},
    {"single match", true, 300, false},
    {"fighter already defeated this round", false, 300, false, true},
};

class ChooseSwitch : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(ChooseSwitch, BothFootKeysTagOnlyWhenAllowed) {
  const SwitchCase& c = GetParam();
  ControlMatch m;
  m.Fld.SingleMode = Flag(c.bSingleMode);
  m.Fld.Fighters(1, 2).Energy = c.nPartnerEnergy;
  m.Fld.Downed(1) = Flag(c.bDowned);
  // Both hand keys too: without a switch the decision charges.
  Hold(m.Fld, 1, kF1 | kF2 | kH1 | kH2);
  ASSERT_TRUE(ChooseAction(m.Fld, 1));
  // Member 1 is named outright, so the checks stay on the fighter who was in play, even after a
  // switch has changed the active member.
  const FighterRecord& outgoing = m.Fld.Fighters(1, 1);
  // A switch leaves the outgoing record as it was: state 2, gauge 0, frame 1. Without one, the
  // same call goes on to the charge: state 1, gauge 0 + 10, frame 2.
  EXPECT_EQ(outgoing.State, c.bSwitches ? 2 : 1);
  EXPECT_EQ(outgoing.Power, c.bSwitches ? 0 : 10);
  EXPECT_EQ(outgoing.Frame, c.bSwitches ? 1 : 2);
}

INSTANTIATE_TEST_SUITE_P(Table, ChooseSwitch, ::testing::ValuesIn(kSwitchCases), ByCaseName());

// ---- Jumps ----

struct JumpCase {
  const char* szName;
  Integer nFacing;
  // Newest tap first: element 0 goes to slot 1. Up counts in an older slot too. A hand key tapped
  // after Up, as in {"H1", "U"}, makes the jump a 12, while one tapped before it, as in {"D", "U",
  // "H1"}, leaves it a plain 11.
  std::vector<const char*> history;
  // A sideways jump adds or takes 11, the step of action 11, on top of the jump's own step. Hand
  // jump back facing right: 300 + 12 - 11 = 301; forward jump facing left: 300 - 11 - 11 = 278.
  // Height is 440 less the lift, so a hand jump shows 440 - 32 = 408.
  Integer nState, nMoveDir, nX, nY;
};

// Frame 1 of action 11 steps 11 pixels; the jumps' own first frames step 11,
// 12 and 13 and lift the fighter 30, 32 and 34 pixels.
const JumpCase kJumpCases[] = {
    {"up jumps straight", 2, {"U"}, 11, 0, 311, 410},
    {"up then hand", 2, {"H1", "U"}, 12, 0, 312, 408},
    {"up then foot", 2, {"F2", "U"}, 13, 0, 313, 406},
    {"up not newest still jumps", 2, {"D", "U", "H1"}, 11, 0, 311, 410},
    {"left facing right jumps back", 2, {"U", "L"}, 11, 2, 300, 410},
    {"right facing right jumps forward", 2, {"U", "R"}, 11, 1, 322, 410},
    {"left decides over right", 2, {"R", "U", "L"}, 11, 2, 300, 410},
    {"right facing left jumps back", 1, {"U", "R"}, 11, 2, 300, 410},
    {"left facing left jumps forward", 1, {"U", "L"}, 11, 1, 278, 410},
    {"hand jump back", 2, {"H1", "U", "L"}, 12, 2, 301, 408},
};

class ChooseJump : public ::testing::TestWithParam<JumpCase> {};

TEST_P(ChooseJump, DirectionAndAttackFromTheHistory) {
  const JumpCase& c = GetParam();
  ControlMatch m;
  m.F(1).Facing = m.P(1).Facing = c.nFacing;
  // 3 is a direction no row expects, so a jump that left MoveDir unwritten would show.
  m.F(1).MoveDir = 3;
  // A command move for the hand key: the jump comes first.
  SetKeys(m.F(1), 16, {"h"});
  FighterRecord& f = m.F(1);
  f.History.Fill(FixedString<2>());
  int l = 1;
  for (const char* szToken : c.history) f.History(l++) = szToken;
  m.Fld.DownLatch(1) = VbTrue;

  ASSERT_TRUE(ChooseAction(m.Fld, 1));
  EXPECT_EQ(f.State, c.nState);
  EXPECT_EQ(f.MoveDir, c.nMoveDir);
  EXPECT_EQ(f.X, c.nX);
  EXPECT_EQ(f.Y, c.nY);
  EXPECT_EQ(f.Frame, 1);
  EXPECT_EQ(m.Fld.DownLatch(1), VbFalse);
}

INSTANTIATE_TEST_SUITE_P(Table, ChooseJump, ::testing::ValuesIn(kJumpCases), ByCaseName());

// ---- Attacks and the command-move scan ----

struct ScanCase {
  const char* szName;
  Integer nFacing;
  // Newest tap first, while key strings are written oldest first: {"D", "A", "h"} compares h with
  // slot 1, A with slot 2 and D with slot 3.
  std::vector<const char*> history;
  std::function<void(FighterRecord&)> moves;  // key strings, other data
  unsigned keys;
  Integer nPower;
  // Starting action k gives 300 + k facing right and 300 - k facing left. Action 16 has its
  // narrower sprite on top, 300 + 16 + 10 = 326, but facing left the width term is absent: 300 -
  // 16 = 284.
  Integer nState, nX, nFrame, nPower2;
  // Slots as the scan leaves them. With keys X, A, h and taps H1, R, L, R facing right, slot 2
  // becomes A, and slot 3 becomes B although it fails against X; slot 4 is not compared and stays
  // R.
  std::vector<std::string> historyAfter;  // empty: not checked
};

const std::vector<std::string> kCleared = {"  ", "  ", "  ", "  ", "  "};

// Frame 1 of action 16 shows a sprite 10 narrower than the stance sprite, so
// a right-facing fighter starting it moves 16 + 10.
const ScanCase kScanCases[] = {
    {"H1 R D facing right matches D A h", 2, {"H1", "R", "D"},
     [](FighterRecord& f) { SetKeys(f, 16, {"D", "A", "h"}); }, 0, 0, 16, 326, 1, 0, kCleared},
    {"H1 R D facing left gives B and no match", 1, {"H1", "R", "D"},
     [](FighterRecord& f) { SetKeys(f, 16, {"D", "A", "h"}); }, 0, 0, 2, 300, 2, 0,
     {"H1", "B ", "D ", "  ", "  "}},
    {"L facing right is backward", 2, {"H2", "L"}, [](FighterRecord& f) { SetKeys(f, 16, {"B", "h"}); }, 0, 0,
     16, 326, 1, 0, kCleared},
    {"L facing left is forward", 1, {"H2", "L"}, [](FighterRecord& f) { SetKeys(f, 16, {"A", "h"}); }, 0, 0, 16,
     284, 1, 0, kCleared},
    {"every compared slot is rewritten", 2, {"H1", "R", "L", "R"},
     [](FighterRecord& f) { SetKeys(f, 16, {"X", "A", "h"}); }, 0, 0, 2, 300, 2, 0,
     {"H1", "A ", "B ", "R ", "  "}},
    {"slots after a mismatch are compared too", 2, {"H1", "D", "R", "L"},
     [](FighterRecord& f) { SetKeys(f, 16, {"A", "X", "h"}); }, 0, 0, 2, 300, 2, 0,
     {"H1", "D ", "A ", "L ", "  "}},
    {"nothing compared nothing rewritten", 2, {"H1", "R"}, [](FighterRecord&) {}, 0, 0, 2, 300, 2, 0,
     {"H1", "R ", "  ", "  ", "  "}},
    {"longest match wins", 2, {"H1", "R"},
     [](FighterRecord& f) {
       SetKeys(f, 16, {"h"});
       SetKeys(f, 19, {"A", "h"});
     },
     0, 0, 19, 319, 1, 0, kCleared},
    {"longest match wins over a later shorter one", 2, {"H1", "R"},
     [](FighterRecord& f) {
       SetKeys(f, 16, {"A", "h"});
       SetKeys(f, 19, {"h"});
     },
     0, 0, 16, 326, 1, 0, kCleared},
    {"lowest action on a tie", 2, {"F1", "D"},
     [](FighterRecord& f) {
       // F and f both fit F1, since letter case is ignored, so two moves of two keys match. A
       // later move has to be longer to take over, which leaves the lower action, 16.
       SetKeys(f, 16, {"D", "F"});
       SetKeys(f, 19, {"D", "f"});
     },
     0, 0, 16, 326, 1, 0, kCleared},
    {"key count 0 matches but never wins", 2, {"H1"}, [](FighterRecord&) {}, 0, 0, 2, 300, 2, 0, {}},
    {"key count 0 does not block a later move", 2, {"H1"},
     [](FighterRecord& f) {
       f.Actions(16).KeyCount = 0;
       SetKeys(f, 19, {"h"});
     },
     0, 0, 19, 319, 1, 0, {}},
    {"empty key string matches even an empty slot", 2, {"F1"},
     [](FighterRecord& f) { SetKeys(f, 19, {"", "f"}); }, 0, 0, 19, 319, 1, 0, {}},
    {"a key needs its slot", 2, {"F1"},
     [](FighterRecord& f) { SetKeys(f, 19, {"D", "f"}); }, 0, 0, 2, 300, 2, 0, {}},
    {"keys ignore letter case", 2, {"H2", "D"}, [](FighterRecord& f) { SetKeys(f, 19, {"d", "h2"}); }, 0, 0, 19,
     319, 1, 0, {}},
    {"a key string is a substring of its slot", 2, {"F2"}, [](FighterRecord& f) { SetKeys(f, 19, {"2"}); }, 0, 0,
     19, 319, 1, 0, {}},
    {"moves beyond ActionCount are not scanned", 2, {"H1"},
     [](FighterRecord& f) {
       SetKeys(f, 22, {"h"});
       // The scan stops below ActionCount: 22 lets in command moves up to 21 and leaves 22 out,
       // although its key matches.
       f.ActionCount = 22;
     },
     0, 0, 2, 300, 2, 0, {}},
    {"down and hand crouch-punch", 2, {"H1"}, [](FighterRecord& f) { SetKeys(f, 16, {"h"}); }, kDown, 0, 20, 320,
     1, 0, kCleared},
    {"down and foot crouch-kick", 2, {"F1"}, [](FighterRecord& f) { SetKeys(f, 16, {"f"}); }, kDown, 0, 21, 321,
     1, 0, kCleared},
    {"down and hand facing left", 1, {"H2", "D"}, [](FighterRecord&) {}, kDown, 0, 20, 280, 1, 0, kCleared},
    {"super move on a full gauge", 2, {"H1"}, [](FighterRecord& f) { SetKeys(f, 15, {"h"}); }, 0, 125, 15, 315,
     1, 0, kCleared},
    {"super move below a full gauge does not start", 2, {"H1"},
     [](FighterRecord& f) { SetKeys(f, 15, {"h"}); }, 0, 124, 2, 300, 2, 124, {"H1", "  ", "  ", "  ", "  "}},
    {"super move below a full gauge keeps the charge", 2, {"H1"},
     [](FighterRecord& f) {
       SetKeys(f, 15, {"h"});
       // A super move refused for its gauge leaves the current action running: the charge goes
       // from frame 4 back to 1. The hand keys are not held, so no 10 is added and the gauge stays
       // at 50.
       f.State = 1;
       f.Frame = 4;
     },
     0, 50, 1, 300, 1, 50, {}},
    {"a longer move wins over the super move", 2, {"H1", "R"},
     [](FighterRecord& f) {
       SetKeys(f, 15, {"h"});
       SetKeys(f, 17, {"A", "h"});
     },
     0, 125, 17, 317, 1, 125, kCleared},
    {"projectile move costs 10", 2, {"H1"}, [](FighterRecord& f) { SetKeys(f, 22, {"h"}); }, 0, 30, 22, 322, 1,
     20, kCleared},
    {"projectile move stops the gauge at 0", 2, {"H1"}, [](FighterRecord& f) { SetKeys(f, 22, {"h"}); }, 0, 5, 22,
     322, 1, 0, kCleared},
    {"projectile move facing left", 1, {"H1"}, [](FighterRecord& f) { SetKeys(f, 22, {"h"}); }, 0, 0, 22, 278, 1,
     0, kCleared},
    {"foot key with no move keeps the stance", 2, {"F1"}, [](FighterRecord&) {}, 0, 0, 2, 300, 2, 0, {}},
};

class ChooseAttack : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ChooseAttack, ScanGaugeAndTail) {
  const ScanCase& c = GetParam();
  ControlMatch m;
  FighterRecord& f = m.F(1);
  f.Facing = m.P(1).Facing = c.nFacing;
  f.Power = c.nPower;
  c.moves(f);
  f.History.Fill(FixedString<2>());
  int l = 1;
  for (const char* szToken : c.history) f.History(l++) = szToken;
  Hold(m.Fld, 1, c.keys);

  ASSERT_TRUE(ChooseAction(m.Fld, 1));
  EXPECT_EQ(f.State, c.nState);
  EXPECT_EQ(f.X, c.nX);
  EXPECT_EQ(f.Frame, c.nFrame);
  // The super move takes the gauge from 125 to 0. A projectile move takes 10 and stops at 0, so 30
  // becomes 20 and 5 becomes 0.
  EXPECT_EQ(f.Power, c.nPower2);
  EXPECT_EQ(f.Y, 440);
  if (!c.historyAfter.empty()) {
    EXPECT_EQ(HistoryOf(f), c.historyAfter);
  }
  EXPECT_TRUE(m.Sys.Boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, ChooseAttack, ::testing::ValuesIn(kScanCases),
                         ByCaseName());

struct ProjectileCase {
  Integer nAction;
  Integer nFacing;
  Integer nPower;
  // Facing right the offset is X0 - width + 130: 40 - 30 + 130 = 140 for Fire1 and 70 - 50 + 130 =
  // 150 for Fire2. Facing left it is -X0, so -40 and -70.
  Integer nFire1XOff, nFire2XOff;  // -999: untouched
};

// Fire1 starts at X0 40 and is 30 wide; Fire2 at X0 70 and 50 wide.
const ProjectileCase kProjectileCases[] = {
    {22, 2, 0, 140, -999},
    {22, 1, 0, -40, -999},
    {15, 2, 125, -999, 150},
    {15, 1, 125, -999, -70},
    {15, 2, 100, -999, -999},  // not started: no projectile
};

class ChooseProjectile : public ::testing::TestWithParam<ProjectileCase> {};

TEST_P(ChooseProjectile, StartOffsetMirrorsWithTheFacing) {
  const ProjectileCase& c = GetParam();
  ControlMatch m;
  FighterRecord& f = m.F(1);
  f.Facing = m.P(1).Facing = c.nFacing;
  f.Power = c.nPower;
  f.Fire1.XOff = f.Fire2.XOff = -999;
  SetKeys(f, c.nAction, {"h"});
  SetHistory(f, {"H1"});
  ASSERT_TRUE(ChooseAction(m.Fld, 1));
  EXPECT_EQ(f.Fire1.XOff, c.nFire1XOff);
  EXPECT_EQ(f.Fire2.XOff, c.nFire2XOff);
}

INSTANTIATE_TEST_SUITE_P(Table, ChooseProjectile, ::testing::ValuesIn(kProjectileCases), [](const auto& info) {
  const ProjectileCase& c = info.param;
  // The gauge has to be in the name: two rows share action 15 facing right and differ just in 125
  // and 100.
  return "action_" + std::to_string(c.nAction) + (c.nFacing == 2 ? "_facing_right" : "_facing_left") + "_power_" +
         std::to_string(c.nPower);
});

// The width terms of a right-facing fighter: the sprite shown at the start
// of the tick against frame 1's sprite of the new action, left out when a
// projectile move is involved, now or at the start of the tick. Sprite
// widths: 60 (stance, crouch), 80 (walk frame 1, frame 4 of action 15), 50
// (frame 2 of action 16).
struct WidthCase {
  const char* szName;
  Integer nPrevState;
  Integer nPrevFrame;
  unsigned keys;
  bool bProjectileMove;  // a hand key that starts action 22
  // Start, step, old width and new width as a sum. Walking after a narrow sprite gives 300 + 6 +
  // 50 - 80 = 276.
  Integer nX;
};

const WidthCase kWidthCases[] = {
    {"walk after a narrow sprite", 16, 2, kRight, false, 300 + 6 + 50 - 80},
    {"walk after the stance sprite", 2, 1, kRight, false, 300 + 6 + 60 - 80},
    {"walk after a projectile move", 15, 4, kRight, false, 300 + 6},
    {"walk after a wide sprite", 3, 2, kRight, false, 300 + 6 + 80 - 80},
    {"walk back after a wide sprite", 15, 4, kLeft, false, 300 - 6},
    {"crouch after a narrow sprite", 16, 2, kDown, false, 300 + 3 + 50 - 60},
    {"crouch after a projectile move", 15, 4, kDown, false, 300 + 3},
    {"projectile move after a wide sprite", 3, 2, 0, true, 300 + 22},
};

class ChooseWidth : public ::testing::TestWithParam<WidthCase> {};

TEST_P(ChooseWidth, FrontEdgeStaysWhenTheSpriteChanges) {
  const WidthCase& c = GetParam();
  ControlMatch m;
  FighterRecord& f = m.F(1);
  // Sprite 3 is 50 wide and sprite 2 is 80, so these three frames give the old sprite a width
  // other than the stance's 60.
  f.Actions(16).Frames(2).Sprite = 3;
  f.Actions(15).Frames(4).Sprite = 2;
  f.Actions(3).Frames(2).Sprite = 2;
  if (c.bProjectileMove) {
    SetKeys(f, 22, {"h"});
    SetHistory(f, {"H1"});
  }
  m.Snapshot();
  // Written after Snapshot, so the row's own state and frame are what the decision finds for the
  // previous tick.
  m.P(1).State = c.nPrevState;
  m.P(1).Frame = c.nPrevFrame;
  Hold(m.Fld, 1, c.keys);
  ASSERT_TRUE(ChooseAction(m.Fld, 1));
  EXPECT_EQ(f.X, c.nX);
}

INSTANTIATE_TEST_SUITE_P(Table, ChooseWidth, ::testing::ValuesIn(kWidthCases), ByCaseName());

// ---- Sounds ----

struct SoundCase {
  const char* szName;
  int nSide, nMember;
  Integer nAction;  // the command move matched by a hand key, 0 none
  unsigned keys;
  std::vector<int> playing;
};

// The voice of side s, member m is buffer s x 8 + m x 4 - 7.
const SoundCase kSoundCases[] = {
    {"command move 17 plays sound 1", 1, 1, 17, 0, {1}},
    {"other command moves play sound 2", 1, 1, 16, 0, {2}},
    {"crouching attacks play sound 2", 1, 1, 0, kDown, {2}},
    {"projectile move plays the voice", 1, 1, 22, 0, {5}},
    {"super move plays the voice", 1, 1, 15, 0, {5}},
    {"voice of side 1 member 2", 1, 2, 22, 0, {9}},
    {"voice of side 2 member 1", 2, 1, 22, 0, {13}},
    {"voice of side 2 member 2", 2, 2, 15, 0, {17}},
    {"no move no sound", 1, 1, 0, 0, {}},
    {"charging is silent", 1, 1, 0, kH1 | kH2, {}},
    {"walking is silent", 1, 1, 0, kRight, {}},
};

class ChooseSound : public ::testing::TestWithParam<SoundCase> {};

TEST_P(ChooseSound, PlaysTheActionsSound) {
  const SoundCase& c = GetParam();
  ControlMatch m;
  m.FillSounds();
  // Set before F is asked for the side's fighter, so that the gauge, keys and history go to the
  // member whose voice is expected.
  m.Fld.ActiveMember(c.nSide) = static_cast<Integer>(c.nMember);
  FighterRecord& f = m.F(c.nSide);
  f.Power = 125;
  if (c.nAction != 0) SetKeys(f, c.nAction, {"h"});
  if (c.nAction != 0 || (c.keys & kDown)) SetHistory(f, {"H1"});
  m.Snapshot();
  Hold(m.Fld, c.nSide, c.keys);
  ASSERT_TRUE(ChooseAction(m.Fld, static_cast<Integer>(c.nSide)));
  EXPECT_EQ(m.Playing(), c.playing);
}

INSTANTIATE_TEST_SUITE_P(Table, ChooseSound, ::testing::ValuesIn(kSoundCases), ByCaseName());

// ---- Inconsistent character data ----

struct FailureCase {
  const char* szName;
  std::function<void(ControlMatch&)> corrupt;
  const char* szDescription;
  // -1 skips the state check. The value shows how far the decision got: in the key-count and
  // action-count rows 2 means it failed in the scan, while 16, 20 or 3 means the new action was
  // already written.
  Integer nStateAfter;  // changes made before the failure stay
};

const FailureCase kFailureCases[] = {
    {"stance with no frames", [](ControlMatch& m) { m.F(1).Actions(2).FrameCount = 0; }, "Division by zero", 2},
    {"state beyond the action table",
     [](ControlMatch& m) {
       // 31 is outside the action table. The hand tap matters: with no matching move it keeps the
       // current state, so 31 gets used as an index, whereas without a tap the fighter would go
       // back to the stance.
       m.F(1).State = 31;
       SetHistory(m.F(1), {"H1"});
     },
     "Subscript out of range", 31},
    {"sprite beyond the sprite table",
     [](ControlMatch& m) {
       m.F(1).Actions(16).Frames(1).Sprite = 41;
       SetKeys(m.F(1), 16, {"h"});
       SetHistory(m.F(1), {"H1"});
     },
     "Subscript out of range", 16},
    {"previous frame outside the frame table",
     [](ControlMatch& m) {
       // The width term of the new crouch looks up the previous tick's frame, and 0 lies below the
       // first index; the state is already 3 by then.
       m.P(1).Frame = 0;
       Hold(m.Fld, 1, kDown);
     },
     "Subscript out of range", 3},
    {"more than five key strings",
     [](ControlMatch& m) {
       SetKeys(m.F(1), 16, {"h"});
       m.F(1).Actions(16).KeyCount = 6;
       SetHistory(m.F(1), {"H1"});
     },
     "Subscript out of range", 2},
    {"action count beyond the table",
     [](ControlMatch& m) {
       m.F(1).ActionCount = 32767;
       SetHistory(m.F(1), {"H1"});
     },
     "Subscript out of range", 2},
    {"position overflow",
     [](ControlMatch& m) {
       // Down with a hand tap starts action 20, and 32760 + 20 = 32780 exceeds 32767, the largest
       // Integer.
       m.F(1).X = 32760;
       Hold(m.Fld, 1, kDown);
       SetHistory(m.F(1), {"H1"});
     },
     "Overflow", 20},
    {"gauge overflow",
     [](ControlMatch& m) {
       // The 10 is added before the cap of 125 is applied, so 32767 + 10 overflows instead of
       // being cut back.
       m.F(1).Power = 32767;
       Hold(m.Fld, 1, kH1 | kH2);
     },
     "Overflow", 1},
    {"bad active member",
     [](ControlMatch& m) { m.Fld.ActiveMember(1) = 3; }, "Subscript out of range", -1},
};

class ChooseFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ChooseFailure, ShowsSetstateErrorAndFails) {
  const FailureCase& c = GetParam();
  ControlMatch m;
  c.corrupt(m);
  EXPECT_FALSE(ChooseAction(m.Fld, 1));
  ASSERT_EQ(m.Sys.Boxes.size(), 1u);
  EXPECT_EQ(m.Sys.Boxes[0].Title, "Setstate Error");
  // rfind with position 0 can match just at the start, so the text has to begin with these words.
  EXPECT_EQ(m.Sys.Boxes[0].Text.rfind("Setstate Error", 0), 0u) << m.Sys.Boxes[0].Text;
  EXPECT_NE(m.Sys.Boxes[0].Text.find(c.szDescription), std::string::npos) << m.Sys.Boxes[0].Text;
  if (c.nStateAfter >= 0) {
    EXPECT_EQ(m.Fld.Fighters(1, 1).State, c.nStateAfter);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, ChooseFailure, ::testing::ValuesIn(kFailureCases),
                         ByCaseName());

}  // namespace

namespace {

// Any data, however inconsistent: the decision either succeeds silently or
// fails with exactly one "Setstate Error" box; nothing escapes it.
TEST(ChooseScrambled, FailsOnlyWithTheBox) {
  int nFailures = 0;
  for (std::uint64_t nSeed = 1; nSeed <= 400; ++nSeed) {
    ControlMatch m;
    RecordScrambler(nSeed).Scramble(m.Fld);
    // Odd seeds decide for side 2 and even seeds for side 1, 200 of each.
    const Integer side = static_cast<Integer>(1 + nSeed % 2);
    bool bResult = true;
    ASSERT_NO_THROW(bResult = ChooseAction(m.Fld, side)) << "seed " << nSeed;
    ASSERT_EQ(m.Sys.Boxes.size(), bResult ? 0u : 1u) << "seed " << nSeed;
    if (!bResult) {
      ++nFailures;
      EXPECT_EQ(m.Sys.Boxes[0].Title, "Setstate Error");
    }
  }
  // The scrambled data reach both outcomes.
  EXPECT_GT(nFailures, 0);
  // With the check above it rules out a run in which all 400 seeds fail or none does, where one
  // half of the loop would go untested.
  EXPECT_LT(nFailures, 400);
}

}  // namespace
