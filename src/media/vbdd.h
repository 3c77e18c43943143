// The graphics layer: a 640 x 480 back buffer of palette indices under one
// 256-entry palette, numbered off-screen surfaces 0..300 loaded from bitmap
// files (plain or mirrored), colour-keyed blits (index 0 is transparent) and
// Flip, which shows the back buffer. Used by every drawing step. The layer
// clips every blit to both surfaces, so no caller can read or write outside
// a surface.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/vb_types.h"
#include "media/bitmap_decode.h"
#include "platform/platform.h"

// The display device token that CreateDDS takes first (callers pass Gfx.dd).
struct DisplayDevice {};

// A surface's pixels, read only once loaded, and shared by every surface
// loaded from the same unchanged file onto the same palette (a character in
// two slots of a side holds its sheets once). A mirrored surface shares the
// pixels of the picture as stored and is seen with each row read from its
// end: a sheet and its mirror image hold one copy.
class SharedPixels {
 public:
  SharedPixels() = default;
  // nMirrorWidth > 0: seen mirrored left to right, in rows of that width.
  explicit SharedPixels(std::shared_ptr<const std::vector<std::uint8_t>> p, int nMirrorWidth = 0)
      : m_p(std::move(p)), m_nMirrorWidth(nMirrorWidth > 0 ? static_cast<std::size_t>(nMirrorWidth) : 0) {}
  // The pixels as stored (unmirrored).
  const std::vector<std::uint8_t>& Get() const { return m_p ? *m_p : Empty(); }
  bool Mirrored() const { return m_nMirrorWidth > 0; }
  std::size_t size() const { return Get().size(); }
  bool empty() const { return Get().empty(); }
  // As stored; the same as seen unless Mirrored.
  const std::uint8_t* data() const { return Get().data(); }
  std::vector<std::uint8_t>::const_iterator begin() const { return Get().begin(); }
  std::vector<std::uint8_t>::const_iterator end() const { return Get().end(); }
  // Pixel i as seen, rows top to bottom.
  std::uint8_t operator[](std::size_t i) const {
    if (!Mirrored()) return Get()[i];
    return Get()[i - i % m_nMirrorWidth + (m_nMirrorWidth - 1 - i % m_nMirrorWidth)];
  }
  std::uint8_t front() const { return (*this)[0]; }
  // Compares the pixels as seen.
  friend bool operator==(const SharedPixels& a, const std::vector<std::uint8_t>& b) {
    if (!a.Mirrored()) return a.Get() == b;
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < b.size(); ++i)
      if (a[i] != b[i]) return false;
    return true;
  }

 private:
  static const std::vector<std::uint8_t>& Empty() {
    static const std::vector<std::uint8_t> none;
    return none;
  }
  std::shared_ptr<const std::vector<std::uint8_t>> m_p;
  std::size_t m_nMirrorWidth = 0;
};

// One numbered off-screen surface.
struct SurfaceEntry {
  bool Loaded = false;
  Integer width = 0;
  Integer height = 0;
  SharedPixels Pixels;  // width x height palette indices, rows top to bottom
};

class vbdd {
 public:
  static constexpr int ScreenWidth = 640;
  static constexpr int ScreenHeight = 480;
  static constexpr int MaxSurface = 300;

  explicit vbdd(Platform& platform);
  ~vbdd();
  vbdd(const vbdd&) = delete;
  vbdd& operator=(const vbdd&) = delete;

  DisplayDevice* dd = &m_Device;

  // Takes the display and loads the palette file strFile (exactly 256
  // entries after the 54 header bytes). A missing or unreadable palette
  // leaves no palette and Init still succeeds.
  Integer Init(const std::string& strFile);
  // Loads a bitmap file into surface ddsIndex (0..300), replacing it;
  // with bFlip it is seen mirrored left to right (sharing the pixels of the
  // picture as stored with its unmirrored surface). Index 0 is the colour key. Only
  // the part of the picture the surface's role draws is kept
  // (media/picture_roles.h); the second form keeps the top left keep.Width x
  // keep.Height of the picture as seen, for pictures whose drawn part the
  // data files give: of a mirrored one that is the file's top right, seen
  // mirrored. A part as wide as the file is shared by the plain and the
  // mirrored surface.
  Integer CreateDDS(DisplayDevice* pDevice, const std::string& strFile, Integer ddsIndex, Integer bFlip);
  Integer CreateDDS(DisplayDevice* pDevice, const std::string& strFile, Integer ddsIndex, Integer bFlip,
                    PictureSize keep);
  // The same with the part chosen by the size of the whole picture, read
  // from its headers before any pixel: plan sets the part kept, or refuses
  // the picture with a fault (which the error names the file for).
  using PartPlan = std::function<bool(PictureSize whole, PictureSize& keep, std::string& strFault)>;
  Integer CreateDDS(DisplayDevice* pDevice, const std::string& strFile, Integer ddsIndex, Integer bFlip,
                    const PartPlan& plan);
  // Copies Width x Height from (SrcX, SrcY) of surface ddsIndex to
  // (TargetX, TargetY) of the back buffer, skipping index-0 pixels.
  Integer BltDDS(Long TargetX, Long TargetY, Long Width, Long Height, Integer ddsIndex, Long SrcX, Long SrcY);
  // The same into another 640 x 480 picture of indices (pictures drawn
  // beside the back buffer); also with pictures off. Unkeyed, index 0 is
  // copied too.
  Integer BltTo(std::uint8_t* pTarget, Long TargetX, Long TargetY, Long Width, Long Height, Integer ddsIndex,
                Long SrcX, Long SrcY, bool bKeyed = true) const;
  // Shows the back buffer.
  Integer Flip();
  // Fills the back buffer with index 0.
  void ClearBack();

  // With pictures off, blits and Flip check and answer as usual but leave
  // the back buffer and the screen alone (ticks run again without output).
  void SetPicturesOn(bool bOn) { m_bPicturesOn = bOn; }
  bool PicturesOn() const { return m_bPicturesOn; }

  // Writes every flipped picture to strDir/NNNNNN.bmp (--frames).
  void SetFramesDir(const std::string& strDir) { m_strFramesDir = strDir; }
  bool WritesFrames() const { return !m_strFramesDir.empty(); }
  // Names the pictures of --frames by the game time they were shown at
  // instead: strDir/tMMMMMMMMM-NNNNNN.bmp (MMMMMMMMM milliseconds, NNNNNN
  // the picture's number), so that pictures shown between the fight's
  // ticks sort into their place.
  void SetFramesByTime(bool bByTime) { m_bFramesByTime = bByTime; }
  // Shows a 640 x 480 picture of indices other than the back buffer, as Flip
  // shows the back buffer (counted, traced and written alike).
  Integer ShowPicture(const std::uint8_t* pPixels);
  // Pictures shown so far.
  long long FlipCount() const { return m_nFlips; }

  // Read access for drawing tests and the picture writer.
  const std::uint8_t* BackBuffer() const { return m_BackBuffer.data(); }
  std::uint8_t* MutableBackBuffer() { return m_BackBuffer.data(); }
  const std::array<PaletteEntry, 256>& Palette() const { return m_Palette; }
  bool HasPalette() const { return m_bHasPalette; }
  const SurfaceEntry& Surface(int ddsIndex) const;
  // Puts a picture into a surface directly (tests and tools).
  bool SetSurface(int ddsIndex, int nWidth, int nHeight, const std::vector<std::uint8_t>& pixels);
  // Last load error text (names the file and the fault), for stderr lines.
  const std::string& LastError() const { return m_strLastError; }

 private:
  Platform& m_Platform;
  DisplayDevice m_Device;
  Integer Show(const std::uint8_t* pPixels);
  std::array<PaletteEntry, 256> m_Palette{};
  bool m_bHasPalette = false;
  std::array<SurfaceEntry, MaxSurface + 1> m_Surfaces;
  // Pixels of loaded pictures by file, its size and time, the way it was
  // loaded and the palette: a second surface of the same picture shares them.
  struct LoadedPicture {
    std::weak_ptr<const std::vector<std::uint8_t>> Pixels;
    Integer Width = 0, Height = 0;
  };
  std::map<std::string, LoadedPicture> m_Loaded;
  int m_nPalette = 0;  // counts Init calls: pictures are mapped onto the palette
  std::vector<std::uint8_t> m_BackBuffer;
  std::string m_strFramesDir;
  long long m_nFlips = 0;
  bool m_bPicturesOn = true;
  bool m_bFramesByTime = false;
  bool m_bFramesFailed = false;  // a picture of --frames could not be written (said once)
  std::string m_strLastError;
};

// Writes a 640 x 480 (or any size) picture of indices as an 8-bit BMP with
// the palette; used by --frames and by tools. Returns false on a write error,
// with errno telling why.
bool WriteBitmap8(const std::string& strPath, int nWidth, int nHeight, const std::uint8_t* pPixels,
                  const std::array<PaletteEntry, 256>& palette);
