// The audio device of the real game on SDL2_mixer: one mixer channel per
// sound buffer (31) and one for the intro movies' sound, signed 16-bit stereo.
#pragma once

#include <memory>
#include <string>

#include "platform/platform.h"

// Opens the default audio device; null (with strError) when there is none.
std::unique_ptr<AudioDevice> CreateSdlAudioDevice(std::string& strError);
