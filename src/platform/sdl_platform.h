// The real platform on SDL2: a full-screen (or --window) 640 x 480 picture
// scaled by whole numbers where it fits, keyboard events mapped to the game's
// key codes, SDL_mixer audio, and waiting on events instead of spinning.
#pragma once

#include <memory>
#include <vector>
#include <string>

#include "platform/platform.h"
#include "platform/script.h"

struct SdlPlatformOptions {
  bool Window = false;  // a window instead of full screen
  int Scale = 2;        // window scale
  std::string ScriptFile;  // scripted input, may be empty
  std::string RecordFile;  // write the keys pressed as a script, may be empty
  Script Input;            // scripted input already read (added to ScriptFile's)
  bool Smooth = false;     // smooth scaling to the largest 4:3 fit instead of whole numbers
  bool SmoothMotion = false;  // pictures at the display's refresh: presented in step with it (vsync)
  int MusicVolume = 100;   // 0..100, the music channels
  int EffectsVolume = 100; // 0..100, every other channel
  std::vector<int> MusicChannels;  // the channels that play music
  std::string PadMappingsFile;  // extra gamepad mappings, read when present
  std::string ScreenshotDir;    // where F12 saves the picture
};

// Null (with strError) when the display cannot be opened.
std::unique_ptr<Platform> CreateSdlPlatform(const SdlPlatformOptions& options, std::string& strError);
