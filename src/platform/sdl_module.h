// The contract between the game and its SDL platform module
// (lib/tagfight/tagfight-sdl.so beside the program's folder): the window,
// the audio device and the gamepads on SDL2 and SDL2_mixer. A headless run
// and --version never open it, so they map none of SDL's libraries. The
// module exports one table under SdlModuleSymbol, and the game takes it
// only when its ABI number and version are the game's own. The module is
// built from the same sources as the game and calls the game's own code
// (the platform base, traces, files) in the program that loads it.
#pragma once

#include <memory>
#include <string>

#include "platform/sdl_platform.h"

// Raised whenever Platform, InputPlatform, SdlPlatformOptions or this table
// changes in a way the module sees.
constexpr int SdlModuleAbi = 1;
// The module's file, relative to the program's folder.
inline constexpr const char* SdlModuleFile = "../lib/tagfight/tagfight-sdl.so";
inline constexpr const char* SdlModuleSymbol = "tagfight_sdl_module";

struct SdlModuleTable {
  int Abi;
  const char* Version;  // the game version it was built with
  // CreateSdlPlatform of the module (platform/sdl_platform.h).
  std::unique_ptr<Platform> (*Create)(const SdlPlatformOptions& options, std::string& strError);
};

// Opens the module on first use (it stays loaded until the program ends:
// the platform it makes runs its code) and makes the SDL platform with it.
// Null with strError when the module cannot be loaded, is not the one of
// this game, or the display cannot be opened.
std::unique_ptr<Platform> OpenSdlPlatform(const SdlPlatformOptions& options, std::string& strError);
