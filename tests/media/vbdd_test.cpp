// The graphics layer: palette file, loading surfaces (bounds, replacing,
// mirroring, colour matching), colour-keyed blits clipped to both surfaces,
// Flip with its trace and picture files, ClearBack.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>

#include "base/vb_error.h"
#include "bmp_fixture.h"
#include "media/bitmap_decode.h"
#include "media/vbdd.h"
#include "media_test_platform.h"

namespace {

// Entry 0 black, entry 1 a dark grey, the rest distinct colours; flags vary.
std::array<PaletteEntry, 256> TestPalette() {
  // Red is the index itself, so the entries differ from one another whatever green and blue come
  // to. Entry 123 works out as 123, 199, 135, because 123 * 37 = 4551 and 123 * 101 = 12423, each
  // cut to its low eight bits.
  std::array<PaletteEntry, 256> palette{};
  for (int i = 0; i < 256; ++i)
    palette[i] = PaletteEntry{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>((i * 37) & 255),
                              static_cast<std::uint8_t>((i * 101) & 255), static_cast<std::uint8_t>(i % 5)};
  palette[0] = PaletteEntry{0, 0, 0, 0};
  // This grey is the close non-zero neighbour of black that the near-black case of
  // ColoursMapOntoThePalette expects to be chosen. The loop alone would have made entry 1 the
  // colour 1, 37, 101.
  palette[1] = PaletteEntry{8, 8, 8, 1};
  return palette;
}

// The ramp expected from Flip when no palette could be read. The flags are 0, as the comparison
// with LastPalette takes in whole entries.
std::array<PaletteEntry, 256> GreyPalette() {
  std::array<PaletteEntry, 256> palette{};
  for (int i = 0; i < 256; ++i) {
    auto v = static_cast<std::uint8_t>(i);
    palette[i] = PaletteEntry{v, v, v, 0};
  }
  return palette;
}

// Turns palette entries into the colour table of a picture, dropping the flags. Passing n gives a
// table of just the first n entries; n must not exceed 256, since the index is not checked.
std::vector<std::array<std::uint8_t, 3>> TableOf(const std::array<PaletteEntry, 256>& palette, std::size_t n = 256) {
  std::vector<std::array<std::uint8_t, 3>> table;
  for (std::size_t i = 0; i < n; ++i) table.push_back({palette[i].Red, palette[i].Green, palette[i].Blue});
  return table;
}

// A layer whose Init read the test palette.
struct Layer {
  // The order of these members matters: gfx is built on platform, so platform has to be declared
  // before it. Destruction runs the other way, and gfx goes while platform and the folder still
  // exist.
  TempFolder folder;
  MediaTestPlatform platform;
  vbdd gfx{platform};
  explicit Layer(const std::array<PaletteEntry, 256>& palette = TestPalette()) {
    EXPECT_EQ(gfx.Init(folder.Write("logo/pallete.bmp", BuildPaletteFile(palette))), VbTrue);
  }
  // Writes an 8-bit picture on the given colour table and loads it.
  Integer Load8(Integer ddsIndex, int nWidth, int nHeight, const std::vector<std::uint8_t>& indices,
                const std::vector<std::array<std::uint8_t, 3>>& table, Integer bFlip = VbFalse) {
    // The file name comes from the surface number, so loading a number again overwrites its
    // earlier file. Tests rely on the name too, opening pic11.bmp or pic13.bmp themselves to load
    // the same file into another surface. The indices are given row by row from the top, the order
    // in which the surface shows them.
    BmpSpec spec;
    spec.Width = nWidth;
    spec.Height = nHeight;
    spec.Table = table;
    spec.Pixels = indices;
    return gfx.CreateDDS(gfx.dd, folder.Write("pic" + std::to_string(ddsIndex) + ".bmp", BuildBmp(spec)), ddsIndex,
                         bFlip);
  }
};

// ---- Palette file ----

struct PaletteCase {
  // Shown by SCOPED_TRACE, so that a failure inside the loop names its row.
  const char* Name;
  // When false the file is not written at all, and Edit's result goes unused.
  bool Exists;
  // Changes the well-formed palette file's bytes.
  void (*Edit)(std::vector<std::uint8_t>&);
  // Decides both what HasPalette must answer and which palette Flip must hand to the platform.
  bool ExpectPalette;
  const char* Warning = "";  // the warning line on stderr, if any
};

// What counts is the length: 54 header bytes and 256 entries of 4 bytes make 1078, so 54 + 1023 is
// refused while 5000 bytes are accepted. The header's content does not matter: byte 46 starts the
// bitmap header's count of colours used, and a count of 16 there still leaves 256 entries read.
const PaletteCase PaletteCases[] = {
    {"plain", true, [](std::vector<std::uint8_t>&) {}, true},
    {"header says 16 colours", true, [](std::vector<std::uint8_t>& b) { b[46] = 16; }, true},
    {"garbage headers", true, [](std::vector<std::uint8_t>& b) { std::fill(b.begin(), b.begin() + 54, 0xEE); }, true,
     "pallete.bmp: not a bitmap; its bytes 54..1077 are taken as the palette all the same"},
    {"more bytes after the table", true, [](std::vector<std::uint8_t>& b) { b.resize(5000, 9); }, true},
    {"one byte short", true, [](std::vector<std::uint8_t>& b) { b.resize(54 + 1023); }, false},
    {"header only", true, [](std::vector<std::uint8_t>& b) { b.resize(54); }, false},
    {"empty", true, [](std::vector<std::uint8_t>& b) { b.clear(); }, false},
    {"missing", false, [](std::vector<std::uint8_t>&) {}, false},
};

TEST(VbddPalette, ReadsExactly256EntriesAfterTheHeaders) {
  for (const PaletteCase& c : PaletteCases) {
    SCOPED_TRACE(c.Name);
    TempFolder folder;
    MediaTestPlatform platform;
    vbdd gfx(platform);
    // Each case starts from a fresh well-formed file, so an edit cannot carry over into the next
    // one.
    std::vector<std::uint8_t> bytes = BuildPaletteFile(TestPalette());
    c.Edit(bytes);
    std::string strPath = folder.Path() + "/logo/pallete.bmp";
    if (c.Exists) folder.Write("logo/pallete.bmp", bytes);
    // The capture has to surround Init, as that is where the warning is written, and it must be
    // ended before the next round starts another.
    testing::internal::CaptureStderr();
    // Init answers VbTrue for the rows without a usable palette as well; HasPalette and LastError
    // are what tell the two outcomes apart.
    EXPECT_EQ(gfx.Init(strPath), VbTrue);
    const std::string strErr = testing::internal::GetCapturedStderr();
    EXPECT_EQ(gfx.HasPalette(), c.ExpectPalette);
    if (c.ExpectPalette) {
      // An empty Warning demands a silent stderr. The search on the next line then succeeds
      // trivially, since an empty string is found at position 0.
      EXPECT_EQ(strErr.empty(), !*c.Warning) << strErr;
      EXPECT_NE(strErr.find(c.Warning), std::string::npos) << strErr;
    }
    if (!c.ExpectPalette) {
      EXPECT_NE(gfx.LastError().find("pallete.bmp"), std::string::npos) << gfx.LastError();
    }
    // What Flip shows: the file's palette, or the grey ramp without one.
    ASSERT_EQ(gfx.Flip(), VbTrue);
    // LastPalette is what the platform received in the Flip just above, so this compares the
    // palette in use and not merely the HasPalette flag.
    EXPECT_EQ(platform.LastPalette, c.ExpectPalette ? TestPalette() : GreyPalette());
  }
}

// A palette file of zeros is taken as the palette files always are, but
// with one warning line: every picture will show in one colour.
TEST(VbddPalette, APaletteOfOneColourIsTakenWithAWarning) {
  TempFolder folder;
  MediaTestPlatform platform;
  vbdd gfx(platform);
  // The length is the full 1078 bytes, so the palette is accepted; the zeroed header lacks the BM
  // mark, which gives the first half of the warning.
  const std::string strPath = folder.Write("logo/pallete.bmp", std::vector<std::uint8_t>(54 + 1024, 0));
  testing::internal::CaptureStderr();
  EXPECT_EQ(gfx.Init(strPath), VbTrue);
  // Comparing the whole captured text, with its line end, also proves that nothing else was
  // printed.
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "tagfight: warning: " + strPath +
                ": not a bitmap, and all 256 colours are 0,0,0: every picture will show in that one colour\n");
  EXPECT_TRUE(gfx.HasPalette());
}

TEST(VbddPalette, AFolderInsteadOfTheFileLeavesNoPalette) {
  TempFolder folder;
  MediaTestPlatform platform;
  vbdd gfx(platform);
  // Creates a directory under the very name the palette file should have, so the path exists but
  // cannot be read as a file.
  std::filesystem::create_directories(folder.Path() + "/logo/pallete.bmp");
  EXPECT_EQ(gfx.Init(folder.Path() + "/logo/pallete.bmp"), VbTrue);
  EXPECT_FALSE(gfx.HasPalette());
  EXPECT_EQ(gfx.LastError(), folder.Path() + "/logo/pallete.bmp: a folder, not a file");
}

TEST(VbddPalette, EntriesAreBlueGreenRedFlags) {
  TempFolder folder;
  MediaTestPlatform platform;
  vbdd gfx(platform);
  // Entry 7 starts at byte 54 + 4 * 7 = 82 and takes bytes 82 to 85. The four values differ, so
  // any swap of channels shows up.
  std::vector<std::uint8_t> bytes(54 + 1024, 0);
  bytes[54 + 4 * 7] = 11;      // blue
  bytes[54 + 4 * 7 + 1] = 22;  // green
  bytes[54 + 4 * 7 + 2] = 33;  // red
  bytes[54 + 4 * 7 + 3] = 44;  // flags
  ASSERT_EQ(gfx.Init(folder.Write("p.bmp", bytes)), VbTrue);
  // The file stores blue first while PaletteEntry starts with red, hence 11, 22, 33, 44 in the
  // file becomes 33, 22, 11, 44 here.
  EXPECT_EQ(gfx.Palette()[7], (PaletteEntry{33, 22, 11, 44}));
}

// ---- Loading surfaces ----

TEST(VbddCreate, SurfaceNumbersAre0To300) {
  // The cases sit on both sides of each limit and at the ends of a 16-bit Integer. The picture is
  // the same well-formed one each time, so the number alone decides the result.
  const struct {
    Integer Index;
    Integer Expected;
  } cases[] = {{-32768, VbFalse}, {-1, VbFalse}, {0, VbTrue}, {300, VbTrue}, {301, VbFalse}, {32767, VbFalse}};
  Layer layer;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Index);
    EXPECT_EQ(layer.Load8(c.Index, 2, 1, {3, 4}, TableOf(TestPalette())), c.Expected);
  }
  EXPECT_TRUE(layer.gfx.Surface(0).Loaded);
  EXPECT_TRUE(layer.gfx.Surface(300).Loaded);
}

TEST(VbddCreate, RefusedFilesLeaveTheNumberEmptyAndSayWhy) {
  // Builds a bitmap whose header claims the given size but which carries just 16 bytes of pixel
  // data. The refusal expected for these is about the size, not about missing pixels.
  auto Header = [](std::int32_t nWidth, std::int32_t nHeight) {
    BmpSpec spec;
    spec.Width = nWidth;
    spec.Height = nHeight;
    spec.Table = {{0, 0, 0}};
    spec.Raw = std::vector<std::uint8_t>(16, 0);
    return BuildBmp(spec);
  };
  const struct {
    const char* Name;
    bool Exists;
    std::vector<std::uint8_t> Bytes;
    const char* Fault;
  } cases[] = {
      {"missing", false, {}, "file not found"},
      {"empty", true, {}, "not a bitmap"},
      {"text", true, {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!', '!', '!', '!', '!', '!', '!', '!'},
       "not a bitmap"},
      {"0 x 0", true, Header(0, 0), "0 x 0 is not a picture size"},
      {"20000 x 20000", true, Header(20000, 20000), "20000 x 20000 is larger than 4096 x 4096, the largest picture a surface of the game holds"},
      {"4097 x 1", true, Header(4097, 1), "4097 x 1 is larger than 4096 x 4096, the largest picture a surface of the game holds"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Layer layer;
    // Number 5 is filled first, so the checks below show that a refused load empties the number
    // instead of leaving the former picture in place.
    ASSERT_EQ(layer.Load8(5, 1, 1, {1}, TableOf(TestPalette())), VbTrue);
    std::string strPath = layer.folder.Path() + "/logo/bad.bmp";
    if (c.Exists) layer.folder.Write("logo/bad.bmp", c.Bytes);
    EXPECT_EQ(layer.gfx.CreateDDS(layer.gfx.dd, strPath, 5, VbFalse), VbFalse);
    EXPECT_FALSE(layer.gfx.Surface(5).Loaded);
    // An emptied number must also fail to draw, not merely report Loaded as false.
    EXPECT_EQ(layer.gfx.BltDDS(0, 0, 1, 1, 5, 0, 0), VbFalse);
    // The message is the path as it was passed in, a colon and the fault; the comparison is exact,
    // so rewording a fault means changing the table above.
    EXPECT_EQ(layer.gfx.LastError(), strPath + ": " + c.Fault) << layer.gfx.LastError();
  }
}

TEST(VbddCreate, ReplacingASurface) {
  Layer layer;
  const auto table = TableOf(TestPalette());
  // The first picture is larger than its replacement, 16 pixels against 6, so leftovers of the old
  // one would show in the size or in Pixels.
  ASSERT_EQ(layer.Load8(7, 4, 4, std::vector<std::uint8_t>(16, 9), table), VbTrue);
  ASSERT_EQ(layer.Load8(7, 2, 3, {1, 2, 3, 4, 5, 6}, table), VbTrue);
  EXPECT_EQ(layer.gfx.Surface(7).width, 2);
  EXPECT_EQ(layer.gfx.Surface(7).height, 3);
  EXPECT_EQ(layer.gfx.Surface(7).Pixels, (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6}));
  // The same file twice: one surface, the same picture.
  ASSERT_EQ(layer.Load8(7, 2, 3, {1, 2, 3, 4, 5, 6}, table), VbTrue);
  EXPECT_EQ(layer.gfx.Surface(7).Pixels, (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6}));
}

TEST(VbddCreate, MirroredColumnCLandsInColumnWMinus1MinusC) {
  Layer layer;
  const auto table = TableOf(TestPalette());
  ASSERT_EQ(layer.Load8(11, 3, 2, {1, 2, 3, 4, 5, 6}, table, VbFalse), VbTrue);
  ASSERT_EQ(layer.Load8(12, 3, 2, {1, 2, 3, 4, 5, 6}, table, VbTrue), VbTrue);
  EXPECT_EQ(layer.gfx.Surface(11).Pixels, (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6}));
  // With a width of 3, column 0 lands in column 2 and column 1 stays. Each row is reversed on its
  // own and the rows keep their order.
  EXPECT_EQ(layer.gfx.Surface(12).Pixels, (std::vector<std::uint8_t>{3, 2, 1, 6, 5, 4}));
}

TEST(VbddCreate, MirroredBlockAtWMinus1MinusRightEdgeIsTheMirrorImage) {
  Layer layer;
  const int w = 9, h = 3;
  std::vector<std::uint8_t> pixels(w * h);
  // The values run from 10 to 36. None is 0, so the keyed blits below copy each pixel and leave no
  // gaps in the comparison.
  for (int i = 0; i < w * h; ++i) pixels[i] = static_cast<std::uint8_t>(10 + i);
  const auto table = TableOf(TestPalette());
  ASSERT_EQ(layer.Load8(13, w, h, pixels, table, VbFalse), VbTrue);
  ASSERT_EQ(layer.Load8(14, w, h, pixels, table, VbTrue), VbTrue);
  const int nSrcX = 2, nWidth = 4;  // columns 2..5; right edge 5
  layer.gfx.ClearBack();
  ASSERT_EQ(layer.gfx.BltDDS(0, 0, nWidth, h, 13, nSrcX, 0), VbTrue);
  // The source column is 9 - 1 - 5 = 3. Columns 3 to 6 of the mirrored surface hold the plain
  // columns 5 down to 2, the same block reversed. Drawing at row 10 keeps it clear of the first
  // block in rows 0 to 2.
  ASSERT_EQ(layer.gfx.BltDDS(0, 10, nWidth, h, 14, w - 1 - (nSrcX + nWidth - 1), 0), VbTrue);
  const std::uint8_t* pBack = layer.gfx.BackBuffer();
  // The back buffer has 640 pixels per row. Column 0 of the mirrored block is checked against
  // column 3 of the plain one, column 1 against column 2, and so on.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < nWidth; ++x)
      EXPECT_EQ(pBack[(10 + y) * 640 + x], pBack[y * 640 + (nWidth - 1 - x)]) << x << "," << y;
}

// A mirrored surface is drawn exactly as a surface holding the mirror image
// would be: keyed and unkeyed, rows longer than one block of 32 and short
// ones, cut by the surface's edges and by the screen's.
TEST(VbddBlt, AMirroredSurfaceDrawsAsItsMirrorImage) {
  Layer layer;
  // A row of 75 is two blocks of 32 and a rest of 11, so both the block path and the remainder are
  // used.
  const int w = 75, h = 6;
  std::vector<std::uint8_t> pixels(w * h), mirror(w * h);
  // Every seventh pixel is 0 and the rest lie between 1 and 200. The background set further down
  // uses 201 to 250, so a pixel that was drawn can't be mistaken for one left alone.
  for (int i = 0; i < w * h; ++i) pixels[i] = static_cast<std::uint8_t>(i % 7 == 0 ? 0 : 1 + (i * 13) % 200);
  ASSERT_EQ(layer.Load8(13, w, h, pixels, TableOf(TestPalette())), VbTrue);
  const SurfaceEntry& plain = layer.gfx.Surface(13);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) mirror[y * w + x] = plain.Pixels[static_cast<std::size_t>(y * w + (w - 1 - x))];
  // Checks the test data itself: of 450 pixels, those at 0, 7, up to 448 are 0, which makes 65.
  // Without them the keyed and unkeyed runs would not differ.
  ASSERT_EQ(std::count(mirror.begin(), mirror.end(), 0), w * h / 7 + 1);
  // Loads the file Load8 wrote for surface 13 again, this time mirrored. Surface 15 then gets the
  // same image with its pixels really reversed, as the reference to draw against.
  ASSERT_EQ(layer.gfx.CreateDDS(layer.gfx.dd, layer.folder.Path() + "/pic13.bmp", 14, VbTrue), VbTrue);
  ASSERT_TRUE(layer.gfx.SetSurface(15, w, h, mirror));
  struct Case {
    Long X, Y, Width, Height, SrcX, SrcY;
  };
  // The third case starts 9 columns left of the screen, so source column 4 + 9 = 13 is the first
  // one visible. The fourth shows just 20 columns and 4 rows. The fifth begins before the source,
  // which puts its first pixel at 6, 2. The width of 33 is one block and a single pixel, and the
  // last case draws just the bottom right corner.
  const Case cases[] = {{10, 10, w, h, 0, 0},  {10, 10, 5, 3, 2, 1},     {-9, 3, 40, h, 4, 0}, {620, 476, w, h, 0, 0},
                        {0, 0, 90, 9, -6, -2}, {100, 7, 33, 2, 41, 4}, {5, 5, 1, 1, 74, 5}};
  for (const Case& c : cases) {
    for (bool bKeyed : {true, false}) {
      SCOPED_TRACE(testing::Message() << c.X << "," << c.Y << " " << c.Width << "x" << c.Height << " from " << c.SrcX
                                      << "," << c.SrcY << (bKeyed ? " keyed" : ""));
      std::vector<std::uint8_t> seen(640 * 480), want(640 * 480);
      // Both buffers start out identical and patterned, so a pixel written outside the rectangle,
      // or skipped in one of them, makes them differ.
      for (std::size_t i = 0; i < seen.size(); ++i) seen[i] = want[i] = static_cast<std::uint8_t>(201 + i % 50);
      EXPECT_EQ(layer.gfx.BltTo(seen.data(), c.X, c.Y, c.Width, c.Height, 14, c.SrcX, c.SrcY, bKeyed), VbTrue);
      EXPECT_EQ(layer.gfx.BltTo(want.data(), c.X, c.Y, c.Width, c.Height, 15, c.SrcX, c.SrcY, bKeyed), VbTrue);
      EXPECT_TRUE(seen == want);
    }
  }
}

// Colours of the picture's own table against the game palette.
TEST(VbddCreate, ColoursMapOntoThePalette) {
  std::array<PaletteEntry, 256> twins = TestPalette();
  twins[9] = twins[5];  // two entries of one colour: only kept indices tell them apart
  const auto palette = TestPalette();
  auto Rgb = [](const PaletteEntry& e) { return std::array<std::uint8_t, 3>{e.Red, e.Green, e.Blue}; };
  // Black is one step away in each channel and entry 1 is seven, yet 1 is expected: a pixel mapped
  // to 0 would become a hole in keyed blits. Exact black, as the third colour of that case, still
  // maps to 0.
  const std::array<std::uint8_t, 3> nearBlack{1, 1, 1};
  // Entry 123 is 123, 199, 135, so this is 124, 199, 134. Neither change wraps round a byte.
  const std::array<std::uint8_t, 3> nearEntry123{std::uint8_t(palette[123].Red + 1), palette[123].Green,
                                                 std::uint8_t(palette[123].Blue - 1)};
  struct Case {
    const char* Name;
    std::array<PaletteEntry, 256> Palette;
    bool HasPaletteFile;
    std::vector<std::array<std::uint8_t, 3>> Table;
    std::vector<std::uint8_t> Indices;
    std::vector<std::uint8_t> Expected;
  };
  // In the first two cases index 9 has to stay 9 although entry 5 has the same colour, which shows
  // that no colour search took place. In the grey case 201, 199, 200 is not itself a grey and goes
  // to its nearest one, 200.
  const Case cases[] = {
      {"table is the palette: indices kept", twins, true, TableOf(twins), {9, 5, 0, 255}, {9, 5, 0, 255}},
      {"table is the palette's first entries", twins, true, TableOf(twins, 10), {9, 5, 0}, {9, 5, 0}},
      {"other table: exact colours", palette, true, {Rgb(palette[200]), Rgb(palette[0]), Rgb(palette[17])},
       {0, 1, 2}, {200, 0, 17}},
      {"other table: near colours never become 0", palette, true, {nearBlack, nearEntry123, {0, 0, 0}},
       {0, 1, 2}, {1, 123, 0}},
      {"no palette file: grey ramp", palette, false, {{0, 0, 0}, {1, 1, 1}, {200, 200, 200}, {201, 199, 200}},
       {0, 1, 2, 3}, {0, 1, 200, 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TempFolder folder;
    MediaTestPlatform platform;
    vbdd gfx(platform);
    std::string strPalette = folder.Path() + "/pal.bmp";
    if (c.HasPaletteFile) folder.Write("pal.bmp", BuildPaletteFile(c.Palette));
    // The result is left unchecked because one case has no file on purpose; the layer then matches
    // colours against the grey ramp.
    gfx.Init(strPalette);
    const int nWidth = static_cast<int>(c.Indices.size());
    // The same colours as an 8-bit picture and as a 24-bit one.
    BmpSpec indexed;
    indexed.Width = nWidth;
    indexed.Table = c.Table;
    indexed.Pixels = c.Indices;
    ASSERT_EQ(gfx.CreateDDS(gfx.dd, folder.Write("i.bmp", BuildBmp(indexed)), 1, VbFalse), VbTrue);
    EXPECT_EQ(gfx.Surface(1).Pixels, c.Expected);
    // Finds the cases where entries 5 and 9 share a colour. A search by colour could not tell
    // those two apart, so they are tested with the indexed picture alone.
    bool bTwins = c.Palette[9] == c.Palette[5] && c.HasPaletteFile;
    if (bTwins) continue;  // a true-colour picture has no indices to keep
    BmpSpec rgb;
    rgb.Width = nWidth;
    rgb.Bits = 24;
    // Writes out each index as its three colour bytes. The picture looks the same but has no
    // table, so the expected indices can come from colour matching only.
    for (std::uint8_t i : c.Indices) rgb.Pixels.insert(rgb.Pixels.end(), c.Table[i].begin(), c.Table[i].end());
    ASSERT_EQ(gfx.CreateDDS(gfx.dd, folder.Write("t.bmp", BuildBmp(rgb)), 2, VbFalse), VbTrue);
    EXPECT_EQ(gfx.Surface(2).Pixels, c.Expected);
  }
}

// ---- Blits ----

TEST(VbddBlt, IndexZeroIsNeverCopiedEverythingElseUnchanged) {
  Layer layer;
  std::vector<std::uint8_t> all(256);
  for (int i = 0; i < 256; ++i) all[i] = static_cast<std::uint8_t>(i);
  ASSERT_TRUE(layer.gfx.SetSurface(3, 16, 16, all));
  // The background is 77 and not 0, so a skipped index 0 can be told from one that was copied.
  ASSERT_TRUE(layer.gfx.SetSurface(4, 640, 480, std::vector<std::uint8_t>(640 * 480, 77)));
  layer.gfx.ClearBack();
  ASSERT_EQ(layer.gfx.BltDDS(0, 0, 640, 480, 4, 0, 0), VbTrue);
  ASSERT_EQ(layer.gfx.BltDDS(5, 3, 16, 16, 3, 0, 0), VbTrue);
  const std::uint8_t* pBack = layer.gfx.BackBuffer();
  for (int i = 0; i < 256; ++i) {
    // Value i sits in column i % 16 and row i / 16 of the sheet; 17, for example, is expected at
    // column 6, row 4 of the screen.
    int x = 5 + i % 16, y = 3 + i / 16;
    EXPECT_EQ(pBack[y * 640 + x], i == 0 ? 77 : i) << i;
  }
  // The sheet covers columns 5 to 20, so columns 4 and 21 are its neighbours on either side and
  // must keep the background.
  EXPECT_EQ(pBack[3 * 640 + 4], 77);
  EXPECT_EQ(pBack[3 * 640 + 21], 77);
}

TEST(VbddBlt, FullScreenPictureCoversLastRowAndColumn) {
  Layer layer;
  ASSERT_TRUE(layer.gfx.SetSurface(200, 640, 480, std::vector<std::uint8_t>(640 * 480, 5)));
  // Clearing to 0 first means that a last row or column left undrawn would show as 0 among the
  // fives.
  layer.gfx.ClearBack();
  ASSERT_EQ(layer.gfx.BltDDS(0, 0, 640, 480, 200, 0, 0), VbTrue);
  std::vector<std::uint8_t> back(layer.gfx.BackBuffer(), layer.gfx.BackBuffer() + 640 * 480);
  EXPECT_EQ(back, std::vector<std::uint8_t>(640 * 480, 5));
}

// Every rectangle is clipped to the source and to the back buffer: the
// result is True and exactly the pixels inside both are drawn.
TEST(VbddBlt, ClipsToBothSurfaces) {
  // With these values a sum such as target plus width no longer fits in 32 bits, so clipping that
  // adds before it limits would go wrong.
  constexpr Long Big = INT32_MAX, Small = INT32_MIN;
  const int nSrcW = 50, nSrcH = 40;
  std::vector<std::uint8_t> source(nSrcW * nSrcH);
  // Source pixels are 0 or lie between 1 and 250. The back buffer is filled with 255, which the
  // source does not contain, so an untouched pixel is recognisable.
  for (int y = 0; y < nSrcH; ++y)
    for (int x = 0; x < nSrcW; ++x) source[y * nSrcW + x] = static_cast<std::uint8_t>((x * 7 + y * 3) % 13 == 0 ? 0 : 1 + (x + y * 5) % 250);
  const struct {
    const char* Name;
    Long TargetX, TargetY, Width, Height, SrcX, SrcY;
  } cases[] = {
      {"inside", 100, 100, 50, 40, 0, 0},
      {"part of the source", 10, 20, 20, 10, 15, 25},
      {"off the left edge", -20, 30, 50, 40, 0, 0},
      {"off the top edge", 30, -25, 50, 40, 0, 0},
      {"off the right edge", 610, 30, 50, 40, 0, 0},
      {"off the bottom edge", 30, 460, 50, 40, 0, 0},
      {"off every edge of the screen", -10, -10, 700, 500, 0, 0},
      {"source reaching past its right and bottom", 0, 0, 80, 90, 20, 10},
      {"negative source position", 100, 100, 50, 40, -10, -5},
      {"zero width", 10, 10, 0, 40, 0, 0},
      {"zero height", 10, 10, 50, 0, 0, 0},
      {"negative width", 10, 10, -5, 40, 0, 0},
      {"negative height", 10, 10, 50, -40, 0, 0},
      {"huge sizes", 0, 0, Big, Big, 0, 0},
      {"huge sizes from a negative source", 0, 0, Big, Big, Small, Small},
      {"most negative target", Small, Small, Big, Big, 0, 0},
      {"largest target", Big, Big, 50, 40, 0, 0},
      {"largest source position", 0, 0, 50, 40, Big, Big},
      {"beyond the screen", 640, 480, 50, 40, 0, 0},
      {"above and left of the screen", -50, -40, 50, 40, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    MediaTestPlatform platform;
    vbdd gfx(platform);
    ASSERT_TRUE(gfx.SetSurface(9, nSrcW, nSrcH, source));
    std::fill(gfx.MutableBackBuffer(), gfx.MutableBackBuffer() + 640 * 480, 255);
    // The expected result is worked out in 64 bits, where the extreme positions and sizes cannot
    // overflow.
    const long long tx = c.TargetX, ty = c.TargetY, w = c.Width, h = c.Height, sx = c.SrcX, sy = c.SrcY;
    EXPECT_EQ(gfx.BltDDS(c.TargetX, c.TargetY, c.Width, c.Height, 9, c.SrcX, c.SrcY), VbTrue);
    int nWrong = 0;
    for (long long y = 0; y < 480; ++y)
      for (long long x = 0; x < 640; ++x) {
        // The position inside the requested rectangle, from which the source position follows. For
        // "off the left edge", screen column 0 is 20 columns in and must show source column 20.
        // For the negative source position, the first ten columns fall before the source and stay
        // 255, so source column 0 appears at screen column 110.
        long long dx = x - tx, dy = y - ty;
        long long px = sx + dx, py = sy + dy;
        std::uint8_t nExpected = 255;
        if (dx >= 0 && dy >= 0 && dx < w && dy < h && px >= 0 && py >= 0 && px < nSrcW && py < nSrcH &&
            source[py * nSrcW + px] != 0)
          nExpected = source[py * nSrcW + px];
        // Mismatches are counted, giving one failure per case instead of up to 307200 of them.
        if (gfx.BackBuffer()[y * 640 + x] != nExpected) ++nWrong;
      }
    EXPECT_EQ(nWrong, 0);
  }
}

TEST(VbddBlt, EmptyOrBadSurfaceNumberFails) {
  // The first four are out of range, while 6 is a valid number that was not filled. Both kinds
  // must fail in the same way and leave the back buffer alone.
  const Integer cases[] = {-1, 301, 32767, -32768, 6};
  Layer layer;
  ASSERT_TRUE(layer.gfx.SetSurface(5, 2, 2, {1, 2, 3, 4}));
  for (Integer nIndex : cases) {
    SCOPED_TRACE(nIndex);
    layer.gfx.ClearBack();
    EXPECT_EQ(layer.gfx.BltDDS(0, 0, 2, 2, nIndex, 0, 0), VbFalse);
    EXPECT_EQ(layer.gfx.BackBuffer()[0], 0);
  }
  // The same call with the filled number succeeds, so the failures above come from the number and
  // not from the rectangle.
  EXPECT_EQ(layer.gfx.BltDDS(0, 0, 2, 2, 5, 0, 0), VbTrue);
}

TEST(VbddBlt, ClearBackFillsWithIndex0) {
  Layer layer;
  std::fill(layer.gfx.MutableBackBuffer(), layer.gfx.MutableBackBuffer() + 640 * 480, 9);
  layer.gfx.ClearBack();
  std::vector<std::uint8_t> back(layer.gfx.BackBuffer(), layer.gfx.BackBuffer() + 640 * 480);
  EXPECT_EQ(back, std::vector<std::uint8_t>(640 * 480, 0));
}

// ---- Flip ----

TEST(VbddFlip, PresentsCountsTracesAndWritesPictures) {
  Layer layer;
  std::string strTrace = layer.folder.Path() + "/trace.jsonl";
  // The trace and the picture folder have to be set up before the first Flip, since each
  // successful Flip writes to both.
  ASSERT_TRUE(layer.platform.GetTrace().Open(strTrace));
  std::string strFrames = layer.folder.Path() + "/frames";
  std::filesystem::create_directories(strFrames);
  layer.gfx.SetFramesDir(strFrames);
  ASSERT_TRUE(layer.gfx.SetSurface(2, 3, 1, {4, 0, 6}));

  layer.gfx.ClearBack();
  // Three pixels from column 637 reach column 639 of the last row, the very corner of the screen.
  layer.gfx.BltDDS(637, 479, 3, 1, 2, 0, 0);
  // The platform's clock supplies the "t" of the trace line, so the times are fixed by the test.
  layer.platform.Now = 130;
  EXPECT_EQ(layer.gfx.Flip(), VbTrue);
  EXPECT_EQ(layer.platform.LastPixels[479 * 640 + 637], 4);
  EXPECT_EQ(layer.platform.LastPalette, TestPalette());
  layer.platform.Now = 260;
  EXPECT_EQ(layer.gfx.Flip(), VbTrue);
  // A present that fails must count for nothing: the number stays at 2, the trace gets no third
  // line and no 000003.bmp appears.
  layer.platform.PresentOk = false;
  EXPECT_EQ(layer.gfx.Flip(), VbFalse);
  EXPECT_EQ(layer.gfx.FlipCount(), 2);
  EXPECT_EQ(ReadText(strTrace), "{\"t\":130,\"ev\":\"flip\",\"n\":1}\n{\"t\":260,\"ev\":\"flip\",\"n\":2}\n");

  for (const char* szName : {"000001.bmp", "000002.bmp"}) {
    SCOPED_TRACE(szName);
    DecodedBitmap picture;
    std::string strError;
    ASSERT_TRUE(DecodeBitmapFile(strFrames + "/" + szName, picture, strError)) << strError;
    ASSERT_TRUE(picture.Indexed);
    EXPECT_EQ(picture.Width, 640);
    EXPECT_EQ(picture.Height, 480);
    EXPECT_EQ(picture.ColourTable, TableOf(TestPalette()));
    // Nothing is drawn between the two flips, so both files must match the back buffer as it still
    // stands. This also shows that Flip leaves its content unchanged.
    EXPECT_TRUE(std::equal(picture.Indices.begin(), picture.Indices.end(), layer.gfx.BackBuffer()));
  }
  EXPECT_FALSE(std::filesystem::exists(strFrames + "/000003.bmp"));
}

// ---- Test access ----

TEST(VbddSetSurface, RefusesBadShapes) {
  // Two negative sides of -2 multiply to 4, the number of pixels given, so checking the product is
  // not enough and the signs need their own test. The row of 8193 has the right pixel count too
  // and is refused for its width.
  const struct {
    int Index, Width, Height;
    std::size_t Pixels;
    bool Expected;
  } cases[] = {{-1, 1, 1, 1, false}, {301, 1, 1, 1, false}, {0, 0, 1, 0, false}, {0, 1, 0, 0, false},
               {0, -2, -2, 4, false}, {0, 2, 2, 3, false}, {0, 8193, 1, 8193, false}, {300, 2, 2, 4, true}};
  Layer layer;
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.Index << " " << c.Width << "x" << c.Height);
    EXPECT_EQ(layer.gfx.SetSurface(c.Index, c.Width, c.Height, std::vector<std::uint8_t>(c.Pixels, 1)), c.Expected);
  }
}

TEST(VbddSurface, BadNumberRaisesSubscriptOutOfRange) {
  Layer layer;
  for (int nIndex : {-1, 301}) {
    try {
      // Unlike the blits, which answer VbFalse, Surface throws on a bad number. The line after it
      // is reached only if nothing was thrown, and then reports the number.
      layer.gfx.Surface(nIndex);
      ADD_FAILURE() << nIndex;
    } catch (const VbError& e) {
      EXPECT_EQ(e.Code(), VbErrorCode::SubscriptOutOfRange);
    }
  }
}

}  // namespace

// A picture keeps only the part its surface's role draws (a portrait, a
// face, a screen picture), and a picture within its role is kept whole; a
// sprite sheet, whose drawn part the data files give, is kept whole.
TEST(VbddCreate, APictureKeepsThePartItsRoleDraws) {
  // A side is cut only where the file exceeds the role's size: the 71 x 70 face loses one column,
  // and the 50 x 60 one is neither cut nor padded.
  const struct {
    int Surface;
    int Width, Height;       // the file's picture
    int KeptW, KeptH;        // the surface
  } cases[] = {
      {218, 100, 200, 78, 151},  // large portrait
      {230, 90, 80, 86, 73},     // small portrait
      {90, 71, 70, 70, 70},      // face
      {90, 50, 60, 50, 60},      // a smaller face stays as it is
      {200, 700, 500, 640, 480}, // title picture
      {57, 151, 80, 150, 75},    // shadow
      {11, 700, 30, 700, 30},    // sprite sheet: whole
  };
  Layer layer;
  const auto table = TableOf(TestPalette());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Surface);
    std::vector<std::uint8_t> pixels(std::size_t(c.Width) * c.Height);
    // Values go up by 1 along a row and by 3 from row to row, so a cut taken from any place but
    // the top left would not match.
    for (int y = 0; y < c.Height; ++y)
      for (int x = 0; x < c.Width; ++x) pixels[std::size_t(y) * c.Width + x] = static_cast<std::uint8_t>(1 + (x + 3 * y) % 200);
    ASSERT_EQ(layer.Load8(c.Surface, c.Width, c.Height, pixels, table), VbTrue);
    const SurfaceEntry& s = layer.gfx.Surface(c.Surface);
    ASSERT_EQ(s.width, c.KeptW);
    ASSERT_EQ(s.height, c.KeptH);
    ASSERT_EQ(s.Pixels.size(), std::size_t(c.KeptW) * c.KeptH);
    int nWrong = 0;
    // The two arrays have different row lengths. For surface 218, row 1 starts at 78 in the
    // surface and at 100 in the file's picture.
    for (int y = 0; y < c.KeptH; ++y)
      for (int x = 0; x < c.KeptW; ++x) nWrong += s.Pixels[std::size_t(y) * c.KeptW + x] != pixels[std::size_t(y) * c.Width + x];
    EXPECT_EQ(nWrong, 0);
  }
  // A size the caller gives: the top left of it.
  std::vector<std::uint8_t> pixels(20 * 10, 5);
  // Marks the top left pixel among fives, to show which corner the 6 x 4 cut is taken from.
  pixels[0] = 7;
  BmpSpec spec = BmpSpec();
  spec.Width = 20, spec.Height = 10, spec.Table = table, spec.Pixels = pixels;
  const std::string strFile = layer.folder.Write("fire1.bmp", BuildBmp(spec));
  ASSERT_EQ(layer.gfx.CreateDDS(layer.gfx.dd, strFile, 21, VbFalse, PictureSize{6, 4}), VbTrue);
  EXPECT_EQ(layer.gfx.Surface(21).width, 6);
  EXPECT_EQ(layer.gfx.Surface(21).height, 4);
  EXPECT_EQ(layer.gfx.Surface(21).Pixels.front(), 7);
}

// A file of a few bytes that claims 4096 x 4096 (RLE) costs a portrait's
// memory in a portrait's surface, with its pixels where they were.
TEST(VbddCreate, ATinyFileClaimingAHugePictureCostsOnlyItsRole) {
  Layer layer;
  BmpSpec spec;
  spec.Width = 4096;
  spec.Height = 4096;
  spec.Table = TableOf(TestPalette());
  // Compression 1 is the bitmap format's run-length coding for 8-bit pixels. In the byte groups
  // below, 0, 2 moves right and down by the next two bytes, 0, 0 ends a row, 0, 1 ends the
  // picture, and any other leading count repeats the byte after it.
  spec.Compression = 1;
  // Down to the top row (file rows run from the bottom), a run of 5 pixels of
  // index 3, then the end.
  for (int i = 0; i < 16; ++i) spec.Raw.insert(spec.Raw.end(), {0, 2, 0, 255});  // 16 x 255 rows: row 4080
  for (int i = 0; i < 15; ++i) spec.Raw.insert(spec.Raw.end(), {0, 0});  // to row 4095, the top
  spec.Raw.insert(spec.Raw.end(), {5, 3, 0, 1});
  const std::string strFile = layer.folder.Write("logo/ju0.bmp", BuildBmp(spec));
  // The coded pixels take 64 + 30 + 4 = 98 bytes, while the claimed picture would have 16777216
  // pixels.
  ASSERT_LT(std::filesystem::file_size(strFile), 2048u);
  ASSERT_EQ(layer.gfx.CreateDDS(layer.gfx.dd, strFile, 218, VbFalse), VbTrue) << layer.gfx.LastError();
  const SurfaceEntry& s = layer.gfx.Surface(218);
  EXPECT_EQ(s.width, 78);
  EXPECT_EQ(s.height, 151);
  ASSERT_EQ(s.Pixels.size(), 78u * 151u);
  // The sixth pixel lies just past the run of five. Pixels the file skips over count as index 0.
  const std::vector<std::uint8_t> top(s.Pixels.begin(), s.Pixels.begin() + 6);
  EXPECT_EQ(top, (std::vector<std::uint8_t>{3, 3, 3, 3, 3, 0}));
  EXPECT_EQ(std::count(s.Pixels.begin(), s.Pixels.end(), 0), 78 * 151 - 5);
  // Runs that leave the picture are still refused, whatever the role keeps.
  spec.Raw.clear();
  // The moves reach column 4080, far outside the 78 columns kept. The run of 20 would end at 4100,
  // beyond the width of 4096, so the check has to use the claimed size and not the kept one.
  for (int i = 0; i < 16; ++i) spec.Raw.insert(spec.Raw.end(), {0, 2, 255, 0});  // to column 4080
  spec.Raw.insert(spec.Raw.end(), {20, 3, 0, 1});
  // Written over the same path, so strFile now names the faulty picture.
  layer.folder.Write("logo/ju0.bmp", BuildBmp(spec));
  EXPECT_EQ(layer.gfx.CreateDDS(layer.gfx.dd, strFile, 218, VbFalse), VbFalse);
  EXPECT_NE(layer.gfx.LastError().find("compressed pixels outside the picture"), std::string::npos)
      << layer.gfx.LastError();
}

// The same unchanged file loaded the same way into two surfaces is held
// once (a character in both slots of a side); a changed file, another way of
// loading or another palette loads again.
TEST(VbddCreate, TheSamePictureInTwoSurfacesIsHeldOnce) {
  Layer layer;
  const auto table = TableOf(TestPalette());
  ASSERT_EQ(layer.Load8(11, 3, 2, {1, 2, 3, 4, 5, 6}, table), VbTrue);
  const std::string strFile = layer.folder.Path() + "/pic11.bmp";
  ASSERT_EQ(layer.gfx.CreateDDS(layer.gfx.dd, strFile, 13, VbFalse), VbTrue);
  ASSERT_EQ(layer.gfx.CreateDDS(layer.gfx.dd, strFile, 12, VbTrue), VbTrue);
  ASSERT_EQ(layer.gfx.CreateDDS(layer.gfx.dd, strFile, 14, VbTrue), VbTrue);
  // Equal addresses are the proof of sharing; equal content would also be true of two separate
  // copies.
  EXPECT_EQ(layer.gfx.Surface(13).Pixels.data(), layer.gfx.Surface(11).Pixels.data());
  EXPECT_EQ(layer.gfx.Surface(14).Pixels.data(), layer.gfx.Surface(12).Pixels.data());
  // The mirror image holds no copy of its own: it is the stored picture seen mirrored.
  EXPECT_EQ(layer.gfx.Surface(12).Pixels.data(), layer.gfx.Surface(11).Pixels.data());
  // Pixels reads as mirrored although its data() is the plain picture's memory. Code that walks
  // data() directly gets the stored order and has to do the mirroring itself.
  EXPECT_EQ(layer.gfx.Surface(12).Pixels, (std::vector<std::uint8_t>{3, 2, 1, 6, 5, 4}));
  EXPECT_EQ(layer.gfx.Surface(13).width, 3);
  EXPECT_EQ(layer.gfx.Surface(14).Pixels, (std::vector<std::uint8_t>{3, 2, 1, 6, 5, 4}));
  // The file changes: the next surface reads it again, the others keep theirs.
  ASSERT_EQ(layer.Load8(11, 2, 1, {7, 8}, table), VbTrue);
  EXPECT_EQ(layer.gfx.Surface(11).Pixels, (std::vector<std::uint8_t>{7, 8}));
  // Surface 13 shared its pixels with 11 until now. Reloading 11 must give it new storage and not
  // write into the shared one.
  EXPECT_EQ(layer.gfx.Surface(13).Pixels, (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6}));
  // Another palette maps the picture again.
  ASSERT_EQ(layer.gfx.Init(layer.folder.Write("logo/pallete.bmp", BuildPaletteFile(GreyPalette()))), VbTrue);
  // The file has not changed since surface 11 loaded it, so the new palette is the one thing that
  // can force a separate picture here.
  ASSERT_EQ(layer.gfx.CreateDDS(layer.gfx.dd, strFile, 15, VbFalse), VbTrue);
  EXPECT_NE(layer.gfx.Surface(15).Pixels.data(), layer.gfx.Surface(11).Pixels.data());
}
