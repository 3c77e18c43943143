// Decoding bitmap files (1, 2, 4, 8, 16, 24 and 32-bit, RLE, colour masks)
// into either palette indices with their colour table or true colour; the
// graphics layer maps the result onto the game palette.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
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
  // The size of the whole picture in the file (Width x Height is the part kept).
  int FileWidth = 0;
  int FileHeight = 0;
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

// Which columns of a picture wider than the part kept are kept: its left
// ones, or its right ones (the top left of its mirror image).
enum class KeptColumns { Left, Right };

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

// A bitmap file read in two steps: its headers, checked, which tell its
// size, then the pixels of the part kept. A loader that chooses the part by
// the size of the whole knows it before anything large is read or made.
class BitmapReader {
 public:
  BitmapReader();
  ~BitmapReader();
  BitmapReader(const BitmapReader&) = delete;
  BitmapReader& operator=(const BitmapReader&) = delete;
  // Opens strResolved (a path already resolved, named strShown in
  // messages) and reads and checks its headers; on failure returns false
  // and a message naming the fault.
  bool Open(const std::string& strResolved, const std::string& strShown, std::string& strError);
  // The whole picture's size (after a successful Open).
  PictureSize Size() const;
  // Reads the pixels and decodes the top keep.Height rows of the columns
  // given, keep.Width of them (all the picture has when it is smaller):
  // only that part is decoded and checked. Once, after Open.
  bool Decode(PictureSize keep, KeptColumns columns, DecodedBitmap& out, std::string& strError);

 private:
  struct Opened;
  std::unique_ptr<Opened> m_p;
};
