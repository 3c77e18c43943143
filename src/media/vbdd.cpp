// The graphics layer on plain memory: the back buffer and every surface are
// arrays of palette indices; Flip hands the back buffer and the palette to
// the platform. Pictures are decoded once, mapped onto the game palette and
// kept until replaced; a blit is a clipped, colour-keyed copy of rows.
#include "media/vbdd.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <unordered_map>

#include "base/game_file.h"
#include "base/game_path.h"
#include "base/vb_error.h"
#include "media/bitmap_decode.h"
#include "media/picture_roles.h"

namespace {

// The palette file: 14 + 40 header bytes, then 256 entries of blue, green,
// red, flags.
constexpr std::size_t PaletteOffset = 54;
constexpr std::size_t PaletteBytes = 256 * 4;

// Without a palette file the layer maps and shows pictures on a grey ramp,
// so a missing palette still gives a recognisable picture.
std::array<PaletteEntry, 256> GreyRamp() {
  std::array<PaletteEntry, 256> ramp{};
  for (int i = 0; i < 256; ++i) {
    auto v = static_cast<std::uint8_t>(i);
    ramp[i] = PaletteEntry{v, v, v, 0};
  }
  return ramp;
}

// Maps picture colours to palette indices. A colour equal to entry 0's is
// index 0, the transparent colour; every other colour goes to the nearest of
// entries 1..255 (smallest squared RGB distance, the lowest index on a tie),
// so that no dark pixel turns into a hole by accident.
class ColourMatcher {
 public:
  explicit ColourMatcher(const std::array<PaletteEntry, 256>& palette) : m_Palette(palette) {}

  std::uint8_t Match(std::uint8_t r, std::uint8_t g, std::uint8_t b) const {
    const PaletteEntry& key = m_Palette[0];
    if (key.Red == r && key.Green == g && key.Blue == b) return 0;
    int nBest = 1;
    long nBestDistance = -1;
    for (int i = 1; i < 256; ++i) {
      long dr = long(m_Palette[i].Red) - r, dg = long(m_Palette[i].Green) - g, db = long(m_Palette[i].Blue) - b;
      long nDistance = dr * dr + dg * dg + db * db;
      if (nBestDistance < 0 || nDistance < nBestDistance) {
        nBest = i;
        nBestDistance = nDistance;
        if (nDistance == 0) break;
      }
    }
    return static_cast<std::uint8_t>(nBest);
  }

 private:
  const std::array<PaletteEntry, 256>& m_Palette;
};

// True when every entry of the picture's colour table is the game palette's
// entry of the same number: the picture was drawn on the game palette and
// keeps its indices.
bool TableIsPalette(const std::vector<std::array<std::uint8_t, 3>>& table, const std::array<PaletteEntry, 256>& palette) {
  if (table.size() > palette.size()) return false;
  for (std::size_t i = 0; i < table.size(); ++i)
    if (table[i][0] != palette[i].Red || table[i][1] != palette[i].Green || table[i][2] != palette[i].Blue) return false;
  return true;
}

// The decoded picture as indices of the game palette; indices are mapped
// where they lie.
std::vector<std::uint8_t> MapToPalette(DecodedBitmap& bitmap, const std::array<PaletteEntry, 256>& palette) {
  const std::size_t nPixels = std::size_t(bitmap.Width) * bitmap.Height;
  ColourMatcher matcher(palette);
  if (bitmap.Indexed) {
    std::vector<std::uint8_t> pixels = std::move(bitmap.Indices);
    if (TableIsPalette(bitmap.ColourTable, palette)) return pixels;
    std::array<std::uint8_t, 256> map{};
    for (std::size_t i = 0; i < bitmap.ColourTable.size() && i < map.size(); ++i)
      map[i] = matcher.Match(bitmap.ColourTable[i][0], bitmap.ColourTable[i][1], bitmap.ColourTable[i][2]);
    for (std::uint8_t& nIndex : pixels) nIndex = map[nIndex];
    return pixels;
  }
  std::vector<std::uint8_t> pixels(nPixels);
  std::unordered_map<std::uint32_t, std::uint8_t> cache;
  const std::uint8_t* pRgb = bitmap.Rgb.data();
  for (std::size_t i = 0; i < nPixels; ++i, pRgb += 3) {
    std::uint32_t nKey = (std::uint32_t(pRgb[0]) << 16) | (std::uint32_t(pRgb[1]) << 8) | pRgb[2];
    auto it = cache.find(nKey);
    if (it == cache.end()) it = cache.emplace(nKey, matcher.Match(pRgb[0], pRgb[1], pRgb[2])).first;
    pixels[i] = it->second;
  }
  return pixels;
}

// Copies n pixels from pSrc to pDst, leaving the destination where the
// source is index 0. A select on every pixel, without branches, in blocks
// of a fixed 32 pixels, so that the compiler makes vector instructions of
// it at the usual optimisation level (about ten times faster than a byte
// loop, and faster than skipping runs of index 0). Surfaces never overlap
// the back buffer.
void CopyKeyedRow(std::uint8_t* __restrict pDst, const std::uint8_t* __restrict pSrc, std::size_t n) {
  constexpr std::size_t Block = 32;
  std::size_t i = 0;
  for (; i + Block <= n; i += Block)
    for (std::size_t j = 0; j < Block; ++j) pDst[i + j] = pSrc[i + j] ? pSrc[i + j] : pDst[i + j];
  for (; i < n; ++i) pDst[i] = pSrc[i] ? pSrc[i] : pDst[i];
}

// The same from a row read backwards: pDst[i] from pLast[-i] (a mirrored
// surface), keyed or not.
void CopyRowBackwards(std::uint8_t* __restrict pDst, const std::uint8_t* __restrict pLast, std::size_t n, bool bKeyed) {
  constexpr std::size_t Block = 32;
  std::size_t i = 0;
  if (bKeyed) {
    for (; i + Block <= n; i += Block)
      for (std::size_t j = 0; j < Block; ++j) {
        const std::uint8_t nPixel = *(pLast - (i + j));
        pDst[i + j] = nPixel ? nPixel : pDst[i + j];
      }
    for (; i < n; ++i) pDst[i] = *(pLast - i) ? *(pLast - i) : pDst[i];
    return;
  }
  for (; i < n; ++i) pDst[i] = *(pLast - i);
}

// Why a palette file looks wrong, or empty: no bitmap header, or every
// entry the same colour (a file of zeros makes every picture black).
std::string PaletteDoubt(const std::vector<std::uint8_t>& bytes, const std::array<PaletteEntry, 256>& palette) {
  bool bOneColour = true;
  for (const PaletteEntry& entry : palette) {
    if (entry.Red != palette[0].Red || entry.Green != palette[0].Green || entry.Blue != palette[0].Blue) {
      bOneColour = false;
      break;
    }
  }
  const bool bBitmap = bytes[0] == 'B' && bytes[1] == 'M';
  if (bOneColour) {
    return std::string(bBitmap ? "" : "not a bitmap, and ") + "all 256 colours are " +
           std::to_string(palette[0].Red) + "," + std::to_string(palette[0].Green) + "," +
           std::to_string(palette[0].Blue) + ": every picture will show in that one colour";
  }
  if (!bBitmap) return "not a bitmap; its bytes 54..1077 are taken as the palette all the same";
  return std::string();
}

}  // namespace

vbdd::vbdd(Platform& platform) : m_Platform(platform) {
  m_Palette = GreyRamp();
  m_BackBuffer.assign(std::size_t(ScreenWidth) * ScreenHeight, 0);
}

// Releasing the layer frees every surface and the back buffer; the platform
// gives the display back.
vbdd::~vbdd() = default;

Integer vbdd::Init(const std::string& strFile) {
  std::fill(m_BackBuffer.begin(), m_BackBuffer.end(), 0);
  m_strLastError.clear();
  m_bHasPalette = false;
  m_Palette = GreyRamp();
  ++m_nPalette;

  const std::string strShown = DisplayName(strFile);
  GameFile file;
  std::vector<std::uint8_t> bytes(PaletteOffset + PaletteBytes);
  std::size_t nGot = 0;
  if (!file.Open(ResolveGamePath(strFile)) || !file.Read(bytes.data(), bytes.size(), nGot)) {
    m_strLastError = strShown + ": " + file.FaultText();
  } else if (nGot < bytes.size()) {
    m_strLastError = strShown + ": cut short (" + std::to_string(nGot) + " bytes, the palette needs " +
                     std::to_string(bytes.size()) + ")";
  } else {
    for (std::size_t i = 0; i < 256; ++i) {
      const std::uint8_t* pEntry = bytes.data() + PaletteOffset + 4 * i;
      m_Palette[i] = PaletteEntry{pEntry[2], pEntry[1], pEntry[0], pEntry[3]};
    }
    m_bHasPalette = true;
    // The headers are not used, but a file that is no bitmap or whose
    // colours are all one is most likely not the palette it should be: it is
    // taken, as always, with a word on what the player will see.
    const std::string strDoubt = PaletteDoubt(bytes, m_Palette);
    if (!strDoubt.empty()) std::fprintf(stderr, "tagfight: warning: %s: %s\n", strShown.c_str(), strDoubt.c_str());
    return VbTrue;
  }
  std::fprintf(stderr, "tagfight: %s; no palette, pictures shown in grey\n", m_strLastError.c_str());
  return VbTrue;
}

Integer vbdd::CreateDDS(DisplayDevice* pDevice, const std::string& strFile, Integer ddsIndex, Integer bFlip) {
  return CreateDDS(pDevice, strFile, ddsIndex, bFlip, RoleOfSurface(ddsIndex).Size);
}

Integer vbdd::CreateDDS(DisplayDevice* pDevice, const std::string& strFile, Integer ddsIndex, Integer bFlip,
                        PictureSize keep) {
  return CreateDDS(pDevice, strFile, ddsIndex, bFlip, [keep](PictureSize, PictureSize& kept, std::string&) {
    kept = keep;
    return true;
  });
}

Integer vbdd::CreateDDS(DisplayDevice* /*pDevice*/, const std::string& strFile, Integer ddsIndex, Integer bFlip,
                        const PartPlan& plan) {
  // A large picture takes a while: a stop asked for before it ends the load.
  m_Platform.CloseIfStopped();
  m_strLastError.clear();
  if (ddsIndex < 0 || ddsIndex > MaxSurface) {
    m_strLastError = DisplayName(strFile) + ": surface " + std::to_string(ddsIndex) + " outside 0.." +
                     std::to_string(MaxSurface);
    return VbFalse;
  }
  SurfaceEntry& entry = m_Surfaces[ddsIndex];
  entry = SurfaceEntry();

  // Memory running out while a picture is read or mapped names the file.
  try {
    const std::string strResolved = ResolveGamePath(strFile);
    const std::string strShown = DisplayName(strFile);
    BitmapReader reader;
    if (!reader.Open(strResolved, strShown, m_strLastError)) {
      m_Platform.CloseIfStopped();  // given up for a stop: no fault of the file
      return VbFalse;
    }
    // The part kept, chosen by the size of the whole.
    const PictureSize whole = reader.Size();
    PictureSize keep = whole;
    std::string strFault;
    if (!plan(whole, keep, strFault)) {
      m_strLastError = strShown + ": " + strFault;
      return VbFalse;
    }
    keep = PictureSize{std::min(whole.Width, std::clamp(keep.Width, 1, MaxBitmapSide)),
                       std::min(whole.Height, std::clamp(keep.Height, 1, MaxBitmapSide))};
    // A part as wide as the picture is the same part plain and mirrored; a
    // narrower one is the picture's left columns plain and its right ones
    // mirrored.
    const bool bWhole = keep.Width == whole.Width;
    const char* const szColumns = bWhole ? " whole" : IsTrue(bFlip) ? " right" : " left";

    // The same unchanged file, loaded the same way onto the same palette,
    // shares the pixels already loaded; a mirror image shares the pixels of
    // the picture as stored.
    std::string strKey;
    std::error_code ec;
    const std::filesystem::path path = strResolved;
    const auto nSize = std::filesystem::file_size(path, ec);
    const auto time = ec ? std::filesystem::file_time_type() : std::filesystem::last_write_time(path, ec);
    if (!ec) {
      strKey = path.string() + '\n' + std::to_string(nSize) + ' ' + std::to_string(time.time_since_epoch().count()) +
               ' ' + std::to_string(keep.Width) + ' ' + std::to_string(keep.Height) + ' ' +
               std::to_string(m_nPalette) + szColumns;
      auto it = m_Loaded.find(strKey);
      if (it != m_Loaded.end()) {
        if (auto pShared = it->second.Pixels.lock()) {
          entry.width = it->second.Width;
          entry.height = it->second.Height;
          entry.Pixels = SharedPixels(std::move(pShared), IsTrue(bFlip) ? entry.width : 0);
          entry.Loaded = true;
          return VbTrue;
        }
      }
    }

    DecodedBitmap bitmap;
    const KeptColumns columns = IsTrue(bFlip) ? KeptColumns::Right : KeptColumns::Left;
    if (!reader.Decode(keep, columns, bitmap, m_strLastError)) {
      m_Platform.CloseIfStopped();
      return VbFalse;
    }
    std::vector<std::uint8_t> pixels = MapToPalette(bitmap, m_Palette);
    entry.width = static_cast<Integer>(bitmap.Width);
    entry.height = static_cast<Integer>(bitmap.Height);
    auto pShared = std::make_shared<const std::vector<std::uint8_t>>(std::move(pixels));
    entry.Pixels = SharedPixels(pShared, IsTrue(bFlip) ? entry.width : 0);
    entry.Loaded = true;
    if (!strKey.empty()) {
      std::erase_if(m_Loaded, [](const auto& item) { return item.second.Pixels.expired(); });
      m_Loaded[strKey] = LoadedPicture{pShared, entry.width, entry.height};
    }
  } catch (const std::bad_alloc&) {
    entry = SurfaceEntry();
    m_strLastError = DisplayName(strFile) + ": not enough memory to load it";
    return VbFalse;
  }
  return VbTrue;
}

// The rectangle is clipped to the source surface and to the back buffer;
// the part inside both is drawn and the result is True, also when nothing
// is left of it. Only an unloaded surface or a number outside 0..300 gives
// False.
Integer vbdd::BltDDS(Long TargetX, Long TargetY, Long Width, Long Height, Integer ddsIndex, Long SrcX, Long SrcY) {
  if (!m_bPicturesOn) {
    // Checked and answered as usual, nothing drawn.
    if (ddsIndex < 0 || ddsIndex > MaxSurface || !m_Surfaces[ddsIndex].Loaded) return VbFalse;
    return VbTrue;
  }
  return BltTo(m_BackBuffer.data(), TargetX, TargetY, Width, Height, ddsIndex, SrcX, SrcY);
}

Integer vbdd::BltTo(std::uint8_t* pTarget, Long TargetX, Long TargetY, Long Width, Long Height, Integer ddsIndex,
                    Long SrcX, Long SrcY, bool bKeyed) const {
  if (ddsIndex < 0 || ddsIndex > MaxSurface) return VbFalse;
  const SurfaceEntry& source = m_Surfaces[ddsIndex];
  if (!source.Loaded) return VbFalse;

  // 64-bit arithmetic: no sum of two Long values can overflow.
  long long nSrcLeft = SrcX, nSrcTop = SrcY;
  long long nSrcRight = nSrcLeft + Width, nSrcBottom = nSrcTop + Height;
  long long nDstLeft = TargetX, nDstTop = TargetY;
  // Clip to the source surface, moving the target with it.
  if (nSrcLeft < 0) { nDstLeft -= nSrcLeft; nSrcLeft = 0; }
  if (nSrcTop < 0) { nDstTop -= nSrcTop; nSrcTop = 0; }
  nSrcRight = std::min<long long>(nSrcRight, source.width);
  nSrcBottom = std::min<long long>(nSrcBottom, source.height);
  // Clip to the target picture, moving the source with it.
  if (nDstLeft < 0) { nSrcLeft -= nDstLeft; nDstLeft = 0; }
  if (nDstTop < 0) { nSrcTop -= nDstTop; nDstTop = 0; }
  nSrcRight = std::min<long long>(nSrcRight, nSrcLeft + (ScreenWidth - nDstLeft));
  nSrcBottom = std::min<long long>(nSrcBottom, nSrcTop + (ScreenHeight - nDstTop));
  if (nSrcRight <= nSrcLeft || nSrcBottom <= nSrcTop) return VbTrue;

  const std::size_t nRowPixels = static_cast<std::size_t>(nSrcRight - nSrcLeft);
  std::uint8_t* pDst = pTarget + nDstTop * ScreenWidth + nDstLeft;
  if (source.Pixels.Mirrored()) {
    // Seen column x is stored column width - 1 - x.
    const std::uint8_t* pLast = source.Pixels.data() + nSrcTop * source.width + (source.width - 1 - nSrcLeft);
    for (long long y = nSrcTop; y < nSrcBottom; ++y, pLast += source.width, pDst += ScreenWidth)
      CopyRowBackwards(pDst, pLast, nRowPixels, bKeyed);
    return VbTrue;
  }
  const std::uint8_t* pSrc = source.Pixels.data() + nSrcTop * source.width + nSrcLeft;
  for (long long y = nSrcTop; y < nSrcBottom; ++y, pSrc += source.width, pDst += ScreenWidth) {
    if (bKeyed) CopyKeyedRow(pDst, pSrc, nRowPixels);
    else std::memcpy(pDst, pSrc, nRowPixels);
  }
  return VbTrue;
}

Integer vbdd::Flip() {
  if (!m_bPicturesOn) return VbTrue;
  return Show(m_BackBuffer.data());
}

Integer vbdd::ShowPicture(const std::uint8_t* pPixels) { return Show(pPixels); }

Integer vbdd::Show(const std::uint8_t* pPixels) {
  if (!m_Platform.Present(pPixels, m_Palette.data())) return VbFalse;
  ++m_nFlips;
  m_Platform.GetTrace().Event("flip", {{"n", Trace::Num(m_nFlips)}});
  if (!m_strFramesDir.empty()) {
    char szName[48];
    if (m_bFramesByTime)
      std::snprintf(szName, sizeof szName, "/t%09lld-%06lld.bmp", m_Platform.GameTime(), m_nFlips);
    else
      std::snprintf(szName, sizeof szName, "/%06lld.bmp", m_nFlips);
    std::string strPath = m_strFramesDir + szName;
    if (!m_bFramesFailed && !WriteBitmap8(strPath, ScreenWidth, ScreenHeight, pPixels, m_Palette)) {
      // The run ends at the next event pass; no more pictures are tried.
      m_Platform.NoteWriteFailure("the picture", strPath, errno);
      m_bFramesFailed = true;
    }
  }
  return VbTrue;
}

void vbdd::ClearBack() {
  if (m_bPicturesOn) std::fill(m_BackBuffer.begin(), m_BackBuffer.end(), 0);
}

const SurfaceEntry& vbdd::Surface(int ddsIndex) const {
  if (ddsIndex < 0 || ddsIndex > MaxSurface)
    throw VbError(VbErrorCode::SubscriptOutOfRange,
                  "surface " + std::to_string(ddsIndex) + " outside 0.." + std::to_string(MaxSurface));
  return m_Surfaces[ddsIndex];
}

bool vbdd::SetSurface(int ddsIndex, int nWidth, int nHeight, const std::vector<std::uint8_t>& pixels) {
  if (ddsIndex < 0 || ddsIndex > MaxSurface) return false;
  if (nWidth < 1 || nHeight < 1 || nWidth > MaxBitmapSide || nHeight > MaxBitmapSide) return false;
  if (pixels.size() != std::size_t(nWidth) * nHeight) return false;
  SurfaceEntry& entry = m_Surfaces[ddsIndex];
  entry.width = static_cast<Integer>(nWidth);
  entry.height = static_cast<Integer>(nHeight);
  entry.Pixels = SharedPixels(std::make_shared<const std::vector<std::uint8_t>>(pixels));
  entry.Loaded = true;
  return true;
}

bool WriteBitmap8(const std::string& strPath, int nWidth, int nHeight, const std::uint8_t* pPixels,
                  const std::array<PaletteEntry, 256>& palette) {
  if (nWidth < 1 || nHeight < 1 || nWidth > MaxBitmapSide || nHeight > MaxBitmapSide || !pPixels) return false;
  const std::uint32_t nStride = (static_cast<std::uint32_t>(nWidth) + 3) & ~3u;
  const std::uint32_t nOffset = 14 + 40 + 256 * 4;
  const std::uint32_t nImage = nStride * static_cast<std::uint32_t>(nHeight);
  std::vector<std::uint8_t> bytes(nOffset + nImage, 0);
  auto Put16 = [&](std::size_t at, std::uint32_t v) {
    bytes[at] = static_cast<std::uint8_t>(v);
    bytes[at + 1] = static_cast<std::uint8_t>(v >> 8);
  };
  auto Put32 = [&](std::size_t at, std::uint32_t v) {
    Put16(at, v & 0xFFFF);
    Put16(at + 2, v >> 16);
  };
  bytes[0] = 'B';
  bytes[1] = 'M';
  Put32(2, nOffset + nImage);
  Put32(10, nOffset);
  Put32(14, 40);
  Put32(18, static_cast<std::uint32_t>(nWidth));
  Put32(22, static_cast<std::uint32_t>(nHeight));
  Put16(26, 1);
  Put16(28, 8);
  Put32(34, nImage);
  Put32(38, 2835);
  Put32(42, 2835);
  Put32(46, 256);
  for (std::size_t i = 0; i < 256; ++i) {
    bytes[54 + 4 * i] = palette[i].Blue;
    bytes[54 + 4 * i + 1] = palette[i].Green;
    bytes[54 + 4 * i + 2] = palette[i].Red;
  }
  // Rows bottom to top.
  for (int y = 0; y < nHeight; ++y)
    std::memcpy(bytes.data() + nOffset + std::size_t(nHeight - 1 - y) * nStride, pPixels + std::size_t(y) * nWidth,
                static_cast<std::size_t>(nWidth));
  errno = 0;
  std::string strCause;
  std::FILE* pFile = OpenOutputFile(strPath, strCause);
  if (!pFile) return false;
  const bool bWritten = std::fwrite(bytes.data(), 1, bytes.size(), pFile) == bytes.size();
  const int nError = errno;
  const bool bClosed = std::fclose(pFile) == 0;
  if (!bWritten) errno = nError;
  return bWritten && bClosed;
}
