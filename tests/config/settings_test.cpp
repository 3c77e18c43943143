// The settings file: every kind of bad line named with the file and line and
// left out while the rest is used, bindings that swap keys, the file written
// atomically and read back the same, and a save that keeps what the game
// does not own.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "config/settings.h"
#include "controls_fixture.h"
#include "platform/keys.h"

namespace {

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
    {"bad_rounds", "[match]\nladder = continue\nrounds = 2\n", "rounds is 1, 3 or 5, not \"2\""},
    {"bad_ladder", "[match]\nrounds = 3\nladder = again\n", "ladder is restart or continue, not \"again\""},
    {"bad_motion", "[display]\n\nmotion = fluid\n", "motion is ticks or smooth, not \"fluid\""},
    {"bad_port_mapping", "[online]\n\nport_mapping = later\n", "port_mapping is yes or no, not \"later\""},
    {"unknown_online_setting", "[online]\nport_mapping = no\nlobby_port = 1\n", "unknown online setting \"lobby_port\""},
    {"outside_any_section", "# settings\n\nup = W\n", "a setting outside any section"},
    {"control_characters", "[side1]\nup = I\ndown = \x01\x7f\n", "unknown key \"??\""},
};

class SettingsBadLine : public ::testing::TestWithParam<BadLine> {};

TEST_P(SettingsBadLine, IsNamedOnceAndTheRestIsUsed) {
  const BadLine& c = GetParam();
  std::vector<std::string> problems;
  Settings settings = ParseSettings(c.Text, "cfg.ini", problems);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].rfind(std::string("cfg.ini line 3: ") + c.Problem, 0), 0u) << problems[0];
  // Line 2 was used.
  std::string strText = c.Text;
  if (strText.find("up = I") != std::string::npos) {
    EXPECT_EQ(settings.Keys[0][0], vk::Letter('i'));
  }
  if (strText.find("effects = 50") != std::string::npos) {
    EXPECT_EQ(settings.EffectsVolume, 50);
  }
}

INSTANTIATE_TEST_SUITE_P(Lines, SettingsBadLine, ::testing::ValuesIn(g_BadLines),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(Settings, KeysSwapWithinASideAndATakenDefaultIsLeftWithoutAKey) {
  std::vector<std::string> problems;
  Settings s = ParseSettings("[side1]\nlight_punch = T\nheavy_punch = R\n[side2]\nup = W\n", "cfg.ini", problems);
  EXPECT_EQ(s.Keys[0][4], vk::Letter('t'));
  EXPECT_EQ(s.Keys[0][5], vk::Letter('r'));
  EXPECT_EQ(s.Keys[1][0], vk::Letter('w'));
  // Side 1's up was W by default: it is side 2's now.
  EXPECT_EQ(s.Keys[0][0], 0);
  ASSERT_EQ(problems.size(), 1u);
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
      "motion = Smooth\n[sound]\nmusic = 0\nmute = yes\n[match]\ndifficulty = Hard\nrounds = 5\nladder = continue\n"
      "[online]\nport_mapping = off\n",
      "cfg.ini", problems);
  ASSERT_TRUE(problems.empty());
  const std::string strPath = (scratch.Path() / "tagfight.ini").string();
  scratch.Write("tagfight.ini", "# old contents\n[sound]\nmusic = 7\n");
  std::string strError;
  ASSERT_TRUE(SaveSettingsFile(strPath, s, strError)) << strError;
  Settings back = LoadSettingsFile(strPath, problems);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(FormatSettings(back), FormatSettings(s));
  EXPECT_EQ(back.Keys[1][0], 0);
  EXPECT_TRUE(back.Smooth);
  EXPECT_EQ(back.Motion, MotionMode::Smooth);
  EXPECT_TRUE(back.Mute);
  EXPECT_FALSE(back.PortMapping);
  EXPECT_EQ(back.Level, Difficulty::Hard);
  EXPECT_EQ(back.Rounds, 5);
  EXPECT_TRUE(back.LadderContinue);
  int nFiles = 0;
  for (const auto& entry : std::filesystem::directory_iterator(scratch.Path())) nFiles += entry.is_regular_file();
  EXPECT_EQ(nFiles, 1);
}

TEST(Settings, FilesThatCannotBeUsedGiveTheDefaults) {
  controlsfix::Scratch scratch;
  std::vector<std::string> problems;
  LoadSettingsFile((scratch.Path() / "missing.ini").string(), problems);
  EXPECT_TRUE(problems.empty());
  std::filesystem::create_directories(scratch.Path() / "folder.ini");
  Settings s = LoadSettingsFile((scratch.Path() / "folder.ini").string(), problems);
  EXPECT_EQ(problems.size(), 1u);
  EXPECT_EQ(FormatSettings(s), FormatSettings(DefaultSettings()));
  problems.clear();
  scratch.Write("big.ini", std::string(70 * 1024, '#'));
  LoadSettingsFile((scratch.Path() / "big.ini").string(), problems);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("larger than 64 KiB"), std::string::npos);
  std::string strError;
  EXPECT_FALSE(SaveSettingsFile((scratch.Path() / "no" / "such" / "x.ini").string(), s, strError));
  EXPECT_NE(strError.find("x.ini"), std::string::npos);
}

struct MergeCase {
  const char* Name;
  const char* Kept;  // the file as the player left it
  const char* Own;   // the game's own lines
  const char* Out;
};

const MergeCase g_Merges[] = {
    {"empty_file_gets_the_games_text", "", "[sound]\nmusic = 5\n", "[sound]\nmusic = 5\n"},
    {"comments_blank_lines_and_order_stay",
     "# mine\n\n[sound]\n; quiet\nmute = no\n\nmusic = 80\n", "[sound]\nmusic = 5\nmute = yes\n",
     "# mine\n\n[sound]\n; quiet\nmute = yes\n\nmusic = 5\n"},
    {"unknown_section_and_name_stay", "[net]\nport = 7\n[sound]\nvoices = 3\nmusic = 1\n",
     "[sound]\nmusic = 5\n", "[net]\nport = 7\n[sound]\nvoices = 3\nmusic = 5\n"},
    {"missing_name_goes_after_the_sections_last_line", "[sound]\nmusic = 1\n\n[net]\nport = 7\n",
     "[sound]\nmusic = 5\nmute = no\n", "[sound]\nmusic = 5\nmute = no\n\n[net]\nport = 7\n"},
    {"missing_section_goes_at_the_end", "# mine\n[net]\nport = 7", "[display]\nscale = smooth\n",
     "# mine\n[net]\nport = 7\n\n[display]\nscale = smooth\n"},
    {"names_and_sections_in_any_case", "[Sound]\n  MUSIC=1\n", "[sound]\nmusic = 5\n", "[Sound]\nmusic = 5\n"},
    {"every_copy_of_a_name_is_written", "[sound]\nmusic = 1\nmusic = 2\n", "[sound]\nmusic = 5\n",
     "[sound]\nmusic = 5\nmusic = 5\n"},
    {"a_section_given_twice", "[sound]\nmusic = 1\n[net]\n[sound]\nmute = no\n", "[sound]\nmusic = 5\nmute = yes\n",
     "[sound]\nmusic = 5\nmute = yes\n[net]\n[sound]\nmute = yes\n"},
    {"windows_line_ends_stay", "[sound]\r\nmusic = 1\r\n", "[sound]\nmusic = 5\n", "[sound]\r\nmusic = 5\r\n"},
    {"a_broken_header_owns_nothing", "[sound\nmusic = 1\n", "[sound]\nmusic = 5\n",
     "[sound\nmusic = 1\n\n[sound]\nmusic = 5\n"},
    {"lines_that_are_no_setting_stay", "[sound]\nnot a setting\n= 3\n", "[sound]\nmusic = 5\n",
     "[sound]\nnot a setting\n= 3\nmusic = 5\n"},
};

class SettingsMerge : public ::testing::TestWithParam<MergeCase> {};

TEST_P(SettingsMerge, KeepsWhatTheGameDoesNotOwn) {
  EXPECT_EQ(MergeSettingsText(GetParam().Kept, GetParam().Own), GetParam().Out);
}

INSTANTIATE_TEST_SUITE_P(Texts, SettingsMerge, ::testing::ValuesIn(g_Merges),
                         [](const auto& info) { return std::string(info.param.Name); });

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

TEST(SettingsSave, KeepsThePlayersFileAndReadsBackTheNewValues) {
  controlsfix::Scratch scratch;
  const std::string strPath =
      scratch.Write("tagfight.ini", "# my keys\n[side1]\nup = I\n\n[tweaks]\nwobble = 3\n[sound]\nmusic = 20\n");
  std::vector<std::string> problems;
  Settings s = LoadSettingsFile(strPath, problems);
  s.MusicVolume = 55;
  s.Keys[0][0] = vk::Letter('k');
  std::string strError;
  ASSERT_TRUE(SaveSettingsFile(strPath, s, strError)) << strError;
  const std::string strText = ReadText(strPath);
  EXPECT_EQ(strText.rfind("# my keys\n[side1]\nup = K\n", 0), 0u) << strText;
  EXPECT_NE(strText.find("\n\n[tweaks]\nwobble = 3\n[sound]\nmusic = 55\n"), std::string::npos) << strText;
  problems.clear();
  Settings back = LoadSettingsFile(strPath, problems);
  EXPECT_EQ(FormatSettings(back), FormatSettings(s));
  ASSERT_EQ(problems.size(), 1u);  // the unknown section, as before the save
  EXPECT_NE(problems[0].find("[tweaks]"), std::string::npos);
}

TEST(SettingsSave, ALinkIsWrittenThroughAndTheModeKept) {
  controlsfix::Scratch scratch;
  std::filesystem::create_directories(scratch.Path() / "dotfiles");
  const std::string strTarget = scratch.Write("dotfiles/tagfight.ini", "# kept\n");
  ::chmod(strTarget.c_str(), 0600);
  std::filesystem::create_symlink("dotfiles/tagfight.ini", scratch.Path() / "middle.ini");
  std::filesystem::create_symlink(scratch.Path() / "middle.ini", scratch.Path() / "tagfight.ini");
  std::string strError;
  ASSERT_TRUE(SaveSettingsFile((scratch.Path() / "tagfight.ini").string(), DefaultSettings(), strError)) << strError;
  EXPECT_TRUE(std::filesystem::is_symlink(scratch.Path() / "tagfight.ini"));
  EXPECT_TRUE(std::filesystem::is_symlink(scratch.Path() / "middle.ini"));
  EXPECT_EQ(ReadText(strTarget).rfind("# kept\n\n[side1]\n", 0), 0u);
  struct stat st {};
  ASSERT_EQ(::stat(strTarget.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // A link to a file not made yet makes it.
  std::filesystem::create_symlink("new.ini", scratch.Path() / "dangling.ini");
  ASSERT_TRUE(SaveSettingsFile((scratch.Path() / "dangling.ini").string(), DefaultSettings(), strError)) << strError;
  EXPECT_EQ(ReadText(scratch.Path() / "new.ini"), FormatSettings(DefaultSettings()));
}

TEST(SettingsSave, LeftoverTemporaryFilesOfAKilledRunGoWhenOld) {
  controlsfix::Scratch scratch;
  const std::string strOld = scratch.Write("tagfight.ini.tmp123", "x");
  const std::string strNew = scratch.Write("tagfight.ini.tmp124", "x");
  const std::string strOther = scratch.Write("tagfight.ini.tmp12x", "x");
  for (const std::string& strPath : {strOld, strOther}) {
    std::filesystem::last_write_time(strPath, std::filesystem::file_time_type::clock::now() - std::chrono::minutes(2));
  }
  std::string strError;
  ASSERT_TRUE(SaveSettingsFile((scratch.Path() / "tagfight.ini").string(), DefaultSettings(), strError)) << strError;
  EXPECT_FALSE(std::filesystem::exists(strOld));
  EXPECT_TRUE(std::filesystem::exists(strNew));
  EXPECT_TRUE(std::filesystem::exists(strOther));
}

struct SaveFailure {
  const char* Name;
  const char* Fault;  // in the message
};

// Files the save must not write over, each refused at once with its cause.
TEST(SettingsSave, FilesThatAreNoSettingsAreNotWrittenOver) {
  controlsfix::Scratch scratch;
  std::filesystem::create_directories(scratch.Path() / "folder.ini");
  ASSERT_EQ(::mkfifo((scratch.Path() / "fifo.ini").c_str(), 0600), 0);
  scratch.Write("big.ini", std::string(70 * 1024, '#'));
  std::filesystem::create_directories(scratch.Path() / "file");
  scratch.Write("file/x", "");
  const SaveFailure cases[] = {
      {"folder.ini", "a folder"},
      {"fifo.ini", "FIFO"},
      {"big.ini", "larger than the 64 KiB"},
      {"file/x/tagfight.ini", "Not a directory"},
      {"no/such/tagfight.ini", "No such file or directory"},
  };
  for (const SaveFailure& c : cases) {
    std::string strError;
    EXPECT_FALSE(SaveSettingsFile((scratch.Path() / c.Name).string(), DefaultSettings(), strError)) << c.Name;
    EXPECT_NE(strError.find(c.Fault), std::string::npos) << c.Name << ": " << strError;
  }
  EXPECT_EQ(ReadText(scratch.Path() / "big.ini").size(), 70u * 1024);
}

TEST(SettingsSave, TheFirstSaveMakesThePrivateFolderAndAFailureIsSaidOnOneLine) {
  controlsfix::Scratch scratch;
  const char* pOld = std::getenv("XDG_CONFIG_HOME");
  const std::string strOld = pOld ? pOld : "";
  ::setenv("XDG_CONFIG_HOME", (scratch.Path() / "fresh" / "config").c_str(), 1);
  std::string strError;
  const bool bSaved = SaveSettings(DefaultSettingsPath(), DefaultSettings(), strError);
  struct stat st {};
  const bool bStat = ::stat((scratch.Path() / "fresh" / "config" / "tagfight").c_str(), &st) == 0;
  // A config folder that is a file: the save fails and says so.
  scratch.Write("plain", "");
  ::setenv("XDG_CONFIG_HOME", (scratch.Path() / "plain").c_str(), 1);
  ::testing::internal::CaptureStderr();
  const bool bSavedIntoFile = SaveSettings(DefaultSettingsPath(), DefaultSettings(), strError);
  const std::string strStderr = ::testing::internal::GetCapturedStderr();
  if (pOld) ::setenv("XDG_CONFIG_HOME", strOld.c_str(), 1); else ::unsetenv("XDG_CONFIG_HOME");
  ASSERT_TRUE(bSaved) << strError;
  ASSERT_TRUE(bStat);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_TRUE(std::filesystem::is_regular_file(scratch.Path() / "fresh" / "config" / "tagfight" / "tagfight.ini"));
  EXPECT_FALSE(bSavedIntoFile);
  EXPECT_FALSE(strError.empty());
  EXPECT_EQ(strStderr, "tagfight: the settings are not saved: " + strError + "\n");
}

}  // namespace
