// Match start: turns the picks into fighter codes and control flags, shows
// the loading screen, plays the match through NewGame, and decides what comes
// next: the next opponent of the one-player ladder, the result screen, or a
// new selection in the two-player modes.
#include <memory>
#include <string>

#include "app/game_state.h"
#include "base/vb_math.h"
#include "content/content.h"
#include "frontend/front_draw.h"
#include "frontend/frontend.h"
#include "frontend/training_entry.h"
#include "match/new_game.h"
#include "media/surface_numbers.h"
#include "shell/game_screens.h"

namespace {

// Sets the slot's code from a pick; a pick that is no character leaves it.
void CodeFromPick(frmFld& fld, int nSide, int nMember, Integer nPick) {
  fld.PortraitTemp = nPick;
  std::string strCode = PortraitCode(fld.PortraitTemp);
  if (!strCode.empty()) fld.Codes(nSide, nMember) = strCode;
}

bool AllBeaten(const frmFld& fld) {
  for (int i = 1; i <= 12; ++i)
    if (!IsTrue(fld.Beaten(i))) return false;
  return true;
}

int UnbeatenCount(const frmFld& fld) {
  int n = 0;
  for (int i = 1; i <= 12; ++i) n += IsTrue(fld.Beaten(i)) ? 0 : 1;
  return n;
}

// One draw of an opponent's portrait, uniform over the twelve.
Integer DrawPortrait(frmFld& fld) {
  return static_cast<Integer>(static_cast<int>(Int(fld.Rng.Rnd() * 12.0)) + 218);
}

// Draws an opponent not beaten in this run (and not nExclude).
Integer DrawUnbeaten(frmFld& fld, Integer nExclude) {
  do {
    fld.DrawnPick = DrawPortrait(fld);
  } while (IsTrue(fld.Beaten(fld.DrawnPick - 217)) || fld.DrawnPick == nExclude);
  return fld.DrawnPick;
}

void ShowLoadingScreen(frmFld& fld) {
  fld.Gfx->ClearBack();
  FrontBlt(fld, 0, 0, 640, 480, surf::Loading, 0, 0);
  if (fld.GameMode == game_mode::OnePlayer || fld.GameMode == game_mode::OnePlayerTeam) {
    Integer n = fld.LadderWins;
    int nLast = fld.GameMode == game_mode::OnePlayer ? 11 : 5;
    if (n < 0) n = 0;
    if (n > nLast) n = static_cast<Integer>(nLast);
    FrontBlt(fld, 186, 172, 163, 87, surf::Numbers, 0, 200);
    FrontBlt(fld, 369, 165, 100, 100, surf::Numbers, 100 * (n % 6), 100 * (n / 6));
  }
  FrontFlip(fld);
}

// A one-player match that could not be loaded or played to its end counts
// for nobody: the select screen comes back with the same computer fighters,
// the player chooses again, and the run goes on where it was.
void BackToSelectUncounted(frmFld& fld) {
  fld.CpuPick1 = fld.Pick11;
  if (fld.GameMode == game_mode::OnePlayerTeam) fld.CpuPick2 = fld.Pick12;
  fld.Pick21 = fld.Pick22 = surf::NoSelect;
  fld.Picked21 = fld.Picked22 = VbFalse;
  fld.InFight = VbFalse;
  FrontPlay(fld, 21, VbTrue);
  SetScreenState(fld, screen_state::SelectScreen);
}

// The next ladder match follows at once, without a select screen.
void NextLadderMatch(frmFld& fld) {
  fld.InFight = VbFalse;
  FrontPlay(fld, 21, VbTrue);
  SetScreenState(fld, screen_state::StartMatch);
}

}  // namespace

void StartMatch(frmFld& fld) {
  bool bTeam = fld.GameMode == game_mode::OnePlayerTeam || fld.GameMode == game_mode::TwoPlayersTeam;
  CodeFromPick(fld, 1, 1, fld.Pick11);
  CodeFromPick(fld, 2, 1, fld.Pick21);
  if (bTeam) {
    CodeFromPick(fld, 1, 2, fld.Pick12);
    CodeFromPick(fld, 2, 2, fld.Pick22);
  }
  bool bOnePlayer = fld.GameMode == game_mode::OnePlayer || fld.GameMode == game_mode::OnePlayerTeam;
  fld.Control(1) = Flag(bOnePlayer);
  fld.Control(2) = VbFalse;

  fld.PlayMatch = VbTrue;
  FrontStop(fld, 21);
  fld.InFight = VbTrue;
  fld.Sys.ParkPointer();
  ShowLoadingScreen(fld);

  std::string strCode11 = fld.Codes(1, 1).Str();
  std::string strCode21 = fld.Codes(2, 1).Str();
  std::string strCode12 = bTeam ? fld.Codes(1, 2).Str() : std::string("0");
  std::string strCode22 = bTeam ? fld.Codes(2, 2).Str() : std::string("0");
  {
    // Only the two-player modes train; the ladder always fights.
    const bool bTwoPlayers = fld.GameMode == game_mode::TwoPlayers || fld.GameMode == game_mode::TwoPlayersTeam;
    TrainingMatchScope training(fld, fld.TrainingSelected && bTwoPlayers);
    fld.Winner = NewGame(fld, strCode11, strCode12, strCode21, strCode22, fld.PlayMatch, fld.Control(1));
  }
  // Left from the pause menu to be played again: the same match once more.
  if (fld.MatchAbandoned) {
    fld.InFight = VbFalse;
    SetScreenState(fld, screen_state::StartMatch);
    return;
  }
  if (bOnePlayer && !fld.MatchDecided) {
    BackToSelectUncounted(fld);
    return;
  }

  switch (fld.GameMode) {
    case 3:
    case 4:
      fld.CpuPick1 = fld.Pick11;
      fld.Pick11 = fld.Pick21 = surf::NoSelect;
      fld.Picked11 = fld.Picked21 = VbFalse;
      if (fld.GameMode == game_mode::TwoPlayersTeam) {
        fld.CpuPick2 = fld.Pick12;
        fld.Pick12 = fld.Pick22 = surf::NoSelect;
        fld.Picked12 = fld.Picked22 = VbFalse;
      }
      fld.InFight = VbFalse;
      FrontPlay(fld, 21, VbTrue);
      SetScreenState(fld, screen_state::SelectScreen);
      break;
    case 1:
      if (fld.Winner != 2) {
        SetScreenState(fld, screen_state::ResultScreen);
        break;
      }
      fld.Beaten(fld.Pick11 - 217) = VbTrue;
      ++fld.LadderWins;
      if (AllBeaten(fld)) {
        SetScreenState(fld, screen_state::ResultScreen);
        break;
      }
      fld.Rng.Reseed();
      fld.Pick11 = DrawUnbeaten(fld, 0);
      fld.Picked11 = fld.Picked21 = VbTrue;
      NextLadderMatch(fld);
      break;
    case 2:
      if (fld.Winner != 2) {
        SetScreenState(fld, screen_state::ResultScreen);
        break;
      }
      fld.Beaten(fld.Pick11 - 217) = VbTrue;
      fld.Beaten(fld.Pick12 - 217) = VbTrue;
      ++fld.LadderWins;
      // A run whose first team was one character twice can end with a single
      // unbeaten character, too few for a team: it counts as won.
      if (AllBeaten(fld) || UnbeatenCount(fld) < 2) {
        SetScreenState(fld, screen_state::ResultScreen);
        break;
      }
      fld.Rng.Reseed();
      fld.Pick11 = DrawUnbeaten(fld, 0);
      fld.Pick12 = DrawUnbeaten(fld, fld.Pick11);
      fld.Picked11 = fld.Picked12 = fld.Picked21 = fld.Picked22 = VbTrue;
      NextLadderMatch(fld);
      break;
    default:
      SetScreenState(fld, screen_state::TitleMenu);
      break;
  }
}

namespace {

// The match start as the main loop runs it. The match keeps its own loop:
// NewGame paces the fight ticks itself (the fight gate, the pictures between
// ticks, the events let through in the middle of a tick) and ends when the
// fight says so (TickSkip, which the fight state and the replays hold), so
// the whole match runs as the screen enters and no pass follows.
class StartMatchScreen final : public Screen {
 public:
  explicit StartMatchScreen(frmFld& fld) : m_Fld(fld) {}
  void Enter() override { StartMatch(m_Fld); }
  void Tick() override {}
  bool Done() const override { return true; }

 private:
  frmFld& m_Fld;
};

}  // namespace

std::unique_ptr<Screen> MakeStartMatch(frmFld& fld) { return std::make_unique<StartMatchScreen>(fld); }
