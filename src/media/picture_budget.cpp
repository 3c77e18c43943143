// Counting the kept parts of a character's or a stage's pictures.
#include "media/picture_budget.h"

#include <algorithm>

namespace {

// Whole KiB, rounded up, so that an amount just past the limit never reads as
// the limit.
std::string KiB(std::uint64_t nBytes) { return std::to_string((nBytes + 1023) / 1024) + " KiB"; }

}  // namespace

bool PictureBudget::Claim(PictureSize part, std::string& strFault) {
  const std::uint64_t nBytes = std::uint64_t(std::max(part.Width, 0)) * std::uint64_t(std::max(part.Height, 0));
  if (m_nUsed + nBytes <= m_nLimit) {
    m_nUsed += nBytes;
    return true;
  }
  strFault = "its drawn part, " + std::to_string(part.Width) + " x " + std::to_string(part.Height) +
             ", would bring the pictures of " + m_strWhose + " to " + KiB(m_nUsed + nBytes) + ", more than the " +
             KiB(m_nLimit) + " (" + std::to_string(m_nLimit >> 20) + " MiB) they may take";
  return false;
}

PictureSize KeptPart(PictureSize whole, PictureSize asked) {
  return PictureSize{std::clamp(std::min(whole.Width, asked.Width), 1, MaxBitmapSide),
                     std::clamp(std::min(whole.Height, asked.Height), 1, MaxBitmapSide)};
}
