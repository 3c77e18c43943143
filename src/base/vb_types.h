// Basic value types of the game: 16-bit Integer, 32-bit Long, 32-bit Single,
// and the flag convention (True = -1, False = 0, any nonzero reads as True).
// Every subsystem uses these so that the arithmetic matches the game's rules.
#pragma once

#include <cstdint>

using Integer = std::int16_t;
using Long = std::int32_t;
using Single = float;

// Flag values. Named VbTrue/VbFalse because window-system headers define
// macros called True and False.
constexpr Integer VbTrue = -1;
constexpr Integer VbFalse = 0;

// Writing a flag always stores -1 or 0.
constexpr Integer Flag(bool bValue) { return bValue ? VbTrue : VbFalse; }

// Reading a flag treats any nonzero value as True.
constexpr bool IsTrue(Integer nFlag) { return nFlag != 0; }
