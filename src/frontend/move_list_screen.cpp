// The move list screen: one page per character, read from its files when
// the page is shown.
#include "frontend/move_list_screen.h"

#include <algorithm>

#include "content/move_list.h"
#include "draw/small_font.h"
#include "frontend/overlay_screen.h"
#include "app/game_state.h"

namespace {

constexpr int NameX = 64, RightX = 584, RowTop = 124, RowHeight = 22, RowsShown = 12;

// Keeps the moves of one character at a time. Input changes the page or the scroll offset, Load
// replaces m_Moves to suit the page, and Draw only reads what they left.
class MoveListScreen : public OverlayScreen {
 public:
  // The inner max keeps the clamp's upper bound at 0 for an empty list, where size - 1 would be -1
  // and lie below the lower bound. With twelve codes a first page of 20 becomes 11.
  MoveListScreen(frmFld& fld, const std::vector<std::string>& codes, int nFirst)
      : OverlayScreen(fld), m_Codes(codes), m_nPage(std::clamp(nFirst, 0, std::max(0, static_cast<int>(codes.size()) - 1))) {
    Load();
  }
  const char* Name() const override { return "moves"; }

  void Input(MenuInput input) override {
    const int nPages = static_cast<int>(m_Codes.size());
    switch (input) {
      case MenuInput::Left:
      case MenuInput::Right:
        // Without pages the modulo below would divide by zero.
        if (nPages == 0) break;
        // Left adds nPages - 1 instead of subtracting 1, so page 0 of 12 goes round to 11.
        m_nPage = (m_nPage + (input == MenuInput::Right ? 1 : nPages - 1)) % nPages;
        Load();
        break;
      case MenuInput::Up: m_nScroll = std::max(0, m_nScroll - 1); break;
      case MenuInput::Down:
        // The furthest offset still fills the window: 15 moves stop at 3, showing moves 3 to 14. A
        // list shorter than RowsShown stays at 0.
        m_nScroll = std::min(std::max(0, static_cast<int>(m_Moves.Moves.size()) - RowsShown), m_nScroll + 1);
        break;
      case MenuInput::Choose:
      case MenuInput::Back: Close(); break;
      case MenuInput::None: break;
    }
  }

  void Draw() override {
    const PanelColours c = PanelColoursOf(m_Fld);
    DrawPanel(m_Fld, "MOVES");
    if (m_Codes.empty()) return;
    PanelTextCentred(m_Fld, 98, m_Moves.Name, c.Light, 2);
    const std::string strPage = std::to_string(m_nPage + 1) + " / " + std::to_string(m_Codes.size());
    PanelText(m_Fld, RightX - SmallTextWidth(strPage, 1), 102, strPage, c.Grey, 1);
    if (!m_Moves.Error.empty()) {
      PanelTextCentred(m_Fld, RowTop, "THE MOVES CANNOT BE READ", c.Gold, 2);
      PanelTextCentred(m_Fld, RowTop + 24, m_Moves.Error, c.Light, 1);
    } else if (m_Moves.Moves.empty()) {
      PanelTextCentred(m_Fld, RowTop, "NO NAMED MOVES", c.Gold, 2);
    }
    const int nEnd = std::min(static_cast<int>(m_Moves.Moves.size()), m_nScroll + RowsShown);
    for (int i = m_nScroll; i < nEnd; ++i) {
      const MoveListEntry& move = m_Moves.Moves[static_cast<std::size_t>(i)];
      const int nY = RowTop + (i - m_nScroll) * RowHeight;
      PanelText(m_Fld, NameX, nY, move.Name, c.Light, 2);
      // The input in large letters when it fits beside the name.
      const int nRoom = RightX - NameX - SmallTextWidth(move.Name, 2) - 12;
      const int nScale = SmallTextWidth(move.Input, 2) <= nRoom ? 2 : 1;
      // Small letters go four pixels lower, as the name beside them is in large ones.
      PanelText(m_Fld, RightX - SmallTextWidth(move.Input, nScale), nY + (nScale == 2 ? 0 : 4), move.Input, c.Gold,
                nScale);
    }
    const bool bLong = static_cast<int>(m_Moves.Moves.size()) > RowsShown;
    PanelTextCentred(m_Fld, PanelBottom - 22,
                     bLong ? "LEFT / RIGHT: CHARACTER   UP / DOWN: MORE   ESC: BACK" : "LEFT / RIGHT: CHARACTER   ESC: BACK",
                     c.Gold, 1);
  }

 private:
  // The scroll goes back to the top because the next character may have fewer moves than the old
  // offset. Nothing is cached: turning back to a page reads its files again.
  void Load() {
    m_nScroll = 0;
    if (!m_Codes.empty()) m_Moves = ReadCharacterMoves(m_Fld.AppPath, m_Codes[static_cast<std::size_t>(m_nPage)]);
  }

  std::vector<std::string> m_Codes;
  int m_nPage = 0;
  int m_nScroll = 0;
  CharacterMoves m_Moves;
};

}  // namespace

std::vector<std::string> AllCharacterCodes() {
  std::vector<std::string> codes;
  for (char c = 'a'; c <= 'l'; ++c) codes.emplace_back(1, c);
  return codes;
}

void RunMoveListScreen(frmFld& fld, const std::vector<std::string>& codes, int nFirst) {
  MoveListScreen screen(fld, codes, nFirst);
  RunOverlay(fld, screen);
}

// The screen keeps its own copy of codes, so the caller's vector may go once this returns.
std::shared_ptr<OverlayScreen> MakeMoveListScreen(frmFld& fld, const std::vector<std::string>& codes, int nFirst) {
  return std::make_shared<MoveListScreen>(fld, codes, nFirst);
}
