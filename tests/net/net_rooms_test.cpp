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

namespace {

// The online screen with the lobby of --lobby (none in the settings): Browse
// rooms lists the room a host listed, with its name; Enter joins it by its
// code, which the last ten keep; Spectate by room code then offers that code
// (Left) and watches the room. A lobby that does not answer is said.
TEST(OnlineRooms, TheOnlineScreenBrowsesTheListedRoomsJoinsOneAndWatchesItByItsKeptCode) {
  fs::path dir = scratch::NewDir("online-rooms-browse");
  const std::string strLobbyPort = std::to_string(FreeLoopbackPort()), strLobby = "127.0.0.1:" + strLobbyPort;
  lobbyproc::Lobby lobby = lobbyproc::Start(dir / "lobby.err", {"--bind", "127.0.0.1", "--port", strLobbyPort, "--list-rooms"});
  ASSERT_TRUE(lobbyproc::Answers(std::stoi(strLobbyPort), 5000));
  Game host = Start(dir, "host", {"--host", std::to_string(FreeLoopbackPort()), "--lobby", strLobby, "--room-name", "Friday fights",
                                  "--quit-after", "16000"}, "");
  const std::string strCode = WaitForCode(host, 5000);
  ASSERT_EQ(strCode.size(), 6u) << Read(host.Err);
  // To Browse rooms (the eighth entry with a lobby), ask, join the first
  // room; leave on the select screen; up to Spectate by room code, the
  // kept code, watch.
  const std::string strScreen = "0 tap Space\n0 tap Space\n1000 tap F10\n1100 tap Down\n1200 tap Enter\n";
  std::string strKeys = strScreen;
  for (int i = 0; i < 7; ++i) strKeys += std::to_string(1300 + 10 * i) + " tap Down\n";
  strKeys += "1400 tap Enter\n2000 tap Enter\n4500 tap Esc\n6000 tap Up\n6010 tap Up\n6100 tap Left\n6200 tap Enter\n";
  setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
  Game guest = Start(dir, "guest", {"--lobby", strLobby, "--quit-after", "9000"}, strKeys);
  unsetenv("XDG_STATE_HOME");
  EXPECT_EQ(Finish(guest, 30000), 0) << Read(guest.Err);
  // A lobby nobody runs: the list does not come, and the screen says why.
  Game asker = Start(dir, "asker", {"--lobby", "127.0.0.1:" + std::to_string(FreeLoopbackPort()), "--quit-after", "6000"},
                     strScreen.substr(0, strScreen.size()) + "1300 tap Up\n1310 tap Up\n1320 tap Up\n1400 tap Enter\n");
  EXPECT_EQ(Finish(asker, 30000), 0) << Read(asker.Err);
  kill(host.Pid, SIGTERM);
  EXPECT_EQ(Finish(host, 10000), 0) << Read(host.Err);
  EXPECT_EQ(lobbyproc::Stop(lobby), 0);

  const std::string strTrace = Read(guest.Trace);
  const std::size_t nList = strTrace.find("\"what\":\"rooms\",\"count\":1,\"text\":\"\"");
  const std::size_t nJoin = strTrace.find("\"ev\":\"screen\",\"name\":\"online_room_join\"");
  const std::size_t nWatch = strTrace.find("\"ev\":\"screen\",\"name\":\"online_room_spectate\"");
  ASSERT_NE(nList, std::string::npos) << strTrace.substr(0, 3000);
  ASSERT_NE(nJoin, std::string::npos) << Read(guest.Err);
  ASSERT_NE(nWatch, std::string::npos) << Read(guest.Err);
  EXPECT_LT(nList, nJoin);
  EXPECT_LT(nJoin, nWatch);
  EXPECT_NE(strTrace.find("\"what\":\"join\",\"room\":\"" + strCode + "\"", nJoin), std::string::npos) << Read(guest.Err);
  EXPECT_NE(strTrace.find("\"what\":\"spectate\",\"room\":\"" + strCode + "\"", nWatch), std::string::npos) << Read(guest.Err);
  EXPECT_NE(Read(host.Err).find("a player joined"), std::string::npos) << Read(host.Err);
  EXPECT_EQ(Read(dir / "state" / "tagfight" / "recent-hosts.txt"), "room " + strCode + "\n");
  EXPECT_EQ(Events(asker.Trace, "\"what\":\"rooms\",\"count\":0,\"text\":\"the lobby does not answer\"").size(), 1u)
      << Read(asker.Trace);
}

}  // namespace
