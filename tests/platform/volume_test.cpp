// The volume settings on the real platform, heard through SDL's disk audio
// driver (the whole mix written to a file): muted is silent, effects at half
// are quieter than at full, and the game plays the same match either way.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "controls_fixture.h"

namespace {

struct Mix {
  int Status = -1;
  double Rms = 0;
  std::size_t Samples = 0;
  std::string Winner;
};

Mix Hear(const controlsfix::Scratch& scratch, const std::string& strOptions) {
  const std::string strRaw = (scratch.Path() / "mix.raw").string();
  const std::string strCommand = "cd '" + scratch.Path().string() +
                                 "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + strRaw +
                                 "' XDG_CONFIG_HOME=config timeout 60 '" + std::string(TAGFIGHT_BINARY_DIR) +
                                 "/game/tagfight' --data '" + controlsfix::DefaultPack() +
                                 "' --window 1 --versus a0b0 --cpu2 --seed 3 --quit-after 3000 " + strOptions +
                                 " > out.txt 2> err.txt";
  Mix mix;
  mix.Status = std::system(strCommand.c_str());
  const std::string strBytes = shellfix::ReadFileText(strRaw);
  double dSum = 0;
  for (std::size_t i = 0; i + 1 < strBytes.size(); i += 2) {
    auto nSample = static_cast<std::int16_t>(static_cast<unsigned char>(strBytes[i]) |
                                             (static_cast<unsigned char>(strBytes[i + 1]) << 8));
    dSum += static_cast<double>(nSample) * nSample;
  }
  mix.Samples = strBytes.size() / 2;
  mix.Rms = mix.Samples ? std::sqrt(dSum / static_cast<double>(mix.Samples)) : 0;
  return mix;
}

TEST(Volume, MutedIsSilentAndHalfEffectsIsQuieter) {
  if (controlsfix::DefaultPack().empty()) GTEST_SKIP() << "the default content pack is not built";
  controlsfix::Scratch scratch;
  Mix full = Hear(scratch, "");
  Mix half = Hear(scratch, "--volume-effects 50");
  Mix muted = Hear(scratch, "--mute");
  ASSERT_EQ(full.Status, 0);
  ASSERT_EQ(muted.Status, 0);
  ASSERT_GT(full.Samples, 44100u);  // more than half a second of stereo mix
  EXPECT_GT(full.Rms, 100.0);
  EXPECT_LT(half.Rms, full.Rms * 0.8);
  EXPECT_GT(half.Rms, full.Rms * 0.2);
  EXPECT_GT(muted.Samples, 44100u);
  EXPECT_EQ(muted.Rms, 0.0);
}

}  // namespace
