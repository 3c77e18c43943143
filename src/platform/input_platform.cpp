// Delivery of keys, clicks and window closes to the window events, shared by
// the SDL and the headless platform.
#include "platform/input_platform.h"

#include "platform/stop_signals.h"

// Passes input to the window's handlers, with keys, pads and closes first noted in the recording
// and the trace, because a handler may leave by an exception. Scripted events take the same
// Deliver methods, in script order, with m_nNextEvent as the cursor. A stop signal or a failed
// write goes ahead of them as a single close.
InputPlatform::InputPlatform(const Script& script) : m_Script(script) {
  m_Recorder.SetFailureSink(
      [this](const std::string& strFile, int nError) { NoteWriteFailure("the recording", strFile, nError); });
}

void InputPlatform::CloseOutputFiles() {
  m_Recorder.Close();
  Platform::CloseOutputFiles();
}

void InputPlatform::DeliverKeyDown(Integer KeyCode, Integer Shift, Integer KeyAscii) {
  long long nTime = GameTime();
  m_Recorder.KeyDown(nTime, KeyCode);
  GetTrace().Event("key", {{"op", Trace::Str("down")}, {"code", Trace::Num(KeyCode)}});
  if (WindowEvents* pEvents = Events()) pEvents->Form_KeyDown(KeyCode, Shift);
  if (KeyAscii == 0) return;
  GetTrace().Event("key", {{"op", Trace::Str("press")}, {"code", Trace::Num(KeyAscii)}});
  // Events() is asked again, since the key-down handler may have changed or cleared the receiver.
  if (WindowEvents* pEvents = Events()) pEvents->Form_KeyPress(KeyAscii);
}

void InputPlatform::DeliverKeyUp(Integer KeyCode, Integer Shift) {
  m_Recorder.KeyUp(GameTime(), KeyCode);
  GetTrace().Event("key", {{"op", Trace::Str("up")}, {"code", Trace::Num(KeyCode)}});
  if (WindowEvents* pEvents = Events()) pEvents->Form_KeyUp(KeyCode, Shift);
}

void InputPlatform::DeliverPad(const PadEvent& event) {
  m_Recorder.Pad(GameTime(), event);
  GetTrace().Event("pad", {{"line", Trace::Str(PadEventWords(event))}});
  if (WindowEvents* pEvents = Events()) pEvents->Form_Pad(event);
}

void InputPlatform::DeliverClick() {
  GetTrace().Event("click", {});
  if (WindowEvents* pEvents = Events()) pEvents->Form_Click();
}

void InputPlatform::DeliverClose() {
  m_Recorder.Quit(GameTime());
  GetTrace().Event("close", {});
  if (WindowEvents* pEvents = Events()) pEvents->Form_Close();
}

void InputPlatform::DeliverEndRequest() {
  const int nSignal = StopSignal();
  if (m_bEndDelivered || (nSignal == 0 && !WriteFailed())) return;
  WindowEvents* pEvents = Events();
  // With no receiver the flag stays unset, so the close is tried again at a later pass.
  if (!pEvents) return;
  // Set before the handler runs: Form_Close may not return, and an event pass nested in it must
  // not close a second time.
  m_bEndDelivered = true;
  m_Recorder.Quit(GameTime());
  if (nSignal != 0)
    GetTrace().Event("close", {{"signal", Trace::Num(nSignal)}});
  else
    GetTrace().Event("close", {{"write_failed", Trace::Bool(true)}});
  pEvents->Form_Close();
}

void InputPlatform::CloseIfStopped() {
  // A failed write alone does not close the window here; it waits for the next event pass.
  if (StopSignal() != 0) DeliverEndRequest();
}

void InputPlatform::DeliverScripted(long long nNow) {
  DeliverEndRequest();
  // The cursor moves on before each handler runs: a handler that closes the
  // game screen leaves by an exception, and a nested event pass must not
  // deliver the same event twice.
  while (m_nNextEvent < m_Script.Events.size() && m_Script.Events[m_nNextEvent].Time <= nNow) {
    // The loop stops at the first event not yet due, so the script has to be in time order: with
    // times 100, 100 and 250, a pass at 200 delivers the first two.
    ScriptEvent event = m_Script.Events[m_nNextEvent++];
    switch (event.What) {
      case ScriptEvent::Kind::Down: DeliverKeyDown(event.KeyCode, 0, event.KeyAscii); break;
      case ScriptEvent::Kind::Up: DeliverKeyUp(event.KeyCode, 0); break;
      case ScriptEvent::Kind::Quit: DeliverClose(); break;
      case ScriptEvent::Kind::Pad: DeliverPad(event.Pad); break;
    }
  }
}

bool InputPlatform::NextScripted(long long& nTime) const {
  if (m_nNextEvent >= m_Script.Events.size()) return false;
  nTime = m_Script.Events[m_nNextEvent].Time;
  return true;
}
