// The real program in the headless harness: start-up to shutdown on a small
// game folder written here, the trace it leaves, repeatability, recording and
// replaying, start-up failures and the command line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "shell_fixture.h"

namespace {

namespace fs = std::filesystem;
using shellfix::Lines;
using shellfix::ReadFileText;
using shellfix::RunGame;

// Both intro movies are missing in the fixture folder, so two keys end the
// intro at once.
constexpr const char* SkipIntro = "0 tap Space\n0 tap Space\n";

// Scripts, traces and frames are written beside the "game" folder, not inside it, so a run's
// output never changes the content the next run loads.
class Harness : public ::testing::Test {
 protected:
  void SetUp() override { shellfix::WriteGameFolder(m_Game.Path() / "game"); }

  std::string GameDir() const { return (m_Game.Path() / "game").string(); }
  fs::path Work(const std::string& strName) const { return m_Game.Path() / strName; }

  // Returns the path as a string, ready to be put on the command line.
  std::string WriteScript(const std::string& strName, const std::string& strText) const {
    fixture::WriteBytes(Work(strName), strText);
    return Work(strName).string();
  }

  // Runs the game headless on the fixture folder with a script and a trace.
  shellfix::RunResult Run(const std::string& strScript, const std::string& strTraceName,
                          std::vector<std::string> extra = {}) const {
    std::vector<std::string> args = {"--headless", "--data", GameDir(), "--trace", Work(strTraceName).string()};
    // An empty script leaves the option out altogether; such a run has to end by another option or
    // by itself.
    if (!strScript.empty()) {
      args.push_back("--script");
      // The script is named after the trace, so runs with different trace names in one test keep
      // separate scripts.
      args.push_back(WriteScript(strTraceName + ".script", strScript));
    }
    // The extra options come last, behind the ones each run shares.
    args.insert(args.end(), extra.begin(), extra.end());
    return RunGame(args, m_Game.Path());
  }

  std::vector<std::string> Trace(const std::string& strTraceName) const {
    return Lines(ReadFileText(Work(strTraceName)));
  }

  // GoogleTest builds a new fixture object for each test, so every test has a folder of its own
  // and cannot see what another one removed or wrote.
  fixture::TempDir m_Game;
};

// The lines of the trace with the event name, in order.
std::vector<std::string> Events(const std::vector<std::string>& trace, const std::string& strEvent) {
  // The name is searched together with its closing quote, so "match" does not also find a longer
  // name that begins the same way.
  std::vector<std::string> found;
  for (const std::string& strLine : trace)
    if (strLine.find("\"ev\":\"" + strEvent + "\"") != std::string::npos) found.push_back(strLine);
  return found;
}

// The pattern is tied to the start of the line: {"t":2000, gives 2000. A line without a leading
// time gives -1, which no expected time equals.
long long TimeOf(const std::string& strLine) {
  std::smatch match;
  std::regex time(R"(^\{"t":(\d+),)");
  return std::regex_search(strLine, match, time) ? std::stoll(match[1]) : -1;
}

// Returns trace.size() when nothing matches, an index greater than that of any line. Comparisons
// of order rely on it, and the result must be checked before it is used as an index.
std::size_t IndexOf(const std::vector<std::string>& trace, const std::string& strPart) {
  for (std::size_t i = 0; i < trace.size(); ++i)
    if (trace[i].find(strPart) != std::string::npos) return i;
  return trace.size();
}

TEST_F(Harness, StartsUpShowsTheTitleAndShutsDownWhenTheWindowCloses) {
  shellfix::RunResult result = Run(std::string(SkipIntro) + "2000 quit\n", "trace.jsonl",
                                   {"--frames", Work("frames").string()});
  EXPECT_EQ(result.ExitStatus, 0) << result.Err;
  EXPECT_EQ(result.Err, "");
  std::vector<std::string> trace = Trace("trace.jsonl");
  ASSERT_FALSE(trace.empty());

  // Start-up in its order: the intro ends, the two computer fighters are
  // preloaded, the title is shown, the menu music starts, the title menu runs.
  std::size_t nIntroEnd = IndexOf(trace, "\"ev\":\"intro\",\"end\":true");
  std::size_t nPreload = IndexOf(trace, "\"ev\":\"match\"");
  std::size_t nTitle = IndexOf(trace, "{\"t\":0,\"ev\":\"flip\",\"n\":1}");
  std::size_t nMusic = IndexOf(trace, "\"ev\":\"sound\",\"op\":\"play\",\"buf\":21,\"loop\":true");
  std::size_t nMenu = IndexOf(trace, "\"ev\":\"screen\",\"state\":0");
  EXPECT_LT(nIntroEnd, nPreload);
  EXPECT_LT(nPreload, nTitle);
  EXPECT_LT(nTitle, nMusic);
  EXPECT_LT(nMusic, nMenu);
  // This closes the chain: each index is below the next and the last is below trace.size(), so all
  // five lines exist as well as being in order.
  EXPECT_LT(nMenu, trace.size());
  EXPECT_TRUE(Events(trace, "msgbox").empty());

  // The preloaded pair: two different characters for side 1, side 2 empty.
  std::smatch match;
  // An assertion rather than an expectation, because the groups read below are only filled by a
  // match. The two zeros are side 2's empty places.
  ASSERT_TRUE(std::regex_search(trace[nPreload], match, std::regex(R"("codes":"([a-l])([a-l])00")")))
      << trace[nPreload];
  EXPECT_NE(match[1], match[2]);

  // The close at 2000 ends the run: nothing happens later, and no closing
  // sound plays (the quit entry was not chosen).
  std::size_t nClose = IndexOf(trace, "\"ev\":\"close\"");
  ASSERT_LT(nClose, trace.size());
  EXPECT_EQ(TimeOf(trace[nClose]), 2000);
  // The last line carries the same time as the close, which rules out any event after it.
  EXPECT_EQ(TimeOf(trace.back()), 2000);
  // Buffer -1 marks the closing sound, the one the test of the quit entry looks for.
  EXPECT_EQ(ReadFileText(Work("trace.jsonl")).find("\"buf\":-1"), std::string::npos);

  // Every picture shown was written to the frames folder.
  std::size_t nFlips = Events(trace, "flip").size();
  EXPECT_GE(nFlips, 2u);
  // The distance between the two iterators is the number of entries in the folder, one for each
  // flip and nothing else.
  std::size_t nFiles = std::distance(fs::directory_iterator(Work("frames")), fs::directory_iterator());
  EXPECT_EQ(nFiles, nFlips);
  EXPECT_TRUE(fs::exists(Work("frames") / "000001.bmp"));
}

// The start-up draw gives two different characters for every seed, also
// for those whose draws lie at the very top of the generator's range.
TEST_F(Harness, StartUpDrawsTwoCharactersAtTheTopOfTheRandomRange) {
  // All seeds write to the same trace name, so the trace has to be read inside the loop, before
  // the next run.
  for (const char* szSeed : {"691725", "1150436", "7"}) {
    shellfix::RunResult result = Run(std::string(SkipIntro) + "2000 quit\n", "trace.jsonl", {"--seed", szSeed});
    EXPECT_EQ(result.ExitStatus, 0) << szSeed << ": " << result.Err;
    EXPECT_EQ(result.Err, "") << szSeed;
    std::vector<std::string> matches = Events(Trace("trace.jsonl"), "match");
    // The run closes at the title, so the preload is the only match event; its winner is 0 because
    // nothing was fought.
    ASSERT_EQ(matches.size(), 1u) << szSeed;
    std::smatch match;
    ASSERT_TRUE(std::regex_search(matches[0], match, std::regex(R"("codes":"([a-l])([a-l])00","winner":0)")))
        << szSeed << ": " << matches[0];
    EXPECT_NE(match[1], match[2]) << szSeed;
  }
}

// The script holds no quit line, so the run ends only if the chosen menu entry really closes the
// game.
TEST_F(Harness, QuitEntryPlaysTheClosingSoundToItsEnd) {
  // Up from entry 1 highlights entry 5, Enter chooses it.
  shellfix::RunResult result = Run(std::string(SkipIntro) + "1000 tap Up\n1500 tap Enter\n", "trace.jsonl");
  EXPECT_EQ(result.ExitStatus, 0) << result.Err;
  std::vector<std::string> trace = Trace("trace.jsonl");
  std::vector<std::string> closing;
  for (const std::string& strLine : Events(trace, "sound"))
    if (strLine.find("\"buf\":-1") != std::string::npos) closing.push_back(strLine);
  ASSERT_EQ(closing.size(), 1u) << ReadFileText(Work("trace.jsonl"));
  EXPECT_NE(closing[0].find("chalkak.wav"), std::string::npos);
  // The sound starts at 1500, the time of the Enter. It is also the trace's last line, so nothing
  // is drawn or played after it.
  EXPECT_EQ(TimeOf(closing[0]), 1500);
  EXPECT_EQ(closing[0], trace.back());
  // Buffer 23 (the mode-chosen sound) is not played for the quit entry.
  EXPECT_EQ(ReadFileText(Work("trace.jsonl")).find("\"op\":\"play\",\"buf\":23"), std::string::npos);
}

TEST_F(Harness, SameSeedAndScriptGiveTheSameTraceByteForByte) {
  // Both taps and separate down and up lines are used, so that held keys are covered as well as
  // short ones.
  const std::string strScript = std::string(SkipIntro) + "700 tap Down\n900 tap S\n1200 down W\n1900 up W\n2600 quit\n";
  // The empty string stands for a run without --seed, which has to repeat itself just as a seeded
  // one does.
  for (const char* szSeed : {"", "12345"}) {
    std::vector<std::string> extra;
    if (*szSeed) extra = {"--seed", szSeed};
    ASSERT_EQ(Run(strScript, "one.jsonl", extra).ExitStatus, 0);
    ASSERT_EQ(Run(strScript, "two.jsonl", extra).ExitStatus, 0);
    std::string strOne = ReadFileText(Work("one.jsonl"));
    // Two empty or broken traces would also be equal, so the size shows first that there is
    // something to compare.
    EXPECT_GT(strOne.size(), 1000u);
    EXPECT_EQ(strOne, ReadFileText(Work("two.jsonl"))) << "seed " << szSeed;
  }
}

TEST_F(Harness, ARecordedRunReplaysIdentically) {
  const std::string strScript = std::string(SkipIntro) + "400 tap Down\n650 down Down\n800 up Down\n1700 quit\n";
  ASSERT_EQ(Run(strScript, "first.jsonl", {"--record", Work("recorded.txt").string()}).ExitStatus, 0);
  // The recording must use the script's own format and keep the times: the press at 650 and the
  // close at 1700 come back as the lines they were given as.
  std::string strRecorded = ReadFileText(Work("recorded.txt"));
  EXPECT_NE(strRecorded.find("650 down Down"), std::string::npos) << strRecorded;
  EXPECT_NE(strRecorded.find("1700 quit"), std::string::npos) << strRecorded;
  // The recorded file is passed as it is. Run would write a new script from text, and the test
  // would no longer show that the file itself can be played.
  ASSERT_EQ(RunGame({"--headless", "--data", GameDir(), "--trace", Work("second.jsonl").string(), "--script",
                     Work("recorded.txt").string()},
                    m_Game.Path())
                .ExitStatus,
            0);
  EXPECT_EQ(ReadFileText(Work("first.jsonl")), ReadFileText(Work("second.jsonl")));
}

TEST_F(Harness, QuitAfterClosesTheGameAtThatGameTime) {
  // No script and no key at all: the option alone must end the run, while the intro is left to
  // itself.
  shellfix::RunResult result = Run("", "trace.jsonl", {"--quit-after", "2500"});
  EXPECT_EQ(result.ExitStatus, 0) << result.Err;
  std::vector<std::string> closes = Events(Trace("trace.jsonl"), "close");
  ASSERT_EQ(closes.size(), 1u);
  EXPECT_EQ(TimeOf(closes[0]), 2500);
}

TEST_F(Harness, StartupFailureIsOneLineNamingTheFile) {
  struct Case {
    const char* Remove;
    const char* Expected;  // a part of the one stderr line
  };
  const Case cases[] = {
      {"logo/bae.bmp", "cannot load "},
      {"logo/win7.bmp", "logo/win7.bmp: file not found"},
      {"logo/wintitle.bmp", "logo/wintitle.bmp"},
  };
  for (const Case& c : cases) {
    // Written afresh for each case, which puts back the file the case before removed. Otherwise a
    // later case could fail on the wrong file.
    shellfix::WriteGameFolder(GameDir());
    fs::remove(fs::path(GameDir()) / c.Remove);
    shellfix::RunResult result = Run(SkipIntro, "trace.jsonl");
    EXPECT_EQ(result.ExitStatus, 1) << c.Remove;
    std::vector<std::string> lines = Lines(result.Err);
    ASSERT_EQ(lines.size(), 1u) << result.Err;
    // rfind with position 0 can only match at the start, so this tests the beginning of the line
    // and not merely that the words occur.
    EXPECT_EQ(lines[0].rfind("tagfight: cannot load ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(c.Remove), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(c.Expected), std::string::npos) << lines[0];
    // Nothing was shown: the failure came before the title.
    EXPECT_TRUE(Events(Trace("trace.jsonl"), "flip").empty()) << c.Remove;
  }
}

TEST_F(Harness, OtherStartupFailures) {
  fixture::WriteBytes(Work("bad.txt"), "0 tap Space\n10 press Space\n");
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--headless", "--data", Work("nowhere").string()}, "content folder " + Work("nowhere").string() + "/ not found"},
      {{"--headless", "--data", GameDir(), "--script", Work("bad.txt").string()}, "bad.txt: line 2: unknown action"},
      {{"--headless", "--data", GameDir(), "--script", Work("none.txt").string()}, "none.txt"},
      {{"--headless", "--data", GameDir(), "--trace", Work("no/such/dir/t.jsonl").string()}, "t.jsonl"},
  };
  for (const auto& [args, strExpected] : cases) {
    shellfix::RunResult result = RunGame(args, m_Game.Path());
    // Status 1 is for a start that failed although the command line was well formed; options that
    // cannot be understood give 2, as the next test checks.
    EXPECT_EQ(result.ExitStatus, 1) << strExpected;
    std::vector<std::string> lines = Lines(result.Err);
    ASSERT_EQ(lines.size(), 1u) << result.Err;
    EXPECT_NE(lines[0].find(strExpected), std::string::npos) << lines[0];
  }
}

TEST_F(Harness, BadCommandLinesAreRefusedWithStatus2) {
  // A day of game time is the most a run may ask for.
  fixture::WriteBytes(Work("late.txt"), "0 tap Space\n86400001 quit\n");
  // A day is 24 * 60 * 60 * 1000 = 86400000 ms. One script asks for a single millisecond more,
  // this one for a time too large for 32 bits.
  fixture::WriteBytes(Work("later.txt"), "0 tap Space\n1000000000001 quit\n");
  // Many cases sit just past a limit: 65536 is one above the highest port, 18446744073709551616 is
  // 2 to the 64th, one more than a 64-bit seed can hold, and the "m" in "abcm" follows the last
  // code letter, "l". Others leave out a value, give one to a plain switch, or combine options
  // that exclude each other.
  const std::vector<std::vector<std::string>> cases = {
      {"--quit-after", "86400001"}, {"--quit-after", "1000000000000"},
      {"--headless", "--data", GameDir(), "--script", Work("late.txt").string()},
      {"--headless", "--data", GameDir(), "--script", Work("later.txt").string()},
      {"--bogus"},          {"--versus", "abc"},       {"--versus", "abcm"},    {"--versus", "0abc"},
      {"--versus", "ab0c"}, {"--versus", "ABCD"},      {"--versus"},            {"--versus", "abc0"},
      {"--window", "0"},
      {"--window", "17"},   {"--seed", "x"},           {"--seed", "-1"},        {"--quit-after", "-5"},
      {"--cpu2"},           {"--two-players"},         {"--data"},              {"--headless=yes"},
      {"--seed", "18446744073709551616"},
      // Online play.
      {"--host", "0"},      {"--host", "65536"},       {"--join"},              {"--join", "x:0"},
      {"--join", "a b"},    {"--spectate", "h:port"},  {"--host", "--join", "h"}, {"--join", "h", "--spectate", "h"},
      {"--team"},           {"--join", "h", "--team"}, {"--net-delay", "5", "--host"}, {"--net-delay", "1"},
      {"--join", "--headless"}, {"--host", "--versus", "a0b0"},
      {"--lobby", "l", "--versus", "a0b0"}, {"--lobby", "a b", "--host"}, {"--host", "--lobby"}, {"--room-name", "x", "--lobby", "l"},
      {"--host", "--room-name", ""}, {"--host", "--room-name", "a name longer than twenty-four"},
      // Training.
      {"--training"},       {"--training", "abc"},     {"--training", "ab", "--versus", "a0b0"},
      {"--training", "ab", "--host"},
      // Settings and sound.
      {"--config"},         {"--volume-music", "101"}, {"--volume-effects", "x"}, {"--volume-music", "-1"},
      {"--mute=yes"},       {"--pad-swap=1"},      {"--help=now"},         {"--version=1"},
      {"--difficulty"},     {"--difficulty", "brutal"},
      {"--motion"},         {"--motion", "fast"},  {"--motion=Smooth"},
  };
  for (const std::vector<std::string>& args : cases) {
    shellfix::RunResult result = RunGame(args, m_Game.Path());
    EXPECT_EQ(result.ExitStatus, 2) << args[0];
    // A refusal must point the user to --help on stderr and leave stdout empty, so a caller
    // reading the output gets nothing it could take for a result.
    EXPECT_NE(result.Err.find("--help"), std::string::npos) << result.Err;
    EXPECT_EQ(result.Out, "");
  }
}

TEST_F(Harness, EveryBadLineOfTheSettingsFileIsOneLineOnStderrAndTheGameRuns) {
  fixture::WriteBytes(Work("bad.ini"), "[side1]\nup = Nope\n[sound]\nmusic = 7\nmute = maybe\n[side9]\nx = 1\n");
  shellfix::RunResult result = Run(std::string(SkipIntro) + "500 quit\n", "trace.jsonl",
                                   {"--config", Work("bad.ini").string()});
  EXPECT_EQ(result.ExitStatus, 0) << result.Err;
  const std::string strFile = Work("bad.ini").string();
  // The whole of stderr is compared, so an extra message, a missing one or a different order fails
  // the test.
  EXPECT_EQ(result.Err, "tagfight: " + strFile + " line 2: unknown key \"Nope\"\n" +
                            "tagfight: " + strFile + " line 5: mute is yes or no, not \"maybe\"\n" +
                            "tagfight: " + strFile + " line 6: unknown section [side9] (side1, side2, pad1, pad2, "
                            "display, sound, match, online); its lines are left out\n");
}

TEST_F(Harness, ASettingsFileOfJunkIsNamedByItsFirstLinesAndACount) {
  // 64 KiB, one bad line every 2 bytes.
  std::string strJunk;
  while (strJunk.size() + 2 <= 64 * 1024) strJunk += "x\n";
  fixture::WriteBytes(Work("junk.ini"), strJunk);
  shellfix::RunResult result = Run(std::string(SkipIntro) + "500 quit\n", "trace.jsonl",
                                   {"--config", Work("junk.ini").string()});
  EXPECT_EQ(result.ExitStatus, 0) << result.Err;
  const std::vector<std::string> lines = shellfix::Lines(result.Err);
  // 65536 bytes at 2 a line make 32768 bad lines. The first 20 are named one by one and the 21st
  // message counts the other 32748, so a junk file cannot flood stderr.
  ASSERT_EQ(lines.size(), 21u);
  EXPECT_EQ(lines[20], "tagfight: " + Work("junk.ini").string() + ": " + std::to_string(32768 - 20) +
                           " more lines cannot be used");
}

TEST_F(Harness, HelpAndVersion) {
  shellfix::RunResult help = RunGame({"--help"}, m_Game.Path());
  EXPECT_EQ(help.ExitStatus, 0);
  for (const char* szOption : {"--window", "--data", "--seed", "--headless", "--script", "--record", "--trace",
                               "--frames", "--quit-after", "--versus", "--cpu2", "--two-players", "60000", "--host",
                               "--join", "--spectate", "--team", "--net-delay", "--config", "--pad-swap",
                               "--volume-music", "--volume-effects", "--mute", "--difficulty", "--motion", "--rounds",
                               "--ladder", "--lobby", "--room-name"})
    EXPECT_NE(help.Out.find(szOption), std::string::npos) << szOption;
  shellfix::RunResult version = RunGame({"--version"}, m_Game.Path());
  EXPECT_EQ(version.ExitStatus, 0);
  // Only the beginning is checked, so the test does not have to change with the version number.
  EXPECT_EQ(version.Out.rfind("tagfight ", 0), 0u);
}

TEST_F(Harness, QuickMatchThatCannotBePlayedPrintsNoWinner) {
  // In a0b0 side 2 plays "b", so without this file one of the two fighters cannot be loaded.
  fs::remove(fs::path(GameDir()) / "cb" / "act.dat");
  shellfix::RunResult result = Run("", "trace.jsonl", {"--versus", "a0b0", "--cpu2"});
  EXPECT_EQ(result.ExitStatus, 1);
  // Stdout is where a quick match names its winner, so it must stay empty when no match was
  // played.
  EXPECT_EQ(result.Out, "");
  EXPECT_NE(result.Err.find("tagfight: the match a0b0 could not be played"), std::string::npos) << result.Err;
  EXPECT_EQ(Events(Trace("trace.jsonl"), "msgbox").size(), 1u);
}

// In a one-player run a match that cannot be loaded (the player's character
// folder is missing) is no loss: after the "NewGame" box the select screen
// comes back with the same opponent, nothing is counted, and a match of
// another character then plays.
TEST_F(Harness, AMatchThatCannotBeLoadedReturnsToTheSelectScreen) {
  // The whole folder of "a" goes, the character in the cell that is highlighted first, so
  // confirming without moving leads to the failure.
  fs::remove_all(fs::path(GameDir()) / "ca");
  // Enter: mode 1; End confirms cell 1 (the missing "a"); after the failure
  // Right and End choose "b".
  shellfix::RunResult result =
      Run(std::string(SkipIntro) + "1000 tap Enter\n2000 tap End\n6000 tap Right\n6500 tap End\n9000 quit\n",
          "trace.jsonl");
  EXPECT_EQ(result.ExitStatus, 0) << result.Err;
  std::vector<std::string> trace = Trace("trace.jsonl");
  std::vector<std::string> boxes = Events(trace, "msgbox");
  ASSERT_EQ(boxes.size(), 1u) << ReadFileText(Work("trace.jsonl"));
  EXPECT_NE(boxes[0].find("\"title\":\"NewGame\""), std::string::npos) << boxes[0];
  // The start-up preload, then the match that failed (NewGame's own answer
  // stays 1); the next match is still running at the close.
  std::vector<std::string> matches = Events(trace, "match");
  ASSERT_EQ(matches.size(), 2u) << ReadFileText(Work("trace.jsonl"));
  std::smatch failed, next;
  // Side 1 is the computer's opponent and side 2 the player, so the first letter is the drawn
  // opponent. It is captured to be compared with the match that follows.
  ASSERT_TRUE(std::regex_search(matches[1], failed, std::regex(R"("codes":"([b-l])0a0","winner":1)"))) << matches[1];
  std::vector<std::string> ticks = Events(trace, "tick");
  ASSERT_FALSE(ticks.empty());
  // The first tick in the trace belongs to the second match, as the failed one ran none. It must
  // show the player's new choice "b" on side 2.
  ASSERT_TRUE(std::regex_search(ticks[0], next, std::regex(R"re("fighters":\[\{"code":"([a-l])".*\{"code":"b")re")))
      << ticks[0];
  EXPECT_EQ(failed[1], next[1]);  // the same opponent again
  std::vector<std::string> screens = Events(trace, "screen");
  std::string strScreens;
  // Takes the first character behind the line's last colon, the digit of the screen's state, and
  // so turns the screens into one short string.
  for (const std::string& strLine : screens) strScreens += strLine.substr(strLine.rfind(':') + 1, 1);
  // After the title's 0 the pair 1, 3 comes twice, once for each confirmed character. The second 1
  // is the return to the select screen.
  EXPECT_EQ(strScreens.substr(0, 5), "01313") << strScreens;
  // No result screen, no "you lose".
  EXPECT_EQ(ReadFileText(Work("trace.jsonl")).find("\"op\":\"play\",\"buf\":28"), std::string::npos);
}

// A whole quick match on the default content pack, when the build made one.
TEST(QuickMatch, PlaysOneMatchAndPrintsTheWinner) {
  const fs::path pack = fs::path(TAGFIGHT_GAME_DIR);
  // A build without the content pack skips the test instead of failing it.
  if (!fs::exists(pack / "ca" / "act.dat")) GTEST_SKIP() << "no default content pack in " << pack;
  fixture::TempDir work;
  // Neither --data nor a script is given: the run finds its content by itself and the fight must
  // come to an end without any key.
  shellfix::RunResult result =
      RunGame({"--headless", "--versus", "a0b0", "--cpu2", "--seed", "3", "--trace", (work.Path() / "t.jsonl").string()},
              work.Path());
  ASSERT_EQ(result.ExitStatus, 0) << result.Err;
  std::smatch match;
  // regex_match has to cover the whole output, so the winner's line must be the only thing
  // printed.
  ASSERT_TRUE(std::regex_match(result.Out, match, std::regex("winner: side ([12])\n"))) << result.Out;
  std::vector<std::string> matches = Events(Lines(ReadFileText(work.Path() / "t.jsonl")), "match");
  ASSERT_EQ(matches.size(), 1u);
  // The side printed must be the side the trace names, so the message and the match cannot
  // disagree.
  EXPECT_NE(matches[0].find("\"codes\":\"a0b0\",\"winner\":" + match[1].str()), std::string::npos) << matches[0];
}

}  // namespace
