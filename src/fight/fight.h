// The fight simulation: every step the fight tick runs. Each works on the
// fight's state alone; the steps that start or stop sounds hand them to the
// caller's FightSounds.
#pragma once

#include "base/vb_types.h"
#include "fight/fight_sounds.h"
#include "fight/fight_state.h"

// Copies Fighters to PrevFighters, all four records.
void SnapshotFighters(FightState& fld);

// Damage through the single and tag rules; resting partners' recovery.
void ApplyDamage(FightState& fld, Integer amount, Integer side);
void RecoverEnergy(FightState& fld);

// Round end, defeat and tag switching.
void CheckRoundEnd(FightState& fld, FightSounds& sounds);
void Defeat(FightState& fld, FightSounds& sounds, Integer side);
void SwitchMember(FightState& fld, Integer side);
// The match is decided: a side has its second knock-out, or time is up.
bool MatchOver(const FightState& fld);


// Plays the side's action one frame on; true when the action of this tick is
// decided (control must not run for the side).
bool PlayActions(FightState& fld, Integer side);

// Hit checking (always true), throws (true: skip the hit check), separation.
bool CheckHit(FightState& fld, FightSounds& sounds);
bool CheckThrow(FightState& fld, FightSounds& sounds);
void KeepApart(FightState& fld);
