// Shared parts of every platform: due-time bookkeeping and message boxes.
#include "platform/platform.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/stop_signals.h"

// Keeps the timing that the platforms' waits are built on, and reports write failures and message
// boxes. Gates leave their earliest due tick through NoteDue; Idle takes it with TakeDueWait,
// shortens it with CapWait and CapFrameWait, then runs the background and frame work. Ticks are
// compared by unsigned difference, where a result above 0x7FFFFFFF means the moment lies on the
// other side of now.
Platform::Platform() {
  m_Trace.SetFailureSink(
      [this](const std::string& strFile, int nError) { NoteWriteFailure("the trace", strFile, nError); });
}

void Platform::NoteWriteFailure(const std::string& strWhat, const std::string& strFile, int nError) {
  if (m_bWriteFailed) return;
  m_bWriteFailed = true;
  std::fprintf(stderr, "tagfight: cannot write %s %s: %s\n", strWhat.c_str(), strFile.c_str(),
               nError == ECANCELED ? "the game was stopped while its reader took nothing"
               : nError != 0       ? std::strerror(nError)
                                   : "the write failed");
}

bool Platform::StopRequested() const { return StopSignal() != 0; }

void Platform::CloseOutputFiles() { m_Trace.Close(); }

void Platform::NoteDue(Long nDueTick) {
  if (!m_bHasDue) {
    m_bHasDue = true;
    m_nDueTick = nDueTick;
    return;
  }
  // Keep the earlier of the two, comparing across a wrap of the counter.
  Long nNow = TickCount();
  // Both values are the milliseconds still to go: at tick 1000, a new due tick of 1020 (20 left)
  // replaces a noted 1050 (50 left).
  if (TickElapsed(nDueTick, nNow) < TickElapsed(m_nDueTick, nNow)) m_nDueTick = nDueTick;
}

void Platform::MessageBox(const std::string& strTitle, const std::string& strText) {
  std::fprintf(stderr, "tagfight: %s: %s\n", strTitle.c_str(), strText.c_str());
  m_Trace.Event("msgbox", {{"title", Trace::Str(strTitle)}, {"text", Trace::Str(strText)}});
  ShowDialog(strTitle, strText);
}

void Platform::SetBackgroundWork(std::function<void()> fnWork, int nMaxWaitMs, std::function<bool(int)> fnWaitFor) {
  m_fnBackground = std::move(fnWork);
  // A negative limit becomes 0, because CapWait casts it to unsigned and would otherwise get a
  // huge one.
  m_nBackgroundWaitMs = nMaxWaitMs < 0 ? 0 : nMaxWaitMs;
  m_fnBackgroundWait = m_fnBackground ? std::move(fnWaitFor) : nullptr;
}

bool Platform::WaitForBackground(std::uint32_t nWaitMs) {
  if (!m_fnBackground || !m_fnBackgroundWait) return false;
  if (nWaitMs > 0) m_fnBackgroundWait(static_cast<int>(std::min<std::uint32_t>(nWaitMs, 0x7FFFFFFF)));
  return true;
}

void Platform::RunBackgroundWork() {
  if (!m_fnBackground || m_bInBackground) return;
  m_bInBackground = true;
  // A copy: the work may end itself.
  std::function<void()> fnWork = m_fnBackground;
  try {
    fnWork();
  } catch (...) {
    // Without this reset, an exception from the work would leave the flag set and the work would
    // never run again.
    m_bInBackground = false;
    throw;
  }
  m_bInBackground = false;
}

bool Platform::TakeDueWait(std::uint32_t& nWaitMs) {
  if (!m_bHasDue) return false;
  // The note is used up even if the wait is then cut short, so a gate still closed has to note its
  // tick again.
  m_bHasDue = false;
  nWaitMs = TickElapsed(m_nDueTick, TickCount());
  // A tick 10 ms in the past comes out as 4294967286, which counts as no wait.
  if (nWaitMs > 0x7FFFFFFFu) nWaitMs = 0;  // already due
  return true;
}

std::uint32_t Platform::CapWait(std::uint32_t nWaitMs) const {
  if (!m_fnBackground) return nWaitMs;
  return nWaitMs < static_cast<std::uint32_t>(m_nBackgroundWaitMs) ? nWaitMs : static_cast<std::uint32_t>(m_nBackgroundWaitMs);
}

void Platform::SetFrameWork(std::function<void()> fnWork, double dPeriodMs) {
  m_fnFrame = dPeriodMs > 0 ? std::move(fnWork) : nullptr;
  m_dFramePeriodMs = dPeriodMs;
  m_nFrameOrigin = TickCount();
  m_nFrameIndex = 0;
}

Long Platform::FrameDue() const {
  // Rounds the whole offset, not each period, so errors do not add up: at 1000/60 ms, moment 3
  // falls at 50, where three rounded periods would give 51.
  const auto nOffset = static_cast<std::uint32_t>(std::llround(static_cast<double>(m_nFrameIndex) * m_dFramePeriodMs));
  return static_cast<Long>(static_cast<std::uint32_t>(m_nFrameOrigin) + nOffset);
}

void Platform::RunFrameWork() {
  if (!m_fnFrame || m_bInFrame) return;
  const Long nNow = TickCount();
  if (TickElapsed(nNow, FrameDue()) > 0x7FFFFFFFu) return;  // not yet
  m_bInFrame = true;
  std::function<void()> fnWork = m_fnFrame;
  try {
    fnWork();
  } catch (...) {
    m_bInFrame = false;
    throw;
  }
  m_bInFrame = false;
  // The next moment after now.
  const double dElapsed = static_cast<double>(TickElapsed(TickCount(), m_nFrameOrigin));
  const long long nNext = static_cast<long long>(std::floor(dElapsed / m_dFramePeriodMs)) + 1;
  // Rounding can put a moment just before its exact time: at 1000/60 ms, moment 2 is due at 33,
  // and 33 elapsed gives nNext 2 again. The max moves on to 3, so no moment runs twice.
  m_nFrameIndex = std::max(m_nFrameIndex + 1, nNext);
  // Far from the origin, start counting again before the offsets lose their precision.
  if (m_nFrameIndex > (1LL << 30)) {
    // Taken before the index is cleared, so the next moment stays at the same tick.
    m_nFrameOrigin = FrameDue();
    m_nFrameIndex = 0;
  }
}

std::uint32_t Platform::CapFrameWait(std::uint32_t nWaitMs) {
  if (!m_fnFrame) return nWaitMs;
  const std::uint32_t nUntil = TickElapsed(FrameDue(), TickCount());
  if (nUntil > 0x7FFFFFFFu) return 0;
  return nUntil < nWaitMs ? nUntil : nWaitMs;
}
