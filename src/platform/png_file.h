// Writing a picture as a PNG file (the screenshots of F12): 8-bit RGB,
// compressed with zlib. Used by the SDL platform.
#pragma once

#include <cstdint>
#include <string>

// Writes nWidth x nHeight pixels of 0xAARRGGBB (rows top to bottom) to
// strPath; false with strError naming the file when it cannot be written.
bool WritePngFile(const std::string& strPath, int nWidth, int nHeight, const std::uint32_t* pPixels,
                  std::string& strError);
