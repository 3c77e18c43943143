// The game's single pseudo-random generator. Rnd gives a uniform Single in
// [0, 1). Seeded at start-up from the clock or from --seed; a re-seed "from the
// clock" derives the next seed from the first one, so a run with a given seed
// repeats exactly.
#pragma once

#include <cstdint>

#include "base/vb_types.h"

class VbRandom {
 public:
  explicit VbRandom(std::uint64_t nSeed = 1) { Seed(nSeed); }

  void Seed(std::uint64_t nSeed);
  // Re-seeds as the game does "from the clock": the n-th re-seed of a run is
  // derived from the start seed, so runs repeat.
  void Reseed();
  // One draw, uniform in [0, 1), with 24 bits of precision.
  Single Rnd();

  std::uint64_t StartSeed() const { return m_nStartSeed; }

  // The generator's whole state, for saving a fight and restoring it.
  struct SavedState {
    std::uint64_t StartSeed = 1, Reseeds = 0, State = 0;
  };
  SavedState Save() const { return {m_nStartSeed, m_nReseeds, m_nState}; }
  void Restore(const SavedState& saved) {
    m_nStartSeed = saved.StartSeed;
    m_nReseeds = saved.Reseeds;
    m_nState = saved.State;
  }

 private:
  std::uint64_t m_nStartSeed = 1;
  std::uint64_t m_nReseeds = 0;
  std::uint64_t m_nState = 0;
};
