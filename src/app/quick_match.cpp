// The quick match of the command line (--versus CODES): the start-up a match
// needs, then one match of the four codes with side 1 played by the computer,
// and the winner on stdout. Tests, benchmarks and content makers use it to
// reach a fight without the intro and the menus.
#include <cstdio>

#include "app/game_state.h"
#include "app/startup.h"
#include "content/content.h"
#include "match/new_game.h"
#include "match/sound_bank.h"
#include "shell/game_screens.h"

int RunQuickMatch(frmFld& fld) {
  const std::string& strCodes = fld.Options.VersusCodes;
  InitDisplay(fld);
  fld.Rng.Seed(fld.Rng.StartSeed());
  SetLoopStartValues(fld);
  // The menu bank, as the game screen loads it at start-up; the match loads
  // the fight bank at its first tick.
  LoadSounds(fld);
  fld.ScreenState = screen_state::StartMatch;
  fld.TraceScreenState();

  fld.PlayMatch = VbTrue;
  fld.InFight = VbTrue;
  fld.Control(1) = VbTrue;
  fld.Sys.ParkPointer();
  // A restart from the pause menu plays the match again.
  do {
    fld.Winner = NewGame(fld, strCodes.substr(0, 1), strCodes.substr(1, 1), strCodes.substr(2, 1),
                         strCodes.substr(3, 1), fld.PlayMatch, fld.Control(1));
  } while (fld.MatchAbandoned);
  // NewGame answers 1 both for a win of side 1 and for a match that could
  // not be loaded; only a match that ran to its end (two knock-outs or the
  // clock, not a failed decision) has a winner.
  if (!fld.MatchDecided || (fld.Winner != 1 && fld.Winner != 2)) {
    std::fprintf(stderr, "tagfight: the match %s could not be played to its end\n", strCodes.c_str());
    return 1;
  }
  std::printf("winner: side %d\n", static_cast<int>(fld.Winner));
  std::fflush(stdout);
  return 0;
}
