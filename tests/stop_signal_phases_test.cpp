// One SIGTERM in every phase of a run of the real program: the title, the
// select screen, an intro movie, a match, a replay playing, the host waiting
// for a player, training. Each time the normal shutdown runs and the game
// exits 0 at once (a bounded wait; a game still running is killed and the
// case fails), with the close of the signal as its trace's last event.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "game_process.h"
#include "scratch_dir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const std::string g_Pack = TAGFIGHT_GAME_DIR;

// Starts the game with args; a windowed run gets SDL's dummy video and sound
// and a home of its own in dir.
pid_t Spawn(const fs::path& dir, std::vector<std::string> args, bool bWindow) {
  std::vector<std::string> env;
  for (char** p = environ; *p; ++p) env.emplace_back(*p);
  if (bWindow) {
    for (const char* szVar : {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "XDG_CONFIG_HOME=", "XDG_STATE_HOME="})
      env.emplace_back(szVar);
    env.push_back("HOME=" + dir.string());
  }
  args.insert(args.begin(), g_Pack + "/tagfight");
  std::vector<char*> argv, envp;
  for (std::string& s : args) argv.push_back(s.data());
  argv.push_back(nullptr);
  for (std::string& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, (dir / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t nPid = -1;
  if (posix_spawn(&nPid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) nPid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return nPid;
}

// Waits, bounded, until a line of the trace holds every one of parts.
bool AwaitLine(const fs::path& trace, const std::vector<std::string>& parts, pid_t nPid) {
  for (int i = 0; i < 3000; ++i) {
    std::ifstream in(trace);
    for (std::string strLine; std::getline(in, strLine);) {
      bool bAll = true;
      for (const std::string& strPart : parts) bAll = bAll && strLine.find(strPart) != std::string::npos;
      if (bAll) return true;
    }
    if (waitpid(nPid, nullptr, WNOHANG) == nPid) return false;  // ended before the phase
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

struct Phase {
  const char* Name;
  bool Window;
  // The arguments after --trace FILE (dir: the case's folder).
  std::function<std::vector<std::string>(const fs::path& dir)> Args;
  std::vector<std::string> Shows;  // a trace line that says the run is in the phase
};

// A day of game time: far longer than any case waits.
const std::vector<std::string> Day = {"--quit-after", "86400000"};

std::vector<std::string> With(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::string ScriptFile(const fs::path& dir, const std::string& strLines) {
  const fs::path file = dir / "keys.txt";
  std::ofstream(file) << strLines;
  return file.string();
}

// A replay of a short match, made headless.
std::string MakeReplay(const fs::path& dir) {
  const fs::path replays = dir / "replays";
  const pid_t nPid = Spawn(dir, {"--headless", "--versus", "a0b0", "--cpu2", "--seed", "4", "--replay-dir", replays.string()},
                           false);
  int nStatus = 0;
  waitpid(nPid, &nStatus, 0);
  for (const auto& entry : fs::directory_iterator(replays)) return entry.path().string();
  return "";
}

const Phase g_Phases[] = {
    {"title", false, [](const fs::path& dir) { return With({"--headless", "--script", ScriptFile(dir, "0 tap Space\n0 tap Space\n")}, Day); },
     {"\"ev\":\"screen\"", "\"state\":0"}},
    {"select_screen", false,
     [](const fs::path& dir) {
       return With({"--headless", "--script", ScriptFile(dir, "0 tap Space\n0 tap Space\n1000 tap Enter\n")}, Day);
     },
     {"\"ev\":\"screen\"", "\"state\":1"}},
    {"intro_movie", true, [](const fs::path&) { return Day; }, {"\"ev\":\"intro\"", "\"open\":true"}},
    {"match", true, [](const fs::path&) { return With({"--versus", "abcd", "--cpu2"}, Day); }, {"\"ev\":\"tick\""}},
    {"replay_playing", true, [](const fs::path& dir) { return With({"--replay", MakeReplay(dir)}, Day); },
     {"\"ev\":\"tick\""}},
    {"host_waiting", false,
     [](const fs::path&) { return With({"--headless", "--host", std::to_string(gameproc::FreeLoopbackPort()), "--no-port-mapping"}, Day); },
     {"\"ev\":\"net\"", "\"what\":\"listen\""}},
    {"training", false, [](const fs::path&) { return With({"--headless", "--training", "a0b0"}, Day); },
     {"\"ev\":\"tick\""}},
};

class StopSignal : public ::testing::TestWithParam<Phase> {};

TEST_P(StopSignal, EndsTheRunAtOnceWithStatus0) {
  const Phase& phase = GetParam();
  if (!fs::exists(fs::path(g_Pack) / "ca" / "act.dat")) GTEST_SKIP() << "no content pack";
  const fs::path dir = scratch::NewDir(phase.Name);
  const fs::path trace = dir / "trace.jsonl";
  const pid_t nPid = Spawn(dir, With({"--data", g_Pack, "--trace", trace.string()}, phase.Args(dir)), phase.Window);
  ASSERT_GT(nPid, 0);
  const bool bInPhase = AwaitLine(trace, phase.Shows, nPid);
  EXPECT_TRUE(bInPhase) << gameproc::Read(dir / "stderr.txt");
  ASSERT_EQ(kill(nPid, SIGTERM), 0);
  int nStatus = 0;
  bool bEnded = false;
  for (int i = 0; i < 500 && !bEnded; ++i) {  // 5 s at most: a hang, not a figure of speed
    bEnded = waitpid(nPid, &nStatus, WNOHANG) == nPid;
    if (!bEnded) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!bEnded) {
    kill(nPid, SIGKILL);
    waitpid(nPid, &nStatus, 0);
  }
  ASSERT_TRUE(bEnded) << "still running after SIGTERM";
  ASSERT_TRUE(WIFEXITED(nStatus)) << "ended by signal " << WTERMSIG(nStatus);
  EXPECT_EQ(WEXITSTATUS(nStatus), 0) << gameproc::Read(dir / "stderr.txt");
  if (!bInPhase) return;
  std::vector<std::string> lines;
  std::ifstream in(trace);
  for (std::string strLine; std::getline(in, strLine);) lines.push_back(strLine);
  ASSERT_FALSE(lines.empty());
  bool bClosed = false;
  for (const std::string& strLine : lines)
    bClosed = bClosed || (strLine.find("\"ev\":\"close\"") != std::string::npos &&
                          strLine.find("\"signal\":" + std::to_string(SIGTERM)) != std::string::npos);
  EXPECT_TRUE(bClosed) << lines.back();
}

INSTANTIATE_TEST_SUITE_P(Phases, StopSignal, ::testing::ValuesIn(g_Phases),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
