// Replays of the real program: every match of a headless run with
// --replay-dir is saved, and each replay played back alone gives the very
// tick events the match had (single, team, a one-player ladder match through
// the menus, two players), and --verify agrees; a replay of other content or
// another version says so and still plays, a changed hash is found at its
// tick, a damaged file is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "content_fixtures.h"
#include "content/stage.h"
#include "replay/fight_state.h"
#include "replay/fight_state_check.h"
#include "replay/replay_file.h"

namespace {

namespace fs = std::filesystem;

std::string PackFolder() {
  if (const char* szData = std::getenv("TAGFIGHT_SOAK_DATA")) return szData;
  return TAGFIGHT_GAME_DIR;
}
fs::path Binary() { return fs::path(TAGFIGHT_BINARY_DIR) / "game" / "tagfight"; }
bool HasPack() { return fs::exists(fs::path(PackFolder()) / "ca" / "act.dat") && fs::exists(Binary()); }

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct GameRun {
  int Status = -1;
  std::string Output;  // stdout and stderr
};

// The program headless on the pack (or strData) with the arguments.
GameRun RunGame(const fs::path& dir, const std::string& strArgs, const std::string& strData = PackFolder()) {
  const fs::path out = dir / "out.txt";
  const std::string strCommand = "timeout 120 '" + Binary().string() + "' --headless --data '" + strData + "' " +
                                 strArgs + " > '" + out.string() + "' 2>&1";
  const int nWait = std::system(strCommand.c_str());
  GameRun r;
  if (nWait != -1 && WIFEXITED(nWait)) r.Status = WEXITSTATUS(nWait);
  r.Output = ReadAll(out);
  return r;
}

// The tick events of a trace without their game time, one list per match
// (a match's ticks count from 1).
std::vector<std::vector<std::string>> MatchTicks(const fs::path& trace) {
  std::vector<std::vector<std::string>> matches;
  std::ifstream in(trace);
  for (std::string strLine; std::getline(in, strLine);) {
    if (strLine.find("\"ev\":\"tick\"") == std::string::npos) continue;
    if (strLine.find("\"n\":1,") != std::string::npos || matches.empty()) matches.emplace_back();
    matches.back().push_back(strLine.substr(strLine.find(",\"ev\"")));
  }
  return matches;
}

std::vector<fs::path> Replays(const fs::path& dir) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(dir)) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

struct KindCase {
  const char* Name;
  const char* Args;
  const char* Script;  // empty: none
};

// The intro needs two keys; then the menus as a player works them.
const KindCase kKinds[] = {
    {"Single", "--versus a0b0 --cpu2 --seed 5", ""},
    {"Team", "--versus cdef --cpu2 --seed 6", ""},
    {"BestOfThree", "--versus a0b0 --cpu2 --seed 5 --rounds 3", ""},
    {"TeamBestOfFive", "--versus cdef --cpu2 --seed 6 --rounds 5", ""},
    {"OnePlayerLadder", "--seed 7",
     "0 tap Space\n100 tap Space\n1000 tap Enter\n2000 tap End\n6000 down Left\n6400 up Left\n6500 tap Home\n"
     "7000 tap PageDown\n7100 tap Q\n9000 down Down\n9300 tap End\n9400 up Down\n150000 quit\n"},
    {"TwoPlayers", "--seed 8",
     "0 tap Space\n100 tap Space\n1000 tap Down\n1200 tap Down\n1400 tap Enter\n2000 tap R\n2200 tap End\n"
     "6000 down A\n6100 down Left\n6300 tap R\n6400 tap Home\n6500 up A\n6600 up Left\n7000 tap G\n"
     "7200 tap PageUp\n8000 down S\n8400 up S\n9000 tap Esc\n150000 quit\n"},
};

class ReplayOfEachKind : public ::testing::TestWithParam<KindCase> {};

TEST_P(ReplayOfEachKind, PlaysBackTheSameTicks) {
  if (!HasPack()) GTEST_SKIP() << "no content pack";
  const KindCase& c = GetParam();
  fixture::TempDir dir;
  std::string strArgs = std::string(c.Args) + " --replay-dir '" + (dir.Path() / "replays").string() + "' --trace '" +
                        (dir.Path() / "played.jsonl").string() + "'";
  if (*c.Script) {
    fixture::WriteBytes(dir.Path() / "keys.script", c.Script);
    strArgs += " --script '" + (dir.Path() / "keys.script").string() + "'";
  }
  GameRun played = RunGame(dir.Path(), strArgs);
  ASSERT_EQ(played.Status, 0) << played.Output;
  const auto matches = MatchTicks(dir.Path() / "played.jsonl");
  const auto replays = Replays(dir.Path() / "replays");
  ASSERT_GE(matches.size(), 1u);
  ASSERT_EQ(replays.size(), matches.size());
  for (std::size_t i = 0; i < replays.size(); ++i) {
    GameRun verified = RunGame(dir.Path(), "--replay '" + replays[i].string() + "' --verify");
    EXPECT_EQ(verified.Status, 0) << verified.Output;
    EXPECT_NE(verified.Output.find("every state hash matches"), std::string::npos) << verified.Output;
    const fs::path trace = dir.Path() / ("replayed" + std::to_string(i) + ".jsonl");
    GameRun replayed = RunGame(dir.Path(), "--replay '" + replays[i].string() + "' --trace '" + trace.string() + "'");
    EXPECT_EQ(replayed.Status, 0) << replayed.Output;
    const auto again = MatchTicks(trace);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0], matches[i]) << "match " << i;
    EXPECT_LT(fs::file_size(replays[i]), 4096u);
  }
}

INSTANTIATE_TEST_SUITE_P(Matches, ReplayOfEachKind, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.Name); });

class ReplayChecks : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HasPack()) GTEST_SKIP() << "no content pack";
    GameRun r = RunGame(m_Dir.Path(), "--versus b0c0 --cpu2 --seed 9 --replay-dir '" + (m_Dir.Path() / "r").string() + "'");
    ASSERT_EQ(r.Status, 0) << r.Output;
    m_Replay = Replays(m_Dir.Path() / "r").at(0);
    std::string strError;
    ASSERT_TRUE(ReadReplayFile(m_Replay.string(), m_Read, strError)) << strError;
  }
  // The replay changed by fnChange, written beside it.
  std::string Changed(const std::string& strName, const std::function<void(Replay&)>& fnChange) {
    Replay changed = m_Read;
    fnChange(changed);
    std::string strError;
    const std::string strPath = (m_Dir.Path() / strName).string();
    EXPECT_TRUE(WriteReplayFile(strPath, changed, strError)) << strError;
    return strPath;
  }
  fixture::TempDir m_Dir;
  fs::path m_Replay;
  Replay m_Read;
};

TEST_F(ReplayChecks, AnotherVersionIsNamedAndStillPlays) {
  const std::string strPath = Changed("old.tfreplay", [](Replay& r) { r.Header.GameVersion = "0.0.1"; });
  GameRun r = RunGame(m_Dir.Path(), "--replay '" + strPath + "' --verify");
  EXPECT_EQ(r.Status, 0) << r.Output;
  EXPECT_NE(r.Output.find("was made by tagfight 0.0.1, this is"), std::string::npos) << r.Output;
}

TEST_F(ReplayChecks, OtherContentIsNamedAndStillPlays) {
  // The pack with one character's stage file changed; that character is not
  // in the match.
  const fs::path pack = m_Dir.Path() / "pack";
  fs::create_directories(pack);
  for (const auto& entry : fs::directory_iterator(PackFolder()))
    if (entry.path().filename() != "cl") fs::create_directory_symlink(entry.path(), pack / entry.path().filename());
  fs::copy(fs::path(PackFolder()) / "cl", pack / "cl");
  std::ofstream(pack / "cl" / "back.dat", std::ios::app) << "\n";
  GameRun r = RunGame(m_Dir.Path(), "--replay '" + m_Replay.string() + "' --verify", pack.string());
  EXPECT_EQ(r.Status, 0) << r.Output;
  EXPECT_NE(r.Output.find("was played with other content"), std::string::npos) << r.Output;
  GameRun same = RunGame(m_Dir.Path(), "--replay '" + m_Replay.string() + "' --verify");
  EXPECT_EQ(same.Output.find("other content"), std::string::npos) << same.Output;
}

TEST_F(ReplayChecks, AChangedHashIsFoundAtItsTick) {
  const std::string strPath = Changed("changed.tfreplay", [](Replay& r) { r.Hashes.at(3) ^= 1; });
  GameRun r = RunGame(m_Dir.Path(), "--replay '" + strPath + "' --verify");
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Output.find("the state after tick 40 differs from the recording"), std::string::npos) << r.Output;
  const std::string strInputs = Changed("inputs.tfreplay", [](Replay& r) {
    r.Inputs.Ticks.at(50).Mid.Add({TickKey::Kind::Press, 27});  // side 2 forfeits
  });
  GameRun forfeited = RunGame(m_Dir.Path(), "--replay '" + strInputs + "' --verify");
  EXPECT_EQ(forfeited.Status, 1);
  EXPECT_NE(forfeited.Output.find("the state after tick 60 differs"), std::string::npos) << forfeited.Output;
}

struct StateChange {
  const char* Field;  // as the refusal names it
  std::function<void(FightState&)> Change;
};

// A start state with a value the fight never gives is refused before it is
// played, naming the field; the replay's own start plays.
TEST_F(ReplayChecks, AStartStateOutOfItsRangesIsRefusedNamingTheField) {
  std::string strError;
  ASSERT_TRUE(CheckFightState(m_Read.Start, strError)) << strError;
  const StateChange changes[] = {
      {"Fighters(1,1).Code 127 is no character code", [](FightState& s) { s.Fighters(1, 1).Code = "\x7f"; }},
      {"Fighters(2,1).State 4098 is outside 0..30", [](FightState& s) { s.Fighters(2, 1).State = 4098; }},
      {"Stage.ItemX 9087 is outside -8192..8192", [](FightState& s) { s.Stage->ItemX = 9087; }},
      {"PrevFighters(1,2).Facing 0 is outside 1..2", [](FightState& s) { s.PrevFighters(1, 2).Facing = 0; }},
      {"DamageScale(2) nan", [](FightState& s) { s.DamageScale(2) = std::nanf(""); }},
      {"Timer -1 is outside 0..99", [](FightState& s) { s.Timer = -1; }},
      {"Fighters(1,1).History(3) 10 32 is not printable", [](FightState& s) { s.Fighters(1, 1).History(3) = "\n "; }},
  };
  for (const StateChange& c : changes) {
    const std::string strPath = Changed("state.tfreplay", [&](Replay& r) {
      auto pState = std::make_unique<FightState>();
      pState->Stage = std::make_unique<CBack>();
      ASSERT_TRUE(LoadFightState(*pState, r.Start));
      c.Change(*pState);
      SaveFightState(*pState, r.Start);
    });
    GameRun r = RunGame(m_Dir.Path(), "--replay '" + strPath + "'");
    EXPECT_EQ(r.Status, 1) << c.Field;
    EXPECT_NE(r.Output.find("state.tfreplay: the start state is refused: " + std::string(c.Field)), std::string::npos)
        << r.Output;
  }
}

TEST_F(ReplayChecks, ADamagedFileIsRefused) {
  std::string bytes = ReadAll(m_Replay);
  bytes.resize(bytes.size() / 2);
  fixture::WriteBytes(m_Dir.Path() / "cut.tfreplay", bytes);
  GameRun r = RunGame(m_Dir.Path(), "--replay '" + (m_Dir.Path() / "cut.tfreplay").string() + "'");
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Output.find("cut.tfreplay byte "), std::string::npos) << r.Output;
  EXPECT_NE(r.Output.find("the file ends inside"), std::string::npos) << r.Output;
}

}  // namespace

namespace {

// The window's replay screen (SDL's dummy video and audio drivers, the keys
// from a script at real time): Space pauses and goes on, Period steps one
// tick while paused, F plays four times as fast, Right and Left jump 10 s
// (77 ticks), Esc stops; the hashes of every tick reached still match.
TEST_F(ReplayChecks, TheWindowPausesStepsSpeedsUpAndSeeks) {
  const fs::path script = m_Dir.Path() / "keys.script";
  fixture::WriteBytes(script,
                      "500 tap Space\n1000 tap Period\n1300 tap Period\n1600 tap Space\n2000 tap F\n"
                      "4000 tap Right\n4500 tap Left\n6000 tap Esc\n");
  const fs::path trace = m_Dir.Path() / "window.jsonl";
  const fs::path out = m_Dir.Path() / "window.txt";
  const std::string strCommand = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 60 '" + Binary().string() +
                                 "' --window --data '" + PackFolder() + "' --replay '" + m_Replay.string() +
                                 "' --script '" + script.string() + "' --trace '" + trace.string() + "' > '" +
                                 out.string() + "' 2>&1";
  const int nWait = std::system(strCommand.c_str());
  const std::string strOutput = ReadAll(out);
  if (strOutput.find("cannot open the display") != std::string::npos) GTEST_SKIP() << strOutput;
  ASSERT_TRUE(nWait != -1 && WIFEXITED(nWait) && WEXITSTATUS(nWait) == 0) << strOutput;
  // (game time, tick number) of every tick shown.
  std::vector<std::pair<long long, long long>> ticks;
  std::string strPauses;
  std::ifstream in(trace);
  for (std::string strLine; std::getline(in, strLine);) {
    if (strLine.find("\"ev\":\"pause\"") != std::string::npos) strPauses += strLine.substr(strLine.find("\"op\""));
    if (strLine.find("\"ev\":\"tick\"") == std::string::npos) continue;
    ticks.emplace_back(std::atoll(strLine.c_str() + 5), std::atoll(strLine.c_str() + strLine.find("\"n\":") + 4));
  }
  EXPECT_EQ(strPauses, "\"op\":\"pause\"}\"op\":\"resume\"}");
  auto TickAt = [&](long long nTime) {
    long long n = 0;
    for (const auto& [t, k] : ticks)
      if (t <= nTime) n = k;
    return n;
  };
  // Paused from 500 to 1600: only the two steps; then 130 ms a tick, 33 ms
  // from 2000 on; the seeks jump 77 ticks on and back.
  EXPECT_EQ(TickAt(1599) - TickAt(999), 2);
  // (loose bounds: a busy machine may show fewer ticks, never more)
  EXPECT_GT(TickAt(3900) - TickAt(2100), 2 * 1800 / 130);
  EXPECT_LE(TickAt(3900) - TickAt(2100), 1800 / 32 + 1);
  // Each window holds the jump and up to four ticks of 33 ms.
  EXPECT_GE(TickAt(4100) - TickAt(3970), 77);
  EXPECT_LE(TickAt(4100) - TickAt(3970), 77 + 5);
  EXPECT_GE(TickAt(4600) - TickAt(4470), -77);
  EXPECT_LE(TickAt(4600) - TickAt(4470), -77 + 5);
  EXPECT_LT(TickAt(6100), static_cast<long long>(m_Read.Inputs.Ticks.size()));  // stopped before the end
}

}  // namespace
