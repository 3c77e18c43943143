// Start values of the game state and the small helpers every screen uses.
#include "app/game_state.h"

// GameSounds is a member, so it is constructed after the MatchState base; the base constructor may
// bind the reference but must not play through it.
frmFld::frmFld(Platform& platform) : MatchState(platform, GameSounds) {}

frmFld::~frmFld() = default;

void GameFightSounds::Play(Integer dsbIndex) {
  if (m_Fld.Snd) m_Fld.PlayResult = m_Fld.Snd->PlayDSB(dsbIndex, VbFalse);
}

void GameFightSounds::Stop(Integer dsbIndex) {
  if (m_Fld.Snd) m_Fld.Snd->StopDSB(dsbIndex);
}

void frmFld::MatchLoaded() {
  if (OnMatchLoaded) OnMatchLoaded(*this);
}

bool frmFld::RunOwnFight() {
  if (!RunFight) return false;
  RunFight(*this);
  return true;
}

void frmFld::TraceScreenState() {
  // The traced value starts at -1 and ScreenState at 0, so the first call writes an event too.
  if (ScreenState == m_nTracedScreenState) return;
  m_nTracedScreenState = ScreenState;
  Sys.GetTrace().Event("screen", {{"state", Trace::Num(ScreenState)}});
}

std::string PortraitCode(Long nPortrait) {
  // 217, the picks' start value, gives an empty string; 229 gives 'a' + 11, "l".
  if (nPortrait < 218 || nPortrait > 229) return std::string();
  return std::string(1, static_cast<char>('a' + (nPortrait - 218)));
}
