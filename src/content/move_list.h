// A character's move list as a player reads it: the character's name (from
// its act.dat), and every move with a name in its moves.txt that has an
// input, with that input in words ("Down, Forward, Punch"), in the order the
// game's own list shows them: the four plain attacks, the low attacks, the
// throw, the specials, the super. Reading takes any file: a missing or bad
// act.dat gives an error naming the file, never a crash.
#pragma once

#include <string>
#include <vector>

struct MoveListEntry {
  std::string Name;   // "Gale Disc (projectile)"
  std::string Input;  // "Down, Forward, Punch"
};

struct CharacterMoves {
  std::string Code;  // "a".."l"
  std::string Name;  // "Teo Marukawa"; the code when act.dat has none
  std::vector<MoveListEntry> Moves;
  std::string Error;  // why the list could not be read; empty when it was
};

// The input keys of an action in words: "D" Down, "A" Forward, "B" Back,
// "U" Up, "H" Punch, "H1" Light punch, ... joined by ", ".
std::string InputInWords(const std::vector<std::string>& keys);
// Reads strAppPath + "c" + strCode + "/act.dat" and "moves.txt".
CharacterMoves ReadCharacterMoves(const std::string& strAppPath, const std::string& strCode);
// The name of a character (the second field of its act.dat), or the code
// itself when it cannot be read.
std::string CharacterName(const std::string& strAppPath, const std::string& strCode);
// The --help text of the character codes: "Character codes (...):" and a
// line "  a = NAME" for each of the twelve, the names from the content
// folder strAppPath (just the codes when it is empty).
std::string CharacterCodesText(const std::string& strAppPath);
