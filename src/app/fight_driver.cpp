// The recording fight loop with the sync test and the replay hashes after
// each tick, and the replay written when the match has ended.
#include "app/fight_driver.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "app/game_state.h"
#include "replay/advance_tick.h"
#include "replay/record_fight.h"
#include "replay/sync_test.h"

namespace {

// Puts a recording loop in place of the game's own fight by setting fld.RunFight. For each match
// RecordFight fills a fresh MatchRecord and calls back after each tick, where the sync checker
// runs and the state hashes are gathered. A match that was finished is then moved into a Replay
// and saved.
struct MatchRecord {
  FightSnapshot Start;
  FightInputs Inputs;
  std::vector<std::uint64_t> Hashes;
  FightSnapshot Scratch;
};

// Empties the record by moving from it. The final hash is taken from fld as it stands, so call
// this before anything changes the fight's state.
void SaveReplay(frmFld& fld, const FightDriverSettings& settings, std::uint64_t nContentHash, MatchRecord& record) {
  Replay replay;
  replay.Header = ReplayHeaderOf(fld, fld.GameMode, nContentHash);
  replay.Start = std::move(record.Start);
  replay.Inputs = std::move(record.Inputs);
  replay.Hashes = std::move(record.Hashes);
  replay.FinalHash = CurrentFightStateHash(fld, record.Scratch);
  std::string strError;
  if (!SaveReplayIn(settings.ReplayDir, replay, strError)) {
    static bool s_bSaid = false;
    if (!s_bSaid) std::fprintf(stderr, "tagfight: the replay is not saved: %s\n", strError.c_str());
    s_bSaid = true;
    if (settings.ReplayDirAsked) fld.CloseGameScreen(1);
  }
}

void RunRecordedFight(frmFld& fld, const FightDriverSettings& settings, std::uint64_t& nContentHash) {
  MatchRecord record;
  std::unique_ptr<SyncChecker> pChecker;
  if (settings.SyncTestTicks > 0) pChecker = std::make_unique<SyncChecker>(fld, settings.SyncTestTicks);
  bool bStarted = false;
  RecordFight(fld, record.Start, record.Inputs, [&](const FightInputs& inputs) {
    if (pChecker) {
      // RecordFight fills record.Start, so the checker can start only from inside the callback.
      if (!bStarted) pChecker->Start(record.Start);
      bStarted = true;
      pChecker->AfterTick(inputs);
      if (pChecker->Result.Mismatch) {
        std::fprintf(stderr, "tagfight: %s\n", pChecker->Result.Report.c_str());
        fld.CloseGameScreen(1);
      }
    }
    if (inputs.Ticks.size() % ReplayHashTicks == 0) record.Hashes.push_back(CurrentFightStateHash(fld, record.Scratch));
  });
  // A match left to be played again is no match to keep.
  if (settings.ReplayDir.empty() || !FightOver(fld) || fld.MatchAbandoned) return;
  // Zero means not worked out yet; the value is kept for later matches.
  if (nContentHash == 0) nContentHash = ReplayContentHash(fld.AppPath);
  SaveReplay(fld, settings, nContentHash, record);
}

}  // namespace

void UseFightDriver(frmFld& fld, const FightDriverSettings& settings) {
  if (settings.SyncTestTicks <= 0 && settings.ReplayDir.empty()) return;
  // Shared, because a std::function may be copied and the copies must use one cached hash.
  auto pContentHash = std::make_shared<std::uint64_t>(0);
  fld.RunFight = [settings, pContentHash](frmFld& f) { RunRecordedFight(f, settings, *pContentHash); };
}
