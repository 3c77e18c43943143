// SplitMix64-seeded xorshift generator: small, fast and identical on every
// machine, which is what repeatable runs need.
#include "base/vb_random.h"

// Seed and Reseed each mix a 64-bit number through SplitMix into a starting state; Rnd steps that
// state and scales the top bits of a product to a fraction.
static std::uint64_t SplitMix(std::uint64_t& nX) {
  std::uint64_t nZ = (nX += 0x9E3779B97F4A7C15ULL);
  nZ = (nZ ^ (nZ >> 30)) * 0xBF58476D1CE4E5B9ULL;
  nZ = (nZ ^ (nZ >> 27)) * 0x94D049BB133111EBULL;
  return nZ ^ (nZ >> 31);
}

void VbRandom::Seed(std::uint64_t nSeed) {
  m_nStartSeed = nSeed;
  m_nReseeds = 0;
  std::uint64_t nX = nSeed;
  m_nState = SplitMix(nX);
  // Shifts and XORs of zero stay zero, so a zero state would make Rnd return 0 for good.
  if (m_nState == 0) m_nState = 0x2545F4914F6CDD1DULL;
}

void VbRandom::Reseed() {
  ++m_nReseeds;
  std::uint64_t nX = m_nStartSeed ^ (m_nReseeds * 0xD1B54A32D192ED03ULL);
  m_nState = SplitMix(nX);
  if (m_nState == 0) m_nState = 0x2545F4914F6CDD1DULL;
}

Single VbRandom::Rnd() {
  m_nState ^= m_nState >> 12;
  m_nState ^= m_nState << 25;
  m_nState ^= m_nState >> 27;
  std::uint64_t nOut = m_nState * 0x2545F4914F6CDD1DULL;
  // 24 bits fit a Single exactly, so the largest draw, 16777215/16777216, is not rounded up to 1.
  return static_cast<Single>(static_cast<double>(nOut >> 40) / 16777216.0);
}
