// The check of a fight state from outside (a replay's start, a host's
// snapshot that reaches guests and spectators): every field the state's
// visitor walks must lie in the range the fight itself gives it, and a field
// with no range known is refused too, so that a field added to the state
// cannot go unchecked.
#pragma once

#include <string>

#include "replay/fight_state.h"

// True when every field of saved lies in its range; false with strError
// naming the first field that does not, e.g.
// "Fighters(1,1).State 4098 is outside 0..30".
bool CheckFightState(const FightSnapshot& saved, std::string& strError);
