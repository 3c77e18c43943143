// The sync test (--sync-test N): every match is played as usual, and after
// each tick the fight goes back N ticks (to the saved state of that tick),
// runs those ticks again without output from their recorded inputs and
// compares the state hash of every re-run tick with the one it had. A
// difference is a determinism fault: a state the snapshot misses, or a
// tick that reads something besides its inputs.
#pragma once

#include <cstdint>
#include <string>

class frmFld;

// The longest roll-back the sync test takes.
constexpr int MaxSyncTestTicks = 60;

struct SyncTestResult {
  long long TicksChecked = 0;
  bool Mismatch = false;
  std::string Report;  // the first mismatch: tick and differing fields
};

// Plays the loaded match to its end under the sync test with roll-backs of
// nTicks (1..MaxSyncTestTicks); stops at the first mismatch. Call it from
// fld.RunFight.
SyncTestResult SyncTestFight(frmFld& fld, int nTicks);

// fld.RunFight for --sync-test: every match of the run under the sync test;
// a mismatch is printed to stderr and closes the game screen with exit
// status 1.
void UseSyncTest(frmFld& fld, int nTicks);
