// Recording a match's tick inputs while it is played as usual: the fight
// loop of NewGame (the fight tick at its gate, the platform's events let
// through between ticks and once inside each), with every key event that
// reaches the fight written down at its event point. Used for the replay
// of every match played in the window and by the sync test.
#pragma once

#include <functional>

#include "replay/fight_state.h"
#include "replay/tick_input.h"

class MatchState;

// Plays the loaded match to its end (FightOver) and records it: start
// receives the state before the first tick, inputs every tick's input and
// the keys after the last tick. fnAfterTick, when given, runs after each
// tick that ran past its gate with the inputs so far; keys it hands to the
// game screen are not recorded. Call it from the game screen's RunFight.
void RecordFight(MatchState& fld, FightSnapshot& start, FightInputs& inputs,
                 const std::function<void(const FightInputs&)>& fnAfterTick = nullptr);
