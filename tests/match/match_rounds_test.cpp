// Matches that are the best of three rounds, played to their end in each of
// the four title modes through the headless harness on the default pack: a
// hook decides who loses each round (or lets the clock run out on a side
// with less energy), and the trace shows every round's end before the
// match's own event, each later round starting again from full energy.
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "fight_data_fixture.h"
#include "game_screen_run.h"
#include "app/game_state.h"

namespace {

// How a round is lost: by side 1 or side 2 at once, or by time with side 1
// on half its energy (so side 2 takes it).
enum class Loss { Side1, Side2, TimeSide1Weaker };

struct ModeCase {
  const char* Name;
  const char* Keys;  // from the title menu to the confirmed fighters
  std::vector<Loss> Rounds;
  int Winner;      // of the match
  int ScreenAfter;  // the screen the match leads to
};

const ModeCase kModes[] = {
    {"OnePlayer", "1000 tap Enter\n2000 tap End\n", {Loss::Side1, Loss::Side2, Loss::Side2}, 1, 4},
    {"OnePlayerTeam", "1000 tap Down\n1200 tap Enter\n2000 tap End\n2200 tap Right\n2400 tap End\n",
     {Loss::Side2, Loss::Side2}, 1, 4},
    {"TwoPlayers", "1000 tap Down\n1200 tap Down\n1400 tap Enter\n2000 tap R\n2200 tap End\n",
     {Loss::TimeSide1Weaker, Loss::Side2, Loss::Side1}, 2, 1},
    {"TwoPlayersTeam",
     "1000 tap Down\n1200 tap Down\n1400 tap Down\n1600 tap Enter\n2000 tap R\n2100 tap D\n2200 tap R\n"
     "2300 tap End\n2400 tap Left\n2500 tap End\n",
     {Loss::Side2, Loss::Side1, Loss::Side1}, 2, 1},
};

int Field(const std::string& strLine, const std::string& strName) {
  std::smatch m;
  if (!std::regex_search(strLine, m, std::regex("\"" + strName + "\":(-?[0-9]+)"))) return -99;
  return std::stoi(m[1]);
}

class BestOfThree : public ::testing::TestWithParam<ModeCase> {
 protected:
  void SetUp() override {
    if (!fightdata::HasPack()) GTEST_SKIP() << "no content pack";
  }
};

TEST_P(BestOfThree, PlaysToItsEnd) {
  const ModeCase& c = GetParam();
  int nMatches = 0;
  const screenrun::Result result = screenrun::Play(
      fightdata::PackFolder() + "/", std::string(c.Keys) + "900000 quit\n", 3, [&](frmFld& fld) {
        fld.Options.Rounds = 3;
        fld.OnMatchLoaded = [&](frmFld& f) {
          if (IsTrue(f.PlayMatch)) ++nMatches;
        };
        // Once the round's caption has run, the round's loser is emptied.
        fld.DrawOverFight = [&c](DrawState& f) {
          const std::size_t nRound = static_cast<std::size_t>(f.RoundWins(1) + f.RoundWins(2));
          if (f.FightCaption != 0 || nRound >= c.Rounds.size() || IsTrue(f.Downed(1)) || IsTrue(f.Downed(2))) return;
          const Loss loss = c.Rounds[nRound];
          FighterRecord& f1 = f.Fighters(1, f.ActiveMember(1));
          if (loss == Loss::TimeSide1Weaker) {
            if (f1.Energy > 500) f1.Energy = f1.EnergyTrail = 500;
            return;
          }
          FighterRecord& loser = loss == Loss::Side1 ? f1 : f.Fighters(2, f.ActiveMember(2));
          loser.Energy = loser.EnergyTrail = 0;
        };
      });
  EXPECT_EQ(nMatches, 1);
  std::vector<int> roundWinners;
  bool bMatchSeen = false, bAfterRound = false;
  for (const std::string& strLine : result.Trace) {
    if (strLine.find("\"ev\":\"round\"") != std::string::npos) {
      EXPECT_FALSE(bMatchSeen) << strLine;
      roundWinners.push_back(Field(strLine, "winner"));
      EXPECT_EQ(Field(strLine, "n"), static_cast<int>(roundWinners.size()));
      bAfterRound = true;
    } else if (strLine.find("\"ev\":\"tick\"") != std::string::npos && bAfterRound) {
      // The round after: the clock at 99, every fighter at full energy.
      bAfterRound = false;
      if (roundWinners.size() == c.Rounds.size()) continue;  // the last one ends the match
      EXPECT_EQ(Field(strLine, "timer"), 99) << strLine;
      EXPECT_NE(strLine.find("\"active\":[1,1]"), std::string::npos) << strLine;
      std::size_t nFighters = 0;
      for (std::size_t at = strLine.find("\"energy\":"); at != std::string::npos; at = strLine.find("\"energy\":", at + 1)) {
        const int nEnergy = std::stoi(strLine.substr(at + 9));
        EXPECT_TRUE(nEnergy == 1000 || nEnergy == 0) << strLine;
        nFighters += nEnergy == 1000 ? 1 : 0;
      }
      EXPECT_EQ(nFighters, std::string(c.Name).find("Team") != std::string::npos ? 4u : 2u) << strLine;
    } else if (strLine.find("\"ev\":\"match\"") != std::string::npos && !roundWinners.empty()) {
      bMatchSeen = true;
      EXPECT_EQ(Field(strLine, "winner"), c.Winner) << strLine;
    }
  }
  std::vector<int> expected;
  for (Loss loss : c.Rounds) expected.push_back(loss == Loss::Side2 ? 1 : 2);
  EXPECT_EQ(roundWinners, expected);
  EXPECT_TRUE(bMatchSeen);
  // The screen the match leads to, as after a match of one round.
  int nLastScreen = -1;
  for (const std::string& strLine : result.Trace)
    if (strLine.find("\"ev\":\"screen\",\"state\":") != std::string::npos) nLastScreen = Field(strLine, "state");
  EXPECT_EQ(nLastScreen, c.ScreenAfter == 4 ? 1 : c.ScreenAfter);  // the result screen leads on to the select
}

INSTANTIATE_TEST_SUITE_P(Modes, BestOfThree, ::testing::ValuesIn(kModes),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
