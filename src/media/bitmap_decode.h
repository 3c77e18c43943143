// Decoding bitmap files (1, 2, 4, 8, 16, 24 and 32-bit, RLE, colour masks)
// into either palette indices with their colour table or true colour; the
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

// A picture's width and height in pixels.
struct PictureSize {
  int Width = MaxBitmapSide;
  int Height = MaxBitmapSide;
};

// Reads strPath; on failure returns false and a message naming the fault.
bool DecodeBitmapFile(const std::string& strPath, DecodedBitmap& out, std::string& strError);
// The same keeping only the top left keep.Width x keep.Height of the picture
// (all of it when it is smaller): Width and Height are then those of the
// part kept, and only that part is decoded and checked.
bool DecodeBitmapFile(const std::string& strPath, PictureSize keep, DecodedBitmap& out, std::string& strError);
// The same for a path already resolved (base/game_path.h), named strShown
// in messages.
bool DecodeBitmapAt(const std::string& strResolved, const std::string& strShown, PictureSize keep, DecodedBitmap& out,
                    std::string& strError);
