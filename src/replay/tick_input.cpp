// Tick inputs: which key events count, and handing them to the fight keys.
#include "replay/tick_input.h"

#include "control/control.h"
#include "platform/keys.h"
#include "app/game_state.h"

bool IsTickKey(const TickKey& key) { return key.What != TickKey::Kind::Press || key.Code == vk::Escape; }

// Straight to the fight keys, past the screens, the pause menu and the key
// remapping of the window: a recorded or received key is already the
// fight's own, and a match paused for stepping or seeking takes it all the same.
void DeliverTickKeys(frmFld& fld, const std::vector<TickKey>& keys) {
  if (!IsTrue(fld.InFight)) return;
  for (const TickKey& key : keys) {
    switch (key.What) {
      case TickKey::Kind::Down: FightKeyDown(fld, key.Code); break;
      case TickKey::Kind::Up: FightKeyUp(fld, key.Code); break;
      case TickKey::Kind::Press: ForfeitKeyPress(fld, key.Code); break;
    }
  }
}
