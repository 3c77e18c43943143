// The select screen's confirmation sound against the start of the match:
// the first tick of a match loads the sound bank afresh, menu sounds
// included, and loading a buffer stops what it plays. The match starts
// 500 ms after the last confirmation at the earliest, so the confirmation
// sound of the default pack must have ended by then, or the player hears it
// cut off. Played through the headless harness, whose loading takes no game
// time: the gap measured is the shortest one a player can meet.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "media/vbds.h"
#include "platform/headless_platform.h"
#include "platform/script.h"
#include "app/game_state.h"
#include "game_screen_run.h"
#include "scratch_dir.h"

namespace {

namespace fs = std::filesystem;

std::string DefaultPack() {
  std::string strDir = std::string(TAGFIGHT_GAME_DIR) + "/";
  std::error_code ec;
  return fs::exists(strDir + "logo/bae.bmp", ec) && fs::exists(strDir + "sound/subchal.wav", ec) ? strDir : "";
}

// The game screen on the default pack with the script; the trace's lines.
std::vector<std::string> PlayGame(const std::string& strScript) {
  return screenrun::Play(DefaultPack(), strScript, 5).Trace;
}

long long TimeOf(const std::string& strLine) { return std::stoll(strLine.substr(strLine.find("\"t\":") + 4)); }

// Game time of the first line holding strNeedle at or after nFrom; -1 if none.
long long FirstAfter(const std::vector<std::string>& lines, const std::string& strNeedle, long long nFrom) {
  for (const std::string& strLine : lines)
    if (strLine.find(strNeedle) != std::string::npos && TimeOf(strLine) >= nFrom) return TimeOf(strLine);
  return -1;
}

// Length in milliseconds of a wave file of the pack, as the sound layer plays it.
long long WaveLengthMs(const std::string& strFile) {
  WaveData wave;
  std::string strError;
  EXPECT_TRUE(ReadWaveFile(strFile, wave, strError)) << strError;
  std::uint64_t nFrames = 0;
  EXPECT_TRUE(ConvertedFrames(wave, 44100, nFrames, strError)) << strError;
  return static_cast<long long>(nFrames * 1000 / 44100);
}

TEST(MenuSoundLength, ConfirmationSoundHasEndedWhenTheMatchLoadsTheSounds) {
  const std::string strPack = DefaultPack();
  if (strPack.empty()) GTEST_SKIP() << "the default content pack is not built";
  const long long nConfirmMs = WaveLengthMs(strPack + "sound/subchal.wav");
  struct Case {
    const char* Name;
    const char* Keys;  // from the title menu to the last confirmation
  };
  const Case cases[] = {
      {"one player", "1000 tap Enter\n2000 tap End\n"},
      {"two players team", "1000 tap Up\n1100 tap Up\n1200 tap Enter\n2000 tap R\n2100 tap D\n2200 tap R\n"
                           "2300 tap End\n2400 tap Left\n2500 tap End\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = PlayGame(std::string(c.Keys) + "9000 quit\n");
    // The last confirmation, then the fight music, which starts right after
    // the first tick has loaded the whole bank.
    long long nLastConfirm = -1;
    for (const std::string& strLine : lines)
      if (strLine.find("\"op\":\"play\",\"buf\":25,") != std::string::npos &&
          FirstAfter(lines, "\"ev\":\"screen\",\"state\":3", 0) >= TimeOf(strLine))
        nLastConfirm = TimeOf(strLine);
    ASSERT_GE(nLastConfirm, 0) << c.Name;
    long long nReload = FirstAfter(lines, "\"op\":\"play\",\"buf\":0,", nLastConfirm);
    ASSERT_GE(nReload, 0) << c.Name;
    EXPECT_GE(nReload - nLastConfirm, 500) << c.Name;
    EXPECT_LE(nConfirmMs, nReload - nLastConfirm) << c.Name << ": the confirmation sound lasts " << nConfirmMs
                                                  << " ms and is cut off after " << nReload - nLastConfirm << " ms";
  }
}

}  // namespace
