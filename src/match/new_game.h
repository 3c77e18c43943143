// Setting up a match and running it: NewGame reads the four characters and
// the stage with the content readers, sets the match's start values and
// runs the fight loop (or the driver that takes it over: replays, online play).
#pragma once

#include <string>

#include "base/vb_types.h"

class MatchState;

// Milliseconds between two fight ticks, set by NewGame for every match.
constexpr Integer FightTickMs = 130;

// The round's own values at the start of a match and of every later round:
// no round over, no key pressed, no sparks, the clock at 99 (a second comes
// off at the first tick), and the round-start caption.
void SetRoundStartValues(MatchState& fld);

// Sets up a match from four codes, loads what changed and, with PlayMatch
// True, plays it. Returns the winning side (1 after a failed set-up).
Integer NewGame(MatchState& fld, const std::string& Code11, const std::string& Code12,
                const std::string& Code21, const std::string& Code22, Integer PlayMatch,
                Integer ControlArg);
