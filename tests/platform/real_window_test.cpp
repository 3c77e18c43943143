// The window's own keys in a real window: under a private Xvfb server with a
// window manager, F12 saves the shown picture as a PNG in the pictures
// folder and says so on stderr, Alt+Enter makes the window full screen and
// F11 brings the window back. Skipped where Xvfb, openbox or xdotool are
// missing. The game menu and the options screen shown in the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "controls_fixture.h"
#include "game_process.h"

namespace {

namespace fs = std::filesystem;

bool HasProgram(const char* szName) {
  std::string strCommand = std::string("command -v ") + szName + " > /dev/null 2>&1";
  return std::system(strCommand.c_str()) == 0;
}

// One run: the X server, the window manager and the game are this script's
// children and end with it; every wait is bounded.
constexpr const char* XServerScript = R"(
cd "$1" || exit 3
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> display.txt 2> xvfb.log &
XVFB=$!
trap 'kill $GAME $WM $XVFB 2> /dev/null' EXIT
for i in $(seq 50); do [ -s display.txt ] && break; sleep 0.1; done
export DISPLAY=:$(cat display.txt)
openbox > wm.log 2>&1 &
WM=$!
sleep 0.5
)";
constexpr const char* WindowScript = R"(
XDG_CONFIG_HOME="$1/config" XDG_PICTURES_DIR="$1/pictures" SDL_AUDIODRIVER=dummy \
  timeout 60 "$2" --data "$3" --window 1 --versus a0b0 --cpu2 --quit-after 20000 > out.txt 2> err.txt &
GAME=$!
WINDOW=$(timeout 10 xdotool search --sync --name '^tagfight$' | head -1)
[ -n "$WINDOW" ] || exit 4
sleep 1
xdotool getwindowgeometry "$WINDOW" | grep Geometry > sizes.txt
xdotool key F12
for i in $(seq 50); do ls pictures/tagfight/*.png > /dev/null 2>&1 && break; sleep 0.1; done
xdotool key alt+Return
sleep 1
xdotool getwindowgeometry "$WINDOW" | grep Geometry >> sizes.txt
xdotool key F11
sleep 1
xdotool getwindowgeometry "$WINDOW" | grep Geometry >> sizes.txt
kill $GAME
wait $GAME
exit 0
)";

TEST(RealWindow, ScreenshotAndFullScreenToggle) {
  if (!HasProgram("Xvfb") || !HasProgram("openbox") || !HasProgram("xdotool"))
    GTEST_SKIP() << "Xvfb, openbox or xdotool is missing";
  if (controlsfix::DefaultPack().empty()) GTEST_SKIP() << "the default content pack is not built";
  controlsfix::Scratch scratch;
  const std::string strScript = scratch.Write("window.sh", std::string(XServerScript) + WindowScript);
  const std::string strCommand = "bash '" + strScript + "' '" + scratch.Path().string() + "' '" +
                                 std::string(TAGFIGHT_BINARY_DIR) + "/game/tagfight' '" + controlsfix::DefaultPack() + "'";
  ASSERT_EQ(std::system(strCommand.c_str()), 0);

  // The picture: a PNG of 640 x 480, named on stderr.
  fs::path shot;
  for (const auto& entry : fs::directory_iterator(scratch.Path() / "pictures" / "tagfight")) shot = entry.path();
  ASSERT_FALSE(shot.empty());
  const std::string strPng = shellfix::ReadFileText(shot);
  ASSERT_GT(strPng.size(), 24u);
  EXPECT_EQ(strPng.substr(1, 3), "PNG");
  EXPECT_EQ(strPng.substr(16, 8), std::string("\0\0\x02\x80\0\0\x01\xe0", 8));
  EXPECT_NE(shellfix::ReadFileText(scratch.Path() / "err.txt").find("screenshot saved as " + shot.string()),
            std::string::npos);
  // Window, full screen, window again.
  EXPECT_EQ(shellfix::ReadFileText(scratch.Path() / "sizes.txt"),
            "  Geometry: 640x480\n  Geometry: 1280x1024\n  Geometry: 640x480\n");
}

// The game menu and the options screen in the window: F10 on the title
// menu, a screenshot, the options, another one.
// The game in the window on the title menu, the intro skipped.
constexpr const char* TitleScript = R"sh(
XDG_CONFIG_HOME="$1/config" XDG_PICTURES_DIR="$1/pictures" XDG_STATE_HOME="$1/state" SDL_AUDIODRIVER=dummy \
  timeout 60 "$2" --data "$3" --window 1 --config "$1/tagfight.ini" > out.txt 2> err.txt &
GAME=$!
WINDOW=$(timeout 10 xdotool search --sync --name '^tagfight$' | head -1)
[ -n "$WINDOW" ] || exit 4
# The two intro movies end on a key each.
for n in 1 2 3; do sleep 1; xdotool key space; done
sleep 1
)sh";
// Back to the title menu, and the game ends.
constexpr const char* EndScript = R"sh(
xdotool key Escape Escape
sleep 0.5
kill $GAME
wait $GAME
exit 0
)sh";
// Runs a script of the game's title menu: the X server, the game, strBody,
// the end; the arguments are the scratch folder, the game, the content
// pack and strExtra.
std::string TitleScriptCommand(const controlsfix::Scratch& scratch, const std::string& strName, const char* szBody,
                               const std::string& strExtra = "") {
  const std::string strScript = scratch.Write(strName, std::string(XServerScript) + TitleScript + szBody + EndScript);
  return "bash '" + strScript + "' '" + scratch.Path().string() + "' '" + std::string(TAGFIGHT_BINARY_DIR) +
         "/game/tagfight' '" + controlsfix::DefaultPack() + "' '" + strExtra + "'";
}

constexpr const char* MenuScript = R"sh(
xdotool key F10
sleep 1
xdotool key F12
for i in $(seq 50); do [ "$(ls pictures/tagfight/*.png 2> /dev/null | wc -l)" -ge 1 ] && break; sleep 0.1; done
xdotool key Up Up Up Return
sleep 1
xdotool key Left
sleep 0.5
xdotool key F12
for i in $(seq 50); do [ "$(ls pictures/tagfight/*.png 2> /dev/null | wc -l)" -ge 2 ] && break; sleep 0.1; done
)sh";

TEST(RealWindow, GameMenuAndOptionsScreens) {
  if (!HasProgram("Xvfb") || !HasProgram("openbox") || !HasProgram("xdotool"))
    GTEST_SKIP() << "Xvfb, openbox or xdotool is missing";
  if (controlsfix::DefaultPack().empty()) GTEST_SKIP() << "the default content pack is not built";
  controlsfix::Scratch scratch;
  const std::string strCommand = TitleScriptCommand(scratch, "menu.sh", MenuScript);
  ASSERT_EQ(std::system(strCommand.c_str()), 0);
  std::vector<fs::path> shots;
  for (const auto& entry : fs::directory_iterator(scratch.Path() / "pictures" / "tagfight")) shots.push_back(entry.path());
  ASSERT_EQ(shots.size(), 2u) << shellfix::ReadFileText(scratch.Path() / "err.txt");
  std::sort(shots.begin(), shots.end());
  const std::string strMenu = shellfix::ReadFileText(shots[0]), strOptions = shellfix::ReadFileText(shots[1]);
  for (const std::string* pPng : {&strMenu, &strOptions}) {
    ASSERT_GT(pPng->size(), 24u);
    EXPECT_EQ(pPng->substr(16, 8), std::string("\0\0\x02\x80\0\0\x01\xe0", 8));
  }
  EXPECT_NE(strMenu, strOptions);
  // Left on the first row turned the music down, and it was saved.
  EXPECT_NE(shellfix::ReadFileText(scratch.Path() / "tagfight.ini").find("music = 90"), std::string::npos);
  // For a look at them: kept beside the build when asked.
  if (const char* szKeep = std::getenv("TAGFIGHT_KEEP_SCREENSHOTS")) {
    fs::copy_file(shots[0], fs::path(szKeep) / "game_menu.png", fs::copy_options::overwrite_existing);
    fs::copy_file(shots[1], fs::path(szKeep) / "options.png", fs::copy_options::overwrite_existing);
  }
}

}  // namespace

namespace {

// The online screen in the window: F10, Online, a screenshot; a port typed
// and Enter: the host's waiting screen, another; Esc gives up, and the game
// is back on the online screen saying so, a third.
constexpr const char* OnlineScript = R"sh(
# Each picture a while after its keys (a loaded machine, a sanitizer build).
shot() {
  sleep 2
  xdotool key F12
  for i in $(seq 50); do [ "$(ls pictures/tagfight/*.png 2> /dev/null | wc -l)" -ge $1 ] && break; sleep 0.1; done
}
xdotool key F10 Down Return
shot 1
xdotool key BackSpace BackSpace BackSpace BackSpace
xdotool type --delay 50 "$4"
xdotool key Return
shot 2
xdotool key Escape
shot 3
)sh";

TEST(RealWindow, OnlineScreenHostsAndComesBack) {
  if (!HasProgram("Xvfb") || !HasProgram("openbox") || !HasProgram("xdotool"))
    GTEST_SKIP() << "Xvfb, openbox or xdotool is missing";
  if (controlsfix::DefaultPack().empty()) GTEST_SKIP() << "the default content pack is not built";
  controlsfix::Scratch scratch;
  const std::string strPort = std::to_string(gameproc::FreeLoopbackPort());
  // The host asks no router: the test talks to loopback only.
  scratch.Write("tagfight.ini", "[online]\nport_mapping = no\n");
  const std::string strCommand = TitleScriptCommand(scratch, "online.sh", OnlineScript, strPort);
  ASSERT_EQ(std::system(strCommand.c_str()), 0);
  std::vector<fs::path> shots;
  for (const auto& entry : fs::directory_iterator(scratch.Path() / "pictures" / "tagfight")) shots.push_back(entry.path());
  ASSERT_EQ(shots.size(), 3u) << shellfix::ReadFileText(scratch.Path() / "err.txt");
  std::sort(shots.begin(), shots.end());
  std::vector<std::string> pngs;
  for (const fs::path& shot : shots) {
    pngs.push_back(shellfix::ReadFileText(shot));
    ASSERT_GT(pngs.back().size(), 24u);
    EXPECT_EQ(pngs.back().substr(16, 8), std::string("\0\0\x02\x80\0\0\x01\xe0", 8));
  }
  // The screen, the waiting screen, the screen again with the session's message.
  EXPECT_NE(pngs[0], pngs[1]);
  EXPECT_NE(pngs[1], pngs[2]);
  EXPECT_NE(pngs[0], pngs[2]);
  const std::string strErr = shellfix::ReadFileText(scratch.Path() / "err.txt");
  EXPECT_NE(strErr.find("waiting for a player on UDP port " + strPort + " "), std::string::npos) << strErr;
  if (const char* szKeep = std::getenv("TAGFIGHT_KEEP_SCREENSHOTS"))
    for (std::size_t i = 0; i < shots.size(); ++i)
      fs::copy_file(shots[i], fs::path(szKeep) / ("online_" + std::to_string(i) + ".png"), fs::copy_options::overwrite_existing);
}

}  // namespace
