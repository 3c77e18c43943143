#include "config/difficulty.h"

#include <cctype>

namespace {

struct Level {
  Difficulty Value;
  const char* Name;
  Single Scale;
};

// The one table of the difficulty. Easy takes about a quarter of its chances, hard
// a good third more (a chance above 1 is always taken).
constexpr Level g_Levels[] = {
    {Difficulty::Easy, "easy", 0.25f},
    {Difficulty::Normal, "normal", 1.0f},
    {Difficulty::Hard, "hard", 1.35f},
};

}  // namespace

Single ComputerChanceScale(Difficulty level) {
  for (const Level& l : g_Levels)
    if (l.Value == level) return l.Scale;
  return 1.0f;
}

const char* DifficultyName(Difficulty level) {
  for (const Level& l : g_Levels)
    if (l.Value == level) return l.Name;
  return "normal";
}

bool ParseDifficulty(const std::string& strText, Difficulty& level) {
  std::string s;
  for (char c : strText) s += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const Level& l : g_Levels)
    if (s == l.Name) {
      level = l.Value;
      return true;
    }
  return false;
}
