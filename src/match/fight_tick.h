// The fight tick's wiring: the fight's steps with control, drawing and sound
// in the game's order. The calls the fight tick makes into other subsystems (command ageing, the
// sound bank, drawing, the snapshot, the two kinds of control), as one table,
// so that the tick's order and timing can be followed on their own. FightTick
// uses the game's own procedures; tests pass recorders.
#pragma once

#include <functional>

#include "base/vb_types.h"

class MatchState;

// One step of a running match, at most once per FightInterval.
void FightTick(MatchState& fld);

struct FightTickCalls {
  std::function<void(MatchState&)> AgeCommands;
  std::function<void(MatchState&)> LoadSounds;
  std::function<bool(MatchState&)> DrawScene;
  std::function<void(MatchState&)> SnapshotFighters;
  std::function<bool(MatchState&, Integer)> ChooseAction;
  std::function<bool(MatchState&, Integer)> ComputerAction;
  // Hands over a source's keys for the middle of the tick, after the round
  // clock (a recorded tick's Mid keys, the training dummy's playback); when
  // empty, none. The tick never lets window events through: the keyboard's
  // keys of a tick all come before its gate.
  std::function<void(MatchState&)> MidTickKeys;

  // The game's own procedures.
  static const FightTickCalls& Game();
};

// FightTick with the given calls.
void FightTickWith(MatchState& fld, const FightTickCalls& calls);
// A tick whose gate opened at tick count now, without asking the clock:
// counts it, runs it and writes its trace event. FightTickWith uses it
// after its gate; drivers of recorded input call it with the tick's time.
void FightTickAt(MatchState& fld, const FightTickCalls& calls, Long now);

// The trace's "tick" event for the state as it stands (written only while
// the trace is on).
void TraceFightTick(MatchState& fld);
