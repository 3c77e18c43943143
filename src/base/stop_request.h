// The stop a signal asked for, kept where every layer can see it: a long
// load, the content hash and a write waiting on a pipe look at it and give
// up, so that a stop ends the run within a second whatever it is doing.
// The signal thread (platform/stop_signals) sets it; nothing clears it.
#pragma once

// Notes nSignal as the stop asked for; false when one was noted already.
bool NoteStopRequest(int nSignal);
// The signal of the stop asked for, 0 while none was.
int StopRequestSignal();
