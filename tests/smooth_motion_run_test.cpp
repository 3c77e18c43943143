// The game run with --motion smooth: the fight and its trace are those of
// --motion ticks but for the pictures; with --frames the pictures come at
// 60 a second named by their time, and without it a headless run draws
// none between the ticks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "quick_match_run.h"

namespace {

namespace fs = std::filesystem;
using quickmatch::Binary;
using quickmatch::ReadFile;

// The trace of a headless computer-vs-computer team match cut at nQuitMs.
std::string RunMatch(const std::string& strData, const fs::path& dir, const std::string& strName,
                     const std::string& strExtra, long long nQuitMs) {
  const fs::path trace = dir / (strName + ".jsonl");
  const std::string strCommand = "timeout 120 '" + Binary().string() + "' --data '" + strData +
                                 "' --versus abcd --cpu2 --headless --seed 11 --quit-after " +
                                 std::to_string(nQuitMs) + " --trace '" + trace.string() + "' " + strExtra +
                                 " > '" + (dir / (strName + ".out")).string() + "' 2>&1";
  EXPECT_EQ(std::system(strCommand.c_str()), 0) << ReadFile(dir / (strName + ".out"));
  return ReadFile(trace);
}

std::vector<std::string> Lines(const std::string& strText, bool bFlips) {
  std::vector<std::string> lines;
  std::istringstream in(strText);
  for (std::string strLine; std::getline(in, strLine);)
    if (bFlips == (strLine.find("\"ev\":\"flip\"") != std::string::npos)) lines.push_back(strLine);
  return lines;
}

class SmoothRun : public ::testing::Test {
 protected:
  void SetUp() override {
    m_strData = quickmatch::PackFolder("TAGFIGHT_DATA");
    if (!quickmatch::HasPack(m_strData)) GTEST_SKIP() << "the default content pack is not built";
    m_Dir = quickmatch::ScratchDir("smooth_run");
  }
  void TearDown() override {
    std::error_code ec;
    if (!m_Dir.empty()) fs::remove_all(m_Dir, ec);
  }
  std::string m_strData;
  fs::path m_Dir;
};

TEST_F(SmoothRun, SameFightAsTicksWithSixtyPicturesASecondNamedByTime) {
  constexpr long long QuitMs = 5000;
  const std::string strTicks = RunMatch(m_strData, m_Dir, "ticks", "", QuitMs);
  const fs::path frames = m_Dir / "frames";
  fs::create_directories(frames);
  const std::string strSmooth =
      RunMatch(m_strData, m_Dir, "smooth", "--motion smooth --frames '" + frames.string() + "'", QuitMs);
  ASSERT_FALSE(Lines(strTicks, false).empty());
  EXPECT_EQ(Lines(strSmooth, false), Lines(strTicks, false));

  // The pictures, by their names' times: after the first tick every 16 or
  // 17 ms, to the end of the run.
  std::vector<long long> times;
  for (const fs::directory_entry& entry : fs::directory_iterator(frames)) {
    const std::string strName = entry.path().filename().string();
    ASSERT_EQ(strName.size(), std::string("t000000000-000000.bmp").size()) << strName;
    ASSERT_EQ(strName[0], 't') << strName;
    times.push_back(std::atoll(strName.c_str() + 1));
  }
  std::sort(times.begin(), times.end());
  ASSERT_EQ(times.size(), Lines(strSmooth, true).size());
  const long long nFirstTick = quickmatch::Field(strSmooth, "t", strSmooth.find("\"ev\":\"tick\"") - 20);
  const auto itFirst = std::lower_bound(times.begin(), times.end(), nFirstTick);
  ASSERT_NE(itFirst, times.end());
  long long nLongestGap = 0;
  for (auto it = itFirst + 1; it != times.end(); ++it) nLongestGap = std::max(nLongestGap, *it - *(it - 1));
  EXPECT_LE(nLongestGap, 17);
  EXPECT_GE(times.end() - itFirst, (QuitMs - nFirstTick) * 60 / 1000 - 2);
}

TEST_F(SmoothRun, HeadlessWithoutFramesDrawsNothingBetweenTheTicks) {
  const std::string strTicks = RunMatch(m_strData, m_Dir, "ticks", "", 3000);
  const std::string strSmooth = RunMatch(m_strData, m_Dir, "smooth", "--motion smooth", 3000);
  ASSERT_FALSE(strTicks.empty());
  EXPECT_EQ(strSmooth, strTicks);
}

}  // namespace
