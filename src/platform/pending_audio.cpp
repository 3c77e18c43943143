// Placeholder until the SDL audio device lands; its owner deletes this file.
#include "platform/sdl_audio.h"
std::unique_ptr<AudioDevice> CreateSdlAudioDevice(std::string& e) { e = "pending"; return nullptr; }
