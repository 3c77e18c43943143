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
#include "replay/fight_state.h"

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

}  // namespace
