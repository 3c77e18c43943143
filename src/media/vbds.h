// The sound layer: 31 numbered sound buffers (0..30) filled from wave files,
// played from the start once or looped, stopped without rewinding. The wave
// reader is the game's own (the first "fmt", then the first "data" after it);
// samples are converted to the audio device's format. Without an audio device
// (headless) the buffers are kept and their playing state follows game time.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "base/vb_types.h"
#include "base/wave_file.h"
#include "platform/platform.h"

// A play or stop that the sound layer held back instead of sounding it.
struct SoundEvent {
  enum class Op : std::uint8_t { Play, Stop };
  Op What = Op::Play;
  std::int8_t Buffer = 0;  // 0..30
  bool Loop = false;       // Play: looped; Stop: the buffer was playing looped
  bool operator==(const SoundEvent&) const = default;
};

class vbds {
 public:
  static constexpr int BufferCount = 31;

  explicit vbds(Platform& platform);
  ~vbds();
  vbds(const vbds&) = delete;
  vbds& operator=(const vbds&) = delete;

  Integer Init();
  Integer CreateDSBFromWaveFile(const std::string& strFile, Integer dsbIndex);
  Integer PlayDSB(Integer dsbIndex, Integer bLoop);
  // PlayDSB for a sound that should have started nLateMs ago: it is heard
  // from that point on (online play, after a corrected tick).
  Integer PlayDSBLate(Integer dsbIndex, Integer bLoop, long long nLateMs);
  void StopDSB(Integer dsbIndex);
  Integer IsPlaying(Integer dsbIndex);

  // While a list is given, plays and stops (also the stop of a refill from
  // the same unchanged file) are appended to it instead of reaching the
  // device, the buffers' playing state and the trace; null ends that.
  // Ticks run again without output use it, and their caller decides what
  // is heard.
  void SetSoundRecorder(std::vector<SoundEvent>* pEvents) { m_pRecorder = pEvents; }

  // Test access: whether a buffer holds a sound, and its file.
  bool HasSound(int dsbIndex) const;
  const std::string& SoundFile(int dsbIndex) const;

 private:
  // A sound as the device takes it: decoded and resampled once per file
  // and rate for the whole run (the bank is filled again at every match and
  // round, and a voice moves between buffers with its fighter's side).
  struct Converted {
    std::shared_ptr<const std::vector<std::int16_t>> Samples;  // null without a device
    std::uint64_t Frames = 0;
  };
  struct ConvertedKey {
    std::string Resolved;
    std::uintmax_t FileSize = 0;
    std::filesystem::file_time_type FileTime{};
    int Rate = 0;
    bool operator<(const ConvertedKey& other) const {
      return std::tie(Resolved, FileSize, FileTime, Rate) <
             std::tie(other.Resolved, other.FileSize, other.FileTime, other.Rate);
    }
  };
  // Reads and converts strFile at nRate, or finds it converted before (when
  // the file could be looked at: key not null); false with the message to show.
  bool Convert(const std::string& strFile, const ConvertedKey* pKey, int nRate, bool bSamples, Converted& out,
               std::string& strError);

  struct Buffer {
    bool Filled = false;
    std::string File;
    long long LengthMs = 0;    // duration, for the playing state without a device
    bool Playing = false;
    bool Looping = false;
    long long StartedAt = 0;   // game time of the last PlayDSB
    // The file as it was read, so that filling the buffer again from the
    // same unchanged file need not decode it again.
    std::string Resolved;
    std::uintmax_t FileSize = 0;
    std::filesystem::file_time_type FileTime{};
  };
  Platform& m_Platform;
  std::array<Buffer, BufferCount> m_Buffers;
  std::vector<SoundEvent>* m_pRecorder = nullptr;
  std::map<ConvertedKey, Converted> m_Converted;
};
