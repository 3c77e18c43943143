// The headless platform: no window, no audio device, a virtual clock. Time
// stands still while the game works and jumps to the next due moment (the
// earliest noted gate or the next scripted event) when the game waits, so a
// run takes as long as its work, and the same seed and script give the same
// run every time.
#include "platform/headless_platform.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "base/wave_file.h"
#include "platform/input_platform.h"

namespace {

// A run whose script never closes the window ends this long after the last
// scripted event, with the normal shutdown.
constexpr long long FinalQuitDelayMs = 60000;
// Passes without waiting that a loop may make at one moment before the clock
// moves on by itself. A loop that polls without ever waiting would otherwise
// hold the virtual clock still for ever; with this it behaves as on a real
// clock, only slower.
constexpr int SpinLimit = 10000;

}  // namespace

class HeadlessPlatform final : public InputPlatform {
 public:
  HeadlessPlatform(const Script& script, Long nTickBase, bool bRealClock)
      : InputPlatform(script), m_nTickBase(nTickBase), m_bRealClock(bRealClock), m_Start(std::chrono::steady_clock::now()) {
    GetTrace().SetClock([this] { return GameTime(); });
    std::vector<ScriptEvent>& events = ScriptEvents().Events;
    bool bHasQuit = std::any_of(events.begin(), events.end(),
                                [](const ScriptEvent& e) { return e.What == ScriptEvent::Kind::Quit; });
    if (!bHasQuit) {
      ScriptEvent quit;
      quit.What = ScriptEvent::Kind::Quit;
      quit.Time = (events.empty() ? 0 : events.back().Time) + FinalQuitDelayMs;
      events.push_back(quit);
    }
  }

  Long TickCount() override {
    FollowRealClock();
    return static_cast<Long>(static_cast<std::uint32_t>(m_nTickBase) + static_cast<std::uint32_t>(m_nNow));
  }
  long long GameTime() override {
    FollowRealClock();
    return m_nNow;
  }

  void DoEvents() override {
    DeliverScripted(GameTime());
    CountSpin(true);
    RunBackgroundWork();
  }

  void Idle() override {
    std::uint32_t nWait = 0;
    if (!TakeDueWait(nWait)) {
      DoEvents();
      RunFrameWork();
      return;
    }
    nWait = CapFrameWait(CapWait(nWait));
    if (nWait == 0) {
      DoEvents();
      RunFrameWork();
      return;
    }
    AdvanceTo(m_nNow + nWait);
    DeliverScripted(m_nNow);
    RunBackgroundWork();
    RunFrameWork();
  }

  void WaitWithoutEvents() override {
    DeliverEndRequest();
    std::uint32_t nWait = 0;
    if (!TakeDueWait(nWait) || nWait == 0) {
      CountSpin(false);
      return;
    }
    // Scripted events wait in the queue like real keys: the clock does not
    // stop for events that this pass will not let through.
    if (m_bRealClock) {
      std::this_thread::sleep_for(std::chrono::milliseconds(nWait));
      return;
    }
    m_nNow += nWait;
    m_nSpins = 0;
  }

  void ParkPointer() override {}

  bool PlayWaveBlocking(const std::string& strPath) override {
    WaveData wave;
    std::string strError;
    std::vector<std::int16_t> samples;
    if (!ReadWaveFile(strPath, wave, strError) || !ConvertWave(wave, OutputRate, samples, strError)) return false;
    long long nFrames = static_cast<long long>(samples.size() / 2);
    long long nLengthMs = (nFrames * 1000 + OutputRate - 1) / OutputRate;
    GetTrace().Event("sound", {{"op", Trace::Str("play")},
                               {"buf", Trace::Num(-1)},
                               {"loop", Trace::Bool(false)},
                               {"file", Trace::Str(strPath)}});
    // The call blocks for the length of the sound; nothing else happens meanwhile.
    if (m_bRealClock) std::this_thread::sleep_for(std::chrono::milliseconds(nLengthMs));
    else m_nNow += nLengthMs;
    return true;
  }

  bool Present(const std::uint8_t*, const PaletteEntry*) override {
    ++m_nPresents;
    return true;
  }
  void PresentMovieFrame(const std::uint8_t*, int, int) override { ++m_nPresents; }
  void PresentBlack() override { ++m_nPresents; }
  AudioDevice* Audio() override { return nullptr; }

 protected:
  void ShowDialog(const std::string&, const std::string&) override {}

 private:
  // The rate the length of a blocking sound is measured at.
  static constexpr int OutputRate = 44100;

  void FollowRealTime() override {
    if (m_bRealClock) return;
    m_bRealClock = true;
    m_Start = std::chrono::steady_clock::now() - std::chrono::milliseconds(m_nNow);
  }

  // On the real clock, game time is the time since the start.
  void FollowRealClock() {
    if (!m_bRealClock) return;
    auto nMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_Start).count();
    if (nMs > m_nNow) m_nNow = nMs;
  }

  // Moves the clock on to nTime, but never past the next scripted event (on
  // the real clock: waits until then).
  void AdvanceTo(long long nTime) {
    long long nNext = 0;
    if (NextScripted(nNext)) nTime = std::min(nTime, nNext);
    if (m_bRealClock) {
      FollowRealClock();
      // The background work (the network) may end the wait early.
      if (nTime > m_nNow && !WaitForBackground(static_cast<std::uint32_t>(nTime - m_nNow)))
        std::this_thread::sleep_for(std::chrono::milliseconds(nTime - m_nNow));
      FollowRealClock();
      return;
    }
    if (nTime > m_nNow) {
      m_nNow = nTime;
      m_nSpins = 0;
    }
  }

  // Counts a pass that did not move the clock; see SpinLimit.
  void CountSpin(bool bDeliver) {
    if (m_bRealClock || ++m_nSpins < SpinLimit) return;
    m_nSpins = 0;
    long long nTarget = m_nNow + 1;
    if (m_bHasDue) {
      std::uint32_t nWait = TickElapsed(m_nDueTick, TickCount());
      if (nWait >= 1 && nWait <= 0x7FFFFFFFu) nTarget = m_nNow + nWait;
      m_bHasDue = false;
    }
    if (!bDeliver) {
      m_nNow = nTarget;
      return;
    }
    AdvanceTo(nTarget);
    DeliverScripted(m_nNow);
  }

  Long m_nTickBase;
  bool m_bRealClock;
  std::chrono::steady_clock::time_point m_Start;
  long long m_nNow = 0;
  int m_nSpins = 0;
  long long m_nPresents = 0;
};

std::unique_ptr<Platform> CreateHeadlessPlatform(const Script& script, Long nTickBase, bool bRealClock) {
  return std::make_unique<HeadlessPlatform>(script, nTickBase, bRealClock);
}
