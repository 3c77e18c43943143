// The character select screen: a 4 x 3 grid of the twelve characters, one or
// two cursors, the slots each mode fills, blinking of the slots being filled,
// and the short pause after the last confirmation before the match starts.
#include <array>
#include <memory>

#include "app/game_state.h"
#include "frontend/front_draw.h"
#include "frontend/frontend.h"
#include "frontend/training_entry.h"
#include "media/surface_numbers.h"
#include "platform/keys.h"
#include "shell/game_screens.h"
#include "shell/tick_gate.h"

namespace {

constexpr Long kPortraitY = 34;

bool TeamMode(const frmFld& fld) {
  return fld.GameMode == game_mode::OnePlayerTeam || fld.GameMode == game_mode::TwoPlayersTeam;
}
bool TwoPlayerMode(const frmFld& fld) {
  return fld.GameMode == game_mode::TwoPlayers || fld.GameMode == game_mode::TwoPlayersTeam;
}

Long CellX(Integer nCell) { return 124 + 97 * ((nCell - 1) % 4); }
Long CellY(Integer nCell) { return 184 + 96 * ((nCell - 1) / 4); }

// A fighter slot of the select screen: its pick, confirmation and place.
struct Slot {
  Integer* Pick;
  Integer* Picked;
  Long X;
};

// The slots of a side in the current mode, first slot first.
int SideSlots(frmFld& fld, int nSide, std::array<Slot, 2>& slots) {
  bool bTeam = TeamMode(fld);
  if (nSide == 1) {
    slots[0] = {&fld.Pick11, &fld.Picked11, bTeam ? 20 : 59};
    slots[1] = {&fld.Pick12, &fld.Picked12, 98};
  } else {
    slots[0] = {&fld.Pick21, &fld.Picked21, bTeam ? 440 : 479};
    slots[1] = {&fld.Pick22, &fld.Picked22, 518};
  }
  return bTeam ? 2 : 1;
}

// The cursor a side moves: side 2 moves cursor 1 in the one-player modes.
struct CursorRef {
  Integer* Cell;
  Long* X;
  Long* Y;
};
CursorRef SideCursor(frmFld& fld, int nSide) {
  if (nSide == 2 && TwoPlayerMode(fld)) return {&fld.Cursor2Cell, &fld.Cursor2X, &fld.Cursor2Y};
  return {&fld.Cursor1Cell, &fld.Cursor1X, &fld.Cursor1Y};
}

// Whether a side fills slots with a cursor in the current mode.
bool SideChooses(const frmFld& fld, int nSide) { return nSide == 2 || TwoPlayerMode(fld); }

void DrawSmallPortraits(frmFld& fld) {
  for (Integer c = 1; c <= 12; ++c)
    FrontBlt(fld, CellX(c) + 4, CellY(c) + 16, 86, 73, static_cast<Integer>(229 + c), 0, 0);
}

void DrawHeader(frmFld& fld) {
  fld.Gfx->ClearBack();
  FrontBlt(fld, 0, 0, 640, 480, surf::Title, 0, 0);
  FrontBlt(fld, 60, 10, 100, 20, surf::PlayerText1, 0, 0);
  FrontBlt(fld, 470, 10, 100, 20, surf::PlayerText2, 0, 0);
}

// Moves a cursor by one cell with wrap-around, by a direction key.
void MoveCursor(frmFld& fld, const CursorRef& cursor, Integer KeyCode) {
  Integer c = *cursor.Cell;
  if (KeyCode == vk::Left) c = static_cast<Integer>(c == 1 ? 12 : c - 1);
  else if (KeyCode == vk::Right) c = static_cast<Integer>(c == 12 ? 1 : c + 1);
  else if (KeyCode == vk::Up) c = static_cast<Integer>(c <= 4 ? c + 8 : c - 4);
  else if (KeyCode == vk::Down) c = static_cast<Integer>(c >= 9 ? c - 8 : c + 4);
  *cursor.Cell = c;
  *cursor.X = CellX(c);
  *cursor.Y = CellY(c);
  FrontPlay(fld, 24, VbFalse);
}

// Confirms the character under the side's cursor into its next open slot.
void Confirm(frmFld& fld, int nSide) {
  std::array<Slot, 2> slots{};
  int nSlots = SideSlots(fld, nSide, slots);
  Integer nPortrait = static_cast<Integer>(217 + *SideCursor(fld, nSide).Cell);
  if (!IsTrue(*slots[0].Picked)) {
    *slots[0].Pick = nPortrait;
    *slots[0].Picked = VbTrue;
    FrontPlay(fld, 25, VbFalse);
  } else if (nSlots == 2 && !IsTrue(*slots[1].Picked)) {
    if (nPortrait == *slots[0].Pick) {
      FrontPlay(fld, 26, VbFalse);  // the same character twice in one team
    } else {
      *slots[1].Pick = nPortrait;
      *slots[1].Picked = VbTrue;
      FrontPlay(fld, 25, VbFalse);
    }
  }
}

bool AllConfirmed(const frmFld& fld) {
  switch (fld.GameMode) {
    case 1: return IsTrue(fld.Picked21);
    case 2: return IsTrue(fld.Picked22);
    case 3: return IsTrue(fld.Picked11) && IsTrue(fld.Picked21);
    case 4: return IsTrue(fld.Picked11) && IsTrue(fld.Picked12) && IsTrue(fld.Picked21) && IsTrue(fld.Picked22);
    default: return false;
  }
}

// The direction and confirm keys of a side: side 1 uses W, S, A, D and
// R, T, F, G; side 2 the arrows and Home, PgUp, End, PgDn.
Integer Side1Direction(Integer KeyCode) {
  if (KeyCode == vk::Letter('w')) return vk::Up;
  if (KeyCode == vk::Letter('s')) return vk::Down;
  if (KeyCode == vk::Letter('a')) return vk::Left;
  if (KeyCode == vk::Letter('d')) return vk::Right;
  return 0;
}
bool Side1Confirm(Integer KeyCode) {
  return KeyCode == vk::Letter('r') || KeyCode == vk::Letter('t') || KeyCode == vk::Letter('f') ||
         KeyCode == vk::Letter('g');
}
bool Side2Direction(Integer KeyCode) { return KeyCode >= vk::Left && KeyCode <= vk::Down; }
bool Side2Confirm(Integer KeyCode) { return KeyCode >= vk::PageUp && KeyCode <= vk::Home; }

}  // namespace

void ClearPicks(frmFld& fld) {
  fld.Pick11 = fld.Pick12 = fld.Pick21 = fld.Pick22 = surf::NoSelect;
  fld.Picked11 = fld.Picked12 = fld.Picked21 = fld.Picked22 = VbFalse;
}

namespace {

// The select screen as the main loop runs it: its first picture as it opens,
// then the blinking of the slots being filled, or the pause after the last
// confirmation; done when the match starts or Esc goes back (SelectDone).
class CharacterSelectScreen final : public Screen {
 public:
  explicit CharacterSelectScreen(frmFld& fld) : m_Fld(fld) {}
  void Enter() override;
  void Tick() override {
    if (m_Fld.SelectWaitRunning)
      WaitTick(m_Fld);
    else
      SelectTick(m_Fld);
  }
  bool Done() const override { return IsTrue(m_Fld.SelectDone); }
  void Leave() override { m_Fld.SelectWaitRunning = false; }

 private:
  frmFld& m_Fld;
};

void CharacterSelectScreen::Enter() {
  frmFld& fld = m_Fld;
  fld.InFight = VbFalse;
  fld.Gfx->ClearBack();
  FrontBlt(fld, 0, 0, 640, 480, surf::Title, 0, 0);
  FrontBlt(fld, 60, 10, 100, 20, surf::PlayerText1, 0, 0);
  FrontBlt(fld, 470, 10, 100, 20, surf::PlayerText2, 0, 0);
  switch (fld.GameMode) {
    case 1:
      fld.Pick11 = fld.CpuPick1;
      fld.Picked11 = VbTrue;
      FrontBlt(fld, 59, kPortraitY, 78, 151, fld.CpuPick1, 0, 0);
      FrontBlt(fld, 124, 184, 94, 93, surf::Cursor2, 0, 0);
      break;
    case 2:
      fld.Pick11 = fld.CpuPick1;
      fld.Pick12 = fld.CpuPick2;
      fld.Picked11 = fld.Picked12 = VbTrue;
      FrontBlt(fld, 20, kPortraitY, 78, 151, fld.CpuPick1, 0, 0);
      FrontBlt(fld, 98, kPortraitY, 78, 151, fld.CpuPick2, 0, 0);
      FrontBlt(fld, 124, 184, 94, 93, surf::Cursor2, 0, 0);
      break;
    case 3:
    case 4:
      fld.Pick11 = fld.Pick21 = surf::NoSelect;
      fld.Picked11 = fld.Picked21 = VbFalse;
      if (fld.GameMode == game_mode::TwoPlayersTeam) {
        fld.Pick12 = fld.Pick22 = surf::NoSelect;
        fld.Picked12 = fld.Picked22 = VbFalse;
      }
      // The first picture shows the cursors on their home cells.
      FrontBlt(fld, 124, 184, 94, 93, surf::Cursor1, 0, 0);
      FrontBlt(fld, 415, 376, 94, 93, surf::Cursor2, 0, 0);
      break;
    default:
      break;
  }
  DrawSmallPortraits(fld);
  FrontFlip(fld);

  fld.SelectDone = VbFalse;
  fld.SelectWaitRunning = false;
}

}  // namespace

std::unique_ptr<Screen> MakeSelectScreen(frmFld& fld) { return std::make_unique<CharacterSelectScreen>(fld); }

void DrawSelect(frmFld& fld) {
  DrawHeader(fld);
  if (fld.GameMode >= game_mode::OnePlayer && fld.GameMode <= game_mode::TwoPlayersTeam) {
    for (int nSide = 1; nSide <= 2; ++nSide) {
      std::array<Slot, 2> slots{};
      int nSlots = SideSlots(fld, nSide, slots);
      for (int i = 0; i < nSlots; ++i) FrontBlt(fld, slots[i].X, kPortraitY, 78, 151, *slots[i].Pick, 0, 0);
    }
    if (!TwoPlayerMode(fld)) {
      FrontBlt(fld, fld.Cursor1X, fld.Cursor1Y, 94, 93, surf::Cursor2, 0, 0);
    } else if (fld.Cursor1X == fld.Cursor2X && fld.Cursor1Y == fld.Cursor2Y) {
      FrontBlt(fld, fld.Cursor1X, fld.Cursor1Y, 94, 93, surf::CursorBoth, 0, 0);
    } else {
      FrontBlt(fld, fld.Cursor1X, fld.Cursor1Y, 94, 93, surf::Cursor1, 0, 0);
      FrontBlt(fld, fld.Cursor2X, fld.Cursor2Y, 94, 93, surf::Cursor2, 0, 0);
    }
    DrawSmallPortraits(fld);
    DrawTrainingMark(fld);
  }
  FrontFlip(fld);
}

void SelectTick(frmFld& fld) {
  if (!TickGate(fld.Sys, fld.Clock, fld.LastTick.Select, fld.SelectInterval)) return;
  if (fld.GameMode == game_mode::TitleMenu) return;
  DrawSelect(fld);
  // The slot each choosing side fills next blinks between the character
  // under its cursor and the empty portrait.
  for (int nSide = 1; nSide <= 2; ++nSide) {
    if (!SideChooses(fld, nSide)) continue;
    std::array<Slot, 2> slots{};
    int nSlots = SideSlots(fld, nSide, slots);
    for (int i = 0; i < nSlots; ++i) {
      if (IsTrue(*slots[i].Picked)) continue;
      fld.CursorPortrait = static_cast<Integer>(217 + *SideCursor(fld, nSide).Cell);
      Integer nShown = fld.BlinkPhase == 0 ? fld.CursorPortrait : surf::NoSelect;
      FrontBlt(fld, slots[i].X, kPortraitY, 78, 151, nShown, 0, 0);
      break;
    }
  }
  DrawTrainingMark(fld);
  FrontFlip(fld);
  fld.BlinkPhase = static_cast<Integer>(fld.BlinkPhase == 0 ? 1 : 0);
}

void WaitTick(frmFld& fld) {
  if (!TickGate(fld.Sys, fld.Clock, fld.LastTick.Wait, fld.WaitInterval)) return;
  if (fld.WaitCount <= 0) {
    ++fld.WaitCount;
  } else if (!fld.SelectWaitOver || fld.SelectWaitOver(fld)) {
    SetScreenState(fld, screen_state::StartMatch);
    fld.WaitDone = VbTrue;
    fld.SelectDone = VbTrue;
  }
}

void SelectKeyDown(frmFld& fld, Integer KeyCode) {
  // Tab on the two-player screens: the next match is a training match.
  // An online session (which holds the match start back) never trains.
  if (KeyCode == vk::Tab && TwoPlayerMode(fld) && !AllConfirmed(fld) && !fld.SelectWaitOver) {
    fld.TrainingSelected = !fld.TrainingSelected;
    DrawSelect(fld);
    return;
  }
  if (TwoPlayerMode(fld)) {
    if (Integer nDir = Side1Direction(KeyCode)) MoveCursor(fld, SideCursor(fld, 1), nDir);
    else if (Side1Confirm(KeyCode)) Confirm(fld, 1);
  }
  if (Side2Direction(KeyCode)) MoveCursor(fld, SideCursor(fld, 2), KeyCode);
  else if (Side2Confirm(KeyCode)) Confirm(fld, 2);
  DrawSelect(fld);
  if (AllConfirmed(fld)) {
    // Every key restarts the pause: the match starts 500 to 1000 ms after
    // the last one.
    fld.WaitDone = VbFalse;
    fld.WaitCount = 0;
    fld.SelectWaitRunning = true;
  }
}

void SelectKeyPress(frmFld& fld, Integer KeyAscii) {
  if (KeyAscii != vk::Escape) return;
  fld.TrainingSelected = false;
  SetScreenState(fld, screen_state::TitleMenu);
  fld.SelectDone = VbTrue;
  fld.WaitDone = VbTrue;
}
