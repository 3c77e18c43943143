// The controls screen: the list of keys and pad buttons per side, choosing a
// new one, and saving the settings file.
#include "frontend/controls_screen.h"

#include <cstdio>

#include "draw/small_font.h"
#include "frontend/frontend.h"
#include "frontend/screen_notice.h"
#include "media/surface_numbers.h"
#include "platform/keys.h"
#include "platform/script.h"
#include "shell/screen_loop.h"
#include "app/game_state.h"

namespace {

// The action rows count from 0, so this is the row just after them. Drawing, Move and Choose all
// rely on it being the last one.
constexpr int DefaultsRow = ActionCount;
// The screen waits for keys; it wakes this often anyway.
constexpr Long WakeMs = 500;

constexpr int PanelX = 40, PanelY = 40, PanelW = 560, PanelH = 400;
constexpr int RowTop = 120, RowHeight = 26;
// Left edge of each side's column, indexed from 0, while ControlsScreenState::Side counts from 1;
// hence the - 1 wherever Side is used as an index.
constexpr int SideX[2] = {210, 410};

// Indexed by the same action number as Keys and PadButtons, so the order here must match theirs.
const char* const g_RowNames[ActionCount] = {"UP", "DOWN", "LEFT", "RIGHT",
                                             "LIGHT PUNCH", "HEAVY PUNCH", "LIGHT KICK", "HEAVY KICK"};

// Code 0 means no key is bound and shows as "-"; a code without a name shows as "?".
std::string KeyShown(Integer KeyCode) {
  std::string strName = KeyCode == 0 ? "-" : KeyName(KeyCode);
  return strName.empty() ? "?" : strName;
}

std::string ButtonShown(PadButton button) {
  std::string strName = button == PadButton::None ? "-" : PadButtonName(button);
  return strName;
}

void Text(frmFld& fld, int nX, int nY, const std::string& strText, std::uint8_t nColour, int nScale = 2) {
  DrawSmallText(fld.Gfx->MutableBackBuffer(), vbdd::ScreenWidth, vbdd::ScreenHeight, nX, nY, strText, nColour, nScale);
}

void Box(frmFld& fld, int nX, int nY, int nW, int nH, std::uint8_t nColour) {
  FillPictureRect(fld.Gfx->MutableBackBuffer(), vbdd::ScreenWidth, vbdd::ScreenHeight, nX, nY, nW, nH, nColour);
}

// The whole screen: the title menu's background, a framed panel, the list.
void DrawControls(frmFld& fld) {
  const ControlsScreenState& s = fld.Controls;
  const auto& palette = fld.Gfx->Palette();
  // The back buffer takes colour numbers, not RGB values, so the nearest entries are looked up in
  // the current palette at each draw.
  const std::uint8_t nLight = NearestColour(palette, 255, 255, 255), nDark = NearestColour(palette, 16, 16, 24);
  const std::uint8_t nGold = NearestColour(palette, 240, 190, 60), nMark = NearestColour(palette, 120, 40, 30);
  fld.Gfx->ClearBack();
  if (s.HasPicture) {
    // The content pack's panel with its title and side captions.
    fld.Gfx->BltDDS(0, 0, 640, 480, surf::Controls, 0, 0);
  } else {
    // A pack without it: the title's background and a panel of our own.
    fld.Gfx->BltDDS(0, 0, 640, 480, surf::Title, 0, 0);
    // The dark box is drawn second and 4 pixels smaller on each edge, which leaves the gold one
    // visible as a frame.
    Box(fld, PanelX, PanelY, PanelW, PanelH, nGold);
    Box(fld, PanelX + 4, PanelY + 4, PanelW - 8, PanelH - 8, nDark);
    Text(fld, (640 - SmallTextWidth("CONTROLS", 3)) / 2, PanelY + 16, "CONTROLS", nGold, 3);
    for (int side = 0; side < 2; ++side)
      Text(fld, SideX[side], RowTop - 28, side == 0 ? "SIDE 1" : "SIDE 2", nGold);
  }
  for (int row = 0; row <= DefaultsRow; ++row) {
    int nY = RowTop + row * RowHeight;
    if (row == s.Row) {
      // The bar goes down before the row's text, or it would cover it. Row 2 on side 2 has nY =
      // 120 + 2 * 26 = 172, so its bar starts at x 404, y 167.
      int nX = row == DefaultsRow ? PanelX + 20 : SideX[s.Side - 1] - 6;
      int nW = row == DefaultsRow ? 150 : 190;
      Box(fld, nX, nY - 5, nW, RowHeight - 2, s.Waiting ? nGold : nMark);
    }
    if (row == DefaultsRow) {
      Text(fld, PanelX + 26, nY, "DEFAULTS", nLight);
      continue;
    }
    Text(fld, PanelX + 26, nY, g_RowNames[row], nLight);
    for (int side = 0; side < 2; ++side) {
      std::string strEntry = KeyShown(fld.PlayerSettings.Keys[side][row]) + " / " +
                             ButtonShown(fld.PlayerSettings.PadButtons[side][row]);
      // The entry being changed sits on the gold bar, so it is drawn dark.
      Text(fld, SideX[side], nY, strEntry, (s.Waiting && row == s.Row && side + 1 == s.Side) ? nDark : nLight);
    }
  }
  std::string strHelp = s.Waiting ? "PRESS THE NEW KEY OR PAD BUTTON (ESC: KEEP)"
                                  : "ENTER: CHANGE   ARROWS: CHOOSE   ESC: SAVE AND BACK";
  Text(fld, (640 - SmallTextWidth(strHelp, 1)) / 2, PanelY + PanelH - 40, strHelp, nGold, 1);
  if (!s.Note.empty()) Text(fld, (640 - SmallTextWidth(s.Note, 1)) / 2, PanelY + PanelH - 24, s.Note, nLight, 1);
  fld.Gfx->Flip();
}

// Hands the edited bindings to the keyboard remapper and the pads. Each edit on this screen ends
// here; the settings are saved only in SaveAndClose.
void Changed(frmFld& fld) {
  fld.Remap.SetBindings(fld.PlayerSettings);
  fld.Pads.SetBindings(fld.PlayerSettings);
}

// A new key for the chosen row, or a note why not.
void TakeKey(frmFld& fld, Integer KeyCode) {
  ControlsScreenState& s = fld.Controls;
  // Cleared before the checks, so a refused key ends the wait too and the row must be chosen
  // again.
  s.Waiting = false;
  if (KeyCode == vk::Escape) return;
  std::string strName = KeyName(KeyCode);
  if (strName.empty()) {
    s.Note = "THAT KEY CANNOT BE USED";
    return;
  }
  if (IsReservedKey(KeyCode)) {
    s.Note = strName + " IS KEPT BY THE GAME";
    return;
  }
  auto& keys = fld.PlayerSettings.Keys;
  int nOtherSide = 0, nOtherAction = 0;
  // On a hit this fills in the holder: the side counted from 1, the action from 0. A key held by
  // the other side is refused with a note, not swapped.
  if (KeyTakenElsewhere(fld.PlayerSettings, KeyCode, s.Side, s.Row, nOtherSide, nOtherAction)) {
    if (nOtherSide != s.Side) {
      s.Note = strName + " IS SIDE " + std::to_string(nOtherSide) + " " + g_RowNames[nOtherAction];
      return;
    }
    // The same side: the two actions swap their keys.
    keys[s.Side - 1][nOtherAction] = keys[s.Side - 1][s.Row];
  }
  // Must follow the swap, which still reads this row's old key. With UP on W and DOWN on S,
  // choosing S for UP first gives DOWN the W, then UP the S.
  keys[s.Side - 1][s.Row] = KeyCode;
  s.Note.clear();
  Changed(fld);
}

void TakeButton(frmFld& fld, PadButton button) {
  ControlsScreenState& s = fld.Controls;
  s.Waiting = false;
  if (button == PadButton::Start || button == PadButton::Back || button == PadButton::Guide) {
    s.Note = std::string(PadButtonName(button)) + " IS KEPT BY THE GAME";
    return;
  }
  // Only this side's buttons are searched, so both sides may use the same button.
  auto& buttons = fld.PlayerSettings.PadButtons[s.Side - 1];
  // Any other action on this button takes the row's old one, so this loop has to run before the
  // row is overwritten.
  for (int action = 0; action < ActionCount; ++action)
    if (action != s.Row && buttons[action] == button) buttons[action] = buttons[s.Row];
  buttons[s.Row] = button;
  s.Note.clear();
  Changed(fld);
}

void Choose(frmFld& fld) {
  ControlsScreenState& s = fld.Controls;
  if (s.Row != DefaultsRow) {
    s.Waiting = true;
    return;
  }
  // Only the bindings are copied; the other settings keep their values.
  Settings defaults = DefaultSettings();
  fld.PlayerSettings.Keys = defaults.Keys;
  fld.PlayerSettings.PadButtons = defaults.PadButtons;
  s.Note = "THE DEFAULTS ARE BACK";
  Changed(fld);
}

void Move(frmFld& fld, int nRows, int nSides) {
  ControlsScreenState& s = fld.Controls;
  // The row count is added before the remainder because % keeps a negative sign in C++. With
  // DefaultsRow 8, up from row 0 gives (0 - 1 + 9) % 9 = 8.
  s.Row = (s.Row + nRows + DefaultsRow + 1) % (DefaultsRow + 1);
  // 3 - Side turns 1 into 2 and back. With two columns, left and right do the same, so the sign of
  // nSides does not matter.
  if (nSides != 0) s.Side = 3 - s.Side;
}

void SaveAndClose(frmFld& fld) {
  ControlsScreenState& s = fld.Controls;
  // Done() reads this flag, so clearing it is what ends the screen.
  s.Open = false;
  SaveSettingsNow(fld);
}

// The screen in the screen loop: its state lives in the game screen
// (frmFld::Controls), where the key handlers find it.
class ControlsScreen final : public Screen {
 public:
  explicit ControlsScreen(frmFld& fld) : m_Fld(fld) {}
  void Enter() override {
    ControlsScreenState& s = m_Fld.Controls;
    // Drops the note, row and waiting flag of an earlier visit. Open has to be set after this
    // reset.
    s = ControlsScreenState();
    s.Open = true;
    s.HasPicture =
        IsTrue(m_Fld.Gfx->CreateDDS(m_Fld.Gfx->dd, m_Fld.GameFile("logo\\controls.bmp"), surf::Controls, VbFalse));
  }
  void Tick() override {
    ControlsScreenState& s = m_Fld.Controls;
    // The picture is redrawn only after a key or pad handler has marked the state dirty.
    if (s.Dirty) {
      s.Dirty = false;
      DrawControls(m_Fld);
    }
    // Added as unsigned, so a tick count near its upper limit wraps instead of overflowing a
    // signed number.
    m_Fld.Sys.NoteDue(static_cast<Long>(static_cast<std::uint32_t>(m_Fld.Sys.TickCount()) + WakeMs));
  }
  bool Done() const override { return !m_Fld.Controls.Open; }

 private:
  frmFld& m_Fld;
};

}  // namespace

void RunControlsScreen(frmFld& fld) {
  ControlsScreen screen(fld);
  RunScreen(fld.Sys, screen);
}

void ControlsKeyDown(frmFld& fld, Integer KeyCode) {
  ControlsScreenState& s = fld.Controls;
  // Set before the key is looked at, so even a key that does nothing causes a redraw.
  s.Dirty = true;
  // While waiting, every key goes to TakeKey, so arrows and Enter can be offered as bindings
  // instead of moving the cursor.
  if (s.Waiting) {
    TakeKey(fld, KeyCode);
    return;
  }
  if (KeyCode == vk::Up || KeyCode == vk::Letter('w')) Move(fld, -1, 0);
  if (KeyCode == vk::Down || KeyCode == vk::Letter('s')) Move(fld, 1, 0);
  if (KeyCode == vk::Left || KeyCode == vk::Right || KeyCode == vk::Letter('a') || KeyCode == vk::Letter('d'))
    Move(fld, 0, 1);
  if (KeyCode == vk::Enter) Choose(fld);
  if (KeyCode == vk::Escape) SaveAndClose(fld);
}

void ControlsPad(frmFld& fld, const PadEvent& event) {
  if (event.What != PadEvent::Kind::Down) return;
  ControlsScreenState& s = fld.Controls;
  s.Dirty = true;
  if (s.Waiting) {
    // Back cancels the wait here, before TakeButton would refuse it with a note. Start does reach
    // TakeButton and is refused there.
    if (event.Button == PadButton::Back) {
      s.Waiting = false;
      return;
    }
    TakeButton(fld, event.Button);
    return;
  }
  switch (event.Button) {
    case PadButton::DpadUp: Move(fld, -1, 0); break;
    case PadButton::DpadDown: Move(fld, 1, 0); break;
    case PadButton::DpadLeft:
    case PadButton::DpadRight: Move(fld, 0, 1); break;
    case PadButton::A:
    case PadButton::Start: Choose(fld); break;
    case PadButton::Back: SaveAndClose(fld); break;
    default: break;
  }
}
