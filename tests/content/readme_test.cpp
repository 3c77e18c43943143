// The README's moves list is the one the content generator writes from the
// character data: a change to a character's commands must reach the README,
// and every command it lists is one the character's act.dat holds (the keys
// in the order pressed, as the fight reads them), with the timing the
// fight's command history allows.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "controls_fixture.h"

namespace {

std::string ReadText(const std::string& strPath) {
  std::ifstream file(strPath);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

TEST(Readme, MovesListMatchesTheGeneratedCharacters) {
  std::string strMoves = ReadText(std::string(TAGFIGHT_BINARY_DIR) + "/moves.md");
  if (strMoves.empty()) GTEST_SKIP() << "the content pack was not generated";
  std::string strReadme = ReadText(std::string(TAGFIGHT_SOURCE_DIR) + "/README.md");
  std::size_t nBegin = strReadme.find("<!-- moves begin");
  std::size_t nEnd = strReadme.find("<!-- moves end -->");
  ASSERT_NE(nBegin, std::string::npos);
  ASSERT_NE(nEnd, std::string::npos);
  std::string strSection = strReadme.substr(nBegin, nEnd - nBegin);
  std::istringstream lines(strMoves);
  int nChecked = 0;
  for (std::string strLine; std::getline(lines, strLine);) {
    if (strLine.empty() || strLine.rfind("## ", 0) == 0) continue;
    // Character headings sit one level deeper in the README.
    std::string strExpected = strLine.rfind("### ", 0) == 0 ? "#" + strLine : strLine;
    EXPECT_NE(strSection.find(strExpected + "\n"), std::string::npos) << "README lacks: " << strExpected;
    ++nChecked;
  }
  EXPECT_GT(nChecked, 12 * 5);
}

std::vector<std::string> Split(const std::string& strText, char chSeparator) {
  std::vector<std::string> parts;
  std::istringstream input(strText);
  for (std::string strPart; std::getline(input, strPart, chSeparator);) {
    const std::size_t nFirst = strPart.find_first_not_of(' ');
    const std::size_t nLast = strPart.find_last_not_of(' ');
    parts.push_back(nFirst == std::string::npos ? "" : strPart.substr(nFirst, nLast - nFirst + 1));
  }
  return parts;
}

// The README's words for the key strings of act.dat.
std::string KeyWord(const std::string& strKey) {
  static const std::map<std::string, std::string> words = {
      {"D", "Down"},         {"A", "Forward"},      {"B", "Back"},        {"U", "Up"},
      {"H", "Punch"},        {"H1", "Light punch"}, {"H2", "Heavy punch"}, {"F", "Kick"},
      {"F1", "Light kick"},  {"F2", "Heavy kick"}};
  const auto it = words.find(strKey);
  return it == words.end() ? "?" + strKey : it->second;
}

// Every command of a character's act.dat, as the README writes it ("Down,
// Forward, Punch"): actions 15 up with key strings, listed oldest key first.
std::vector<std::string> Commands(const std::string& strActDat) {
  std::istringstream lines(ReadText(strActDat));
  std::string strLine;
  std::getline(lines, strLine);
  const int nActions = std::stoi(Split(strLine, ',')[0]);
  std::vector<std::string> commands;
  for (int k = 0; k < nActions && std::getline(lines, strLine); ++k) {
    const std::vector<std::string> tokens = Split(strLine, ',');
    const int nKeys = tokens.size() > 1 ? std::stoi(tokens[1]) : 0;
    if (k < 15 || nKeys <= 0) continue;
    std::string strCommand;
    for (int l = 0; l < nKeys; ++l) strCommand += (l ? ", " : "") + KeyWord(tokens.at(2 + l));
    commands.push_back(strCommand);
  }
  std::sort(commands.begin(), commands.end());
  return commands;
}

TEST(Readme, EveryMoveListedIsACommandOfTheCharactersData) {
  const std::string strPack = controlsfix::DefaultPack();
  if (strPack.empty()) GTEST_SKIP() << "the default content pack is not built";
  const std::string strReadme = ReadText(std::string(TAGFIGHT_SOURCE_DIR) + "/README.md");
  const std::size_t nBegin = strReadme.find("<!-- moves begin");
  const std::size_t nEnd = strReadme.find("<!-- moves end -->");
  ASSERT_NE(nBegin, std::string::npos);
  ASSERT_NE(nEnd, std::string::npos);
  const std::string strSection = strReadme.substr(nBegin, nEnd - nBegin);
  // The timing the command history allows: a step within two fight ticks
  // (2 x 130 ms) of the one before, and Down let go before the attack key.
  EXPECT_NE(strSection.find("within 260 ms of the one before"), std::string::npos);
  EXPECT_NE(strSection.find("Let go of Down before the attack key"), std::string::npos);

  // The README's characters in pack order a..l, each with its command rows.
  std::vector<std::vector<std::string>> listed;
  std::istringstream lines(strSection);
  for (std::string strLine; std::getline(lines, strLine);) {
    if (strLine.rfind("#### ", 0) == 0) listed.emplace_back();
    if (listed.empty() || strLine.rfind("| ", 0) != 0 || strLine == "| Move | Input |") continue;
    const std::vector<std::string> cells = Split(strLine, '|');
    ASSERT_EQ(cells.size(), 3u) << strLine;
    // Down + attack rows are the low attacks, not commands.
    if (cells[2].find(" + ") == std::string::npos) listed.back().push_back(cells[2]);
  }
  ASSERT_EQ(listed.size(), 12u);
  for (std::size_t i = 0; i < listed.size(); ++i) {
    const std::string strCode(1, static_cast<char>('a' + i));
    std::vector<std::string> rows = listed[i];
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, Commands(strPack + "/c" + strCode + "/act.dat")) << "character " << strCode;
  }
}

}  // namespace
