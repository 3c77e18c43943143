// The round-start caption: where it stands in each tick of a match in both
// directions, and the gong in the sixth tick.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "draw/draw.h"
#include "draw_expect.h"
#include "draw_fixture.h"
#include "media/vbds.h"
#include "scratch_dir.h"

using namespace drawtest;

namespace {

// Draws the caption over a cleared back buffer and reads the pixels back. Sys stands before screen
// because screen is built on it, and fld is only a reference into screen.
class DrawBannerTest : public ::testing::Test {
 protected:
  DrawBannerTest() {
    MakeCompleteScenePictures(fld);
    // Column x holds 100 + x % 100, so a caption pixel is never 0, the background value, and its
    // value tells the source column modulo 100.
    MakePicture(fld, surf::FightCaption, 640, 143, [](int x, int) { return 100 + x % 100; });
    fld.Gfx->ClearBack();
  }
  const std::uint8_t* Picture() const { return fld.Gfx->BackBuffer(); }

  PictureKeepingPlatform Sys;
  FightScreen screen{Sys};
  frmFld& fld = screen.fld;
};

// X is the first screen column covered, Width the columns left after clipping, SrcX the first
// picture column shown.
struct Placement {
  int X, Width, SrcX;  // Width 0: not drawn
};

TEST_F(DrawBannerTest, CaptionSlidesInRestsAndSlidesOutInBothDirections) {
  struct Case {
    Integer FightCaption;
    Placement FromLeft, FromRight;
  };
  // The caption is 318 wide and moves 120 a step, resting at 161. From the left, step 18 puts it
  // at 41 - 120 = -79, so 79 source columns are cut and 318 - 79 = 239 remain. At step 3 it starts
  // at 401 and the right edge leaves 640 - 401 = 239. The other direction mirrors this.
  const Case cases[] = {
      {20, {0, 0, 0}, {0, 0, 0}},
      {19, {0, 119, 199}, {521, 119, 0}},
      {18, {0, 239, 79}, {401, 239, 0}},
      {17, {41, 318, 0}, {281, 318, 0}},
      {16, {161, 318, 0}, {161, 318, 0}},
      {15, {161, 318, 0}, {161, 318, 0}},
      {10, {161, 318, 0}, {161, 318, 0}},
      {6, {161, 318, 0}, {161, 318, 0}},
      {5, {161, 318, 0}, {161, 318, 0}},
      {4, {281, 318, 0}, {41, 318, 0}},
      {3, {401, 239, 0}, {0, 239, 79}},
      {2, {521, 119, 0}, {0, 119, 199}},
      {1, {0, 0, 0}, {0, 0, 0}},
      {0, {0, 0, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    for (Integer bFromLeft : {VbTrue, VbFalse}) {
      SCOPED_TRACE("FightCaption " + std::to_string(c.FightCaption) + (bFromLeft ? " from the left" : " from the right"));
      const Placement& want = bFromLeft ? c.FromLeft : c.FromRight;
      // Without this, pixels of the previous placement would still stand where the row check
      // expects 0.
      fld.Gfx->ClearBack();
      fld.FightCaption = c.FightCaption;
      fld.CaptionFromLeft = bFromLeft;
      EXPECT_TRUE(RunBanner(fld));
      // Drawing leaves the counter alone; RunBanner does not count it down.
      EXPECT_EQ(fld.FightCaption, c.FightCaption);
      EXPECT_TRUE(RowHolds(Picture(), 200, 0, 639, [&](int x) {
        if (x < want.X || x >= want.X + want.Width) return 0;
        return 100 + (x - want.X + want.SrcX) % 100;
      }));
      if (want.Width > 0) {
        // The 143 rows cover 130 to 272, so 129 and 273 must stay background.
        EXPECT_TRUE(ColumnHolds(Picture(), want.X, 129, 129, 0));
        EXPECT_TRUE(ColumnHolds(Picture(), want.X, 130, 272, 100 + want.SrcX % 100));
        EXPECT_TRUE(ColumnHolds(Picture(), want.X, 273, 273, 0));
      }
    }
  }
}

TEST_F(DrawBannerTest, StepsOutsideTheSlideDrawNothing) {
  for (Integer nStep : {-5, 0, 1, 20, 21}) {
    DrawBanner(fld, nStep);
    // Even the narrowest strip in the table above, 119 columns, includes a source column divisible
    // by 100, so any such strip would show the value 100.
    EXPECT_FALSE(PictureHas(Picture(), 100)) << "step " << nStep;
  }
}

// A short silent wave file for the gong buffer.
std::string WriteGong() {
  const std::string strPath = scratch::File("draw_banner_gong.wav").string();
  const std::uint32_t nSamples = 80;  // 10 ms at 8000 Hz, 8-bit mono
  std::vector<std::uint8_t> bytes;
  // Appends the low nBytes of nValue, lowest byte first, as RIFF files need.
  auto put = [&](std::uint32_t nValue, int nBytes) {
    for (int i = 0; i < nBytes; ++i) bytes.push_back(static_cast<std::uint8_t>(nValue >> (8 * i)));
  };
  auto tag = [&](const char* sz) { bytes.insert(bytes.end(), sz, sz + 4); };
  tag("RIFF");
  // The size counts what follows it: 4 for WAVE, 24 for the fmt chunk, 8 for the data header, then
  // the samples, here 116.
  put(36 + nSamples, 4);
  tag("WAVE");
  tag("fmt ");
  put(16, 4);
  put(1, 2);     // PCM
  put(1, 2);     // mono
  put(8000, 4);  // samples per second
  put(8000, 4);  // bytes per second
  put(1, 2);     // block align
  put(8, 2);     // bits per sample
  tag("data");
  put(nSamples, 4);
  // Unsigned 8-bit samples have their zero level at 128.
  bytes.insert(bytes.end(), nSamples, 128);
  std::FILE* pFile = std::fopen(strPath.c_str(), "wb");
  if (pFile) {
    std::fwrite(bytes.data(), 1, bytes.size(), pFile);
    std::fclose(pFile);
  }
  return strPath;
}

TEST_F(DrawBannerTest, GongSoundsInTheSixthTickOfTheMatchOnly) {
  const std::string strGong = WriteGong();
  for (Integer bFromLeft : {VbTrue, VbFalse}) {
    SCOPED_TRACE(bFromLeft ? "from the left" : "from the right");
    // A new sound layer for each direction, so no buffer still plays from the previous pass.
    fld.Snd = std::make_unique<vbds>(Sys);
    fld.Snd->Init();
    ASSERT_TRUE(IsTrue(fld.Snd->CreateDSBFromWaveFile(strGong, 20)));
    fld.CaptionFromLeft = bFromLeft;
    // Set once per pass; the ticks below rely on DrawScene to move the caption on.
    fld.FightCaption = 20;
    std::vector<int> playing;
    for (int nTick = 1; nTick <= 21; ++nTick) {
      Sys.Advance(1000);  // far longer than the gong: only a new start plays
      DrawScene(fld);
      // Asked right after drawing, before the clock moves, so a gong of 10 ms started in this tick
      // still counts.
      if (IsTrue(fld.Snd->IsPlaying(20))) playing.push_back(nTick);
    }
    EXPECT_EQ(playing, std::vector<int>{6});
  }
  std::filesystem::remove(strGong);
}

TEST_F(DrawBannerTest, CaptionRunsWithoutASoundLayer) {
  fld.Snd.reset();
  // Step 15 is a resting step, with the whole caption on screen.
  fld.FightCaption = 15;
  fld.CaptionFromLeft = VbTrue;
  EXPECT_TRUE(RunBanner(fld));
  EXPECT_TRUE(PictureHas(Picture(), 100));
}

}  // namespace
