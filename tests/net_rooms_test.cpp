// Room codes end to end on loopback: tagfight-lobby, a host that registers
// and shows its code, a guest that joins by the code; they play a match to
// its end with the same confirmed ticks, and the path taken is traced. A
// guest with a code nobody holds is told so and goes back to the title.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>

#include "game_process.h"
#include "lobby_process.h"
#include "scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace gameproc;

// The room code the host printed, waiting at most nLimitMs for it.
std::string WaitForCode(const Game& host, int nLimitMs) {
  const std::regex code("room code ([A-Z]{6})");
  for (int n = 0; n < nLimitMs / 50; ++n) {
    std::smatch match;
    const std::string strErr = Read(host.Err);
    if (std::regex_search(strErr, match, code)) return match[1];
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return "";
}

TEST(OnlineRooms, HostAndGuestMeetByCodeAndPlayAMatchToItsEnd) {
  fs::path dir = scratch::NewDir("online-rooms");
  const std::string strLobby = "127.0.0.1:" + std::to_string(FreeLoopbackPort());
  lobbyproc::Lobby lobby = lobbyproc::Start(dir / "lobby.err", {"--bind", "127.0.0.1", "--port", strLobby.substr(10)});
  ASSERT_TRUE(lobbyproc::Answers(std::stoi(strLobby.substr(10)), 5000));
  Game host = Start(dir, "host", {"--host", std::to_string(FreeLoopbackPort()), "--lobby", strLobby, "--seed", "3", "--quit-after", "16000"},
                    "3500 tap R\n");
  const std::string strCode = WaitForCode(host, 5000);
  ASSERT_EQ(strCode.size(), 6u) << Read(host.Err);
  Game guest = Start(dir, "guest", {"--join", strCode, "--lobby", strLobby, "--quit-after", "14000"},
                     "3000 tap R\n6000 tap Esc\n");
  EXPECT_EQ(Finish(host, 30000), 0) << Read(host.Err);
  EXPECT_EQ(Finish(guest, 30000), 0) << Read(guest.Err);
  EXPECT_EQ(lobbyproc::Stop(lobby), 0);
  // The match ended (side 2 gave up) on the same confirmed tick on both.
  std::vector<std::string> hostTicks = Ticks(host.Trace), guestTicks = Ticks(guest.Trace);
  ASSERT_GT(hostTicks.size(), 20u) << Read(host.Err) << Read(guest.Err);
  EXPECT_EQ(hostTicks, guestTicks);
  EXPECT_EQ(Events(host.Trace, "\"what\":\"room\"").size(), 1u);
  EXPECT_NE(Read(host.Trace).find("\"code\":\"" + strCode + "\""), std::string::npos);
  // On one machine the host's own address or its public one (as the lobby
  // saw it) is reached directly or punched; never relayed.
  std::vector<std::string> paths = Events(guest.Trace, "\"what\":\"path\"");
  ASSERT_EQ(paths.size(), 1u) << Read(guest.Err);
  EXPECT_EQ(paths[0].find("relayed"), std::string::npos) << paths[0];
}

TEST(OnlineRooms, AnUnknownCodeIsSaidAndTheGuestGoesBackToTheTitle) {
  fs::path dir = scratch::NewDir("online-rooms-unknown");
  const std::string strLobby = "127.0.0.1:" + std::to_string(FreeLoopbackPort());
  lobbyproc::Lobby lobby = lobbyproc::Start(dir / "lobby.err", {"--bind", "127.0.0.1", "--port", strLobby.substr(10)});
  ASSERT_TRUE(lobbyproc::Answers(std::stoi(strLobby.substr(10)), 5000));
  // Long enough for a loaded machine: the answer comes within a second.
  Game guest = Start(dir, "guest", {"--join", "aaaaaa", "--lobby", strLobby, "--quit-after", "8000"}, "");
  EXPECT_EQ(Finish(guest, 20000), 0) << Read(guest.Err);
  EXPECT_EQ(lobbyproc::Stop(lobby), 0);
  EXPECT_NE(Read(guest.Err).find("no room has this code"), std::string::npos) << Read(guest.Err);
  // On the title menu (screen state 0) it was, and there it stays.
  ASSERT_EQ(Events(guest.Trace, "\"ev\":\"msgbox\"").size(), 1u);
  std::vector<std::string> screens = Events(guest.Trace, "\"ev\":\"screen\"");
  ASSERT_FALSE(screens.empty());
  EXPECT_EQ(screens.back(), ",\"ev\":\"screen\",\"state\":0}");
}

}  // namespace
