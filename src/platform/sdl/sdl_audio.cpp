// The audio device of the real game on SDL2_mixer: 22050 Hz (the rate of the
// game's sounds, so they need no resampling and take half the memory), signed 16-bit
// stereo, one mixer channel per sound buffer and one for the intro movies'
// sound. Each channel holds its samples (shared with the sound layer's
// bank, which keeps them for the run) and the chunk that points at them (a
// chunk made from raw samples does not own its memory; the mixer only reads
// them). The finished mix passes the soft limiter of
// platform/mix_limiter.h before it reaches the device.
#include "platform/sdl/sdl_audio.h"

#include <algorithm>

#include <SDL.h>
#include <SDL_mixer.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/mix_limiter.h"

namespace {

constexpr int DeviceRate = 22050;
constexpr int DeviceChannels = AudioDevice::MovieChannel + 1;
constexpr int ChunkFrames = 1024;  // mixing block: about 23 ms

// The mixer's finished block, signed 16-bit samples, through the limiter.
void LimitOutput(void*, Uint8* pStream, int nBytes) {
  for (int i = 0; i + 1 < nBytes; i += 2) {
    std::int16_t nSample = 0;
    std::memcpy(&nSample, pStream + i, sizeof nSample);
    nSample = LimitSample(nSample);
    std::memcpy(pStream + i, &nSample, sizeof nSample);
  }
}

class SdlAudioDevice : public AudioDevice {
 public:
  ~SdlAudioDevice() override {
    if (!m_bOpen) return;
    Mix_HaltChannel(-1);
    Mix_SetPostMix(nullptr, nullptr);
    for (int i = 0; i < DeviceChannels; ++i) Free(i);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  bool Open(std::string& strError) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      strError = std::string("audio: ") + SDL_GetError();
      return false;
    }
    // No changes allowed: the mixer converts to the hardware itself, and
    // the samples handed in are always at DeviceRate, stereo S16.
    if (Mix_OpenAudioDevice(DeviceRate, AUDIO_S16SYS, 2, ChunkFrames, nullptr, 0) != 0) {
      strError = std::string("audio: ") + Mix_GetError();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    if (Mix_AllocateChannels(DeviceChannels) != DeviceChannels) {
      strError = std::string("audio: cannot mix ") + std::to_string(DeviceChannels) + " channels";
      Mix_CloseAudio();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    Mix_SetPostMix(LimitOutput, nullptr);
    m_bOpen = true;
    return true;
  }

  int SampleRate() const override { return DeviceRate; }

  bool Load(int nChannel, const std::vector<std::int16_t>& samples, std::string& strError) override {
    return LoadShared(nChannel, std::make_shared<const std::vector<std::int16_t>>(samples), strError);
  }

  bool LoadShared(int nChannel, const std::shared_ptr<const std::vector<std::int16_t>>& pSamples,
                  std::string& strError) override {
    if (!ChannelOk(nChannel, strError)) return false;
    Free(nChannel);
    Channel& channel = m_Channels[nChannel];
    if (!pSamples || pSamples->empty()) return true;  // a sound without samples plays as silence
    channel.pSamples = pSamples;
    channel.pChunk = Mix_QuickLoad_RAW(Bytes(*pSamples, 0), static_cast<Uint32>(pSamples->size() * sizeof(std::int16_t)));
    if (!channel.pChunk) {
      strError = Mix_GetError();
      channel.pSamples.reset();
      return false;
    }
    return true;
  }

  bool Play(int nChannel, bool bLoop, std::string& strError) override {
    if (!ChannelOk(nChannel, strError)) return false;
    Channel& channel = m_Channels[nChannel];
    if (!channel.pChunk) return true;
    // Playing a channel that plays restarts it from the start.
    if (Mix_PlayChannel(nChannel, channel.pChunk, bLoop ? -1 : 0) != nChannel) {
      strError = Mix_GetError();
      return false;
    }
    return true;
  }

  bool PlayLate(int nChannel, bool bLoop, long long nLateMs, std::string& strError) override {
    if (!ChannelOk(nChannel, strError)) return false;
    Channel& channel = m_Channels[nChannel];
    if (!channel.pChunk) return true;
    const std::size_t nFrames = channel.pSamples->size() / 2;
    // A loop (the music bed) starts from its start, as it always did.
    if (bLoop || nLateMs <= 0 || nFrames == 0) return Play(nChannel, bLoop, strError);
    const std::size_t nSkip = static_cast<std::size_t>(std::min<long long>(nLateMs, 3600000LL) * DeviceRate / 1000);
    if (nSkip >= nFrames) return true;  // played once, it would be over by now
    // The rest of the samples as a chunk of its own.
    Mix_HaltChannel(nChannel);
    if (channel.pLate) Mix_FreeChunk(channel.pLate);
    channel.pLate = Mix_QuickLoad_RAW(Bytes(*channel.pSamples, 2 * nSkip),
                                      static_cast<Uint32>((nFrames - nSkip) * 2 * sizeof(std::int16_t)));
    if (!channel.pLate) {
      strError = Mix_GetError();
      return false;
    }
    if (Mix_PlayChannel(nChannel, channel.pLate, 0) != nChannel) {
      strError = Mix_GetError();
      return false;
    }
    return true;
  }

  void Stop(int nChannel) override {
    if (nChannel >= 0 && nChannel < DeviceChannels) Mix_HaltChannel(nChannel);
  }

  bool IsPlaying(int nChannel) override {
    return nChannel >= 0 && nChannel < DeviceChannels && m_Channels[nChannel].pChunk && Mix_Playing(nChannel) != 0;
  }

  void Free(int nChannel) override {
    if (nChannel < 0 || nChannel >= DeviceChannels) return;
    Channel& channel = m_Channels[nChannel];
    if (channel.pChunk || channel.pLate) {
      // Halting waits for the mixer, so the samples are no longer read.
      Mix_HaltChannel(nChannel);
      if (channel.pChunk) Mix_FreeChunk(channel.pChunk);
      if (channel.pLate) Mix_FreeChunk(channel.pLate);
      channel.pChunk = channel.pLate = nullptr;
    }
    channel.pSamples.reset();
  }

 private:
  struct Channel {
    std::shared_ptr<const std::vector<std::int16_t>> pSamples;
    Mix_Chunk* pChunk = nullptr;
    Mix_Chunk* pLate = nullptr;  // the rest of the samples from a late start
  };

  // The mixer's view of the samples from nFrom on: it takes a writable
  // pointer but only reads through it.
  static Uint8* Bytes(const std::vector<std::int16_t>& samples, std::size_t nFrom) {
    return reinterpret_cast<Uint8*>(const_cast<std::int16_t*>(samples.data() + nFrom));
  }

  static bool ChannelOk(int nChannel, std::string& strError) {
    if (nChannel >= 0 && nChannel < DeviceChannels) return true;
    strError = "channel " + std::to_string(nChannel) + " outside 0.." + std::to_string(DeviceChannels - 1);
    return false;
  }

  bool m_bOpen = false;
  std::array<Channel, DeviceChannels> m_Channels;
};

}  // namespace

std::unique_ptr<AudioDevice> CreateSdlAudioDevice(std::string& strError) {
  auto pDevice = std::make_unique<SdlAudioDevice>();
  if (!pDevice->Open(strError)) return nullptr;
  return pDevice;
}
