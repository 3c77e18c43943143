// The sync test (--sync-test N): every match is played as usual, and after
// each tick the fight goes back N ticks (to the saved state of that tick),
// runs those ticks again without output from their recorded inputs and
// compares the state hash of every re-run tick with the one it had. A
// difference is a determinism fault: a state the snapshot misses, or a
// tick that reads something besides its inputs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "media/vbds.h"
#include "replay/fight_state.h"
#include "replay/tick_input.h"

class MatchState;

// The longest roll-back the sync test takes.
constexpr int MaxSyncTestTicks = 60;

struct SyncTestResult {
  long long TicksChecked = 0;
  bool Mismatch = false;
  std::string Report;  // the first mismatch: tick and differing fields
};

// The check itself, for a match being recorded (record_fight.h): Start with
// the state before the first tick, then AfterTick after every tick.
class SyncChecker {
 public:
  // nTicks is clamped to 1..MaxSyncTestTicks.
  SyncChecker(MatchState& fld, int nTicks);
  void Start(const FightSnapshot& start);
  // After tick k = inputs.Ticks.size(): back to tick max(0, k - N), the
  // ticks again without output, every hash compared, tick k's state back.
  void AfterTick(const FightInputs& inputs);
  SyncTestResult Result;

 private:
  std::size_t Index(long long k) const;
  FightSnapshot& Slot(long long k);
  void Fail(long long j, long long nFrom);

  MatchState& m_Fld;
  int m_nTicks;
  std::vector<FightSnapshot> m_States;
  std::vector<std::uint64_t> m_Hashes;
  FightSnapshot m_Scratch;
  std::vector<SoundEvent> m_Sounds;
};

// Plays the loaded match to its end under the sync test with roll-backs of
// nTicks; stops at the first mismatch. Call it from the game screen's RunFight.
SyncTestResult SyncTestFight(MatchState& fld, int nTicks);
