// The content folder as the checks see it: pictures through the graphics
// layer and the bitmap decoder, sounds through the wave reader and converter.
#include "check_common.h"

#include <exception>
#include <filesystem>

#include "base/game_path.h"
#include "media/bitmap_decode.h"
#include "media/vbds.h"
#include "platform/headless_platform.h"

namespace {

// The rate the sound layer converts to on the real device.
constexpr int DeviceRate = 44100;
// A scratch surface number for loading pictures (never one the checks read
// back by number).
constexpr Integer ScratchSurface = 300;

}  // namespace

std::string SizeText(int nWidth, int nHeight) { return std::to_string(nWidth) + " x " + std::to_string(nHeight); }

// The platform is created first because the graphics layer is built on a reference to it. The
// members are declared in the same order, so the graphics layer is also destroyed first; keep that
// order.
ContentFolder::ContentFolder(const std::string& strDir) : m_strDir(strDir) {
  m_pPlatform = CreateHeadlessPlatform(Script{});
  m_pGfx = std::make_unique<vbdd>(*m_pPlatform);
  const std::string strPalette = PathOf("logo/pallete.bmp");
  // Without the palette file Init is not called at all: m_bPalette stays false, m_Palette stays
  // zeroed, and CheckPicture then skips the comparison of colour tables.
  if (Exists("logo/pallete.bmp")) {
    m_pGfx->Init(strPalette);
    m_bPalette = m_pGfx->HasPalette();
    if (m_bPalette) m_Palette = m_pGfx->Palette();
  }
}

ContentFolder::~ContentFolder() = default;

std::string ContentFolder::PathOf(const std::string& strName) const {
  std::string strDir = m_strDir;
  // "data" and "data/" both give "data/logo/no.bmp", while an empty folder name leaves the path
  // relative to the working directory.
  if (!strDir.empty() && strDir.back() != '/') strDir += '/';
  return strDir + strName;
}

bool ContentFolder::Exists(const std::string& strName) const {
  // With an error code passed in, a failed file query gives false instead of throwing. A directory
  // of that name counts as missing too.
  std::error_code ec;
  return std::filesystem::is_regular_file(ResolveGamePath(PathOf(strName)), ec);
}

bool ContentFolder::CheckPicture(const std::string& strName, int nMinWidth, int nMinHeight,
                                 const std::string& strUse, Findings& findings, int* pWidth, int* pHeight) {
  if (!Exists(strName)) {
    findings.Error(strName, "missing (" + strUse + ")");
    return false;
  }
  const std::string strPath = PathOf(strName);
  try {
    // Every picture is loaded into the same surface number, so the size has to be read before the
    // next call.
    if (!IsTrue(m_pGfx->CreateDDS(m_pGfx->dd, strPath, ScratchSurface, VbFalse))) {
      findings.Error(strName, "the game cannot load it: " + m_pGfx->LastError());
      return false;
    }
    const SurfaceEntry& surface = m_pGfx->Surface(ScratchSurface);
    const int nWidth = surface.width, nHeight = surface.height;
    if (pWidth) *pWidth = nWidth;
    if (pHeight) *pHeight = nHeight;
    // A picture that is too small still goes through the colour checks, so one run reports both
    // faults. The result is then false although the picture loaded, and its size has already been
    // handed out.
    bool bFits = true;
    if (nWidth < nMinWidth || nHeight < nMinHeight) {
      findings.Error(strName, SizeText(nWidth, nHeight) + ", but the game draws " + SizeText(nMinWidth, nMinHeight) +
                                  " of it (" + strUse + ")");
      bFits = false;
    }
    // The file is decoded a second time, apart from the surface, to get at its own colour table.
    DecodedBitmap bitmap;
    std::string strError;
    if (!DecodeBitmapFile(strPath, bitmap, strError)) {
      findings.Error(strName, "unreadable: " + strError);
      return false;
    }
    // This test also guards the loop below, which indexes exactly 256 entries. Neither colour
    // warning changes the result.
    if (!bitmap.Indexed || bitmap.ColourTable.size() != 256) {
      findings.Warning(strName, "not an 8-bit picture with a 256-colour table: its colours are matched to the "
                                "game palette when it loads");
    } else if (m_bPalette) {
      for (std::size_t i = 0; i < 256; ++i) {
        const auto& c = bitmap.ColourTable[i];
        const PaletteEntry& p = m_Palette[i];
        if (c[0] != p.Red || c[1] != p.Green || c[2] != p.Blue) {
          findings.Warning(strName, "colour table differs from logo/pallete.bmp at entry " + std::to_string(i) +
                                        ": its colours are matched to the game palette when it loads");
          // One warning per picture is enough: a table that differs at entries 3 and 7 is reported
          // for entry 3 only.
          break;
        }
      }
    }
    return bFits;
  } catch (const std::exception& e) {
    findings.Error(strName, std::string("the game's picture reader failed: ") + e.what());
    return false;
  }
}

bool ContentFolder::CheckWave(const std::string& strName, Findings& findings, double* pSeconds) {
  if (!Exists(strName)) {
    findings.Error(strName, "missing");
    return false;
  }
  try {
    WaveData wave;
    std::string strError;
    if (!ReadWaveFile(PathOf(strName), wave, strError)) {
      findings.Error(strName, "the game's wave reader refuses it: " + strError);
      return false;
    }
    if (!wave.Warning.empty()) findings.Warning(strName, wave.Warning);
    std::vector<std::int16_t> samples;
    if (!ConvertWave(wave, DeviceRate, samples, strError)) {
      findings.Error(strName, "the sound layer cannot play it: " + strError);
      return false;
    }
    if (samples.empty()) {
      findings.Error(strName, "holds no samples: nothing would be heard");
      return false;
    }
    // Two samples make one moment of sound, so 441000 samples are 220500 pairs, or 5.0 seconds at
    // 44100. The length is written only on success.
    if (pSeconds) *pSeconds = static_cast<double>(samples.size() / 2) / DeviceRate;
    return true;
  } catch (const std::exception& e) {
    findings.Error(strName, std::string("the game's wave reader failed: ") + e.what());
    return false;
  }
}

bool ContentFolder::ClaimPicture(const std::string& strName, PictureSize plain, const PictureSize* pMirrored,
                                 PictureBudget& budget, Findings& findings) {
  BitmapReader reader;
  std::string strError;
  // True here lets the caller go on to its next picture, with nothing claimed from the budget.
  if (!reader.Open(ResolveGamePath(PathOf(strName)), strName, strError)) return true;
  const PictureParts parts = KeptParts(reader.Size(), plain, pMirrored);
  std::string strFault;
  bool bFits = budget.Claim(parts.Plain, strFault);
  // The mirrored part is claimed only when it is not shared with the plain one, so shared pixels
  // count once. The budget keeps its total between calls, so the error names the picture that
  // crossed the limit, not the largest one.
  if (bFits && pMirrored && !parts.Shared) bFits = budget.Claim(parts.Mirrored, strFault);
  if (!bFits) findings.Error(strName, strFault + ": the game refuses it");
  return bFits;
}
