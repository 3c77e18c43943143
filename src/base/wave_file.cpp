// The game's own wave reader and the conversion of its samples to the
// mixer's format. The reader does not walk the RIFF chunks: it takes the
// first "fmt" in the file and the first "data" after it, so the letters
// "fmt" inside an earlier chunk are taken for the format (the game has
// always read its files this way). A "data" length that reaches past the
// end of the file, or a length of 0 with samples after it, is what tools
// that write as they go leave behind: the bytes present are the sound, and
// the reader says so in a warning rather than losing the sound (and, since
// the bank stops at its first failure, every sound after it).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/game_file.h"
#include "base/game_path.h"
#include "base/wave_file.h"

namespace {

// Largest wave file read (a few minutes of CD-quality stereo fit easily).
constexpr std::uint64_t MaxWaveFileBytes = 128ull << 20;
// Longest sound kept after conversion.
constexpr std::uint64_t MaxSoundSeconds = 600;

constexpr std::uint16_t TagPcm = 1, TagAdpcm = 2, TagFloat = 3, TagExtensible = 0xFFFE;
// The sub-format GUIDs of an extensible format all end in these 14 bytes;
// the first two are the plain format tag.
constexpr std::uint8_t GuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                       0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

std::uint16_t Get16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
std::uint32_t Get32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
         (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// First position at or after nFrom where szText occurs, or npos.
std::size_t FindText(const std::vector<std::uint8_t>& bytes, std::size_t nFrom, const char* szText) {
  const std::size_t n = std::strlen(szText);
  for (std::size_t i = nFrom; i + n <= bytes.size(); ++i)
    if (std::memcmp(bytes.data() + i, szText, n) == 0) return i;
  return std::string::npos;
}

// The format tag that decides the sample layout.
std::uint16_t EffectiveTag(const WaveFormat& f) { return f.FormatTag == TagExtensible ? f.SubFormat : f.FormatTag; }

// One sample as signed 16-bit.
std::int16_t ReadSample(const std::uint8_t* p, std::uint16_t nTag, std::uint16_t nBits) {
  if (nTag == TagFloat) {
    double d;
    if (nBits == 32) {
      float f;
      std::memcpy(&f, p, 4);
      d = f;
    } else {
      std::memcpy(&d, p, 8);
    }
    if (!(d == d)) return 0;  // NaN
    d = std::clamp(d * 32767.0, -32768.0, 32767.0);
    return static_cast<std::int16_t>(std::lround(d));
  }
  switch (nBits) {
    case 8: return static_cast<std::int16_t>((p[0] - 128) * 256);
    case 16: return static_cast<std::int16_t>(p[0] | (p[1] << 8));
    case 24: return static_cast<std::int16_t>(p[1] | (p[2] << 8));
    default: return static_cast<std::int16_t>(p[2] | (p[3] << 8));
  }
}

// Reads the format and finds the samples: nLength bytes from nStart; out
// gets the format and any warning, not the samples.
bool ParseWaveLayout(const std::vector<std::uint8_t>& bytes, WaveData& out, std::size_t& nStart, std::size_t& nLength,
                     std::string& strError) {
  out = WaveData();
  std::size_t p = FindText(bytes, 0, "fmt");
  if (p == std::string::npos) {
    strError = "no \"fmt\" found";
    return false;
  }
  // The format record: the 18 bytes from p + 8.
  if (p + 8 + 18 > bytes.size()) {
    strError = "the format record after \"fmt\" is cut short";
    return false;
  }
  WaveFormat& f = out.Format;
  f.FormatTag = Get16(bytes, p + 8);
  f.Channels = Get16(bytes, p + 10);
  f.SamplesPerSec = Get32(bytes, p + 12);
  f.AvgBytesPerSec = Get32(bytes, p + 16);
  f.BlockAlign = Get16(bytes, p + 20);
  f.BitsPerSample = Get16(bytes, p + 22);
  f.ExtraSize = Get16(bytes, p + 24);
  // An extensible format carries its sub-format in the 22 bytes after the
  // record (valid bits, speaker mask, then the GUID).
  if (f.FormatTag == TagExtensible && f.ExtraSize >= 22 && p + 8 + 18 + 22 <= bytes.size()) {
    std::size_t nGuid = p + 8 + 18 + 6;
    if (std::memcmp(bytes.data() + nGuid + 2, GuidTail, sizeof GuidTail) == 0) f.SubFormat = Get16(bytes, nGuid);
  }

  std::size_t q = FindText(bytes, p, "data");
  if (q == std::string::npos) {
    strError = "no \"data\" found after \"fmt\"";
    return false;
  }
  if (q + 8 > bytes.size()) {
    strError = "the \"data\" length is cut short";
    return false;
  }
  std::uint64_t nLength64 = Get32(bytes, q + 4);
  std::uint64_t nPresent = bytes.size() - (q + 8);
  if (nLength64 > nPresent || (nLength64 == 0 && nPresent > 0)) {
    out.Warning = "\"data\" says " + std::to_string(nLength64) + " bytes, the file holds " + std::to_string(nPresent) +
                  "; the " + std::to_string(nPresent) + " bytes present are played";
    nLength64 = nPresent;
  }
  nStart = q + 8;
  nLength = static_cast<std::size_t>(nLength64);
  return true;
}

}  // namespace

bool ParseWaveBytes(const std::vector<std::uint8_t>& bytes, WaveData& out, std::string& strError) {
  std::size_t nStart = 0, nLength = 0;
  if (!ParseWaveLayout(bytes, out, nStart, nLength, strError)) return false;
  out.Samples.assign(bytes.begin() + static_cast<std::ptrdiff_t>(nStart),
                     bytes.begin() + static_cast<std::ptrdiff_t>(nStart + nLength));
  return true;
}

bool ReadWaveFile(const std::string& strFile, WaveData& out, std::string& strError) {
  out = WaveData();
  const std::string strShown = DisplayName(strFile);
  std::vector<std::uint8_t> bytes;
  FileFault eFault = FileFault::None;
  std::string strFault;
  if (!ReadGameFile(ResolveGamePath(strFile), MaxWaveFileBytes, bytes, eFault, strFault)) {
    strError = strShown + ": " + strFault;
    return false;
  }
  std::size_t nStart = 0, nLength = 0;
  if (!ParseWaveLayout(bytes, out, nStart, nLength, strError)) {
    strError = strShown + ": " + strError;
    return false;
  }
  // The samples stay where they were read (the music is megabytes): the
  // header goes, and whatever follows them.
  bytes.resize(nStart + nLength);
  bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(nStart));
  out.Samples = std::move(bytes);
  return true;
}

bool ConvertedFrames(const WaveData& wave, int nRate, std::uint64_t& nFrames, std::string& strError) {
  const WaveFormat& f = wave.Format;
  const std::uint16_t nTag = EffectiveTag(f);
  if (f.FormatTag == TagExtensible && nTag == 0) {
    strError = "extensible format with a missing or unknown sub-format";
    return false;
  }
  if (nTag == TagAdpcm) {
    strError = "ADPCM (format 2) is not supported, only PCM";
    return false;
  }
  if (nTag != TagPcm && nTag != TagFloat) {
    strError = "format " + std::to_string(nTag) + " is not supported, only PCM";
    return false;
  }
  bool bBitsOk = nTag == TagPcm ? (f.BitsPerSample == 8 || f.BitsPerSample == 16 || f.BitsPerSample == 24 ||
                                   f.BitsPerSample == 32)
                                : (f.BitsPerSample == 32 || f.BitsPerSample == 64);
  if (!bBitsOk) {
    strError = std::to_string(f.BitsPerSample) + "-bit " + (nTag == TagPcm ? "PCM" : "float") + " is not supported";
    return false;
  }
  if (f.Channels == 0) {
    strError = "0 channels";
    return false;
  }
  if (f.SamplesPerSec == 0) {
    strError = "a sample rate of 0 Hz";
    return false;
  }
  if (f.BlockAlign == 0) {
    strError = "a block alignment of 0";
    return false;
  }
  if (f.BlockAlign < std::uint32_t(f.Channels) * (f.BitsPerSample / 8)) {
    strError = "a block alignment of " + std::to_string(f.BlockAlign) + " bytes is too small for " +
               std::to_string(f.Channels) + " channels of " + std::to_string(f.BitsPerSample) + " bits";
    return false;
  }
  if (nRate <= 0) {
    strError = "no output rate";
    return false;
  }
  const std::uint64_t nIn = wave.Samples.size() / f.BlockAlign;
  nFrames = nRate == static_cast<int>(f.SamplesPerSec)
                ? nIn
                : (nIn * std::uint64_t(nRate) + f.SamplesPerSec / 2) / f.SamplesPerSec;
  if (nFrames > MaxSoundSeconds * std::uint64_t(nRate)) {
    strError = "longer than " + std::to_string(MaxSoundSeconds / 60) + " minutes";
    return false;
  }
  return true;
}

bool ConvertWave(const WaveData& wave, int nRate, std::vector<std::int16_t>& out, std::string& strError) {
  out.clear();
  std::uint64_t nOut = 0;
  if (!ConvertedFrames(wave, nRate, nOut, strError)) return false;
  const WaveFormat& f = wave.Format;
  const std::uint16_t nTag = EffectiveTag(f), nBits = f.BitsPerSample;
  const std::size_t nIn = wave.Samples.size() / f.BlockAlign;
  const std::size_t nSampleBytes = nBits / 8;
  // Left is the first channel; right the second, or the first again for mono.
  const std::size_t nRightAt = f.Channels >= 2 ? nSampleBytes : 0;

  std::vector<std::int16_t> frames(nIn * 2);
  for (std::size_t i = 0; i < nIn; ++i) {
    const std::uint8_t* pFrame = wave.Samples.data() + i * f.BlockAlign;
    frames[2 * i] = ReadSample(pFrame, nTag, nBits);
    frames[2 * i + 1] = ReadSample(pFrame + nRightAt, nTag, nBits);
  }
  if (nOut == nIn) {
    out = std::move(frames);
    return true;
  }
  // Linear interpolation: output frame j sits at input position
  // j * rate_in / rate_out.
  out.resize(static_cast<std::size_t>(nOut) * 2);
  const std::uint64_t nRateIn = f.SamplesPerSec, nRateOut = static_cast<std::uint64_t>(nRate);
  for (std::uint64_t j = 0; j < nOut; ++j) {
    std::uint64_t nPos = j * nRateIn;
    std::uint64_t i = nPos / nRateOut;
    std::int64_t nFrac = static_cast<std::int64_t>(nPos % nRateOut);
    if (i >= nIn) i = nIn - 1;
    std::uint64_t iNext = i + 1 < nIn ? i + 1 : i;
    for (int c = 0; c < 2; ++c) {
      std::int64_t a = frames[2 * i + c], b = frames[2 * iNext + c];
      std::int64_t nNum = (b - a) * nFrac;
      std::int64_t nHalf = static_cast<std::int64_t>(nRateOut / 2);
      std::int64_t nStep = nNum >= 0 ? (nNum + nHalf) / static_cast<std::int64_t>(nRateOut)
                                     : -((-nNum + nHalf) / static_cast<std::int64_t>(nRateOut));
      out[2 * j + c] = static_cast<std::int16_t>(a + nStep);
    }
  }
  return true;
}
