// The fight tick: gate timing, the hold counter and the match-end hold, the
// next tag round, the order of the steps, the round clock and its first
// second, the event pass, hit-pause ticks, the side order of the decisions,
// control failure, throws skipping the hit check, and the trace event.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "base/vb_error.h"
#include "draw/draw.h"
#include "fight/fight.h"
#include "match/fight_tick.h"
#include "game_fight_fixture.h"
#include "scratch_dir.h"

namespace {

constexpr Long T0 = 1000000;

// The tick with recorders in place of the other subsystems: each call is
// logged; drawing and control report what the test sets.
struct TickMatch : GameFightMatch {
  std::vector<std::string> Log;
  bool DrawResult = true;
  bool ControlResult = true;
  std::function<void(Integer)> OnDecide;  // what control does, if anything
  FightTickCalls Calls;

  explicit TickMatch(bool bTag = false) : GameFightMatch(bTag) {
    Calls.AgeCommands = [this](MatchState&) { Log.push_back("age"); };
    Calls.LoadSounds = [this](MatchState&) { Log.push_back("sounds"); };
    Calls.DrawScene = [this](MatchState&) {
      Log.push_back("draw");
      return DrawResult;
    };
    Calls.SnapshotFighters = [this](MatchState& fld) {
      Log.push_back("snapshot");
      fld.PrevFighters = fld.Fighters;
    };
    Calls.ChooseAction = [this](MatchState&, Integer side) { return Decide("choose", side); };
    Calls.ComputerAction = [this](MatchState&, Integer side) { return Decide("computer", side); };
    Sys.Now = T0;
    Fld.LastTick.Fight = T0 - 130;
  }
  bool Decide(const char* szWho, Integer side) {
    Log.push_back(szWho + std::to_string(side));
    if (OnDecide) OnDecide(side);
    return ControlResult;
  }
  void Tick() { FightTickWith(Fld, Calls); }
  // Ticks at T0, T0 + 130, ...: n ticks from the current time on.
  void TickEvery130(int n) {
    for (int i = 0; i < n; ++i) {
      Tick();
      Sys.Now = static_cast<Long>(static_cast<std::uint32_t>(Sys.Now) + 130u);
    }
  }
  std::vector<std::string> TakeLog() {
    std::vector<std::string> v;
    v.swap(Log);
    return v;
  }
};

using Steps = std::vector<std::string>;

TEST(FightTick, GateOpensEvery130Milliseconds) {
  TickMatch m;
  m.Fld.LastTick.Fight = T0;
  std::vector<std::pair<Long, bool>> calls = {
      {T0 + 100, false}, {T0 + 129, false}, {T0 + 130, true},  {T0 + 200, false},
      {T0 + 259, false}, {T0 + 260, true},  {T0 + 700, true},  // late: one tick, none made up
      {T0 + 829, false}, {T0 + 830, true},
  };
  long long nRun = 0;
  for (auto [nAt, bRuns] : calls) {
    m.Sys.Now = nAt;
    m.Tick();
    if (bRuns) ++nRun;
    EXPECT_EQ(m.Fld.FightTicksRun, nRun) << "at " << nAt - T0;
    EXPECT_EQ(!m.TakeLog().empty(), bRuns) << "at " << nAt - T0;
    if (bRuns) {
      EXPECT_EQ(m.Fld.LastTick.Fight, nAt);
    }
  }
}

TEST(FightTick, GateAcrossTheWrapOfTheTickCount) {
  TickMatch m;
  m.Fld.LastTick.Fight = INT32_MAX - 50;
  m.Sys.Now = INT32_MIN + 78;  // 129 ms later
  m.Tick();
  EXPECT_EQ(m.Fld.FightTicksRun, 0);
  m.Sys.Now = INT32_MIN + 79;  // 130 ms later
  m.Tick();
  EXPECT_EQ(m.Fld.FightTicksRun, 1);
}

TEST(FightTick, ClosedGateDoesNotParkThePointer) {
  TickMatch m;
  m.Fld.LastTick.Fight = T0;
  m.Tick();
  EXPECT_EQ(m.Sys.Parks, 0);
  m.Sys.Now = T0 + 130;
  m.Tick();
  EXPECT_EQ(m.Sys.Parks, 1);
}

TEST(FightTick, HoldCountsDownWithoutAnythingElse) {
  TickMatch m;
  m.Fld.TickSkip = 3;
  m.TickEvery130(2);
  EXPECT_EQ(m.Fld.TickSkip, 1);
  EXPECT_TRUE(m.Log.empty());
  EXPECT_EQ(m.Sys.Parks, 0);
  EXPECT_EQ(m.Fld.FightTicksRun, 2);
}

TEST(FightTick, NegativeHoldIsTreatedAsZero) {
  TickMatch m;
  m.Fld.TickSkip = -4;
  m.Tick();
  EXPECT_EQ(m.Fld.TickSkip, 0);
  EXPECT_FALSE(m.Log.empty());
}

struct MatchEndCase {
  const char* Name;
  int Knockouts1, Knockouts2, Timer;
  bool WantEnd;
};

const MatchEndCase kMatchEndCases[] = {
    {"side_1_second_knockout", 2, 0, 50, true},
    {"side_2_second_knockout", 0, 2, 50, true},
    {"time_up_with_members_left", 0, 1, 0, true},
    {"one_knockout_each_goes_on", 1, 1, 50, false},
    {"last_second_goes_on", 1, 0, 1, false},
};

class MatchEndTest : public ::testing::TestWithParam<MatchEndCase> {};

TEST_P(MatchEndTest, FinishedRound) {
  const MatchEndCase& c = GetParam();
  TickMatch m(true);
  m.Fld.RoundOver = VbTrue;
  m.Fld.Downed(2) = VbTrue;
  m.Fld.SoundReloaded = VbTrue;
  m.Fld.Knockouts(1) = static_cast<Integer>(c.Knockouts1);
  m.Fld.Knockouts(2) = static_cast<Integer>(c.Knockouts2);
  m.Fld.Timer = static_cast<Integer>(c.Timer);
  m.Tick();
  if (c.WantEnd) {
    EXPECT_EQ(m.Fld.TickSkip, 30);
    EXPECT_FALSE(IsTrue(m.Fld.SoundReloaded));
    EXPECT_TRUE(m.Log.empty());
  } else {
    EXPECT_EQ(m.Fld.TickSkip, 0);
    EXPECT_FALSE(IsTrue(m.Fld.RoundOver));
    EXPECT_EQ(m.Fld.ActiveMember(2), 2);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, MatchEndTest, ::testing::ValuesIn(kMatchEndCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(FightTick, MatchEndHoldsTwentyNineTicksAndStopsTheMusic) {
  TickMatch m;
  m.FillSounds();
  m.Fld.Snd->PlayDSB(0, VbTrue);
  m.Fld.RoundOver = VbTrue;
  m.Fld.Knockouts(1) = 2;
  m.Tick();
  EXPECT_TRUE(m.Playing().empty());
  int nHeld = 0;
  while (m.Fld.TickSkip != 1 && nHeld < 100) {
    m.Sys.Now += 130;
    long long nBefore = m.Fld.FightTicksRun;
    m.Tick();
    if (m.Fld.FightTicksRun > nBefore) ++nHeld;
  }
  EXPECT_EQ(nHeld, 29);
  EXPECT_TRUE(m.Log.empty());  // nothing drawn or simulated while held
}

TEST(FightTick, NextTagRoundAfterSideOneLost) {
  TickMatch m(true);
  m.Fld.RoundOver = VbTrue;
  m.Fld.Downed(1) = VbTrue;
  m.Fld.Knockouts(2) = 1;
  m.F(2).State = 0;
  m.F(2).Frame = 4;
  m.Tick();
  EXPECT_FALSE(IsTrue(m.Fld.RoundOver));
  EXPECT_FALSE(IsTrue(m.Fld.Downed(1)));
  EXPECT_EQ(m.Fld.ActiveMember(1), 2);
  EXPECT_EQ(m.Fld.ActiveMember(2), 1);
  EXPECT_EQ(m.F(1).State, 13);
  EXPECT_EQ(m.F(2).State, 2);
  EXPECT_EQ(m.F(2).Frame, 1);
  EXPECT_TRUE(m.Log.empty());  // no music restart, and the tick ends there
}

TEST(FightTick, NextTagRoundAfterSideTwoLostRestartsTheMusic) {
  TickMatch m(true);
  m.Fld.RoundOver = VbTrue;
  m.Fld.Downed(2) = VbTrue;
  m.Fld.Knockouts(1) = 1;
  m.F(1).State = 0;
  m.Tick();
  EXPECT_FALSE(IsTrue(m.Fld.Downed(2)));
  EXPECT_EQ(m.Fld.ActiveMember(2), 2);
  EXPECT_EQ(m.Fld.ActiveMember(1), 1);
  EXPECT_EQ(m.F(2).State, 13);
  EXPECT_EQ(m.F(1).State, 2);
  EXPECT_EQ(m.Log, Steps{"sounds"});
}

TEST(FightTick, StepOrder) {
  TickMatch m;
  m.Tick();
  EXPECT_EQ(m.TakeLog(), (Steps{"age", "sounds", "draw", "snapshot", "choose1", "choose2"}));
  EXPECT_TRUE(IsTrue(m.Fld.SoundReloaded));
  m.Sys.Now += 130;
  m.Tick();
  EXPECT_EQ(m.TakeLog(), (Steps{"age", "draw", "snapshot", "choose1", "choose2"}));
}

struct OrderCase {
  const char* Name;
  int Control1, Control2;
  Steps WantDecisions;
};

const OrderCase kOrderCases[] = {
    {"players_side_1_first", 0, 0, {"choose1", "choose2"}},
    {"computer_side_1_lets_side_2_first", 1, 0, {"choose2", "computer1"}},
    {"computer_side_2_only", 0, 1, {"choose1", "computer2"}},
    {"both_computer", -1, 1, {"computer2", "computer1"}},
};

class DecisionOrderTest : public ::testing::TestWithParam<OrderCase> {};

TEST_P(DecisionOrderTest, Sides) {
  const OrderCase& c = GetParam();
  TickMatch m;
  m.Fld.SoundReloaded = VbTrue;
  m.Fld.Control(1) = static_cast<Integer>(c.Control1);
  m.Fld.Control(2) = static_cast<Integer>(c.Control2);
  m.Tick();
  Steps want = {"age", "draw", "snapshot"};
  want.insert(want.end(), c.WantDecisions.begin(), c.WantDecisions.end());
  EXPECT_EQ(m.Log, want);
}

INSTANTIATE_TEST_SUITE_P(Cases, DecisionOrderTest, ::testing::ValuesIn(kOrderCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(FightTick, DecidedActionSkipsControl) {
  TickMatch m;
  m.Fld.SoundReloaded = VbTrue;
  m.F(1).State = 20;  // an attack in progress plays on
  m.Tick();
  EXPECT_EQ(m.Log, (Steps{"age", "draw", "snapshot", "choose2"}));
  EXPECT_EQ(m.F(1).Frame, 2);
}

TEST(FightTick, CaptionTickStopsAfterDrawing) {
  TickMatch m;
  m.DrawResult = false;
  m.Tick();
  EXPECT_EQ(m.Log, (Steps{"age", "sounds", "draw"}));
  EXPECT_EQ(m.Fld.Timer, 99);
  EXPECT_EQ(m.Fld.ClockSecond, 0);
  EXPECT_EQ(m.Sys.EventPasses, 0);
}

// A simulated tick takes a source's middle keys once, after the round clock
// and before the snapshot, also when a hit pause ends it early; it never
// lets the window's events through.
TEST(FightTick, MiddleKeysOncePerSimulatedTickAndNoEventPass) {
  TickMatch m;
  m.Calls.MidTickKeys = [&m](MatchState& fld) { m.Log.push_back("mid timer " + std::to_string(fld.Timer)); };
  m.TickEvery130(2);
  EXPECT_EQ(m.TakeLog(), (Steps{"age", "sounds", "draw", "mid timer 98", "snapshot", "choose1", "choose2",
                                "age", "draw", "mid timer 98", "snapshot", "choose1", "choose2"}));
  m.Fld.HitPause(1) = VbTrue;
  m.TickEvery130(1);
  EXPECT_EQ(m.TakeLog(), (Steps{"age", "draw", "mid timer 98", "snapshot"}));
  EXPECT_EQ(m.Sys.EventPasses, 0);
}

TEST(FightTick, FirstSimulatedTickTakesASecond) {
  TickMatch m;
  // Ticks at T0 + 130 k: the tick count's second changes at k = 8.
  std::vector<int> timers;
  for (int k = 0; k < 9; ++k) {
    m.TickEvery130(1);
    timers.push_back(m.Fld.Timer);
  }
  EXPECT_EQ(timers, (std::vector<int>{98, 98, 98, 98, 98, 98, 98, 98, 97}));
}

TEST(FightTick, CaptionTicksDoNotRunTheClock) {
  TickMatch m;
  m.DrawResult = false;
  m.TickEvery130(9);
  EXPECT_EQ(m.Fld.Timer, 99);
  m.DrawResult = true;
  m.TickEvery130(1);
  EXPECT_EQ(m.Fld.Timer, 98);
}

TEST(FightTick, ClockStopsAtZero) {
  TickMatch m;
  m.Fld.Timer = 1;
  m.Fld.Downed(1) = VbTrue;  // a long fall runs: no time-up defeat meanwhile
  m.Both([](FighterRecord& f) { f.Actions(8).FrameCount = 30; });
  m.F(1).State = 8;
  m.TickEvery130(20);  // 2.6 s: three seconds of the tick count
  EXPECT_EQ(m.Fld.Timer, 0);
  EXPECT_EQ(m.Fld.ClockSecond, (T0 + 19 * 130) / 1000);
}

TEST(FightTick, ClockWaitsForALaterSecond) {
  TickMatch m;
  m.Fld.ClockSecond = T0 / 1000 + 5;  // a second still to come
  m.TickEvery130(8);
  EXPECT_EQ(m.Fld.Timer, 99);
  EXPECT_EQ(m.Fld.ClockSecond, T0 / 1000 + 5);
}

struct WrapCase {
  const char* Name;
  Long Start;
  int WantTimer;
};

// 24 ticks, 2990 ms: the tick count read unsigned passes 4 whole seconds
// across the signed wrap, and 5 across the unsigned one (4294966, 4294967,
// 0, 1, 2).
const WrapCase kWrapCases[] = {
    {"across_the_signed_wrap", INT32_MAX - 500, 95},
    {"across_the_unsigned_wrap", -500, 94},
};

class ClockWrapTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(ClockWrapTest, KeepsRunning) {
  const WrapCase& c = GetParam();
  TickMatch m;
  m.Sys.Now = c.Start;
  m.Fld.LastTick.Fight = static_cast<Long>(static_cast<std::uint32_t>(c.Start) - 130u);
  m.TickEvery130(24);
  EXPECT_EQ(m.Fld.FightTicksRun, 24);
  EXPECT_EQ(m.Fld.Timer, c.WantTimer);
}

INSTANTIATE_TEST_SUITE_P(Cases, ClockWrapTest, ::testing::ValuesIn(kWrapCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(FightTick, TwoHitPausesFreezeTwoTicks) {
  TickMatch m;
  m.Fld.SoundReloaded = VbTrue;
  m.Fld.HitPause(1) = VbTrue;
  m.Fld.HitPause(2) = VbTrue;
  m.F(2).EnergyTrail = 0;  // the round end is not checked while frozen
  m.TickEvery130(1);
  EXPECT_EQ(m.TakeLog(), (Steps{"age", "draw", "snapshot"}));
  EXPECT_FALSE(IsTrue(m.Fld.HitPause(1)));
  EXPECT_TRUE(IsTrue(m.Fld.HitPause(2)));
  m.TickEvery130(1);
  EXPECT_EQ(m.TakeLog(), (Steps{"age", "draw", "snapshot"}));
  EXPECT_FALSE(IsTrue(m.Fld.HitPause(2)));
  EXPECT_FALSE(IsTrue(m.Fld.Downed(2)));
  m.TickEvery130(1);
  EXPECT_TRUE(IsTrue(m.Fld.Downed(2)));
  EXPECT_EQ(m.F(2).State, 8);  // the fall has started
}

struct RecoverCase {
  const char* Name;
  bool Tag;
  bool Paused;
  int WantCount;
};

const RecoverCase kRecoverCases[] = {
    {"tag_match_recovers", true, false, 2},
    {"tag_match_recovers_while_frozen", true, true, 2},
    {"single_match_never", false, false, 0},
};

class TickRecoverTest : public ::testing::TestWithParam<RecoverCase> {};

TEST_P(TickRecoverTest, Counter) {
  const RecoverCase& c = GetParam();
  TickMatch m(c.Tag);
  for (int i = 0; i < 2; ++i) {
    m.Fld.HitPause(1) = Flag(c.Paused);
    m.TickEvery130(1);
  }
  EXPECT_EQ(m.Fld.LastTick.RecoverCount, c.WantCount);
}

INSTANTIATE_TEST_SUITE_P(Cases, TickRecoverTest, ::testing::ValuesIn(kRecoverCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(FightTick, ControlFailureEndsTheFightLoop) {
  TickMatch m;
  m.Fld.SoundReloaded = VbTrue;
  m.ControlResult = false;
  m.F(1).X = -5;  // separation would put it back on the stage
  m.Tick();
  EXPECT_EQ(m.Fld.TickSkip, 1);
  EXPECT_FALSE(IsTrue(m.Fld.SoundReloaded));
  EXPECT_EQ(m.Log.back(), "choose1");
  EXPECT_EQ(m.F(1).X, -5);
}

// A match whose picture can never be drawn would stop its clock, its
// fighters and Esc for ever: after 24 failed pictures in a row (about three
// seconds) it is given up through NewGame's failure handling, naming the
// step that failed.
TEST(FightTick, AMatchWhosePictureKeepsFailingIsGivenUp) {
  TickMatch m;
  m.Calls.DrawScene = ::DrawScene;  // the real one, without a graphics layer
  for (int i = 1; i < 24; ++i) {
    ASSERT_NO_THROW(m.TickEvery130(1)) << i;
    EXPECT_EQ(m.Fld.FailedPictures, i);
  }
  try {
    m.TickEvery130(1);
    ADD_FAILURE() << "the match went on";
  } catch (const VbError& e) {
    EXPECT_NE(std::string(e.what()).find("could not be drawn 24 times in a row (the stage)"), std::string::npos)
        << e.what();
  }
}

TEST(FightTick, SeparationRunsAfterTheDecisions) {
  TickMatch m;
  m.F(1).X = -5;
  m.Tick();
  EXPECT_EQ(m.F(1).X, 0);
}

// Side 1 attempts a throw (or punches) as its decision; its attempt frame
// also carries a punch that would hit side 2.
struct ThrowTickMatch : TickMatch {
  explicit ThrowTickMatch(int nAction) {
    Fld.SoundReloaded = VbTrue;
    Both([](FighterRecord& f) {
      SetFrame(f, 18, 1, 2, 0, 0, 10);
      SetFrame(f, 20, 1, 2, 0, 0, 10);
    });
    F(1).X = 300;
    F(2).X = 340;  // body gap 0, the punch overlaps
    OnDecide = [this, nAction](Integer side) {
      if (side != 1) return;
      F(1).State = static_cast<Integer>(nAction);
      F(1).Frame = 1;
    };
  }
};

TEST(FightTick, ThrowSkipsTheHitCheck) {
  ThrowTickMatch m(18);
  m.Tick();
  EXPECT_EQ(m.F(1).State, 14);
  EXPECT_EQ(m.F(2).State, 10);
  EXPECT_EQ(m.F(2).Energy, 990);  // the throw's 10, no punch
  EXPECT_FALSE(IsTrue(m.F(2).HitFlag));
}

TEST(FightTick, HitCheckRunsWithoutAThrow) {
  ThrowTickMatch m(20);
  m.Tick();
  EXPECT_EQ(m.F(2).Energy, 988);
  EXPECT_TRUE(IsTrue(m.F(2).HitFlag));
}

std::vector<std::string> TickLines(const std::string& strPath) {
  std::ifstream in(strPath);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    if (line.find("\"ev\":\"tick\"") != std::string::npos) lines.push_back(line);
  return lines;
}

TEST(FightTick, TraceEventForEveryTickPastTheGate) {
  namespace fs = std::filesystem;
  fs::path dir = scratch::NewDir("fight");
  std::string strPath = (dir / "tick_trace.jsonl").string();
  TickMatch m(true);
  ASSERT_TRUE(m.Sys.GetTrace().Open(strPath));
  m.Fld.ActiveMember(2) = 2;
  m.Fld.Knockouts(1) = 1;
  m.Fld.Fighters(2, 2).Energy = 640;
  m.Fld.Fighters(2, 2).HitFlag = VbTrue;
  m.Fld.Fighters(2, 2).Facing = 1;
  m.DrawResult = false;
  m.Tick();                 // stops after drawing
  m.Tick();                 // gate closed: no event
  m.Sys.Now += 130;
  m.Fld.TickSkip = 5;
  m.Tick();                 // held
  std::vector<std::string> lines = TickLines(strPath);
  fs::remove_all(dir);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("\"n\":1,"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("\"n\":2,"), std::string::npos) << lines[1];
  EXPECT_NE(lines[0].find("\"timer\":99"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("\"active\":[1,2]"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("\"knockouts\":[1,0]"), std::string::npos) << lines[0];
  std::size_t nA = lines[0].find("\"code\":\"a\"");
  std::size_t nB = lines[0].find("\"code\":\"b\"");
  std::size_t nC = lines[0].find("\"code\":\"c\"");
  std::size_t nD = lines[0].find("\"code\":\"d\"");
  ASSERT_NE(nD, std::string::npos) << lines[0];
  EXPECT_TRUE(nA < nB && nB < nC && nC < nD) << lines[0];
  EXPECT_NE(lines[0].find("{\"code\":\"d\",\"state\":2,\"frame\":1,\"x\":700,\"y\":440,\"facing\":1,"
                          "\"energy\":640,\"trail\":1000,\"power\":0,\"hit\":true}"),
            std::string::npos)
      << lines[0];
}

// The game screen's sounds of the fight do nothing without a sound layer.
TEST(Defeat, WithoutSoundLayer) {
  GameFightMatch m(true);
  ASSERT_FALSE(m.Fld.Snd);
  m.Fld.Knockouts(1) = 1;
  Defeat(m.Fld, m.Fld.Sounds, 2);
  EXPECT_EQ(m.Fld.Knockouts(1), 2);
}

}  // namespace
