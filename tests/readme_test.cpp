// The README's moves list is the one the content generator writes from the
// character data: a change to a character's commands must reach the README.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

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

}  // namespace
