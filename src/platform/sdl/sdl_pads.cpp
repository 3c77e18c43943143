// Gamepads on SDL2: connecting, removing, buttons, the left stick and the
// d-pad, as numbered pads with SDL's game-controller names.
#include "platform/sdl/sdl_pads.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/game_file.h"

namespace {

// SDL's own button and axis orders are those of PadButton and PadAxis.
static_assert(SDL_CONTROLLER_BUTTON_A == static_cast<int>(PadButton::A));
// With the check on the first button, this pins both ends of the button order, because Handle
// casts SDL's button number straight to PadButton. An enum that shifts at either end stops the
// build instead of swapping buttons.
static_assert(SDL_CONTROLLER_BUTTON_DPAD_RIGHT == static_cast<int>(PadButton::DpadRight));
static_assert(SDL_CONTROLLER_AXIS_TRIGGERRIGHT == static_cast<int>(PadAxis::TriggerRight));

// The fallback's first eight buttons, in the order most pads number them.
constexpr PadButton FallbackButtons[8] = {PadButton::A, PadButton::B, PadButton::X, PadButton::Y,
                                          PadButton::LeftShoulder, PadButton::RightShoulder,
                                          PadButton::Back, PadButton::Start};

// A stick position as the game reads it: well to one side, or centred.
constexpr int ZoneLimit = 13107;  // 0.4 of the travel
// Both limits are exclusive: 13107 still counts as centred, 13108 gives 1 and -13108 gives -1.
int ZoneOf(int nValue) { return nValue < -ZoneLimit ? -1 : nValue > ZoneLimit ? 1 : 0; }

}  // namespace

SdlPads::~SdlPads() {
  for (Pad& pad : m_Pads) {
    if (pad.Controller) SDL_GameControllerClose(pad.Controller);
    if (pad.Joystick) SDL_JoystickClose(pad.Joystick);
  }
  if (m_bStarted) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// No failure here is fatal: each path just returns, and a problem with the extra file leaves SDL's
// own mappings in use.
void SdlPads::Open(const std::string& strMappingsFile) {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    std::fprintf(stderr, "tagfight: no gamepads: %s\n", SDL_GetError());
    return;
  }
  // Tells the destructor that there is a started subsystem to quit.
  m_bStarted = true;
  if (strMappingsFile.empty()) return;
  // Read by the game (a regular file of a bounded size, never a FIFO that
  // would block the start) and handed to SDL from memory.
  constexpr std::uint64_t MaxMappingsBytes = 8u << 20;
  std::vector<std::uint8_t> bytes;
  FileFault eFault = FileFault::None;
  std::string strFault;
  if (!ReadGameFile(strMappingsFile, MaxMappingsBytes, bytes, eFault, strFault)) {
    // The extra file is optional, so its absence is passed over in silence and only other faults
    // are reported.
    if (eFault != FileFault::Missing)
      std::fprintf(stderr, "tagfight: %s: the pad mappings cannot be read: %s\n", strMappingsFile.c_str(), strFault.c_str());
    return;
  }
  // SDL refuses a memory stream of zero bytes, so without this return an empty file would be
  // reported as unreadable.
  if (bytes.empty()) return;
  // The stream reads from bytes without copying, so the vector must outlive the call below. The 8
  // MiB cap keeps the size well within an int.
  SDL_RWops* pMemory = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  // The argument 1 makes SDL close the stream itself. The result is the number of mappings added,
  // so 0 is no error.
  if (pMemory == nullptr || SDL_GameControllerAddMappingsFromRW(pMemory, 1) < 0)
    std::fprintf(stderr, "tagfight: %s: the pad mappings cannot be read: %s\n", strMappingsFile.c_str(), SDL_GetError());
}

// The pointer leads into m_Pads and holds only until a pad is added or removed. Null means that no
// open pad has this id.
SdlPads::Pad* SdlPads::Find(SDL_JoystickID instance) {
  for (Pad& pad : m_Pads)
    if (pad.Instance == instance) return &pad;
  return nullptr;
}

// Tries 1, 2, 3 and so on against the connected pads: with 1 and 3 in use it returns 2, with none
// it returns 1. It ends at the latest one past the number of pads.
int SdlPads::FreeNumber() const {
  for (int n = 1;; ++n) {
    bool bUsed = false;
    for (const Pad& pad : m_Pads) bUsed = bUsed || pad.Number == n;
    if (!bUsed) return n;
  }
}

// SDL's "added" events carry a device index, which is good only for opening. Later events name the
// pad by its instance id, so that is what gets stored.
void SdlPads::Add(int nDeviceIndex, bool bController, const std::function<void(const PadEvent&)>& fnDeliver) {
  Pad pad;
  if (bController) {
    pad.Controller = SDL_GameControllerOpen(nDeviceIndex);
    if (!pad.Controller) return;
    pad.Instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad.Controller));
  } else {
    pad.Joystick = SDL_JoystickOpen(nDeviceIndex);
    if (!pad.Joystick) return;
    pad.Instance = SDL_JoystickInstanceID(pad.Joystick);
    const char* szName = SDL_JoystickName(pad.Joystick);
    char szGuid[40] = "";
    SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(pad.Joystick), szGuid, sizeof szGuid);
    std::fprintf(stderr,
                 "tagfight: the pad \"%s\" (%s) has no mapping: its first two axes and eight buttons are used; "
                 "a line for it in gamecontrollerdb.txt in the settings folder maps it\n",
                 szName ? szName : "unnamed", szGuid);
  }
  if (Find(pad.Instance)) {
    // Already open (SDL reports a controller as a joystick too).
    if (pad.Controller) SDL_GameControllerClose(pad.Controller);
    if (pad.Joystick) SDL_JoystickClose(pad.Joystick);
    return;
  }
  pad.Number = FreeNumber();
  m_Pads.push_back(pad);
  PadEvent added;
  added.What = PadEvent::Kind::Add;
  added.Pad = pad.Number;
  fnDeliver(added);
}

// An id that is not in the list does nothing, which matters because SDL reports the removal of a
// controller as a joystick removal too.
void SdlPads::Remove(SDL_JoystickID instance, const std::function<void(const PadEvent&)>& fnDeliver) {
  for (auto it = m_Pads.begin(); it != m_Pads.end(); ++it) {
    if (it->Instance != instance) continue;
    // Filled in before the erase, which destroys the pad and makes the iterator invalid.
    PadEvent removed;
    removed.What = PadEvent::Kind::Remove;
    removed.Pad = it->Number;
    if (it->Controller) SDL_GameControllerClose(it->Controller);
    if (it->Joystick) SDL_JoystickClose(it->Joystick);
    m_Pads.erase(it);
    fnDeliver(removed);
    return;
  }
}

void SdlPads::Axis(Pad& pad, int nAxis, int nValue, const std::function<void(const PadEvent&)>& fnDeliver) {
  // Only the left stick steers, and only a change of side matters: the
  // stick's trembling around the middle is no event.
  if (nAxis < 0 || nAxis > 1) return;
  int nZone = ZoneOf(nValue);
  // For example, a move from 0 to 20000 delivers one event, going on to 30000 none, and falling
  // back to 5000 one with the value 0.
  if (nZone == pad.Zone[nAxis]) return;
  pad.Zone[nAxis] = nZone;
  PadEvent moved;
  moved.What = PadEvent::Kind::Axis;
  moved.Pad = pad.Number;
  moved.Axis = nAxis == 0 ? PadAxis::LeftX : PadAxis::LeftY;
  // The receiver gets full deflection or the centre, never the raw position: -32767, 0 or 32767.
  moved.Value = nZone * 32767;
  fnDeliver(moved);
}

// True means that the event is of a pad type, even if it was ignored because the pad is unknown or
// the button has no use. fnDeliver is called before this returns and may run several times for one
// hat event.
bool SdlPads::Handle(const SDL_Event& event, const std::function<void(const PadEvent&)>& fnDeliver) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
      Add(event.cdevice.which, true, fnDeliver);
      return true;
    case SDL_JOYDEVICEADDED:
      // A pad with a mapping is left to its own controller event, so that it is not opened as a
      // plain joystick.
      if (!SDL_IsGameController(event.jdevice.which)) Add(event.jdevice.which, false, fnDeliver);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_JOYDEVICEREMOVED:
      Remove(event.type == SDL_CONTROLLERDEVICEREMOVED ? event.cdevice.which : event.jdevice.which, fnDeliver);
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      Pad* pPad = Find(event.cbutton.which);
      // The bound keeps the cast below within PadButton.
      if (!pPad || !pPad->Controller || event.cbutton.button >= PadButtonCount) return true;
      PadEvent pressed;
      pressed.What = event.type == SDL_CONTROLLERBUTTONDOWN ? PadEvent::Kind::Down : PadEvent::Kind::Up;
      pressed.Pad = pPad->Number;
      pressed.Button = static_cast<PadButton>(event.cbutton.button);
      fnDeliver(pressed);
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      Pad* pPad = Find(event.caxis.which);
      // A mapped controller also sends raw joystick events. The Controller test here and the
      // Joystick tests below let each pad through by one route only, so nothing is delivered
      // twice.
      if (pPad && pPad->Controller) Axis(*pPad, event.caxis.axis, event.caxis.value, fnDeliver);
      return true;
    }
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP: {
      Pad* pPad = Find(event.jbutton.which);
      // FallbackButtons has eight entries; a higher button number would read past its end.
      if (!pPad || !pPad->Joystick || event.jbutton.button >= 8) return true;
      PadEvent pressed;
      pressed.What = event.type == SDL_JOYBUTTONDOWN ? PadEvent::Kind::Down : PadEvent::Kind::Up;
      pressed.Pad = pPad->Number;
      pressed.Button = FallbackButtons[event.jbutton.button];
      fnDeliver(pressed);
      return true;
    }
    case SDL_JOYAXISMOTION: {
      Pad* pPad = Find(event.jaxis.which);
      if (pPad && pPad->Joystick) Axis(*pPad, event.jaxis.axis, event.jaxis.value, fnDeliver);
      return true;
    }
    case SDL_JOYHATMOTION: {
      Pad* pPad = Find(event.jhat.which);
      if (!pPad || !pPad->Joystick || event.jhat.hat != 0) return true;
      const struct {
        Uint8 Bit;
        PadButton Button;
      } directions[] = {{SDL_HAT_UP, PadButton::DpadUp}, {SDL_HAT_DOWN, PadButton::DpadDown},
                        {SDL_HAT_LEFT, PadButton::DpadLeft}, {SDL_HAT_RIGHT, PadButton::DpadRight}};
      for (const auto& direction : directions) {
        // A hat reports all its directions at once, diagonals as two bits. Going from up to
        // up-right, only DpadRight goes down; going on to right, only DpadUp is released.
        bool bWas = (pPad->Hat & direction.Bit) != 0, bIs = (event.jhat.value & direction.Bit) != 0;
        if (bWas == bIs) continue;
        PadEvent pressed;
        pressed.What = bIs ? PadEvent::Kind::Down : PadEvent::Kind::Up;
        pressed.Pad = pPad->Number;
        pressed.Button = direction.Button;
        fnDeliver(pressed);
      }
      // Stored after the loop, since each direction is compared with the old position. pPad must
      // still be valid here, so fnDeliver must not add or remove pads.
      pPad->Hat = event.jhat.value;
      return true;
    }
    default:
      return false;
  }
}
