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
// The same for a state about to be loaded into a match whose stage is
// loaded: the stage's fields that come from its back.dat and that the fight
// never changes (the floor's and the item's sizes, the number of back and
// floor pictures) may not be more than the loaded stage's, whose pictures
// are kept only as large as those sizes draw them, e.g.
// "Stage.ItemW 121 is outside 0..120 (the stage loaded)". No stage: the
// fixed ranges only.
bool CheckFightState(const FightSnapshot& saved, const CBack* pLoaded, std::string& strError);
