// A small platform for the media tests: a game clock the test sets, message
// boxes and presented pictures recorded, and an optional recording audio
// device. Also a temporary folder for the fixture files each test writes.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "scratch_dir.h"

class MediaTestPlatform : public Platform {
 public:
  long long Now = 0;
  AudioDevice* Device = nullptr;
  bool PresentOk = true;
  int Presents = 0;
  std::vector<std::uint8_t> LastPixels;
  std::array<PaletteEntry, 256> LastPalette{};
  std::vector<std::pair<std::string, std::string>> Boxes;

  MediaTestPlatform() {
    GetTrace().SetClock([this] { return Now; });
  }

  Long TickCount() override { return static_cast<Long>(Now); }
  long long GameTime() override { return Now; }
  void DoEvents() override {}
  void Idle() override {}
  void WaitWithoutEvents() override {}
  void ParkPointer() override {}
  bool PlayWaveBlocking(const std::string&) override { return true; }
  bool Present(const std::uint8_t* pPixels, const PaletteEntry* pPalette) override {
    ++Presents;
    LastPixels.assign(pPixels, pPixels + 640 * 480);
    for (int i = 0; i < 256; ++i) LastPalette[i] = pPalette[i];
    return PresentOk;
  }
  void PresentMovieFrame(const std::uint8_t*, int, int) override {}
  void PresentBlack() override {}
  AudioDevice* Audio() override { return Device; }

 protected:
  void ShowDialog(const std::string& strTitle, const std::string& strText) override {
    Boxes.emplace_back(strTitle, strText);
  }
};

// An audio device that records what it is asked to do.
class RecordingAudioDevice : public AudioDevice {
 public:
  struct Call {
    std::string Op;
    int Channel;
    bool Loop;
  };
  std::vector<Call> Calls;
  std::array<std::vector<std::int16_t>, AudioDevice::MovieChannel + 1> Loaded;
  std::array<bool, AudioDevice::MovieChannel + 1> Playing{};
  bool FailLoad = false, FailPlay = false;

  int SampleRate() const override { return 44100; }
  bool Load(int nChannel, const std::vector<std::int16_t>& samples, std::string& strError) override {
    Calls.push_back({"load", nChannel, false});
    if (FailLoad) {
      strError = "device refused the samples";
      return false;
    }
    Loaded.at(nChannel) = samples;
    return true;
  }
  bool Play(int nChannel, bool bLoop, std::string& strError) override {
    Calls.push_back({"play", nChannel, bLoop});
    if (FailPlay) {
      strError = "device refused to play";
      return false;
    }
    Playing.at(nChannel) = true;
    return true;
  }
  bool PlayLate(int nChannel, bool bLoop, long long nLateMs, std::string& strError) override {
    LateMs.push_back(nLateMs);
    if (!Play(nChannel, bLoop, strError)) return false;
    Calls.back().Op = "late";
    return true;
  }
  std::vector<long long> LateMs;  // of each PlayLate, in order
  void Stop(int nChannel) override {
    Calls.push_back({"stop", nChannel, false});
    Playing.at(nChannel) = false;
  }
  bool IsPlaying(int nChannel) override { return Playing.at(nChannel); }
  void Free(int nChannel) override {
    Calls.push_back({"free", nChannel, false});
    Loaded.at(nChannel).clear();
    Playing.at(nChannel) = false;
  }
  // The channels of the calls named strOp, in order.
  std::vector<int> Channels(const std::string& strOp) const {
    std::vector<int> channels;
    for (const Call& call : Calls)
      if (call.Op == strOp) channels.push_back(call.Channel);
    return channels;
  }
};

// A fresh folder in the process's scratch folder, removed afterwards.
class TempFolder {
 public:
  TempFolder() {
    m_Path = scratch::NewDir("media").string();
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(m_Path, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return m_Path; }
  // Writes bytes to Path()/strName (creating folders) and returns the full path.
  std::string Write(const std::string& strName, const std::vector<std::uint8_t>& bytes) const {
    std::filesystem::path path = std::filesystem::path(m_Path) / strName;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path.string();
  }

 private:
  std::string m_Path;
};

// Little-endian writers for fixture files.
inline void Put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
inline void PutText(std::vector<std::uint8_t>& b, const std::string& strText) {
  // One byte at a time: GCC 12 warns wrongly about inserting into an empty vector.
  for (char c : strText) b.push_back(static_cast<std::uint8_t>(c));
}
inline std::string ReadText(const std::string& strPath) {
  std::ifstream file(strPath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}
