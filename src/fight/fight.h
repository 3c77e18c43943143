// The fight simulation: the fight tick and every step it runs.
#pragma once

#include "base/vb_types.h"

class frmFld;

// One step of a running match, at most once per FightInterval.
void FightTick(frmFld& fld);

// Damage through the single and tag rules; resting partners' recovery.
void ApplyDamage(frmFld& fld, Integer amount, Integer side);
void RecoverEnergy(frmFld& fld);

// Round end, defeat and tag switching.
void CheckRoundEnd(frmFld& fld);
void Defeat(frmFld& fld, Integer side);
void SwitchMember(frmFld& fld, Integer side);
// The match is decided: a side has its second knock-out, or time is up.
bool MatchOver(const frmFld& fld);

// A match of several rounds: counts the round that MatchOver decided for
// Winner (traced as a "round" event) and says whether it wins the match.
// Always true for a match of one round, which traces nothing.
bool RoundWinsMatch(frmFld& fld);
// The next round of a match of several rounds: every fighter back at its
// start with full energy, the clock at 99, and the round-start caption.
void StartNextRound(frmFld& fld);

// Plays the side's action one frame on; true when the action of this tick is
// decided (control must not run for the side).
bool PlayActions(frmFld& fld, Integer side);

// Hit checking (always true), throws (true: skip the hit check), separation.
bool CheckHit(frmFld& fld);
bool CheckThrow(frmFld& fld);
void KeepApart(frmFld& fld);
