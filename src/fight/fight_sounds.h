// Where the fight's sounds go. A fight step starts and stops the sound
// buffers of the loaded match by number; the caller plays them on its sound
// layer, holds them back or corrects them.
#pragma once

#include "base/vb_types.h"

class FightSounds {
 public:
  // Plays buffer dsbIndex once, from its start.
  virtual void Play(Integer dsbIndex) = 0;
  // Stops buffer dsbIndex.
  virtual void Stop(Integer dsbIndex) = 0;

 protected:
  ~FightSounds() = default;
};
