// The game's own tick count: the platform's tick count seen through a clock
// that can stand still (a paused match), jump to the next fight tick (one
// tick step) or run faster (replay playback). Every tick gate and the round
// clock read it, so while the clock stands still the whole game waits, and a
// match that was paused and went on sees exactly the tick counts of one that
// never paused. Never touched, it is the platform's tick count unchanged.
// Arithmetic is modulo 2^32, like the tick count's own wrap.
#pragma once

#include "base/vb_types.h"

class MatchClock {
 public:
  // A clock standing still still wakes the waiting loop this often, so that
  // the loop passes through its gates now and then.
  static constexpr Long StillWakeMs = 250;
  // Fastest rate accepted by SetRate.
  static constexpr int MaxRate = 16;

  // The game's tick count when the platform's tick count is nPlatform.
  Long GameTicks(Long nPlatform) const;
  // The platform's tick count at which the game's tick count reaches
  // nGameDue (for the platform's wait), given the platform's tick count now.
  // A clock standing still answers StillWakeMs from now.
  Long PlatformDue(Long nGameDue, Long nPlatformNow) const;

  // Game milliseconds per platform millisecond from now on: 0 stands still,
  // 1 is normal, up to MaxRate (values beyond are clamped).
  void SetRate(int nRate, Long nPlatformNow);
  int Rate() const { return m_nRate; }
  // Moves the game's tick count on to nGameTicks at once (a single step while
  // standing still); a count already passed is left alone.
  void JumpTo(Long nGameTicks, Long nPlatformNow);

 private:
  // GameTicks = m_nGameAnchor + (platform - m_nPlatformAnchor) x m_nRate.
  Long m_nPlatformAnchor = 0;
  Long m_nGameAnchor = 0;
  int m_nRate = 1;
};
