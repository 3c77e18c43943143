// The name a table case gives its test: its own text with every character
// that a test name cannot hold as "_" ("walk after a narrow sprite" ->
// "walk_after_a_narrow_sprite"), so that the CTest list reads as sentences.
#pragma once

#include <cctype>
#include <string>

inline std::string CaseName(const char* szName) {
  std::string s = szName;
  for (char& ch : s)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return s;
}

// The name generator for cases with a szName.
struct ByCaseName {
  template <class Info>
  std::string operator()(const Info& info) const {
    return CaseName(info.param.szName);
  }
};
