// The fight as data, part three: advancing a loaded match by one tick from
// its tick input, with or without output. Together with SaveFightState,
// LoadFightState and FreeFightState (replay/fight_state.h) this is the
// whole contract between the fight and whatever drives it: replays, the
// sync test, online play with rollback and training all use these calls.
//
// Driving a match tick by tick: NewGame loads it and calls fld.RunFight in
// place of its own fight loop; RunFight calls AdvanceFightTick for each tick
// (at its own pace), until FightOver, then ApplyTickKeys with the keys
// after the last tick, and returns.
#pragma once

#include <vector>

#include "media/vbds.h"
#include "replay/tick_input.h"

class frmFld;

// What a tick puts out. A tick without picture still runs every state
// effect of the drawing (the current sprite, looping animations, the reach
// of 460 pixels, the caption count-down, the camera and the stage item) but
// blits and shows nothing.
struct TickOutput {
  bool Picture = true;  // blit and show the picture
  bool Sound = true;    // play and stop sounds; when false they go to Sounds (if given)
  bool Trace = true;    // write the tick's trace events
  std::vector<SoundEvent>* Sounds = nullptr;

  // As the game plays: picture, sound and trace.
  static TickOutput Shown() { return {}; }
  // Nothing put out; the sounds the tick would have played or stopped are
  // appended to pSounds when given.
  static TickOutput Silent(std::vector<SoundEvent>* pSounds = nullptr) { return {false, false, false, pSounds}; }
};

// Runs one tick of the loaded match as if its gate opened at input.Now:
// first the keys of input.Before, then the tick, which takes input.Mid in
// its middle. Returns !FightOver(fld).
bool AdvanceFightTick(frmFld& fld, const TickInput& input, const TickOutput& output = TickOutput::Shown());

// The match is over: the fight loop ends (TickSkip is 1).
bool FightOver(const frmFld& fld);
