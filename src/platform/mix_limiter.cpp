#include "platform/mix_limiter.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The curve above the knee, by how far a sample is over it: a tanh that
// starts with slope 1 and flattens towards the ceiling. One entry for each
// value a 16-bit sample can be over the knee.
constexpr std::int32_t Overs = 32768 - LimiterKnee + 1;

const std::array<std::int16_t, Overs>& Curve() {
  static const std::array<std::int16_t, Overs> curve = [] {
    std::array<std::int16_t, Overs> c{};
    const double dRoom = LimiterCeiling - LimiterKnee;
    for (std::int32_t n = 0; n < Overs; ++n) {
      const double dOut = LimiterKnee + dRoom * std::tanh(n / dRoom);
      // Never the ceiling itself, and never above the input.
      c[static_cast<std::size_t>(n)] =
          static_cast<std::int16_t>(std::min<double>({std::floor(dOut), LimiterCeiling - 1.0, LimiterKnee + n * 1.0}));
    }
    return c;
  }();
  return curve;
}

}  // namespace

std::int16_t LimitSample(std::int16_t nSample) {
  const std::int32_t n = nSample;
  if (n <= LimiterKnee && n >= -LimiterKnee) return nSample;
  const std::int32_t nOver = (n > 0 ? n : -n) - LimiterKnee;
  const std::int16_t nOut = Curve()[static_cast<std::size_t>(nOver)];
  return n > 0 ? nOut : static_cast<std::int16_t>(-nOut);
}

void LimitMix(std::int16_t* pSamples, std::size_t nCount) {
  for (std::size_t i = 0; i < nCount; ++i) pSamples[i] = LimitSample(pSamples[i]);
}
