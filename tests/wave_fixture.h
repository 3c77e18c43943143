// Writes small wave files for the sound tests, with every field under the
// test's control so that broken files can be made as well.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "media_test_platform.h"

struct WaveSpec {
  std::uint16_t Tag = 1;
  std::uint16_t Channels = 1;
  std::uint32_t Rate = 44100;
  std::uint16_t Bits = 16;
  std::int32_t BlockAlign = -1;  // -1: channels x bytes per sample
  std::vector<std::uint8_t> Data;
  std::int64_t DeclaredLength = -1;  // the "data" length; -1: the real one
  std::vector<std::uint8_t> Before;  // chunks between "WAVE" and "fmt "
  std::vector<std::uint8_t> Between;  // chunks between the format and "data"
  std::vector<std::uint8_t> After;   // bytes after the samples
  std::uint16_t SubFormat = 0;  // extensible: the sub-format tag (standard GUID)
};

inline std::vector<std::uint8_t> BuildWave(const WaveSpec& spec) {
  std::vector<std::uint8_t> fmt;
  Put16(fmt, spec.Tag);
  Put16(fmt, spec.Channels);
  Put32(fmt, spec.Rate);
  std::uint16_t nAlign = spec.BlockAlign >= 0 ? static_cast<std::uint16_t>(spec.BlockAlign)
                                              : static_cast<std::uint16_t>(spec.Channels * (spec.Bits / 8));
  Put32(fmt, spec.Rate * nAlign);
  Put16(fmt, nAlign);
  Put16(fmt, spec.Bits);
  if (spec.Tag == 0xFFFE) {
    Put16(fmt, 22);
    Put16(fmt, spec.Bits);
    Put32(fmt, 0);
    Put16(fmt, spec.SubFormat);
    const std::uint8_t tail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    fmt.insert(fmt.end(), tail, tail + 14);
  } else {
    Put16(fmt, 0);
  }
  std::vector<std::uint8_t> b;
  PutText(b, "RIFF");
  Put32(b, 0);
  PutText(b, "WAVE");
  b.insert(b.end(), spec.Before.begin(), spec.Before.end());
  PutText(b, "fmt ");
  Put32(b, static_cast<std::uint32_t>(fmt.size()));
  b.insert(b.end(), fmt.begin(), fmt.end());
  b.insert(b.end(), spec.Between.begin(), spec.Between.end());
  PutText(b, "data");
  Put32(b, spec.DeclaredLength >= 0 ? static_cast<std::uint32_t>(spec.DeclaredLength)
                                    : static_cast<std::uint32_t>(spec.Data.size()));
  b.insert(b.end(), spec.Data.begin(), spec.Data.end());
  b.insert(b.end(), spec.After.begin(), spec.After.end());
  std::uint32_t nRiff = static_cast<std::uint32_t>(b.size() - 8);
  for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<std::uint8_t>(nRiff >> (8 * i));
  return b;
}

// nFrames of 16-bit mono silence at nRate: a sound of known length.
inline std::vector<std::uint8_t> SilentWave(std::uint32_t nFrames, std::uint32_t nRate = 8000) {
  WaveSpec spec;
  spec.Rate = nRate;
  spec.Data.assign(std::size_t(nFrames) * 2, 0);
  return BuildWave(spec);
}

// The wave fixtures made elsewhere.
inline const std::string WaveFixtureDir = "/work/shared/testdata/wav";

// Files the wave gem calls invalid for their chunk sizes, padding or sampler
// chunks, which the game's reader does not look at: it finds a complete
// format record and the samples, and plays them.
inline const std::set<std::string>& WavesReadByTheGame() {
  static const std::set<std::string> names = {
      "extensible_format_chunk_extension_truncated.wav",
      "extensible_format_chunk_oversized_extension_too_large.wav",
      "float_format_chunk_extension_size_incomplete.wav",
      "float_format_chunk_extension_size_incomplete_with_padding_byte.wav",
      "float_format_chunk_oversized_extension_too_large.wav",
      "format_chunk_extra_bytes_with_odd_size_and_missing_padding_byte.wav",
      "format_chunk_with_extra_byte_and_missing_padding_byte.wav",
      "smpl_chunk_empty.wav",
      "smpl_chunk_loop_count_too_high.wav",
      "smpl_chunk_truncated.wav",
      "smpl_chunk_truncated_sampler_specific_data.wav",
      // A 24-bit sample in a 32-bit container: read as 32-bit, which it is.
      "extensible_container_size_bigger_than_sample_size.wav",
      // A "data" length past the end: the bytes present play, with a warning.
      "data_chunk_truncated.wav",
  };
  return names;
}
