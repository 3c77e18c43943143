// LoadSounds: fills the sound buffers with the game's bank. The menu bank
// (21..28) is always loaded; while a match is on, the fight bank follows
// (music, effects and the voices of the match's four fighters) and the
// fight music starts from its beginning. Loading stops at the first file
// that fails; its message box has been shown by the sound layer.
#include "match/sound_bank.h"

#include <malloc.h>

#include <string>
#include <vector>

#include "match/match_state.h"

namespace {

struct BankEntry {
  Integer Buffer;
  std::string File;  // relative to AppPath
};

const std::vector<BankEntry>& MenuBank() {
  static const std::vector<BankEntry> bank = {
      {21, "sound\\mmain.wav"},   {22, "sound\\ding.wav"},  {23, "sound\\chalkak.wav"},
      {24, "sound\\subding.wav"}, {25, "sound\\subchal.wav"}, {26, "sound\\error.wav"},
      {27, "sound\\youwin.wav"},  {28, "sound\\youlose.wav"},
  };
  return bank;
}

// The fight bank in loading order; the voices of the second members are
// left out in single mode, so their buffers keep what they held.
std::vector<BankEntry> FightBank(const MatchState& fld) {
  auto Code = [&](int nSide, int nMember) { return fld.Codes(nSide, nMember).Trimmed(); };
  auto Hit = [&](int nSide, int nMember) { return "sound\\hit" + Code(nSide, nMember) + ".wav"; };
  auto Special = [&](int nSide, int nMember) { return "sound\\y" + Code(nSide, nMember) + ".wav"; };
  auto Win = [&](int nSide, int nMember) { return "sound\\w" + Code(nSide, nMember) + ".wav"; };
  const bool bTeams = !IsTrue(fld.SingleMode);

  std::vector<BankEntry> bank = {
      {0, "sound\\mfight.wav"}, {1, "sound\\s.wav"}, {2, "sound\\a.wav"}, {3, "sound\\firehit.wav"},
      {4, Hit(1, 1)},           {5, Special(1, 1)},
  };
  if (bTeams) bank.insert(bank.end(), {{8, Hit(1, 2)}, {9, Special(1, 2)}});
  bank.insert(bank.end(), {{12, Hit(2, 1)}, {13, Special(2, 1)}});
  if (bTeams) bank.insert(bank.end(), {{16, Hit(2, 2)}, {17, Special(2, 2)}});
  bank.insert(bank.end(), {{6, Win(1, 1)}, {10, Win(2, 1)}});
  if (bTeams) bank.insert(bank.end(), {{7, Win(1, 2)}, {11, Win(2, 2)}});
  bank.insert(bank.end(), {{19, "sound\\down.wav"}, {20, "sound\\jing.wav"}});
  return bank;
}

// Fills each buffer in order; false at the first failure.
bool FillBank(MatchState& fld, const std::vector<BankEntry>& bank) {
  for (const BankEntry& entry : bank)
    if (!IsTrue(fld.Snd->CreateDSBFromWaveFile(fld.GameFile(entry.File), entry.Buffer))) return false;
  return true;
}

}  // namespace

// Fills the menu bank, and while a match is on the fight bank, stopping at
// the first failure; then starts the fight music.
static void FillBanks(MatchState& fld) {
  if (!FillBank(fld, MenuBank())) return;
  if (!IsTrue(fld.InFight)) return;
  if (!FillBank(fld, FightBank(fld))) return;
  fld.Snd->PlayDSB(0, VbTrue);
}

void LoadSounds(MatchState& fld) {
  if (!fld.Snd) {
    fld.Snd = std::make_unique<vbds>(fld.Sys);
    fld.Snd->Init();
  }
  FillBanks(fld);
  // Decoding and converting leaves large freed blocks behind; hand them back.
  malloc_trim(0);
}
