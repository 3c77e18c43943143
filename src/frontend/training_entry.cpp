// The ways into training: the scope StartMatch opens around a training
// match, the way in from the command line, and the select screen's mark.
#include "frontend/training_entry.h"

#include <string>

#include "app/game_state.h"
#include "draw/small_font.h"
#include "media/surface_numbers.h"
#include "media/vbdd.h"
#include "shell/game_screens.h"
#include "training/training_session.h"

TrainingMatchScope::TrainingMatchScope(frmFld& fld, bool bOn) : m_Fld(fld), m_bOn(bOn) {
  if (!m_bOn) return;
  m_bOtherOneRound = fld.OneRoundMatches;
  fld.OneRoundMatches = true;
  m_fnOtherRun = fld.RunFight;
  fld.RunFight = [](frmFld& f) {
    TrainingSession session(f);
    session.Run();
  };
}

TrainingMatchScope::~TrainingMatchScope() {
  // Nothing was saved when off, so restoring would replace RunFight with an empty function.
  if (!m_bOn) return;
  m_Fld.RunFight = m_fnOtherRun;
  m_Fld.OneRoundMatches = m_bOtherOneRound;
}

void EnterTrainingFromCommandLine(frmFld& fld) {
  std::string strCodes = fld.Options.TrainingCodes;
  // Two codes are widened to the team layout, '0' meaning no second fighter: "ab" becomes "a0b0".
  if (strCodes.size() == 2) strCodes = std::string(1, strCodes[0]) + "0" + strCodes[1] + "0";
  const bool bTeam = strCodes[1] != '0';
  // Gives the same numbers as the grid's 217 + cell: 'a' is 218, 'c' is 220.
  auto portrait = [](char c) { return static_cast<Integer>(218 + (c - 'a')); };
  fld.GameMode = bTeam ? 4 : 3;
  fld.Pick11 = portrait(strCodes[0]);
  fld.Pick21 = portrait(strCodes[2]);
  fld.Picked11 = fld.Picked21 = VbTrue;
  if (bTeam) {
    fld.Pick12 = portrait(strCodes[1]);
    fld.Pick22 = portrait(strCodes[3]);
    fld.Picked12 = fld.Picked22 = VbTrue;
  }
  fld.TrainingSelected = true;
  fld.ScreenState = screen_state::StartMatch;
}

void DrawTrainingMark(frmFld& fld) {
  if (!fld.TrainingSelected || !fld.Gfx) return;
  // Under both players' portraits, on the background beside the grid.
  const std::string strMark = "TRAINING";
  const auto& palette = fld.Gfx->Palette();
  const std::uint8_t nLight = NearestColour(palette, 255, 230, 60), nDark = NearestColour(palette, 0, 0, 0);
  const int nWidth = SmallTextWidth(strMark, 1);
  std::uint8_t* pPixels = fld.Gfx->MutableBackBuffer();
  // The middle of each side's portraits, for one or two fighters: 59 + 78 / 2 and 20 + 78 are both
  // 98.
  for (int nCentre : {98, 518}) {
    const int x = nCentre - nWidth / 2, y = 192;
    FillPictureRect(pPixels, vbdd::ScreenWidth, vbdd::ScreenHeight, x - 4, y - 3, nWidth + 8, SmallFontHeight + 6, nDark);
    DrawSmallText(pPixels, vbdd::ScreenWidth, vbdd::ScreenHeight, x, y, strMark, nLight, 1);
  }
}
