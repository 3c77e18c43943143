// The title menu: four game modes and quitting, two animated markers beside
// the highlighted entry, Up/Down (or W/S) to move and Enter to choose.
#include "app/game_state.h"
#include "frontend/front_draw.h"
#include "frontend/frontend.h"
#include "media/surface_numbers.h"
#include "platform/keys.h"
#include "shell/game_screens.h"
#include "shell/tick_gate.h"

namespace {

// Source position of entry n (1..5) in the menu sheet, and its place on screen.
struct MenuEntry {
  Long SrcX, SrcY, ScreenY;
};
constexpr MenuEntry kEntries[5] = {{0, 0, 156}, {300, 0, 214}, {0, 60, 272}, {300, 60, 330}, {0, 120, 388}};
constexpr Long kEntryX = 171;

// The marker frame of each animation step (1..8) in the menu sheet.
struct MarkerFrame {
  Long SrcX, SrcY;
};
constexpr MarkerFrame kMarkerFrames[8] = {{600, 40}, {600, 80}, {300, 120}, {340, 120},
                                          {380, 120}, {420, 120}, {460, 120}, {600, 0}};

// Background and the five entries, without markers.
void DrawMenuBase(frmFld& fld) {
  fld.Gfx->ClearBack();
  FrontBlt(fld, 0, 0, 640, 480, surf::Title, 0, 0);
  for (const MenuEntry& entry : kEntries) FrontBlt(fld, kEntryX, entry.ScreenY, 300, 60, surf::Menu, entry.SrcX, entry.SrcY);
}

void PlaceMarkers(frmFld& fld) {
  fld.MenuMarkerLeftX = 111;
  fld.MenuMarkerRightX = 491;
  fld.MenuMarkerY = 169 + 58 * (fld.MenuItem - 1);
}

}  // namespace

namespace {

// The title menu as the main loop runs it: done when a mode or quitting is
// chosen (MenuDone).
class TitleMenuScreen final : public Screen {
 public:
  explicit TitleMenuScreen(frmFld& fld) : m_Fld(fld) {}
  void Enter() override { SetTitleMenuValues(m_Fld); }
  void Tick() override { MenuTick(m_Fld); }
  bool Done() const override { return IsTrue(m_Fld.MenuDone); }

 private:
  frmFld& m_Fld;
};

}  // namespace

std::unique_ptr<Screen> MakeTitleMenu(frmFld& fld) { return std::make_unique<TitleMenuScreen>(fld); }

void SetTitleMenuValues(frmFld& fld) {
  // Back to the front end's start condition; MenuItem and the marker
  // animation step carry over.
  ClearPicks(fld);
  fld.BlinkPhase = 0;
  fld.WaitCount = 0;
  fld.ResultStep = 0;
  fld.ResultFlash = 0;
  fld.LadderWins = 0;
  fld.GameMode = game_mode::TitleMenu;
  fld.Cursor1Cell = 1;
  fld.Cursor1X = 124;
  fld.Cursor1Y = 184;
  fld.Cursor2Cell = 12;
  fld.Cursor2X = 415;
  fld.Cursor2Y = 376;
  PlaceMarkers(fld);
  fld.Beaten.Fill(VbFalse);
  fld.InFight = VbFalse;
  fld.MenuDone = VbFalse;
}

void MenuTick(frmFld& fld) {
  if (!TickGate(fld.Sys, fld.Clock, fld.LastTick.Menu, fld.MenuInterval)) return;
  int nStep = (fld.MenuAnimStep >= 1 && fld.MenuAnimStep <= 7) ? fld.MenuAnimStep : 8;
  fld.MenuMarkerSrcX = kMarkerFrames[nStep - 1].SrcX;
  fld.MenuMarkerSrcY = kMarkerFrames[nStep - 1].SrcY;
  fld.MenuAnimStep = static_cast<Integer>(nStep == 8 ? 1 : nStep + 1);
  DrawMenuBase(fld);
  FrontBlt(fld, fld.MenuMarkerLeftX, fld.MenuMarkerY, 40, 40, surf::Menu, fld.MenuMarkerSrcX, fld.MenuMarkerSrcY);
  FrontBlt(fld, fld.MenuMarkerRightX, fld.MenuMarkerY, 40, 40, surf::Menu, fld.MenuMarkerSrcX, fld.MenuMarkerSrcY);
  FrontFlip(fld);
}

void MenuMoved(frmFld& fld) {
  FrontPlay(fld, 22, VbFalse);
  DrawMenuBase(fld);
  FrontFlip(fld);
}

void MenuKeyDown(frmFld& fld, Integer KeyCode) {
  if (KeyCode == vk::Up || KeyCode == vk::Letter('w')) {
    fld.MenuItem = static_cast<Integer>(fld.MenuItem > 1 ? fld.MenuItem - 1 : 5);
    MenuMoved(fld);
    PlaceMarkers(fld);
  } else if (KeyCode == vk::Down || KeyCode == vk::Letter('s')) {
    fld.MenuItem = static_cast<Integer>(fld.MenuItem < 5 ? fld.MenuItem + 1 : 1);
    MenuMoved(fld);
    PlaceMarkers(fld);
  } else if (KeyCode == vk::Enter) {
    fld.MenuDone = VbTrue;
    SetScreenState(fld, screen_state::SelectScreen);
    fld.GameMode = fld.MenuItem;
    if (fld.MenuItem == 5) {
      // Quitting plays no buffer: the shutdown plays the quit sound itself.
      fld.QuitFlag = VbTrue;
    } else {
      FrontPlay(fld, 23, VbFalse);
    }
  }
}
