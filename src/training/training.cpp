// Training: the scope StartMatch opens around a training match, the way in
// from the command line, and the select screen's mark. See training.h.
#include "training/training.h"

#include "app/game_state.h"
#include "draw/small_font.h"
#include "media/surface_numbers.h"
#include "media/vbdd.h"
#include "shell/game_screens.h"
#include "training/training_session.h"

namespace {

bool IsCode(char c) { return c >= 'a' && c <= 'l'; }

}  // namespace

const char* DummyModeName(DummyMode eMode) {
  switch (eMode) {
    case DummyMode::Stand: return "STAND";
    case DummyMode::Crouch: return "CROUCH";
    case DummyMode::Jump: return "JUMP";
    case DummyMode::GuardAll: return "GUARD ALL";
    case DummyMode::GuardAfterHit: return "GUARD AFTER FIRST HIT";
    case DummyMode::Computer: return "COMPUTER";
    case DummyMode::ReplayOnce: return "RECORDING ONCE";
    case DummyMode::ReplayLoop: return "RECORDING IN A LOOP";
  }
  return "";
}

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
  if (!m_bOn) return;
  m_Fld.RunFight = m_fnOtherRun;
  m_Fld.OneRoundMatches = m_bOtherOneRound;
}

bool ValidTrainingCodes(const std::string& strCodes) {
  if (strCodes.size() == 2) return IsCode(strCodes[0]) && IsCode(strCodes[1]);
  if (strCodes.size() != 4 || !IsCode(strCodes[0]) || !IsCode(strCodes[2])) return false;
  // Both sides single or both teams, as the two-player modes play.
  const bool bTeam1 = IsCode(strCodes[1]), bTeam2 = IsCode(strCodes[3]);
  return bTeam1 == bTeam2 && (bTeam1 || (strCodes[1] == '0' && strCodes[3] == '0'));
}

void EnterTrainingFromCommandLine(frmFld& fld) {
  std::string strCodes = fld.Options.TrainingCodes;
  if (strCodes.size() == 2) strCodes = std::string(1, strCodes[0]) + "0" + strCodes[1] + "0";
  const bool bTeam = strCodes[1] != '0';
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
  for (int nCentre : {98, 518}) {
    const int x = nCentre - nWidth / 2, y = 192;
    FillPictureRect(pPixels, vbdd::ScreenWidth, vbdd::ScreenHeight, x - 4, y - 3, nWidth + 8, SmallFontHeight + 6, nDark);
    DrawSmallText(pPixels, vbdd::ScreenWidth, vbdd::ScreenHeight, x, y, strMark, nLight, 1);
  }
}
