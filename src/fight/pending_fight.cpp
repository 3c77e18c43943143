// Placeholder definitions until this subsystem lands; its owner deletes this file.
#include "fight/fight.h"
#include "shell/game_state.h"
void FightTick(frmFld& fld) { fld.TickSkip = 1; }
void ApplyDamage(frmFld&, Integer, Integer) {}
void RecoverEnergy(frmFld&) {}
void CheckRoundEnd(frmFld&) {}
void Defeat(frmFld&, Integer) {}
void SwitchMember(frmFld&, Integer) {}
bool PlayActions(frmFld&, Integer) { return true; }
bool CheckHit(frmFld&) { return true; }
bool CheckThrow(frmFld&) { return false; }
void KeepApart(frmFld&) {}
