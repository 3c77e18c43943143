// The game run with --motion smooth: the fight and its trace are those of
// --motion ticks but for the pictures; with --frames the pictures come at
// 60 a second named by their time, and without it a headless run draws
// none between the ticks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <utility>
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

// The pictures of a --frames folder by their time (the t of their name).
std::vector<std::pair<long long, fs::path>> PicturesByTime(const fs::path& frames) {
  std::vector<std::pair<long long, fs::path>> pictures;
  for (const fs::directory_entry& entry : fs::directory_iterator(frames))
    pictures.emplace_back(std::atoll(entry.path().filename().string().c_str() + 1), entry.path());
  std::sort(pictures.begin(), pictures.end());
  return pictures;
}

std::vector<long long> TickTimes(const std::string& strTrace) {
  std::vector<long long> times;
  for (const std::string& strLine : Lines(strTrace, false))
    if (strLine.find("\"ev\":\"tick\"") != std::string::npos) times.push_back(quickmatch::Field(strLine, "t"));
  return times;
}

// A replay played headless with --motion and --frames goes at the game's
// pace with the keys of the script: a seek, normal speed, four times as
// fast, a pause. Smooth, its trace but for the flips is that of ticks, a
// picture comes every 16 or 17 ms while the clock runs and none while it
// stands, and at both speeds the picture changes between the ticks.
TEST_F(SmoothRun, AReplayAtNormalAndFourTimesSpeedMovesBetweenItsTicks) {
  const fs::path replays = m_Dir / "replays";
  const std::string strMatch = "timeout 120 '" + Binary().string() + "' --data '" + m_strData +
                               "' --versus abcd --cpu2 --headless --seed 11 --quit-after 900000 --replay-dir '" +
                               replays.string() + "' > '" + (m_Dir / "match.out").string() + "' 2>&1";
  ASSERT_EQ(std::system(strMatch.c_str()), 0) << ReadFile(m_Dir / "match.out");
  ASSERT_FALSE(fs::is_empty(replays));
  const fs::path replay = fs::directory_iterator(replays)->path();
  // 10 s into the match (where the fighters move), then 4x from 1.6 s on,
  // paused from 2.4 to 2.7 s, stopped at 3.2 s.
  constexpr long long FastAt = 1600, PauseAt = 2400, ResumeAt = 2700, StopAt = 3200;
  std::ofstream(m_Dir / "keys.txt") << "100 tap Right\n" << FastAt << " tap F\n" << PauseAt << " tap Space\n"
                                    << ResumeAt << " tap Space\n" << StopAt << " tap Esc\n";
  auto Play = [&](const std::string& strMotion) {
    const fs::path frames = m_Dir / ("frames-" + strMotion);
    fs::create_directories(frames);
    const std::string strCommand = "timeout 120 '" + Binary().string() + "' --data '" + m_strData +
                                   "' --headless --replay '" + replay.string() + "' --motion " + strMotion +
                                   " --frames '" + frames.string() + "' --script '" + (m_Dir / "keys.txt").string() +
                                   "' --trace '" + (m_Dir / (strMotion + ".jsonl")).string() + "' > '" +
                                   (m_Dir / (strMotion + ".out")).string() + "' 2>&1";
    EXPECT_EQ(std::system(strCommand.c_str()), 0) << ReadFile(m_Dir / (strMotion + ".out"));
    return ReadFile(m_Dir / (strMotion + ".jsonl"));
  };
  const std::string strTicks = Play("ticks"), strSmooth = Play("smooth");
  EXPECT_EQ(Lines(strSmooth, false), Lines(strTicks, false));
  const std::vector<long long> ticks = TickTimes(strSmooth);
  // At once, the stop would come after the whole match; paced, 11-12
  // ticks at normal speed, then 4 a tick's time.
  ASSERT_GT(ticks.size(), 40u);
  ASSERT_LT(ticks.size(), 80u);

  const auto pictures = PicturesByTime(m_Dir / "frames-smooth");
  ASSERT_EQ(pictures.size(), Lines(strSmooth, true).size());
  std::string strLast;
  long long nLastTime = -1;
  // Per speed: the ticks and the pictures that differ from the one before.
  long long nSlowTicks = 0, nSlowChanges = 0, nFastTicks = 0, nFastChanges = 0;
  for (long long nTick : ticks) (nTick < FastAt ? nSlowTicks : nFastTicks) += nTick > ticks.front() ? 1 : 0;
  for (const auto& [nTime, path] : pictures) {
    if (nTime > PauseAt + 17 && nTime <= ResumeAt) ADD_FAILURE() << "a picture while paused: " << path;
    else if (nLastTime >= ticks.front()) EXPECT_LE(nTime - std::max(nLastTime, nTime > ResumeAt ? ResumeAt : 0LL), 17) << path;
    const std::string strPicture = ReadFile(path);
    if (nTime > ticks.front() && strPicture != strLast) (nTime < FastAt ? nSlowChanges : nFastChanges) += 1;
    strLast = strPicture;
    nLastTime = nTime;
  }
  // Moving with the clock: about 8 pictures a tick at normal speed, 2 at 4x
  // (with ticks there is never more than one).
  EXPECT_GE(nSlowChanges, nSlowTicks * 6) << nSlowTicks << " ticks";
  EXPECT_GE(nFastChanges, nFastTicks * 3 / 2) << nFastTicks << " ticks";
}

TEST_F(SmoothRun, HeadlessWithoutFramesDrawsNothingBetweenTheTicks) {
  const std::string strTicks = RunMatch(m_strData, m_Dir, "ticks", "", 3000);
  const std::string strSmooth = RunMatch(m_strData, m_Dir, "smooth", "--motion smooth", 3000);
  ASSERT_FALSE(strTicks.empty());
  EXPECT_EQ(strSmooth, strTicks);
}

}  // namespace
