// The tick gate shared by the menu, select, wait, result and fight steps.
#include "shell/tick_gate.h"

#include "shell/game_state.h"

bool TickGateNoPark(frmFld& fld, Long& nLast, Long nInterval, Long& nNow) {
  nNow = fld.Sys.TickCount();
  if (!GateOpen(nNow, nLast, nInterval)) {
    fld.Sys.NoteDue(static_cast<Long>(static_cast<std::uint32_t>(nLast) + static_cast<std::uint32_t>(nInterval)));
    return false;
  }
  nLast = nNow;
  return true;
}

bool TickGate(frmFld& fld, Long& nLast, Long nInterval) {
  Long nNow = 0;
  if (!TickGateNoPark(fld, nLast, nInterval, nNow)) return false;
  fld.Sys.ParkPointer();
  return true;
}
