// Fighter control: the fight keys and the command history, the keyboard
// side's choice of action and the computer's.
#pragma once

#include <string>

#include "base/vb_types.h"

class frmFld;

// The fight branch of the key handlers (InFight True).
void FightKeyDown(frmFld& fld, Integer KeyCode);
void FightKeyUp(frmFld& fld, Integer KeyCode);
// Forgets the side's held keys and its Down latch; a match starts with none
// held, whatever the last one left.
void ReleaseFightKeys(frmFld& fld, Integer side);

// The command history of the side's active fighter.
void PushCommand(frmFld& fld, Integer side, const std::string& token);
void ClearCommands(frmFld& fld, Integer side);
bool HasCommand(frmFld& fld, Integer side, const std::string& key);
void AgeCommands(frmFld& fld);

// Decision steps; false only after a run-time failure.
bool ChooseAction(frmFld& fld, Integer side);
bool ComputerAction(frmFld& fld, Integer side);
