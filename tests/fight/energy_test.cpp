// Damage and recovery arithmetic of single and tag matches.
#include <gtest/gtest.h>

#include "base/vb_error.h"
#include "fight/fight.h"
#include "fight_fixture.h"

namespace {

struct DamageCase {
  const char* Name;
  bool Tag;
  int Energy, Trail, Amount;
  int WantEnergy, WantTrail;
};

const DamageCase kDamageCases[] = {
    {"tag_half_to_trail", true, 1000, 1000, 100, 900, 950},
    {"tag_949_5_rounds_up_to_even", true, 1000, 1000, 101, 899, 950},
    {"tag_948_5_rounds_down_to_even", true, 1000, 1000, 103, 897, 948},
    {"tag_999_5_rounds_to_1000", true, 1000, 1000, 1, 999, 1000},
    {"tag_knockout_clears_both", true, 50, 1000, 60, 0, 0},
    {"tag_exact_zero_clears_both", true, 60, 1000, 60, 0, 0},
    {"tag_trail_below_energy_halves_down", true, 900, 910, 30, 870, 895},
    {"single_excess_comes_off_trail", false, 50, 1000, 60, 0, 990},
    {"single_trail_untouched_while_energy_left", false, 1000, 1000, 100, 900, 1000},
    {"single_exact_zero_keeps_trail", false, 60, 1000, 60, 0, 1000},
    {"single_both_end_at_zero", false, 0, 30, 40, 0, 0},
};

class ApplyDamageTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(ApplyDamageTest, BothBars) {
  const DamageCase& c = GetParam();
  FightMatch m(c.Tag);
  m.F(2).Energy = static_cast<Integer>(c.Energy);
  m.F(2).EnergyTrail = static_cast<Integer>(c.Trail);
  ApplyDamage(m.Fld, static_cast<Integer>(c.Amount), 2);
  EXPECT_EQ(m.F(2).Energy, c.WantEnergy);
  EXPECT_EQ(m.F(2).EnergyTrail, c.WantTrail);
  EXPECT_EQ(m.F(1).Energy, 1000);
}

INSTANTIATE_TEST_SUITE_P(Cases, ApplyDamageTest, ::testing::ValuesIn(kDamageCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(ApplyDamage, HitsTheActiveMember) {
  FightMatch m(true);
  m.Fld.ActiveMember(1) = 2;
  ApplyDamage(m.Fld, 100, 1);
  EXPECT_EQ(m.Fld.Fighters(1, 2).Energy, 900);
  EXPECT_EQ(m.Fld.Fighters(1, 1).Energy, 1000);
}

TEST(ApplyDamage, EnergyOutOfRangeIsAnOverflowError) {
  FightMatch m(false);
  m.F(1).Energy = -32000;
  try {
    ApplyDamage(m.Fld, 1000, 1);
    FAIL() << "no error";
  } catch (const VbError& e) {
    EXPECT_EQ(e.Code(), VbErrorCode::Overflow);
  }
}

struct RecoverCase {
  const char* Name;
  int ActiveEnergy, ActiveTrail, RestEnergy, RestTrail;
  int WantActiveTrail, WantRestEnergy;
};

const RecoverCase kRecoverCases[] = {
    {"trail_steps_down_and_partner_up", 900, 1000, 500, 600, 996, 504},
    {"remainder_closed_not_stepped", 900, 903, 500, 502, 900, 502},
    {"exactly_four_is_closed", 900, 904, 500, 504, 900, 504},
    {"five_steps", 900, 905, 500, 505, 901, 504},
    {"empty_partner_stays_empty", 900, 900, 0, 0, 900, 0},
};

class RecoverEnergyTest : public ::testing::TestWithParam<RecoverCase> {};

TEST_P(RecoverEnergyTest, FourthCallRecovers) {
  const RecoverCase& c = GetParam();
  FightMatch m(true);
  for (int side = 1; side <= 2; ++side) {
    m.Fld.Fighters(side, 1).Energy = static_cast<Integer>(c.ActiveEnergy);
    m.Fld.Fighters(side, 1).EnergyTrail = static_cast<Integer>(c.ActiveTrail);
    m.Fld.Fighters(side, 2).Energy = static_cast<Integer>(c.RestEnergy);
    m.Fld.Fighters(side, 2).EnergyTrail = static_cast<Integer>(c.RestTrail);
  }
  for (int call = 1; call <= 3; ++call) {
    RecoverEnergy(m.Fld);
    EXPECT_EQ(m.Fld.Fighters(1, 1).EnergyTrail, c.ActiveTrail) << "call " << call;
    EXPECT_EQ(m.Fld.Fighters(2, 2).Energy, c.RestEnergy) << "call " << call;
  }
  RecoverEnergy(m.Fld);
  for (int side = 1; side <= 2; ++side) {
    EXPECT_EQ(m.Fld.Fighters(side, 1).EnergyTrail, c.WantActiveTrail) << "side " << side;
    EXPECT_EQ(m.Fld.Fighters(side, 1).Energy, c.ActiveEnergy) << "side " << side;
    EXPECT_EQ(m.Fld.Fighters(side, 2).Energy, c.WantRestEnergy) << "side " << side;
    EXPECT_EQ(m.Fld.Fighters(side, 2).EnergyTrail, c.RestTrail) << "side " << side;
  }
  EXPECT_EQ(m.Fld.LastTick.RecoverCount, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, RecoverEnergyTest, ::testing::ValuesIn(kRecoverCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(RecoverEnergy, EveryFourthCall) {
  FightMatch m(true);
  m.Fld.Fighters(1, 2).Energy = 500;
  std::vector<int> energies;
  for (int call = 1; call <= 8; ++call) {
    RecoverEnergy(m.Fld);
    energies.push_back(m.Fld.Fighters(1, 2).Energy);
  }
  EXPECT_EQ(energies, (std::vector<int>{500, 500, 500, 504, 504, 504, 504, 508}));
}

TEST(RecoverEnergy, PartnerFollowsTheActiveMember) {
  FightMatch m(true);
  m.Fld.ActiveMember(2) = 2;
  m.Fld.Fighters(2, 1).Energy = 500;  // resting now
  m.Fld.Fighters(2, 2).Energy = 500;  // on the field
  m.Fld.LastTick.RecoverCount = 3;
  RecoverEnergy(m.Fld);
  EXPECT_EQ(m.Fld.Fighters(2, 1).Energy, 504);
  EXPECT_EQ(m.Fld.Fighters(2, 2).Energy, 500);
  EXPECT_EQ(m.Fld.Fighters(2, 2).EnergyTrail, 996);
}

}  // namespace
