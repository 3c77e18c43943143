// Fixed-length text fields: a value is cut to the field length or padded with
// spaces, as the fighter record's Name, Keys and History fields expect.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

template <std::size_t N>
class FixedString {
 public:
  FixedString() { m_Chars.fill(' '); }
  FixedString(std::string_view strValue) { Assign(strValue); }  // NOLINT: assignment-like

  FixedString& operator=(std::string_view strValue) {
    Assign(strValue);
    return *this;
  }

  void Assign(std::string_view strValue) {
    m_Chars.fill(' ');
    for (std::size_t i = 0; i < N && i < strValue.size(); ++i) m_Chars[i] = strValue[i];
  }

  // The whole field, padding included.
  std::string Str() const { return std::string(m_Chars.data(), N); }
  // The field without leading and trailing spaces.
  std::string Trimmed() const {
    std::size_t nBegin = 0, nEnd = N;
    while (nBegin < nEnd && m_Chars[nBegin] == ' ') ++nBegin;
    while (nEnd > nBegin && m_Chars[nEnd - 1] == ' ') --nEnd;
    return std::string(m_Chars.data() + nBegin, nEnd - nBegin);
  }
  char operator[](std::size_t i) const { return m_Chars[i]; }
  static constexpr std::size_t Length() { return N; }

  bool operator==(const FixedString& other) const { return m_Chars == other.m_Chars; }
  bool operator!=(const FixedString& other) const { return m_Chars != other.m_Chars; }

 private:
  std::array<char, N> m_Chars;
};

// Removes leading and trailing spaces.
inline std::string TrimSpaces(std::string_view strValue) {
  std::size_t nBegin = 0, nEnd = strValue.size();
  while (nBegin < nEnd && strValue[nBegin] == ' ') ++nBegin;
  while (nEnd > nBegin && strValue[nEnd - 1] == ' ') --nEnd;
  return std::string(strValue.substr(nBegin, nEnd - nBegin));
}
