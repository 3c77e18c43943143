// Decoding bitmap files: the BMP Suite (good files load and look right, bad
// ones are refused, questionable ones either way without harm) and broken
// files written here, each refused with a message naming the fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>

#include "bmp_fixture.h"
#include "media/bitmap_decode.h"
#include "media_test_platform.h"

namespace {

// The folders below it decide what is expected: g must load, b and x must be refused, and q may do
// either.
const std::string SuiteDir = "/work/shared/testdata/bmp";

using Rgb = std::array<std::uint8_t, 3>;

// Rows are stored top first without padding, so in a picture 127 wide the pixel (30, 32) is number
// 32 * 127 + 30 = 4094, and its true-colour bytes start at 12282. The at() calls turn a short
// buffer or an index beyond the colour table into an exception, which fails the test instead of
// reading stray memory.
Rgb PixelAt(const DecodedBitmap& b, int x, int y) {
  std::size_t i = std::size_t(y) * b.Width + x;
  if (b.Indexed) return b.ColourTable.at(b.Indices.at(i));
  return {b.Rgb.at(3 * i), b.Rgb.at(3 * i + 1), b.Rgb.at(3 * i + 2)};
}

// A failed decode is reported but does not stop the caller, which gets whatever is in b. Callers
// that go on to read pixels therefore check the size first or rely on PixelAt throwing.
DecodedBitmap MustDecode(const std::string& strPath) {
  DecodedBitmap b;
  std::string strError;
  EXPECT_TRUE(DecodeBitmapFile(strPath, b, strError)) << strError;
  return b;
}

// Every pixel of a within nTolerance of b, per channel.
int PixelsApart(const DecodedBitmap& a, const DecodedBitmap& b, int nTolerance) {
  // The -1 cannot be mistaken for a match, because callers compare the result with 0. It also
  // keeps the loops from reading outside the smaller picture.
  if (a.Width != b.Width || a.Height != b.Height) return -1;
  int nApart = 0;
  for (int y = 0; y < a.Height; ++y)
    for (int x = 0; x < a.Width; ++x) {
      Rgb pa = PixelAt(a, x, y), pb = PixelAt(b, x, y);
      for (int c = 0; c < 3; ++c)
        if (std::abs(pa[c] - pb[c]) > nTolerance) {
          // Leaving after the first channel that differs counts pixels, not channels.
          ++nApart;
          break;
        }
    }
  return nApart;
}

// Only the g folder is looked for, and it stands for the whole suite. The tests of the other
// folders use the same check.
bool SuitePresent() { return std::filesystem::is_directory(SuiteDir + "/g"); }

// The suite's picture: four colour bands (red, green, blue, grey) under the
// white letters "BMP" outlined in black, black at the bottom left.
void ExpectSuitePicture(const DecodedBitmap& b) {
  // Row 0 is the top one whatever the row order in the file, so a picture decoded upside down
  // fails at these corners.
  EXPECT_EQ(PixelAt(b, 0, 0), (Rgb{255, 0, 0}));
  EXPECT_EQ(PixelAt(b, 32, 0), (Rgb{0, 255, 0}));
  EXPECT_EQ(PixelAt(b, 64, 0), (Rgb{0, 0, 255}));
  EXPECT_EQ(PixelAt(b, 0, b.Height - 1), (Rgb{0, 0, 0}));
  EXPECT_EQ(PixelAt(b, 30, b.Height / 2), (Rgb{255, 255, 255}));  // inside the B
  EXPECT_EQ(PixelAt(b, 25, b.Height / 2), (Rgb{0, 0, 0}));        // its outline
}

TEST(BitmapSuite, GoodFilesLoadAndLookRight) {
  if (!SuitePresent()) GTEST_SKIP() << SuiteDir << " not present";
  // These four serve as references for the other files, so three of them are first checked against
  // fixed points. The fourth, pal1, has no bands and is only compared with.
  const DecodedBitmap rgb24 = MustDecode(SuiteDir + "/g/rgb24.bmp");
  const DecodedBitmap pal8 = MustDecode(SuiteDir + "/g/pal8.bmp");
  const DecodedBitmap pal4 = MustDecode(SuiteDir + "/g/pal4.bmp");
  const DecodedBitmap pal1 = MustDecode(SuiteDir + "/g/pal1.bmp");
  ASSERT_EQ(rgb24.Width, 127);
  ASSERT_EQ(rgb24.Height, 64);
  ExpectSuitePicture(rgb24);
  ExpectSuitePicture(pal8);
  ExpectSuitePicture(pal4);
  EXPECT_TRUE(pal8.Indexed);

  // SameAs compares each pixel with Reference within Tolerance. Picture looks only at three points
  // of the top row, for files whose size differs from the references. Grey and TwoColours are for
  // files that show the same shapes in other colours.
  enum class Check { SameAs, Picture, Grey, TwoColours };
  struct Case {
    const char* File;
    Check How;
    const DecodedBitmap* Reference;
    int Tolerance;
    int Width, Height;
  };
  // The 16-bit files get a tolerance of 8 because five bits give 32 levels, which lie about 8.2
  // apart on a scale of 0 to 255. The others must match exactly, as their compression, row order
  // or header form does not change the colours.
  const Case cases[] = {
      {"rgb24pal.bmp", Check::SameAs, &rgb24, 0, 127, 64},
      {"rgb32.bmp", Check::SameAs, &rgb24, 0, 127, 64},
      {"rgb32bf.bmp", Check::SameAs, &rgb24, 0, 127, 64},
      {"rgb32bfdef.bmp", Check::SameAs, &rgb24, 0, 127, 64},
      {"rgb16.bmp", Check::SameAs, &rgb24, 8, 127, 64},
      {"rgb16bfdef.bmp", Check::SameAs, &rgb24, 8, 127, 64},
      {"rgb16-565.bmp", Check::SameAs, &rgb24, 8, 127, 64},
      {"rgb16-565pal.bmp", Check::SameAs, &rgb24, 8, 127, 64},
      {"pal8-0.bmp", Check::SameAs, &pal8, 0, 127, 64},
      {"pal8os2.bmp", Check::SameAs, &pal8, 0, 127, 64},
      {"pal8rle.bmp", Check::SameAs, &pal8, 0, 127, 64},
      {"pal8topdown.bmp", Check::SameAs, &pal8, 0, 127, 64},
      {"pal8v4.bmp", Check::SameAs, &pal8, 0, 127, 64},
      {"pal8v5.bmp", Check::SameAs, &pal8, 0, 127, 64},
      {"pal4rle.bmp", Check::SameAs, &pal4, 0, 127, 64},
      {"pal1wb.bmp", Check::SameAs, &pal1, 0, 127, 64},
      {"pal8nonsquare.bmp", Check::Picture, nullptr, 0, 127, 32},
      {"pal8w124.bmp", Check::Picture, nullptr, 0, 124, 61},
      {"pal8w125.bmp", Check::Picture, nullptr, 0, 125, 62},
      {"pal8w126.bmp", Check::Picture, nullptr, 0, 126, 63},
      {"pal8gs.bmp", Check::Grey, nullptr, 0, 127, 64},
      {"pal4gs.bmp", Check::Grey, nullptr, 0, 127, 64},
      {"pal1bg.bmp", Check::TwoColours, &pal1, 0, 127, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.File);
    DecodedBitmap b = MustDecode(SuiteDir + "/g/" + c.File);
    // The size is fatal here because the checks below read pixels at fixed places.
    ASSERT_EQ(b.Width, c.Width);
    ASSERT_EQ(b.Height, c.Height);
    switch (c.How) {
      case Check::SameAs:
        EXPECT_EQ(PixelsApart(b, *c.Reference, c.Tolerance), 0);
        break;
      case Check::Picture:
        EXPECT_EQ(PixelAt(b, 0, 0), (Rgb{255, 0, 0}));
        EXPECT_EQ(PixelAt(b, 32, 0), (Rgb{0, 255, 0}));
        EXPECT_EQ(PixelAt(b, 64, 0), (Rgb{0, 0, 255}));
        break;
      case Check::Grey: {
        int nColoured = 0;
        for (int y = 0; y < b.Height; ++y)
          for (int x = 0; x < b.Width; ++x) {
            Rgb p = PixelAt(b, x, y);
            // A pixel is grey when its three channels are equal. The two points checked afterwards
            // keep a picture of one flat grey from passing.
            if (p[0] != p[1] || p[1] != p[2]) ++nColoured;
          }
        EXPECT_EQ(nColoured, 0);
        EXPECT_EQ(PixelAt(b, 30, 32), (Rgb{255, 255, 255}));
        EXPECT_EQ(PixelAt(b, 25, 32), (Rgb{0, 0, 0}));
        break;
      }
      case Check::TwoColours: {
        // pal1 with white shown green and black shown blue.
        int nWrong = 0;
        for (int y = 0; y < b.Height; ++y)
          for (int x = 0; x < b.Width; ++x) {
            // The red channel alone tells white from black in the reference: 255 expects the
            // green, anything else the blue.
            Rgb expected = PixelAt(*c.Reference, x, y)[0] == 255 ? Rgb{64, 255, 64} : Rgb{64, 64, 255};
            if (PixelAt(b, x, y) != expected) ++nWrong;
          }
        EXPECT_EQ(nWrong, 0);
        break;
      }
    }
  }
  // Every good file is covered above or is a reference.
  int nFiles = 0;
  for (const auto& entry : std::filesystem::directory_iterator(SuiteDir + "/g")) {
    SCOPED_TRACE(entry.path().string());
    MustDecode(entry.path().string());
    ++nFiles;
  }
  // The 23 rows of the table plus the four references make 27 files. A file added to the folder
  // fails here until it gets a row of its own.
  EXPECT_EQ(nFiles, static_cast<int>(std::size(cases)) + 4);
}

void ExpectRefused(const std::string& strPath) {
  DecodedBitmap b;
  std::string strError;
  EXPECT_FALSE(DecodeBitmapFile(strPath, b, strError));
  // Searching backwards from position 0 can match only at the start, so this asks whether the
  // message begins with the path and a colon. The next check wants some text after that.
  EXPECT_EQ(strError.rfind(strPath + ": ", 0), 0u) << strError;
  EXPECT_GT(strError.size(), strPath.size() + 2);
  // A refusal must leave no half-decoded pixels behind that a caller could take for a picture.
  EXPECT_TRUE(b.Indices.empty() && b.Rgb.empty());
}

TEST(BitmapSuite, BadFilesAreRefusedWithTheFault) {
  if (!SuitePresent()) GTEST_SKIP() << SuiteDir << " not present";
  int nFiles = 0;
  for (const char* szDir : {"/b", "/x"})
    for (const auto& entry : std::filesystem::directory_iterator(SuiteDir + szDir)) {
      SCOPED_TRACE(entry.path().string());
      ExpectRefused(entry.path().string());
      ++nFiles;
    }
  // The total over both folders. It catches a folder that is incomplete, which the loop alone
  // would pass.
  EXPECT_EQ(nFiles, 21);
}

TEST(BitmapSuite, QuestionableFilesLoadWholeOrAreRefused) {
  if (!SuitePresent()) GTEST_SKIP() << SuiteDir << " not present";
  for (const auto& entry : std::filesystem::directory_iterator(SuiteDir + "/q")) {
    SCOPED_TRACE(entry.path().string());
    DecodedBitmap b;
    std::string strError;
    // A refusal is a valid outcome here as long as it gives a reason. Only files that load go on
    // to the checks of their buffers.
    if (!DecodeBitmapFile(entry.path().string(), b, strError)) {
      EXPECT_FALSE(strError.empty());
      continue;
    }
    ASSERT_GE(b.Width, 1);
    ASSERT_GE(b.Height, 1);
    // Widened before multiplying, so that a large picture cannot overflow an int.
    const std::size_t nPixels = std::size_t(b.Width) * b.Height;
    if (b.Indexed) {
      // Fatal, since max_element below is dereferenced and needs at least one index. The sizes of
      // 1 or more checked above guarantee that once the count matches.
      ASSERT_EQ(b.Indices.size(), nPixels);
      // The largest index must fall inside the colour table, or drawing the picture would look up
      // a colour that is not there.
      EXPECT_LT(*std::max_element(b.Indices.begin(), b.Indices.end()), b.ColourTable.size());
    } else {
      EXPECT_EQ(b.Rgb.size(), 3 * nPixels);
    }
  }
}

// ---- Files written here ----

BmpSpec Plain8(std::int32_t nWidth, std::int32_t nHeight) {
  BmpSpec spec;
  spec.Width = nWidth;
  spec.Height = nHeight;
  // Four colours take 16 bytes in the file, which is the 16 in the sizes computed for the cut
  // files below.
  spec.Table = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  // The height is widened before abs because a negative height means rows stored top first, and
  // the lowest 32-bit value has no positive counterpart in 32 bits.
  const std::int64_t nPixels = std::int64_t(nWidth) * std::abs(std::int64_t(nHeight));
  // Up to 64 x 64 the pixels run through the four colours as 0 1 2 3 0 1 and so on. Leaving larger
  // sizes empty lets a header claim 20000 x 20000 without building 400 million bytes.
  if (nWidth > 0 && nPixels <= 4096)  // larger or impossible sizes get no pixels at all
    for (std::int64_t i = 0; i < nPixels; ++i) spec.Pixels.push_back(static_cast<std::uint8_t>(i % 4));
  return spec;
}

// The picture is 4 wide. The data is pairs of count and index, and a count of 0 starts a code: 0 0
// ends the row, 0 1 ends the picture, 0 2 moves right and up by the next two bytes, and 0 n with n
// from 3 copies n indices, padded to an even number. So 5 1 runs past a row of 4, and 0 2 0 3
// leaves a picture of two rows.
BmpSpec Rle8(std::vector<std::uint8_t> data, std::int32_t nHeight = 2) {
  BmpSpec spec = Plain8(4, nHeight);
  spec.Compression = 1;
  spec.Raw = std::move(data);
  return spec;
}

// Compression 3 puts three 32-bit masks between header and pixels, which are the 12 bytes of Gap.
// Two 16-bit pixels fill the row's 4 bytes, so no padding is needed. The refused masks share a bit
// (0xF800 and 0x0FE0 both have 0x0800), are empty, have a hole (0x0801 is bits 0 and 11) or reach
// above bit 15 (0xF8000).
BmpSpec Masks16(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::vector<std::uint8_t> pixels) {
  BmpSpec spec;
  spec.Width = 2;
  spec.Height = 1;
  spec.Bits = 16;
  spec.Compression = 3;
  spec.Gap = 12;
  Put32(spec.Raw, r);
  Put32(spec.Raw, g);
  Put32(spec.Raw, b);
  spec.Raw.insert(spec.Raw.end(), pixels.begin(), pixels.end());
  return spec;
}

std::vector<std::uint8_t> Bytes(const BmpSpec& spec) { return BuildBmp(spec); }

// Bytes 2 to 5 hold the file size, low byte first. Only the low two are set from n, so n must stay
// below 65536. With bFixSize the header agrees with the shortened file and the decoder has to find
// the missing data itself; without it, the size in the header is already the fault.
std::vector<std::uint8_t> CutTo(std::vector<std::uint8_t> b, std::size_t n, bool bFixSize) {
  b.resize(n);
  if (bFixSize) {
    b[2] = static_cast<std::uint8_t>(n);
    b[3] = static_cast<std::uint8_t>(n >> 8);
    b[4] = b[5] = 0;
  }
  return b;
}

// Writes v low byte first, as bitmap headers store it: 100000 is 0x186A0 and becomes A0 86 01 00.
// The four bytes from at on must already exist. The tests use offset 10, where the pixel data
// begins, and 22, the height.
std::vector<std::uint8_t> WithField32(std::vector<std::uint8_t> b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  return b;
}

TEST(BitmapFile, BrokenFilesAreRefusedBeforeDecoding) {
  // The sizes of the cut files add up from the format: 14 + 40 bytes of headers make 54, the
  // colour table adds 16, and a 4 x 4 picture needs 16 bytes of pixels. Cutting at 54 + 16 + 10
  // therefore leaves 10 of them. The same 80 bytes give another message when the header still
  // states the old size.
  const struct {
    const char* Name;
    std::vector<std::uint8_t> Bytes;
    const char* Fault;  // what the message says after the file name
  } cases[] = {
      {"empty", {}, "not a bitmap"},
      {"two letters", {'B', 'M'}, "not a bitmap"},
      {"header cut", CutTo(Bytes(Plain8(2, 2)), 30, true), "cut short in its header"},
      {"pixels cut", CutTo(Bytes(Plain8(4, 4)), 54 + 16 + 10, true), "cut short (16 bytes of pixels needed, 10 in the file)"},
      {"file shorter than it says", CutTo(Bytes(Plain8(4, 4)), 54 + 16 + 10, false), "cut short (the header says"},
      {"0 x 0", Bytes(Plain8(0, 0)), "0 x 0 is not a picture size"},
      {"width 0", Bytes(Plain8(0, 5)), "0 x 5 is not a picture size"},
      {"negative width", Bytes(Plain8(-3, 2)), "-3 x 2 is not a picture size"},
      {"20000 x 20000", Bytes(Plain8(20000, 20000)), "20000 x 20000 is larger than 4096 x 4096, the largest picture a surface of the game holds"},
      {"a few bytes of RLE8 for 8192 x 8192",
       [] { BmpSpec s = Plain8(8192, 8192); s.Compression = 1; s.Raw = {0, 1}; return Bytes(s); }(),
       "8192 x 8192 is larger than 4096 x 4096, the largest picture a surface of the game holds"},
      {"most negative height", WithField32(Bytes(Plain8(2, 2)), 22, 0x80000000u), "2 x 2147483648 is larger than"},
      {"2 planes", [] { BmpSpec s = Plain8(2, 2); s.Planes = 2; return Bytes(s); }(), "2 colour planes"},
      {"3 bits", [] { BmpSpec s = Plain8(2, 2); s.Bits = 3; s.Raw = {0, 0, 0, 0, 0, 0, 0, 0}; return Bytes(s); }(),
       "3 bits per pixel is not a bitmap depth"},
      {"300 colours at 8 bits", [] { BmpSpec s = Plain8(2, 2); s.ColoursUsed = 300; return Bytes(s); }(),
       "300 colours for a 8-bit picture"},
      {"colour table past the end", [] { BmpSpec s = Plain8(1, 1); s.ColoursUsed = 200; return Bytes(s); }(),
       "cut short in its colour table"},
      {"pixel offset past the end", WithField32(Bytes(Plain8(2, 2)), 10, 100000), "pixel data offset 100000 outside"},
      {"JPEG inside", [] { BmpSpec s = Plain8(2, 2); s.Compression = 4; return Bytes(s); }(), "compression 4"},
      {"RLE8 run past the row", Bytes(Rle8({5, 1, 0, 1})), "compressed pixels outside the picture"},
      {"RLE8 literal past the row", Bytes(Rle8({0, 5, 1, 2, 3, 1, 2, 0, 0, 1})), "compressed pixels outside the picture"},
      {"RLE8 delta past the bottom", Bytes(Rle8({0, 2, 0, 3, 1, 1, 0, 1})), "compressed pixels outside the picture"},
      {"RLE8 rows past the bottom", Bytes(Rle8({4, 1, 0, 0, 4, 1, 0, 0, 4, 1, 0, 1})),
       "compressed pixels outside the picture"},
      {"RLE8 stored top-down", Bytes(Rle8({4, 1, 0, 1}, -2)), "a compressed bitmap cannot be stored top-down"},
      {"colour masks overlap", Bytes(Masks16(0xF800, 0x0FE0, 0x001F, {0, 0, 0, 0})), "colour masks"},
      {"a colour mask empty", Bytes(Masks16(0xF800, 0x07E0, 0, {0, 0, 0, 0})), "colour masks"},
      {"a colour mask in pieces", Bytes(Masks16(0xF000, 0x07E0, 0x0801, {0, 0, 0, 0})), "colour masks"},
      {"a colour mask wider than the pixel", Bytes(Masks16(0xF8000, 0x07E0, 0x1F, {0, 0, 0, 0})), "colour masks"},
  };
  TempFolder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case overwrites the same file, so the path in the message stays the same and only the
    // fault differs.
    std::string strPath = folder.Write("bad.bmp", c.Bytes);
    DecodedBitmap b;
    std::string strError;
    EXPECT_FALSE(DecodeBitmapFile(strPath, b, strError));
    // Only the beginning is compared, so Fault may stop before numbers or details that follow in
    // the message.
    EXPECT_EQ(strError.rfind(strPath + ": " + c.Fault, 0), 0u) << strError;
  }
}

TEST(BitmapFile, MissingFileOrAFolderSaySo) {
  TempFolder folder;
  DecodedBitmap b;
  std::string strError;
  // The path is given with backslashes but the message must show forward slashes, so the name is
  // converted before the file is looked for.
  EXPECT_FALSE(DecodeBitmapFile(folder.Path() + "\\logo\\bae.bmp", b, strError));
  EXPECT_EQ(strError, folder.Path() + "/logo/bae.bmp: file not found");
  // Makes a folder whose name ends in .bmp, to show that existing is not enough: a folder gets its
  // own message.
  std::filesystem::create_directories(folder.Path() + "/logo/menu.bmp");
  EXPECT_FALSE(DecodeBitmapFile(folder.Path() + "/logo/menu.bmp", b, strError));
  EXPECT_EQ(strError, folder.Path() + "/logo/menu.bmp: a folder, not a file");
}

TEST(BitmapFile, DecodesRowsColoursAndRuns) {
  const std::vector<Rgb> table = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  struct Case {
    const char* Name;
    BmpSpec Spec;
    std::vector<std::uint8_t> Indices;  // top row first; empty for true colour
    std::vector<std::uint8_t> Rgb;      // true colour, top row first
  };
  // The same pixels as in bottomUp, with a negative height. Both cases expect the same indices, so
  // the order of rows in the file must not show in the result.
  BmpSpec topDown = Plain8(3, -2);
  topDown.Pixels = {1, 2, 3, 3, 2, 1};
  BmpSpec bottomUp = Plain8(3, 2);
  bottomUp.Pixels = {1, 2, 3, 3, 2, 1};
  // Bottom row: a run of four 1s; top row: 2, 3, 2 literally, then one 0.
  BmpSpec rle = Rle8({4, 1, 0, 0, 0, 3, 2, 3, 2, 0, 1, 0, 0, 1});
  // Two pixels share a byte, the left one in the high half: 0x12 0x30 gives 1, 2, 3, and the last
  // half byte is unused. The zeros fill the row to 4 bytes.
  BmpSpec fourBit = Plain8(3, 1);
  fourBit.Bits = 4;
  fourBit.Raw = {0x12, 0x30, 0, 0};
  // Ten pixels need a second byte. The highest bit is the leftmost pixel, so 0xA5 gives 1 0 1 0 0
  // 1 0 1 and 0x80 adds 1 0. Its other six bits must be ignored.
  BmpSpec oneBit = Plain8(10, 1);
  oneBit.Bits = 1;
  oneBit.Table = {{0, 0, 0}, {255, 0, 0}};
  oneBit.Raw = {0xA5, 0x80, 0, 0};
  BmpSpec trueColour;
  trueColour.Width = 2;
  trueColour.Height = 1;
  trueColour.Bits = 24;
  trueColour.Pixels = {10, 20, 30, 40, 50, 60};
  // In the last case the bytes 1F F8 read low byte first as 0xF81F: red and blue have all their
  // bits set, green none, which gives 255, 0, 255. E0 07 is 0x07E0, pure green. Full 5-bit and
  // 6-bit values must both reach 255, not 248 or 252.
  const Case cases[] = {
      {"8-bit bottom-up", bottomUp, {1, 2, 3, 3, 2, 1}, {}},
      {"8-bit top-down", topDown, {1, 2, 3, 3, 2, 1}, {}},
      {"RLE8 with a literal and end of line", rle, {2, 3, 2, 0, 1, 1, 1, 1}, {}},
      {"4-bit", fourBit, {1, 2, 3}, {}},
      {"1-bit", oneBit, {1, 0, 1, 0, 0, 1, 0, 1, 1, 0}, {}},
      {"24-bit", trueColour, {}, {10, 20, 30, 40, 50, 60}},
      {"16-bit 5-6-5 masks", Masks16(0xF800, 0x07E0, 0x001F, {0x1F, 0xF8, 0xE0, 0x07}), {}, {255, 0, 255, 0, 255, 0}},
  };
  TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    DecodedBitmap b = MustDecode(folder.Write("ok.bmp", BuildBmp(c.Spec)));
    // An empty Indices list marks a true-colour case, so a case has to fill exactly one of its two
    // lists.
    if (!c.Indices.empty()) {
      ASSERT_TRUE(b.Indexed);
      EXPECT_EQ(b.Indices, c.Indices);
      // Compares just the colours the case wrote, so the decoded table may be longer.
      for (std::size_t i = 0; i < c.Spec.Table.size(); ++i) EXPECT_EQ(b.ColourTable.at(i), c.Spec.Table[i]);
    } else {
      ASSERT_FALSE(b.Indexed);
      EXPECT_EQ(b.Rgb, c.Rgb);
    }
  }
}

}  // namespace

// Keeping a part decodes exactly the top left of the whole picture, for
// every depth, compression and row order of the suite's good files.
TEST(BitmapSuite, AKeptPartIsTheTopLeftOfTheWholePicture) {
  if (!SuitePresent()) GTEST_SKIP() << SuiteDir << " not present";
  for (const auto& entry : std::filesystem::directory_iterator(SuiteDir + "/g")) {
    SCOPED_TRACE(entry.path().string());
    const DecodedBitmap whole = MustDecode(entry.path().string());
    // The three sizes cut both ways, keep a single pixel, and ask for more columns than there are.
    // The last must give the full width, not a padded one.
    for (const PictureSize keep : {PictureSize{37, 21}, PictureSize{1, 1}, PictureSize{4096, 5}}) {
      DecodedBitmap part;
      std::string strError;
      ASSERT_TRUE(DecodeBitmapFile(entry.path().string(), keep, part, strError)) << strError;
      ASSERT_EQ(part.Width, std::min(keep.Width, whole.Width));
      ASSERT_EQ(part.Height, std::min(keep.Height, whole.Height));
      // Fatal because the buffer to count below is chosen by this flag.
      ASSERT_EQ(part.Indexed, whole.Indexed);
      int nApart = 0;
      for (int y = 0; y < part.Height; ++y)
        for (int x = 0; x < part.Width; ++x) nApart += PixelAt(part, x, y) != PixelAt(whole, x, y);
      EXPECT_EQ(nApart, 0);
      // The buffers must hold the part alone. Matching pixels would not show leftover rows at the
      // end.
      EXPECT_EQ(part.Indexed ? part.Indices.size() : part.Rgb.size() / 3, std::size_t(part.Width) * part.Height);
    }
  }
}

namespace {

// Decodes the part kept of strPath through the two-step reader.
DecodedBitmap MustDecodePart(const std::string& strPath, PictureSize keep, KeptColumns columns) {
  BitmapReader reader;
  DecodedBitmap part;
  std::string strError;
  // Open has to succeed before Decode may run, and the && keeps that order. On failure the message
  // of the step that failed is printed, and the part is returned as it stands.
  EXPECT_TRUE(reader.Open(strPath, strPath, strError) && reader.Decode(keep, columns, part, strError)) << strError;
  return part;
}

}  // namespace

// Keeping the right columns decodes exactly the top right of the whole
// picture (what a mirrored surface keeps), for every file of the suite; the
// size the headers tell is the whole picture's.
TEST(BitmapSuite, AKeptRightPartIsTheTopRightOfTheWholePicture) {
  if (!SuitePresent()) GTEST_SKIP() << SuiteDir << " not present";
  for (const auto& entry : std::filesystem::directory_iterator(SuiteDir + "/g")) {
    SCOPED_TRACE(entry.path().string());
    const std::string strPath = entry.path().string();
    const DecodedBitmap whole = MustDecode(strPath);
    BitmapReader reader;
    std::string strError;
    ASSERT_TRUE(reader.Open(strPath, strPath, strError)) << strError;
    // Read after Open and before any Decode, so the size must come from the headers alone.
    EXPECT_EQ(reader.Size().Width, whole.Width);
    EXPECT_EQ(reader.Size().Height, whole.Height);
    for (const PictureSize keep : {PictureSize{37, 21}, PictureSize{1, 1}, PictureSize{4096, 5}}) {
      const DecodedBitmap part = MustDecodePart(strPath, keep, KeptColumns::Right);
      ASSERT_EQ(part.Width, std::min(keep.Width, whole.Width));
      ASSERT_EQ(part.Height, std::min(keep.Height, whole.Height));
      ASSERT_EQ(part.Indexed, whole.Indexed);
      // The part still tells the size of the whole picture, which its own Width and Height no
      // longer do.
      EXPECT_EQ(part.FileWidth, whole.Width);
      EXPECT_EQ(part.FileHeight, whole.Height);
      // The column of the whole picture where the part begins: 127 - 37 = 90, so column 0 of the
      // part is column 90 of the whole. If the part is as wide as the picture, this is 0.
      const int nLeft = whole.Width - part.Width;
      int nApart = 0;
      for (int y = 0; y < part.Height; ++y)
        for (int x = 0; x < part.Width; ++x) nApart += PixelAt(part, x, y) != PixelAt(whole, nLeft + x, y);
      EXPECT_EQ(nApart, 0);
    }
  }
}

// The right part of a run-length picture: runs and literal runs that start
// left of the part and reach into it are cut where the part begins.
TEST(BitmapFile, RunsCrossingIntoTheRightPartAreCutAtItsEdge) {
  TempFolder folder;
  // One row of 8: a run of 3 of index 1, a literal run 2 3 1 (padded to a
  // word), a run of 2 of index 2.
  BmpSpec spec = Plain8(8, 1);
  spec.Compression = 1;
  // Unpacked, the row is 1 1 1 2 3 1 2 2. The 0 after the literal 2 3 1 is only padding and must
  // be skipped even when the part begins inside that literal.
  spec.Raw = {3, 1, 0, 3, 2, 3, 1, 0, 2, 2, 0, 1};
  const std::string strPath = folder.Write("r.bmp", Bytes(spec));
  // Keeping 6 on the right starts at column 2, on the last pixel of the first run. Keeping 4
  // starts at column 4, on the second value of the literal, and keeping 1 starts inside the last
  // run. Keeping 8 cuts nothing, so both sides are equal. The left parts test the other edge,
  // where a run is cut at its end.
  const struct {
    int Keep;
    std::vector<std::uint8_t> Right, Left;
  } cases[] = {{8, {1, 1, 1, 2, 3, 1, 2, 2}, {1, 1, 1, 2, 3, 1, 2, 2}},
               {6, {1, 2, 3, 1, 2, 2}, {1, 1, 1, 2, 3, 1}},
               {4, {3, 1, 2, 2}, {1, 1, 1, 2}},
               {1, {2}, {1}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Keep);
    EXPECT_EQ(MustDecodePart(strPath, PictureSize{c.Keep, 1}, KeptColumns::Right).Indices, c.Right);
    EXPECT_EQ(MustDecodePart(strPath, PictureSize{c.Keep, 1}, KeptColumns::Left).Indices, c.Left);
  }
}

// Opening refuses what a decode refuses, with the same words, before any
// pixel is read.
TEST(BitmapFile, TheHeadersAreRefusedWhereTheDecodeIs) {
  TempFolder folder;
  // Four faults that the headers alone reveal: no data, too large a size, a header that ends early
  // and a pixel offset beyond the file.
  for (const std::vector<std::uint8_t>& bytes :
       {std::vector<std::uint8_t>{}, Bytes(Plain8(20000, 20000)), CutTo(Bytes(Plain8(2, 2)), 30, true),
        WithField32(Bytes(Plain8(2, 2)), 10, 100000)}) {
    const std::string strPath = folder.Write("bad.bmp", bytes);
    DecodedBitmap b;
    std::string strDecode, strOpen;
    EXPECT_FALSE(DecodeBitmapFile(strPath, b, strDecode));
    BitmapReader reader;
    EXPECT_FALSE(reader.Open(strPath, strPath, strOpen));
    EXPECT_EQ(strOpen, strDecode);
    // After a failed Open, Decode must fail as well and not work with headers that were refused.
    EXPECT_FALSE(reader.Decode(PictureSize{}, KeptColumns::Left, b, strOpen));
  }
}
