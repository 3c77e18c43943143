// The XDG folders: variables, defaults, the desktop's pictures folder, and
// making them.
#include "shell/user_dirs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>

#include "scratch_dir.h"

namespace {

// Sets the variables of one case and puts the old ones back afterwards.
class UserDirsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_strScratch = scratch::NewDir("home").string();
    for (const char* pName : kNames) {
      const char* pValue = std::getenv(pName);
      // An unset variable is saved as "\x01", which keeps it distinct from one set to an empty
      // string. The value is copied before unsetenv can invalidate the pointer.
      m_saved.emplace_back(pName, pValue ? std::string(pValue) : std::string("\x01"));
      unsetenv(pName);
    }
    // Comes after the loop because the loop clears HOME too; each case starts with HOME as the
    // only one of the four set.
    setenv("HOME", m_strScratch.c_str(), 1);
  }
  void TearDown() override {
    for (const auto& [strName, strValue] : m_saved) {
      if (strValue == "\x01") unsetenv(strName.c_str());
      else setenv(strName.c_str(), strValue.c_str(), 1);
    }
    // The error_code overload keeps a failed removal from throwing out of TearDown.
    std::error_code ec;
    std::filesystem::remove_all(m_strScratch, ec);
  }
  // A variable that a case sets but that is not listed here would leak into later cases.
  static constexpr const char* kNames[] = {"HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_PICTURES_DIR"};
  std::string m_strScratch;
  std::vector<std::pair<std::string, std::string>> m_saved;
};

TEST_F(UserDirsTest, DefaultsUnderHomeAndVariablesWhenAbsolute) {
  EXPECT_EQ(UserConfigDir(), m_strScratch + "/.config/tagfight");
  EXPECT_EQ(UserStateDir(), m_strScratch + "/.local/state/tagfight");
  EXPECT_EQ(UserPicturesDir(), m_strScratch + "/.local/state/tagfight/screenshots");
  setenv("XDG_CONFIG_HOME", "/cfg", 1);
  setenv("XDG_STATE_HOME", "relative/is/ignored", 1);
  EXPECT_EQ(UserConfigDir(), "/cfg/tagfight");
  EXPECT_EQ(UserStateDir(), m_strScratch + "/.local/state/tagfight");
  setenv("XDG_PICTURES_DIR", "/pics", 1);
  EXPECT_EQ(UserPicturesDir(), "/pics/tagfight");
  // XDG_STATE_HOME still holds the relative path, so without HOME no base is left and the result
  // is empty.
  unsetenv("HOME");
  EXPECT_EQ(UserStateDir(), "");
}

TEST_F(UserDirsTest, PicturesFolderFromTheDesktopsFile) {
  std::string strConfig = m_strScratch + "/.config";
  ASSERT_EQ(mkdir(strConfig.c_str(), 0700), 0);
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // lookup below.
  std::ofstream(strConfig + "/user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                               << "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                               << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
  EXPECT_EQ(UserPicturesDir(), m_strScratch + "/Bilder/tagfight");
  // Opening truncates the file, so the Bilder line is gone and the unclosed quote must lead to the
  // same fallback as having no file.
  std::ofstream(strConfig + "/user-dirs.dirs") << "XDG_PICTURES_DIR=\"unterminated\n";
  EXPECT_EQ(UserPicturesDir(), m_strScratch + "/.local/state/tagfight/screenshots");
}

TEST_F(UserDirsTest, MakeUserDirMakesParentsAndNamesFailures) {
  std::string strError;
  std::string strDir = m_strScratch + "/a/b/c";
  ASSERT_TRUE(MakeUserDir(strDir, strError)) << strError;
  EXPECT_TRUE(MakeUserDir(strDir, strError)) << "an existing folder is fine";
  std::ofstream(m_strScratch + "/file") << "x";
  EXPECT_FALSE(MakeUserDir(m_strScratch + "/file", strError));
  EXPECT_NE(strError.find("/file"), std::string::npos) << strError;
  // Here the regular file sits where a parent folder is needed; a message naming either path
  // satisfies the search.
  EXPECT_FALSE(MakeUserDir(m_strScratch + "/file/below", strError));
  EXPECT_NE(strError.find("/file"), std::string::npos) << strError;
  EXPECT_FALSE(MakeUserDir("", strError));
}

}  // namespace
