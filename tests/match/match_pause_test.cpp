// The match clock and the pause: the game's tick count standing still,
// stepping and running faster, and a paused match through the headless
// harness playing exactly as one that never paused.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "controls_fixture.h"
#include "shell/match_clock.h"

namespace {

using controlsfix::MatchRun;
using controlsfix::PlayMatch;
using controlsfix::Scratch;

// One change of the clock at platform tick At, then a reading at Read.
struct ClockCase {
  const char* Name;
  Long At;
  int Rate;       // SetRate(Rate, At); -1: JumpTo(Jump, At) while standing still from 0
  Long Jump;
  Long Read;
  Long WantGame;  // GameTicks(Read)
  Long Due;       // PlatformDue(Due, Read) ...
  Long WantDue;   // ... answers this
};

const ClockCase g_ClockCases[] = {
    {"untouched_is_the_platform", 0, 1, 0, 123456, 123456, 123500, 123500},
    {"standing_still_keeps_the_count", 1000, 0, 0, 5000, 1000, 1130, 5000 + MatchClock::StillWakeMs},
    {"four_times_faster", 1000, 4, 0, 1100, 1400, 1800, 1200},
    {"faster_rounds_the_wait_up", 1000, 4, 0, 1000, 1000, 1003, 1001},
    {"a_passed_due_is_due_now", 1000, 2, 0, 2000, 3000, 2500, 2000},
    {"across_the_wrap", 0x7FFFFF00, 1, 0, static_cast<Long>(0x80000010u), static_cast<Long>(0x80000010u),
     static_cast<Long>(0x80000020u), static_cast<Long>(0x80000020u)},
    {"a_step_jumps_to_the_due_tick", 1000, -1, 1130, 9000, 1130, 1260, 9000 + MatchClock::StillWakeMs},
    {"a_step_never_goes_back", 1000, -1, 900, 9000, 1000, 1130, 9000 + MatchClock::StillWakeMs},
};

class MatchClockCases : public ::testing::TestWithParam<ClockCase> {};

TEST_P(MatchClockCases, ReadsAndWaits) {
  const ClockCase& c = GetParam();
  MatchClock clock;
  if (c.Rate >= 0) {
    clock.SetRate(c.Rate, c.At);
  } else {
    clock.SetRate(0, c.At);
    clock.JumpTo(c.Jump, c.At);
  }
  EXPECT_EQ(clock.GameTicks(c.Read), c.WantGame);
  EXPECT_EQ(clock.PlatformDue(c.Due, c.Read), c.WantDue);
}

INSTANTIATE_TEST_SUITE_P(Clock, MatchClockCases, ::testing::ValuesIn(g_ClockCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(MatchClock, PausedAndResumedCountsOnFromWhereItStood) {
  MatchClock clock;
  clock.SetRate(0, 2000);
  clock.SetRate(1, 3777);
  EXPECT_EQ(clock.GameTicks(3777), 2000);
  EXPECT_EQ(clock.GameTicks(3900), 2123);
}

// Keys of a two-player match: side 1 walks in and attacks, side 2 guards and
// kicks back.
struct TimedKey {
  long long Time;
  const char* Action;
  const char* Key;
};

const std::vector<TimedKey> g_MatchKeys = {
    {2000, "down", "D"},   {3300, "up", "D"},      {3400, "tap", "R"},    {3700, "tap", "G"},
    {3900, "down", "Left"}, {4400, "up", "Left"},  {4500, "tap", "End"},  {4650, "tap", "Home"},
    {5000, "tap", "S"},    {5010, "tap", "D"},     {5020, "tap", "T"},    {6000, "tap", "PageDown"},
    {7000, "down", "A"},   {7900, "up", "A"},      {8200, "tap", "F"},    {9000, "quit", ""},
};

// The match's keys, with a pause from nPauseAt lasting nPauseMs: the keys
// from then on come nPauseMs later; the keys of during are pressed while
// paused, evenly spread, and strResume ends the pause.
std::string MatchScript(long long nPauseAt = -1, long long nPauseMs = 0, const std::vector<std::string>& during = {},
                        const std::string& strResume = "tap Pause") {
  std::string strScript;
  for (const TimedKey& key : g_MatchKeys) {
    long long nTime = key.Time;
    if (nPauseAt >= 0 && nTime >= nPauseAt) nTime += nPauseMs;
    strScript += std::to_string(nTime) + " " + key.Action + " " + key.Key + "\n";
  }
  if (nPauseAt >= 0) {
    strScript += std::to_string(nPauseAt) + " tap P\n";
    const long long nKeys = static_cast<long long>(during.size());
    for (long long i = 0; i < nKeys; ++i)
      strScript += std::to_string(nPauseAt + nPauseMs * (i + 1) / (nKeys + 1)) + " " + during[static_cast<std::size_t>(i)] + "\n";
    strScript += std::to_string(nPauseAt + nPauseMs) + " " + strResume + "\n";
  }
  return strScript;
}

int CountOf(const std::vector<std::string>& trace, const std::string& strNeedle) {
  int n = 0;
  for (const std::string& strLine : trace) n += strLine.find(strNeedle) != std::string::npos ? 1 : 0;
  return n;
}

class MatchPause : public ::testing::Test {
 protected:
  void SetUp() override {
    if (controlsfix::DefaultPack().empty()) GTEST_SKIP() << "the default content pack is not built";
  }
  Scratch m_Scratch;
};

TEST_F(MatchPause, APausedMatchPlaysAsOneNeverPaused) {
  MatchRun plain = PlayMatch(m_Scratch, "plain", MatchScript(), {"--two-players"});
  ASSERT_EQ(plain.Result.ExitStatus, 0) << plain.Result.Err;
  ASSERT_GT(plain.Ticks().size(), 40u);
  struct PauseCase {
    long long At, Ms;
    std::vector<std::string> During;
    const char* Resume;
    bool OpensScreen = false;  // a screen over the match shows pictures of its own
  };
  // Pauses of odd lengths (the round clock counts whole seconds of the tick
  // count), one between ticks and one in the middle of a walk; fight keys
  // pressed and released while paused are held back; the menu walked up and
  // down (either side's keys) and Resume chosen; Esc that closes the menu
  // forfeits nothing; Quit asked and answered No; the move list opened,
  // paged and closed with Esc (which forfeits nothing either).
  const PauseCase cases[] = {
      {3350, 1777, {}, "tap Pause"},
      {4000, 2500, {"tap End"}, "tap Pause"},
      {7500, 333, {"down T"}, "tap P"},
      {5500, 1900, {"tap Down", "tap S", "tap Up", "tap W"}, "tap Enter"},
      {6200, 800, {}, "tap Esc"},
      {2500, 1200, {"tap Up", "tap Enter", "tap Enter"}, "tap Pause"},
      {4200, 1500, {"tap Down", "tap Enter", "tap Right", "tap Esc", "tap Up"}, "tap Space", true},
  };
  for (const PauseCase& c : cases) {
    MatchRun paused = PlayMatch(m_Scratch, "paused", MatchScript(c.At, c.Ms, c.During, c.Resume), {"--two-players"});
    ASSERT_EQ(paused.Result.ExitStatus, 0) << paused.Result.Err;
    EXPECT_EQ(paused.Ticks(), plain.Ticks()) << "pause at " << c.At;
    EXPECT_EQ(CountOf(paused.Trace, "\"ev\":\"pause\""), 2) << "pause at " << c.At;
    EXPECT_EQ(CountOf(paused.Trace, "\"ev\":\"screen\",\"name\":\"pause_menu\""), 1) << "pause at " << c.At;
    // Nothing is flipped while the menu is open: the fight's pictures are the same.
    if (!c.OpensScreen) {
      EXPECT_EQ(CountOf(paused.Trace, "\"ev\":\"flip\""), CountOf(plain.Trace, "\"ev\":\"flip\"")) << "pause at " << c.At;
    } else {
      EXPECT_EQ(CountOf(paused.Trace, "\"ev\":\"screen\",\"name\":\"moves\""), 1) << "pause at " << c.At;
    }
  }
}

// Quit match, answered yes: side 2 forfeits round after round, as Esc does,
// until the match is over, in a tag match of three rounds too.
TEST_F(MatchPause, QuitMatchForfeitsTheWholeMatch) {
  MatchRun quit = PlayMatch(m_Scratch, "quit", "3000 tap P\n3200 tap Up\n3400 tap Enter\n3600 tap Up\n3800 tap Enter\n",
                            {"--two-players", "--rounds", "3", "--versus", "cdef"});
  ASSERT_EQ(quit.Result.ExitStatus, 0) << quit.Result.Err;
  EXPECT_NE(quit.Result.Out.find("winner: side 1"), std::string::npos) << quit.Result.Out;
  EXPECT_EQ(CountOf(quit.Trace, "\"ev\":\"round\""), 2);
  EXPECT_EQ(CountOf(quit.Trace, "\"ev\":\"round\",\"n\":2,\"winner\":1"), 1);
  EXPECT_EQ(CountOf(quit.Trace, "\"ev\":\"match\",\"codes\":\"cdef\",\"winner\":1"), 1);
}

// Restart match against the computer: the match ends at once, counting for
// nobody and kept as no replay, and is played again to its end.
TEST_F(MatchPause, RestartPlaysTheMatchAgain) {
  const std::string strReplays = (m_Scratch.Path() / "replays").string();
  MatchRun again = PlayMatch(m_Scratch, "again", "3000 tap P\n3200 tap Down\n3300 tap Down\n3400 tap S\n3600 tap Enter\n",
                             {"--cpu2", "--replay-dir", strReplays});
  ASSERT_EQ(again.Result.ExitStatus, 0) << again.Result.Err;
  EXPECT_EQ(CountOf(again.Trace, "\"ev\":\"match\",\"codes\":\"a0b0\",\"winner\":0"), 1);
  EXPECT_EQ(CountOf(again.Trace, "\"ev\":\"match\""), 2);
  EXPECT_EQ(CountOf(again.Trace, "\"ev\":\"tick\",\"n\":1,"), 2);
  EXPECT_NE(again.Result.Out.find("winner: side"), std::string::npos) << again.Result.Out;
  int nReplays = 0;
  for (const auto& entry : std::filesystem::directory_iterator(strReplays)) nReplays += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(nReplays, 1);
}

TEST_F(MatchPause, TheFightStandsStillWhilePaused) {
  // Paused at 3000 and never resumed: no tick runs after the pause.
  MatchRun paused = PlayMatch(m_Scratch, "still", "2000 down D\n3000 tap P\n12000 quit\n", {"--two-players"});
  ASSERT_EQ(paused.Result.ExitStatus, 0) << paused.Result.Err;
  long long nLastTick = 0;
  for (const std::string& strLine : paused.Trace)
    if (strLine.find("\"ev\":\"tick\"") != std::string::npos) nLastTick = std::stoll(strLine.substr(5));
  EXPECT_GT(nLastTick, 2000);
  EXPECT_LE(nLastTick, 3000);
}

}  // namespace
