// Decoding bitmap files for the graphics layer. The file is checked here
// first (it exists, its headers are sane, its size is 1..4096 in both
// directions, its pixel data lies inside the file, RLE runs stay inside the
// picture), so that a broken or hostile file is refused with a clear message
// before anything large is allocated. SDL then decodes the checked bytes
// from memory; 16 and 32-bit pictures with colour masks are unpacked here,
// since SDL knows only a few mask layouts.
#include <algorithm>
#include "media/bitmap_decode.h"

#include <SDL.h>

#include <bit>
#include <cstring>
#include <memory>

#include "base/game_file.h"
#include "base/game_path.h"

namespace {

// Largest file read: the largest picture at 32 bits plus headers.
constexpr std::uint64_t MaxBitmapBytes =
    std::uint64_t(MaxBitmapSide) * std::uint64_t(MaxBitmapSide) * 4ull + (1u << 20);
// Largest header block read before checking (file header, V5 header, masks,
// a 256-entry colour table).
constexpr std::size_t HeadBytes = 14 + 124 + 16 + 256 * 4;
// Pixels per metre beyond any real device (about 25 000 dpi).
constexpr std::int64_t MaxDensity = 1000000;

// The fixed 32-bit base lets these constants be compared directly with the raw header field, which
// may also hold values not listed here; ReadHeader refuses those.
enum Compression : std::uint32_t { BiRgb = 0, BiRle8 = 1, BiRle4 = 2, BiBitfields = 3, BiAlphaBitfields = 6 };

// Little-endian reads that work on any host byte order. Neither helper checks its bounds, so
// callers must first prove that at + 2 or at + 4 bytes exist.
std::uint16_t Get16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
std::uint32_t Get32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
         (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// What the headers say, after the checks.
struct BitmapHeader {
  // Set by the caller before ReadHeader runs, because the header's own claims are measured against
  // it.
  std::uint64_t FileSize = 0;
  std::uint32_t HeaderSize = 0;
  std::uint32_t Offset = 0;
  // Wider than the 32-bit fields in the file, so that negating the lowest height, -2147483648,
  // cannot overflow; the result then fails the size limit.
  std::int64_t Width = 0;
  std::int64_t Height = 0;  // always positive; TopDown says the row order
  bool TopDown = false;
  std::uint16_t Bits = 0;
  // Kept as the raw number rather than the enum type, so an unknown value can still be shown in
  // the message.
  std::uint32_t Compression = BiRgb;
  std::uint32_t ImageSize = 0;
  // In the order red, green, blue; they stay zero unless the compression is one of the two
  // bitfield kinds.
  std::uint32_t Masks[3] = {0, 0, 0};
  // An offset from the start of the file, not a length of pixel data. DecodeBitmapFile uses it to
  // decide how much to read.
  std::uint64_t DataEnd = 0;  // bytes of the file needed to decode it
};

// Reads the header fields; false with the fault in strFault.
bool ReadHeader(const std::vector<std::uint8_t>& head, BitmapHeader& h, std::string& strFault) {
  // The 18 bytes cover the 14-byte file header and the size field of the next header, which is all
  // that is read before the second length check below.
  if (head.size() < 18 || head[0] != 'B' || head[1] != 'M') {
    strFault = "not a bitmap";
    return false;
  }
  // Only a declared size beyond the real one is refused. A smaller value, zero included, passes,
  // and the real size is used from here on.
  std::uint32_t nDeclared = Get32(head, 2);
  if (nDeclared > h.FileSize) {
    strFault = "cut short (the header says " + std::to_string(nDeclared) + " bytes, the file has " +
               std::to_string(h.FileSize) + ")";
    return false;
  }
  h.Offset = Get32(head, 10);
  h.HeaderSize = Get32(head, 14);
  switch (h.HeaderSize) {
    case 12: case 16: case 40: case 52: case 56: case 64: case 108: case 124: break;
    default:
      strFault = "unknown bitmap header size " + std::to_string(h.HeaderSize);
      return false;
  }
  // From here on the fixed fields can be read without further checks: even the 16-byte header ends
  // at byte 30, just after the bit depth at 28.
  if (head.size() < 14 + h.HeaderSize) {
    strFault = "cut short in its header";
    return false;
  }
  std::uint16_t nPlanes;
  std::int64_t nDensityX = 0, nDensityY = 0;
  std::uint32_t nColoursUsed = 0;
  if (h.HeaderSize == 12) {
    // The 12-byte header has unsigned 16-bit sizes, so such a picture can never come out as
    // top-down.
    h.Width = Get16(head, 18);
    h.Height = Get16(head, 20);
    nPlanes = Get16(head, 22);
    h.Bits = Get16(head, 24);
  } else {
    // Fields beyond a short (OS/2 2.x) header are absent and read as 0.
    auto Field = [&](std::uint32_t nAt) { return nAt + 4 <= h.HeaderSize ? Get32(head, 14 + nAt) : 0u; };
    // The cast to signed matters: a negative height marks rows stored from the top, and a width of
    // 2^31 or more turns negative and is refused below.
    h.Width = static_cast<std::int32_t>(Get32(head, 18));
    h.Height = static_cast<std::int32_t>(Get32(head, 22));
    nPlanes = Get16(head, 26);
    h.Bits = Get16(head, 28);
    // With a 16-byte header Field(16) would need 20 bytes, so it gives 0, which is BiRgb: a short
    // header means uncompressed pixels.
    h.Compression = Field(16);
    h.ImageSize = Field(20);
    nDensityX = static_cast<std::int32_t>(Field(24));
    nDensityY = static_cast<std::int32_t>(Field(28));
    nColoursUsed = Field(32);
  }
  // Must come before the size checks, which expect a positive height.
  if (h.Height < 0) {
    h.TopDown = true;
    h.Height = -h.Height;
  }
  if (h.Width < 1 || h.Height < 1) {
    strFault = std::to_string(h.Width) + " x " + std::to_string(h.Height) + " is not a picture size";
    return false;
  }
  if (h.Width > MaxBitmapSide || h.Height > MaxBitmapSide) {
    strFault = std::to_string(h.Width) + " x " + std::to_string(h.Height) + " is larger than " +
               std::to_string(MaxBitmapSide) + " x " + std::to_string(MaxBitmapSide) +
               ", the largest picture a surface of the game holds";
    return false;
  }
  if (nPlanes != 1) {
    strFault = std::to_string(nPlanes) + " colour planes (a bitmap has 1)";
    return false;
  }
  switch (h.Bits) {
    case 1: case 2: case 4: case 8: case 16: case 24: case 32: break;
    default:
      strFault = std::to_string(h.Bits) + " bits per pixel is not a bitmap depth";
      return false;
  }
  // RLE is tied to its one depth and masks to 16 or 32 bits. CheckRle and DecodeBitfields rely on
  // this and do not test the pairing again.
  bool bCompressionFits = (h.Compression == BiRgb) || (h.Compression == BiRle8 && h.Bits == 8) ||
                          (h.Compression == BiRle4 && h.Bits == 4) ||
                          ((h.Compression == BiBitfields || h.Compression == BiAlphaBitfields) &&
                           (h.Bits == 16 || h.Bits == 32));
  if (!bCompressionFits) {
    strFault = "compression " + std::to_string(h.Compression) + " at " + std::to_string(h.Bits) +
               " bits per pixel is not supported";
    return false;
  }
  bool bRle = h.Compression == BiRle8 || h.Compression == BiRle4;
  if (bRle && h.TopDown) {
    strFault = "a compressed bitmap cannot be stored top-down";
    return false;
  }
  if (nDensityX < 0 || nDensityY < 0 || nDensityX > MaxDensity || nDensityY > MaxDensity) {
    strFault = "absurd pixel density " + std::to_string(nDensityX) + " x " + std::to_string(nDensityY);
    return false;
  }
  std::uint64_t nTableAt = 14ull + h.HeaderSize;
  if (h.Compression == BiBitfields || h.Compression == BiAlphaBitfields) {
    // Masks follow a 40-byte header; longer headers hold them.
    std::uint64_t nMasksAt = h.HeaderSize >= 52 ? 14 + 40 : nTableAt;
    if (nMasksAt + 12 > head.size()) {
      strFault = "cut short in its colour masks";
      return false;
    }
    for (int i = 0; i < 3; ++i) h.Masks[i] = Get32(head, static_cast<std::size_t>(nMasksAt + 4 * i));
    if (h.HeaderSize == 40) nTableAt += h.Compression == BiAlphaBitfields ? 16 : 12;
  }
  if (h.Bits <= 8) {
    std::uint32_t nMax = 1u << h.Bits;
    if (nColoursUsed > nMax) {
      strFault = std::to_string(nColoursUsed) + " colours for a " + std::to_string(h.Bits) + "-bit picture";
      return false;
    }
    // Zero colours used means the full table for the depth, for example 256 entries at 8 bits.
    std::uint32_t nEntries = nColoursUsed ? nColoursUsed : nMax;
    // Table entries take 3 bytes after a 12-byte header and 4 after the others. A full 8-bit table
    // behind a 40-byte header ends at 14 + 40 + 256 * 4 = 1078.
    std::uint64_t nTableEnd = nTableAt + std::uint64_t(nEntries) * (h.HeaderSize == 12 ? 3 : 4);
    if (nTableEnd > h.FileSize) {
      strFault = "cut short in its colour table";
      return false;
    }
  }
  // An offset equal to the file size is refused too, so the subtraction below cannot wrap and
  // leaves at least one byte.
  if (h.Offset < 14 + h.HeaderSize || h.Offset >= h.FileSize) {
    strFault = "pixel data offset " + std::to_string(h.Offset) + " outside the file";
    return false;
  }
  std::uint64_t nAvailable = h.FileSize - h.Offset;
  if (h.ImageSize > nAvailable) {
    strFault = "cut short (the header says " + std::to_string(h.ImageSize) + " bytes of pixels, the file has " +
               std::to_string(nAvailable) + ")";
    return false;
  }
  if (bRle) {
    // Compressed data has no length that follows from the picture size. Without a stated size,
    // everything up to the end of the file counts as data.
    h.DataEnd = h.ImageSize ? h.Offset + std::uint64_t(h.ImageSize) : h.FileSize;
  } else {
    // Rows are padded to whole 4-byte units: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 = 4
    // units, so 16 bytes.
    std::uint64_t nStride = ((std::uint64_t(h.Width) * h.Bits + 31) / 32) * 4;
    std::uint64_t nData = nStride * std::uint64_t(h.Height);
    if (nData > nAvailable) {
      strFault = "cut short (" + std::to_string(nData) + " bytes of pixels needed, " + std::to_string(nAvailable) +
                 " in the file)";
      return false;
    }
    h.DataEnd = h.Offset + nData;
  }
  return true;
}

// Walks RLE data and refuses runs that leave the picture. Data that ends
// early is left to the decoder (the rest of the picture stays index 0).
bool CheckRle(const std::vector<std::uint8_t>& file, const BitmapHeader& h, std::string& strFault) {
  // x and y follow the position the decoder would have, while i steps through the file; no pixel
  // is written. For both kinds of RLE the counts are in pixels, so one set of position checks
  // serves both.
  const bool bRle4 = h.Compression == BiRle4;
  std::uint64_t i = h.Offset, nEnd = h.DataEnd;
  std::int64_t x = 0, y = 0;
  auto Outside = [&](std::int64_t nCount) {
    // A run may end exactly at the right edge but does not wrap into the next row.
    if (y >= h.Height || x + nCount > h.Width) {
      strFault = "compressed pixels outside the picture";
      return true;
    }
    return false;
  };
  while (i + 2 <= nEnd) {
    std::uint8_t nCount = file[i], nValue = file[i + 1];
    i += 2;
    if (nCount > 0) {
      if (Outside(nCount)) return false;
      x += nCount;
    } else if (nValue == 0) {
      // Ending the last row brings y to Height, which is allowed as long as no further pixels
      // follow; Outside refuses those.
      x = 0;
      ++y;
    } else if (nValue == 1) {
      return true;
    } else if (nValue == 2) {
      // A jump whose two operand bytes are missing counts as data that ends early, not as a fault.
      if (i + 2 > nEnd) return true;
      x += file[i];
      y += file[i + 1];
      i += 2;
      // Landing exactly on the right or bottom edge is accepted here, since nothing is drawn yet.
      // A run starting there is refused by Outside.
      if (x > h.Width || y > h.Height) {
        strFault = "compressed pixels outside the picture";
        return false;
      }
    } else {
      if (Outside(nValue)) return false;
      x += nValue;
      // Literal pixels are padded to an even number of bytes. Five pixels take 3 bytes in RLE4,
      // padded to 4, and 5 bytes in RLE8, padded to 6. Being off by one here would make every
      // later pair be misread.
      std::uint64_t nBytes = bRle4 ? (nValue + 1u) / 2u : nValue;
      i += (nBytes + 1) & ~std::uint64_t(1);
    }
  }
  return true;
}

// A zero mask gives 32 here, and shifting a 32-bit value by that is undefined, so zero has to be
// ruled out before MaskContiguous is called.
int MaskShift(std::uint32_t nMask) { return std::countr_zero(nMask); }
int MaskBits(std::uint32_t nMask) { return std::popcount(nMask); }
bool MaskContiguous(std::uint32_t nMask) {
  // Once shifted down, an unbroken mask is all ones from bit 0, so adding 1 shares no bit with it:
  // 0x1F & 0x20 is 0, while a gapped 0x1B & 0x1C is 0x18.
  std::uint32_t nLow = nMask >> MaskShift(nMask);
  return (nLow & (nLow + 1)) == 0;
}

// 16 and 32-bit pictures with colour masks.
bool DecodeBitfields(const std::vector<std::uint8_t>& file, const BitmapHeader& h, DecodedBitmap& out,
                     std::string& strFault) {
  std::uint32_t nUsed = 0;
  std::uint64_t nLimit = h.Bits == 32 ? 0xFFFFFFFFull : 0xFFFFull;
  for (std::uint32_t nMask : h.Masks) {
    // The zero test must stay first, as it guards the shift in MaskContiguous and the division by
    // nMax below. All masks are checked before out is touched, so a refusal leaves it empty.
    if (nMask == 0 || nMask > nLimit || !MaskContiguous(nMask) || (nMask & nUsed)) {
      strFault = "colour masks that do not describe red, green and blue";
      return false;
    }
    nUsed |= nMask;
  }
  const int nWidth = static_cast<int>(h.Width), nHeight = static_cast<int>(h.Height);
  const std::uint64_t nStride = ((std::uint64_t(nWidth) * h.Bits + 31) / 32) * 4;
  out.Width = nWidth;
  out.Height = nHeight;
  out.Indexed = false;
  out.Rgb.assign(std::size_t(nWidth) * nHeight * 3, 0);
  for (int nRow = 0; nRow < nHeight; ++nRow) {
    // The result always starts with the top row. In a bottom-up file of 3 rows, row 0 is therefore
    // taken from file row 2.
    int nFileRow = h.TopDown ? nRow : nHeight - 1 - nRow;
    std::uint64_t nAt = h.Offset + nStride * std::uint64_t(nFileRow);
    std::uint8_t* pOut = out.Rgb.data() + std::size_t(nRow) * nWidth * 3;
    for (int x = 0; x < nWidth; ++x) {
      std::uint32_t v = h.Bits == 32 ? Get32(file, nAt + 4 * std::uint64_t(x))
                                     : Get16(file, nAt + 2 * std::uint64_t(x));
      for (int c = 0; c < 3; ++c) {
        // Computed in 64 bits because a mask may cover all 32 bits.
        std::uint64_t nMax = (1ull << MaskBits(h.Masks[c])) - 1;
        std::uint64_t nValue = (v & h.Masks[c]) >> MaskShift(h.Masks[c]);
        // Scales to 0..255 with rounding, so the highest value always gives 255. For a 5-bit
        // channel, 16 becomes (16 * 255 + 15) / 31 = 132.
        pOut[3 * x + c] = static_cast<std::uint8_t>((nValue * 255 + nMax / 2) / nMax);
      }
    }
  }
  return true;
}

// Lets SurfacePtr release its surface on every return path.
struct SurfaceFree {
  void operator()(SDL_Surface* p) const { SDL_FreeSurface(p); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

// Copies an SDL surface into the decoded picture.
bool FromSurface(SDL_Surface* pSurface, DecodedBitmap& out, std::string& strFault) {
  const int nWidth = pSurface->w, nHeight = pSurface->h;
  out.Width = nWidth;
  out.Height = nHeight;
  SDL_Palette* pPalette = pSurface->format->palette;
  // Indexed pictures keep their indices and colour table; anything else is converted to RGB
  // further down.
  if (SDL_ISPIXELFORMAT_INDEXED(pSurface->format->format) && pPalette) {
    const int nBits = pSurface->format->BitsPerPixel;
    // Tells which end of a byte holds the leftmost pixel when several share it.
    const bool bLsb = SDL_PIXELORDER(pSurface->format->format) == SDL_BITMAPORDER_4321;
    out.Indexed = true;
    out.ColourTable.resize(static_cast<std::size_t>(pPalette->ncolors));
    for (int i = 0; i < pPalette->ncolors; ++i)
      out.ColourTable[i] = {pPalette->colors[i].r, pPalette->colors[i].g, pPalette->colors[i].b};
    out.Indices.assign(std::size_t(nWidth) * nHeight, 0);
    const auto* pPixels = static_cast<const std::uint8_t*>(pSurface->pixels);
    for (int y = 0; y < nHeight; ++y) {
      const std::uint8_t* pRow = pPixels + std::size_t(y) * pSurface->pitch;
      if (nBits == 8) {
        // Whole rows at once: sprite sheets are large 8-bit pictures.
        std::uint8_t* pOut = out.Indices.data() + std::size_t(y) * nWidth;
        std::memcpy(pOut, pRow, static_cast<std::size_t>(nWidth));
        int nHighest = nWidth > 0 ? *std::max_element(pOut, pOut + nWidth) : 0;
        // Checking the highest index of the row covers the whole row, so every index handed out
        // has an entry in ColourTable.
        if (nHighest >= pPalette->ncolors) {
          strFault = "pixel index " + std::to_string(nHighest) + " beyond its " +
                     std::to_string(pPalette->ncolors) + "-colour table";
          return false;
        }
        continue;
      }
      for (int x = 0; x < nWidth; ++x) {
        int nIndex;
        if (nBits == 8) {
          nIndex = pRow[x];
        } else {
          int nPerByte = 8 / nBits, nSlot = x % nPerByte;
          // At 4 bits, pixel 3 sits in byte 1, slot 1: the shift is 8 - 4 * 2 = 0 with the
          // leftmost pixel in the high bits, and 4 in the other order.
          int nShift = bLsb ? nSlot * nBits : 8 - nBits * (nSlot + 1);
          nIndex = (pRow[x / nPerByte] >> nShift) & ((1 << nBits) - 1);
        }
        if (nIndex >= pPalette->ncolors) {
          strFault = "pixel index " + std::to_string(nIndex) + " beyond its " + std::to_string(pPalette->ncolors) +
                     "-colour table";
          return false;
        }
        out.Indices[std::size_t(y) * nWidth + x] = static_cast<std::uint8_t>(nIndex);
      }
    }
    return true;
  }
  // One fixed layout of three bytes in the order red, green, blue spares handling each of SDL's
  // formats. Its rows may be padded, hence the copy row by row below.
  SurfacePtr pRgb(SDL_ConvertSurfaceFormat(pSurface, SDL_PIXELFORMAT_RGB24, 0));
  if (!pRgb) {
    strFault = SDL_GetError();
    return false;
  }
  out.Indexed = false;
  out.Rgb.resize(std::size_t(nWidth) * nHeight * 3);
  const auto* pPixels = static_cast<const std::uint8_t*>(pRgb->pixels);
  for (int y = 0; y < nHeight; ++y)
    std::memcpy(out.Rgb.data() + std::size_t(y) * nWidth * 3, pPixels + std::size_t(y) * pRgb->pitch,
                std::size_t(nWidth) * 3);
  return true;
}

}  // namespace

// Reads in two steps, first the headers and then only as much more as they call for. On every
// failure out is left empty and strError starts with the shown file name; on success strError is
// not touched.
bool DecodeBitmapFile(const std::string& strPath, DecodedBitmap& out, std::string& strError) {
  out = DecodedBitmap();
  const std::string strShown = DisplayName(strPath);
  auto Fail = [&](const std::string& strFault) {
    strError = strShown + ": " + strFault;
    return false;
  };
  GameFile file;
  if (!file.Open(ResolveGamePath(strPath))) return Fail(file.FaultText());
  auto ReadInto = [&](std::uint8_t* p, std::size_t n) {
    std::size_t nGot = 0;
    if (!file.Read(p, n, nGot)) return Fail(file.FaultText());
    // A file can become shorter after its size was taken, so a short read is a fault of its own.
    if (nGot != n) return Fail("cut short while it was read");
    return true;
  };

  BitmapHeader h;
  h.FileSize = file.Size();
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::min<std::uint64_t>(h.FileSize, HeadBytes)));
  if (!ReadInto(bytes.data(), bytes.size())) return false;
  std::string strFault;
  if (!ReadHeader(bytes, h, strFault)) return Fail(strFault);
  // Mainly catches a pixel offset far into a huge file, or RLE data without a stated size, where
  // DataEnd is the whole file.
  if (h.DataEnd > MaxBitmapBytes) return Fail("too large to be a picture of the game");

  // Only the bytes the picture needs (a colour profile after the pixels is not read).
  std::size_t nHave = bytes.size();
  if (h.DataEnd > nHave) {
    // Growing the buffer keeps the header bytes in front, so offsets in the file remain valid as
    // indices into it. The second read continues where the first one stopped.
    bytes.resize(static_cast<std::size_t>(h.DataEnd));
    if (!ReadInto(bytes.data() + nHave, static_cast<std::size_t>(h.DataEnd - nHave))) return false;
  }
  if ((h.Compression == BiRle8 || h.Compression == BiRle4) && !CheckRle(bytes, h, strFault)) return Fail(strFault);
  if (h.Compression == BiBitfields || h.Compression == BiAlphaBitfields) {
    if (!DecodeBitfields(bytes, h, out, strFault)) return Fail(strFault);
    return true;
  }

  // The stream refers to bytes without copying it, so the buffer must stay alive and unchanged
  // until the load is done. The size limit above keeps the length within an int.
  SDL_RWops* pStream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(std::min<std::uint64_t>(h.DataEnd, bytes.size())));
  if (!pStream) return Fail(SDL_GetError());
  // The 1 makes SDL close the stream itself, even when loading fails, so it must not be closed
  // here.
  SurfacePtr pSurface(SDL_LoadBMP_RW(pStream, 1));
  if (!pSurface) return Fail(SDL_GetError());
  if (pSurface->w != h.Width || pSurface->h != h.Height) return Fail("decoded to an unexpected size");
  if (!FromSurface(pSurface.get(), out, strFault)) {
    // FromSurface may already have filled in the size, the colour table and some rows before it
    // meets a bad index.
    out = DecodedBitmap();
    return Fail(strFault);
  }
  return true;
}
