// What the game needs of the operating system: the millisecond tick count,
// pending window events, waiting for the next event or due gate, parking the
// pointer, message boxes, blocking wave playback, presenting a picture, the
// audio device. Two implementations: SDL (the real game) and headless (no
// window, no audio device, a virtual clock, scripted input). The game logic
// sees only this interface.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/vb_types.h"
#include "platform/pad_source.h"
#include "platform/trace.h"

// One palette entry as the graphics layer keeps it.
struct PaletteEntry {
  std::uint8_t Red = 0, Green = 0, Blue = 0, Flags = 0;
  bool operator==(const PaletteEntry&) const = default;
};

// Receives the window's events; the game screen implements it.
class WindowEvents {
 public:
  virtual ~WindowEvents() = default;
  virtual void Form_KeyDown(Integer KeyCode, Integer Shift) = 0;
  virtual void Form_KeyUp(Integer KeyCode, Integer Shift) = 0;
  virtual void Form_KeyPress(Integer KeyAscii) = 0;
  // A gamepad was added or removed, or a button or axis moved.
  virtual void Form_Pad(const PadEvent& /*event*/) {}
  // A mouse click on the window (the intro skips on it).
  virtual void Form_Click() {}
  // The window was closed by the user or the window system.
  virtual void Form_Close() = 0;
};

// Sound output: one channel per sound buffer, samples in the device format
// (signed 16-bit, interleaved stereo, at SampleRate()), and one more channel
// after them for the sound track of the intro movies.
class AudioDevice {
 public:
  static constexpr int MovieChannel = 31;

  virtual ~AudioDevice() = default;
  virtual int SampleRate() const = 0;
  // Hands the samples of channel nChannel to the device (replacing any);
  // the device keeps its own copy.
  virtual bool Load(int nChannel, const std::vector<std::int16_t>& samples, std::string& strError) = 0;
  // The same for samples the sound layer keeps for the whole run: a device
  // may play them where they are instead of copying them.
  virtual bool LoadShared(int nChannel, const std::shared_ptr<const std::vector<std::int16_t>>& pSamples,
                          std::string& strError) {
    return Load(nChannel, *pSamples, strError);
  }
  virtual bool Play(int nChannel, bool bLoop, std::string& strError) = 0;
  // Plays channel nChannel as if it had started nLateMs ago (a sound that
  // a corrected tick of online play makes late): from that point of its
  // samples, or not at all when a sound played once is already over. A
  // device that cannot start part-way plays it from the start.
  virtual bool PlayLate(int nChannel, bool bLoop, long long nLateMs, std::string& strError) {
    (void)nLateMs;
    return Play(nChannel, bLoop, strError);
  }
  virtual void Stop(int nChannel) = 0;
  virtual bool IsPlaying(int nChannel) = 0;
  virtual void Free(int nChannel) = 0;
};

class Platform {
 public:
  Platform();
  virtual ~Platform() = default;

  // The system millisecond tick count, signed 32-bit; it may wrap. Gate
  // arithmetic must use TickElapsed.
  virtual Long TickCount() = 0;
  // Milliseconds since the program started (the trace's "t").
  virtual long long GameTime() = 0;

  // Where window events go; null drops them.
  void SetWindowEvents(WindowEvents* pEvents) { m_pEvents = pEvents; }
  WindowEvents* Events() const { return m_pEvents; }

  // Lets pending window events through to the handlers, without waiting.
  // Re-entrant: a handler may itself run a loop that calls DoEvents or Idle.
  virtual void DoEvents() = 0;
  // A gate that did not open will open at tick count nDueTick; the next Idle
  // waits at most until the earliest such tick.
  void NoteDue(Long nDueTick);
  // Waits until the earliest noted due tick or the next window event,
  // whichever comes first, then lets pending events through (always, also
  // when it did not wait). Does not wait when nothing was noted since the
  // last Idle (a gate opened: more work may be due). Clears the noted due
  // tick. Used by the screen loops instead of spinning. Re-entrant.
  virtual void Idle() = 0;
  // Waits until the earliest noted due tick WITHOUT letting window events
  // through (they stay queued for the next screen), then clears the note.
  // Used by the result screen, whose loop processes no events. Does not wait
  // when nothing was noted.
  virtual void WaitWithoutEvents() = 0;

  // Moves the pointer to (639, 479), out of the picture.
  virtual void ParkPointer() = 0;
  // A modal message box with an OK button: written to stderr and the trace,
  // and shown as a dialog box where there is a screen.
  void MessageBox(const std::string& strTitle, const std::string& strText);
  // Plays a wave file and returns when it has finished (the shutdown sound).
  virtual bool PlayWaveBlocking(const std::string& strPath) = 0;

  // Shows a 640 x 480 picture of palette indices.
  virtual bool Present(const std::uint8_t* pPixels, const PaletteEntry* pPalette) = 0;
  // Shows one movie frame (BGRA, nWidth x nHeight) centred on black.
  virtual void PresentMovieFrame(const std::uint8_t* pBgra, int nWidth, int nHeight) = 0;
  // Clears the screen to black (the intro window).
  virtual void PresentBlack() = 0;

  // The audio device, or null when there is none (headless).
  virtual AudioDevice* Audio() = 0;
  // The options screen's changes, at once: the music and effects volumes
  // (0..100) and full screen or a window. Nothing to change headless.
  virtual void SetMixVolumes(int /*nMusic*/, int /*nEffects*/) {}
  virtual void SetFullScreen(bool /*bFull*/) {}
  // From now on game time follows the real clock (an online session started
  // from the screens: the other machine's clock is real). The window's
  // clock always is; the headless harness's switches, going on from the
  // game time it has reached.
  virtual void FollowRealTime() {}

  // Work that runs at the end of every pass that lets window events through
  // (the network of an online session), and the longest Idle may wait
  // while it is set. Empty fnWork ends it. The work is not run again from
  // inside itself.
  // fnWaitFor, when given, is how Idle waits while the work is set: it
  // waits at most its argument in milliseconds and returns early when the
  // work has something to do (a packet came), so the loop wakes for that
  // and for its due time only, not at every nMaxWaitMs.
  void SetBackgroundWork(std::function<void()> fnWork, int nMaxWaitMs, std::function<bool(int)> fnWaitFor = nullptr);

  // Work due at a steady rate while it is set (the pictures of smooth
  // motion): every Idle runs it once its moment has come, and a wait of Idle
  // ends no later than its next moment. The first moment is now; a moment
  // missed is skipped, not made up. Empty fnWork ends it.
  void SetFrameWork(std::function<void()> fnWork, double dPeriodMs);
  // The display's refresh rate in pictures a second; 60 where it is not
  // known, and headless.
  virtual int RefreshRate() { return 60; }

  Trace& GetTrace() { return m_Trace; }

  // A write to an output file of the run (the trace, the recording, a
  // picture of --frames) failed: the first one says so in one line on stderr
  // ("cannot write WHAT FILE: reason"), later ones are not said. The window
  // is then closed at the next event pass and main ends with status 1.
  void NoteWriteFailure(const std::string& strWhat, const std::string& strFile, int nError);
  bool WriteFailed() const { return m_bWriteFailed; }
  // A stop signal (SIGTERM, SIGINT, SIGHUP) was caught: the window is closed
  // at the next event pass, without the closing sound.
  bool StopRequested() const;
  // Work that lets no events through for long (loading pictures and
  // sounds) calls this between its steps: a stop signal caught closes the
  // window now, as at an event pass (the handler may not return); nothing
  // else is delivered.
  virtual void CloseIfStopped() {}
  // Closes the run's output files, reporting a failure as a write does.
  // main calls it after the shutdown.
  virtual void CloseOutputFiles();

 protected:
  virtual void ShowDialog(const std::string& strTitle, const std::string& strText) = 0;
  // For the implementations: runs the background work (end of DoEvents),
  // and cuts a wait of Idle to its limit.
  void RunBackgroundWork();
  std::uint32_t CapWait(std::uint32_t nWaitMs) const;
  // Idle's first step on every platform: false when no gate noted a due
  // tick since the last Idle; otherwise takes the note and gives the
  // milliseconds until that tick (0 when it is already due), not yet cut.
  bool TakeDueWait(std::uint32_t& nWaitMs);
  // Waits nWaitMs through the background work's wait (true), or does
  // nothing (false) when it has none.
  bool WaitForBackground(std::uint32_t nWaitMs);
  // For the implementations: runs the frame work when its moment has come
  // (end of Idle), and cuts a wait of Idle to its next moment.
  void RunFrameWork();
  std::uint32_t CapFrameWait(std::uint32_t nWaitMs);
  // The earliest due tick noted since the last Idle, and whether there is one.
  bool m_bHasDue = false;
  Long m_nDueTick = 0;

 private:
  WindowEvents* m_pEvents = nullptr;
  Trace m_Trace;
  std::function<void()> m_fnBackground;
  int m_nBackgroundWaitMs = 0;
  std::function<bool(int)> m_fnBackgroundWait;
  bool m_bInBackground = false;
  std::function<void()> m_fnFrame;
  double m_dFramePeriodMs = 0;
  Long m_nFrameOrigin = 0;
  long long m_nFrameIndex = 0;
  bool m_bInFrame = false;
  // The tick count of the frame work's next moment.
  Long FrameDue() const;
  bool m_bWriteFailed = false;
};

// Milliseconds from nFrom to nNow, correct across a wrap of the tick count.
inline std::uint32_t TickElapsed(Long nNow, Long nFrom) {
  return static_cast<std::uint32_t>(nNow) - static_cast<std::uint32_t>(nFrom);
}

// True when a gate last opened at nLast with interval nInterval is open at
// nNow: at least nInterval milliseconds have passed.
inline bool GateOpen(Long nNow, Long nLast, Long nInterval) {
  return TickElapsed(nNow, nLast) >= static_cast<std::uint32_t>(nInterval);
}
