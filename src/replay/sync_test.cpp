// The sync test: a ring of the last N+1 saved states and hashes; after each
// tick, back to the oldest, N ticks again without output, every hash
// compared, and the state of the tick that really ran put back.
#include "replay/sync_test.h"


#include "replay/advance_tick.h"
#include "replay/fight_state.h"
#include "replay/record_fight.h"
#include "match/match_state.h"

SyncChecker::SyncChecker(MatchState& fld, int nTicks)
    : m_Fld(fld), m_nTicks(nTicks < 1 ? 1 : nTicks > MaxSyncTestTicks ? MaxSyncTestTicks : nTicks),
      m_States(static_cast<std::size_t>(m_nTicks) + 1),
      m_Hashes(static_cast<std::size_t>(m_nTicks) + 1) {}

void SyncChecker::Start(const FightSnapshot& start) {
  m_States[0] = start;
  m_Hashes[0] = FightStateHash(start);
}

void SyncChecker::AfterTick(const FightInputs& inputs) {
  if (Result.Mismatch) return;
  const long long k = static_cast<long long>(inputs.Ticks.size());
  FightSnapshot& now = Slot(k);
  SaveFightState(m_Fld, now);
  m_Hashes[Index(k)] = FightStateHash(now);
  const long long nFrom = k > m_nTicks ? k - m_nTicks : 0;
  LoadFightState(m_Fld, Slot(nFrom));
  for (long long j = nFrom + 1; j <= k; ++j) {
    AdvanceFightTick(m_Fld, inputs.Ticks[static_cast<std::size_t>(j - 1)], TickOutput::Silent(&m_Sounds));
    m_Sounds.clear();
    if (CurrentFightStateHash(m_Fld, m_Scratch) != m_Hashes[Index(j)]) {
      Fail(j, nFrom);
      break;
    }
  }
  LoadFightState(m_Fld, now);
  ++Result.TicksChecked;
}

std::size_t SyncChecker::Index(long long k) const { return static_cast<std::size_t>(k % (m_nTicks + 1)); }
FightSnapshot& SyncChecker::Slot(long long k) { return m_States[Index(k)]; }

void SyncChecker::Fail(long long j, long long nFrom) {
  Result.Mismatch = true;
  Result.Report = "sync test: tick " + std::to_string(j) + " run again from tick " + std::to_string(nFrom) + " differs:";
  for (const std::string& strField : FightStateDifferences(m_Fld, Slot(j), m_Scratch))
    Result.Report += "\n  " + strField + " (first run / run again)";
}

SyncTestResult SyncTestFight(MatchState& fld, int nTicks) {
  if (nTicks < 1) nTicks = 1;
  if (nTicks > MaxSyncTestTicks) nTicks = MaxSyncTestTicks;
  SyncChecker checker(fld, nTicks);
  FightSnapshot start;
  FightInputs inputs;
  bool bStarted = false;
  RecordFight(fld, start, inputs, [&](const FightInputs& so_far) {
    if (!bStarted) {
      checker.Start(start);
      bStarted = true;
    }
    checker.AfterTick(so_far);
    // A mismatch ends the match here: nothing after it can be trusted.
    if (checker.Result.Mismatch) fld.TickSkip = 1;
  });
  return checker.Result;
}

