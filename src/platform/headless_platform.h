// The headless platform: no window and no audio device; a virtual clock that
// jumps to the next due moment whenever nothing else is due, and scripted
// input. A run with the same seed and script is identical every time.
#pragma once

#include <memory>
#include <string>

#include "platform/platform.h"
#include "platform/script.h"

class HeadlessPlatform;

// Tick count at game time 0 (the real counter is far from 0 at start-up).
constexpr Long HeadlessTickBase = 1000000;

// bRealClock: game time follows the real clock and waits really wait (two
// headless games playing each other over the network); scripted times are
// then milliseconds since the start.
std::unique_ptr<Platform> CreateHeadlessPlatform(const Script& script, Long nTickBase = HeadlessTickBase,
                                                 bool bRealClock = false);
