// Test processes run side by side under ctest -j: each writes only below its
// own scratch folder (scratch_dir.h). These checks keep a fixed name under
// the temporary folder from creeping back into a fixture.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "scratch_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(ScratchDir, IsPrivateToTheProcessAndHandsOutFreshFolders) {
  const fs::path dir = scratch::ProcessDir();
  ASSERT_TRUE(fs::is_directory(dir));
  // mkdtemp makes the folder readable and writable by its owner only.
  EXPECT_EQ(fs::status(dir).permissions() & fs::perms::all, fs::perms::owner_all);
  const fs::path first = scratch::NewDir("x");
  const fs::path second = scratch::NewDir("x");
  EXPECT_NE(first, second);
  EXPECT_TRUE(fs::is_directory(first) && fs::is_empty(first));
  EXPECT_EQ(first.parent_path(), dir);
}

// Every test source that reaches for the temporary folder itself (a fixed
// name there is shared by every process of the suite).
TEST(ScratchDir, NoTestNamesAPathInTheTemporaryFolder) {
  const std::vector<std::string> forbidden = {"temp_directory_path", "\"/tmp", "P_tmpdir", "tmpnam"};
  std::vector<std::string> offenders;
  for (const auto& entry : fs::directory_iterator(fs::path(TAGFIGHT_SOURCE_DIR) / "tests")) {
    const fs::path& path = entry.path();
    if (path.filename() == "scratch_dir.h" || path.filename() == "scratch_dir_test.cpp") continue;
    if (path.extension() != ".cpp" && path.extension() != ".h") continue;
    std::ifstream in(path);
    const std::string strText((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const std::string& strWord : forbidden)
      if (strText.find(strWord) != std::string::npos) offenders.push_back(path.filename().string() + ": " + strWord);
  }
  EXPECT_TRUE(offenders.empty()) << "use scratch::NewDir or scratch::File instead:\n"
                                 << ::testing::PrintToString(offenders);
}

}  // namespace
