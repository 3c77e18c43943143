// The game screen's key events, dispatched by what is on screen: the fight
// keys during a match, otherwise the title menu or the select screen by the
// game mode; Esc arrives as a character key. F3 in a match toggles the
// hitbox view. During a match the pause menu takes its keys first
// (pause_menu.h), then a layer over the fight (training) sees the keys. Keys arrive remapped to
// the game's own codes, pads as the sides' keys (pad_controls.h). A key for
// the fight goes to it at once, as tick keys of that one key, so the fight
// hears it (and Esc's forfeit sounds) when it is pressed.
#include "app/game_state.h"
#include "control/control.h"
#include "control/tick_input.h"
#include "frontend/controls_screen.h"
#include "frontend/frontend.h"
#include "frontend/game_menu.h"
#include "frontend/overlay_screen.h"
#include "frontend/pause_menu.h"
#include "match/match_pause.h"
#include "platform/keys.h"
#include "shell/game_screens.h"

void frmFld::Form_KeyDown(Integer KeyCode, Integer /*Shift*/) {
  if (Controls.Open) {
    ControlsKeyDown(*this, KeyCode);
    // The Esc that closed the screen brings its character next: that is the
    // screen's too, not the select screen's way back to the title.
    SwallowKeyPress = !Controls.Open && KeyCode == vk::Escape;
    return;
  }
  if (OverlayScreen* pOverlay = Overlay.Open) {
    OverlayKeyDown(*this, KeyCode);
    // The key that closed a screen brings its character next: not the
    // screen under it's.
    SwallowKeyPress = !pOverlay->IsOpen();
    return;
  }
  KeyCode = Remap.GameKey(KeyCode);
  if (KeyCode != 0) GameKeyDown(KeyCode);
}

void frmFld::Form_KeyUp(Integer KeyCode, Integer /*Shift*/) {
  if (Controls.Open || Overlay.Open) return;
  KeyCode = Remap.GameKey(KeyCode);
  if (KeyCode != 0) GameKeyUp(KeyCode);
}

void frmFld::GameKeyDown(Integer KeyCode) {
  // A pad's Start is Enter on the menus and the pause key in a match.
  if (KeyCode == vk::PadStart) KeyCode = IsTrue(InFight) ? vk::Pause : vk::Enter;
  if (IsTrue(InFight) && PauseMenuKeyDown(*this, KeyCode)) {
    return;
  } else if (IsTrue(InFight) && FightLayerKey && FightLayerKey(FightKeyEvent::Down, KeyCode)) {
    return;
  } else if (IsTrue(InFight) && KeyCode == vk::Function(3)) {
    ShowHitboxes = !ShowHitboxes;
  } else if (IsTrue(InFight) && MatchPaused(*this)) {
    return;  // held back while paused
  } else if (IsTrue(InFight)) {
    if (OnFightKey) OnFightKey(FightKeyEvent::Down, KeyCode);
    ApplyTickKeys(*this, TickKeys::Of({TickKey::Kind::Down, KeyCode}));
  } else if (KeyCode == vk::Function(10) && GameMenuAllowed(*this)) {
    RunGameMenu(*this);
  } else if (GameMode == game_mode::TitleMenu) {
    if (KeyCode == vk::Function(1)) RunControlsScreen(*this);
    MenuKeyDown(*this, KeyCode);
  } else if (GameMode >= game_mode::OnePlayer && GameMode <= game_mode::TwoPlayersTeam) {
    if (KeyCode == vk::Function(1)) RunControlsScreen(*this);
    SelectKeyDown(*this, KeyCode);
  }
}

void frmFld::GameKeyUp(Integer KeyCode) {
  if (IsTrue(InFight) && FightLayerKey && FightLayerKey(FightKeyEvent::Up, KeyCode)) return;
  if (IsTrue(InFight)) {
    if (OnFightKey) OnFightKey(FightKeyEvent::Up, KeyCode);
    ApplyTickKeys(*this, TickKeys::Of({TickKey::Kind::Up, KeyCode}));
  }
}

void frmFld::Form_KeyPress(Integer KeyAscii) {
  if (Controls.Open || SwallowKeyPress) {
    SwallowKeyPress = false;
    return;
  }
  if (Overlay.Open) {
    OverlayKeyPress(*this, KeyAscii);
    return;
  }
  if (IsTrue(InFight) && FightLayerKey && FightLayerKey(FightKeyEvent::Press, KeyAscii)) return;
  if (IsTrue(InFight) && PauseMenuKeyPress(*this, KeyAscii)) return;
  if (IsTrue(InFight)) {
    if (OnFightKey) OnFightKey(FightKeyEvent::Press, KeyAscii);
    ApplyTickKeys(*this, TickKeys::Of({TickKey::Kind::Press, KeyAscii}));
  } else if (GameMode != game_mode::TitleMenu) {
    SelectKeyPress(*this, KeyAscii);
  }
}

void frmFld::Form_Pad(const PadEvent& event) {
  // Two players share the pads in the two-player modes and in a match with
  // no computer side; otherwise the first pad is the player's side 2.
  const bool bTwoPlayers = GameMode == game_mode::TwoPlayers || GameMode == game_mode::TwoPlayersTeam ||
                           (IsTrue(InFight) && Control(1) == 0 && Control(2) == 0);
  if (Controls.Open) {
    // The screen takes the presses; the pads only keep count of the rest.
    if (event.What == PadEvent::Kind::Down)
      ControlsPad(*this, event);
    else
      Pads.Handle(event, bTwoPlayers);
    return;
  }
  if (Overlay.Open) {
    OverlayPad(*this, event);
    return;
  }
  // A pad's Back opens the game menu where F10 does.
  if (event.What == PadEvent::Kind::Down && event.Button == PadButton::Back && GameMenuAllowed(*this)) {
    Pads.Handle(event, bTwoPlayers);
    RunGameMenu(*this);
    return;
  }
  if (IsTrue(InFight) && PauseMenuPad(*this, event)) return;
  for (const PadKey& key : Pads.Handle(event, bTwoPlayers)) {
    Sys.GetTrace().Event("key", {{"op", Trace::Str(key.Down ? "down" : "up")},
                                 {"code", Trace::Num(key.KeyCode)},
                                 {"pad", Trace::Num(event.Pad)}});
    if (!key.Down) {
      GameKeyUp(key.KeyCode);
      continue;
    }
    GameKeyDown(key.KeyCode);
    if (key.KeyCode == vk::Escape) {
      Sys.GetTrace().Event("key", {{"op", Trace::Str("press")}, {"code", Trace::Num(27)}, {"pad", Trace::Num(event.Pad)}});
      Form_KeyPress(27);
    }
  }
}
