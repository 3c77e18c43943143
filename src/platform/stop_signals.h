// Stop signals: SIGTERM, SIGINT and SIGHUP ask the game to close as a window
// close does, so that the normal shutdown runs (files flushed, the desktop's
// display mode back) and the program ends with status 0. main calls
// CatchStopSignals first; the platforms read StopSignal at every event pass.
#pragma once

#include <string>

// Blocks the three signals in this thread and every thread started later,
// and starts the one thread that takes them. Call before any other thread.
// A second stop signal ends the program at once (128 + its number), in case
// the shutdown itself hangs. False with strError when the thread cannot
// start (the signals are then left as they were).
bool CatchStopSignals(std::string& strError);
// The stop signal caught, 0 while none was.
int StopSignal();
// fnWake is called on the signal thread right after a stop signal, to wake
// an event wait (the SDL platform pushes an event); null for none. Setting
// it waits for a wake under way to finish.
void SetStopWake(void (*fnWake)());
