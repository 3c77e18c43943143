// A small built-in 5 x 7 pixel font for the game's own notices over a picture
// (the pause notice, the controls screen's key names): capital letters,
// digits and a little punctuation; lower case is drawn as capitals and any
// other character as a blank.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/platform.h"

// Width and height of one character cell in pixels at scale 1 (a glyph is 5
// wide with one column of space after it).
constexpr int SmallFontAdvance = 6;
constexpr int SmallFontHeight = 7;

// Width in pixels of strText at nScale.
int SmallTextWidth(const std::string& strText, int nScale);
// Draws strText with its top-left corner at (nX, nY) in colour index
// nColour, every font pixel an nScale x nScale block, into a picture of
// nWidth x nHeight indices; whatever falls outside the picture is cut.
void DrawSmallText(std::uint8_t* pPixels, int nWidth, int nHeight, int nX, int nY, const std::string& strText,
                   std::uint8_t nColour, int nScale);
// Fills the rectangle (nX, nY, nW, nH) with colour index nColour, cut to the picture.
void FillPictureRect(std::uint8_t* pPixels, int nWidth, int nHeight, int nX, int nY, int nW, int nH,
                     std::uint8_t nColour);
// The palette entry nearest to (red, green, blue).
std::uint8_t NearestColour(const std::array<PaletteEntry, 256>& palette, int nRed, int nGreen, int nBlue);
