// The computer's difficulty: one scale on every chance the computer takes
// from its character's data (CpuRateA to attack, CpuRateB to guard and
// throw). Normal plays the content's chances exactly as they are. The scale
// reaches the fight as CpuRate(side), set when a match starts.
#pragma once

#include <string>

#include "base/vb_types.h"

enum class Difficulty { Easy, Normal, Hard };

// The factor on the computer's chances at each level (Normal: exactly 1).
Single ComputerChanceScale(Difficulty level);
// "easy", "normal" or "hard".
const char* DifficultyName(Difficulty level);
// Reads a level name (any letter case); false for anything else.
bool ParseDifficulty(const std::string& strText, Difficulty& level);
