// The memory the pictures of one character or one stage may take, counted
// by the part of each picture that is kept (a picture held by two surfaces
// counts once). A small file may claim a large picture, and the data files
// may ask for large parts of it: every part is counted before it is
// decoded, and the one that would pass the limit is refused.
#pragma once

#include <cstdint>
#include <string>

#include "media/bitmap_decode.h"

// One character's pictures (sheet, its mirror, face, projectile images)
// and one stage's (back pictures, floor, item). The largest of the game's
// own characters takes 2.5 MiB, the largest of its stages 0.7 MiB.
constexpr std::uint64_t MaxCharacterPictureBytes = std::uint64_t(16) << 20;
constexpr std::uint64_t MaxStagePictureBytes = std::uint64_t(16) << 20;

class PictureBudget {
 public:
  // strWhose names the owner in messages ("character a", "the stage of a").
  PictureBudget(std::string strWhose, std::uint64_t nLimit) : m_strWhose(std::move(strWhose)), m_nLimit(nLimit) {}
  // Counts a part kept of a picture; false, with the fault (for a message
  // after the picture's name), when it would take the pictures past the
  // limit (it is then not counted).
  bool Claim(PictureSize part, std::string& strFault);
  // Counts pixels already held (pictures loaded before).
  void Add(std::uint64_t nBytes) { m_nUsed += nBytes; }
  std::uint64_t Used() const { return m_nUsed; }

 private:
  std::string m_strWhose;
  std::uint64_t m_nLimit;
  std::uint64_t m_nUsed = 0;
};

// The part of a picture of size whole kept for a part asked for: the two
// cut to each other.
PictureSize KeptPart(PictureSize whole, PictureSize asked);
