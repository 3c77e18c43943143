// Installing the game: where it looks for its content pack, the installed
// layout (cmake --install), the Debian package (cpack, unpacked with dpkg-deb
// and run from elsewhere), the desktop entry and metainfo validated by the
// desktop's own tools, the manual page against --help, and one version
// everywhere.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "scratch_dir.h"
#include "shell/content_dir.h"
#include "app/options.h"

namespace {

namespace fs = std::filesystem;

const fs::path BuildDir = TAGFIGHT_BINARY_DIR;
const fs::path PackagingDir = BuildDir / "packaging";

std::string Quote(const fs::path& path) { return "'" + path.string() + "'"; }

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct Shell {
  int Status = -1;
  std::string Output;  // stdout and stderr
};

// Runs a shell command line; the game's runs get a home of their own, so
// that nothing they write lands outside the scratch folder.
Shell RunShell(const std::string& strCommand, const fs::path& home = scratch::ProcessDir()) {
  const std::string strLine = "env -u TAGFIGHT_DATA -u XDG_CONFIG_HOME -u XDG_STATE_HOME -u XDG_PICTURES_DIR HOME=" +
                              Quote(home) + " SDL_AUDIODRIVER=dummy sh -c " + Quote(strCommand) + " 2>&1";
  Shell result;
  FILE* pipe = popen(strLine.c_str(), "r");
  if (!pipe) return result;
  char buffer[4096];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.Output.append(buffer, n);
  const int nWait = pclose(pipe);
  if (nWait != -1 && WIFEXITED(nWait)) result.Status = WEXITSTATUS(nWait);
  return result;
}

bool HasPack() { return fs::exists(BuildDir / "game" / "logo" / "pallete.bmp"); }

// Every file below a folder (relative names), to see that a run wrote nothing there.
std::set<std::string> FilesBelow(const fs::path& dir) {
  std::set<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) files.insert(fs::relative(entry.path(), dir));
  return files;
}

// A short headless match of the program, run from the folder cwd with the
// variable assignments strEnv.
std::string MatchCommand(const fs::path& binary, const fs::path& cwd, const std::string& strEnv = "") {
  return "cd " + Quote(cwd) + " && " + strEnv + " " + Quote(binary) +
         " --headless --versus a0b0 --cpu2 --seed 2 --quit-after 3000";
}

// Whether the program at binary, run headless from cwd into the intro, opens
// the first movie (through its movie player module).
bool PlaysTheFirstMovie(const fs::path& binary, const fs::path& cwd) {
  const fs::path trace = cwd / "intro.jsonl";
  const Shell run = RunShell("cd " + Quote(cwd) + " && " + Quote(binary) + " --headless --quit-after 500 --trace " +
                             Quote(trace));
  return run.Status == 0 && run.Output.empty() &&
         ReadText(trace).find(R"("ev":"intro","file":"logo\\logo.avi","open":true)") != std::string::npos;
}

// Whether the program at binary, run from cwd, opens its window (on SDL's
// dummy driver) through its SDL platform module.
bool OpensAWindow(const fs::path& binary, const fs::path& cwd) {
  const Shell run = RunShell("cd " + Quote(cwd) + " && SDL_VIDEODRIVER=dummy " + Quote(binary) +
                             " --window --quit-after 1000");
  return run.Status == 0 && run.Output.empty();
}

// ---- Where the content pack is looked for ----

void MakePack(const fs::path& dir, const char* szPalette = "logo/pallete.bmp") {
  fs::create_directories((dir / szPalette).parent_path());
  std::ofstream(dir / szPalette) << "x";
}

TEST(ContentSearch, PlacesInOrder) {
  struct Case {
    const char* Name;
    ContentSearch Search;
    std::vector<std::string> Places;
  };
  const Case cases[] = {
      {"the option alone", {"/opt/pack", "/env/pack", "/usr/games/", "/usr/share/games/tagfight"}, {"/opt/pack/"}},
      {"the variable alone", {"", "/env/pack/", "/usr/games/", "/usr/share/games/tagfight"}, {"/env/pack/"}},
      {"program, beside it, prefix",
       {"", "", "/home/p/build/game/", "/usr/local/share/games/tagfight"},
       {"/home/p/build/game/", "/home/p/build/share/games/tagfight/", "/usr/local/share/games/tagfight/"}},
      {"an install in its prefix is named once",
       {"", "", "/usr/games/", "/usr/share/games/tagfight"},
       {"/usr/games/", "/usr/share/games/tagfight/"}},
  };
  for (const Case& c : cases) EXPECT_EQ(ContentPlaces(c.Search), c.Places) << c.Name;
}

TEST(ContentSearch, FirstPlaceWithAPackWins) {
  const fs::path root = scratch::NewDir("search");
  const fs::path program = root / "bin", beside = root / "share" / "games" / "tagfight", prefix = root / "prefix";
  fs::create_directories(program);
  ContentSearch search{"", "", program.string() + "/", prefix.string()};
  std::string strError;
  EXPECT_EQ(FindContentFolder(search, strError), "");
  // One line naming every place looked at.
  EXPECT_EQ(strError, "no content pack (logo/pallete.bmp) found in " + program.string() + "/, " + beside.string() +
                          "/, " + prefix.string() + "/; use --data DIR or $TAGFIGHT_DATA");
  MakePack(prefix);
  EXPECT_EQ(FindContentFolder(search, strError), prefix.string() + "/");
  MakePack(beside, "Logo/PALLETE.BMP");  // names match as the game matches them
  EXPECT_EQ(FindContentFolder(search, strError), beside.string() + "/");
  fs::create_directories(program / "logo");  // a folder without the palette is no pack
  EXPECT_EQ(FindContentFolder(search, strError), beside.string() + "/");
  MakePack(program);
  EXPECT_EQ(FindContentFolder(search, strError), program.string() + "/");
}

TEST(ContentSearch, AFolderGivenByHandIsTheOnlyPlace) {
  const fs::path root = scratch::NewDir("byhand");
  const fs::path pack = root / "pack", empty = root / "empty";
  MakePack(pack);
  fs::create_directories(empty);
  std::string strError;
  // Taken as it is: its readers say what it lacks.
  EXPECT_EQ(FindContentFolder({empty.string(), "", pack.string() + "/", ""}, strError), empty.string() + "/");
  EXPECT_EQ(FindContentFolder({"", (root / "typo").string(), pack.string() + "/", ""}, strError), "");
  EXPECT_EQ(strError, "content folder " + (root / "typo").string() + "/ not found");
}

// ---- Installed and packaged ----

TEST(Install, InstalledGameFindsItsPackFromAnyFolderAndWritesNothingThere) {
  if (!HasPack()) GTEST_SKIP() << "the content pack was not generated";
  const fs::path root = scratch::NewDir("install");
  const fs::path prefix = root / "prefix", elsewhere = root / "elsewhere";
  fs::create_directories(elsewhere);
  Shell install = RunShell("cmake --install " + Quote(BuildDir) + " --prefix " + Quote(prefix));
  ASSERT_EQ(install.Status, 0) << install.Output;
  for (const char* szFile : {"bin/tagfight", "bin/tagfight-contentcheck", "lib/tagfight/tagfight-movie.so",
                             "lib/tagfight/tagfight-sdl.so", "bin/tagfight-lobby",
                             "lib/systemd/system/tagfight-lobby.service",
                             "share/man/man6/tagfight-lobby.6.gz", "share/games/tagfight/logo/pallete.bmp",
                             "share/games/tagfight/ca/act.dat", "share/man/man6/tagfight.6.gz",
                             "share/icons/hicolor/48x48/apps", "share/icons/hicolor/256x256/apps",
                             "share/applications", "share/metainfo", "share/doc/tagfight/copyright"})
    EXPECT_TRUE(fs::exists(prefix / szFile)) << szFile;
  EXPECT_FALSE(fs::exists(prefix / "share/games/tagfight/tagfight")) << "the program is not part of the pack";

  const std::set<std::string> before = FilesBelow(prefix);
  Shell match = RunShell(MatchCommand(prefix / "bin" / "tagfight", elsewhere), root / "home");
  EXPECT_EQ(match.Status, 0) << match.Output;
  EXPECT_TRUE(PlaysTheFirstMovie(prefix / "bin" / "tagfight", elsewhere));
  EXPECT_TRUE(OpensAWindow(prefix / "bin" / "tagfight", elsewhere));
  EXPECT_EQ(FilesBelow(prefix), before) << "a run wrote into the install folder";

  Shell check = RunShell(Quote(prefix / "bin" / "tagfight-contentcheck") + " " + Quote(prefix / "share/games/tagfight"));
  EXPECT_EQ(check.Status, 0) << check.Output;

  // Moved away from its pack, the program names every place it looked at.
  fs::create_directories(root / "lone");
  fs::copy_file(prefix / "bin" / "tagfight", root / "lone" / "tagfight");
  Shell lone = RunShell(MatchCommand(root / "lone" / "tagfight", elsewhere));
  EXPECT_EQ(lone.Status, 1);
  EXPECT_NE(lone.Output.find("tagfight: no content pack (logo/pallete.bmp) found in " + (root / "lone").string() +
                             "/, " + (root / "share/games/tagfight").string() + "/, " + InstalledContentFolder()),
            std::string::npos)
      << lone.Output;
  // $TAGFIGHT_DATA leads it to the pack; --data comes before the variable.
  const std::string strPack = Quote(prefix / "share/games/tagfight");
  Shell byVariable = RunShell(MatchCommand(root / "lone" / "tagfight", elsewhere, "TAGFIGHT_DATA=" + strPack));
  EXPECT_EQ(byVariable.Status, 0) << byVariable.Output;
  Shell byOption = RunShell(MatchCommand(root / "lone" / "tagfight", elsewhere, "TAGFIGHT_DATA=/nonexistent") +
                            " --data " + strPack);
  EXPECT_EQ(byOption.Status, 0) << byOption.Output;
}

TEST(Install, DebianPackageUnpacksAndPlaysFromAnotherFolder) {
  if (!HasPack()) GTEST_SKIP() << "the content pack was not generated";
  const fs::path root = scratch::NewDir("deb");
  Shell pack = RunShell("cd " + Quote(BuildDir) + " && cpack -G DEB -B " + Quote(root / "out"));
  ASSERT_EQ(pack.Status, 0) << pack.Output;
  fs::path deb;
  for (const auto& entry : fs::directory_iterator(root / "out"))
    if (entry.path().extension() == ".deb") deb = entry.path();
  ASSERT_FALSE(deb.empty()) << pack.Output;

  Shell info = RunShell("dpkg-deb -f " + Quote(deb) + " Version Depends Section");
  EXPECT_NE(info.Output.find(std::string("Version: ") + TAGFIGHT_VERSION), std::string::npos) << info.Output;
  EXPECT_NE(info.Output.find("libsdl2-2.0-0"), std::string::npos) << "dependencies from the shared libraries";
  EXPECT_NE(info.Output.find("libavcodec"), std::string::npos) << info.Output;
  EXPECT_NE(info.Output.find("Section: games"), std::string::npos) << info.Output;

  ASSERT_EQ(RunShell("dpkg-deb -x " + Quote(deb) + " " + Quote(root / "root")).Status, 0);
  for (const char* szFile : {"usr/games/tagfight", "usr/games/tagfight-contentcheck", "usr/lib/tagfight/tagfight-movie.so",
                             "usr/lib/tagfight/tagfight-sdl.so", "usr/share/games/tagfight/logo/pallete.bmp",
                             "usr/share/man/man6/tagfight.6.gz",
                             "usr/share/doc/tagfight/copyright", "usr/share/doc/tagfight/changelog.gz",
                             "usr/games/tagfight-lobby", "usr/share/man/man6/tagfight-lobby.6.gz"})
    EXPECT_TRUE(fs::exists(root / "root" / szFile)) << szFile;
  // The room server's unit starts it where the package put it.
  EXPECT_NE(ReadText(root / "root/usr/lib/systemd/system/tagfight-lobby.service").find("ExecStart=/usr/games/tagfight-lobby "),
            std::string::npos);
  fs::create_directories(root / "elsewhere");
  Shell match = RunShell(MatchCommand(root / "root/usr/games/tagfight", root / "elsewhere"), root / "home");
  EXPECT_EQ(match.Status, 0) << match.Output;
  EXPECT_TRUE(PlaysTheFirstMovie(root / "root/usr/games/tagfight", root / "elsewhere"));
  EXPECT_TRUE(OpensAWindow(root / "root/usr/games/tagfight", root / "elsewhere"));

  // The copyright file names the licence of every font, sound font and tool of the content.
  const std::string strCopyright = ReadText(root / "root/usr/share/doc/tagfight/copyright");
  for (const char* szName : {"DejaVu", "License: Bitstream-Vera", "Fluid R3 GM", "License: Expat", "GPL-3",
                             "License: Flite", "SoX", "FFmpeg", "FluidSynth", "Cairo", "Pango", "numpy"})
    EXPECT_NE(strCopyright.find(szName), std::string::npos) << szName;
  // ... and every tool the generator runs: its Debian package, as the generator names it.
  const std::string strGenerator = ReadText(fs::path(TAGFIGHT_SOURCE_DIR) / "tools/contentgen/contentgen.py");
  const std::string strTools = strGenerator.substr(strGenerator.find("TOOLS = {"));
  const std::regex tool(R"re(\("[^"]+", "([^"]+)"\))re");
  int nTools = 0;
  for (std::sregex_iterator it(strTools.begin(), strTools.begin() + strTools.find("\n}"), tool), end; it != end;
       ++it, ++nTools)
    EXPECT_NE(strCopyright.find(" " + (*it)[1].str()), std::string::npos) << "the tool package " << (*it)[1];
  EXPECT_GT(nTools, 3);

  Shell lint = RunShell("lintian --fail-on error --suppress-tags arch-dep-package-has-big-usr-share " + Quote(deb));
  EXPECT_EQ(lint.Status, 0) << lint.Output;
  EXPECT_EQ(lint.Output.find("\nE: "), std::string::npos) << lint.Output;
}

// ---- Desktop entry, metainfo, manual page, version ----

TEST(Install, DesktopEntryAndMetainfoValidate) {
  fs::path desktop, metainfo;
  for (const auto& entry : fs::directory_iterator(PackagingDir)) {
    const std::string strName = entry.path().filename();
    if (strName.ends_with(".desktop")) desktop = entry.path();
    if (strName.ends_with(".metainfo.xml")) metainfo = entry.path();
  }
  ASSERT_FALSE(desktop.empty() || metainfo.empty());
  Shell entry = RunShell("desktop-file-validate " + Quote(desktop));
  EXPECT_TRUE(entry.Status == 0 && entry.Output.empty()) << entry.Output;
  EXPECT_NE(ReadText(desktop).find("\nCategories=Game;ArcadeGame;\n"), std::string::npos);
  Shell info = RunShell("appstreamcli validate --no-net --pedantic " + Quote(metainfo));
  EXPECT_EQ(info.Status, 0) << info.Output;
  EXPECT_EQ(info.Output.find("\nW:"), std::string::npos) << info.Output;
  // The screenshots the metainfo names are taken at build time.
  for (const char* szShot : {"title.png", "match.png"}) {
    EXPECT_NE(ReadText(metainfo).find(std::string("/") + szShot + "</image>"), std::string::npos) << szShot;
    if (HasPack()) {
      EXPECT_GT(fs::file_size(BuildDir / "screenshots" / szShot), 1000u) << szShot;
    }
  }
}

// The options of a --help text: the words of every line that starts "  -".
std::set<std::string> HelpOptions(const std::string& strHelp) {
  std::set<std::string> options;
  const std::regex line("(^|\n)  (-[^ ,\n]+)(, (-[^ \n]+))?");
  for (std::sregex_iterator it(strHelp.begin(), strHelp.end(), line), end; it != end; ++it) {
    options.insert((*it)[2]);
    if ((*it)[4].matched) options.insert((*it)[4]);
  }
  return options;
}

// The options the manual page describes: every ".TP" entry of OPTIONS.
std::set<std::string> ManOptions(const std::string& strPage) {
  std::set<std::string> options;
  const std::size_t nStart = strPage.find(".SH OPTIONS"), nEnd = strPage.find(".SH", nStart + 1);
  const std::string strSection = strPage.substr(nStart, nEnd - nStart);
  const std::regex entry(R"(\\fB((\\-|[a-z0-9])+)\\fR)");
  for (std::sregex_iterator it(strSection.begin(), strSection.end(), entry), end; it != end; ++it)
    options.insert(std::regex_replace((*it)[1].str(), std::regex(R"(\\-)"), "-"));
  return options;
}

TEST(Install, ManualPageDescribesExactlyTheOptionsOfHelp) {
  const std::string strPage = ReadText(PackagingDir / "tagfight.6");
  ASSERT_NE(strPage.find(".SH OPTIONS"), std::string::npos);
  const std::set<std::string> help = HelpOptions(UsageText());
  ASSERT_GT(help.size(), 10u);
  EXPECT_EQ(ManOptions(strPage), help);
  for (const char* szSection : {".SH CONTROLS", ".SH FILES", ".SH ENVIRONMENT", ".SH EXIT STATUS", "TAGFIGHT_DATA"})
    EXPECT_NE(strPage.find(szSection), std::string::npos) << szSection;
  // man's own check of the page (groff warnings) says nothing.
  Shell lint = RunShell("MANWIDTH=80 man --warnings -l " + Quote(PackagingDir / "tagfight.6") + " >/dev/null");
  EXPECT_TRUE(lint.Status == 0 && lint.Output.empty()) << lint.Output;
}

TEST(Install, OneVersionEverywhere) {
  std::smatch match;
  const std::string strCMake = ReadText(fs::path(TAGFIGHT_SOURCE_DIR) / "CMakeLists.txt");
  ASSERT_TRUE(std::regex_search(strCMake, match, std::regex(R"(project\(tagfight VERSION ([0-9.]+))")));
  const std::string strVersion = match[1];
  EXPECT_EQ(strVersion, TAGFIGHT_VERSION);
  const Shell version = RunShell(Quote(BuildDir / "game" / "tagfight") + " --version");
  EXPECT_EQ(version.Output, "tagfight " + strVersion + "\n");
  EXPECT_NE(ReadText(PackagingDir / "tagfight.6").find("\"tagfight " + strVersion + "\""), std::string::npos);
  bool bMetainfo = false;
  for (const auto& entry : fs::directory_iterator(PackagingDir))
    if (entry.path().string().ends_with(".metainfo.xml"))
      bMetainfo = ReadText(entry.path()).find("<release version=\"" + strVersion + "\"") != std::string::npos;
  EXPECT_TRUE(bMetainfo);
}

}  // namespace
