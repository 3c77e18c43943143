// One atomic, read from any thread.
#include "base/stop_request.h"

#include <atomic>

namespace {

std::atomic<int> g_nStopSignal{0};

}  // namespace

bool NoteStopRequest(int nSignal) {
  int nNone = 0;
  return g_nStopSignal.compare_exchange_strong(nNone, nSignal);
}

int StopRequestSignal() { return g_nStopSignal.load(); }
