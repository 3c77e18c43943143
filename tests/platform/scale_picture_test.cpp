// The software present path: every pixel of the picture becomes an exact
// nScale x nScale block of its palette colour, only the area asked for is
// written, and the changed area of two pictures is the smallest one.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/platform.h"
#include "platform/scale_picture.h"

namespace {

// Checks the present path by working backwards: each target pixel is divided by the scale to find
// the picture pixel it must show, and its value is compared with that pixel's lookup colour.
// Palette indices go through a 256-entry lookup into 32-bit target buffers prefilled with a marker
// value, so a write outside the expected region shows up as a lost marker. The area found by
// ChangedArea is passed on to ScalePicture, which ties the two together. The generated picture
// steps by 7 per column and 129 per row (modulo 256), so reading a neighbouring pixel gives a
// different index.
std::vector<std::uint8_t> Picture() {
  std::vector<std::uint8_t> pixels(640 * 480);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 7 + i / 640);
  return pixels;
}

TEST(ScalePicture, EveryPixelIsAnExactBlockAtEveryWholeScale) {
  std::vector<PaletteEntry> palette(256);
  for (int i = 0; i < 256; ++i)
    palette[static_cast<std::size_t>(i)] =
        PaletteEntry{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i), static_cast<std::uint8_t>(i / 2), 9};
  std::uint32_t lookup[256];
  MakePixelLookup(palette.data(), lookup);
  // Entry 3 is {3, 252, 1, 9}: the first three bytes land as 03 FC 01 below a fixed FF, and the 9
  // is dropped.
  EXPECT_EQ(lookup[3], 0xFF03FC01u);
  const std::vector<std::uint8_t> pixels = Picture();
  for (int nScale : {1, 2, 3}) {
    SCOPED_TRACE(nScale);
    // A pitch wider than the picture: the columns past it stay untouched.
    const std::size_t nWidth = 640 * nScale + 5, nHeight = 480 * nScale;
    std::vector<std::uint32_t> target(nWidth * nHeight, 0x12345678u);
    // The pitch is in bytes: at scale 1 a row is 645 pixels, so 2580.
    ScalePicture(pixels.data(), lookup, nScale, reinterpret_cast<std::uint8_t*>(target.data()), nWidth * 4);
    int nWrong = 0;
    for (std::size_t y = 0; y < nHeight; ++y)
      for (std::size_t x = 0; x < nWidth; ++x) {
        const std::uint32_t nWant = x < 640u * nScale ? lookup[pixels[(y / nScale) * 640 + x / nScale]] : 0x12345678u;
        nWrong += target[y * nWidth + x] != nWant;
      }
    EXPECT_EQ(nWrong, 0);
  }
}

TEST(ScalePicture, OnlyTheChangedAreaIsWritten) {
  std::uint32_t lookup[256];
  MakePixelLookup(nullptr, lookup);
  EXPECT_EQ(lookup[200], 0xFF000000u) << "without a palette every colour is black";
  // Distinct colours replace the all-black table, under which a wrong index would go unnoticed.
  for (int i = 0; i < 256; ++i) lookup[i] = 0xFF000000u | static_cast<std::uint32_t>(i);
  const std::vector<std::uint8_t> before = Picture();
  std::vector<std::uint8_t> after = before;
  EXPECT_TRUE(ChangedArea(before.data(), after.data()).Empty());
  after[100 * 640 + 30] ^= 1;
  after[250 * 640 + 600] ^= 1;
  // The leftmost change lies on a row between the other two, so the left edge can't be taken from
  // the first or last changed row.
  after[180 * 640 + 0] ^= 1;
  const PictureArea area = ChangedArea(before.data(), after.data());
  EXPECT_EQ(area.X0, 0);
  // X1 and Y1 are exclusive: the last changed column is 600 and the last changed row 250.
  EXPECT_EQ(area.X1, 601);
  EXPECT_EQ(area.Y0, 100);
  EXPECT_EQ(area.Y1, 251);
  std::vector<std::uint32_t> target(1280 * 960, 7u);
  ScalePicture(after.data(), lookup, 2, reinterpret_cast<std::uint8_t*>(target.data()), 1280 * 4, area);
  EXPECT_EQ(target[199 * 1280 + 10], 7u) << "above the area";
  EXPECT_EQ(target[200 * 1280 + 60], lookup[after[100 * 640 + 30]]);
  // The bottom right corner of the area: 501 / 2 is row 250 and 1201 / 2 is column 600.
  EXPECT_EQ(target[501 * 1280 + 1201], lookup[after[250 * 640 + 600]]);
  EXPECT_EQ(target[501 * 1280 + 1202], 7u) << "right of the area";
  EXPECT_EQ(target[502 * 1280 + 10], 7u) << "below the area";
}

// Areas whose edges fall anywhere in a group of four pixels (the scale-2
// path writes four at a time): inside, exact blocks; outside, untouched.
TEST(ScalePicture, AnAreaOfAnyWidthIsWrittenExactly) {
  std::uint32_t lookup[256];
  for (int i = 0; i < 256; ++i) lookup[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 0x010307);
  const std::vector<std::uint8_t> pixels = Picture();
  // At scale 2 the first area spans target columns 6 to 1201, starting and ending mid-group; the
  // second is only two target pixels wide; the third ends at the picture's last column and row.
  for (const PictureArea area : {PictureArea{3, 5, 601, 9}, PictureArea{1, 0, 2, 1}, PictureArea{637, 470, 640, 480},
                                 PictureArea{0, 0, 640, 480}}) {
    for (int nScale : {2, 3}) {
      SCOPED_TRACE(testing::Message() << area.X0 << "," << area.Y0 << " to " << area.X1 << "," << area.Y1 << " x" << nScale);
      const int nWidth = 640 * nScale, nHeight = 480 * nScale;
      std::vector<std::uint32_t> target(static_cast<std::size_t>(nWidth) * nHeight, 7u);
      ScalePicture(pixels.data(), lookup, nScale, reinterpret_cast<std::uint8_t*>(target.data()),
                   static_cast<std::size_t>(nWidth) * 4, area);
      int nWrong = 0;
      for (int y = 0; y < nHeight; ++y)
        for (int x = 0; x < nWidth; ++x) {
          const int nX = x / nScale, nY = y / nScale;
          const bool bInside = nX >= area.X0 && nX < area.X1 && nY >= area.Y0 && nY < area.Y1;
          const std::uint32_t nWant = bInside ? lookup[pixels[static_cast<std::size_t>(nY) * 640 + nX]] : 7u;
          nWrong += target[static_cast<std::size_t>(y) * nWidth + x] != nWant ? 1 : 0;
        }
      EXPECT_EQ(nWrong, 0);
    }
  }
}

}  // namespace
