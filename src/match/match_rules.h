// The rules of a match beyond the single match: how many rounds it has
// (best of 1, 3 or 5) and what a continue does to the one-player ladder.
// Each is a setting of [match] in the settings file, which --rounds and
// --ladder replace for one run. Read by match setup and the result screen.
#pragma once

#include "match/match_state.h"

// The rounds a match is the best of: 1, 3 or 5.
inline int MatchRounds(const MatchState& fld) {
  return fld.Options.Rounds != 0 ? fld.Options.Rounds : fld.PlayerSettings.Rounds;
}
// A continue after a lost one-player match goes on with the run (the
// opponents beaten stay beaten) instead of starting a new one.
inline bool LadderContinues(const MatchState& fld) {
  return fld.Options.Ladder >= 0 ? fld.Options.Ladder == 1 : fld.PlayerSettings.LadderContinue;
}
