// Whole-game scenarios through the headless harness on the default content
// pack: scripted keys in, the trace and the game state out. A hook at each
// match start decides who loses, by emptying a side's energy, so that runs
// through the one-player ladder are short and certain.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "game_screen_run.h"
#include "platform/headless_platform.h"
#include "platform/script.h"
#include "app/game_state.h"
#include "scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// The default pack beside the built game, or empty when it was not built.
std::string DefaultPack() {
  std::string strDir = std::string(TAGFIGHT_GAME_DIR) + "/";
  std::error_code ec;
  return fs::exists(strDir + "logo/bae.bmp", ec) && fs::exists(strDir + "cl/act.dat", ec) ? strDir : "";
}

// A side loses its fighters' energy as soon as its match is loaded.
void EmptySide(frmFld& fld, int nSide) {
  for (int nMember = 1; nMember <= 2; ++nMember) {
    fld.Fighters(nSide, nMember).Energy = 0;
    fld.Fighters(nSide, nMember).EnergyTrail = 0;
  }
}

struct GameRun {
  std::vector<std::string> Trace;  // the trace's lines
  std::vector<int> LadderWinsAtStart;  // LadderWins when each match was loaded
  std::vector<std::string> CodesAtStart;
  Integer MenuItem = 0, GameMode = -1, CpuPick1 = 0, Pick21 = 0, Picked21 = 0;
  int ExitStatus = -1;

  int Count(const std::string& strNeedle) const {
    int n = 0;
    for (const std::string& strLine : Trace) n += strLine.find(strNeedle) != std::string::npos ? 1 : 0;
    return n;
  }
  // The screen states in the order the trace shows them.
  std::vector<int> Screens() const {
    std::vector<int> states;
    for (const std::string& strLine : Trace) {
      const std::string strKey = "\"ev\":\"screen\",\"state\":";
      std::size_t nAt = strLine.find(strKey);
      if (nAt != std::string::npos) states.push_back(std::stoi(strLine.substr(nAt + strKey.size())));
    }
    return states;
  }
};

// Plays the game screen (the intro is its own window and not part of it) on
// the default pack with the script, until the script closes the window.
GameRun PlayGame(const std::string& strScript, std::function<void(frmFld&)> fnMatchLoaded = nullptr) {
  GameRun run;
  screenrun::Result result = screenrun::Play(
      DefaultPack(), strScript, 11,
      [&](frmFld& fld) {
        fld.OnMatchLoaded = [&](frmFld& f) {
          if (!IsTrue(f.PlayMatch)) return;  // the start-up preload
          run.LadderWinsAtStart.push_back(f.LadderWins);
          std::string strCodes;
          for (auto [s, m] : {std::pair{1, 1}, {1, 2}, {2, 1}, {2, 2}}) strCodes += f.Codes(s, m).Str();
          run.CodesAtStart.push_back(strCodes);
          if (fnMatchLoaded) fnMatchLoaded(f);
        };
      },
      [&](frmFld& fld) {
        run.MenuItem = fld.MenuItem;
        run.GameMode = fld.GameMode;
        run.CpuPick1 = fld.CpuPick1;
        run.Pick21 = fld.Pick21;
        run.Picked21 = fld.Picked21;
      });
  run.Trace = std::move(result.Trace);
  run.ExitStatus = result.ExitStatus;
  return run;
}

class Scenario : public ::testing::Test {
 protected:
  void SetUp() override {
    if (DefaultPack().empty()) GTEST_SKIP() << "the default content pack is not built";
  }
};

TEST_F(Scenario, EveryModeOpensItsSelectScreenAndEscReturns) {
  // Enter opens mode 1's select screen, Esc returns; then Down moves on.
  GameRun run = PlayGame(
      "1000 tap Enter\n2000 tap Esc\n"
      "3000 tap Down\n3500 tap Enter\n4500 tap Esc\n"
      "5500 tap Down\n6000 tap Enter\n7000 tap Esc\n"
      "8000 tap Down\n8500 tap Enter\n9500 tap Esc\n"
      "11000 quit\n");
  EXPECT_EQ(run.ExitStatus, 0);
  EXPECT_EQ(run.Screens(), (std::vector<int>{0, 1, 0, 1, 0, 1, 0, 1, 0}));
  EXPECT_EQ(run.MenuItem, 4);  // the menu comes back with the last mode highlighted
  EXPECT_EQ(run.Count("\"ev\":\"msgbox\""), 0);
  EXPECT_EQ(run.Count("\"ev\":\"match\""), 1);  // only the start-up preload
}

TEST_F(Scenario, TwoPlayersMatchReturnsToAnEmptySelectScreen) {
  // Mode 3: side 1 confirms cell 1 (R), side 2 cell 12 (End); side 1 loses.
  GameRun run = PlayGame("1000 tap Down\n1200 tap Down\n1400 tap Enter\n2000 tap R\n2200 tap End\n"
                     "60000 quit\n",
                     [](frmFld& f) { EmptySide(f, 1); });
  EXPECT_EQ(run.CodesAtStart, (std::vector<std::string>{"a0l0"}));
  EXPECT_EQ(run.Screens(), (std::vector<int>{0, 1, 3, 1}));
  EXPECT_NE(run.Count("\"ev\":\"match\",\"codes\":\"a0l0\",\"winner\":2"), 0);
  EXPECT_EQ(run.CpuPick1, 218);  // side 1's choice becomes the computer's next fighter
  EXPECT_EQ(run.Pick21, 217);
  EXPECT_FALSE(IsTrue(run.Picked21));
  EXPECT_EQ(run.Count("\"ev\":\"msgbox\""), 0);
}

TEST_F(Scenario, OnePlayerRunWonToTheEnd) {
  struct Case {
    const char* Keys;  // from the title to the confirmed fighters
    int Matches;
    Integer Mode;
  };
  const Case cases[] = {{"1000 tap Enter\n2000 tap End\n", 12, 1},
                        {"1000 tap Down\n1200 tap Enter\n2000 tap End\n2200 tap Right\n2400 tap End\n", 6, 2}};
  for (const Case& c : cases) {
    GameRun run = PlayGame(std::string(c.Keys) + "400000 quit\n", [](frmFld& f) { EmptySide(f, 1); });
    ASSERT_EQ(static_cast<int>(run.LadderWinsAtStart.size()), c.Matches) << "mode " << c.Mode;
    for (int i = 0; i < c.Matches; ++i) EXPECT_EQ(run.LadderWinsAtStart[i], i) << "mode " << c.Mode;
    // Every opponent came once: the run beats all twelve characters.
    std::string strBeaten;
    for (const std::string& strCodes : run.CodesAtStart) strBeaten += strCodes.substr(0, c.Mode == 1 ? 1 : 2);
    std::sort(strBeaten.begin(), strBeaten.end());
    EXPECT_EQ(strBeaten, "abcdefghijkl") << "mode " << c.Mode;
    std::vector<int> screens = run.Screens();
    ASSERT_GE(screens.size(), 3u);
    EXPECT_EQ(screens[screens.size() - 2], 4);  // the result screen with the win text...
    EXPECT_EQ(screens.back(), 0);               // ...then the title menu
    EXPECT_EQ(run.Count("\"ev\":\"sound\",\"op\":\"play\",\"buf\":27"), 1);
    EXPECT_EQ(run.MenuItem, c.Mode);
    EXPECT_EQ(run.Count("\"ev\":\"msgbox\""), 0);
  }
}

TEST_F(Scenario, LostMatchShowsTheLoseTextAndContinuesAgainstTheSameOpponent) {
  int nMatches = 0;
  GameRun run = PlayGame("1000 tap Enter\n2000 tap End\n30000 tap End\n60000 quit\n", [&](frmFld& f) {
    // The player loses the first match and wins the continue.
    EmptySide(f, ++nMatches == 1 ? 2 : 1);
  });
  ASSERT_GE(run.CodesAtStart.size(), 2u);
  EXPECT_EQ(run.CodesAtStart[0][0], run.CodesAtStart[1][0]);  // the same opponent again
  EXPECT_EQ(run.LadderWinsAtStart[1], 0);                      // and number cell 0
  EXPECT_EQ(run.Count("\"ev\":\"sound\",\"op\":\"play\",\"buf\":28"), 1);
  std::vector<int> screens = run.Screens();
  EXPECT_EQ(std::vector<int>(screens.begin(), screens.begin() + 6), (std::vector<int>{0, 1, 3, 4, 1, 3}));
}

// After a won match and a lost one, the continue: with [match] ladder =
// restart a new run (number cell 0, anyone may come again), with continue
// the run goes on at the match that was lost, its beaten opponents kept.
TEST_F(Scenario, ALadderContinueRestartsOrGoesOnWhereItWasLost) {
  for (int nLadder : {0, 1}) {
    int nMatches = 0;
    GameRun run = PlayGame("1000 tap Enter\n2000 tap End\n30000 tap End\n90000 quit\n", [&](frmFld& f) {
      f.Options.Ladder = nLadder;
      // Won, lost, then won after the continue, and won again.
      EmptySide(f, ++nMatches == 2 ? 2 : 1);
    });
    ASSERT_GE(run.CodesAtStart.size(), 4u) << "ladder " << nLadder;
    run.LadderWinsAtStart.resize(4);
    EXPECT_EQ(run.LadderWinsAtStart, nLadder == 1 ? (std::vector<int>{0, 1, 1, 2}) : (std::vector<int>{0, 1, 0, 1}))
        << "ladder " << nLadder;
    EXPECT_EQ(run.CodesAtStart[2][0], run.CodesAtStart[1][0]);  // the opponent that won comes again
    if (nLadder == 1) {
      // The opponents beaten before the loss stay beaten.
      EXPECT_NE(run.CodesAtStart[3][0], run.CodesAtStart[0][0]);
      EXPECT_NE(run.CodesAtStart[3][0], run.CodesAtStart[2][0]);
    }
    EXPECT_EQ(run.Count("\"ev\":\"sound\",\"op\":\"play\",\"buf\":28"), 1);
  }
}

TEST_F(Scenario, QuitThroughTheExitEntryPlaysTheClosingSoundOnce) {
  GameRun run = PlayGame("1000 tap Up\n1500 tap Enter\n");
  EXPECT_EQ(run.ExitStatus, 0);
  EXPECT_EQ(run.GameMode, 5);
  EXPECT_EQ(run.Count("chalkak.wav"), 1);
  EXPECT_EQ(run.Count("\"ev\":\"sound\",\"op\":\"play\",\"buf\":23"), 0);
  EXPECT_EQ(run.Count("\"ev\":\"msgbox\""), 0);
}

TEST_F(Scenario, AWindowCloseShutsDownWithoutTheClosingSound) {
  GameRun run = PlayGame("1000 tap Down\n3000 quit\n");
  EXPECT_EQ(run.ExitStatus, 0);
  EXPECT_EQ(run.Count("chalkak.wav"), 0);
}

}  // namespace

// A one-player match that is left by a failed decision counts for nobody:
// no result screen, no beaten opponent; the select screen comes back with the
// same computer fighter, and the run goes on from where it was.
TEST_F(Scenario, AFailedMatchReturnsToTheSelectScreenAndCountsNothing) {
  int nMatches = 0;
  std::string strKeys = "1000 tap Enter\n2000 tap End\n";
  for (int nTime = 20000; nTime <= 40000; nTime += 1000) strKeys += std::to_string(nTime) + " tap End\n";
  GameRun run = PlayGame(strKeys + "60000 quit\n", [&](frmFld& f) {
    if (++nMatches == 2) {
      // The player's fighter charges a full gauge: its decision overflows.
      f.Fighters(2, 1).Power = 32767;
      f.HeldH1(2) = f.HeldH2(2) = VbTrue;
    } else {
      EmptySide(f, 1);
    }
  });
  ASSERT_GE(run.CodesAtStart.size(), 3u);
  EXPECT_EQ(run.LadderWinsAtStart[1], 1);
  EXPECT_EQ(run.LadderWinsAtStart[2], 1);                      // the failed match was not counted
  EXPECT_EQ(run.CodesAtStart[2][0], run.CodesAtStart[1][0]);  // the same opponent again
  EXPECT_EQ(run.Count("\"ev\":\"msgbox\",\"title\":\"Setstate Error\""), 1);
  EXPECT_EQ(run.Count("\"winner\":0"), 2);  // the start-up preload and the failed match
  EXPECT_EQ(run.Count("\"ev\":\"sound\",\"op\":\"play\",\"buf\":28"), 0);
  std::vector<int> screens = run.Screens();
  ASSERT_GE(screens.size(), 4u);
  EXPECT_EQ(std::vector<int>(screens.begin(), screens.begin() + 4), (std::vector<int>{0, 1, 3, 1}));
  EXPECT_EQ(std::count(screens.begin(), screens.end(), 4), 0);
}

// A key still held when a match ends is not held in the next one: the
// player's fighter does not walk by itself there.
TEST_F(Scenario, AKeyHeldAcrossTheEndOfAMatchIsNotHeldInTheNext) {
  int nMatches = 0;
  // Right goes down during the first match and never comes up.
  GameRun run = PlayGame("1000 tap Enter\n2000 tap End\n3000 down Right\n40000 quit\n", [&](frmFld& f) {
    if (++nMatches == 1) EmptySide(f, 1);
  });
  ASSERT_GE(run.CodesAtStart.size(), 2u);
  const std::regex side2State(R"re("fighters":\[\{[^}]*\},\{"code":"[a-l]","state":(\d+))re");
  int nMatchEvents = 0, nTicks = 0;
  for (const std::string& strLine : run.Trace) {
    if (strLine.find("\"ev\":\"match\"") != std::string::npos) ++nMatchEvents;
    std::smatch match;
    // The start-up preload and the first match have ended: the second runs.
    if (nMatchEvents != 2 || !std::regex_search(strLine, match, side2State)) continue;
    ++nTicks;
    EXPECT_NE(std::stoi(match[1]), 6) << strLine;  // 6: walking
  }
  EXPECT_GT(nTicks, 30);
}
