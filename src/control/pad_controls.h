// Gamepads and remapped keys as the sides' keys. The fight and the menus
// only ever see the game's own key codes (W A S D R T F G for side 1, the
// arrows and Home, Page Up, End, Page Down for side 2); this file turns the
// keys the player chose, and the pads' buttons and sticks, into them. Used
// by the game screen's key and pad events.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "base/vb_types.h"
#include "config/settings.h"
#include "platform/pad_source.h"

// The player's keys as the game's own: a key bound to an action gives that
// action's own key code; a key of the game's layout whose action was bound
// elsewhere gives nothing (0); every other key stays itself.
class KeyRemap {
 public:
  KeyRemap();
  void SetBindings(const Settings& settings);
  Integer GameKey(Integer KeyCode) const;

 private:
  std::array<Integer, 256> m_Codes{};
};

// The left stick counts as a direction beyond this share of its travel.
constexpr int PadDeadZone = 13107;  // 0.4 x 32767

// One key event a pad gives: down or up of a game key code.
struct PadKey {
  bool Down = true;
  Integer KeyCode = 0;
};

class PadControls {
 public:
  // Which side the first pads play: in the one-player modes the first pad is
  // side 2; with two players the first is side 1 and the second side 2;
  // bSwap exchanges the sides.
  void SetBindings(const Settings& settings) { m_Buttons = settings.PadButtons; }
  void SetSwap(bool bSwap) { m_bSwap = bSwap; }
  // The side a pad plays now, 0 for none.
  int SideOf(int nPad, bool bTwoPlayers) const;
  // Turns one pad event into key events, in order. A removed pad releases
  // every key it held; a release always gives the code its press gave, even
  // when the pad has changed sides meanwhile. Start gives vk::PadStart, Back Esc.
  std::vector<PadKey> Handle(const PadEvent& event, bool bTwoPlayers);
  // Pads connected now, in the order they came.
  const std::vector<int>& Connected() const { return m_Order; }

 private:
  struct Pad {
    int Number = 0;
    std::array<bool, PadButtonCount> Buttons{};
    int LeftX = 0, LeftY = 0;
    std::array<Integer, ActionCount> SentAction{};  // key code each held action gave, 0 when not held
    Integer SentStart = 0, SentBack = 0;
  };
  Pad* Find(int nPad);
  bool ActionHeld(const Pad& pad, int nSide, int nAction) const;
  void Update(Pad& pad, int nSide, std::vector<PadKey>& keys);
  void ReleaseAll(Pad& pad, std::vector<PadKey>& keys);

  std::array<std::array<PadButton, ActionCount>, 2> m_Buttons = DefaultSettings().PadButtons;
  bool m_bSwap = false;
  std::vector<int> m_Order;
  std::vector<Pad> m_Pads;
};
