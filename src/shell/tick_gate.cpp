// The tick gate shared by the menu, select, wait, result and fight steps.
#include "shell/tick_gate.h"

#include "app/game_state.h"

bool TickGateNoPark(frmFld& fld, Long& nLast, Long nInterval, Long& nNow) {
  const Long nPlatformNow = fld.Sys.TickCount();
  nNow = fld.Clock.GameTicks(nPlatformNow);
  if (!GateOpen(nNow, nLast, nInterval)) {
    Long nDue = static_cast<Long>(static_cast<std::uint32_t>(nLast) + static_cast<std::uint32_t>(nInterval));
    fld.Sys.NoteDue(fld.Clock.PlatformDue(nDue, nPlatformNow));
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
