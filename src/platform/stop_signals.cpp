// The stop signals are taken by a thread of their own with sigwait, not by a
// handler: nothing runs in signal context, and the thread may wake the event
// wait with ordinary thread-safe calls.
#include "platform/stop_signals.h"

#include "base/stop_request.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <mutex>
#include <system_error>
#include <thread>

namespace {

std::mutex g_WakeMutex;
void (*g_fnWake)() = nullptr;

sigset_t StopSet() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGHUP);
  return set;
}

void TakeStopSignals(sigset_t set) {
  for (;;) {
    int nSignal = 0;
    if (sigwait(&set, &nSignal) != 0) continue;
    if (!NoteStopRequest(nSignal)) _exit(128 + nSignal);
    std::lock_guard<std::mutex> lock(g_WakeMutex);
    if (g_fnWake) g_fnWake();
  }
}

}  // namespace

bool CatchStopSignals(std::string& strError) {
  sigset_t set = StopSet();
  sigset_t old;
  if (pthread_sigmask(SIG_BLOCK, &set, &old) != 0) return true;  // then the signals keep their default
  try {
    std::thread(TakeStopSignals, set).detach();
  } catch (const std::system_error& e) {
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    strError = std::string("the thread that takes the stop signals cannot start (") + e.what() + ")";
    return false;
  }
  return true;
}

int StopSignal() { return StopRequestSignal(); }

void SetStopWake(void (*fnWake)()) {
  std::lock_guard<std::mutex> lock(g_WakeMutex);
  g_fnWake = fnWake;
}
