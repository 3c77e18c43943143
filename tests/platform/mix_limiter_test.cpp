// The limiter on the mixed output: every sample value up to the knee passes
// unchanged, the rest bends monotonically under the ceiling, both signs alike.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/mix_limiter.h"

namespace {

TEST(MixLimiter, EverySampleValueUnderTheKneePassesAndNoneReachesTheCeiling) {
  std::int32_t nPrevious = -40000;
  for (std::int32_t n = -32768; n <= 32767; ++n) {
    const std::int32_t nOut = LimitSample(static_cast<std::int16_t>(n));
    if (n >= -LimiterKnee && n <= LimiterKnee) {
      ASSERT_EQ(nOut, n);
    } else {
      ASSERT_LT(std::abs(nOut), LimiterCeiling) << n;
      ASSERT_LE(std::abs(nOut), std::abs(n)) << n;
    }
    ASSERT_GE(nOut, nPrevious) << n;  // never turns back
    if (n > -32768) {
      ASSERT_EQ(LimitSample(static_cast<std::int16_t>(-n)), -nOut) << n;
    }
    nPrevious = nOut;
  }
  // Full scale comes out at least 2 dB under it; just over the knee it is
  // still almost as loud as it went in.
  EXPECT_LT(20 * std::log10(LimitSample(32767) / 32768.0), -2.0);
  EXPECT_GE(LimitSample(LimiterKnee + 100), LimiterKnee + 99);
}

TEST(MixLimiter, AQuietMixIsBitIdenticalAndALoudOneOnlyChangesItsPeaks) {
  std::vector<std::int16_t> quiet, loud;
  for (int i = 0; i < 4000; ++i) {
    quiet.push_back(static_cast<std::int16_t>(LimiterKnee * std::sin(i * 0.05)));
    loud.push_back(static_cast<std::int16_t>(32767 * std::sin(i * 0.05)));
  }
  std::vector<std::int16_t> limited = quiet;
  LimitMix(limited.data(), limited.size());
  EXPECT_EQ(limited, quiet);
  limited = loud;
  LimitMix(limited.data(), limited.size());
  for (std::size_t i = 0; i < loud.size(); ++i) {
    if (std::abs(loud[i]) <= LimiterKnee) {
      EXPECT_EQ(limited[i], loud[i]) << i;
    }
    EXPECT_LT(std::abs(limited[i]), LimiterCeiling) << i;
  }
}

}  // namespace
