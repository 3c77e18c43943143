// What the checks of the content checker share: a content folder opened with
// the game's own readers (the graphics layer on a headless platform for the
// pictures, the wave reader, the movie decoder), each reporting a finding that
// names the file and the fault instead of failing.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "findings.h"
#include "media/picture_budget.h"
#include "media/vbdd.h"
#include "platform/platform.h"

class ContentFolder {
 public:
  explicit ContentFolder(const std::string& strDir);
  ~ContentFolder();

  // strName: a game file name relative to the folder, '/' separated.
  std::string PathOf(const std::string& strName) const;
  bool Exists(const std::string& strName) const;

  // The palette of "logo/pallete.bmp" as the game reads it (false when it
  // could not be read; every bitmap is then compared with nothing).
  bool HasPalette() const { return m_bPalette; }
  const std::array<PaletteEntry, 256>& Palette() const { return m_Palette; }

  // Loads a picture as the game does and reports it when missing, unreadable,
  // smaller than nMinWidth x nMinHeight (the part the game draws), or not 8-bit
  // with the game palette (a warning: the game maps the colours). Returns true
  // when the game can load it; its size goes to pWidth / pHeight.
  bool CheckPicture(const std::string& strName, int nMinWidth, int nMinHeight, const std::string& strUse,
                    Findings& findings, int* pWidth = nullptr, int* pHeight = nullptr);
  // Reads a wave file with the game's wave reader and converts it as the sound
  // layer does; reports a missing, unreadable or empty sound. pSeconds: its
  // length.
  bool CheckWave(const std::string& strName, Findings& findings, double* pSeconds = nullptr);
  // Counts the parts of a picture the game keeps (drawn plain as plain and,
  // with pMirrored, mirrored as *pMirrored) against budget as the game's
  // loaders do, and reports the picture that takes it past its limit, as
  // the game refuses it. False then; true too for a picture that cannot be
  // read (CheckPicture reports it).
  bool ClaimPicture(const std::string& strName, PictureSize plain, const PictureSize* pMirrored, PictureBudget& budget,
                    Findings& findings);

 private:
  std::string m_strDir;
  std::unique_ptr<Platform> m_pPlatform;
  std::unique_ptr<vbdd> m_pGfx;
  std::array<PaletteEntry, 256> m_Palette{};
  bool m_bPalette = false;
};

// Stage folders "ca".."cl": back.dat and the stage pictures.
void CheckStages(const std::string& strDir, Findings& findings);

// "640 x 480".
std::string SizeText(int nWidth, int nHeight);
