// States that reach a game over the network are checked as a replay's start
// is: the guest's shared start and its resyncs (the host's snapshots) and a
// spectator's join snapshot with a field outside the fight's ranges are
// refused, and the match stays as it was; the same states within their
// ranges are taken.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "content/stage.h"
#include "fight_data_fixture.h"
#include "net/fight_rollback.h"
#include "net/packet.h"
#include "net/spectator_feed.h"
#include "replay/advance_tick.h"
#include "replay/fight_state.h"
#include "replay/fight_state_check.h"

namespace {

struct StateChange {
  const char* Name;
  std::function<void(FightState&)> Change;
};

const StateChange g_Changes[] = {
    {"a code that is no character", [](FightState& s) { s.Fighters(1, 1).Code = "\x7f"; }},
    {"an action past the last", [](FightState& s) { s.Fighters(2, 1).State = 4098; }},
    {"the stage item far off the stage", [](FightState& s) { s.Stage->ItemX = 9087; }},
    {"a facing of 0", [](FightState& s) { s.PrevFighters(1, 2).Facing = 0; }},
    // Within the fixed ranges, beyond what the stage loaded has.
    {"an item wider than the stage's", [](FightState& s) { ++s.Stage->ItemW; }},
    {"an item higher than the stage's", [](FightState& s) { ++s.Stage->ItemH; }},
    {"a floor wider than the stage's", [](FightState& s) { ++s.Stage->BottomW; }},
    {"a floor higher than the stage's", [](FightState& s) { ++s.Stage->BottomH; }},
    {"a back picture the stage does not have", [](FightState& s) { ++s.Stage->BackNo; }},
};

TEST(OnlineStates, AStateOutOfItsRangesIsRefusedOnEveryOnlinePath) {
  if (!fightdata::HasPack()) GTEST_SKIP() << "no content pack";
  fightdata::MatchRun run(fightdata::MatchSetUp{}, "");
  run.Play([](frmFld& fld) {
    FightSnapshot good, scratch;
    SaveFightState(fld, good);
    const std::uint64_t nGood = FightStateHash(good);
    FightRollback game(fld);
    for (const StateChange& c : g_Changes) {
      SCOPED_TRACE(c.Name);
      auto pState = std::make_unique<FightState>();
      pState->Stage = std::make_unique<CBack>();
      ASSERT_TRUE(LoadFightState(*pState, good));
      c.Change(*pState);
      FightSnapshot bad;
      SaveFightState(*pState, bad);
      EXPECT_FALSE(game.TakeStartState(bad.Bytes));
      EXPECT_EQ(CurrentFightStateHash(fld, scratch), nGood);
      EXPECT_FALSE(game.ImportState(bad.Bytes));
      EXPECT_EQ(CurrentFightStateHash(fld, scratch), nGood);
      EXPECT_FALSE(LoadWatchSnapshot(fld, SnapshotMsg{1, 0, bad.Bytes}));
      EXPECT_EQ(CurrentFightStateHash(fld, scratch), nGood);
    }
    EXPECT_TRUE(game.TakeStartState(good.Bytes));
    EXPECT_TRUE(game.ImportState(good.Bytes));
    EXPECT_TRUE(LoadWatchSnapshot(fld, SnapshotMsg{1, 0, good.Bytes}));
    EXPECT_EQ(CurrentFightStateHash(fld, scratch), nGood);
  });
}

// Every state real matches pass through is taken against the stage they
// loaded: computer against computer, single and tag, on several stages
// (the stage is that of the first character), every tick to the end or
// 600 ticks.
TEST(OnlineStates, TheStatesOfRealMatchesAreTaken) {
  if (!fightdata::HasPack()) GTEST_SKIP() << "no content pack";
  for (const char* szCodes : {"a0b0", "c0d0", "e0f0", "g0h0", "i0j0", "k0l0", "l0a0", "abcd", "jkgh"}) {
    SCOPED_TRACE(szCodes);
    fightdata::MatchSetUp setUp;
    setUp.Codes = szCodes;
    fightdata::MatchRun run(setUp, "");
    int nTicks = 0;
    run.Play([&nTicks](frmFld& fld) {
      FightSnapshot state;
      std::string strError;
      for (; !FightOver(fld) && nTicks < 600; ++nTicks) {
        SaveFightState(fld, state);
        ASSERT_TRUE(CheckFightState(state, fld.Stage.get(), strError)) << "tick " << nTicks << ": " << strError;
        TickInput input;
        input.Now = fld.LastTick.Fight + fld.FightInterval;
        AdvanceFightTick(fld, input, TickOutput::Silent());
      }
    });
    EXPECT_GT(nTicks, 100);
  }
}

}  // namespace
