// The sound layer: 31 numbered buffers, each filled from one wave file and
// handed to the audio device's channel of the same number. Without a device
// (headless) a buffer keeps only its length, and whether it plays follows
// the game time, so that a headless run behaves like the real game.
#include "media/vbds.h"

#include <algorithm>

#include <cstdio>
#include <new>

#include "base/game_path.h"

namespace {

// The rate sounds are measured at when there is no device; the real device
// runs at the same rate.
constexpr int HeadlessRate = 44100;

bool BufferIndexOk(int dsbIndex) { return dsbIndex >= 0 && dsbIndex < vbds::BufferCount; }

std::string BadIndexText(int dsbIndex) {
  return "Subscript out of range: buffer " + std::to_string(dsbIndex) + " outside 0.." +
         std::to_string(vbds::BufferCount - 1);
}

}  // namespace

vbds::vbds(Platform& platform) : m_Platform(platform) {}

// Release: every filled buffer is stopped and freed.
vbds::~vbds() {
  AudioDevice* pDevice = m_Platform.Audio();
  for (int i = 0; i < BufferCount; ++i) {
    if (!m_Buffers[i].Filled || !pDevice) continue;
    pDevice->Stop(i);
    pDevice->Free(i);
  }
}

// The device is shared with the rest of the system; nothing to set up.
Integer vbds::Init() { return VbTrue; }

Integer vbds::CreateDSBFromWaveFile(const std::string& strFile, Integer dsbIndex) {
  // A stop asked for while the sounds load ends the load here.
  m_Platform.CloseIfStopped();
  auto Fail = [&](const std::string& strText) {
    m_Platform.MessageBox("Create DS Buffer", strText);
    return VbFalse;
  };
  if (!BufferIndexOk(dsbIndex)) return Fail(DisplayName(strFile) + ": " + BadIndexText(dsbIndex));

  Buffer& buffer = m_Buffers[dsbIndex];
  AudioDevice* pDevice = m_Platform.Audio();
  // The bank is filled again at every match: a buffer that already holds
  // this very file, unchanged on disk, is only stopped, as a refill would.
  std::error_code ec;
  const std::string strResolved = ResolveGamePath(strFile);
  const std::uintmax_t nSize = std::filesystem::file_size(strResolved, ec);
  const bool bStat = !ec;
  const std::filesystem::file_time_type fileTime = bStat ? std::filesystem::last_write_time(strResolved, ec)
                                                         : std::filesystem::file_time_type{};
  if (buffer.Filled && bStat && !ec && buffer.File == strFile && buffer.Resolved == strResolved &&
      buffer.FileSize == nSize && buffer.FileTime == fileTime) {
    if (m_pRecorder) {
      m_pRecorder->push_back({SoundEvent::Op::Stop, static_cast<std::int8_t>(dsbIndex), buffer.Looping});
      return VbTrue;
    }
    if (pDevice) pDevice->Stop(dsbIndex);
    buffer.Playing = false;
    buffer.Looping = false;
    return VbTrue;
  }
  if (buffer.Filled && pDevice) {
    pDevice->Stop(dsbIndex);
    pDevice->Free(dsbIndex);
  }
  buffer = Buffer();

  const int nRate = pDevice ? pDevice->SampleRate() : HeadlessRate;
  const ConvertedKey key{strResolved, nSize, fileTime, nRate};
  Converted sound;
  std::string strError;
  // Memory running out while a sound is read or converted names the file.
  bool bConverted = false;
  try {
    bConverted = Convert(strFile, bStat && !ec ? &key : nullptr, nRate, pDevice != nullptr, sound, strError);
  } catch (const std::bad_alloc&) {
    strError = DisplayName(strFile) + ": not enough memory to load it";
  }
  if (!bConverted) return Fail(strError);
  if (pDevice && !pDevice->LoadShared(dsbIndex, sound.Samples, strError))
    return Fail(DisplayName(strFile) + ": " + strError);
  const std::uint64_t nFrames = sound.Frames;
  buffer.Filled = true;
  buffer.File = strFile;
  if (bStat && !ec) {
    buffer.Resolved = strResolved;
    buffer.FileSize = nSize;
    buffer.FileTime = fileTime;
  }
  // Whole milliseconds, rounded up: a sound with samples plays for at least 1 ms.
  buffer.LengthMs = static_cast<long long>((nFrames * 1000 + static_cast<std::uint64_t>(nRate) - 1) /
                                           static_cast<std::uint64_t>(nRate));
  return VbTrue;
}

bool vbds::Convert(const std::string& strFile, const ConvertedKey* pKey, int nRate, bool bSamples, Converted& out,
                   std::string& strError) {
  if (pKey) {
    const auto it = m_Converted.find(*pKey);
    if (it != m_Converted.end() && (it->second.Samples || !bSamples)) {
      out = it->second;
      return true;
    }
  }
  WaveData wave;
  if (!ReadWaveFile(strFile, wave, strError)) return false;
  const std::string strShown = DisplayName(strFile);
  // One line each time the file is read: the sound still plays.
  if (!wave.Warning.empty()) std::fprintf(stderr, "tagfight: warning: %s: %s\n", strShown.c_str(), wave.Warning.c_str());
  if (bSamples) {
    auto pSamples = std::make_shared<std::vector<std::int16_t>>();
    if (!ConvertWave(wave, nRate, *pSamples, strError)) {
      strError = strShown + ": " + strError;
      return false;
    }
    out.Frames = pSamples->size() / 2;
    out.Samples = std::move(pSamples);
  } else if (!ConvertedFrames(wave, nRate, out.Frames, strError)) {
    strError = strShown + ": " + strError;
    return false;
  }
  if (pKey) m_Converted[*pKey] = out;
  return true;
}

Integer vbds::PlayDSB(Integer dsbIndex, Integer bLoop) { return PlayDSBLate(dsbIndex, bLoop, 0); }

Integer vbds::PlayDSBLate(Integer dsbIndex, Integer bLoop, long long nLateMs) {
  if (!BufferIndexOk(dsbIndex)) {
    m_Platform.MessageBox("Play DS Buffer", BadIndexText(dsbIndex));
    return VbFalse;
  }
  Buffer& buffer = m_Buffers[dsbIndex];
  if (!buffer.Filled) return VbFalse;
  const bool bLooping = IsTrue(bLoop);
  if (m_pRecorder) {
    m_pRecorder->push_back({SoundEvent::Op::Play, static_cast<std::int8_t>(dsbIndex), bLooping});
    return VbTrue;
  }
  if (AudioDevice* pDevice = m_Platform.Audio()) {
    std::string strError;
    const bool bPlayed = nLateMs > 0 ? pDevice->PlayLate(dsbIndex, bLooping, nLateMs, strError)
                                     : pDevice->Play(dsbIndex, bLooping, strError);
    if (!bPlayed) {
      m_Platform.MessageBox("Play DS Buffer", DisplayName(buffer.File) + ": " + strError);
      return VbFalse;
    }
  }
  buffer.Playing = true;
  buffer.Looping = bLooping;
  buffer.StartedAt = m_Platform.GameTime() - std::max(0LL, nLateMs);
  if (nLateMs > 0) {
    m_Platform.GetTrace().Event("sound", {{"op", Trace::Str("play")},
                                          {"buf", Trace::Num(dsbIndex)},
                                          {"loop", Trace::Bool(bLooping)},
                                          {"late", Trace::Num(nLateMs)}});
  } else {
    m_Platform.GetTrace().Event("sound", {{"op", Trace::Str("play")},
                                          {"buf", Trace::Num(dsbIndex)},
                                          {"loop", Trace::Bool(bLooping)}});
  }
  return VbTrue;
}

void vbds::StopDSB(Integer dsbIndex) {
  if (!BufferIndexOk(dsbIndex)) return;
  Buffer& buffer = m_Buffers[dsbIndex];
  if (!buffer.Filled) return;
  if (m_pRecorder) {
    m_pRecorder->push_back({SoundEvent::Op::Stop, static_cast<std::int8_t>(dsbIndex), buffer.Looping});
    return;
  }
  if (AudioDevice* pDevice = m_Platform.Audio()) pDevice->Stop(dsbIndex);
  buffer.Playing = false;
  m_Platform.GetTrace().Event("sound", {{"op", Trace::Str("stop")},
                                        {"buf", Trace::Num(dsbIndex)},
                                        {"loop", Trace::Bool(buffer.Looping)}});
}

Integer vbds::IsPlaying(Integer dsbIndex) {
  if (!BufferIndexOk(dsbIndex)) return VbFalse;
  const Buffer& buffer = m_Buffers[dsbIndex];
  if (!buffer.Filled || !buffer.Playing) return VbFalse;
  if (AudioDevice* pDevice = m_Platform.Audio()) return Flag(pDevice->IsPlaying(dsbIndex));
  if (buffer.Looping) return Flag(buffer.LengthMs > 0);
  return Flag(m_Platform.GameTime() - buffer.StartedAt < buffer.LengthMs);
}

bool vbds::HasSound(int dsbIndex) const { return BufferIndexOk(dsbIndex) && m_Buffers[dsbIndex].Filled; }

const std::string& vbds::SoundFile(int dsbIndex) const {
  static const std::string strNone;
  return BufferIndexOk(dsbIndex) ? m_Buffers[dsbIndex].File : strNone;
}
