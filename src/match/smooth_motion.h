// Smooth motion: while a match runs with motion = smooth, the fight's own
// pictures are recorded instead of shown, and at every refresh of the
// display (60 a second headless, where pictures are written only with
// --frames) the latest one is shown with its moving things part of the way
// from the tick before, by how much of the tick has passed on the game's
// clock (so a paused, stepped or faster match moves as its clock does). The
// fight, its sounds and its timing are the same as with motion = ticks.
#pragma once

#include <cstdint>
#include <vector>

#include "draw/motion_picture.h"

class MatchState;

// The motion of this run: --motion, else the settings' own.
bool SmoothMotionWanted(const MatchState& fld);

// On for the match it covers when the run's motion is smooth and its
// pictures are seen (a window, or --frames); does nothing otherwise.
class SmoothMotionScope {
 public:
  explicit SmoothMotionScope(MatchState& fld);
  ~SmoothMotionScope();
  SmoothMotionScope(const SmoothMotionScope&) = delete;
  SmoothMotionScope& operator=(const SmoothMotionScope&) = delete;

 private:
  // One refresh: shows the picture of this moment when it differs from the
  // one shown last.
  void Refresh();

  MatchState& m_Fld;
  bool m_bOn = false;
  std::vector<std::uint8_t> m_Picture;
  long long m_nShownSerial = -1;
  long long m_nShownFlips = -1;
  double m_dShownPart = -1;
};

// How far the game's clock is through the tick of picture: 0 at its tick,
// 1 one fight interval later and after.
double TickPart(const MatchState& fld, const FightPicture& picture);
