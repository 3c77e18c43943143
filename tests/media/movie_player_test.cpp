// The game's two modules beside its folder. The movie player: the game
// itself links no FFmpeg, plays the pack's movies through the module, and
// without a usable module says so once and skips the movies as it skips
// missing files. The SDL platform: the game links no SDL, so --version and a
// headless match map a handful of libraries; a window opens through the
// module, and without a usable one the windowed game says why and ends.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "scratch_dir.h"

namespace {

namespace fs = std::filesystem;

const fs::path GameBinary = fs::path(TAGFIGHT_BINARY_DIR) / "game" / "tagfight";
const fs::path Module = fs::path(TAGFIGHT_BINARY_DIR) / "lib" / "tagfight" / "tagfight-movie.so";
const fs::path SdlModule = fs::path(TAGFIGHT_BINARY_DIR) / "lib" / "tagfight" / "tagfight-sdl.so";

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Runs a shell command line; returns its exit status, stdout into strOut.
int Shell(const std::string& strCommand, std::string& strOut) {
  FILE* pipe = popen(strCommand.c_str(), "r");
  if (!pipe) return -1;
  char buffer[4096];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) strOut.append(buffer, n);
  const int nWait = pclose(pipe);
  return nWait != -1 && WIFEXITED(nWait) ? WEXITSTATUS(nWait) : -1;
}

std::string Quote(const fs::path& path) { return "'" + path.string() + "'"; }

struct IntroRun {
  int Status = -1;
  std::string Err;
  std::string Trace;
};

// The intro headless on the default pack, then the title; two keys move a
// movie-less intro on.
IntroRun RunIntro(const fs::path& binary, const fs::path& work) {
  std::ofstream(work / "keys.txt") << "1000 tap Enter\n2000 tap Enter\n";
  const std::string strCommand = "cd " + Quote(work) + " && HOME=" + Quote(work) + " timeout 120 " + Quote(binary) +
                                 " --headless --data " + Quote(TAGFIGHT_GAME_DIR) + " --script keys.txt" +
                                 " --quit-after 20000 --trace trace.jsonl 2>stderr.txt";
  IntroRun run;
  std::string strOut;
  run.Status = Shell(strCommand, strOut);
  run.Err = ReadText(work / "stderr.txt");
  run.Trace = ReadText(work / "trace.jsonl");
  return run;
}

bool HasPack() { return fs::exists(fs::path(TAGFIGHT_GAME_DIR) / "logo" / "vorn.avi"); }

TEST(MoviePlayer, TheGameLinksNoFfmpegAndItsModuleDoes) {
  std::string strGame, strModule;
  ASSERT_EQ(Shell("readelf -d " + Quote(GameBinary), strGame), 0);
  ASSERT_EQ(Shell("readelf -d " + Quote(Module), strModule), 0);
  for (const char* szLibrary : {"libavformat", "libavcodec", "libswscale", "libswresample", "libavutil"}) {
    EXPECT_EQ(strGame.find(szLibrary), std::string::npos) << szLibrary << "\n" << strGame;
    EXPECT_NE(strModule.find(szLibrary), std::string::npos) << szLibrary << "\n" << strModule;
  }
}

TEST(MoviePlayer, ThePackMoviesPlayThroughTheModule) {
  if (!HasPack()) GTEST_SKIP() << "the content pack was not generated";
  const IntroRun run = RunIntro(GameBinary, scratch::NewDir("module"));
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Err, "");
  for (const char* szFile : {"logo.avi", "vorn.avi"})
    EXPECT_NE(run.Trace.find(std::string(R"("ev":"intro","file":"logo\\)") + szFile + R"(","open":true)"),
              std::string::npos)
        << szFile << "\n" << run.Trace.substr(0, 2000);
  EXPECT_NE(run.Trace.find(R"("ev":"intro","end":true)"), std::string::npos);
}

// The program copied to a folder of its own (games/tagfight), with in
// lib/tagfight beside it the module szModule copied from file, when given.
fs::path CopyGame(const fs::path& root, const fs::path& file, const char* szModule) {
  fs::create_directories(root / "games");
  fs::copy_file(GameBinary, root / "games" / "tagfight");
  if (!file.empty()) {
    fs::create_directories(root / "lib" / "tagfight");
    fs::copy_file(file, root / "lib" / "tagfight" / szModule);
  }
  return root / "games" / "tagfight";
}

// With in lib/tagfight beside the program no module, a file that is no
// shared object, or a shared object that is not the player.
TEST(MoviePlayer, WithoutAUsableModuleTheMoviesAreSkippedAndItIsSaidOnce) {
  if (!HasPack()) GTEST_SKIP() << "the content pack was not generated";
  struct Case {
    const char* Name;
    fs::path From;  // copied in as the module; empty: none
    const char* Said;
  };
  const Case cases[] = {
      {"missing", {}, "the movie player cannot be loaded: "},
      {"not a shared object", GameBinary.parent_path() / "ca" / "act.dat", "the movie player cannot be loaded: "},
      {"another library", "/lib/x86_64-linux-gnu/libz.so.1", " is not the one of this game (version "},
  };
  for (const Case& c : cases) {
    if (!c.From.empty() && !fs::exists(c.From)) continue;
    const fs::path root = scratch::NewDir("nomodule");
    const IntroRun run = RunIntro(CopyGame(root, c.From, "tagfight-movie.so"), root);
    EXPECT_EQ(run.Status, 0) << c.Name << ": " << run.Err;
    EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << c.Name << ": " << run.Err;
    EXPECT_EQ(run.Err.rfind("tagfight: ", 0), 0u) << c.Name << ": " << run.Err;
    EXPECT_NE(run.Err.find(c.Said), std::string::npos) << c.Name << ": " << run.Err;
    EXPECT_NE(run.Err.find("; the movies are skipped\n"), std::string::npos) << c.Name << ": " << run.Err;
    for (const char* szFile : {"logo.avi", "vorn.avi"})
      EXPECT_NE(run.Trace.find(std::string(R"("ev":"intro","file":"logo\\)") + szFile + R"(","open":false)"),
                std::string::npos)
          << c.Name << " " << szFile;
    // The keys moved the intro on to the title.
    EXPECT_NE(run.Trace.find(R"("ev":"intro","end":true)"), std::string::npos) << c.Name;
  }
}

// The shared objects a run of the game maps, as the dynamic loader lists
// them (its list in strList); -1 when the run failed.
int MappedObjects(const std::string& strArguments, std::string& strList) {
  const fs::path dir = scratch::NewDir("mapped");
  std::string strOut;
  if (Shell("cd " + Quote(dir) + " && LD_DEBUG=files LD_DEBUG_OUTPUT=loader " + Quote(GameBinary) + " " +
                strArguments + " >/dev/null 2>&1",
            strOut) != 0)
    return -1;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().filename().string().rfind("loader.", 0) == 0) strList += ReadText(entry.path());
  int nObjects = 0;
  for (std::size_t n = strList.find("generating link map"); n != std::string::npos;
       n = strList.find("generating link map", n + 1))
    ++nObjects;
  return nObjects;
}

TEST(SdlModule, AHeadlessGameMapsNoSdlAndAFewLibraries) {
  std::string strGame, strModule;
  ASSERT_EQ(Shell("readelf -d " + Quote(GameBinary), strGame), 0);
  ASSERT_EQ(Shell("readelf -d " + Quote(SdlModule), strModule), 0);
  EXPECT_EQ(strGame.find("libSDL2"), std::string::npos) << strGame;
  EXPECT_NE(strModule.find("libSDL2-2.0"), std::string::npos) << strModule;
  EXPECT_NE(strModule.find("libSDL2_mixer"), std::string::npos) << strModule;
  std::vector<std::string> runs = {"--version"};
  if (HasPack())
    runs.push_back("--headless --data " + Quote(TAGFIGHT_GAME_DIR) + " --versus a0b0 --cpu2 --seed 3 --quit-after 3000");
  for (const std::string& strRun : runs) {
    std::string strList;
    const int nObjects = MappedObjects(strRun, strList);
    EXPECT_GT(nObjects, 2) << strRun << "\n" << strList;
    EXPECT_LE(nObjects, 40) << strRun << "\n" << strList;
    EXPECT_EQ(strList.find("libSDL2"), std::string::npos) << strRun << "\n" << strList;
  }
}

// A window on SDL's dummy drivers, from the build's module and from copies
// of the program with no module, a file that is no shared object, or a
// shared object that is not the platform: these say why on one line and end
// with status 1; the same copies still play headless.
TEST(SdlModule, AWindowNeedsTheModuleAndSaysWhenItCannotBeUsed) {
  if (!HasPack()) GTEST_SKIP() << "the content pack was not generated";
  struct Case {
    const char* Name;
    fs::path From;  // copied in as the module; empty: none
    const char* Said;  // empty: the window opens
  };
  const Case cases[] = {
      {"the build's module", {}, ""},
      {"missing", {}, "the SDL platform module cannot be loaded: "},
      {"not a shared object", GameBinary.parent_path() / "ca" / "act.dat", "the SDL platform module cannot be loaded: "},
      {"another library", "/lib/x86_64-linux-gnu/libz.so.1", " is not the one of this game (version "},
  };
  for (const Case& c : cases) {
    if (!c.From.empty() && !fs::exists(c.From)) continue;
    const fs::path root = scratch::NewDir("sdlmodule");
    const fs::path binary = *c.Said ? CopyGame(root, c.From, "tagfight-sdl.so") : GameBinary;
    std::string strOut;
    const std::string strRun = "cd " + Quote(root) + " && HOME=" + Quote(root) +
                               " SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 60 " + Quote(binary) +
                               " --data " + Quote(TAGFIGHT_GAME_DIR) + " --window --quit-after 1500 2>stderr.txt";
    const int nStatus = Shell(strRun, strOut);
    const std::string strErr = ReadText(root / "stderr.txt");
    if (!*c.Said) {
      EXPECT_EQ(nStatus, 0) << c.Name << ": " << strErr;
      EXPECT_EQ(strErr.find("module"), std::string::npos) << c.Name << ": " << strErr;
      continue;
    }
    EXPECT_EQ(nStatus, 1) << c.Name << ": " << strErr;
    EXPECT_EQ(std::count(strErr.begin(), strErr.end(), '\n'), 1) << c.Name << ": " << strErr;
    EXPECT_EQ(strErr.rfind("tagfight: cannot open the display: ", 0), 0u) << c.Name << ": " << strErr;
    EXPECT_NE(strErr.find(c.Said), std::string::npos) << c.Name << ": " << strErr;
    strOut.clear();
    EXPECT_EQ(Shell("cd " + Quote(root) + " && timeout 60 " + Quote(binary) + " --headless --data " +
                        Quote(TAGFIGHT_GAME_DIR) + " --quit-after 500 2>&1",
                    strOut),
              0)
        << c.Name << ": " << strOut;
  }
}

}  // namespace
