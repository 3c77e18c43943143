// The game's arithmetic: rounding to Integer and Long with halves to even,
// truncation (Fix), flooring (Int), Mod with the dividend's sign, checked
// narrowing to Integer, and the text-to-Integer conversion used by every data
// file reader. Out-of-range results raise VbError(Overflow).
#pragma once

#include <string>

#include "base/vb_types.h"

// Round to the nearest integer, halves to even; Overflow outside -32768..32767.
Integer CInt(double dValue);
// Round to the nearest integer, halves to even; Overflow outside the Long range.
Long CLng(double dValue);
// Truncate toward zero.
double Fix(double dValue);
// Round down.
double Int(double dValue);
// Remainder with the sign of the dividend; DivisionByZero when nDivisor is 0.
Long Mod(Long nDividend, Long nDivisor);
// Narrow a whole-number result to Integer; Overflow when it does not fit.
Integer ToInteger(long long nValue);
// Narrow a whole-number result to Long; Overflow when it does not fit.
Long ToLong(long long nValue);

// Text to Integer: surrounding spaces allowed, an optional sign, digits with
// an optional fraction and exponent; the value is rounded half to even.
// Empty or non-numeric text raises TypeMismatch, out of range Overflow.
Integer TextToInteger(const std::string& strText);
