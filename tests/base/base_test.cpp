// The game's arithmetic, fixed strings, checked arrays, random generator and
// file-name resolution.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "base/fixed_string.h"
#include "base/game_path.h"
#include "base/vb_array.h"
#include "base/vb_error.h"
#include "base/vb_math.h"
#include "base/vb_random.h"
#include "platform/platform.h"
#include "scratch_dir.h"

namespace {

TEST(Rounding, CIntAndCLngHalvesToEven) {
  struct Case {
    double Value;
    long long Expected;
  };
  const Case cases[] = {{0.5, 0},   {1.5, 2},   {2.5, 2},    {-0.5, 0},   {-1.5, -2},  {-2.5, -2},
                        {22.8, 23}, {949.5, 950}, {948.5, 948}, {99.5, 100}, {98.5, 98}, {1.3, 1},
                        {-3.7, -4}, {32767.4, 32767}, {-32768.4, -32768}};
  for (const Case& c : cases) {
    EXPECT_EQ(CInt(c.Value), c.Expected) << c.Value;
    EXPECT_EQ(CLng(c.Value), c.Expected) << c.Value;
  }
}

TEST(Rounding, OutOfRangeRaisesOverflow) {
  for (double d : {32767.5, -32768.6, 1e9, std::nan("")}) {
    try {
      CInt(d);
      FAIL() << d;
    } catch (const VbError& e) {
      EXPECT_EQ(e.Code(), VbErrorCode::Overflow);
    }
  }
  EXPECT_THROW(CLng(2147483647.5), VbError);
  EXPECT_EQ(CLng(-2147483648.0), -2147483647 - 1);
  EXPECT_THROW(ToInteger(32768), VbError);
  EXPECT_EQ(ToInteger(-32768), -32768);
}

TEST(Rounding, FixTruncatesIntFloorsModKeepsDividendSign) {
  EXPECT_EQ(Fix(2.7), 2);
  EXPECT_EQ(Fix(-2.7), -2);
  EXPECT_EQ(Int(2.7), 2);
  EXPECT_EQ(Int(-2.7), -3);
  EXPECT_EQ(Int(-0.0001), -1);
  EXPECT_EQ(Mod(7, 3), 1);
  EXPECT_EQ(Mod(-7, 3), -1);
  EXPECT_EQ(Mod(7, -3), 1);
  EXPECT_EQ(Mod(-2147483647 - 1, -1), 0);
  EXPECT_THROW(Mod(5, 0), VbError);
}

TEST(TextToInteger, AcceptsNumbersWithSpacesAndRoundsFractions) {
  struct Case {
    const char* Text;
    int Expected;
  };
  const Case cases[] = {{"0", 0},          {"  42", 42},     {"42  ", 42},   {" -17 ", -17}, {"+5", 5},
                        {"2.5", 2},        {"3.5", 4},       {"-2.5", -2},   {"0.49", 0},    {".5", 0},
                        {"1.", 1},         {"32767", 32767}, {"-32768", -32768}, {"1e2", 100}, {"\t7", 7},
                        {"32767.4", 32767}};
  for (const Case& c : cases) EXPECT_EQ(TextToInteger(c.Text), c.Expected) << '"' << c.Text << '"';
}

TEST(TextToInteger, RejectsEmptyNonNumericAndOutOfRange) {
  struct Case {
    const char* Text;
    VbErrorCode Expected;
  };
  const Case cases[] = {{"", VbErrorCode::TypeMismatch},       {"   ", VbErrorCode::TypeMismatch},
                        {"x", VbErrorCode::TypeMismatch},      {"12x", VbErrorCode::TypeMismatch},
                        {"1 2", VbErrorCode::TypeMismatch},    {"-", VbErrorCode::TypeMismatch},
                        {".", VbErrorCode::TypeMismatch},      {"1e", VbErrorCode::TypeMismatch},
                        {"0x10", VbErrorCode::TypeMismatch},   {"32768", VbErrorCode::Overflow},
                        {"-32769", VbErrorCode::Overflow},     {"99999999999", VbErrorCode::Overflow},
                        {"32767.5", VbErrorCode::Overflow}};
  for (const Case& c : cases) {
    try {
      TextToInteger(c.Text);
      ADD_FAILURE() << '"' << c.Text << "\" was accepted";
    } catch (const VbError& e) {
      EXPECT_EQ(e.Code(), c.Expected) << '"' << c.Text << '"';
    }
  }
}

TEST(FixedString, CutsAndPads) {
  FixedString<2> key("U");
  EXPECT_EQ(key.Str(), "U ");
  EXPECT_EQ(key.Trimmed(), "U");
  key = "H1x";
  EXPECT_EQ(key.Str(), "H1");
  key = "";
  EXPECT_EQ(key.Str(), "  ");
  FixedString<20> name(" Kestrel Vane, the very long name");
  EXPECT_EQ(name.Str(), " Kestrel Vane, the v");
  FixedString<1> code("ab");
  EXPECT_EQ(code.Str(), "a");
  EXPECT_EQ(FixedString<1>("").Str(), " ");
}

TEST(VbArray, BadIndexRaisesSubscriptOutOfRange) {
  VbArray<int, 0, 30> actions;
  actions(0) = 1;
  actions(30) = 2;
  for (long long i : {-1LL, 31LL, 32768LL}) {
    try {
      actions(i) = 3;
      FAIL() << i;
    } catch (const VbError& e) {
      EXPECT_EQ(e.Code(), VbErrorCode::SubscriptOutOfRange);
    }
  }
  VbArray3<int, 1, 2, 1, 2, 1, 3> images;
  EXPECT_THROW(images(1, 1, 0), VbError);
  EXPECT_THROW(images(1, 3, 1), VbError);
  EXPECT_NO_THROW(images(2, 2, 3));
}

TEST(VbArray, TwoDimensionsKeepTheFirstIndexFastest) {
  VbArray2<int, 1, 2, 1, 2> slots;
  slots(1, 1) = 11;
  slots(2, 1) = 21;
  slots(1, 2) = 12;
  slots(2, 2) = 22;
  EXPECT_EQ(slots.Element(0), 11);
  EXPECT_EQ(slots.Element(1), 21);
  EXPECT_EQ(slots.Element(2), 12);
  EXPECT_EQ(slots.Element(3), 22);
  EXPECT_THROW(slots(0, 1), VbError);
  EXPECT_THROW(slots(1, 3), VbError);
}

TEST(VbRandom, SameSeedSameDrawsAndReseedsRepeat) {
  VbRandom a(1234), b(1234), c(99);
  bool bDiffers = false;
  for (int i = 0; i < 1000; ++i) {
    Single x = a.Rnd();
    ASSERT_GE(x, 0.0f);
    ASSERT_LT(x, 1.0f);
    EXPECT_EQ(x, b.Rnd());
    bDiffers = bDiffers || x != c.Rnd();
  }
  EXPECT_TRUE(bDiffers);
  a.Reseed();
  b.Reseed();
  EXPECT_EQ(a.Rnd(), b.Rnd());
}

TEST(VbRandom, TwelveWayDrawsCoverEveryPortrait) {
  VbRandom rng(7);
  int counts[12] = {};
  for (int i = 0; i < 12000; ++i) ++counts[static_cast<int>(Int(rng.Rnd() * 12 + 218)) - 218];
  for (int n : counts) EXPECT_GT(n, 800);
}

TEST(GamePath, ResolvesBackslashesAndMixedCase) {
  namespace fs = std::filesystem;
  fs::path dir = scratch::NewDir("path");
  fs::create_directories(dir / "Logo");
  std::ofstream(dir / "Logo" / "BAE.Bmp") << "x";
  std::string strApp = dir.string() + "/";
  EXPECT_EQ(ResolveGamePath(strApp + "logo\\bae.bmp"), (dir / "Logo" / "BAE.Bmp").string());
  EXPECT_EQ(ResolveGamePath(strApp + "Logo/BAE.Bmp"), (dir / "Logo" / "BAE.Bmp").string());
  // A missing file comes back with '/' separators, so the open fails with that name.
  EXPECT_EQ(ResolveGamePath(strApp + "logo\\none.bmp"), strApp + "logo/none.bmp");
  long long nBefore = GameFileOpens();
  ResolveGamePath(strApp + "logo\\bae.bmp");
  EXPECT_EQ(GameFileOpens(), nBefore + 1);
  fs::remove_all(dir);
}

TEST(TickGate, OpensAfterTheIntervalAcrossTheCounterWrap) {
  struct Case {
    Long Last, Now;
    bool Open;
  };
  const Case cases[] = {
      {0, 100, false},     {0, 129, false},   {0, 130, true},   {130, 259, false}, {130, 260, true},
      {0, 1000000, true},  // the first gate after start-up always opens
      {2147483600, -2147483566, true},   // 130 ms later, across the signed wrap
      {2147483600, -2147483600, false},  // 96 ms later, still closed
      {-10, 120, true},                  // across the unsigned wrap
      {-200, 0, true},     {-1, 100, false},
  };
  for (const Case& c : cases) EXPECT_EQ(GateOpen(c.Now, c.Last, 130), c.Open) << c.Last << " -> " << c.Now;
  EXPECT_EQ(TickElapsed(5, -5), 10u);
}

}  // namespace
