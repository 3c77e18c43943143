// Placeholder definitions until this subsystem lands; its owner deletes this file.
#include "control/control.h"
#include "shell/game_state.h"
void FightKeyDown(frmFld&, Integer) {}
void FightKeyUp(frmFld&, Integer) {}
void PushCommand(frmFld&, Integer, const std::string&) {}
void ClearCommands(frmFld&, Integer) {}
bool HasCommand(frmFld&, Integer, const std::string&) { return false; }
void AgeCommands(frmFld&) {}
