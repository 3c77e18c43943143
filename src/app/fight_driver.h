// How the game runs its matches when one of the fight-as-data options is on:
// every match is recorded as it is played, checked by the sync test when
// asked (--sync-test N), and saved as a replay when there is a folder for
// replays (always in the window; headless only with --replay-dir).
#pragma once

#include <cstdint>
#include <string>

#include "replay/replay_store.h"

class frmFld;

struct FightDriverSettings {
  int SyncTestTicks = 0;   // 0: no sync test
  std::string ReplayDir;   // empty: no replays saved
  bool ReplayDirAsked = false;  // named by --replay-dir: a replay not saved ends the run with status 1
};

// Sets fld.RunFight for the settings (leaves it alone when both are off).
// A sync test mismatch is printed to stderr and closes the game screen with
// exit status 1; a replay that cannot be written is said once on stderr.
void UseFightDriver(frmFld& fld, const FightDriverSettings& settings);
