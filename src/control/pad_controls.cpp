// Remapped keys and gamepads as the sides' own keys.
#include "control/pad_controls.h"

#include <algorithm>

#include "platform/keys.h"

namespace {

// Turns keyboard codes and gamepad events into the key codes of the default settings. KeyRemap
// looks keys up in a table rebuilt from the settings. PadControls keeps a record for each
// connected pad: Handle stores the event there, SideOf picks the side from the connection order,
// and Update compares what is held with the codes already sent, so only changes become key events.
// A pad must be added before its other events count.
const Settings& Defaults() {
  static const Settings s_Defaults = DefaultSettings();
  return s_Defaults;
}

}  // namespace

KeyRemap::KeyRemap() {
  for (int n = 0; n < 256; ++n) m_Codes[n] = static_cast<Integer>(n);
}

void KeyRemap::SetBindings(const Settings& settings) {
  *this = KeyRemap();
  // First the game's own keys whose action went elsewhere fall silent, then
  // every bound key gives its action's code (also where it is one of them).
  for (int side = 0; side < 2; ++side)
    for (int action = 0; action < ActionCount; ++action)
      if (settings.Keys[side][action] != Defaults().Keys[side][action]) m_Codes[Defaults().Keys[side][action]] = 0;
  // A second pass, because silencing a default key in the same loop could wipe a binding just
  // written. With two keys swapped, both are first set to 0, then each gets the other's code. If
  // two actions share a key, the later one wins.
  for (int side = 0; side < 2; ++side)
    for (int action = 0; action < ActionCount; ++action) {
      Integer KeyCode = settings.Keys[side][action];
      if (KeyCode > 0 && KeyCode < 256) m_Codes[KeyCode] = Defaults().Keys[side][action];
    }
}

Integer KeyRemap::GameKey(Integer KeyCode) const {
  return KeyCode >= 0 && KeyCode < 256 ? m_Codes[KeyCode] : KeyCode;
}

PadControls::Pad* PadControls::Find(int nPad) {
  for (Pad& pad : m_Pads)
    if (pad.Number == nPad) return &pad;
  return nullptr;
}

// Goes by place in m_Order, so when the first pad is removed the next one moves up to its side.
int PadControls::SideOf(int nPad, bool bTwoPlayers) const {
  auto it = std::find(m_Order.begin(), m_Order.end(), nPad);
  if (it == m_Order.end()) return 0;
  std::size_t nPlace = static_cast<std::size_t>(it - m_Order.begin());
  int nSide = 0;
  if (bTwoPlayers)
    nSide = nPlace == 0 ? 1 : nPlace == 1 ? 2 : 0;
  else
    nSide = nPlace == 0 ? 2 : 0;
  if (m_bSwap && nSide != 0) nSide = 3 - nSide;
  return nSide;
}

// nSide must be 1 or 2, since it indexes m_Buttons; Update rules out 0 before calling.
bool PadControls::ActionHeld(const Pad& pad, int nSide, int nAction) const {
  PadButton button = m_Buttons[nSide - 1][nAction];
  if (button != PadButton::None && pad.Buttons[static_cast<int>(button)]) return true;
  // The left stick always steers as well.
  switch (nAction) {
    case 0: return pad.LeftY < -PadDeadZone;
    case 1: return pad.LeftY > PadDeadZone;
    case 2: return pad.LeftX < -PadDeadZone;
    case 3: return pad.LeftX > PadDeadZone;
    default: return false;
  }
}

// A nonzero Sent code marks a press still open, so repeated events add nothing, and an action held
// by both button and stick ends only when both let go.
void PadControls::Update(Pad& pad, int nSide, std::vector<PadKey>& keys) {
  for (int action = 0; action < ActionCount; ++action) {
    bool bHeld = nSide != 0 && ActionHeld(pad, nSide, action);
    if (bHeld && pad.SentAction[action] == 0) {
      pad.SentAction[action] = Defaults().Keys[nSide - 1][action];
      keys.push_back({true, pad.SentAction[action]});
    } else if (!bHeld && pad.SentAction[action] != 0) {
      keys.push_back({false, pad.SentAction[action]});
      pad.SentAction[action] = 0;
    }
  }
  struct Special {
    PadButton Button;
    Integer Code;
    Integer Pad::*Sent;
  };
  const Special specials[] = {{PadButton::Start, vk::PadStart, &Pad::SentStart},
                              {PadButton::Back, vk::Escape, &Pad::SentBack}};
  // Start and Back ignore nSide, so a pad without a side still gives them.
  for (const Special& special : specials) {
    bool bHeld = pad.Buttons[static_cast<int>(special.Button)];
    Integer& sent = pad.*special.Sent;
    if (bHeld && sent == 0) {
      sent = special.Code;
      keys.push_back({true, sent});
    } else if (!bHeld && sent != 0) {
      keys.push_back({false, sent});
      sent = 0;
    }
  }
}

// Side 0 releases the actions; Start and Back are released only because Buttons is cleared first.
void PadControls::ReleaseAll(Pad& pad, std::vector<PadKey>& keys) {
  pad.Buttons = {};
  pad.LeftX = pad.LeftY = 0;
  Update(pad, 0, keys);
}

std::vector<PadKey> PadControls::Handle(const PadEvent& event, bool bTwoPlayers) {
  std::vector<PadKey> keys;
  Pad* pPad = Find(event.Pad);
  switch (event.What) {
    case PadEvent::Kind::Add:
      if (!pPad) {
        m_Order.push_back(event.Pad);
        m_Pads.push_back(Pad{});
        m_Pads.back().Number = event.Pad;
      }
      return keys;
    case PadEvent::Kind::Remove:
      if (pPad) {
        // Must come before the erase, as pPad points into m_Pads.
        ReleaseAll(*pPad, keys);
        m_Order.erase(std::find(m_Order.begin(), m_Order.end(), event.Pad));
        m_Pads.erase(m_Pads.begin() + (pPad - m_Pads.data()));
      }
      return keys;
    case PadEvent::Kind::Down:
    case PadEvent::Kind::Up:
      if (!pPad || event.Button == PadButton::None) return keys;
      pPad->Buttons[static_cast<int>(event.Button)] = event.What == PadEvent::Kind::Down;
      break;
    case PadEvent::Kind::Axis:
      if (!pPad) return keys;
      if (event.Axis == PadAxis::LeftX) pPad->LeftX = event.Value;
      if (event.Axis == PadAxis::LeftY) pPad->LeftY = event.Value;
      break;
  }
  // The side is worked out per event, so a swap shows only at the pad's next event.
  Update(*pPad, SideOf(event.Pad, bTwoPlayers), keys);
  return keys;
}
