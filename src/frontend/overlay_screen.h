// Screens over the title menu and the select screens: the game menu (F10,
// a pad's Back) and the screens it opens, and the move list that the pause
// menu opens over a match. Each runs in the screen loop (shell/screen_loop.h)
// until it closes; while one is open every key and pad event goes to it (the
// controls screen, opened from one, still takes its own keys first). They share one way of reading
// the keyboard and the pads (MenuInput) and one look (DrawPanel, PanelText).
#pragma once

#include <cstdint>
#include <string>

#include "base/vb_types.h"
#include "platform/pad_source.h"
#include "shell/screen_loop.h"

class frmFld;

// What a key or pad button means on these screens: Up/Down/Left/Right are
// either side's direction keys (after the player's own keys), the arrows
// and a pad's d-pad or left stick; Choose is Enter, Space, either side's
// light punch or a pad's a or Start; Back is Esc or a pad's b or Back.
enum class MenuInput { None, Up, Down, Left, Right, Choose, Back };

class OverlayScreen : public Screen {
 public:
  explicit OverlayScreen(frmFld& fld) : m_Fld(fld) {}
  virtual ~OverlayScreen() = default;
  OverlayScreen(const OverlayScreen&) = delete;
  OverlayScreen& operator=(const OverlayScreen&) = delete;

  // The name the trace's screen event gives it ("game_menu", "options", ...).
  virtual const char* Name() const = 0;
  // Draws the whole screen into the back buffer (its pass flips it).
  virtual void Draw() = 0;
  virtual void Input(MenuInput input) = 0;
  // A key as the keyboard gave it, before it is read as a MenuInput: true
  // when the screen takes it itself (typing, a key of its own).
  virtual bool KeyDown(Integer /*KeyCode*/) { return false; }
  // The character of a key (typing an address).
  virtual void KeyPress(Integer /*KeyAscii*/) {}
  // Called at every wake of the screen's pass (WakeMs() at the latest).
  virtual void Wake() {}
  virtual Long WakeMs() const { return 500; }

  bool IsOpen() const { return m_bOpen; }
  void Close() { m_bOpen = false; }
  // The screen is drawn again at its next pass.
  void Redraw() { m_bDirty = true; }
  // This screen and every screen under it close.
  void CloseAll();

 protected:
  frmFld& m_Fld;

 private:
  // The screen loop's side: the trace's screen event as it opens, a picture
  // whenever it changed, a wake at WakeMs() or when a notice ends; then the
  // screen it was opened from is open again.
  void Enter() final;
  void Tick() final;
  void Woken() final;
  bool Done() const final { return !m_bOpen; }
  void Leave() final;

  bool m_bOpen = true;
  bool m_bDirty = true;
  OverlayScreen* m_pUnder = nullptr;  // the screen it was opened from
  Long m_nNoticeMs = 0;               // what was left of a notice before the wait
};

// Traces {"ev":"screen","name":NAME}, then runs the screen until it closes;
// the screen that was open before is open again afterwards. The screen runs
// from inside the key or pad handler that opens it, in the screen loop under
// it: what the handler does after it (a key's character, which the platform
// delivers after the key itself, the picture of the screen under it) comes
// after the whole run of the screen, and the game's traces keep that order.
void RunOverlay(frmFld& fld, OverlayScreen& screen);

// The game screen's key and pad events while an overlay is open.
void OverlayKeyDown(frmFld& fld, Integer KeyCode);
void OverlayKeyPress(frmFld& fld, Integer KeyAscii);
void OverlayPad(frmFld& fld, const PadEvent& event);
// A key as the keyboard gave it, to one screen that runs without a loop of
// its own (the move list over a running match).
void ScreenKeyDown(frmFld& fld, OverlayScreen& screen, Integer KeyCode);

// The colours of these screens, nearest in the game's palette.
struct PanelColours {
  std::uint8_t Light, Dark, Gold, Mark, Grey;
};
PanelColours PanelColoursOf(frmFld& fld);
// The screens' background: the content pack's panel (logo/panel.bmp) or,
// without it, the title picture with a gold-framed dark panel drawn by the
// game; strTitle in large gold letters at its top.
void DrawPanel(frmFld& fld, const std::string& strTitle);
// Text in the game's small font at nScale (2 is the screens' body text).
void PanelText(frmFld& fld, int nX, int nY, const std::string& strText, std::uint8_t nColour, int nScale = 2);
// The same centred on the screen.
void PanelTextCentred(frmFld& fld, int nY, const std::string& strText, std::uint8_t nColour, int nScale = 2);
void PanelBox(frmFld& fld, int nX, int nY, int nW, int nH, std::uint8_t nColour);
// The panel's inside: x PanelLeft..PanelRight, y PanelTop..PanelBottom.
constexpr int PanelLeft = 44, PanelRight = 596, PanelTop = 44, PanelBottom = 436;
