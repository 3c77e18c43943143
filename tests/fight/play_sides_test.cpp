// The sides' turn in the fight tick: which side plays or decides first, by
// whom it decides (the computer or the player), a settled action asking for
// no decision, and a failed decision stopping the turn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fight/fight.h"
#include "fight/fight_decisions.h"
#include "fight_fixture.h"

namespace {

// Writes down what is asked; the side named in FailSide fails.
class DecisionLog final : public FightDecisions {
 public:
  bool ChooseAction(Integer side) override { return Note("choose", side); }
  bool ComputerAction(Integer side) override { return Note("computer", side); }
  std::vector<std::string> Log;
  Integer FailSide = 0;

 private:
  bool Note(const char* szWho, Integer side) {
    Log.push_back(std::string(szWho) + " " + std::to_string(side));
    return side != FailSide;
  }
};

struct SidesCase {
  const char* Name;
  Integer Control1, Control2;
  int SettledSide;  // a side in its victory pose (its action plays on), or 0
  Integer FailSide;
  std::vector<std::string> Asked;
  bool Ok;
};

const SidesCase kSidesCases[] = {
    {"TwoPlayersSideOneFirst", 0, 0, 0, 0, {"choose 1", "choose 2"}, true},
    {"AComputersSideOneLetsSideTwoFirst", 1, 0, 0, 0, {"choose 2", "computer 1"}, true},
    {"AComputersSideTwoAfterThePlayer", 0, 1, 0, 0, {"choose 1", "computer 2"}, true},
    {"TwoComputersSideTwoFirst", 1, 1, 0, 0, {"computer 2", "computer 1"}, true},
    {"ASettledActionAsksNothing", 0, 0, 1, 0, {"choose 2"}, true},
    {"AFailedDecisionStopsTheTurn", 0, 0, 0, 1, {"choose 1"}, false},
    {"AComputersFailedDecisionToo", 1, 1, 0, 2, {"computer 2"}, false},
};

class PlaySidesTest : public ::testing::TestWithParam<SidesCase> {};

TEST_P(PlaySidesTest, AsksInTheFightsOrder) {
  const SidesCase& c = GetParam();
  FightMatch m;
  m.Fld.Control(1) = c.Control1;
  m.Fld.Control(2) = c.Control2;
  if (c.SettledSide != 0) m.F(c.SettledSide).State = 0;
  DecisionLog decisions;
  decisions.FailSide = c.FailSide;
  EXPECT_EQ(PlaySides(m.Fld, decisions), c.Ok);
  EXPECT_EQ(decisions.Log, c.Asked);
}

INSTANTIATE_TEST_SUITE_P(Sides, PlaySidesTest, ::testing::ValuesIn(kSidesCases),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
