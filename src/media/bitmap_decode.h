// Decoding bitmap files (1, 4, 8, 24 and 32-bit, RLE) into either palette
// indices with their colour table or true colour. Implemented on SDL; the
// graphics layer maps the result onto the game palette.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct DecodedBitmap {
  int Width = 0;
  int Height = 0;
  bool Indexed = false;
  // Indexed: one index per pixel and the file's colour table (RGB).
  std::vector<std::uint8_t> Indices;
  std::vector<std::array<std::uint8_t, 3>> ColourTable;
  // True colour: RGB per pixel.
  std::vector<std::uint8_t> Rgb;
};

// Largest picture accepted, in either direction: a surface of the game
// never uses more (the screen is 640 x 480), and 4096 x 4096 at one byte a
// pixel is 16 MiB, however small the file that says so.
constexpr int MaxBitmapSide = 4096;

// Reads strPath; on failure returns false and a message naming the fault.
bool DecodeBitmapFile(const std::string& strPath, DecodedBitmap& out, std::string& strError);
