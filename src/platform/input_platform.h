// What both platforms share: handing keys, clicks and the window close to the
// window events (with the trace's "key" events and the --record script), and
// delivering scripted input at its game time.
#pragma once

#include <cstddef>
#include <string>

#include "platform/platform.h"
#include "platform/script.h"

class InputPlatform : public Platform {
 public:
  // Writes every key delivered from now on as a script (--record).
  bool StartRecording(const std::string& strPath) { return m_Recorder.Open(strPath); }
  const std::string& RecordingFault() const { return m_Recorder.OpenFault(); }
  void CloseOutputFiles() override;
  void CloseIfStopped() override;

 protected:
  explicit InputPlatform(const Script& script);

  // A key-down, then its character event when it has one (KeyAscii 0: none).
  void DeliverKeyDown(Integer KeyCode, Integer Shift, Integer KeyAscii);
  void DeliverKeyUp(Integer KeyCode, Integer Shift);
  void DeliverClick();
  // A pad event, traced and recorded as its script line.
  void DeliverPad(const PadEvent& event);
  // The window was closed: the game screen's shutdown starts (the handler
  // may not return).
  void DeliverClose();
  // A stop signal or a failed write closes the window, once, at the next
  // event pass (also one that lets no window events through otherwise).
  void DeliverEndRequest();

  // Delivers every scripted event due at game time nNow or earlier.
  void DeliverScripted(long long nNow);
  // Game time of the next scripted event not yet delivered; false when none.
  bool NextScripted(long long& nTime) const;
  // The script as given (the headless platform appends its final quit).
  Script& ScriptEvents() { return m_Script; }

 private:
  Script m_Script;
  std::size_t m_nNextEvent = 0;
  ScriptRecorder m_Recorder;
  bool m_bEndDelivered = false;
};
