// Filling the fight bank at a match start, as the real game does with its
// audio device (22050 Hz): the music, the effects and four fighters'
// voices. The voices change buffers from match to match (the pairs swap
// sides), so each start after the first is what a player waits for between
// matches. Needs the default content pack (or TAGFIGHT_BENCH_DATA).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench_pack.h"
#include "media/vbds.h"
#include "platform/platform.h"

namespace {

// A device that takes the samples and plays nothing.
class SilentDevice : public AudioDevice {
 public:
  int SampleRate() const override { return 22050; }
  bool Load(int, const std::vector<std::int16_t>&, std::string&) override { return true; }
  bool LoadShared(int, const std::shared_ptr<const std::vector<std::int16_t>>&, std::string&) override { return true; }
  bool Play(int, bool, std::string&) override { return true; }
  void Stop(int) override {}
  bool IsPlaying(int) override { return false; }
  void Free(int) override {}
};

class DevicePlatform : public Platform {
 public:
  SilentDevice Device;
  Long TickCount() override { return 0; }
  long long GameTime() override { return 0; }
  void DoEvents() override {}
  void Idle() override {}
  void WaitWithoutEvents() override {}
  void ParkPointer() override {}
  bool PlayWaveBlocking(const std::string&) override { return true; }
  bool Present(const std::uint8_t*, const PaletteEntry*) override { return true; }
  void PresentMovieFrame(const std::uint8_t*, int, int) override {}
  void PresentBlack() override {}
  AudioDevice* Audio() override { return &Device; }

 protected:
  void ShowDialog(const std::string&, const std::string&) override {}
};

// The fight bank of a tag match of the pair strSide1 against strSide2.
std::vector<std::pair<int, std::string>> FightBank(const std::string& strSide1, const std::string& strSide2) {
  std::vector<std::pair<int, std::string>> bank = {{0, "sound\\mfight.wav"}, {1, "sound\\s.wav"},
                                                   {2, "sound\\a.wav"},      {3, "sound\\firehit.wav"},
                                                   {19, "sound\\down.wav"},  {20, "sound\\jing.wav"}};
  const std::string codes = strSide1 + strSide2;
  for (int nSlot = 0; nSlot < 4; ++nSlot) {
    const std::string strCode(1, codes[static_cast<std::size_t>(nSlot)]);
    bank.push_back({4 + 4 * nSlot, "sound\\hit" + strCode + ".wav"});
    bank.push_back({5 + 4 * nSlot, "sound\\y" + strCode + ".wav"});
  }
  return bank;
}

void BM_MatchStartSoundBank(benchmark::State& state) {
  if (!benchpack::HavePack(state)) return;
  DevicePlatform platform;
  vbds snd(platform);
  const std::string strData = benchpack::Data() + "/";
  bool bSwapped = false;
  auto Fill = [&] {
    for (const auto& [nBuffer, strFile] : FightBank(bSwapped ? "cd" : "ab", bSwapped ? "ab" : "cd"))
      if (!IsTrue(snd.CreateDSBFromWaveFile(strData + strFile, static_cast<Integer>(nBuffer)))) return false;
    bSwapped = !bSwapped;
    return true;
  };
  if (!Fill()) {
    state.SkipWithError("the fight bank cannot be filled");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(Fill());
}
BENCHMARK(BM_MatchStartSoundBank)->Unit(benchmark::kMillisecond);

// The first match start of a run: every file read, decoded and resampled.
void BM_FirstMatchSoundBank(benchmark::State& state) {
  if (!benchpack::HavePack(state)) return;
  DevicePlatform platform;
  const std::string strData = benchpack::Data() + "/";
  for (auto _ : state) {
    vbds snd(platform);
    for (const auto& [nBuffer, strFile] : FightBank("ab", "cd"))
      benchmark::DoNotOptimize(snd.CreateDSBFromWaveFile(strData + strFile, static_cast<Integer>(nBuffer)));
  }
}
BENCHMARK(BM_FirstMatchSoundBank)->Unit(benchmark::kMillisecond);

}  // namespace
