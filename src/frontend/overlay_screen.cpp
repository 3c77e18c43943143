// The loop, the input reading and the look shared by the screens over the
// title menu and the select screens.
#include "frontend/overlay_screen.h"

#include <algorithm>

#include "draw/small_font.h"
#include "frontend/front_draw.h"
#include "frontend/screen_notice.h"
#include "media/surface_numbers.h"
#include "platform/keys.h"
#include "app/game_state.h"

namespace {

// A direction key of either side (the game's own codes) as a MenuInput.
MenuInput DirectionOf(Integer KeyCode) {
  // Both sides' keys steer the menu alike, so the arrows and W, A, S, D give the same four inputs.
  switch (KeyCode) {
    case vk::Up:
    case vk::Letter('w'): return MenuInput::Up;
    case vk::Down:
    case vk::Letter('s'): return MenuInput::Down;
    case vk::Left:
    case vk::Letter('a'): return MenuInput::Left;
    case vk::Right:
    case vk::Letter('d'): return MenuInput::Right;
    default: return MenuInput::None;
  }
}

// A key as a MenuInput: the keys of either side after the player's own
// keys, and the keys every menu knows.
MenuInput InputOfKey(frmFld& fld, Integer KeyCode) {
  // Enter, Space and Escape are tested as pressed, before the remap, so a player who gives one of
  // them a game action can still choose and go back in the menus.
  if (KeyCode == vk::Enter || KeyCode == vk::Space) return MenuInput::Choose;
  if (KeyCode == vk::Escape) return MenuInput::Back;
  // From here on the code is the game's own key, so a player's remapped keys steer the menus as
  // they do the game.
  const Integer GameKey = fld.Remap.GameKey(KeyCode);
  if (GameKey == vk::Home || GameKey == vk::Letter('r')) return MenuInput::Choose;
  return DirectionOf(GameKey);
}

MenuInput InputOfButton(PadButton button) {
  switch (button) {
    case PadButton::DpadUp: return MenuInput::Up;
    case PadButton::DpadDown: return MenuInput::Down;
    case PadButton::DpadLeft: return MenuInput::Left;
    case PadButton::DpadRight: return MenuInput::Right;
    case PadButton::A:
    case PadButton::Start: return MenuInput::Choose;
    case PadButton::B:
    case PadButton::Back: return MenuInput::Back;
    default: return MenuInput::None;
  }
}

// The pointer is taken before Input runs, so the redraw goes to the screen that got the input even
// if Input changes which one is open.
void Deliver(frmFld& fld, MenuInput input) {
  OverlayScreen* pScreen = fld.Overlay.Open;
  if (!pScreen || input == MenuInput::None) return;
  pScreen->Input(input);
  pScreen->Redraw();
}

}  // namespace

// Walks down the chain of screens from this one, closing it and each one it was opened over; a
// screen lying above this one is not reached.
void OverlayScreen::CloseAll() {
  for (OverlayScreen* p = this; p; p = p->m_pUnder) p->Close();
}

void OverlayScreen::Enter() {
  // The open screen is remembered before this one takes its place. The other way round, m_pUnder
  // would point to the screen itself and the chain would never end.
  m_pUnder = m_Fld.Overlay.Open;
  m_Fld.Overlay.Open = this;
  m_Fld.Sys.GetTrace().Event("screen", {{"name", Trace::Str(Name())}});
}

void OverlayScreen::Tick() {
  if (m_bDirty) {
    // Cleared before drawing, so a redraw asked for while Draw runs is kept for the next tick.
    m_bDirty = false;
    Draw();
    FrontFlip(m_Fld);
  }
  // A notice on screen: awake when it ends, to draw the screen without it.
  m_nNoticeMs = NoticeLeftMs(m_Fld);
  // The extra millisecond makes the wake fall after the notice's end: with 500 ms left and a
  // WakeMs of 2000, the wait is 501.
  const Long nWake = m_nNoticeMs > 0 ? std::min(WakeMs(), m_nNoticeMs + 1) : WakeMs();
  const std::uint32_t nNow = static_cast<std::uint32_t>(m_Fld.Sys.TickCount());
  // The sum is made unsigned because the tick count may wrap round, which is well defined there,
  // while a signed overflow is not.
  m_Fld.Sys.NoteDue(static_cast<Long>(nNow + static_cast<std::uint32_t>(nWake)));
}

void OverlayScreen::Woken() {
  // m_nNoticeMs holds what the last Tick saw, so this catches the change from a notice showing to
  // none and redraws once, not on every wake.
  if (m_nNoticeMs > 0 && NoticeLeftMs(m_Fld) == 0) m_bDirty = true;
  if (m_bOpen) Wake();
}

// Puts back the screen that Enter remembered, so screens must leave in the reverse order of
// entering. The one below is redrawn because the picture still shows the one that left.
void OverlayScreen::Leave() {
  m_Fld.Overlay.Open = m_pUnder;
  if (m_Fld.Overlay.Open) m_Fld.Overlay.Open->Redraw();
}

void RunOverlay(frmFld& fld, OverlayScreen& screen) { RunScreen(fld.Sys, screen); }

void OverlayKeyDown(frmFld& fld, Integer KeyCode) {
  if (OverlayScreen* pScreen = fld.Overlay.Open) ScreenKeyDown(fld, *pScreen, KeyCode);
}

void ScreenKeyDown(frmFld& fld, OverlayScreen& screen, Integer KeyCode) {
  // The screen gets the raw key first, which lets one that takes typing use letters such as W or S
  // as text; a key it takes is not read as a menu input as well.
  if (screen.KeyDown(KeyCode)) {
    screen.Redraw();
    return;
  }
  const MenuInput input = InputOfKey(fld, KeyCode);
  if (input == MenuInput::None) return;
  screen.Input(input);
  screen.Redraw();
}

void OverlayKeyPress(frmFld& fld, Integer KeyAscii) {
  if (OverlayScreen* pScreen = fld.Overlay.Open) {
    pScreen->KeyPress(KeyAscii);
    pScreen->Redraw();
  }
}

void OverlayPad(frmFld& fld, const PadEvent& event) {
  // The pads keep count of every event; a stick's direction arrives as the
  // key it gives, a button as itself.
  const std::vector<PadKey> keys = fld.Pads.Handle(event, true);
  // A button is delivered from the event itself and its entries in keys are passed over, so one
  // press cannot count twice. Key releases from a stick are skipped below for the same reason.
  if (event.What == PadEvent::Kind::Down) {
    Deliver(fld, InputOfButton(event.Button));
  } else if (event.What == PadEvent::Kind::Axis) {
    for (const PadKey& key : keys)
      if (key.Down) Deliver(fld, DirectionOf(key.KeyCode));
  }
}

PanelColours PanelColoursOf(frmFld& fld) {
  // The colours are looked up in the palette of the moment on each call, so they stay close to the
  // wanted ones when a picture brings another palette.
  const auto& palette = fld.Gfx->Palette();
  return {NearestColour(palette, 255, 255, 255), NearestColour(palette, 16, 16, 24),
          NearestColour(palette, 240, 190, 60), NearestColour(palette, 120, 40, 30),
          NearestColour(palette, 150, 150, 170)};
}

void PanelText(frmFld& fld, int nX, int nY, const std::string& strText, std::uint8_t nColour, int nScale) {
  DrawSmallText(fld.Gfx->MutableBackBuffer(), vbdd::ScreenWidth, vbdd::ScreenHeight, nX, nY, strText, nColour, nScale);
}

void PanelTextCentred(frmFld& fld, int nY, const std::string& strText, std::uint8_t nColour, int nScale) {
  // Half of the room left over goes before the text: 200 wide on a 640 wide screen, it starts at
  // 220. Text wider than the screen gets a negative start.
  PanelText(fld, (vbdd::ScreenWidth - SmallTextWidth(strText, nScale)) / 2, nY, strText, nColour, nScale);
}

void PanelBox(frmFld& fld, int nX, int nY, int nW, int nH, std::uint8_t nColour) {
  FillPictureRect(fld.Gfx->MutableBackBuffer(), vbdd::ScreenWidth, vbdd::ScreenHeight, nX, nY, nW, nH, nColour);
}

void DrawPanel(frmFld& fld, const std::string& strTitle) {
  // PanelPicture is 0 until the first panel is drawn, then 1 if the picture loaded or -1 if not,
  // so a missing file is tried once and not at every redraw.
  if (fld.Overlay.PanelPicture == 0)
    fld.Overlay.PanelPicture =
        IsTrue(fld.Gfx->CreateDDS(fld.Gfx->dd, fld.GameFile("logo\\panel.bmp"), surf::Panel, VbFalse)) ? 1 : -1;
  const PanelColours c = PanelColoursOf(fld);
  fld.Gfx->ClearBack();
  if (fld.Overlay.PanelPicture > 0) {
    FrontBlt(fld, 0, 0, 640, 480, surf::Panel, 0, 0);
  } else {
    FrontBlt(fld, 0, 0, 640, 480, surf::Title, 0, 0);
    // The gold box is 4 pixels larger on each side, hence the 8 added to its width and height; the
    // dark box drawn over it leaves a 4 pixel frame.
    PanelBox(fld, PanelLeft - 4, PanelTop - 4, PanelRight - PanelLeft + 8, PanelBottom - PanelTop + 8, c.Gold);
    PanelBox(fld, PanelLeft, PanelTop, PanelRight - PanelLeft, PanelBottom - PanelTop, c.Dark);
  }
  PanelTextCentred(fld, PanelTop + 14, strTitle, c.Gold, 3);
}
