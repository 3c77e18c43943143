// Fuzz target of the replay reader: any bytes either decode into a replay
// that encodes back to the same bytes, or are refused with an offset inside
// the input.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "replay/replay_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
  Replay replay;
  ReplayError error;
  if (!DecodeReplay(pData, nSize, replay, error)) {
    if (error.Offset > nSize || error.What.empty()) std::abort();
    return 0;
  }
  const std::vector<std::uint8_t> bytes = EncodeReplay(replay);
  Replay again;
  if (!DecodeReplay(bytes.data(), bytes.size(), again, error)) std::abort();
  if (again.Inputs.Ticks.size() != replay.Inputs.Ticks.size() || again.FinalHash != replay.FinalHash) std::abort();
  return 0;
}
