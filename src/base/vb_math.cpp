// Rounding, narrowing and text-to-number rules of the game's arithmetic.
#include "base/vb_math.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "base/vb_error.h"

// Converts between the game's number types and raises VbError where a result does not fit.
// TextToInteger runs ParseNumber to check the form of the text, then CInt, which rounds here and
// checks the range.
static double RoundHalfEven(double dValue) {
  // nearbyint uses the current rounding mode, which is round-to-nearest-even
  // unless someone changed it; the game never does.
  return std::nearbyint(dValue);
}

Integer CInt(double dValue) {
  // NaN compares false with both limits, so it would pass the range check and reach a cast with no
  // defined result.
  if (std::isnan(dValue)) throw VbError(VbErrorCode::Overflow);
  double dRounded = RoundHalfEven(dValue);
  // The rounded value is tested, not the input: 32767.4 gives 32767, 32767.5 rounds to 32768 and
  // overflows, while -32768.5 rounds to the even -32768 and fits.
  if (dRounded < -32768.0 || dRounded > 32767.0) throw VbError(VbErrorCode::Overflow);
  return static_cast<Integer>(dRounded);
}

Long CLng(double dValue) {
  if (std::isnan(dValue)) throw VbError(VbErrorCode::Overflow);
  double dRounded = RoundHalfEven(dValue);
  if (dRounded < -2147483648.0 || dRounded > 2147483647.0) throw VbError(VbErrorCode::Overflow);
  return static_cast<Long>(dRounded);
}

double Fix(double dValue) { return std::trunc(dValue); }

// Differs from Fix below zero: Int(-2.5) is -3, Fix(-2.5) is -2.
double Int(double dValue) { return std::floor(dValue); }

Long Mod(Long nDividend, Long nDivisor) {
  // Integer % by zero is undefined in C++, so it has to be caught first. The sign follows the
  // dividend: -7 Mod 3 is -1, 7 Mod -3 is 1.
  if (nDivisor == 0) throw VbError(VbErrorCode::DivisionByZero);
  // Widen so that Long minimum Mod -1 cannot overflow.
  return static_cast<Long>(static_cast<long long>(nDividend) % static_cast<long long>(nDivisor));
}

Integer ToInteger(long long nValue) {
  if (nValue < -32768 || nValue > 32767) throw VbError(VbErrorCode::Overflow);
  return static_cast<Integer>(nValue);
}

Long ToLong(long long nValue) {
  if (nValue < std::numeric_limits<Long>::min() || nValue > std::numeric_limits<Long>::max())
    throw VbError(VbErrorCode::Overflow);
  return static_cast<Long>(nValue);
}

// Parses [sign] digits [. digits] [e|E [sign] digits] with nothing else but
// surrounding spaces and tabs; at least one digit before the exponent.
static bool ParseNumber(const std::string& strText, double& dOut) {
  size_t nPos = 0;
  size_t nEnd = strText.size();
  while (nPos < nEnd && (strText[nPos] == ' ' || strText[nPos] == '\t')) ++nPos;
  while (nEnd > nPos && (strText[nEnd - 1] == ' ' || strText[nEnd - 1] == '\t')) --nEnd;
  // Refuses empty or blank text, and so ensures that strCore[0] exists below.
  if (nPos == nEnd) return false;
  std::string strCore = strText.substr(nPos, nEnd - nPos);
  size_t i = 0;
  if (strCore[i] == '+' || strCore[i] == '-') ++i;
  size_t nDigits = 0;
  while (i < strCore.size() && std::isdigit(static_cast<unsigned char>(strCore[i]))) { ++i; ++nDigits; }
  if (i < strCore.size() && strCore[i] == '.') {
    ++i;
    while (i < strCore.size() && std::isdigit(static_cast<unsigned char>(strCore[i]))) { ++i; ++nDigits; }
  }
  // Digits on both sides of the point count together, so "5." and ".5" pass but "." and "-" do
  // not.
  if (nDigits == 0) return false;
  if (i < strCore.size() && (strCore[i] == 'e' || strCore[i] == 'E')) {
    ++i;
    if (i < strCore.size() && (strCore[i] == '+' || strCore[i] == '-')) ++i;
    size_t nExpDigits = 0;
    while (i < strCore.size() && std::isdigit(static_cast<unsigned char>(strCore[i]))) { ++i; ++nExpDigits; }
    if (nExpDigits == 0) return false;
  }
  if (i != strCore.size()) return false;
  // strtod alone would also accept "inf", "nan" and hexadecimal, which the checks above have ruled
  // out. A huge exponent such as 1e999 yields infinity, which CInt reports as Overflow.
  dOut = std::strtod(strCore.c_str(), nullptr);
  return true;
}

Integer TextToInteger(const std::string& strText) {
  double dValue = 0;
  if (!ParseNumber(strText, dValue)) throw VbError(VbErrorCode::TypeMismatch);
  // Halves go to the even neighbour: "2.5" gives 2 and "3.5" gives 4.
  return CInt(dValue);
}
