// The decisions the fight asks for in the middle of its tick. A side whose
// action of the tick is not settled by playing it on decides: the
// computer's side through its computer, a player's from its keys. The fight
// declares what it asks; the match fills it in with fighter control, which
// sits above the fight.
#pragma once

#include "base/vb_types.h"
#include "fight/fight_state.h"

class FightDecisions {
 public:
  // The player's choice of action for the side, from its keys and history.
  virtual bool ChooseAction(Integer side) = 0;
  // The computer's choice of action for the side.
  virtual bool ComputerAction(Integer side) = 0;

 protected:
  ~FightDecisions() = default;
};

// Each side plays its action on (PlayActions) or decides, the computer's
// side 1 after side 2, the other orders side 1 first. False when a decision
// failed (a run-time error, said already): no later side plays or decides.
bool PlaySides(FightState& fld, FightDecisions& decisions);
