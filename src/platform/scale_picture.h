// The software path of presenting: a 640 x 480 picture of palette indices
// turned into 32-bit pixels and scaled by a whole number into a target
// (the window's surface), in one pass. Also the palette's lookup table.
#pragma once

#include <cstddef>
#include <cstdint>

struct PaletteEntry;

// 0xAARRGGBB for each of the 256 entries (all black without a palette).
void MakePixelLookup(const PaletteEntry* pPalette, std::uint32_t lookup[256]);

// A part of the 640 x 480 picture: columns X0..X1 - 1, rows Y0..Y1 - 1.
struct PictureArea {
  int X0 = 0, Y0 = 0, X1 = 640, Y1 = 480;
  bool Empty() const { return X1 <= X0 || Y1 <= Y0; }
};

// The smallest area outside which two 640 x 480 pictures are the same
// (empty when they are the same everywhere).
PictureArea ChangedArea(const std::uint8_t* pBefore, const std::uint8_t* pAfter);

// Writes the area of the picture, each pixel an nScale x nScale block
// (nScale 1..16), to pTarget: the place of the picture's top left pixel in
// a target whose rows are nPitch bytes apart and which has room for
// 640 * nScale pixels in each of 480 * nScale rows.
void ScalePicture(const std::uint8_t* pPixels, const std::uint32_t lookup[256], int nScale, std::uint8_t* pTarget,
                  std::size_t nPitch, const PictureArea& area = {});
