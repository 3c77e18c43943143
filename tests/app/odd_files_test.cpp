// Every file the game reads or writes, put in the wrong shape under the
// real program: a FIFO, a link to /dev/zero, a folder, a 1 GiB sparse file
// or nothing where a reader looks; a FIFO with no reader, /dev/full or a
// file in place of a folder where a writer writes. Each run ends within
// seconds, in little memory, with the cause said.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "scratch_dir.h"
#include "shell_fixture.h"

namespace {

namespace fs = std::filesystem;

const std::string g_Pack = TAGFIGHT_GAME_DIR;

struct GameRun {
  int ExitStatus = -1;  // -1: killed after the time limit
  std::string Err;
  long MaxRssKb = 0;
  double Seconds = 0;
};

// Runs the game with args and extra environment ("NAME=value"), killed
// after 15 s, with at most nAddressSpace bytes of memory (0: no limit);
// stderr is caught in dir.
GameRun RunGame(const std::vector<std::string>& args, const std::vector<std::string>& env, const fs::path& dir,
                rlim_t nAddressSpace = 0) {
  const std::string strBinary = std::string(TAGFIGHT_BINARY_DIR) + "/game/tagfight";
  const fs::path errPath = dir / "stderr.txt";
  const auto start = std::chrono::steady_clock::now();
  const pid_t nChild = fork();
  if (nChild == 0) {
    const int nNull = open("/dev/null", O_RDWR);
    const int nErr = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (nNull < 0 || nErr < 0) _exit(127);
    dup2(nNull, 0);
    dup2(nNull, 1);
    dup2(nErr, 2);
    for (const std::string& strVar : env) putenv(const_cast<char*>(strVar.c_str()));
    const rlimit limit{nAddressSpace, nAddressSpace};
    if (nAddressSpace != 0 && setrlimit(RLIMIT_AS, &limit) != 0) _exit(127);
    std::vector<char*> argv{const_cast<char*>(strBinary.c_str())};
    for (const std::string& strArg : args) argv.push_back(const_cast<char*>(strArg.c_str()));
    argv.push_back(nullptr);
    execv(strBinary.c_str(), argv.data());
    _exit(127);
  }
  GameRun run;
  int nStatus = 0;
  rusage usage{};
  for (int i = 0; nChild > 0; ++i) {
    const pid_t nDone = wait4(nChild, &nStatus, i < 1500 ? WNOHANG : 0, &usage);
    if (nDone == nChild) break;
    if (i == 1500) kill(nChild, SIGKILL);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  run.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (WIFEXITED(nStatus)) run.ExitStatus = WEXITSTATUS(nStatus);
  run.MaxRssKb = usage.ru_maxrss;
  run.Err = shellfix::ReadFileText(errPath);
  return run;
}

enum class Odd { Fifo, LinkToZero, Folder, Sparse, Missing };
const char* OddName(Odd e) {
  switch (e) {
    case Odd::Fifo: return "fifo";
    case Odd::LinkToZero: return "link_to_dev_zero";
    case Odd::Folder: return "folder";
    case Odd::Sparse: return "sparse_1_GiB";
    case Odd::Missing: return "missing";
  }
  return "";
}

void MakeOdd(const fs::path& path, Odd e) {
  fs::create_directories(path.parent_path());
  fs::remove(path);
  switch (e) {
    case Odd::Fifo: ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); break;
    case Odd::LinkToZero: fs::create_symlink("/dev/zero", path); break;
    case Odd::Folder: fs::create_directories(path); break;
    case Odd::Sparse: {
      const int nFd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ASSERT_GE(nFd, 0);
      ASSERT_EQ(ftruncate(nFd, off_t(1) << 30), 0);
      close(nFd);
      break;
    }
    case Odd::Missing: break;
  }
}

// A pack of links to the built one, with character a's folder of links of
// its own, so that one of its files can be replaced.
fs::path LinkedPack(const fs::path& dir) {
  const fs::path pack = dir / "pack";
  fs::create_directories(pack / "ca");
  for (const auto& entry : fs::directory_iterator(g_Pack))
    if (entry.path().filename() != "ca") fs::create_symlink(entry.path(), pack / entry.path().filename());
  for (const auto& entry : fs::directory_iterator(fs::path(g_Pack) / "ca"))
    fs::create_symlink(entry.path(), pack / "ca" / entry.path().filename());
  return pack;
}

// Env for a windowed run that needs no display or sound card.
std::vector<std::string> WindowEnv(const fs::path& home) {
  return {"HOME=" + home.string(), "XDG_CONFIG_HOME=", "XDG_STATE_HOME=", "XDG_PICTURES_DIR=", "SDL_VIDEODRIVER=dummy",
          "SDL_AUDIODRIVER=dummy"};
}

struct Reader {
  const char* Name;
  // Where the odd file goes, below the case's folder and its linked pack.
  std::function<fs::path(const fs::path& dir, const fs::path& pack)> Where;
  std::function<std::vector<std::string>(const fs::path& odd, const fs::path& dir, const fs::path& pack)> Args;
  bool Window;       // a windowed run (dummy video) with HOME in the case's folder
  int ExitStatus;    // for every odd kind but Missing
  int MissingExit;   // with nothing there
  bool SaysMissing;  // a missing file is said (an optional file is not)
};

std::vector<std::string> Quick(const fs::path& pack, std::vector<std::string> more) {
  std::vector<std::string> args = {"--headless", "--data", pack.string(), "--versus", "a0b0", "--quit-after", "1500"};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

const Reader g_Readers[] = {
    {"content_file", [](const fs::path&, const fs::path& pack) { return pack / "ca" / "act.dat"; },
     [](const fs::path&, const fs::path&, const fs::path& pack) { return Quick(pack, {}); }, false, 1, 1, true},
    {"moves_txt", [](const fs::path&, const fs::path& pack) { return pack / "ca" / "moves.txt"; },
     [](const fs::path&, const fs::path& dir, const fs::path& pack) {
       fixture::WriteBytes(dir / "jabs.txt", "2500 tap Home\n3000 tap Home\n3500 tap PageUp\n4500 quit\n");
       return std::vector<std::string>{"--headless", "--data", pack.string(), "--training", "ba", "--script",
                                       (dir / "jabs.txt").string()};
     },
     false, 0, 0, false},
    {"config", [](const fs::path& dir, const fs::path&) { return dir / "tagfight.ini"; },
     [](const fs::path& odd, const fs::path&, const fs::path& pack) { return Quick(pack, {"--config", odd.string()}); },
     false, 0, 0, false},
    {"script", [](const fs::path& dir, const fs::path&) { return dir / "keys.txt"; },
     [](const fs::path& odd, const fs::path&, const fs::path& pack) { return Quick(pack, {"--script", odd.string()}); },
     false, 1, 1, true},
    {"replay", [](const fs::path& dir, const fs::path&) { return dir / "a.tfreplay"; },
     [](const fs::path& odd, const fs::path&, const fs::path& pack) {
       return std::vector<std::string>{"--headless", "--data", pack.string(), "--replay", odd.string()};
     },
     false, 1, 1, true},
    {"default_settings", [](const fs::path& dir, const fs::path&) { return dir / ".config" / "tagfight" / "tagfight.ini"; },
     [](const fs::path&, const fs::path&, const fs::path& pack) {
       return std::vector<std::string>{"--data", pack.string(), "--window", "1", "--quit-after", "1500"};
     },
     true, 0, 0, false},
    {"pad_mappings", [](const fs::path& dir, const fs::path&) { return dir / ".config" / "tagfight" / "gamecontrollerdb.txt"; },
     [](const fs::path&, const fs::path&, const fs::path& pack) {
       return std::vector<std::string>{"--data", pack.string(), "--window", "1", "--quit-after", "1500"};
     },
     true, 0, 0, false},
    {"user_dirs", [](const fs::path& dir, const fs::path&) { return dir / ".config" / "user-dirs.dirs"; },
     [](const fs::path&, const fs::path&, const fs::path& pack) {
       return std::vector<std::string>{"--data", pack.string(), "--window", "1", "--quit-after", "1500"};
     },
     true, 0, 0, false},
};

// What the message says of each kind.
const char* Cause(Odd e) {
  switch (e) {
    case Odd::Fifo: return "a FIFO (named pipe), not a regular file";
    case Odd::LinkToZero: return "a character device, not a regular file";
    case Odd::Folder: return "a folder, not a file";
    case Odd::Sparse: return "larger than";
    case Odd::Missing: return "not found";
  }
  return "";
}

using ReaderCase = std::tuple<Reader, Odd>;
class OddFileRead : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(OddFileRead, EndsAtOnceNamingTheCause) {
  const auto& [reader, odd] = GetParam();
  if (!fs::exists(fs::path(g_Pack) / "ca" / "act.dat")) GTEST_SKIP() << "no content pack";
  const fs::path dir = scratch::NewDir(reader.Name);
  const fs::path pack = LinkedPack(dir);
  const fs::path where = reader.Where(dir, pack);
  MakeOdd(where, odd);
  const GameRun run = RunGame(reader.Args(where, dir, pack), reader.Window ? WindowEnv(dir) : std::vector<std::string>{}, dir);
  EXPECT_EQ(run.ExitStatus, odd == Odd::Missing ? reader.MissingExit : reader.ExitStatus) << run.Err;
  EXPECT_LT(run.Seconds, 10.0);
  EXPECT_LT(run.MaxRssKb, 400 * 1024) << "KiB at most";
  // user-dirs.dirs is the desktop's: without a usable one the pictures go
  // to the game's own folder, quietly.
  if (std::string(reader.Name) == "user_dirs") return;
  if (odd == Odd::Missing && !reader.SaysMissing) {
    EXPECT_EQ(run.Err.find(where.filename().string()), std::string::npos) << run.Err;
    return;
  }
  EXPECT_NE(run.Err.find(where.filename().string()), std::string::npos) << run.Err;
  EXPECT_NE(run.Err.find(Cause(odd)), std::string::npos) << run.Err;
}

INSTANTIATE_TEST_SUITE_P(Readers, OddFileRead,
                         ::testing::Combine(::testing::ValuesIn(g_Readers),
                                            ::testing::Values(Odd::Fifo, Odd::LinkToZero, Odd::Folder, Odd::Sparse,
                                                              Odd::Missing)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).Name) + "_" + OddName(std::get<1>(info.param));
                         });

enum class Bad { FifoWithoutReader, DevFull, FileForFolder };
const char* BadName(Bad e) {
  switch (e) {
    case Bad::FifoWithoutReader: return "fifo_without_reader";
    case Bad::DevFull: return "dev_full";
    case Bad::FileForFolder: return "file_in_place_of_a_folder";
  }
  return "";
}

// The path a writer is given: a FIFO nobody reads, /dev/full, or a name
// below a plain file.
fs::path MakeBad(const fs::path& dir, Bad e) {
  switch (e) {
    case Bad::FifoWithoutReader: mkfifo((dir / "out").c_str(), 0600); return dir / "out";
    case Bad::DevFull: return "/dev/full";
    case Bad::FileForFolder: fixture::WriteBytes(dir / "plain", "x"); return dir / "plain" / "out";
  }
  return {};
}

struct Writer {
  const char* Name;
  std::function<std::vector<std::string>(const fs::path& bad, const fs::path& dir, const fs::path& pack)> Args;
  int ExitStatus;
  const char* Says;  // in the one line
};

const Writer g_Writers[] = {
    {"trace", [](const fs::path& bad, const fs::path&, const fs::path& pack) { return Quick(pack, {"--trace", bad.string()}); },
     1, "cannot write the trace"},
    {"record", [](const fs::path& bad, const fs::path&, const fs::path& pack) { return Quick(pack, {"--record", bad.string()}); },
     1, "cannot write the recording"},
    {"frames", [](const fs::path& bad, const fs::path&, const fs::path& pack) { return Quick(pack, {"--frames", bad.string()}); },
     1, "frames folder"},
    {"replay_dir",
     [](const fs::path& bad, const fs::path&, const fs::path& pack) {
       return std::vector<std::string>{"--headless", "--data", pack.string(), "--versus", "a0b0", "--replay-dir", bad.string()};
     },
     1, "the replay is not saved"},
    {"settings_save",
     [](const fs::path& bad, const fs::path& dir, const fs::path& pack) {
       fixture::WriteBytes(dir / "keys.txt", "0 tap Space\n0 tap Space\n1000 tap F1\n1500 tap Esc\n2500 quit\n");
       return std::vector<std::string>{"--headless", "--data", pack.string(), "--config", bad.string(), "--script",
                                       (dir / "keys.txt").string()};
     },
     0, "the settings are not saved"},
};

// What the line says of each fault: a FIFO or device as the settings is
// no settings file and is not written over; one given as a folder is none.
const char* Fault(const Writer& w, Bad e) {
  const std::string strName = w.Name;
  const bool bFolder = strName == "frames" || strName == "replay_dir", bSettings = strName == "settings_save";
  switch (e) {
    case Bad::FifoWithoutReader: return bSettings ? "a FIFO (named pipe)" : bFolder ? "not a folder" : "with no reader";
    case Bad::DevFull: return bSettings ? "a character device" : bFolder ? "not a folder" : "No space left on device";
    case Bad::FileForFolder: return "Not a directory";
  }
  return "";
}

using WriterCase = std::tuple<Writer, Bad>;
class OddFileWrite : public ::testing::TestWithParam<WriterCase> {};

TEST_P(OddFileWrite, EndsAtOnceSayingWhatWasNotWritten) {
  const auto& [writer, bad] = GetParam();
  if (!fs::exists(fs::path(g_Pack) / "ca" / "act.dat")) GTEST_SKIP() << "no content pack";
  const fs::path dir = scratch::NewDir(writer.Name);
  const fs::path pack = LinkedPack(dir);
  const GameRun run = RunGame(writer.Args(MakeBad(dir, bad), dir, pack), {}, dir);
  EXPECT_EQ(run.ExitStatus, writer.ExitStatus) << run.Err;
  EXPECT_LT(run.Seconds, 10.0);
  EXPECT_NE(run.Err.find(writer.Says), std::string::npos) << run.Err;
  EXPECT_NE(run.Err.find(Fault(writer, bad)), std::string::npos) << run.Err;
  EXPECT_EQ(run.Err.back(), '\n');
}

INSTANTIATE_TEST_SUITE_P(Writers, OddFileWrite,
                         ::testing::Combine(::testing::ValuesIn(g_Writers),
                                            ::testing::Values(Bad::FifoWithoutReader, Bad::DevFull, Bad::FileForFolder)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).Name) + "_" + BadName(std::get<1>(info.param));
                         });

#if defined(__SANITIZE_ADDRESS__)
#define TAGFIGHT_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAGFIGHT_TEST_SANITIZED 1
#endif
#endif

// Memory running out at any point of a run, from the start-up through the
// match's loading: at every limit, down to the one where the start-up's
// first step fails, the run ends by itself with status 0 or 1, and what
// ran out is said with the file being loaded, never as a bare exception.
TEST(OutOfMemory, EveryLimitEndsTheRunSayingWhatCouldNotBeLoaded) {
#ifdef TAGFIGHT_TEST_SANITIZED
  GTEST_SKIP() << "the sanitizers reserve more address space than any limit here";
#endif
  if (!fs::exists(fs::path(g_Pack) / "ca" / "act.dat")) GTEST_SKIP() << "no content pack";
  const fs::path dir = scratch::NewDir("out_of_memory");
  bool bFileNamed = false, bStartUp = false;
  // (A headless game maps no SDL: its start-up fails only at about 12-14 MiB.)
  for (rlim_t nMiB = 120; nMiB >= 8 && !bStartUp; nMiB -= 2) {
    const GameRun run = RunGame({"--headless", "--data", g_Pack, "--versus", "abcd", "--cpu2"}, {}, dir, nMiB << 20);
    SCOPED_TRACE(std::to_string(nMiB) + " MiB: " + run.Err);
    bStartUp = run.Err.find("the thread that takes the stop signals cannot start") != std::string::npos;
    EXPECT_TRUE(run.ExitStatus == 0 || run.ExitStatus == 1);
    EXPECT_EQ(run.Err.find("bad_alloc"), std::string::npos);
    for (const std::string& strLine : shellfix::Lines(run.Err)) {
      if (strLine.find("not enough memory") == std::string::npos) continue;
      const bool bNamed = strLine.find(".bmp") != std::string::npos || strLine.find(".wav") != std::string::npos ||
                          strLine.find(".dat") != std::string::npos;
      EXPECT_TRUE(bNamed) << strLine;
      bFileNamed = bFileNamed || bNamed;
    }
  }
  EXPECT_TRUE(bStartUp) << "no limit was low enough to stop the start-up";
  EXPECT_TRUE(bFileNamed) << "no limit ran out while a file was loaded";
}

void WriteText(const fs::path& path, const std::string& strText) {
  std::ofstream(path, std::ios::binary) << strText;
}

// A bitmap of 1080 bytes that claims 4096 x 4096 (8-bit RLE, its data only
// the end mark): each picture of it once cost 16 MiB.
std::string TinyHugeBitmap() {
  std::string s = "BM";
  auto Put = [&s](std::uint32_t v, int nBytes) {
    for (int i = 0; i < nBytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  const std::uint32_t nOffset = 14 + 40 + 1024;
  Put(nOffset + 2, 4), Put(0, 4), Put(nOffset, 4);
  Put(40, 4), Put(4096, 4), Put(4096, 4), Put(1, 2), Put(8, 2), Put(1, 4), Put(2, 4), Put(2835, 4), Put(2835, 4);
  Put(256, 4), Put(0, 4);
  for (std::uint32_t i = 0; i < 256; ++i) Put(i * 0x010101u, 4);
  s += std::string("\0\1", 2);
  return s;
}

// A pack of links to the built one in which every picture of the logo folder
// (but the palette) and of the character folders is a tiny file claiming
// 4096 x 4096; with bDrawAll the data files of those characters also draw
// them whole (a sprite, the projectiles, floor and item of 4096 x 4096).
fs::path TinyHugePack(const fs::path& dir, bool bDrawAll) {
  const fs::path pack = dir / "pack";
  fs::create_directories(pack);
  const std::string strBitmap = TinyHugeBitmap();
  for (const auto& entry : fs::directory_iterator(g_Pack)) {
    const std::string strName = entry.path().filename().string();
    const bool bPictures = strName == "logo" || (strName.size() == 2 && strName[0] == 'c');
    if (!bPictures) {
      fs::create_symlink(entry.path(), pack / strName);
      continue;
    }
    fs::create_directories(pack / strName);
    for (const auto& file : fs::directory_iterator(entry.path())) {
      const std::string strFile = file.path().filename().string();
      const fs::path to = pack / strName / strFile;
      if (file.path().extension() == ".bmp" && strFile != "pallete.bmp") WriteText(to, strBitmap);
      else fs::create_symlink(file.path(), to);
    }
    if (!bDrawAll || strName == "logo") continue;
    fs::remove(pack / strName / "spr.dat");
    fs::remove(pack / strName / "fire.dat");
    fs::remove(pack / strName / "back.dat");
    WriteText(pack / strName / "spr.dat", "1\r\n1,0,0,4095,4095,0,0,90,90,0,0,0,0\r\n");
    WriteText(pack / strName / "fire.dat",
                            "1,2,10,238,37,4096,4096,6,12,77,137,2,32,15,12,78,137,2,32\r\n"
                            "1,2,10,238,37,4096,4096,6,12,77,137,2,32,15,12,78,137,2,32\r\n");
    WriteText(pack / strName / "back.dat", "1,2,960,4096,4096,4096,430,-5,0,30,2,0\r\n");
  }
  return pack;
}

// Tiny pictures claiming the largest size: a match keeps of each only what
// its character or stage draws and runs in 64 MiB of address space (the
// pictures alone once took 127 MiB); data files that draw them whole are
// refused at the picture that would pass its character's 16 MiB, named.
TEST(TinyHugePictures, AMatchKeepsOnlyWhatItDrawsOrRefusesThePictureNamed) {
#ifdef TAGFIGHT_TEST_SANITIZED
  GTEST_SKIP() << "the sanitizers reserve more address space than any limit here";
#endif
  if (!fs::exists(fs::path(g_Pack) / "ca" / "act.dat")) GTEST_SKIP() << "no content pack";
  const struct {
    const char* Name;
    bool DrawAll;
    int ExitStatus;
    const char* Says;
  } cases[] = {
      {"pictures", false, 0, ""},
      {"pictures_and_data", true, 1,
       "tagfight: picture ca/face1.bmp not loaded: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const fs::path dir = scratch::NewDir(std::string("tiny_huge_") + c.Name);
    const fs::path pack = TinyHugePack(dir, c.DrawAll);
    const GameRun run = RunGame({"--headless", "--data", pack.string(), "--versus", "abcd", "--cpu2", "--quit-after", "1500"},
                                {}, dir, rlim_t(64) << 20);
    EXPECT_EQ(run.ExitStatus, c.ExitStatus) << run.Err;
    EXPECT_NE(run.Err.find(c.Says), std::string::npos) << run.Err;
    EXPECT_EQ(run.Err.find("not enough memory"), std::string::npos) << run.Err;
    EXPECT_LT(run.MaxRssKb, 48 * 1024) << run.Err;
  }
}

}  // namespace
