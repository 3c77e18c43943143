// Training's names: the dummy's modes as the display shows them, and the
// codes --training accepts. See training.h.
#include "training/training.h"

namespace {

// The range matters beyond this test: portrait numbers are worked out from the letter, so 'a' to
// 'l' give 218 to 229. '0' fails here, which is how a single side is told from a team.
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

bool ValidTrainingCodes(const std::string& strCodes) {
  if (strCodes.size() == 2) return IsCode(strCodes[0]) && IsCode(strCodes[1]);
  if (strCodes.size() != 4 || !IsCode(strCodes[0]) || !IsCode(strCodes[2])) return false;
  // Both sides single or both teams, as the two-player modes play.
  const bool bTeam1 = IsCode(strCodes[1]), bTeam2 = IsCode(strCodes[3]);
  // "a0b0" and "abcd" pass; "abc0" fails because only one side is a team, and "axbx" because a
  // single side needs '0' in second place.
  return bTeam1 == bTeam2 && (bTeam1 || (strCodes[1] == '0' && strCodes[3] == '0'));
}

