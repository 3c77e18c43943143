// The tick gate of every paced activity: it opens when the game's tick count
// (the platform's, through the match clock) has
// reached the activity's last run time plus its interval. A gate that stays
// closed tells the platform when it will open, so the screen loop can wait
// instead of spinning.
#pragma once

#include "base/vb_types.h"

class MatchClock;
class Platform;

// Opens the gate: stores the tick count in nLast and parks the pointer, and
// returns true; or, when the interval has not passed, notes the due time and
// returns false without touching anything.
bool TickGate(Platform& sys, const MatchClock& clock, Long& nLast, Long nInterval);
// The same without parking the pointer (the fight tick parks after its hold
// check). nNow receives the tick count read.
bool TickGateNoPark(Platform& sys, const MatchClock& clock, Long& nLast, Long nInterval, Long& nNow);
