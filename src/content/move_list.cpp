// The move list of a character, read from its act.dat (the inputs) and its
// moves.txt (the names).
#include "content/move_list.h"

#include <map>

#include "base/vb_error.h"
#include "content/data_file_reader.h"
#include "content/frame_data.h"

namespace {

// The actions a character's fight data may hold (0..30).
constexpr int MostActions = 31;
// An action whose key count is negative or above this is left out of the inputs, so it gets no
// line built from its keys.
constexpr int MostKeys = 5;

struct KeyWord {
  const char* Key;
  const char* Word;
};
// Keys are compared exactly, including case.
constexpr KeyWord g_KeyWords[] = {
    {"D", "Down"},         {"A", "Forward"},      {"B", "Back"},        {"U", "Up"},         {"H", "Punch"},
    {"H1", "Light punch"}, {"H2", "Heavy punch"}, {"F", "Kick"},        {"F1", "Light kick"}, {"F2", "Heavy kick"},
};

// The plain attacks, the throw, the specials and the super, in the order
// the list shows them; the low attacks follow the heavy kick.
constexpr int g_Order[] = {16, 19, 23, 24, 18, 22, 25, 26, 17, 15};
constexpr int LowPunch = 20, LowKick = 21, HeavyKick = 24;

// Null means the move's name is shown without a suffix.
const char* Note(int nAction) {
  switch (nAction) {
    case 15: return "super";
    case 22: return "projectile";
    case 17: return "command move";
    default: return nullptr;
  }
}

std::string Folder(const std::string& strCode) { return "c" + strCode + "\\"; }

}  // namespace

// A key that is not in the table stays in the text as it was read, so {"D", "X"} gives "Down, X".
std::string InputInWords(const std::vector<std::string>& keys) {
  std::string strOut;
  for (const std::string& strKey : keys) {
    if (!strOut.empty()) strOut += ", ";
    std::string strWord = strKey;
    for (const KeyWord& word : g_KeyWords)
      if (strKey == word.Key) strWord = word.Word;
    strOut += strWord;
  }
  return strOut;
}

std::string CharacterName(const std::string& strAppPath, const std::string& strCode) {
  try {
    DataFileReader reader(strAppPath, Folder(strCode) + "act.dat");
    reader.NextLine();
    // The action count comes before the name; it is read here only to step past it.
    reader.Text();
    std::string strName = reader.Text();
    while (!strName.empty() && strName.back() == ' ') strName.pop_back();
    return strName.empty() ? strCode : strName;
  } catch (const VbError&) {
    return strCode;
  }
}

CharacterMoves ReadCharacterMoves(const std::string& strAppPath, const std::string& strCode) {
  CharacterMoves out;
  out.Code = strCode;
  // Set before the file is opened, so a failed read or a blank name still leaves the code as the
  // name.
  out.Name = strCode;
  std::map<int, std::vector<std::string>> inputs;
  try {
    DataFileReader reader(strAppPath, Folder(strCode) + "act.dat");
    reader.NextLine();
    const int nActions = reader.Number();
    std::string strName = reader.Text();
    while (!strName.empty() && strName.back() == ' ') strName.pop_back();
    if (!strName.empty()) out.Name = strName;
    // The second bound also keeps every key of inputs below the size of shown, which is indexed by
    // action number further down.
    for (int nAction = 0; nAction < nActions && nAction < MostActions; ++nAction) {
      reader.NextLine();
      reader.Number();  // frames
      const int nKeys = reader.Number();
      if (nKeys < 0 || nKeys > MostKeys) continue;
      std::vector<std::string>& keys = inputs[nAction];
      for (int k = 0; k < nKeys; ++k) keys.push_back(reader.Text());
    }
  } catch (const VbError& e) {
    out.Error = e.Where().empty() ? e.Description() : e.Where() + ": " + e.Description();
    // Moves is still empty here: inputs gathered before the failure are dropped, not shown as a
    // partial list.
    return out;
  }
  const std::map<int, std::string> names = ReadMoveNames(strAppPath + "c" + strCode + "/moves.txt");
  // A missing name and an empty one both give null. The pointer refers into names, so it is valid
  // only while that map lives.
  auto named = [&](int nAction) -> const std::string* {
    auto it = names.find(nAction);
    return it == names.end() || it->second.empty() ? nullptr : &it->second;
  };
  // Adds a move only when it has both keys and a name. Action 22 named "Gale Disc" with keys D, A,
  // H becomes "Gale Disc (projectile)" and "Down, Forward, Punch".
  auto add = [&](int nAction) {
    auto it = inputs.find(nAction);
    const std::string* pName = named(nAction);
    if (it == inputs.end() || it->second.empty() || !pName) return;
    const char* szNote = Note(nAction);
    out.Moves.push_back({szNote ? *pName + " (" + szNote + ")" : *pName, InputInWords(it->second)});
  };
  std::vector<bool> shown(MostActions, false);
  for (int nAction : g_Order) {
    add(nAction);
    // Marked even when add skipped the action; a second try in the last loop would fail the same
    // way.
    shown[static_cast<std::size_t>(nAction)] = true;
    if (nAction != HeavyKick) continue;
    // The low attacks get a fixed input below and need only a name. Marking them here stops the
    // last loop from listing them again with their keys from act.dat.
    shown[LowPunch] = shown[LowKick] = true;
    // Down held makes the plain attacks low ones.
    if (const std::string* pPunch = named(LowPunch)) out.Moves.push_back({*pPunch, "Down + Punch"});
    if (const std::string* pKick = named(LowKick)) out.Moves.push_back({*pKick, "Down + Kick"});
  }
  // The remaining moves follow in ascending action number, the order of the map.
  for (const auto& [nAction, keys] : inputs)
    if (!shown[static_cast<std::size_t>(nAction)]) add(nAction);
  return out;
}

std::string CharacterCodesText(const std::string& strAppPath) {
  std::string strText = strAppPath.empty()
                            ? "Character codes (no content pack found to name them):\n"
                            : "Character codes of --versus and --training (0: no fighter in that slot):\n";
  for (char c = 'a'; c <= 'l'; ++c) {
    const std::string strCode(1, c);
    strText += "  " + strCode;
    // Each name opens that character's act.dat; one that cannot be read shows as "a = a".
    if (!strAppPath.empty()) strText += " = " + CharacterName(strAppPath, strCode);
    strText += "\n";
  }
  return strText;
}
