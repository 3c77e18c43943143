// Palette lookup and whole-number scaling of the software present path.
#include "platform/scale_picture.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/platform.h"

namespace {

// Converts palette indices to 32-bit pixels and enlarges them, limited to one rectangle of the
// picture. MakePixelLookup prepares the table that ScalePicture reads for each source pixel, and
// ChangedArea finds a rectangle that can be passed on as its area. Source pictures are Width bytes
// per row without gaps, while target rows are nPitch bytes apart.
constexpr int Width = 640, Height = 480;

// Source pixels x0..x1 of one row as 2 x 2 blocks into the two target rows
// at pOut and pOut + nPitch, written once each (the cost of a present at
// scale 2 is these stores: 4.9 MB for a whole picture).
void ScaleRowTwice(const std::uint8_t* pSource, const std::uint32_t lookup[256], int x0, int x1, std::uint8_t* pOut,
                   std::size_t nPitch) {
  // Both loops share x: with SSE2, a run of 10 pixels takes 8 in the first loop and leaves 2 for
  // the second.
  int x = x0;
#if defined(__SSE2__)
  // Four pixels at a time: each one doubled by an unpack, 16-byte stores.
  for (; x + 4 <= x1; x += 4, pOut += 32) {
    const __m128i nFour = _mm_setr_epi32(static_cast<int>(lookup[pSource[x]]), static_cast<int>(lookup[pSource[x + 1]]),
                                         static_cast<int>(lookup[pSource[x + 2]]), static_cast<int>(lookup[pSource[x + 3]]));
    const __m128i nLow = _mm_unpacklo_epi32(nFour, nFour), nHigh = _mm_unpackhi_epi32(nFour, nFour);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pOut), nLow);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pOut + 16), nHigh);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pOut + nPitch), nLow);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pOut + nPitch + 16), nHigh);
  }
#endif
  for (; x < x1; ++x, pOut += 8) {
    // The multiplication puts the same 32-bit pixel in both halves, so 0xFF102030 becomes
    // 0xFF102030FF102030.
    const std::uint64_t nPair = lookup[pSource[x]] * 0x0000000100000001ull;
    std::memcpy(pOut, &nPair, 8);
    std::memcpy(pOut + nPitch, &nPair, 8);
  }
}

}  // namespace

void MakePixelLookup(const PaletteEntry* pPalette, std::uint32_t lookup[256]) {
  for (int i = 0; i < 256; ++i) {
    const PaletteEntry entry = pPalette ? pPalette[i] : PaletteEntry{};
    lookup[i] = 0xFF000000u | (std::uint32_t(entry.Red) << 16) | (std::uint32_t(entry.Green) << 8) |
                std::uint32_t(entry.Blue);
  }
}

PictureArea ChangedArea(const std::uint8_t* pBefore, const std::uint8_t* pAfter) {
  // The bounds start inside out so that the first differing row replaces them; Y1 == 0 means that
  // no difference was found yet.
  PictureArea area{Width, Height, 0, 0};
  for (int y = 0; y < Height; ++y) {
    const std::uint8_t* pA = pBefore + static_cast<std::size_t>(y) * Width;
    const std::uint8_t* pB = pAfter + static_cast<std::size_t>(y) * Width;
    if (std::memcmp(pA, pB, Width) == 0) continue;
    // The scans need no end test because memcmp has shown that the row differs somewhere. A single
    // change in column 5 gives nLeft 5 and nRight 6.
    int nLeft = 0, nRight = Width;
    while (pA[nLeft] == pB[nLeft]) ++nLeft;
    while (pA[nRight - 1] == pB[nRight - 1]) --nRight;
    if (area.Y1 == 0) area.Y0 = y;
    area.Y1 = y + 1;
    if (nLeft < area.X0) area.X0 = nLeft;
    if (nRight > area.X1) area.X1 = nRight;
  }
  if (area.Y1 == 0) return PictureArea{0, 0, 0, 0};
  return area;
}

void ScalePicture(const std::uint8_t* pPixels, const std::uint32_t lookup[256], int nScale, std::uint8_t* pTarget,
                  std::size_t nPitch, const PictureArea& area) {
  if (nScale < 1 || area.X0 < 0 || area.Y0 < 0 || area.X1 > Width || area.Y1 > Height || area.Empty()) return;
  const std::size_t nScaled = static_cast<std::size_t>(nScale);
  const std::size_t nRowBytes = static_cast<std::size_t>(area.X1 - area.X0) * nScaled * 4;
  for (int y = area.Y0; y < area.Y1; ++y) {
    const std::uint8_t* pSource = pPixels + static_cast<std::size_t>(y) * Width;
    // pTarget is the corner of the whole picture, not of the area: at scale 3, X0 = 10 and Y0 = 20
    // start at target row 60, byte 120.
    std::uint8_t* pFirst = pTarget + static_cast<std::size_t>(y) * nScaled * nPitch + static_cast<std::size_t>(area.X0) * nScaled * 4;
    std::uint8_t* pOut = pFirst;
    if (nScale == 1) {
      for (int x = area.X0; x < area.X1; ++x, pOut += 4) std::memcpy(pOut, &lookup[pSource[x]], 4);
    } else if (nScale == 2) {
      ScaleRowTwice(pSource, lookup, area.X0, area.X1, pOut, nPitch);
      // Both target rows are already written, so the copy below is skipped.
      continue;
    } else {
      for (int x = area.X0; x < area.X1; ++x)
        for (int k = 0; k < nScale; ++k, pOut += 4) std::memcpy(pOut, &lookup[pSource[x]], 4);
    }
    // Copies from pFirst, as pOut has moved on to the end of the row. At scale 1 the loop does not
    // run.
    for (std::size_t k = 1; k < nScaled; ++k) std::memcpy(pFirst + k * nPitch, pFirst, nRowBytes);
  }
}
