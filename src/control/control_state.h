// The game's state as fighter control sees it: the fight's state, the
// platform (a decision that fails is said in a message box) and where the
// fight's sounds go (the voices of a move, the forfeit's knock-out). The game
// screen's frmFld is one; control reads nothing of the game above it.
#pragma once

#include "fight/fight_sounds.h"
#include "fight/fight_state.h"

class Platform;

struct ControlState : FightState {
  ControlState(Platform& platform, FightSounds& sounds) : Sys(platform), Sounds(sounds) {}

  Platform& Sys;        // the operating system
  FightSounds& Sounds;  // where the fight steps' and the decisions' sounds go
};
