// The controls screen through the headless harness: F1 on the title menu,
// a new key chosen and saved to the settings file, a key of the other side
// and a key the game keeps refused, the defaults put back, and the key
// chosen driving the menu afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/settings.h"
#include "controls_fixture.h"
#include "platform/keys.h"

namespace {

using controlsfix::Scratch;

// Both intro movies are missing in the fixture folder: two keys end the intro.
constexpr const char* SkipIntro = "0 tap Space\n0 tap Space\n";

struct ScreenRun {
  shellfix::RunResult Result;
  Settings Saved;
  std::vector<std::string> Problems;
  std::string Trace;
};

ScreenRun RunScreen(const Scratch& scratch, const std::string& strKeys) {
  shellfix::WriteGameFolder(scratch.Path() / "game");
  const std::string strConfig = (scratch.Path() / "tagfight.ini").string();
  const std::string strTrace = (scratch.Path() / "trace.jsonl").string();
  ScreenRun run;
  run.Result = shellfix::RunGame({"--headless", "--data", (scratch.Path() / "game").string(), "--config", strConfig,
                                  "--trace", strTrace, "--script",
                                  scratch.Write("keys.script", std::string(SkipIntro) + strKeys)},
                                 scratch.Path());
  run.Saved = LoadSettingsFile(strConfig, run.Problems);
  run.Trace = shellfix::ReadFileText(strTrace);
  return run;
}

TEST(ControlsScreen, ANewKeyIsSavedAndARefusedOneLeavesTheOldKey) {
  Scratch scratch;
  // Row 5 is side 1's light punch: J. Then side 1 up: Up (side 2's) and Enter
  // (the game's) are refused. Then side 2 (Right) heavy kick (two rows up,
  // past "defaults"): PageUp, which swaps with side 2's heavy punch.
  ScreenRun run = RunScreen(scratch,
                            "1000 tap F1\n1100 tap Down\n1200 tap Down\n1300 tap Down\n1400 tap Down\n"
                            "1500 tap Enter\n1600 tap J\n1700 tap W\n1800 tap W\n1900 tap W\n2000 tap W\n"
                            "2100 tap Enter\n2200 tap Up\n2300 tap Enter\n2400 tap Enter\n2500 tap Right\n"
                            "2600 tap Up\n2700 tap Up\n3300 tap Enter\n3400 tap PageUp\n3500 tap Esc\n5000 quit\n");
  ASSERT_EQ(run.Result.ExitStatus, 0) << run.Result.Err;
  EXPECT_EQ(run.Result.Err, "");
  EXPECT_TRUE(run.Problems.empty());
  EXPECT_EQ(run.Saved.Keys[0][4], vk::Letter('j'));
  EXPECT_EQ(run.Saved.Keys[0][0], vk::Letter('w'));
  EXPECT_EQ(run.Saved.Keys[1][7], vk::PageUp);
  EXPECT_EQ(run.Saved.Keys[1][5], vk::PageDown);
  // The Esc that closed the screen did not go on to the menu.
  EXPECT_EQ(run.Trace.find("\"state\":1"), std::string::npos);
}

TEST(ControlsScreen, DefaultsComeBackAndTheNewKeyDrivesTheMenu) {
  Scratch scratch;
  // First a run that moves side 1's down to K; the menu then moves with K.
  ScreenRun changed = RunScreen(scratch,
                                "1000 tap F1\n1100 tap Down\n1200 tap Enter\n1300 tap K\n1400 tap Esc\n"
                                "2000 tap K\n2200 tap Enter\n4000 quit\n");
  ASSERT_EQ(changed.Result.ExitStatus, 0) << changed.Result.Err;
  EXPECT_EQ(changed.Saved.Keys[0][1], vk::Letter('k'));
  // K moved the menu to entry 2 (teams), which Enter chose: the select screen.
  EXPECT_NE(changed.Trace.find("\"state\":1"), std::string::npos);
  // Then "defaults" (the last row, one up from the first) and Esc.
  ScreenRun back = RunScreen(scratch, "1000 tap F1\n1100 tap Up\n1200 tap Enter\n1300 tap Esc\n4000 quit\n");
  EXPECT_EQ(FormatSettings(back.Saved), FormatSettings(DefaultSettings()));
}

}  // namespace
