// Fuzzes the wave reader: parsing, then the conversion the sound layer does
// (bounded to what a sound of the game may reach, so that a huge declared
// length is checked, not converted).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "media/vbds.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
  const std::vector<std::uint8_t> bytes(pData, pData + nSize);
  WaveData wave;
  std::string strError;
  if (!ParseWaveBytes(bytes, wave, strError)) return 0;
  for (int nRate : {22050, 44100}) {
    std::uint64_t nFrames = 0;
    if (!ConvertedFrames(wave, nRate, nFrames, strError)) continue;
    if (nFrames > (1u << 22)) continue;
    std::vector<std::int16_t> out;
    ConvertWave(wave, nRate, out, strError);
  }
  return 0;
}
