// Fighter control: the fight keys and the command history, the keyboard
// side's choice of action and the computer's.
#pragma once

#include <string>

#include "base/vb_types.h"

struct ControlState;

// The fight branch of the key handlers (InFight True).
void FightKeyDown(ControlState& fld, Integer KeyCode);
void FightKeyUp(ControlState& fld, Integer KeyCode);
// Esc during a match: side 2 forfeits the round while the fight bank is loaded.
void ForfeitKeyPress(ControlState& fld, Integer KeyAscii);
// Forgets the side's held keys and its Down latch; a match starts with none
// held, whatever the last one left.
void ReleaseFightKeys(ControlState& fld, Integer side);
// The sixteen fight keys by number 0..15 in the order of the key table
// (side 1: W S A D R T F G, side 2: Up Down Left Right Home PageUp End
// PageDown): the key code of a number (0 outside), and the number of a key
// code (-1 for any other key). Recorded tick inputs name keys this way.
constexpr int FightKeyTotal = 16;
Integer FightKeyCode(int nKey);
int FightKeyNumber(Integer KeyCode);

// The command history of the side's active fighter.
void PushCommand(ControlState& fld, Integer side, const std::string& token);
void ClearCommands(ControlState& fld, Integer side);
bool HasCommand(ControlState& fld, Integer side, const std::string& key);
void AgeCommands(ControlState& fld);

// Decision steps; false only after a run-time failure.
bool ChooseAction(ControlState& fld, Integer side);
bool ComputerAction(ControlState& fld, Integer side);
