// One SIGTERM in every phase of a run of the real program: the title, the
// select screen, an intro movie, a match, a replay playing, the host waiting
// for a player, training; a trace or recording whose pipe nobody reads, a
// FIFO named as the settings or a move list; loading a large pack, hashing
// it for an online session, writing a replay or the settings. Each time the
// normal shutdown runs and the game exits at once (a bounded wait; a game
// still running is killed and the case fails), with the close of the signal
// in its trace. The phases that let no events through (a wait on a pipe,
// loading, the hash, a save) end within a second.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "game_process.h"
#include "replay/replay_file.h"
#include "scratch_dir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const std::string g_Pack = TAGFIGHT_GAME_DIR;

// The game's command line and environment, made before a fork.
struct Command {
  std::vector<std::string> Args, Env;
  std::vector<char*> Argv, Envp;
  Command(const fs::path& dir, std::vector<std::string> args, bool bWindow) : Args(std::move(args)) {
    for (char** p = environ; *p; ++p) Env.emplace_back(*p);
    if (bWindow) {
      for (const char* szVar : {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "XDG_CONFIG_HOME=", "XDG_STATE_HOME="})
        Env.emplace_back(szVar);
      Env.push_back("HOME=" + dir.string());
    }
    Args.insert(Args.begin(), g_Pack + "/tagfight");
    for (std::string& s : Args) Argv.push_back(s.data());
    Argv.push_back(nullptr);
    for (std::string& s : Env) Envp.push_back(s.data());
    Envp.push_back(nullptr);
  }
};

// Starts the game with args; a windowed run gets SDL's dummy video and sound
// and a home of its own in dir.
pid_t Spawn(const fs::path& dir, std::vector<std::string> args, bool bWindow) {
  Command command(dir, std::move(args), bWindow);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, (dir / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t nPid = -1;
  if (posix_spawn(&nPid, command.Argv[0], &actions, nullptr, command.Argv.data(), command.Envp.data()) != 0) nPid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return nPid;
}

#if defined(__x86_64__)
// Starts the game traced (only its main thread, the one that loads and
// saves) and lets it run until that thread is about to open a file whose
// path holds strPart: the phase has begun and does not go on until
// Release. -1 when the game ended or took too long to get there.
pid_t SpawnHeldAtOpen(const fs::path& dir, std::vector<std::string> args, bool bWindow, const std::string& strPart) {
  Command command(dir, std::move(args), bWindow);
  const std::string strErr = (dir / "stderr.txt").string();
  const pid_t nPid = fork();
  if (nPid == 0) {
    const int nNull = open("/dev/null", O_WRONLY), nErr = open(strErr.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (nNull < 0 || nErr < 0 || ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(127);
    dup2(nNull, 1);
    dup2(nErr, 2);
    kill(getpid(), SIGSTOP);
    execve(command.Argv[0], command.Argv.data(), command.Envp.data());
    _exit(127);
  }
  if (nPid < 0) return -1;
  auto GiveUp = [nPid] {
    kill(nPid, SIGKILL);
    waitpid(nPid, nullptr, 0);
    return pid_t(-1);
  };
  int nStatus = 0;
  if (waitpid(nPid, &nStatus, 0) != nPid || !WIFSTOPPED(nStatus)) return GiveUp();
  ptrace(PTRACE_SETOPTIONS, nPid, nullptr, reinterpret_cast<void*>(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL));
  const auto giveUpAt = Clock::now() + std::chrono::seconds(30);
  long nPass = 0;  // a signal for the game, handed on
  while (Clock::now() < giveUpAt) {
    if (ptrace(PTRACE_SYSCALL, nPid, nullptr, reinterpret_cast<void*>(nPass)) != 0) return GiveUp();
    nPass = 0;
    if (waitpid(nPid, &nStatus, 0) != nPid || !WIFSTOPPED(nStatus)) return GiveUp();
    const int nStop = WSTOPSIG(nStatus);
    if (nStop != (SIGTRAP | 0x80)) {
      if (nStop != SIGTRAP) nPass = nStop;  // SIGTRAP: the exec
      continue;
    }
    user_regs_struct regs{};
    if (ptrace(PTRACE_GETREGS, nPid, nullptr, &regs) != 0) return GiveUp();
    // A call's entry, not its return, of openat.
    if (regs.orig_rax != SYS_openat || static_cast<long>(regs.rax) != -ENOSYS) continue;
    std::string strPath;
    for (unsigned long nAt = regs.rsi; strPath.size() < 4096; nAt += sizeof(long)) {
      errno = 0;
      const long nWord = ptrace(PTRACE_PEEKDATA, nPid, reinterpret_cast<void*>(nAt), nullptr);
      if (errno != 0) break;
      const char* p = reinterpret_cast<const char*>(&nWord);
      std::size_t nEnd = 0;
      while (nEnd < sizeof nWord && p[nEnd] != '\0') ++nEnd;
      strPath.append(p, nEnd);
      if (nEnd < sizeof nWord) break;
    }
    if (strPath.find(strPart) != std::string::npos) return nPid;
  }
  return GiveUp();
}

// Lets a held game go on, once its signal thread has taken the pending
// stop signal.
void Release(pid_t nPid) {
  for (int i = 0; i < 200; ++i) {
    std::ifstream status("/proc/" + std::to_string(nPid) + "/status");
    bool bPending = false;
    for (std::string strLine; std::getline(status, strLine);)
      if (strLine.rfind("ShdPnd:", 0) == 0) bPending = std::stoull(strLine.substr(7), nullptr, 16) & (1ull << (SIGTERM - 1));
    if (!bPending) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the flag is set right after
  ptrace(PTRACE_DETACH, nPid, nullptr, nullptr);
}
#endif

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

// A FIFO in the case's folder, held open for reading and writing by the
// test, which never reads it: a writer finds a reader and, once the pipe
// is full, no room; a reader finds a writer that never writes.
struct HeldFifo {
  int Fd = -1;
  explicit HeldFifo(const fs::path& path) {
    if (mkfifo(path.c_str(), 0600) != 0) return;
    Fd = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (Fd >= 0) fcntl(Fd, F_SETPIPE_SZ, 4096);  // fills after a few lines
  }
  ~HeldFifo() {
    if (Fd >= 0) close(Fd);
  }
  int Held() const {
    int n = 0;
    return Fd >= 0 && ioctl(Fd, FIONREAD, &n) == 0 ? n : 0;
  }
};

// Waits, bounded, until the pipe holds lines and takes no more for a while:
// its writer is waiting for room.
bool AwaitStalled(const HeldFifo& fifo, pid_t nPid) {
  int nLast = -1, nSame = 0;
  for (int i = 0; i < 3000 && nSame < 30; ++i) {
    const int nHeld = fifo.Held();
    nSame = nHeld > 0 && nHeld == nLast ? nSame + 1 : 0;
    nLast = nHeld;
    if (waitpid(nPid, nullptr, WNOHANG) == nPid) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return nSame >= 30;
}

struct Phase {
  const char* Name;
  bool Window;
  // The arguments after --data PACK --trace FILE (dir: the case's folder).
  std::function<std::vector<std::string>(const fs::path& dir)> Args;
  std::vector<std::string> Shows;  // a trace line that says the run is in the phase
  // Where the phase is otherwise seen: the opening of a file whose path
  // holds this, or a FIFO of this name in the case's folder (held by the
  // test) that fills and stays full.
  const char* HeldAtOpen = nullptr;
  const char* StalledFifo = nullptr;
  bool TraceIsFifo = false;           // the trace goes to the FIFO
  bool WithinASecond = false;         // the end's figure is checked
  bool TracesClose = true;            // false: the run was ending anyway
  int Status = 0;
  const char* Says = nullptr;         // in stderr
  std::function<fs::path(const fs::path& dir)> Pack;  // null: the built pack
  std::function<void(const fs::path& dir)> Check;     // after the end
};

void PrintTo(const Phase& phase, std::ostream* pOut) { *pOut << phase.Name; }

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

// A pack of links to the built one; the folders named in own are folders
// of links of their own, so that files can be put in them.
fs::path LinkedPack(const fs::path& dir, const std::vector<std::string>& own) {
  const fs::path pack = dir / "pack";
  fs::create_directories(pack);
  for (const auto& entry : fs::directory_iterator(g_Pack)) {
    const std::string strName = entry.path().filename().string();
    if (std::find(own.begin(), own.end(), strName) == own.end()) {
      fs::create_symlink(entry.path(), pack / strName);
      continue;
    }
    fs::create_directories(pack / strName);
    for (const auto& file : fs::directory_iterator(entry.path())) fs::create_symlink(file.path(), pack / strName / file.path().filename());
  }
  return pack;
}

// A sparse file of nBytes beginning with head (no disk is used for the rest).
void SparseFile(const fs::path& path, const std::string& strHead, off_t nBytes) {
  fs::remove(path);
  std::FILE* pFile = std::fopen(path.c_str(), "wb");
  ASSERT_NE(pFile, nullptr);
  std::fwrite(strHead.data(), 1, strHead.size(), pFile);
  std::fclose(pFile);
  ASSERT_EQ(truncate(path.c_str(), nBytes), 0);
}

// The largest sprite sheet a character may have: 4096 x 4096 at 32 bits,
// black (64 MiB to read and to turn into palette indices).
void LargestSheet(const fs::path& path) {
  constexpr std::uint32_t Side = 4096, Pixels = 14 + 40, Bytes = Side * Side * 4;
  std::string strHead = "BM";
  auto Put = [&strHead](std::uint32_t n, int nBytes) {
    for (int i = 0; i < nBytes; ++i) strHead += static_cast<char>((n >> (8 * i)) & 0xFF);
  };
  Put(Pixels + Bytes, 4), Put(0, 4), Put(Pixels, 4);
  Put(40, 4), Put(Side, 4), Put(Side, 4), Put(1, 2), Put(32, 2), Put(0, 4), Put(Bytes, 4);
  Put(2835, 4), Put(2835, 4), Put(0, 4), Put(0, 4);
  SparseFile(path, strHead, Pixels + Bytes);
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
    // Blocked on a pipe: the trace's or the recording's reader takes nothing.
    // What could not be written is said, and the run ends with 1.
    {.Name = "trace_to_a_pipe_nobody_reads", .Window = false,
     .Args = [](const fs::path& dir) {
       return With({"--headless", "--versus", "abcd", "--cpu2", "--record", (dir / "keys.rec").string()}, Day);
     },
     .StalledFifo = "trace.fifo", .TraceIsFifo = true, .WithinASecond = true, .Status = 1,
     .Says = "cannot write the trace",
     .Check = [](const fs::path& dir) {  // the shutdown ran: the recording ends with the stop
       const std::string strKeys = gameproc::Read(dir / "keys.rec");
       EXPECT_NE(strKeys.find(" quit"), std::string::npos) << strKeys;
     }},
    {.Name = "recording_to_a_pipe_nobody_reads", .Window = false,
     .Args = [](const fs::path& dir) {
       std::string strKeys;
       for (int i = 0; i < 400; ++i) strKeys += std::to_string(100 + 20 * i) + " tap Left\n";
       return With({"--headless", "--versus", "abcd", "--cpu2", "--record", (dir / "record.fifo").string(), "--script",
                    ScriptFile(dir, strKeys)},
                   Day);
     },
     .StalledFifo = "record.fifo", .WithinASecond = true, .Status = 1, .Says = "cannot write the recording"},
    // A FIFO where a file is read is never waited on (a writer holds it open).
    {.Name = "settings_named_as_a_fifo", .Window = false,
     .Args = [](const fs::path& dir) {
       return With({"--headless", "--versus", "abcd", "--cpu2", "--config", (dir / "settings.fifo").string()}, Day);
     },
     .Shows = {"\"ev\":\"tick\""}, .StalledFifo = "settings.fifo", .Says = "a FIFO (named pipe)"},
    {.Name = "move_list_as_a_fifo", .Window = false,
     .Args = [](const fs::path& dir) {
       fs::remove(dir / "pack" / "ca" / "moves.txt");
       mkfifo((dir / "pack" / "ca" / "moves.txt").c_str(), 0600);
       return With({"--headless", "--training", "ba", "--script", ScriptFile(dir, "2500 tap Home\n3000 tap Home\n3500 tap PageUp\n")},
                   Day);
     },
     .Shows = {"\"ev\":\"key\"", "\"code\":33"}, .Says = "moves.txt",
     .Pack = [](const fs::path& dir) { return LinkedPack(dir, {"ca"}); }},
#if defined(__x86_64__)
    // Loading a match of four characters with the largest sprite sheets
    // takes seconds; the stop comes as the first sheet is opened.
    {.Name = "loading", .Window = false, .Args = [](const fs::path&) { return With({"--headless", "--versus", "abcd", "--cpu2"}, Day); },
     .HeldAtOpen = "ca/spr1.bmp", .WithinASecond = true,
     .Pack = [](const fs::path& dir) {
       const fs::path pack = LinkedPack(dir, {"ca", "cb", "cc", "cd"});
       for (const char* szCode : {"ca", "cb", "cc", "cd"})
         for (const char* szSheet : {"spr1.bmp", "spr2.bmp"}) LargestSheet(pack / szCode / szSheet);
       return pack;
     }},
    // The content hash of a host, over a pack holding two gigabytes of files.
    {.Name = "content_hash", .Window = false,
     .Args = [](const fs::path&) {
       return With({"--headless", "--host", std::to_string(gameproc::FreeLoopbackPort()), "--no-port-mapping"}, Day);
     },
     .HeldAtOpen = "/extra0.bin", .WithinASecond = true,
     .Pack = [](const fs::path& dir) {
       const fs::path pack = LinkedPack(dir, {});
       for (int i = 0; i < 16; ++i) SparseFile(pack / ("extra" + std::to_string(i) + ".bin"), "x", off_t(120) << 20);
       return pack;
     }},
    // A save under way is finished, then the run ends: the replay of the
    // match just played, and the settings left on the options screen.
    {.Name = "replay_write", .Window = false,
     .Args = [](const fs::path& dir) {
       return std::vector<std::string>{"--headless", "--versus", "a0b0", "--cpu2", "--seed", "4", "--replay-dir",
                                       (dir / "replays").string()};
     },
     .HeldAtOpen = ".tfreplay.part", .WithinASecond = true, .TracesClose = false,  // the quick match is over
     .Check = [](const fs::path& dir) {
       std::vector<fs::path> files;
       for (const auto& entry : fs::directory_iterator(dir / "replays")) files.push_back(entry.path());
       ASSERT_EQ(files.size(), 1u);
       EXPECT_EQ(files[0].extension(), ".tfreplay");
       Replay replay;
       std::string strError;
       EXPECT_TRUE(ReadReplayFile(files[0].string(), replay, strError)) << strError;
     }},
    {.Name = "settings_write", .Window = false,
     .Args = [](const fs::path& dir) {
       return With({"--headless", "--config", (dir / "tagfight.ini").string(), "--script",
                    ScriptFile(dir, "0 tap Space\n0 tap Space\n1000 tap F1\n1500 tap Esc\n")},
                   Day);
     },
     .HeldAtOpen = "/tagfight.ini.tmp", .WithinASecond = true,
     .Check = [](const fs::path& dir) {
       EXPECT_NE(gameproc::Read(dir / "tagfight.ini").find("["), std::string::npos);
       for (const auto& entry : fs::directory_iterator(dir)) EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos);
     }},
#endif
};

class StopSignal : public ::testing::TestWithParam<Phase> {};

TEST_P(StopSignal, EndsTheRunAtOnce) {
  const Phase& phase = GetParam();
  if (!fs::exists(fs::path(g_Pack) / "ca" / "act.dat")) GTEST_SKIP() << "no content pack";
  const fs::path dir = scratch::NewDir(phase.Name);
  const fs::path pack = phase.Pack ? phase.Pack(dir) : fs::path(g_Pack);
  ASSERT_FALSE(HasFatalFailure());
  std::unique_ptr<HeldFifo> pFifo;
  if (phase.StalledFifo) pFifo = std::make_unique<HeldFifo>(dir / phase.StalledFifo);
  ASSERT_TRUE(!pFifo || pFifo->Fd >= 0);
  const fs::path trace = phase.TraceIsFifo ? dir / phase.StalledFifo : dir / "trace.jsonl";
  const std::vector<std::string> args = With({"--data", pack.string(), "--trace", trace.string()}, phase.Args(dir));
  pid_t nPid = -1;
  bool bInPhase = false;
#if defined(__x86_64__)
  if (phase.HeldAtOpen) {
    nPid = SpawnHeldAtOpen(dir, args, phase.Window, phase.HeldAtOpen);
    bInPhase = nPid > 0;
  }
#endif
  if (!phase.HeldAtOpen) {
    nPid = Spawn(dir, args, phase.Window);
    bInPhase = !phase.Shows.empty() ? AwaitLine(trace, phase.Shows, nPid) : AwaitStalled(*pFifo, nPid);
  }
  ASSERT_GT(nPid, 0) << gameproc::Read(dir / "stderr.txt");
  EXPECT_TRUE(bInPhase) << gameproc::Read(dir / "stderr.txt");
  const auto signalled = Clock::now();
  ASSERT_EQ(kill(nPid, SIGTERM), 0);
#if defined(__x86_64__)
  if (phase.HeldAtOpen) Release(nPid);
#endif
  int nStatus = 0;
  bool bEnded = false;
  for (int i = 0; i < 500 && !bEnded; ++i) {  // 5 s at most: a hang
    bEnded = waitpid(nPid, &nStatus, WNOHANG) == nPid;
    if (!bEnded) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const double dSeconds = std::chrono::duration<double>(Clock::now() - signalled).count();
  if (!bEnded) {
    kill(nPid, SIGKILL);
    waitpid(nPid, &nStatus, 0);
  }
  ASSERT_TRUE(bEnded) << "still running after SIGTERM";
  if (phase.WithinASecond) EXPECT_LT(dSeconds, 1.0) << "seconds from the signal to the end";
  ASSERT_TRUE(WIFEXITED(nStatus)) << "ended by signal " << WTERMSIG(nStatus);
  const std::string strErr = gameproc::Read(dir / "stderr.txt");
  EXPECT_EQ(WEXITSTATUS(nStatus), phase.Status) << strErr;
  if (phase.Says) EXPECT_NE(strErr.find(phase.Says), std::string::npos) << strErr;
  if (phase.Check) phase.Check(dir);
  if (!bInPhase || phase.TraceIsFifo || !phase.TracesClose) return;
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
