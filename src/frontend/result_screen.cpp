// The result screen after a one-player match the computer won, or after the
// last match of a won run: the player's fighters over the finished stage, a
// sliding title and lose/win text, a flashing background and the voice; then
// the continue (select screen) or the title menu. Also the Esc forfeit.
#include <memory>

#include "app/game_state.h"
#include "draw/draw.h"
#include "frontend/front_draw.h"
#include "frontend/frontend.h"
#include "match/match_rules.h"
#include "media/surface_numbers.h"
#include "platform/platform.h"
#include "shell/game_screens.h"
#include "shell/tick_gate.h"

namespace {

// The player's fighter pictures, side 2's, in the middle.
void DrawResultFighters(frmFld& fld) {
  if (fld.GameMode == game_mode::OnePlayerTeam) {
    FrontBlt(fld, 110, 30, 280, 440, static_cast<Integer>(fld.Pick21 + 33), 0, 0);
    FrontBlt(fld, 225, 30, 280, 440, static_cast<Integer>(fld.Pick22 + 33), 0, 0);
  } else {
    FrontBlt(fld, 170, 30, 280, 440, static_cast<Integer>(fld.Pick21 + 33), 0, 0);
  }
}

void DrawWholeTitle(frmFld& fld) { FrontBlt(fld, 129, 5, 383, 82, surf::WinTitle, 0, 0); }

void DrawWholeText(frmFld& fld, bool bLost) {
  if (bLost)
    FrontBlt(fld, 70, 126, 500, 135, surf::LoseText, 0, 0);
  else
    FrontBlt(fld, 84, 126, 472, 135, surf::WinText, 0, 0);
}

// One part of the lose or win text: source x, width and screen x of each.
struct TextCut {
  Long LoseSrcX, LoseWidth, LoseX, WinSrcX, WinWidth, WinX;
};

void DrawTextCut(frmFld& fld, bool bLost, const TextCut& cut) {
  if (bLost)
    FrontBlt(fld, cut.LoseX, 126, cut.LoseWidth, 135, surf::LoseText, cut.LoseSrcX, 0);
  else
    FrontBlt(fld, cut.WinX, 126, cut.WinWidth, 135, surf::WinText, cut.WinSrcX, 0);
}

}  // namespace

namespace {

// The result screen as the main loop runs it. Its passes let no window
// events through: keys wait for the next screen.
class MatchResultScreen final : public Screen {
 public:
  explicit MatchResultScreen(frmFld& fld) : m_Fld(fld) {}
  void Enter() override {
    m_Fld.ResultDone = VbFalse;
    // A match without a winner has nothing to show: the screen ends at once
    // and goes on as after a loss, so that it can never be entered again and
    // again without letting an event through.
    m_bHasWinner = m_Fld.Winner == 1 || m_Fld.Winner == 2;
  }
  void Tick() override { ResultTick(m_Fld); }
  void Wait(Platform& sys) override {
    if (!IsTrue(m_Fld.ResultDone)) sys.WaitWithoutEvents();
  }
  bool Done() const override { return !m_bHasWinner || IsTrue(m_Fld.ResultDone); }
  void Leave() override;

 private:
  frmFld& m_Fld;
  bool m_bHasWinner = false;
};

void MatchResultScreen::Leave() {
  frmFld& fld = m_Fld;
  if (fld.Winner != 2) {
    // Continue against the computer fighters that won.
    if (fld.GameMode == game_mode::OnePlayer) {
      fld.CpuPick1 = fld.Pick11;
      fld.Picked21 = VbFalse;
      fld.Pick21 = surf::NoSelect;
    } else if (fld.GameMode == game_mode::OnePlayerTeam) {
      fld.CpuPick1 = fld.Pick11;
      fld.CpuPick2 = fld.Pick12;
      fld.Picked21 = fld.Picked22 = VbFalse;
      fld.Pick21 = fld.Pick22 = surf::NoSelect;
    }
    SetScreenState(fld, screen_state::SelectScreen);
  } else {
    SetScreenState(fld, screen_state::TitleMenu);
  }
  FrontPlay(fld, 21, VbTrue);
  // A continue that goes on with the run keeps what it has won so far.
  if (fld.Winner != 2 && LadderContinues(fld)) return;
  fld.Beaten.Fill(VbFalse);
  fld.LadderWins = 0;
}

}  // namespace

std::unique_ptr<Screen> MakeResultScreen(frmFld& fld) { return std::make_unique<MatchResultScreen>(fld); }

void ResultScreen(frmFld& fld) {
  MatchResultScreen screen(fld);
  RunScreen(fld.Sys, screen);
}

void ResultTick(frmFld& fld) {
  if (!TickGate(fld.Sys, fld.Clock, fld.LastTick.Result, fld.FightInterval)) return;
  bool bLost = fld.Winner == 1;
  DrawStage(fld);  // the finished match's stage; its result does not matter here
  int nStep = fld.ResultStep;
  if (nStep == 0) {
    FrontBlt(fld, 0, 5, 43, 82, surf::WinTitle, 340, 0);
    DrawResultFighters(fld);
    DrawTextCut(fld, bLost, {0, 190, 449, 0, 185, 454});
  } else if (nStep == 1) {
    FrontBlt(fld, 0, 5, 213, 82, surf::WinTitle, 170, 0);
    DrawResultFighters(fld);
    DrawTextCut(fld, bLost, {0, 380, 259, 0, 370, 269});
    FrontPlay(fld, bLost ? 28 : 27, VbFalse);
  } else if (nStep >= 2 && nStep <= 11) {
    if (fld.ResultFlash == 0) {
      FrontBlt(fld, 0, 0, 640, 480, surf::WinBack1, 0, 0);
      fld.ResultFlash = 1;
    } else {
      FrontBlt(fld, 0, 0, 640, 480, surf::WinBack2, 0, 0);
      fld.ResultFlash = 0;
    }
    DrawWholeTitle(fld);
    DrawResultFighters(fld);
    DrawWholeText(fld, bLost);
  } else if (nStep == 12) {
    FrontBlt(fld, 298, 5, 341, 82, surf::WinTitle, 0, 0);
    DrawResultFighters(fld);
    DrawTextCut(fld, bLost, {120, 379, 0, 0, 371, 0});
  } else if (nStep == 13) {
    FrontBlt(fld, 468, 5, 171, 82, surf::WinTitle, 0, 0);
    DrawResultFighters(fld);
    DrawTextCut(fld, bLost, {310, 189, 0, 236, 180, 0});
  } else if (nStep >= 14 && nStep <= 16) {
    DrawResultFighters(fld);
  } else {
    DrawWholeTitle(fld);
    DrawResultFighters(fld);
    DrawWholeText(fld, bLost);
  }
  FrontFlip(fld);
  ++fld.ResultStep;
  if (fld.ResultStep >= 22) {
    fld.ResultStep = 0;
    fld.ResultFlash = 0;
    fld.ResultDone = VbTrue;
  }
}
