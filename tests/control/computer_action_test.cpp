// The computer side's decision: tagging out, the answers to projectiles,
// command moves and jump attacks, charging, firing, jumping in, throwing and
// random command moves by distance, the tail, and failure on inconsistent
// character data. Branches are forced by seeding the generator with a seed
// whose draws fall into the wanted bands; the decision must use exactly the
// draws it is meant to.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/vb_random.h"
#include "control/control.h"
#include "control/decision_helpers.h"
#include "case_name.h"
#include "control_fixture.h"

namespace {

using Draws = std::vector<Single>;

// Plays a seed back: a generator of its own, seeded alike, gives the same draws as the match's
// generator after Rng.Seed(nSeed). The forced branches rest on this, from the seed search to the
// check of the draw that comes next.
Draws DrawsOf(std::uint64_t nSeed, int nCount) {
  VbRandom rng(nSeed);
  Draws draws;
  for (int i = 0; i < nCount; ++i) draws.push_back(rng.Rnd());
  return draws;
}

// The first seed whose first nCount draws satisfy the test.
std::uint64_t SeedWhere(int nCount, const std::function<bool(const Draws&)>& fnWanted) {
  // Tries the seeds in ascending order, so a case gets the same seed in each run. The predicate
  // may index just the first nCount draws, because the list holds no more.
  for (std::uint64_t nSeed = 1; nSeed < 2000000; ++nSeed)
    if (fnWanted(DrawsOf(nSeed, nCount))) return nSeed;
  ADD_FAILURE() << "no seed gives the wanted draws";
  // ADD_FAILURE does not leave the function, so a usable seed is still returned; the test is
  // already marked as failed.
  return 1;
}

// Height of frame 1 of the fixture's actions: the jumps are lifted.
Integer FirstFrameY(Integer nState) {
  if (nState == 11) return 410;
  if (nState == 12) return 408;
  if (nState == 13) return 406;
  return 440;
}

// ---- Decisions ----

struct CpuCase {
  const char* szName;
  std::function<void(ControlMatch&)> setup;
  // Sets the length of the draw list and is an expected result as well: wanted may read that many
  // draws, and the decision has to consume exactly as many.
  int nDraws;                                   // draws the decision makes: r, then r2/r3/r4
  std::function<bool(const Draws&)> wanted;     // the bands the draws fall into
  Integer nState, nX, nPower;
};

// For rows whose outcome does not hang on the draw, such as a guard chance of 1, which lies above
// the largest draw; the search then ends at seed 1.
const auto kAny = [](const Draws&) { return true; };

// Side 1 decides: x 300 facing right, gauge 0, both behaviour values 0;
// side 2 stands at x 500 (200 away: close) facing left. Frame 1 of action k
// steps k pixels; the walk's sprite is 20 wider and action 16's 10 narrower
// than the stance sprite, and the projectile moves leave the width terms out.
const CpuCase kCpuCases[] = {
    // Projectile in the previous tick.
    {"projectile without guard chance stands", [](ControlMatch& m) { m.P(2).State = m.F(2).State = 22; }, 1,
     [](const Draws& d) { return d[0] <= 0.9; }, 2, 300, 0},
    {"projectile without guard chance jump-kicks", [](ControlMatch& m) { m.P(2).State = m.F(2).State = 22; }, 1,
     [](const Draws& d) { return d[0] > 0.9; }, 13, 313, 0},
    {"projectile guarded standing by its launch frame",
     [](ControlMatch& m) {
       m.P(2).State = m.F(2).State = 22;
       // The opponent is in frame 2, but the guard is chosen by frame 4, the launch frame: its
       // Damage1 asks for a standing guard, and the Damage2 of the current frame is ignored.
       m.F(2).Frame = 2;
       m.F(2).Actions(22).Frames(2).Damage2 = 5;
       m.F(2).Actions(22).Frames(4).Damage1 = 5;
       m.F(1).CpuRateB = 1;
     },
     1, kAny, 4, 304, 0},
    {"projectile guarded crouching without Damage1 at launch",
     [](ControlMatch& m) {
       m.P(2).State = m.F(2).State = 22;
       m.F(2).Frame = 2;
       // Damage1 sits in the current frame 2 and not in the launch frame, so it does not count and
       // the guard is the crouching one, at 300 + 5.
       m.F(2).Actions(22).Frames(2).Damage1 = 5;
       m.F(1).CpuRateB = 1;
     },
     1, kAny, 5, 305, 0},
    {"super move projectile guarded standing",
     [](ControlMatch& m) {
       m.P(2).State = m.F(2).State = 15;
       m.F(2).Actions(15).Frames(4).Damage1 = 5;
       m.F(1).CpuRateB = 1;
     },
     1, kAny, 4, 304, 0},
    {"guard chance for projectiles is CpuRateB",
     [](ControlMatch& m) {
       m.P(2).State = m.F(2).State = 22;
       // Guarding takes a draw below 0.5 and the jump-kick one above 0.9; the band between them
       // leaves the fighter standing.
       m.F(1).CpuRateB = 0.5f;
     },
     1, [](const Draws& d) { return d[0] >= 0.5 && d[0] <= 0.9; }, 2, 300, 0},
    // Command move under way.
    {"a projectile move just started is a command move", [](ControlMatch& m) { m.F(2).State = 22; }, 2, kAny, 4,
     304, 0},
    {"command move not attacking: waits in guard",
     [](ControlMatch& m) {
       m.F(2).State = 16, m.F(2).Frame = 2;
       // r2 is held against CpuRateA here: from 0.5 up the computer waits in guard 4, below it the
       // rules by distance take over, and r < 0.1 then walks in to 300 + 6 - 20 = 286.
       m.F(1).CpuRateA = 0.5f;
     },
     2, [](const Draws& d) { return d[1] >= 0.5; }, 4, 304, 0},
    {"command move not attacking: attacks instead",
     [](ControlMatch& m) {
       m.F(2).State = 16, m.F(2).Frame = 2;
       m.F(1).CpuRateA = 0.5f;
     },
     2, [](const Draws& d) { return d[1] < 0.5 && d[0] < 0.1; }, 6, 286, 0},
    {"attacking frame guarded standing",
     [](ControlMatch& m) {
       m.F(2).State = 16, m.F(2).Frame = 2;
       // With a blow in the opponent's current frame, r2 is held against CpuRateB instead. Damage1
       // gives the standing guard, Damage2 in the next row the crouching one.
       m.F(2).Actions(16).Frames(2).Damage1 = 5;
       m.F(1).CpuRateB = 0.5f;
     },
     2, [](const Draws& d) { return d[1] < 0.5; }, 4, 304, 0},
    {"attacking frame with Damage2 guarded crouching",
     [](ControlMatch& m) {
       m.F(2).State = 16, m.F(2).Frame = 2;
       m.F(2).Actions(16).Frames(2).Damage2 = 5;
       m.F(1).CpuRateB = 0.5f;
     },
     2, [](const Draws& d) { return d[1] < 0.5; }, 5, 305, 0},
    {"attacking frame not guarded: stands",
     [](ControlMatch& m) {
       m.F(2).State = 16, m.F(2).Frame = 2;
       m.F(2).Actions(16).Frames(2).Damage1 = 5;
       m.F(1).CpuRateB = 0.5f;
     },
     2, [](const Draws& d) { return d[1] >= 0.5 && d[0] <= 0.9; }, 2, 300, 0},
    {"attacking frame not guarded: jump-kicks",
     [](ControlMatch& m) {
       m.F(2).State = 16, m.F(2).Frame = 2;
       m.F(2).Actions(16).Frames(2).Damage1 = 5;
       m.F(1).CpuRateB = 0.5f;
     },
     2, [](const Draws& d) { return d[1] >= 0.5 && d[0] > 0.9; }, 13, 313, 0},
    {"CpuRate scales the guard chance",
     [](ControlMatch& m) {
       m.F(2).State = 16, m.F(2).Frame = 2;
       m.F(2).Actions(16).Frames(2).Damage1 = 5;
       m.F(1).CpuRateB = 1;
       // 1 x 0.5 leaves a guard chance of 0.5, so r2 from 0.5 up is unguarded, although CpuRateB
       // alone would guard whatever the draw.
       m.Fld.CpuRate(1) = 0.5f;
     },
     2, [](const Draws& d) { return d[1] >= 0.5 && d[0] <= 0.9; }, 2, 300, 0},
    // The difficulty scales every chance: the projectile guard and the
    // close command move at half, the wait before a command move's blow doubled.
    {"CpuRate scales the projectile guard chance",
     [](ControlMatch& m) {
       m.P(2).State = m.F(2).State = 22;
       m.F(1).CpuRateB = 0.8f;
       // 0.8 x 0.5 = 0.4. The band from 0.4 to 0.8 is where the scaled and the plain chance
       // disagree: unscaled, the computer would guard.
       m.Fld.CpuRate(1) = 0.5f;
     },
     1, [](const Draws& d) { return d[0] >= 0.4 && d[0] <= 0.8; }, 2, 300, 0},
    {"CpuRate scales the attack chance close by",
     [](ControlMatch& m) {
       m.F(1).CpuRateA = 0.8f;
       m.Fld.CpuRate(1) = 0.5f;
     },
     1, [](const Draws& d) { return d[0] >= 0.4 && d[0] < 0.8; }, 2, 300, 0},
    {"CpuRate above 1 attacks instead of waiting",
     [](ControlMatch& m) {
       m.F(2).State = 16, m.F(2).Frame = 2;
       m.F(1).CpuRateA = 0.4f;
       // 0.4 x 2 = 0.8, so r2 between 0.4 and 0.8 attacks, where the plain 0.4 would wait.
       m.Fld.CpuRate(1) = 2;
     },
     2, [](const Draws& d) { return d[1] >= 0.4 && d[1] < 0.8 && d[0] < 0.1; }, 6, 286, 0},
    {"command move at its last frame is not answered",
     [](ControlMatch& m) {
       // Frame 4 ends the move, so even a CpuRateB of 1 brings no guard, and no second draw is
       // made.
       m.F(2).State = 16, m.F(2).Frame = 4;
       m.F(1).CpuRateB = 1;
     },
     1, [](const Draws& d) { return d[0] < 0.1; }, 6, 286, 0},
    {"action 15 under way is no command move", [](ControlMatch& m) { m.F(2).State = 15; }, 1,
     [](const Draws& d) { return d[0] < 0.1; }, 6, 286, 0},
    // Jump attack in the previous tick.
    {"jump attack guarded standing",
     [](ControlMatch& m) {
       m.P(2).State = 12, m.P(2).Frame = 2;
       m.F(1).CpuRateB = 1;
     },
     1, kAny, 4, 304, 0},
    {"jump attack with Damage2 in its previous frame guarded crouching",
     [](ControlMatch& m) {
       m.P(2).State = 13, m.P(2).Frame = 2;
       m.P(2).Actions(13).Frames(2).Damage2 = 5;
       m.F(1).CpuRateB = 1;
     },
     1, kAny, 5, 305, 0},
    {"jump attack not guarded: hand jump", [](ControlMatch& m) { m.P(2).State = 12, m.P(2).Frame = 2; }, 1,
     [](const Draws& d) { return d[0] > 0.9; }, 12, 312, 0},
    {"jump attack not guarded: stands", [](ControlMatch& m) { m.P(2).State = 13, m.P(2).Frame = 2; }, 1,
     [](const Draws& d) { return d[0] <= 0.9; }, 2, 300, 0},
    {"a plain jump is no jump attack", [](ControlMatch& m) { m.P(2).State = 11; }, 1,
     [](const Draws& d) { return d[0] < 0.1; }, 6, 286, 0},
    // Far away (more than 270): the opponent's previous x counts.
    {"far charges", [](ControlMatch& m) { m.P(2).X = 600; }, 1, [](const Draws& d) { return d[0] < 0.6; }, 1, 300,
     10},
    {"far charge stops at 125",
     [](ControlMatch& m) {
       m.P(2).X = 600;
       m.F(1).Power = 120;
     },
     1, [](const Draws& d) { return d[0] < 0.6; }, 1, 300, 125},
    {"far with a full gauge fires the super move",
     [](ControlMatch& m) {
       m.P(2).X = 600;
       // r below 0.6 would charge, but at 125 there is nothing to add, so r2 decides: below 0.2
       // standing, otherwise action 15, which empties the gauge.
       m.F(1).Power = 125;
     },
     2, [](const Draws& d) { return d[0] < 0.6 && d[1] >= 0.2; }, 15, 315, 0},
    {"far with a full gauge stands", [](ControlMatch& m) {
       m.P(2).X = 600;
       m.F(1).Power = 125;
     },
     2, [](const Draws& d) { return d[0] < 0.6 && d[1] < 0.2; }, 2, 300, 125},
    {"far failed charge stands",
     [](ControlMatch& m) {
       m.P(2).X = 600;
       m.F(1).Power = 50;
       // A CpuRateA of 0.5 splits r2 into three bands: below 0.2 standing, from 0.2 to 0.2 + 0.5 =
       // 0.7 the jump-kick, above that firing. At CpuRateA 0 the middle band is empty, so in a row
       // further down 0.2 to 0.4 fires.
       m.F(1).CpuRateA = 0.5f;
     },
     2, [](const Draws& d) { return d[0] >= 0.6 && d[1] < 0.2; }, 2, 300, 50},
    {"far jump-kicks in",
     [](ControlMatch& m) {
       m.P(2).X = 600;
       m.F(1).Power = 50;
       m.F(1).CpuRateA = 0.5f;
     },
     2, [](const Draws& d) { return d[0] >= 0.6 && d[1] >= 0.2 && d[1] < 0.7; }, 13, 313, 50},
    {"far fires for free",
     [](ControlMatch& m) {
       m.P(2).X = 600;
       // The gauge stays at 50: this side pays nothing for action 22, where the keyboard side pays
       // 10.
       m.F(1).Power = 50;
       m.F(1).CpuRateA = 0.5f;
     },
     2, [](const Draws& d) { return d[0] >= 0.6 && d[1] >= 0.7; }, 22, 322, 50},
    {"far without attack chance has no jump band", [](ControlMatch& m) { m.P(2).X = 600; }, 2,
     [](const Draws& d) { return d[0] >= 0.6 && d[1] >= 0.2 && d[1] < 0.4; }, 22, 322, 0},
    {"far on the other side", [](ControlMatch& m) { m.P(2).X = 0; }, 2,
     [](const Draws& d) { return d[0] >= 0.6 && d[1] >= 0.2; }, 22, 322, 0},
    // Middle distance (221 to 270).
    {"middle charges", [](ControlMatch& m) { m.P(2).X = 550; }, 1, [](const Draws& d) { return d[0] < 0.6; }, 1,
     300, 10},
    {"middle jump-kicks", [](ControlMatch& m) { m.P(2).X = 550; }, 2,
     [](const Draws& d) { return d[0] >= 0.6 && d[1] < 0.1; }, 13, 313, 0},
    {"middle fires",
     [](ControlMatch& m) {
       m.P(2).X = 550;
       // At middle distance r2 below 0.1 jump-kicks, and at CpuRateA 1 the fire band runs from 0.1
       // to 0.25; above it the fighter stands.
       m.F(1).CpuRateA = 1;
     },
     2, [](const Draws& d) { return d[0] >= 0.6 && d[1] >= 0.1 && d[1] < 0.25; }, 22, 322, 0},
    {"middle stands",
     [](ControlMatch& m) {
       m.P(2).X = 550;
       m.F(1).CpuRateA = 1;
     },
     2, [](const Draws& d) { return d[0] >= 0.6 && d[1] >= 0.25; }, 2, 300, 0},
    {"220 away is close: no charge", [](ControlMatch& m) { m.P(2).X = 520; }, 1,
     [](const Draws& d) { return d[0] >= 0.2 && d[0] < 0.6; }, 2, 300, 0},
    {"221 away charges", [](ControlMatch& m) { m.P(2).X = 521; }, 1,
     [](const Draws& d) { return d[0] >= 0.2 && d[0] < 0.6; }, 1, 300, 10},
    {"270 away is middle", [](ControlMatch& m) { m.P(2).X = 570; }, 2,
     [](const Draws& d) { return d[0] >= 0.6 && d[1] >= 0.2; }, 2, 300, 0},
    {"271 away is far", [](ControlMatch& m) { m.P(2).X = 571; }, 2,
     [](const Draws& d) { return d[0] >= 0.6 && d[1] >= 0.2; }, 22, 322, 0},
    {"the computer's current x counts", [](ControlMatch& m) { m.F(1).X = 229; }, 2,
     [](const Draws& d) { return d[0] >= 0.6 && d[1] >= 0.2; }, 22, 251, 0},
    // Close: body edges 310 (side 1, facing right) and 510 (side 2, facing
    // left), 200 apart.
    {"close throws",
     [](ControlMatch& m) {
       // The gap 510 - 310 = 200 has to be smaller than ThrowRange, so 201 throws and the 200 of
       // the next row does not.
       m.F(1).ThrowRange = 201;
       m.F(1).CpuRateB = 1;
     },
     1, kAny, 18, 318, 0},
    {"throw range is exclusive",
     [](ControlMatch& m) {
       m.F(1).ThrowRange = 200;
       m.F(1).CpuRateB = 1;
     },
     1, [](const Draws& d) { return d[0] >= 0.2; }, 2, 300, 0},
    {"body edge of the previous sprite",
     [](ControlMatch& m) {
       // The opponent's edge moves to 505 and the gap to 195, just inside 196; with the usual
       // sprite it would be 200 and out of range.
       m.P(2).CurSprite = 3;  // edge 500 + 205 - 200
       m.F(1).ThrowRange = 196;
       m.F(1).CpuRateB = 1;
     },
     1, kAny, 18, 318, 0},
    // Sprite 2: sheet 100..180, body 110..160.
    {"body edge of a left-facing opponent",
     [](ControlMatch& m) {
       m.P(2).CurSprite = 2;  // edge 500 + 110 - 100
       // Edge 510, gap 200, inside 205. Turned to face right in the next row, the same sprite has
       // its edge at 520, and a gap of 210 is out of range.
       m.F(1).ThrowRange = 205;
       m.F(1).CpuRateB = 1;
     },
     1, kAny, 18, 318, 0},
    {"body edge of a right-facing opponent",
     [](ControlMatch& m) {
       m.P(2).CurSprite = 2;
       m.P(2).Facing = 2;  // edge 500 + 180 - 160
       m.F(1).ThrowRange = 205;
       m.F(1).CpuRateB = 1;
     },
     1, [](const Draws& d) { return d[0] >= 0.2; }, 2, 300, 0},
    {"own body edge facing right",
     [](ControlMatch& m) {
       m.P(1).CurSprite = 2;  // edge 300 + 180 - 160
       // The computer's own edge moves from 310 to 320, which narrows the gap to 190 and brings it
       // within 195.
       m.F(1).ThrowRange = 195;
       m.F(1).CpuRateB = 1;
     },
     1, kAny, 18, 318, 0},
    {"opponent in the air is not thrown",
     [](ControlMatch& m) {
       m.F(2).Y = 400;
       m.F(1).ThrowRange = 201;
       m.F(1).CpuRateB = 1;
     },
     1, [](const Draws& d) { return d[0] < 0.1; }, 6, 286, 0},
    {"computer in the air does not throw",
     [](ControlMatch& m) {
       // A height of 400 bars the throw but is not the base of the jump: action 12 still ends at
       // 440 - 32 = 408.
       m.F(1).Y = 400;
       m.F(1).ThrowRange = 201;
       m.F(1).CpuRateB = 1;
     },
     1, [](const Draws& d) { return d[0] >= 0.1 && d[0] < 0.15; }, 12, 312, 0},
    {"throw chance taken",
     [](ControlMatch& m) {
       m.F(1).ThrowRange = 201;
       m.F(1).CpuRateB = 0.5f;
     },
     1, [](const Draws& d) { return d[0] < 0.5; }, 18, 318, 0},
    {"throw chance not taken",
     [](ControlMatch& m) {
       m.F(1).ThrowRange = 201;
       m.F(1).CpuRateB = 0.5f;
     },
     1, [](const Draws& d) { return d[0] >= 0.5; }, 2, 300, 0},
    {"close walks in", [](ControlMatch&) {}, 1, [](const Draws& d) { return d[0] < 0.1; }, 6, 286, 0},
    {"close hand jump", [](ControlMatch&) {}, 1, [](const Draws& d) { return d[0] >= 0.1 && d[0] < 0.15; }, 12,
     312, 0},
    {"close foot jump", [](ControlMatch&) {}, 1, [](const Draws& d) { return d[0] >= 0.15 && d[0] < 0.2; }, 13,
     313, 0},
    {"close command move with 17 actions is 16",
     [](ControlMatch& m) {
       m.F(1).ActionCount = 17;
       m.F(1).CpuRateA = 0.5f;
     },
     2, [](const Draws& d) { return d[0] >= 0.2 && d[0] < 0.5; }, 16, 326, 0},
    {"random command move low end",
     [](ControlMatch& m) { m.F(1).CpuRateA = 0.5f; }, 2,
     [](const Draws& d) { return d[0] >= 0.2 && d[0] < 0.5 && d[1] < 1.0 / 7; }, 16, 326, 0},
    {"random command move high end",
     [](ControlMatch& m) { m.F(1).CpuRateA = 0.5f; }, 2,
     [](const Draws& d) { return d[0] >= 0.2 && d[0] < 0.5 && d[1] >= 6.0 / 7; }, 22, 322, 0},
    {"close otherwise stands", [](ControlMatch& m) { m.F(1).CpuRateA = 0.5f; }, 1,
     [](const Draws& d) { return d[0] >= 0.5; }, 2, 300, 0},
};

class ComputerDecision : public ::testing::TestWithParam<CpuCase> {};

TEST_P(ComputerDecision, BranchDrawsAndTail) {
  const CpuCase& c = GetParam();
  ControlMatch m;
  // Starts at 2 because the decision is expected to write 1 in all rows, standing and guarding
  // included.
  m.F(1).MoveDir = 2;
  m.F(1).Fire1.XOff = m.F(1).Fire2.XOff = -999;
  c.setup(m);
  const std::uint64_t nSeed = SeedWhere(c.nDraws, c.wanted);
  m.Fld.Rng.Seed(nSeed);

  ASSERT_TRUE(ComputerAction(m.Fld, 1));
  const FighterRecord& f = m.F(1);
  EXPECT_EQ(f.State, c.nState);
  EXPECT_EQ(f.X, c.nX);
  EXPECT_EQ(f.Power, c.nPower);
  EXPECT_EQ(f.Frame, c.nState == 1 || c.nState == 2 ? 2 : 1);
  EXPECT_EQ(f.Y, FirstFrameY(c.nState));
  EXPECT_EQ(f.MoveDir, 1);
  // Facing right: Fire1 at 40 - 30 + 130, Fire2 at 70 - 50 + 130.
  EXPECT_EQ(f.Fire1.XOff, c.nState == 22 ? 140 : -999);
  // Action 22 launches Fire1 and action 15 launches Fire2; in the other rows both offsets keep
  // their -999.
  EXPECT_EQ(f.Fire2.XOff, c.nState == 15 ? 150 : -999);
  // Exactly the draws meant: the next draw is the one after them.
  EXPECT_EQ(m.Fld.Rng.Rnd(), DrawsOf(nSeed, c.nDraws + 1).back());
  EXPECT_TRUE(m.Sys.Boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, ComputerDecision, ::testing::ValuesIn(kCpuCases),
                         [](const auto& info) { return CaseName(info.param.szName); });

TEST(ComputerDecision, SeventeenActionsAlwaysGiveSixteen) {
  for (std::uint64_t nSeed = 1; nSeed <= 300; ++nSeed) {
    const Draws d = DrawsOf(nSeed, 1);
    // Keeps the seeds whose first draw lies in the command-move band, from 0.2 up to the CpuRateA
    // of 0.9; the second draw is left free and must not matter.
    if (d[0] < 0.2 || d[0] >= 0.9) continue;
    ControlMatch m;
    m.F(1).ActionCount = 17;
    m.F(1).CpuRateA = 0.9f;
    m.Fld.Rng.Seed(nSeed);
    ASSERT_TRUE(ComputerAction(m.Fld, 1));
    EXPECT_EQ(m.F(1).State, 16) << "seed " << nSeed;
  }
}

TEST(ComputerDecision, FacingLeftFiresTheMirroredWay) {
  // Side 2 decides, facing left at 500; side 1 was 300 away.
  ControlMatch m;
  m.P(1).X = 200;
  m.F(2).Power = 125;
  // The distance 500 - 200 = 300 counts as far. Just r2 is tied down, from 0.2 up, the band in
  // which a far computer without a jump-kick chance fires; the full gauge makes that action 15.
  const std::uint64_t nSeed = SeedWhere(2, [](const Draws& d) { return d[1] >= 0.2; });
  m.Fld.Rng.Seed(nSeed);
  ASSERT_TRUE(ComputerAction(m.Fld, 2));
  EXPECT_EQ(m.F(2).State, 15);
  EXPECT_EQ(m.F(2).X, 500 - 15);
  EXPECT_EQ(m.F(2).Fire2.XOff, -70);
  EXPECT_EQ(m.F(2).Power, 0);
}

TEST(ComputerDecision, LeavesTheKeyboardStateAlone) {
  ControlMatch m;
  SetHistory(m.F(1), {"H1", "R"});
  m.Fld.DownLatch(1) = VbTrue;
  // For a side facing right, the taps H1 and R would match these keys. The keyboard scan would
  // start 16 and clear the slots, while here the slots and the latch must come out as they went
  // in.
  SetKeys(m.F(1), 16, {"A", "h"});
  ASSERT_TRUE(ComputerAction(m.Fld, 1));
  EXPECT_EQ(m.F(1).History(1).Str(), "H1");
  EXPECT_EQ(m.F(1).History(2).Str(), "R ");
  EXPECT_EQ(m.Fld.DownLatch(1), VbTrue);
}

// ---- Tagging out ----

struct TagCase {
  const char* szName;
  bool bSingleMode;
  // Two differences decide. The fighter's own trail less energy has to exceed 100: 650 - 500 = 150
  // does, 600 - 500 = 100 does not. The partner's has to be below 10, so 809 - 800 = 9 passes and
  // 810 - 800 = 10 fails, and the partner's energy must not be 0.
  Integer nPartnerEnergy, nPartnerTrail, nEnergy, nTrail;
  bool bSwitches;
  bool bDowned = false;  // the side was defeated this round
};

const TagCase kTagCases[] = {
    {"worn fighter with a recovered partner", false, 800, 805, 500, 650, true},
    {"loss of exactly 100 stays", false, 800, 805, 500, 600, false},
    {"loss of 101 tags out", false, 800, 805, 500, 601, true},
    {"partner 9 short of its limit is ready", false, 800, 809, 500, 650, true},
    {"partner 10 short of its limit is not", false, 800, 810, 500, 650, false},
    {"defeated partner", false, 0, 0, 500, 650, false},
    {"single match: the empty partner has no energy", true, 0, 0, 500, 650, false},
    {"fighter already defeated this round", false, 800, 805, 500, 650, false, true},
};

class ComputerTag : public ::testing::TestWithParam<TagCase> {};

TEST_P(ComputerTag, SwitchesBeforeAnyDraw) {
  const TagCase& c = GetParam();
  ControlMatch m;
  m.Fld.SingleMode = Flag(c.bSingleMode);
  FighterRecord& partner = m.Fld.Fighters(1, 2);
  partner.Energy = c.nPartnerEnergy, partner.EnergyTrail = c.nPartnerTrail;
  FighterRecord& f = m.Fld.Fighters(1, 1);
  f.Energy = c.nEnergy, f.EnergyTrail = c.nTrail;
  // 0 differs from the 1 an ordinary decision writes, so the field tells whether the call returned
  // early.
  f.MoveDir = 0;
  m.Fld.Downed(1) = Flag(c.bDowned);
  m.Snapshot();
  m.Fld.Rng.Seed(7);

  ASSERT_TRUE(ComputerAction(m.Fld, 1));
  // A switch returns at once: no draw, and the outgoing record is untouched.
  EXPECT_EQ(m.Fld.Rng.Rnd() == DrawsOf(7, 1)[0], c.bSwitches);
  EXPECT_EQ(f.MoveDir, c.bSwitches ? 0 : 1);
  // State 2 with frame 1 means untouched: a fighter who stays and stands moves on to frame 2, and
  // one who acts has another state.
  EXPECT_EQ(f.State == 2 && f.Frame == 1, c.bSwitches);
}

INSTANTIATE_TEST_SUITE_P(Table, ComputerTag, ::testing::ValuesIn(kTagCases),
                         [](const auto& info) { return CaseName(info.param.szName); });

// ---- The random command move ----

struct RandomMoveCase {
  Integer nActionCount;
  Single r4;
  // The rows fit 16 plus the whole part of (count - 16) x r4. For 23 actions 0.5 x 7 = 3.5 gives
  // 19, and the largest draw stays under 7 and gives 22. With 16 actions the product is 0, so 16
  // comes out whatever the draw.
  Integer nState;
};

const RandomMoveCase kRandomMoveCases[] = {
    {17, 0.0f, 16},
    {17, 0.99999994f, 16},  // the largest draw
    {23, 0.0f, 16},
    {23, 0.5f, 19},
    {23, 0.99999994f, 22},
    {31, 0.99999994f, 30},
    {31, 1.0f / 15, 17},
    {16, 0.7f, 16},
};

class ComputerRandomMove : public ::testing::TestWithParam<RandomMoveCase> {};

TEST_P(ComputerRandomMove, UniformOverTheCommandMoves) {
  EXPECT_EQ(RandomCommandMove(GetParam().nActionCount, GetParam().r4), GetParam().nState);
}

INSTANTIATE_TEST_SUITE_P(Table, ComputerRandomMove, ::testing::ValuesIn(kRandomMoveCases), [](const auto& info) {
  const RandomMoveCase& c = info.param;
  // Permille instead of the decimal draw, since a test name allows no point; 0.99999994 is cut to
  // 999.
  return "of_" + std::to_string(c.nActionCount) + "_actions_draw_" + std::to_string(static_cast<int>(c.r4 * 1000)) +
         "_permille_gives_" + std::to_string(c.nState);
});

// ---- Sounds ----

struct CpuSoundCase {
  const char* szName;
  int nMember;
  Integer nActionCount;  // the random command move is 16 + (ActionCount - 17) x r4
  // The sign picks the scene: above 0 it is the gauge, with the opponent far off; below 0 a throw
  // is set up; 0 keeps the plain scene close by.
  Integer nPower;
  std::function<bool(const Draws&)> wanted;
  int nDraws;
  std::vector<int> playing;
};

// Close by with CpuRateA 0.5: r in 0.2..0.5 starts a random command move.
// Far away (set below when the gauge is given): the computer fires.
const CpuSoundCase kCpuSoundCases[] = {
    {"random move 16 plays sound 2", 1, 17, 0, [](const Draws& d) { return d[0] >= 0.2 && d[0] < 0.5; }, 2, {2}},
    {"random move 17 plays sound 1", 1, 18, 0,
     [](const Draws& d) { return d[0] >= 0.2 && d[0] < 0.5 && d[1] >= 0.5; }, 2, {1}},
    {"random move 22 plays the voice", 1, 23, 0,
     [](const Draws& d) { return d[0] >= 0.2 && d[0] < 0.5 && d[1] >= 6.0 / 7; }, 2, {5}},
    {"member 2's voice", 2, 23, 0, [](const Draws& d) { return d[0] >= 0.2 && d[0] < 0.5 && d[1] >= 6.0 / 7; },
     2, {9}},
    {"firing plays the voice", 1, 23, 125, [](const Draws& d) { return d[1] >= 0.7; }, 2, {5}},
    {"standing is silent", 1, 23, 0, [](const Draws& d) { return d[0] >= 0.5; }, 1, {}},
    {"throwing is silent", 1, 23, -1, [](const Draws&) { return true; }, 1, {}},
};

class ComputerSound : public ::testing::TestWithParam<CpuSoundCase> {};

TEST_P(ComputerSound, PlaysTheActionsSound) {
  const CpuSoundCase& c = GetParam();
  ControlMatch m;
  m.FillSounds();
  m.Fld.SingleMode = VbFalse;
  m.Fld.ActiveMember(1) = static_cast<Integer>(c.nMember);
  FighterRecord& f = m.F(1);
  // Equal values mean a loss of 0, so the computer does not tag out, even though this is a tag
  // match.
  f.Energy = f.EnergyTrail = 1000;
  f.ActionCount = c.nActionCount;
  f.CpuRateA = 0.5f;
  if (c.nPower > 0) {
    f.Power = c.nPower;
    m.Snapshot();
    // 900 - 300 = 600 is far. Written after Snapshot, so that this is the previous x the distance
    // is taken from.
    m.P(2).X = 900;
  } else if (c.nPower < 0) {
    f.ThrowRange = 300;
    f.CpuRateB = 1;
    m.Snapshot();
  } else {
    m.Snapshot();
  }
  m.Fld.Rng.Seed(SeedWhere(c.nDraws, c.wanted));
  ASSERT_TRUE(ComputerAction(m.Fld, 1));
  EXPECT_EQ(m.Playing(), c.playing);
}

INSTANTIATE_TEST_SUITE_P(Table, ComputerSound, ::testing::ValuesIn(kCpuSoundCases),
                         [](const auto& info) { return CaseName(info.param.szName); });

// ---- Inconsistent character data ----

struct CpuFailureCase {
  const char* szName;
  std::function<void(ControlMatch&)> corrupt;
};

const CpuFailureCase kCpuFailureCases[] = {
    {"opponent's previous sprite outside the table", [](ControlMatch& m) { m.P(2).CurSprite = 0; }},
    {"own previous sprite outside the table", [](ControlMatch& m) { m.P(1).CurSprite = 41; }},
    {"stance without frames", [](ControlMatch& m) { m.F(1).Actions(2).FrameCount = 0; }},
    {"opponent's frame outside the table",
     [](ControlMatch& m) {
       m.F(2).State = 16;
       // With a command move under way the opponent's current frame is looked up for its damage,
       // and 0 lies outside the table.
       m.F(2).Frame = 0;
     }},
    {"random command move beyond the action table",
     [](ControlMatch& m) {
       // The random move then spreads over some 32751 numbers, of which few lie in the action
       // table; CpuRateA 1 sends r from 0.2 up into that choice.
       m.F(1).ActionCount = 32767;
       m.F(1).CpuRateA = 1;
       m.F(1).CpuRateB = 0;
     }},
    {"action count overflow",
     [](ControlMatch& m) {
       // The count is already the Integer minimum, so subtracting from it to get the number of
       // command moves overflows.
       m.F(1).ActionCount = -32768;
       m.F(1).CpuRateA = 1;
     }},
    {"energy difference overflow",
     [](ControlMatch& m) {
       // 32767 - (-10) = 32777 does not fit an Integer, so the failure comes from the tag-out
       // check.
       m.Fld.Fighters(1, 2).EnergyTrail = 32767;
       m.Fld.Fighters(1, 2).Energy = -10;
     }},
    {"body edge overflow", [](ControlMatch& m) { m.P(1).X = 32767; }},
    {"position overflow",
     [](ControlMatch& m) {
       // This x passes the earlier sums: both body edges come to 32757 + 10 = 32767, the largest
       // Integer, and the gap is 0. The command move's step then overflows, with 32757 + 16 =
       // 32773 at the least.
       m.F(1).X = 32757;
       m.P(2).X = 32757;
       m.F(1).CpuRateA = 1;
     }},
};

class ComputerFailure : public ::testing::TestWithParam<CpuFailureCase> {};

TEST_P(ComputerFailure, FailsWithoutAMessage) {
  // Close by, every r from 0.2 up leads through the corrupt data (standing,
  // or a command move when CpuRateA is 1): try a few seeds.
  for (std::uint64_t nSeed = 1; nSeed <= 20; ++nSeed) {
    ControlMatch run;
    GetParam().corrupt(run);
    run.Fld.Rng.Seed(nSeed);
    const Draws d = DrawsOf(nSeed, 2);
    // Below 0.2 the fighter walks or jumps in, which may miss the corrupt data, so those seeds are
    // passed over.
    if (d[0] < 0.2) continue;
    EXPECT_FALSE(ComputerAction(run.Fld, 1)) << "seed " << nSeed;
    EXPECT_TRUE(run.Sys.Boxes.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Table, ComputerFailure, ::testing::ValuesIn(kCpuFailureCases),
                         [](const auto& info) { return CaseName(info.param.szName); });

// Sides are 1 and 2; a number just outside that range at either end has to give false, not an
// exception.
TEST(ComputerFailure, BadSideFails) {
  ControlMatch m;
  EXPECT_FALSE(ComputerAction(m.Fld, 3));
  EXPECT_FALSE(ComputerAction(m.Fld, 0));
  EXPECT_TRUE(m.Sys.Boxes.empty());
}

}  // namespace

namespace {

// Any data, however inconsistent: the decision succeeds or fails quietly;
// nothing escapes it.
TEST(ComputerScrambled, FailsQuietly) {
  int nFailures = 0;
  for (std::uint64_t nSeed = 1; nSeed <= 400; ++nSeed) {
    ControlMatch m;
    RecordScrambler(nSeed).Scramble(m.Fld);
    // The generator gets the same seed as the scrambler, so a seed printed on failure reproduces
    // both the data and the draws.
    m.Fld.Rng.Seed(nSeed);
    const Integer side = static_cast<Integer>(1 + nSeed % 2);
    bool bResult = true;
    ASSERT_NO_THROW(bResult = ComputerAction(m.Fld, side)) << "seed " << nSeed;
    ASSERT_TRUE(m.Sys.Boxes.empty()) << "seed " << nSeed;
    if (!bResult) ++nFailures;
  }
  EXPECT_GT(nFailures, 0);
  EXPECT_LT(nFailures, 400);
}

}  // namespace
