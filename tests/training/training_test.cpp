// Training matches through the headless harness on the default pack: the
// clock stands, nobody is beaten and energy refills, each dummy mode does
// what it says, a recording of the dummy plays back key for key, Esc leads
// to the select screen, and Tab on the select screen starts one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "game_screen_run.h"
#include "app/game_state.h"
#include "training/training.h"

namespace {

namespace fs = std::filesystem;

std::string DefaultPack() {
  std::string strDir = std::string(TAGFIGHT_GAME_DIR) + "/";
  std::error_code ec;
  return fs::exists(strDir + "logo/bae.bmp", ec) && fs::exists(strDir + "cl/act.dat", ec) ? strDir : "";
}

// One fighter of a tick event.
struct TickFighter {
  int State = 0, X = 0, Energy = 0, Trail = 0;
};
struct Tick {
  int Timer = 0;
  TickFighter Dummy, Player;
};

struct GameRun {
  std::vector<std::string> Trace;
  std::vector<Tick> Ticks;
  std::vector<std::string> Lines(const std::string& strNeedle) const {
    std::vector<std::string> out;
    for (const std::string& s : Trace)
      if (s.find(strNeedle) != std::string::npos) out.push_back(s);
    return out;
  }
  int Count(const std::string& strNeedle) const { return static_cast<int>(Lines(strNeedle).size()); }
};

TickFighter ParseFighter(const std::string& strObject) {
  auto field = [&](const char* szName) {
    std::smatch m;
    std::regex re(std::string("\"") + szName + "\":(-?[0-9]+)");
    return std::regex_search(strObject, m, re) ? std::stoi(m[1]) : -1;
  };
  return {field("state"), field("x"), field("energy"), field("trail")};
}

// Plays the game on the default pack from the script; strTraining are the
// --training codes ("" for the normal start). fnLoaded runs when a match
// has been loaded.
GameRun Play(const std::string& strTraining, const std::string& strScript,
             std::function<void(frmFld&)> fnLoaded = nullptr) {
  GameRun run;
  run.Trace = screenrun::Play(DefaultPack(), strScript, 5, [&](frmFld& fld) {
                fld.Options.TrainingCodes = strTraining;
                fld.OnMatchLoaded = [fnLoaded](frmFld& f) {
                  if (IsTrue(f.PlayMatch) && fnLoaded) fnLoaded(f);
                };
              }).Trace;
  for (const std::string& strLine : run.Trace) {
    if (strLine.find("\"ev\":\"tick\"") == std::string::npos) continue;
    Tick tick;
    std::smatch m;
    if (std::regex_search(strLine, m, std::regex("\"timer\":(-?[0-9]+)"))) tick.Timer = std::stoi(m[1]);
    const std::size_t nFighters = strLine.find("\"fighters\":");
    const std::size_t nSecond = strLine.find("},{", nFighters);
    tick.Dummy = ParseFighter(strLine.substr(nFighters, nSecond - nFighters));
    tick.Player = ParseFighter(strLine.substr(nSecond));
    run.Ticks.push_back(tick);
  }
  return run;
}

// Side 2 taps light punch every 300 ms from nFrom to nTo (CloseIn puts it
// next to the dummy when the match is loaded).
std::string Jabs(int nFrom, int nTo) {
  std::string s;
  for (int t = nFrom; t < nTo; t += 300) s += std::to_string(t) + " tap Home\n";
  return s;
}

void CloseIn(frmFld& f) { f.Fighters(2, 1).X = 300; }

std::string Taps(const std::string& strKey, int nTimes, int nFrom) {
  std::string s;
  for (int i = 0; i < nTimes; ++i) s += std::to_string(nFrom + 100 * i) + " tap " + strKey + "\n";
  return s;
}

class Training : public ::testing::Test {
 protected:
  void SetUp() override {
    if (DefaultPack().empty()) GTEST_SKIP() << "the default content pack is not built";
  }
};

TEST_F(Training, ClockStandsNobodyIsBeatenEnergyRefillsAndEscLeadsToSelect) {
  // The dummy starts one blow from defeat; the player jabs it for 7 s, then
  // waits, then leaves with Esc.
  const GameRun run = Play("ab", Jabs(4000, 11000) + "16000 tap Esc\n18000 quit\n", [](frmFld& f) {
    CloseIn(f);
    f.Fighters(1, 1).Energy = 0;
    f.Fighters(1, 1).EnergyTrail = 5;
  });
  ASSERT_GT(run.Ticks.size(), 80u);
  int nLowest = 1000, nFirstFull = -1;
  for (std::size_t i = 0; i < run.Ticks.size(); ++i) {
    const Tick& t = run.Ticks[i];
    EXPECT_EQ(t.Timer, 99) << "tick " << i;
    // A blow that empties the bar shows in its own tick; the next tick has
    // the last point back, before the round could end.
    if (t.Dummy.Trail < 1 && i + 1 < run.Ticks.size()) {
      EXPECT_EQ(run.Ticks[i + 1].Dummy.Trail, 1) << "tick " << i;
    }
    nLowest = std::min(nLowest, std::max(t.Dummy.Trail, 1));
    if (nFirstFull < 0 && t.Dummy.Trail == 1000) nFirstFull = static_cast<int>(i);
  }
  EXPECT_EQ(nLowest, 1) << "hits took the dummy down to its last point";
  EXPECT_EQ(run.Ticks.back().Dummy.Trail, 1000) << "refilled after the jabs stopped";
  EXPECT_EQ(run.Ticks.back().Dummy.Energy, 1000);
  EXPECT_EQ(run.Count("\"ev\":\"msgbox\""), 0);
  // Start-up, the training match, then the two-player select screen.
  const auto screens = run.Lines("\"ev\":\"screen\"");
  ASSERT_GE(screens.size(), 2u);
  EXPECT_NE(screens.back().find("\"state\":1"), std::string::npos) << screens.back();
  EXPECT_EQ(run.Count("\"ev\":\"match\",\"codes\":\"a0b0\""), 1);
}

TEST_F(Training, HeavyBlowsKeepTheLastPointOnBothBarsOfASingleMatch) {
  // Heavy punches every 400 ms for 80 s: far more than both bars hold.
  std::string strScript;
  for (int t = 3000; t < 83000; t += 400) strScript += std::to_string(t) + " tap PageUp\n";
  const GameRun run = Play("ab", strScript + "84000 quit\n", CloseIn);
  ASSERT_GT(run.Ticks.size(), 200u);
  int nLowestTrail = 1000;
  for (std::size_t i = 1; i < run.Ticks.size(); ++i) {
    const TickFighter& now = run.Ticks[i].Dummy;
    const TickFighter& before = run.Ticks[i - 1].Dummy;
    // Only the tick of a blow may show it below 1, never the one after.
    EXPECT_TRUE(now.Energy >= 1 || before.Energy >= 1) << "tick " << i << " energy " << now.Energy;
    EXPECT_TRUE(now.Trail >= 1 || before.Trail >= 1) << "tick " << i << " trail " << now.Trail;
    nLowestTrail = std::min(nLowestTrail, std::max(now.Trail, 1));
  }
  EXPECT_LT(nLowestTrail, 500) << "the blows reached the second bar";
}

// Dummy modes by the number of F2 presses: what side 1 shows while the
// player jabs it from close by.
TEST_F(Training, EachDummyModeDoesWhatItSays) {
  auto play = [](int nPresses) {
    return Play("ab", Taps("F2", nPresses, 1500) + Jabs(4000, 12000) + "13000 tap Esc\n15000 quit\n", CloseIn);
  };
  auto states = [](const GameRun& run) {
    std::vector<int> v;
    for (const Tick& t : run.Ticks) v.push_back(t.Dummy.State);
    return v;
  };
  auto has = [](const std::vector<int>& v, std::function<bool(int)> fn) { return std::any_of(v.begin(), v.end(), fn); };
  const GameRun stand = play(0), crouch = play(1), jump = play(2), guard = play(3), later = play(4), computer = play(5);
  const auto s0 = states(stand), s1 = states(crouch), s2 = states(jump), s3 = states(guard), s4 = states(later),
             s5 = states(computer);
  EXPECT_FALSE(has(s0, [](int s) { return s == 3 || s == 4 || s == 11 || s > 13; })) << "stand";
  EXPECT_GT(std::count(s1.begin() + 30, s1.end(), 3), static_cast<long>(s1.size() / 2)) << "crouch";
  EXPECT_GT(std::count(s2.begin(), s2.end(), 11), 20) << "jump";
  EXPECT_TRUE(has(s3, [](int s) { return s == 4; })) << "guard all guards";
  auto lowest = [](const GameRun& run) {
    int n = 1000;
    for (const Tick& t : run.Ticks) n = std::min(n, t.Dummy.Energy);
    return n;
  };
  EXPECT_LT(lowest(stand), 1000) << "the standing dummy is hit";
  EXPECT_GT(lowest(guard), lowest(stand)) << "guarding keeps more energy";
  EXPECT_TRUE(has(s4, [](int s) { return s == 4; })) << "guard after the first hit guards";
  EXPECT_LT(lowest(later), 1000) << "the first hit lands";
  EXPECT_TRUE(has(s5, [](int s) { return s > 13 && s != 14; })) << "the computer attacks";
}

TEST_F(Training, ARecordingOfTheDummyPlaysBackKeyForKey) {
  // F4 records: side 2's keys steer the dummy (walk right, light punch,
  // crouching kick); F4 again stops it and the loop plays it back.
  const std::string strScript =
      "2000 tap F4\n2100 down Right\n2900 up Right\n3000 tap Home\n3400 down Down\n3500 tap End\n3700 up Down\n"
      "4200 tap F4\n14000 tap Esc\n15000 quit\n";
  const GameRun run = Play("ab", strScript);
  const auto recorded = run.Lines("\"ev\":\"dummy\",\"op\":\"record\"");
  const auto played = run.Lines("\"ev\":\"dummy\",\"op\":\"play\"");
  ASSERT_GE(recorded.size(), 6u);
  ASSERT_GE(played.size(), 2 * recorded.size()) << "played in a loop";
  auto key = [](const std::string& s) { return s.substr(s.find("\"key\"")); };
  for (std::size_t i = 0; i < played.size(); ++i)
    EXPECT_EQ(key(played[i]), key(recorded[i % recorded.size()])) << i;
  // While it recorded, the player's fighter did not move.
  const int nPlayerX = run.Ticks.front().Player.X;
  bool bDummyWalked = false;
  for (std::size_t i = 0; i < 25 && i < run.Ticks.size(); ++i) {
    EXPECT_EQ(run.Ticks[i].Player.X, nPlayerX) << i;
    bDummyWalked = bDummyWalked || run.Ticks[i].Dummy.X != run.Ticks.front().Dummy.X;
  }
  EXPECT_TRUE(bDummyWalked);
}

TEST_F(Training, TabOnTheSelectScreenStartsATrainingMatch) {
  // Mode 3 (two players), Tab, both confirm: the clock stands in that match.
  // Without Tab the same picks play a normal match, whose clock runs.
  const std::string strPicks = "1000 tap Down\n1200 tap Down\n1400 tap Enter\n";
  const GameRun training = Play("", strPicks + "1800 tap Tab\n2000 tap R\n2200 tap End\n40000 tap Esc\n42000 quit\n");
  const GameRun normal = Play("", strPicks + "2000 tap R\n2200 tap End\n40000 quit\n");
  ASSERT_GT(training.Ticks.size(), 100u);
  ASSERT_GT(normal.Ticks.size(), 100u);
  EXPECT_EQ(training.Ticks.back().Timer, 99);
  EXPECT_LT(normal.Ticks.back().Timer, 80);
}

TEST_F(Training, PowerKeyFillsTheGaugesAndResetPutsTheDummyInTheCorner) {
  const GameRun run = Play("ab", "4000 tap F5\n5000 down Left\n5100 tap F6\n5200 up Left\n6000 tap Esc\n7000 quit\n",
                           CloseIn);
  const auto ticks = run.Lines("\"ev\":\"tick\"");
  const bool bFull = std::any_of(ticks.begin(), ticks.end(),
                                 [](const std::string& s) { return s.find("\"power\":125") != std::string::npos; });
  const bool bCornered = std::any_of(run.Ticks.begin(), run.Ticks.end(),
                                     [](const Tick& t) { return t.Dummy.X == 0 && t.Player.X == 130; });
  EXPECT_TRUE(bFull);
  EXPECT_TRUE(bCornered);
}

TEST(TrainingCodes, TwoOrFourCodesAsTheTwoPlayerModesPlay) {
  for (const char* sz : {"ab", "la", "a0b0", "abcd", "aaaa"}) EXPECT_TRUE(ValidTrainingCodes(sz)) << sz;
  for (const char* sz : {"", "a", "abc", "a0bc", "ab0d", "m0a0", "0a0b", "abcde", "A0B0", "a b"})
    EXPECT_FALSE(ValidTrainingCodes(sz)) << sz;
}

}  // namespace
