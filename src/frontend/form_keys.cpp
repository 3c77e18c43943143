// The game screen's key events, dispatched by what is on screen: the fight
// keys during a match, otherwise the title menu or the select screen by the
// game mode; Esc arrives as a character key. F3 in a match toggles the
// hitbox view. During a match a layer over the fight (training) sees the
// keys first, then the pause keys (match_pause.h).
#include "control/control.h"
#include "frontend/frontend.h"
#include "platform/keys.h"
#include "shell/game_state.h"
#include "shell/match_pause.h"

void frmFld::Form_KeyDown(Integer KeyCode, Integer /*Shift*/) {
  // A pad's Start is Enter on the menus and the pause key in a match.
  if (KeyCode == vk::PadStart) KeyCode = IsTrue(InFight) ? vk::Pause : vk::Enter;
  if (IsTrue(InFight) && FightLayerKey && FightLayerKey(FightKeyEvent::Down, KeyCode)) {
    return;
  } else if (IsTrue(InFight) && KeyCode == vk::Function(3)) {
    ShowHitboxes = !ShowHitboxes;
  } else if (IsTrue(InFight) && PauseKeyDown(*this, KeyCode)) {
    return;
  } else if (IsTrue(InFight)) {
    if (OnFightKey) OnFightKey(FightKeyEvent::Down, KeyCode);
    FightKeyDown(*this, KeyCode);
  } else if (GameMode == 0) {
    MenuKeyDown(*this, KeyCode);
  } else if (GameMode >= 1 && GameMode <= 4) {
    SelectKeyDown(*this, KeyCode);
  }
}

void frmFld::Form_KeyUp(Integer KeyCode, Integer /*Shift*/) {
  if (IsTrue(InFight) && FightLayerKey && FightLayerKey(FightKeyEvent::Up, KeyCode)) return;
  if (IsTrue(InFight)) {
    if (OnFightKey) OnFightKey(FightKeyEvent::Up, KeyCode);
    FightKeyUp(*this, KeyCode);
  }
}

void frmFld::Form_KeyPress(Integer KeyAscii) {
  if (IsTrue(InFight) && FightLayerKey && FightLayerKey(FightKeyEvent::Press, KeyAscii)) return;
  if (IsTrue(InFight) && PauseKeyPress(*this, KeyAscii)) return;
  if (IsTrue(InFight)) {
    if (OnFightKey) OnFightKey(FightKeyEvent::Press, KeyAscii);
    ForfeitKeyPress(*this, KeyAscii);
  } else if (GameMode != 0) {
    SelectKeyPress(*this, KeyAscii);
  }
}
