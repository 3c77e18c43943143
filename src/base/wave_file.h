// Wave files: the game's own reader (the first "fmt", then the first "data"
// after it) and the conversion of the samples to a mixer's format. The sound
// layer and the platforms' own sounds read their waves here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The wave format record found after "fmt".
struct WaveFormat {
  std::uint16_t FormatTag = 0;
  std::uint16_t Channels = 0;
  std::uint32_t SamplesPerSec = 0;
  std::uint32_t AvgBytesPerSec = 0;
  std::uint16_t BlockAlign = 0;
  std::uint16_t BitsPerSample = 0;
  std::uint16_t ExtraSize = 0;
  // Extensible format (tag 0xFFFE): the format tag of its sub-format when
  // that is a standard one, 0 otherwise or when the extension is missing.
  std::uint16_t SubFormat = 0;
};

struct WaveData {
  WaveFormat Format;
  std::vector<std::uint8_t> Samples;  // the bytes after "data", as in the file
  // What was wrong with a file that is played all the same (a "data" length
  // that runs past the end of the file), or empty.
  std::string Warning;
};

// Reads a wave file by the game's rule. On failure returns false with a
// message naming the file and the fault. A "data" length past the end of the
// file (streaming tools write 0xFFFFFFFF, or 0, before they know it) takes
// the bytes present, with out.Warning saying so.
bool ReadWaveFile(const std::string& strFile, WaveData& out, std::string& strError);
// Same on bytes already in memory (tests).
bool ParseWaveBytes(const std::vector<std::uint8_t>& bytes, WaveData& out, std::string& strError);
// Converts PCM samples (8/16/24/32-bit integer, 32/64-bit float, any channel
// count and rate) to interleaved signed 16-bit stereo at nRate.
bool ConvertWave(const WaveData& wave, int nRate, std::vector<std::int16_t>& out, std::string& strError);
// Checks that ConvertWave can convert the wave and gives the length of the
// result in frames at nRate, without converting (the headless sound layer).
bool ConvertedFrames(const WaveData& wave, int nRate, std::uint64_t& nFrames, std::string& strError);
