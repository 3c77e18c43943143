// Tick inputs: which key events count, and handing them to the game screen.
#include "replay/tick_input.h"

#include "platform/keys.h"
#include "shell/game_state.h"

bool IsTickKey(const TickKey& key) { return key.What != TickKey::Kind::Press || key.Code == vk::Escape; }

void DeliverTickKeys(frmFld& fld, const std::vector<TickKey>& keys) {
  for (const TickKey& key : keys) {
    switch (key.What) {
      case TickKey::Kind::Down: fld.Form_KeyDown(key.Code, 0); break;
      case TickKey::Kind::Up: fld.Form_KeyUp(key.Code, 0); break;
      case TickKey::Kind::Press: fld.Form_KeyPress(key.Code); break;
    }
  }
}
