// The movie player module: the game itself links no FFmpeg, plays the
// pack's movies through the module beside its folder, and without a usable
// module says so once and skips the movies as it skips missing files.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "scratch_dir.h"

namespace {

namespace fs = std::filesystem;

const fs::path GameBinary = fs::path(TAGFIGHT_BINARY_DIR) / "game" / "tagfight";
const fs::path Module = fs::path(TAGFIGHT_BINARY_DIR) / "lib" / "tagfight" / "tagfight-movie.so";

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
  EXPECT_NE(strGame.find("libSDL2"), std::string::npos) << strGame;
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

// The program copied to a folder of its own, with in lib/tagfight beside it
// no module, a file that is no shared object, or a shared object that is
// not the player.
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
    fs::create_directories(root / "games");
    fs::copy_file(GameBinary, root / "games" / "tagfight");
    if (!c.From.empty()) {
      fs::create_directories(root / "lib" / "tagfight");
      fs::copy_file(c.From, root / "lib" / "tagfight" / "tagfight-movie.so");
    }
    const IntroRun run = RunIntro(root / "games" / "tagfight", root);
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

}  // namespace
