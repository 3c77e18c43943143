// The game menu and what each entry does.
#include "frontend/game_menu.h"

#include "app/game_state.h"
#include "frontend/controls_screen.h"
#include "frontend/front_draw.h"
#include "frontend/frontend.h"
#include "frontend/move_list_screen.h"
#include "frontend/online_screen.h"
#include "frontend/options_screen.h"
#include "frontend/overlay_screen.h"
#include "frontend/replays_screen.h"
#include "shell/game_screens.h"

namespace {

// The values are the rows of the menu from 0 down: Input casts m_nRow straight to Entry, and Draw
// takes the label of the same index. A new entry has to go in at the same place here and in
// g_EntryNames, with EntryCount raised.
enum class Entry { Training, Online, Replays, MoveList, Controls, Options, Back, Quit };
constexpr const char* g_EntryNames[] = {"TRAINING", "ONLINE", "REPLAYS", "MOVE LIST",
                                        "CONTROLS", "OPTIONS", "BACK",   "QUIT"};
constexpr int EntryCount = 8;
constexpr int EntryTop = 112, EntryHeight = 36, EntryWidth = 260;

// Leaves the screen it was opened over for the two-player select screen
// with training on (team select when it was open already).
void StartTraining(frmFld& fld) {
  const Integer nMode = fld.GameMode == game_mode::TwoPlayersTeam ? game_mode::TwoPlayersTeam : game_mode::TwoPlayers;
  if (fld.GameMode == game_mode::TitleMenu) {
    fld.MenuDone = VbTrue;
    SetScreenState(fld, screen_state::SelectScreen);
    FrontPlay(fld, 23, VbFalse);
  } else {
    // ScreenState stays as it is here: outside the title menu GameMenuAllowed opens the menu only
    // while it already names the select screen.
    fld.SelectDone = VbTrue;
    fld.WaitDone = VbTrue;
  }
  // Stored after the branch, which still has to test the mode the menu was opened in.
  fld.GameMode = nMode;
  fld.TrainingSelected = true;
}

// As the title menu's exit entry: the shutdown plays the closing sound.
void Quit(frmFld& fld) {
  fld.MenuItem = 5;
  fld.QuitFlag = VbTrue;
  // The done flags of the title and select screens are set together, so it does not matter which
  // one lies under the menu.
  fld.MenuDone = fld.SelectDone = fld.WaitDone = VbTrue;
}

// Holds just the marked row. An entry with its own screen runs it inside Choose, so this menu is
// still open, on the same row, when that screen returns.
class GameMenu : public OverlayScreen {
 public:
  explicit GameMenu(frmFld& fld) : OverlayScreen(fld) {}
  const char* Name() const override { return "game_menu"; }

  void Input(MenuInput input) override {
    switch (input) {
      // Adding EntryCount - 1 steps back without a negative operand for %: row 0 gives (0 + 7) % 8
      // = 7, the last entry.
      case MenuInput::Up: m_nRow = (m_nRow + EntryCount - 1) % EntryCount; break;
      case MenuInput::Down: m_nRow = (m_nRow + 1) % EntryCount; break;
      case MenuInput::Choose: Choose(static_cast<Entry>(m_nRow)); break;
      case MenuInput::Back: Close(); break;
      default: break;
    }
  }

  void Draw() override {
    const PanelColours c = PanelColoursOf(m_Fld);
    DrawPanel(m_Fld, "GAME MENU");
    const int nX = (640 - EntryWidth) / 2;
    for (int i = 0; i < EntryCount; ++i) {
      const int nY = EntryTop + i * EntryHeight;
      if (i == m_nRow) PanelBox(m_Fld, nX, nY - 8, EntryWidth, EntryHeight - 6, c.Mark);
      PanelTextCentred(m_Fld, nY, g_EntryNames[i], i == m_nRow ? c.Gold : c.Light, 2);
    }
    PanelTextCentred(m_Fld, PanelBottom - 22, "UP / DOWN: CHOOSE   ENTER: OPEN   ESC: BACK", c.Gold, 1);
  }

 private:
  void Choose(Entry entry) {
    switch (entry) {
      case Entry::Training:
        StartTraining(m_Fld);
        Close();
        break;
      case Entry::Online: RunOnlineScreen(m_Fld); break;
      case Entry::Replays: RunReplaysScreen(m_Fld); break;
      case Entry::MoveList: RunMoveListScreen(m_Fld, AllCharacterCodes()); break;
      case Entry::Controls: RunControlsScreen(m_Fld); break;
      case Entry::Options: RunOptionsScreen(m_Fld); break;
      case Entry::Back: Close(); break;
      case Entry::Quit:
        Quit(m_Fld);
        CloseAll();
        break;
    }
  }

  int m_nRow = 0;
};

}  // namespace

bool GameMenuAllowed(const frmFld& fld) {
  if (IsTrue(fld.InFight) || fld.Overlay.Open || fld.Controls.Open || fld.SelectWaitOver) return false;
  if (fld.GameMode == game_mode::TitleMenu) return fld.ScreenState == screen_state::TitleMenu;
  // The two comparisons take the select modes as one unbroken run of values, as GameKeyDown does;
  // a mode added between them would get the menu too.
  return fld.GameMode >= game_mode::OnePlayer && fld.GameMode <= game_mode::TwoPlayersTeam &&
         fld.ScreenState == screen_state::SelectScreen && !fld.SelectWaitRunning;
}

// The menu object lives on this stack frame, so it exists only while RunOverlay runs. The redraw
// afterwards is left out when the game is quitting or the select screen is done.
void RunGameMenu(frmFld& fld) {
  GameMenu menu(fld);
  RunOverlay(fld, menu);
  // The screen under it comes back at once (the title menu's next tick
  // draws it anyway).
  if (!IsTrue(fld.QuitFlag) && fld.ScreenState == screen_state::SelectScreen && !IsTrue(fld.SelectDone)) {
    DrawSelect(fld);
  }
}
