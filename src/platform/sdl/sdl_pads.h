// Gamepads on SDL2: game controllers from SDL's mapping database (and a
// gamecontrollerdb.txt of the player's), plain joysticks without a mapping
// as a fallback (first two axes, first eight buttons, the first hat as the
// d-pad). Each pad gets the lowest free number from 1 while it is connected.
// Used by the SDL platform only.
#pragma once

#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/pad_source.h"

class SdlPads {
 public:
  SdlPads() = default;
  ~SdlPads();
  SdlPads(const SdlPads&) = delete;
  SdlPads& operator=(const SdlPads&) = delete;

  // Starts SDL's game-controller subsystem and reads the extra mappings in
  // strMappingsFile when it exists; a failure is one line on stderr.
  void Open(const std::string& strMappingsFile);
  // Turns an SDL event into pad events for fnDeliver; false when it was no
  // pad event.
  bool Handle(const SDL_Event& event, const std::function<void(const PadEvent&)>& fnDeliver);

 private:
  struct Pad {
    int Number = 0;
    SDL_JoystickID Instance = -1;
    SDL_GameController* Controller = nullptr;  // or:
    SDL_Joystick* Joystick = nullptr;          // the fallback without a mapping
    int Zone[2] = {0, 0};                      // left stick x, y: -1, 0 or 1
    Uint8 Hat = SDL_HAT_CENTERED;
  };
  Pad* Find(SDL_JoystickID instance);
  int FreeNumber() const;
  void Add(int nDeviceIndex, bool bController, const std::function<void(const PadEvent&)>& fnDeliver);
  void Remove(SDL_JoystickID instance, const std::function<void(const PadEvent&)>& fnDeliver);
  void Axis(Pad& pad, int nAxis, int nValue, const std::function<void(const PadEvent&)>& fnDeliver);

  bool m_bStarted = false;
  std::vector<Pad> m_Pads;
};
