// The settings file: every kind of bad line named with the file and line and
// left out while the rest is used, bindings that swap keys, and the file
// written atomically and read back the same.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "config/settings.h"
#include "controls_fixture.h"
#include "platform/keys.h"

namespace {

// One row of the bad-line table; SettingsBadLine runs once per row, with Name as the end of the
// test's name.
struct BadLine {
  const char* Name;
  const char* Text;     // a file whose line 3 is bad
  const char* Problem;  // what the one message says after "cfg.ini line 3: "
};

const BadLine g_BadLines[] = {
    {"unknown_section", "[side1]\nup = I\n[side3]\ndown = K\n", "unknown section [side3]"},
    {"unclosed_section", "[side1]\nup = I\n[side1\n", "a section name needs its closing ]"},
    {"no_equals", "[side1]\nup = I\nright\n", "\"right\" is not name = value"},
    {"unknown_action", "[side1]\nup = I\njump = K\n", "unknown action \"jump\""},
    {"unknown_key", "[side1]\nup = I\ndown = Nope\n", "unknown key \"Nope\""},
    {"reserved_key", "[side1]\nup = I\ndown = Enter\n", "the key Enter is kept by the game"},
    {"key_used_twice", "[side1]\nup = I\ndown = I\n", "the key I is already side 1 up"},
    {"unknown_button", "[pad1]\nup = dpup\ndown = trigger\n", "unknown pad button \"trigger\""},
    {"reserved_button", "[pad1]\nup = dpup\ndown = start\n", "the button start is kept by the game"},
    {"volume_out_of_range", "[sound]\neffects = 50\nmusic = 101\n", "music is a volume 0..100, not \"101\""},
    {"not_yes_or_no", "[sound]\neffects = 50\nmute = maybe\n", "mute is yes or no, not \"maybe\""},
    {"bad_scale", "[display]\n\nscale = big\n", "scale is integer or smooth, not \"big\""},
    {"bad_difficulty", "[match]\n\ndifficulty = brutal\n", "difficulty is easy, normal or hard, not \"brutal\""},
    {"unknown_match_setting", "[match]\n\nspeed = 2\n", "unknown match setting \"speed\""},
    {"outside_any_section", "# settings\n\nup = W\n", "a setting outside any section"},
    {"control_characters", "[side1]\nup = I\ndown = \x01\x7f\n", "unknown key \"??\""},
};

class SettingsBadLine : public ::testing::TestWithParam<BadLine> {};

TEST_P(SettingsBadLine, IsNamedOnceAndTheRestIsUsed) {
  const BadLine& c = GetParam();
  std::vector<std::string> problems;
  Settings settings = ParseSettings(c.Text, "cfg.ini", problems);
  ASSERT_EQ(problems.size(), 1u);
  // rfind with position 0 matches only at the start, so a message may go on after the expected
  // words.
  EXPECT_EQ(problems[0].rfind(std::string("cfg.ini line 3: ") + c.Problem, 0), 0u) << problems[0];
  // Line 2 was used.
  std::string strText = c.Text;
  // Only rows whose text holds one of these two settings get a value check; the pad rows and
  // bad_scale check the message alone.
  if (strText.find("up = I") != std::string::npos) {
    EXPECT_EQ(settings.Keys[0][0], vk::Letter('i'));
  }
  if (strText.find("effects = 50") != std::string::npos) {
    EXPECT_EQ(settings.EffectsVolume, 50);
  }
}

// gtest needs these names unique and made of letters, digits and underscores, which limits what a
// new row may use as Name.
INSTANTIATE_TEST_SUITE_P(Lines, SettingsBadLine, ::testing::ValuesIn(g_BadLines),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(Settings, KeysSwapWithinASideAndATakenDefaultIsLeftWithoutAKey) {
  std::vector<std::string> problems;
  // R is side 1's light punch by default, yet heavy punch may take it because the file moves light
  // punch to T.
  Settings s = ParseSettings("[side1]\nlight_punch = T\nheavy_punch = R\n[side2]\nup = W\n", "cfg.ini", problems);
  EXPECT_EQ(s.Keys[0][4], vk::Letter('t'));
  EXPECT_EQ(s.Keys[0][5], vk::Letter('r'));
  EXPECT_EQ(s.Keys[1][0], vk::Letter('w'));
  // Side 1's up was W by default: it is side 2's now.
  EXPECT_EQ(s.Keys[0][0], 0);
  ASSERT_EQ(problems.size(), 1u);
  // No line number here: the key was lost by a default giving way, not by a bad line.
  EXPECT_EQ(problems[0], "cfg.ini: side 1 up has no key: W is side 2 up");
  // A key the file gave to the other side is refused.
  problems.clear();
  s = ParseSettings("[side2]\nup = I\n[side1]\nup = I\n", "cfg.ini", problems);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0], "cfg.ini line 4: the key I is already side 2 up");
  EXPECT_EQ(s.Keys[0][0], vk::Letter('w'));
}

TEST(Settings, DefaultsAreTheGamesOwnLayout) {
  std::vector<std::string> problems;
  Settings s = ParseSettings("", "cfg.ini", problems);
  EXPECT_TRUE(problems.empty());
  // Settings are compared through their formatted text, so a difference the text doesn't show
  // would pass.
  EXPECT_EQ(FormatSettings(s), FormatSettings(DefaultSettings()));
  EXPECT_EQ(s.Keys[0][4], vk::Letter('r'));
  EXPECT_EQ(s.Keys[1][7], vk::PageDown);
  EXPECT_EQ(s.PadButtons[1][4], PadButton::X);
  EXPECT_EQ(s.PadButtons[1][7], PadButton::B);
}

TEST(Settings, WrittenFileReadsBackTheSameAndLeavesNoTemporaryFile) {
  controlsfix::Scratch scratch;
  std::vector<std::string> problems;
  Settings s = ParseSettings(
      "[side2]\nlight_punch = J\nup = \n[pad1]\nlight_punch = leftshoulder\n[display]\nscale = smooth\n"
      "[sound]\nmusic = 0\nmute = yes\n[match]\ndifficulty = Hard\n",
      "cfg.ini", problems);
  ASSERT_TRUE(problems.empty());
  const std::string strPath = (scratch.Path() / "tagfight.ini").string();
  scratch.Write("tagfight.ini", "old contents");
  std::string strError;
  ASSERT_TRUE(SaveSettingsFile(strPath, s, strError)) << strError;
  Settings back = LoadSettingsFile(strPath, problems);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(FormatSettings(back), FormatSettings(s));
  EXPECT_EQ(back.Keys[1][0], 0);
  EXPECT_TRUE(back.Smooth);
  EXPECT_TRUE(back.Mute);
  EXPECT_EQ(back.Level, Difficulty::Hard);
  int nFiles = 0;
  for (const auto& entry : std::filesystem::directory_iterator(scratch.Path())) nFiles += entry.is_regular_file();
  EXPECT_EQ(nFiles, 1);
}

TEST(Settings, FilesThatCannotBeUsedGiveTheDefaults) {
  controlsfix::Scratch scratch;
  std::vector<std::string> problems;
  // A missing file is normal and gives no message, while a path that exists but can't be read as a
  // file gives one.
  LoadSettingsFile((scratch.Path() / "missing.ini").string(), problems);
  EXPECT_TRUE(problems.empty());
  std::filesystem::create_directories(scratch.Path() / "folder.ini");
  Settings s = LoadSettingsFile((scratch.Path() / "folder.ini").string(), problems);
  EXPECT_EQ(problems.size(), 1u);
  EXPECT_EQ(FormatSettings(s), FormatSettings(DefaultSettings()));
  problems.clear();
  // 70 * 1024 is 71680 bytes, above the 65536 limit.
  scratch.Write("big.ini", std::string(70 * 1024, '#'));
  LoadSettingsFile((scratch.Path() / "big.ini").string(), problems);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("larger than 64 KiB"), std::string::npos);
  std::string strError;
  // Saving doesn't create missing parent folders; it returns false and names the path in the
  // error.
  EXPECT_FALSE(SaveSettingsFile((scratch.Path() / "no" / "such" / "x.ini").string(), s, strError));
  EXPECT_NE(strError.find("x.ini"), std::string::npos);
}

}  // namespace
