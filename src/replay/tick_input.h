// The fight as data, part two: a whole match's input. A fight reads input
// only as tick inputs (control/tick_input.h), one value a tick: the keys
// that came before its gate opened (since the previous tick) and those a
// source hands over in the middle of the tick (recorded matches of older
// builds, the training dummy's playback; the tick itself lets no window
// events through). With the match's start (its saved state after set-up),
// the tick inputs of every tick and the keys after the last one determine
// the whole match. Recording, replays, the sync test and online play use it.
#pragma once

#include <vector>

#include "control/tick_input.h"

// A whole match's input: its ticks in order, and the keys delivered after
// the last tick, before the fight loop ended.
struct FightInputs {
  std::vector<TickInput> Ticks;
  TickKeys After;
  bool operator==(const FightInputs&) const = default;
};
