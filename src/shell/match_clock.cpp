// The game's tick count through a clock that can stand still, step and run
// faster; see match_clock.h.
#include "shell/match_clock.h"

#include <algorithm>
#include <cstdint>

namespace {

std::uint32_t U(Long n) { return static_cast<std::uint32_t>(n); }
Long L(std::uint32_t n) { return static_cast<Long>(n); }

}  // namespace

Long MatchClock::GameTicks(Long nPlatform) const {
  return L(U(m_nGameAnchor) + (U(nPlatform) - U(m_nPlatformAnchor)) * static_cast<std::uint32_t>(m_nRate));
}

Long MatchClock::PlatformDue(Long nGameDue, Long nPlatformNow) const {
  if (m_nRate == 0) return L(U(nPlatformNow) + U(StillWakeMs));
  std::uint32_t nAhead = U(nGameDue) - U(GameTicks(nPlatformNow));
  // A due moment already passed: due now.
  if (nAhead > 0x7FFFFFFFu) return nPlatformNow;
  std::uint32_t nRate = static_cast<std::uint32_t>(m_nRate);
  return L(U(nPlatformNow) + (nAhead + nRate - 1) / nRate);
}

void MatchClock::SetRate(int nRate, Long nPlatformNow) {
  m_nGameAnchor = GameTicks(nPlatformNow);
  m_nPlatformAnchor = nPlatformNow;
  m_nRate = std::clamp(nRate, 0, MaxRate);
}

void MatchClock::JumpTo(Long nGameTicks, Long nPlatformNow) {
  Long nGameNow = GameTicks(nPlatformNow);
  if (U(nGameTicks) - U(nGameNow) > 0x7FFFFFFFu) return;
  m_nGameAnchor = nGameTicks;
  m_nPlatformAnchor = nPlatformNow;
}
