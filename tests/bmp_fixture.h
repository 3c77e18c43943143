// Writes small bitmap files for the picture tests, with every header field
// under the test's control so that broken files can be made as well.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "media_test_platform.h"

struct BmpSpec {
  std::int32_t Width = 1;
  std::int32_t Height = 1;  // negative: rows stored top to bottom
  std::uint16_t Bits = 8;
  std::uint16_t Planes = 1;
  std::uint32_t Compression = 0;
  std::vector<std::array<std::uint8_t, 3>> Table;  // RGB, for 8 bits or less
  // Pixels top row first: indices (8 bits) or RGB triples (24 bits).
  std::vector<std::uint8_t> Pixels;
  // When not empty, written as the pixel data exactly (RLE, odd depths, cut files).
  std::vector<std::uint8_t> Raw;
  // Bytes at the start of Raw that come before the pixels (colour masks).
  std::uint32_t Gap = 0;
  std::int64_t DeclaredSize = -1;   // bfSize; -1: the real size
  std::uint32_t ColoursUsed = 0xFFFFFFFF;  // biClrUsed; default: the table size
};

inline std::vector<std::uint8_t> BuildBmp(const BmpSpec& spec) {
  std::vector<std::uint8_t> data = spec.Raw;
  if (data.empty() && !spec.Pixels.empty() && (spec.Bits == 8 || spec.Bits == 24)) {
    const std::int64_t nWidth = spec.Width, nHeight = spec.Height < 0 ? -std::int64_t(spec.Height) : spec.Height;
    const std::size_t nPixel = spec.Bits / 8;
    const std::size_t nStride = (std::size_t(nWidth) * nPixel + 3) & ~std::size_t(3);
    data.assign(nStride * std::size_t(nHeight), 0);
    for (std::int64_t y = 0; y < nHeight; ++y) {
      std::int64_t nFileRow = spec.Height < 0 ? y : nHeight - 1 - y;
      for (std::int64_t x = 0; x < nWidth; ++x) {
        std::size_t nAt = std::size_t(nFileRow) * nStride + std::size_t(x) * nPixel;
        std::size_t nFrom = (std::size_t(y) * std::size_t(nWidth) + std::size_t(x)) * nPixel;
        if (nFrom + nPixel > spec.Pixels.size()) continue;
        if (spec.Bits == 8) {
          data[nAt] = spec.Pixels[nFrom];
        } else {  // stored blue, green, red
          data[nAt] = spec.Pixels[nFrom + 2];
          data[nAt + 1] = spec.Pixels[nFrom + 1];
          data[nAt + 2] = spec.Pixels[nFrom];
        }
      }
    }
  }
  const std::uint32_t nOffset = 14 + 40 + 4 * static_cast<std::uint32_t>(spec.Table.size()) + spec.Gap;
  const std::uint32_t nSize = nOffset - spec.Gap + static_cast<std::uint32_t>(data.size());
  std::vector<std::uint8_t> b;
  PutText(b, "BM");
  Put32(b, spec.DeclaredSize < 0 ? nSize : static_cast<std::uint32_t>(spec.DeclaredSize));
  Put32(b, 0);
  Put32(b, nOffset);
  Put32(b, 40);
  Put32(b, static_cast<std::uint32_t>(spec.Width));
  Put32(b, static_cast<std::uint32_t>(spec.Height));
  Put16(b, spec.Planes);
  Put16(b, spec.Bits);
  Put32(b, spec.Compression);
  Put32(b, spec.Compression ? static_cast<std::uint32_t>(data.size()) - spec.Gap : 0);
  Put32(b, 2835);
  Put32(b, 2835);
  Put32(b, spec.ColoursUsed == 0xFFFFFFFF ? static_cast<std::uint32_t>(spec.Table.size()) : spec.ColoursUsed);
  Put32(b, 0);
  for (const auto& rgb : spec.Table) {
    b.push_back(rgb[2]);
    b.push_back(rgb[1]);
    b.push_back(rgb[0]);
    b.push_back(0);
  }
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

// A palette file: 54 header bytes (a plain bitmap header), then 256 entries
// of blue, green, red, flags.
inline std::vector<std::uint8_t> BuildPaletteFile(const std::array<PaletteEntry, 256>& palette) {
  BmpSpec spec;
  spec.Table.resize(256);
  for (int i = 0; i < 256; ++i) spec.Table[i] = {palette[i].Red, palette[i].Green, palette[i].Blue};
  spec.Pixels = {0};
  std::vector<std::uint8_t> b = BuildBmp(spec);
  for (int i = 0; i < 256; ++i) b[54 + 4 * i + 3] = palette[i].Flags;
  return b;
}
