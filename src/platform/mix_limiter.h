// The soft limiter on the game's mixed output: the sum of music, effects and
// voices never reaches full scale. Samples up to the knee pass unchanged
// (a mix that stays under it comes out bit for bit as it went in); above
// it they bend smoothly towards the ceiling and never pass it. Each sample
// is limited on its own, so the output depends on nothing but the input.
#pragma once

#include <cstddef>
#include <cstdint>

// Where the curve starts to bend (-4.5 dBFS) and what it never reaches
// (-2 dBFS, room for the peaks between samples to stay under -1 dBFS).
constexpr std::int32_t LimiterKnee = 19546;
constexpr std::int32_t LimiterCeiling = 26029;

// One sample through the limiter.
std::int16_t LimitSample(std::int16_t nSample);
// Limits nCount samples in place.
void LimitMix(std::int16_t* pSamples, std::size_t nCount);
