// Decoding bitmap files for the graphics layer. The file is checked here
// first (it exists, its headers are sane, its size is 1..4096 in both
// directions, its pixel data lies inside the file, RLE runs stay inside the
// picture), so that a broken or hostile file is refused with a clear message
// before anything large is allocated. Then only the part of the picture its
// caller keeps is read (of an uncompressed picture its rows) and decoded,
// straight into the picture it returns: a small file claiming a large
// picture costs no more than the part kept.
#include <algorithm>
#include "media/bitmap_decode.h"

#include <bit>
#include <cerrno>
#include <cstring>

#include "base/game_file.h"
#include "base/game_path.h"
#include "base/stop_request.h"

namespace {

// Largest file read: the largest picture at 32 bits plus headers.
constexpr std::uint64_t MaxBitmapBytes =
    std::uint64_t(MaxBitmapSide) * std::uint64_t(MaxBitmapSide) * 4ull + (1u << 20);
// Largest header block read before checking (file header, V5 header, masks,
// a 256-entry colour table).
constexpr std::size_t HeadBytes = 14 + 124 + 16 + 256 * 4;
// The pixels are read in pieces of this size, a stop looked for between
// them (a large picture from a slow disk takes a while).
constexpr std::size_t ReadPieceBytes = 4u << 20;
// Pixels per metre beyond any real device (about 25 000 dpi).
constexpr std::int64_t MaxDensity = 1000000;

enum Compression : std::uint32_t { BiRgb = 0, BiRle8 = 1, BiRle4 = 2, BiBitfields = 3, BiAlphaBitfields = 6 };

std::uint16_t Get16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
std::uint32_t Get32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
         (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// What the headers say, after the checks.
struct BitmapHeader {
  std::uint64_t FileSize = 0;
  std::uint32_t HeaderSize = 0;
  std::uint32_t Offset = 0;
  std::int64_t Width = 0;
  std::int64_t Height = 0;  // always positive; TopDown says the row order
  bool TopDown = false;
  std::uint16_t Bits = 0;
  std::uint32_t Compression = BiRgb;
  std::uint32_t ImageSize = 0;
  std::uint32_t Masks[3] = {0, 0, 0};
  std::uint32_t ColoursUsed = 0;  // entries of the colour table; 0: all the depth allows
  std::uint64_t DataEnd = 0;  // bytes of the file needed to decode it
};

// Reads the header fields; false with the fault in strFault.
bool ReadHeader(const std::vector<std::uint8_t>& head, BitmapHeader& h, std::string& strFault) {
  if (head.size() < 18 || head[0] != 'B' || head[1] != 'M') {
    strFault = "not a bitmap";
    return false;
  }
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
  if (head.size() < 14 + h.HeaderSize) {
    strFault = "cut short in its header";
    return false;
  }
  std::uint16_t nPlanes;
  std::int64_t nDensityX = 0, nDensityY = 0;
  std::uint32_t nColoursUsed = 0;
  if (h.HeaderSize == 12) {
    h.Width = Get16(head, 18);
    h.Height = Get16(head, 20);
    nPlanes = Get16(head, 22);
    h.Bits = Get16(head, 24);
  } else {
    // Fields beyond a short (OS/2 2.x) header are absent and read as 0.
    auto Field = [&](std::uint32_t nAt) { return nAt + 4 <= h.HeaderSize ? Get32(head, 14 + nAt) : 0u; };
    h.Width = static_cast<std::int32_t>(Get32(head, 18));
    h.Height = static_cast<std::int32_t>(Get32(head, 22));
    nPlanes = Get16(head, 26);
    h.Bits = Get16(head, 28);
    h.Compression = Field(16);
    h.ImageSize = Field(20);
    nDensityX = static_cast<std::int32_t>(Field(24));
    nDensityY = static_cast<std::int32_t>(Field(28));
    nColoursUsed = Field(32);
    h.ColoursUsed = nColoursUsed;
  }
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
    std::uint32_t nEntries = nColoursUsed ? nColoursUsed : nMax;
    std::uint64_t nTableEnd = nTableAt + std::uint64_t(nEntries) * (h.HeaderSize == 12 ? 3 : 4);
    if (nTableEnd > h.FileSize) {
      strFault = "cut short in its colour table";
      return false;
    }
  }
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
    h.DataEnd = h.ImageSize ? h.Offset + std::uint64_t(h.ImageSize) : h.FileSize;
  } else {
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

int MaskShift(std::uint32_t nMask) { return std::countr_zero(nMask); }
int MaskBits(std::uint32_t nMask) { return std::popcount(nMask); }
bool MaskContiguous(std::uint32_t nMask) {
  std::uint32_t nLow = nMask >> MaskShift(nMask);
  return (nLow & (nLow + 1)) == 0;
}

// The part of the picture decoded: Width x Height from column Left of the
// top row.
struct Kept {
  int Width = 0;
  int Height = 0;
  int Left = 0;
};

std::uint64_t RowStride(const BitmapHeader& h) { return ((std::uint64_t(h.Width) * h.Bits + 31) / 32) * 4; }

// Where picture row nRow (0 at the top) starts in the file.
std::uint64_t RowStart(const BitmapHeader& h, int nRow) {
  const std::uint64_t nFileRow = h.TopDown ? std::uint64_t(nRow) : std::uint64_t(h.Height - 1 - nRow);
  return h.Offset + RowStride(h) * nFileRow;
}

// The bytes of the file read for the pixels, from file offset Base on: of
// an uncompressed picture only the rows kept, of a compressed one all.
struct PixelBytes {
  std::vector<std::uint8_t> Bytes;
  std::uint64_t Base = 0;
  const std::uint8_t* At(std::uint64_t nFileOffset) const {
    return Bytes.data() + static_cast<std::size_t>(nFileOffset - Base);
  }
};

std::uint32_t Get16At(const std::uint8_t* p) { return static_cast<std::uint32_t>(p[0] | (p[1] << 8)); }
std::uint32_t Get32At(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// 16 and 32-bit pictures with colour masks (a 16-bit picture without masks
// has five bits of each).
bool DecodeMasked(const PixelBytes& file, const BitmapHeader& h, const Kept& kept,
                  const std::uint32_t (&masks)[3], DecodedBitmap& out, std::string& strFault) {
  std::uint32_t nUsed = 0;
  std::uint64_t nLimit = h.Bits == 32 ? 0xFFFFFFFFull : 0xFFFFull;
  for (std::uint32_t nMask : masks) {
    if (nMask == 0 || nMask > nLimit || !MaskContiguous(nMask) || (nMask & nUsed)) {
      strFault = "colour masks that do not describe red, green and blue";
      return false;
    }
    nUsed |= nMask;
  }
  out.Indexed = false;
  out.Rgb.assign(std::size_t(kept.Width) * kept.Height * 3, 0);
  for (int nRow = 0; nRow < kept.Height; ++nRow) {
    const std::uint8_t* pRow = file.At(RowStart(h, nRow));
    std::uint8_t* pOut = out.Rgb.data() + std::size_t(nRow) * kept.Width * 3;
    for (int x = 0; x < kept.Width; ++x) {
      const std::uint64_t nX = std::uint64_t(x) + std::uint64_t(kept.Left);
      std::uint32_t v = h.Bits == 32 ? Get32At(pRow + 4 * nX) : Get16At(pRow + 2 * nX);
      for (int c = 0; c < 3; ++c) {
        std::uint64_t nMax = (1ull << MaskBits(masks[c])) - 1;
        std::uint64_t nValue = (v & masks[c]) >> MaskShift(masks[c]);
        pOut[3 * x + c] = static_cast<std::uint8_t>((nValue * 255 + nMax / 2) / nMax);
      }
    }
  }
  return true;
}

// 24 and 32-bit pictures without masks: blue, green, red (and a byte unused).
void DecodeTrueColour(const PixelBytes& file, const BitmapHeader& h, const Kept& kept,
                      DecodedBitmap& out) {
  const std::size_t nBytes = h.Bits / 8;
  out.Indexed = false;
  out.Rgb.assign(std::size_t(kept.Width) * kept.Height * 3, 0);
  for (int nRow = 0; nRow < kept.Height; ++nRow) {
    const std::uint8_t* pIn = file.At(RowStart(h, nRow)) + nBytes * std::size_t(kept.Left);
    std::uint8_t* pOut = out.Rgb.data() + std::size_t(nRow) * kept.Width * 3;
    for (int x = 0; x < kept.Width; ++x, pIn += nBytes, pOut += 3) {
      pOut[0] = pIn[2];
      pOut[1] = pIn[1];
      pOut[2] = pIn[0];
    }
  }
}

// The colour table of a picture of 8 bits or less (checked by ReadHeader to
// lie inside the file).
void ReadColourTable(const std::vector<std::uint8_t>& file, const BitmapHeader& h, std::uint32_t nEntries,
                     DecodedBitmap& out) {
  const std::size_t nAt = 14 + h.HeaderSize, nEntry = h.HeaderSize == 12 ? 3 : 4;
  out.ColourTable.resize(nEntries);
  for (std::size_t i = 0; i < nEntries; ++i) {
    const std::uint8_t* p = file.data() + nAt + nEntry * i;
    out.ColourTable[i] = {p[2], p[1], p[0]};
  }
}

bool IndexFault(int nIndex, std::size_t nColours, std::string& strFault) {
  strFault = "pixel index " + std::to_string(nIndex) + " beyond its " + std::to_string(nColours) + "-colour table";
  return false;
}

// 1, 2, 4 and 8 bits a pixel, uncompressed; the leftmost pixel in the high bits.
bool DecodePacked(const PixelBytes& file, const BitmapHeader& h, const Kept& kept,
                  DecodedBitmap& out, std::string& strFault) {
  const int nBits = h.Bits, nPerByte = 8 / nBits, nMask = (1 << nBits) - 1;
  const std::size_t nColours = out.ColourTable.size();
  for (int nRow = 0; nRow < kept.Height; ++nRow) {
    const std::uint8_t* pIn = file.At(RowStart(h, nRow));
    std::uint8_t* pOut = out.Indices.data() + std::size_t(nRow) * kept.Width;
    if (nBits == 8) {
      // Whole rows at once: sprite sheets are large 8-bit pictures.
      std::memcpy(pOut, pIn + kept.Left, static_cast<std::size_t>(kept.Width));
      const int nHighest = *std::max_element(pOut, pOut + kept.Width);
      if (std::size_t(nHighest) >= nColours) return IndexFault(nHighest, nColours, strFault);
      continue;
    }
    for (int x = 0; x < kept.Width; ++x) {
      const int nX = x + kept.Left;
      const int nShift = 8 - nBits * (nX % nPerByte + 1);
      const int nIndex = (pIn[nX / nPerByte] >> nShift) & nMask;
      if (std::size_t(nIndex) >= nColours) return IndexFault(nIndex, nColours, strFault);
      pOut[x] = static_cast<std::uint8_t>(nIndex);
    }
  }
  return true;
}

// RLE8 and RLE4: runs that leave the picture are refused; pixels outside
// the kept part are passed over; data that ends early leaves the rest of
// the picture at index 0.
bool DecodeRle(const std::vector<std::uint8_t>& file, const BitmapHeader& h, const Kept& kept, DecodedBitmap& out,
               std::string& strFault) {
  const bool bRle4 = h.Compression == BiRle4;
  const std::size_t nColours = out.ColourTable.size();
  std::uint64_t i = h.Offset;
  const std::uint64_t nEnd = std::min<std::uint64_t>(h.DataEnd, file.size());
  std::int64_t x = 0, y = 0;  // y counts file rows, from the bottom
  auto Outside = [&](std::int64_t nCount) {
    if (y < h.Height && x + nCount <= h.Width) return false;
    strFault = "compressed pixels outside the picture";
    return true;
  };
  // Pixels n = 0 .. nCount - 1 from x on, of index Index(n).
  auto PutRun = [&](int nCount, auto Index) {
    const std::int64_t nRow = h.Height - 1 - y;
    for (int n = 0; n < nCount; ++n, ++x) {
      if (nRow >= kept.Height || x < kept.Left || x >= kept.Left + kept.Width) continue;
      const int nIndex = Index(n);
      if (std::size_t(nIndex) >= nColours) return IndexFault(nIndex, nColours, strFault);
      out.Indices[std::size_t(nRow) * kept.Width + std::size_t(x - kept.Left)] = static_cast<std::uint8_t>(nIndex);
    }
    return true;
  };
  while (i + 2 <= nEnd) {
    const std::uint8_t nCount = file[i], nValue = file[i + 1];
    i += 2;
    if (nCount > 0) {
      if (Outside(nCount)) return false;
      if (!PutRun(nCount, [&](int n) { return bRle4 ? ((n % 2) ? nValue & 15 : nValue >> 4) : int(nValue); }))
        return false;
    } else if (nValue == 0) {
      x = 0;
      ++y;
    } else if (nValue == 1) {
      return true;
    } else if (nValue == 2) {
      if (i + 2 > nEnd) return true;
      x += file[i];
      y += file[i + 1];
      i += 2;
      if (x > h.Width || y > h.Height) {
        strFault = "compressed pixels outside the picture";
        return false;
      }
    } else {
      if (Outside(nValue)) return false;
      const std::uint64_t nBytes = bRle4 ? (nValue + 1u) / 2u : nValue;
      if (i + nBytes > nEnd) return true;
      const std::uint8_t* pRun = file.data() + i;
      if (!PutRun(nValue, [&](int n) { return bRle4 ? ((n % 2) ? pRun[n / 2] & 15 : pRun[n / 2] >> 4) : int(pRun[n]); }))
        return false;
      i += (nBytes + 1) & ~std::uint64_t(1);
    }
  }
  return true;
}

// head: the file's first bytes, with its colour table.
bool DecodeChecked(const std::vector<std::uint8_t>& head, const PixelBytes& file, const BitmapHeader& h,
                   const Kept& kept, DecodedBitmap& out, std::string& strFault) {
  out.Width = kept.Width;
  out.Height = kept.Height;
  out.FileWidth = static_cast<int>(h.Width);
  out.FileHeight = static_cast<int>(h.Height);
  if (h.Compression == BiBitfields || h.Compression == BiAlphaBitfields)
    return DecodeMasked(file, h, kept, h.Masks, out, strFault);
  if (h.Bits == 16) {
    const std::uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
    return DecodeMasked(file, h, kept, masks, out, strFault);
  }
  if (h.Bits > 8) {
    DecodeTrueColour(file, h, kept, out);
    return true;
  }
  const std::uint32_t nEntries = h.ColoursUsed ? h.ColoursUsed : (1u << h.Bits);
  ReadColourTable(head, h, nEntries, out);
  out.Indexed = true;
  out.Indices.assign(std::size_t(kept.Width) * kept.Height, 0);
  if (h.Compression == BiRle8 || h.Compression == BiRle4) return DecodeRle(file.Bytes, h, kept, out, strFault);
  return DecodePacked(file, h, kept, out, strFault);
}

}  // namespace

bool DecodeBitmapFile(const std::string& strPath, DecodedBitmap& out, std::string& strError) {
  return DecodeBitmapFile(strPath, PictureSize{MaxBitmapSide, MaxBitmapSide}, out, strError);
}

bool DecodeBitmapFile(const std::string& strPath, PictureSize keep, DecodedBitmap& out, std::string& strError) {
  return DecodeBitmapAt(ResolveGamePath(strPath), DisplayName(strPath), keep, out, strError);
}

bool DecodeBitmapAt(const std::string& strResolved, const std::string& strShown, PictureSize keep, DecodedBitmap& out,
                    std::string& strError) {
  out = DecodedBitmap();
  BitmapReader reader;
  return reader.Open(strResolved, strShown, strError) && reader.Decode(keep, KeptColumns::Left, out, strError);
}

struct BitmapReader::Opened {
  std::string Shown;
  GameFile File;
  std::vector<std::uint8_t> Bytes;  // the header block read, then the file up to its pixels' end
  BitmapHeader Header;
};

BitmapReader::BitmapReader() = default;
BitmapReader::~BitmapReader() = default;

bool BitmapReader::Open(const std::string& strResolved, const std::string& strShown, std::string& strError) {
  m_p = std::make_unique<Opened>();
  Opened& o = *m_p;
  o.Shown = strShown;
  auto Fail = [&](const std::string& strFault) {
    strError = strShown + ": " + strFault;
    m_p.reset();
    return false;
  };
  if (!o.File.Open(strResolved)) return Fail(o.File.FaultText());
  o.Header.FileSize = o.File.Size();
  o.Bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(o.Header.FileSize, HeadBytes)));
  std::size_t nGot = 0;
  if (!o.File.Read(o.Bytes.data(), o.Bytes.size(), nGot)) return Fail(o.File.FaultText());
  if (nGot != o.Bytes.size()) return Fail("cut short while it was read");
  std::string strFault;
  if (!ReadHeader(o.Bytes, o.Header, strFault)) return Fail(strFault);
  if (o.Header.DataEnd > MaxBitmapBytes) return Fail("too large to be a picture of the game");
  return true;
}

PictureSize BitmapReader::Size() const {
  if (!m_p) return PictureSize{0, 0};
  return PictureSize{static_cast<int>(m_p->Header.Width), static_cast<int>(m_p->Header.Height)};
}

bool BitmapReader::Decode(PictureSize keep, KeptColumns columns, DecodedBitmap& out, std::string& strError) {
  out = DecodedBitmap();
  if (!m_p) {
    strError = "no bitmap opened";
    return false;
  }
  Opened& o = *m_p;
  const BitmapHeader& h = o.Header;
  auto Fail = [&](const std::string& strFault) {
    out = DecodedBitmap();
    strError = o.Shown + ": " + strFault;
    m_p.reset();
    return false;
  };
  Kept kept{static_cast<int>(std::min<std::int64_t>(h.Width, std::clamp(keep.Width, 1, MaxBitmapSide))),
            static_cast<int>(std::min<std::int64_t>(h.Height, std::clamp(keep.Height, 1, MaxBitmapSide)))};
  if (columns == KeptColumns::Right) kept.Left = static_cast<int>(h.Width) - kept.Width;
  // Only the bytes the part kept needs: of a compressed picture the file up
  // to the end of its pixels (a colour profile after them is not read), of
  // an uncompressed one the rows kept.
  PixelBytes pixels;
  std::uint64_t nFrom = 0, nTo = h.DataEnd;
  if (h.Compression != BiRle8 && h.Compression != BiRle4) {
    const std::uint64_t nFirstRow = h.TopDown ? 0 : std::uint64_t(h.Height - kept.Height);
    nFrom = h.Offset + RowStride(h) * nFirstRow;
    nTo = nFrom + RowStride(h) * std::uint64_t(kept.Height);
  }
  pixels.Base = nFrom;
  pixels.Bytes.resize(static_cast<std::size_t>(nTo - nFrom));
  // What the header block holds already, then the rest from the file.
  std::size_t nHave = 0;
  if (nFrom < o.Bytes.size()) {
    nHave = static_cast<std::size_t>(std::min<std::uint64_t>(o.Bytes.size(), nTo) - nFrom);
    std::memcpy(pixels.Bytes.data(), o.Bytes.data() + nFrom, nHave);
  }
  if (nHave < pixels.Bytes.size() && !o.File.Seek(nFrom + nHave))
    return Fail(std::string("cannot be read past its headers: ") + std::strerror(errno));
  while (nHave < pixels.Bytes.size()) {
    if (StopRequestSignal() != 0) return Fail("not read: the game is stopping");
    const std::size_t nPiece = std::min(ReadPieceBytes, pixels.Bytes.size() - nHave);
    std::size_t nGot = 0;
    if (!o.File.Read(pixels.Bytes.data() + nHave, nPiece, nGot)) return Fail(o.File.FaultText());
    if (nGot != nPiece) return Fail("cut short while it was read");
    nHave += nPiece;
  }
  std::string strFault;
  if (!DecodeChecked(o.Bytes, pixels, h, kept, out, strFault)) return Fail(strFault);
  m_p.reset();
  return true;
}
