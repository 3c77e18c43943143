// How a run of the real program ends besides the window close: a stop
// signal (SIGTERM, SIGINT, SIGHUP) runs the normal shutdown and exits 0; a
// write of the trace, the recording or a picture that fails (a full disk)
// is said in one line and ends the run with status 1; one file named by two
// options is refused before anything is written.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "shell_fixture.h"

namespace {

namespace fs = std::filesystem;
using shellfix::Lines;
using shellfix::ReadFileText;

// Both intro movies are missing in the fixture folder: two keys end the
// intro; Up then highlights the quit entry, which a plain window close would
// honour with the closing sound.
constexpr const char* SkipIntroAndHighlightQuit = "0 tap Space\n0 tap Space\n1000 tap Up\n";

class RunEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    shellfix::WriteGameFolder(m_Dir.Path() / "game");
    fixture::WriteBytes(Work("keys.txt"), SkipIntroAndHighlightQuit);
  }
  fs::path Work(const std::string& strName) const { return m_Dir.Path() / strName; }
  std::vector<std::string> Args(std::vector<std::string> extra) const {
    std::vector<std::string> args = {"--headless", "--data", (m_Dir.Path() / "game").string(), "--script",
                                     Work("keys.txt").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  }
  fixture::TempDir m_Dir;
};

// Waits, bounded, until the file holds strPart.
bool AwaitText(const fs::path& path, const std::string& strPart) {
  for (int i = 0; i < 2000; ++i) {
    if (ReadFileText(path).find(strPart) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

TEST_F(RunEnd, AStopSignalRunsTheShutdownAndExitsZero) {
  for (int nSignal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE("signal " + std::to_string(nSignal));
    fs::remove(Work("t.jsonl"));
    fs::remove(Work("rec.txt"));
    // A day of game time on the title: far longer than the test waits.
    pid_t nChild = shellfix::StartGame(Args({"--quit-after", "86400000", "--trace", Work("t.jsonl").string(),
                                             "--record", Work("rec.txt").string()}),
                                       m_Dir.Path());
    ASSERT_GT(nChild, 0);
    // The quit entry is highlighted once Up has come through.
    ASSERT_TRUE(AwaitText(Work("t.jsonl"), "\"ev\":\"key\",\"op\":\"up\",\"code\":38"));
    ASSERT_EQ(kill(nChild, nSignal), 0);
    shellfix::RunResult result = shellfix::FinishGame(nChild, m_Dir.Path());
    EXPECT_EQ(result.ExitStatus, 0) << result.Err;
    EXPECT_EQ(result.Err, "");

    const std::string strTrace = ReadFileText(Work("t.jsonl"));
    ASSERT_FALSE(strTrace.empty());
    EXPECT_EQ(strTrace.back(), '\n');  // the last line is whole
    std::vector<std::string> trace = Lines(strTrace);
    std::size_t nClose = 0;
    for (std::size_t i = 0; i < trace.size(); ++i)
      if (trace[i].find("\"ev\":\"close\"") != std::string::npos) nClose = i;
    ASSERT_NE(nClose, 0u);
    EXPECT_NE(trace[nClose].find("\"signal\":" + std::to_string(nSignal)), std::string::npos) << trace[nClose];
    // The shutdown ran (the menu bank stopped), without the closing sound,
    // long before the day was over.
    EXPECT_NE(strTrace.find("\"op\":\"stop\",\"buf\":21", strTrace.find("\"ev\":\"close\"")), std::string::npos);
    EXPECT_EQ(strTrace.find("chalkak"), std::string::npos);
    EXPECT_EQ(strTrace.find("\"t\":86400000"), std::string::npos);
    // The recording is whole and ends with the close.
    std::vector<std::string> recorded = Lines(ReadFileText(Work("rec.txt")));
    ASSERT_FALSE(recorded.empty());
    EXPECT_NE(recorded.back().find(" quit"), std::string::npos) << recorded.back();
  }
}

TEST_F(RunEnd, AFailedWriteIsSaidOnceAndEndsTheRunWithStatus1) {
  struct Case {
    const char* Name;
    std::vector<std::string> Extra;
    std::string Said;  // a part of the one stderr line
  };
  // A picture of --frames that lands on a full disk: the second one.
  fs::create_directories(Work("frames"));
  fs::create_symlink("/dev/full", Work("frames") / "000002.bmp");
  const Case cases[] = {
      {"trace", {"--trace", "/dev/full"}, "cannot write the trace /dev/full: No space left on device"},
      {"recording", {"--record", "/dev/full"}, "cannot write the recording /dev/full: No space left on device"},
      {"picture",
       {"--frames", Work("frames").string(), "--trace", Work("t.jsonl").string()},
       "cannot write the picture " + (Work("frames") / "000002.bmp").string() + ": No space left on device"},
  };
  for (const Case& c : cases) {
    shellfix::RunResult result = shellfix::RunGame(Args(c.Extra), m_Dir.Path());
    EXPECT_EQ(result.ExitStatus, 1) << c.Name;
    std::vector<std::string> lines = Lines(result.Err);
    ASSERT_EQ(lines.size(), 1u) << c.Name << ": " << result.Err;
    EXPECT_EQ(lines[0], "tagfight: " + c.Said) << c.Name;
  }
  // The run ended at the failed picture, through the shutdown: the close
  // follows the second picture at once, and no third picture was tried.
  std::vector<std::string> trace = Lines(ReadFileText(Work("t.jsonl")));
  std::size_t nFlip2 = trace.size(), nClose = trace.size();
  for (std::size_t i = 0; i < trace.size(); ++i) {
    if (trace[i].find("\"ev\":\"flip\",\"n\":2") != std::string::npos) nFlip2 = i;
    if (trace[i].find("\"ev\":\"close\",\"write_failed\":true") != std::string::npos) nClose = i;
  }
  ASSERT_LT(nFlip2, trace.size());
  ASSERT_LT(nClose, trace.size());
  EXPECT_LT(nFlip2, nClose);
  EXPECT_EQ(ReadFileText(Work("t.jsonl")).find("\"ev\":\"flip\",\"n\":3"), std::string::npos);
  EXPECT_FALSE(fs::exists(Work("frames") / "000003.bmp"));
}

TEST_F(RunEnd, OneFileNamedTwiceIsRefused) {
  fs::create_directories(Work("sub"));
  fs::create_symlink(Work("out.txt"), Work("link.txt"));
  const std::string strOut = Work("out.txt").string();
  const std::vector<std::vector<std::string>> cases = {
      {"--trace", strOut, "--record", strOut},
      {"--trace", strOut, "--record", (Work("sub") / ".." / "out.txt").string()},
      {"--trace", strOut, "--record", Work("link.txt").string()},
      {"--record", (m_Dir.Path() / "." / "out.txt").string(), "--trace", strOut},
      {"--record", Work("keys.txt").string()},  // over the script being played
  };
  for (const std::vector<std::string>& extra : cases) {
    shellfix::RunResult result = shellfix::RunGame(Args(extra), m_Dir.Path());
    EXPECT_EQ(result.ExitStatus, 2) << extra[1] << " " << extra.back();
    EXPECT_NE(result.Err.find("name the same file"), std::string::npos) << result.Err;
    EXPECT_FALSE(fs::exists(Work("out.txt")));
    EXPECT_EQ(ReadFileText(Work("keys.txt")), SkipIntroAndHighlightQuit);
  }
  // Two different files, and a device twice, are fine.
  shellfix::RunResult result = shellfix::RunGame(
      Args({"--trace", strOut, "--record", Work("rec.txt").string(), "--quit-after", "2000"}), m_Dir.Path());
  EXPECT_EQ(result.ExitStatus, 0) << result.Err;
  result = shellfix::RunGame(Args({"--trace", "/dev/null", "--record", "/dev/null", "--quit-after", "2000"}),
                             m_Dir.Path());
  EXPECT_EQ(result.ExitStatus, 0) << result.Err;
}

}  // namespace
