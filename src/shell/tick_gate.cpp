// The tick gate shared by the menu, select, wait, result and fight steps.
#include "shell/tick_gate.h"

#include <cstdint>

#include "platform/platform.h"
#include "shell/match_clock.h"

bool TickGateNoPark(Platform& sys, const MatchClock& clock, Long& nLast, Long nInterval, Long& nNow) {
  const Long nPlatformNow = sys.TickCount();
  nNow = clock.GameTicks(nPlatformNow);
  if (!GateOpen(nNow, nLast, nInterval)) {
    // Added as unsigned numbers, so the sum wraps modulo 2^32 where a signed one would overflow.
    Long nDue = static_cast<Long>(static_cast<std::uint32_t>(nLast) + static_cast<std::uint32_t>(nInterval));
    sys.NoteDue(clock.PlatformDue(nDue, nPlatformNow));
    return false;
  }
  // Stores the tick read, not the due one: with nLast 100 and interval 40, opening at 150 makes
  // 190 the next due tick, not 180.
  nLast = nNow;
  return true;
}

bool TickGate(Platform& sys, const MatchClock& clock, Long& nLast, Long nInterval) {
  Long nNow = 0;
  if (!TickGateNoPark(sys, clock, nLast, nInterval, nNow)) return false;
  sys.ParkPointer();
  return true;
}
