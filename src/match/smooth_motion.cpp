// The smooth view of a match; see smooth_motion.h.
#include "match/smooth_motion.h"

#include <algorithm>

#include "match/match_state.h"

bool SmoothMotionWanted(const MatchState& fld) {
  const MotionMode motion = fld.Options.HasMotion ? fld.Options.Motion : fld.PlayerSettings.Motion;
  return motion == MotionMode::Smooth;
}

// At the usual interval of 130, 65 ms passed gives 0.5 and 200 ms is capped at 1. An elapsed count
// in the upper half of the 32-bit range is taken as a picture time ahead of the clock and gives 0.
double TickPart(const MatchState& fld, const FightPicture& picture) {
  const Long nNow = fld.Clock.GameTicks(fld.Sys.TickCount());
  const std::uint32_t nPassed = TickElapsed(nNow, picture.Time);
  if (nPassed > 0x7FFFFFFFu || fld.FightInterval <= 0) return 0.0;
  return std::min(1.0, static_cast<double>(nPassed) / static_cast<double>(fld.FightInterval));
}

SmoothMotionScope::SmoothMotionScope(MatchState& fld) : m_Fld(fld) {
  if (!fld.Gfx || !SmoothMotionWanted(fld)) return;
  if (fld.Options.Headless && !fld.Gfx->WritesFrames()) return;
  m_bOn = true;
  m_Picture.assign(static_cast<std::size_t>(vbdd::ScreenWidth) * vbdd::ScreenHeight, 0);
  fld.MotionPictures.SetActive(true);
  // The same clock that TickPart reads, so picture times and the present moment can be compared.
  fld.MotionPictures.SetClock([&fld] { return fld.Clock.GameTicks(fld.Sys.TickCount()); });
  // The lower bound keeps the division below from a rate of 0; 60 a second gives about 16.7 ms
  // between refreshes.
  const int nRate = std::clamp(fld.Options.Headless ? 60 : fld.Sys.RefreshRate(), 1, 1000);
  fld.Sys.SetFrameWork([this] { Refresh(); }, 1000.0 / nRate);
}

SmoothMotionScope::~SmoothMotionScope() {
  if (!m_bOn) return;
  // The callback holds this object's address, so it must be gone before the members are.
  m_Fld.Sys.SetFrameWork(nullptr, 0);
  m_Fld.MotionPictures.SetActive(false);
  m_Fld.MotionPictures.SetClock(nullptr);
}

void SmoothMotionScope::Refresh() {
  const FightPicture* pLatest = m_Fld.MotionPictures.Latest();
  if (!pLatest || !m_Fld.Gfx) return;
  vbdd& gfx = *m_Fld.Gfx;
  // Something else was shown over the match (a menu): it stays until the
  // fight draws again.
  if (pLatest->Serial == m_nShownSerial && gfx.FlipCount() != m_nShownFlips) return;
  const double dPart = TickPart(m_Fld, *pLatest);
  // A clock standing still or a tick held: the picture on the screen is it.
  if (pLatest->Serial == m_nShownSerial && dPart == m_dShownPart) return;
  DrawShiftedPicture(gfx, *pLatest, ShiftsBetween(m_Fld.MotionPictures.Before(), *pLatest, dPart), m_Picture.data());
  gfx.ShowPicture(m_Picture.data());
  m_nShownSerial = pLatest->Serial;
  // Read after ShowPicture, so that a flip made by it is not mistaken at the next refresh for
  // another screen's.
  m_nShownFlips = gfx.FlipCount();
  m_dShownPart = dPart;
}
