// The pause menu's keys and what its entries do. The clock and the picture
// are the match pause's (match/match_pause.h).
#include "frontend/pause_menu.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/game_state.h"
#include "frontend/controls_screen.h"
#include "frontend/move_list_screen.h"
#include "frontend/overlay_screen.h"
#include "match/match_pause.h"
#include "platform/keys.h"
#include "shell/game_screens.h"

namespace {

bool MenuKeyDown(frmFld& fld, Integer KeyCode);

bool IsPauseKey(Integer KeyCode) { return KeyCode == vk::Letter('p') || KeyCode == vk::Pause; }
bool IsUpKey(Integer KeyCode) { return KeyCode == vk::Up || KeyCode == vk::Letter('w'); }
bool IsDownKey(Integer KeyCode) { return KeyCode == vk::Down || KeyCode == vk::Letter('s'); }
bool IsChooseKey(Integer KeyCode) {
  return KeyCode == vk::Enter || KeyCode == vk::Space || KeyCode == vk::Letter('r') || KeyCode == vk::Home;
}

bool InTraining(const frmFld& fld) {
  return fld.TrainingSelected && (fld.GameMode == game_mode::TwoPlayers || fld.GameMode == game_mode::TwoPlayersTeam);
}

// The entries this match offers: a restart only against the computer and in training.
std::vector<PauseEntry> EntriesOf(const frmFld& fld) {
  if (fld.PauseMenu.RunsOn) return {PauseEntry::Resume, PauseEntry::MoveList};
  std::vector<PauseEntry> entries = {PauseEntry::Resume, PauseEntry::MoveList, PauseEntry::Controls};
  if (InTraining(fld) || fld.Control(1) != 0 || fld.Control(2) != 0) entries.push_back(PauseEntry::Restart);
  entries.push_back(PauseEntry::Quit);
  return entries;
}

void OpenMenu(frmFld& fld) {
  PauseMenuState& menu = fld.PauseMenu;
  menu.Open = true;
  menu.Entries = EntriesOf(fld);
  menu.Item = 0;
  menu.Confirming = false;
  fld.Sys.GetTrace().Event("screen", {{"name", Trace::Str("pause_menu")}});
  if (!menu.RunsOn) PauseMatch(fld);
}

// The move list over a match that runs on is done.
void CloseRunningScreen(frmFld& fld) {
  PauseMenuState& menu = fld.PauseMenu;
  menu.Screen.reset();
}

void CloseMenuAndResume(frmFld& fld) {
  fld.PauseMenu.Open = false;
  fld.PauseMenu.Confirming = false;
  CloseRunningScreen(fld);
  if (!fld.PauseMenu.RunsOn) ResumeMatch(fld);
}

// A screen of its own over the paused match (the move list, the
// controls); the fight picture comes back under the menu afterwards. It
// runs inside the match loop's wait, where the pause menu's keys arrive: the
// match stands still meanwhile, and its loop goes on when the screen closes.
void OverThePausedMatch(frmFld& fld, const std::function<void()>& fnScreen) {
  if (!fld.Gfx) return;
  const std::uint8_t* pBack = fld.Gfx->BackBuffer();
  std::vector<std::uint8_t> fight(pBack, pBack + vbdd::ScreenWidth * vbdd::ScreenHeight);
  fnScreen();
  std::copy(fight.begin(), fight.end(), fld.Gfx->MutableBackBuffer());
  ShowPauseMenu(fld);
}

// The moves of the fighters in the match, from side 2's fighter on the field.
void OpenMoveList(frmFld& fld) {
  std::vector<std::string> codes;
  int nFirst = 0;
  for (int side = 2; side >= 1; --side)
    for (int member = 1; member <= 2; ++member) {
      const std::string strCode = fld.Codes(side, member).Str();
      if (strCode == "0" || std::find(codes.begin(), codes.end(), strCode) != codes.end()) continue;
      if (side == 2 && member == fld.ActiveMember(2)) nFirst = static_cast<int>(codes.size());
      codes.push_back(strCode);
    }
  if (fld.PauseMenu.RunsOn) {
    fld.PauseMenu.Screen = MakeMoveListScreen(fld, codes, nFirst);
    fld.Sys.GetTrace().Event("screen", {{"name", Trace::Str(fld.PauseMenu.Screen->Name())}});
    return;
  }
  OverThePausedMatch(fld, [&] { RunMoveListScreen(fld, codes, nFirst); });
}

// The match is played again from its start: it ends now, counting for
// nobody, and the match start sets it up anew.
void RestartMatch(frmFld& fld) {
  CloseMenuAndResume(fld);
  fld.MatchAbandoned = true;
  fld.SoundReloaded = VbFalse;
  fld.TickSkip = 1;
}

// Side 2 gives the match up: the Esc forfeit now, and again whenever the
// fight can take one (PassQuitForfeit) until the match is over. In training
// Esc leaves for the select screen.
void QuitMatch(frmFld& fld) {
  CloseMenuAndResume(fld);
  fld.PauseMenu.QuitPending = true;
  fld.SwallowKeyPress = false;
  fld.Form_KeyPress(vk::Escape);
}

void Choose(frmFld& fld) {
  PauseMenuState& menu = fld.PauseMenu;
  if (menu.Confirming) {
    if (menu.ConfirmYes) {
      QuitMatch(fld);
    } else {
      menu.Confirming = false;
      ShowPauseMenu(fld);
    }
    return;
  }
  switch (menu.Entries[static_cast<std::size_t>(menu.Item)]) {
    case PauseEntry::Resume: CloseMenuAndResume(fld); break;
    case PauseEntry::MoveList: OpenMoveList(fld); break;
    case PauseEntry::Controls: OverThePausedMatch(fld, [&] { RunControlsScreen(fld); }); break;
    case PauseEntry::Restart: RestartMatch(fld); break;
    case PauseEntry::Quit:
      menu.Confirming = true;
      menu.ConfirmYes = false;
      ShowPauseMenu(fld);
      break;
  }
}

// Up or down one entry (or answer), round at the ends.
void Move(frmFld& fld, int nStep) {
  PauseMenuState& menu = fld.PauseMenu;
  if (menu.Confirming) {
    menu.ConfirmYes = !menu.ConfirmYes;
  } else {
    const int nCount = static_cast<int>(menu.Entries.size());
    menu.Item = (menu.Item + nStep + nCount) % nCount;
  }
  ShowPauseMenu(fld);
}

void Back(frmFld& fld) {
  if (fld.PauseMenu.Confirming) {
    fld.PauseMenu.Confirming = false;
    ShowPauseMenu(fld);
  } else {
    CloseMenuAndResume(fld);
  }
}

}  // namespace

bool PauseMenuOpen(const frmFld& fld) { return fld.PauseMenu.Open; }

bool PauseMenuKeyDown(frmFld& fld, Integer KeyCode) {
  // Over a match that runs on, the fight's own keys (the ticks' inputs)
  // pass; the session hands the menu this machine's keys itself.
  if (fld.PauseMenu.RunsOn) return false;
  return MenuKeyDown(fld, KeyCode);
}

namespace {

bool MenuKeyDown(frmFld& fld, Integer KeyCode) {
  if (!fld.PauseMenu.Open) {
    if (!IsPauseKey(KeyCode)) return false;
    OpenMenu(fld);
    return true;
  }
  if (IsPauseKey(KeyCode)) {
    CloseMenuAndResume(fld);
  } else if (KeyCode == vk::Escape) {
    Back(fld);
    // Its character is the menu's too: it must not forfeit.
    fld.SwallowKeyPress = true;
  } else if (IsUpKey(KeyCode)) {
    Move(fld, -1);
  } else if (IsDownKey(KeyCode)) {
    Move(fld, 1);
  } else if (IsChooseKey(KeyCode)) {
    Choose(fld);
  } else {
    return false;
  }
  return true;
}

}  // namespace

bool PauseMenuKeyPress(frmFld& fld, Integer /*KeyAscii*/) {
  return !fld.PauseMenu.RunsOn && (fld.PauseMenu.Open || MatchPaused(fld));
}

bool RunningPauseKeyDown(frmFld& fld, Integer KeyCode, bool& bSwallowPress) {
  PauseMenuState& menu = fld.PauseMenu;
  bSwallowPress = false;
  if (menu.Screen) {
    ScreenKeyDown(fld, *menu.Screen, KeyCode);
    if (!menu.Screen->IsOpen()) {
      CloseRunningScreen(fld);
      // The key that closed it brings its character next: the screen's too.
      bSwallowPress = true;
    }
    return true;
  }
  Integer GameKey = fld.Remap.GameKey(KeyCode);
  if (GameKey == vk::PadStart) GameKey = vk::Pause;
  const bool bSwallowBefore = fld.SwallowKeyPress;
  const bool bTaken = MenuKeyDown(fld, GameKey);
  bSwallowPress = fld.SwallowKeyPress && !bSwallowBefore;
  fld.SwallowKeyPress = bSwallowBefore;
  return bTaken || menu.Open;  // every key is held back while it is open
}

void DrawRunningPauseMenu(frmFld& fld) {
  if (fld.PauseMenu.Screen) fld.PauseMenu.Screen->Draw();
  else DrawPauseMenuOver(fld);
}

void ClosePauseMenu(frmFld& fld) {
  CloseRunningScreen(fld);
  fld.PauseMenu.Open = false;
  fld.PauseMenu.Confirming = false;
}

bool PauseMenuPad(frmFld& fld, const PadEvent& event) {
  if (!fld.PauseMenu.Open || event.What != PadEvent::Kind::Down) return false;
  if (event.Button == PadButton::A) Choose(fld);
  else if (event.Button == PadButton::B) Back(fld);
  else return false;
  return true;
}
