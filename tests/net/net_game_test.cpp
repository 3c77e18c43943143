// Two real game processes playing each other over ENet on 127.0.0.1 (the
// headless harness on the real clock), and a third watching: all traces
// hold the same confirmed ticks; a player who leaves or vanishes ends the match on the other side
// with a message, and nothing hangs. Every run is bounded by --quit-after
// and a kill after a deadline.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "game_process.h"
#include "udp_relay.h"
#include "scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace gameproc;

// Both choose at once: the host confirms side 1 with R, the guest side 2
// with R too (each steers its own side with either key set).
// (Late enough that a slow start of either process still finds both joined.)
const char* HostScript = "3000 tap R\n4500 down D\n5500 up D\n5700 tap F\n";
const char* GuestScript = "3300 tap R\n4800 down Left\n5300 tap Home\n5600 up Left\n";

TEST(OnlineGame, TwoProcessesPlayTheSameMatch) {
  fs::path dir = scratch::NewDir("online-game");
  std::string strPort = std::to_string(FreeLoopbackPort());
  Game host = Start(dir, "host", {"--host", strPort, "--quit-after", "11000"}, HostScript);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  Game guest = Start(dir, "guest", {"--join", "127.0.0.1:" + strPort, "--quit-after", "13000"}, GuestScript);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  // A spectator that presses keys of both sets: they never reach the match.
  Game watcher = Start(dir, "watcher", {"--spectate", "127.0.0.1:" + strPort, "--quit-after", "13000"},
                       "3100 tap R\n3400 tap Home\n4600 down A\n5100 up A\n6000 tap End\n");
  EXPECT_EQ(Finish(host, 30000), 0) << Read(host.Err);
  EXPECT_EQ(Finish(guest, 30000), 0) << Read(guest.Err);
  EXPECT_EQ(Finish(watcher, 30000), 0) << Read(watcher.Err);
  std::vector<std::string> hostTicks = Ticks(host.Trace), guestTicks = Ticks(guest.Trace);
  // The two may stop a few confirmed ticks apart; what both confirmed is the same.
  std::size_t n = std::min(hostTicks.size(), guestTicks.size());
  ASSERT_GT(n, 20u) << Read(host.Err) << Read(guest.Err);
  hostTicks.resize(n);
  guestTicks.resize(n);
  EXPECT_EQ(hostTicks, guestTicks);
  // The keys made it into the match: side 1 moved right, side 2 left.
  EXPECT_NE(hostTicks.front(), hostTicks.back());
  EXPECT_EQ(Read(host.Trace).find("\"what\":\"resync\""), std::string::npos);
  EXPECT_NE(Read(guest.Err).find("The other player left."), std::string::npos) << Read(guest.Err);
  // The spectator saw the same ticks, behind the players.
  std::vector<std::string> watched = Ticks(watcher.Trace);
  ASSERT_GT(watched.size(), 10u) << Read(watcher.Err);
  ASSERT_LE(watched.size(), hostTicks.size() + 0u);
  EXPECT_EQ(watched, std::vector<std::string>(hostTicks.begin(), hostTicks.begin() + static_cast<std::ptrdiff_t>(watched.size())));
}

// Smooth motion online: a guest 80 ms away (each way, through a relay on
// loopback) predicts the host's keys and corrects itself, and its
// pictures still come at 60 a second, moving between the ticks, while
// both sides confirm the same ticks.
TEST(OnlineGame, SmoothMotionMovesBetweenThePredictedTicks) {
  fs::path dir = scratch::NewDir("online-smooth");
  const int nPort = FreeLoopbackPort();
  UdpRelay relay(nPort, {80, 10, 0, 5});
  // Both walk one way, then back, and so on: the camera and the fighters
  // move all through the match.
  const char* szHost = "3000 tap R\n5000 down A\n6200 up A\n6200 down D\n7400 up D\n7400 down A\n8600 up A\n8600 down D\n";
  const char* szGuest =
      "3300 tap R\n5000 down Left\n6200 up Left\n6200 down Right\n7400 up Right\n7400 down Left\n8600 up Left\n"
      "8600 down Right\n";
  Game host = Start(dir, "host", {"--host", std::to_string(nPort), "--net-delay", "0", "--quit-after", "11000"}, szHost);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const fs::path frames = dir / "frames";
  fs::create_directories(frames);
  Game guest = Start(dir, "guest",
                     {"--join", "127.0.0.1:" + std::to_string(relay.Port()), "--net-delay", "0", "--motion", "smooth",
                      "--frames", frames.string(), "--quit-after", "11000"},
                     szGuest);
  EXPECT_EQ(Finish(host, 30000), 0) << Read(host.Err);
  EXPECT_EQ(Finish(guest, 30000), 0) << Read(guest.Err);
  std::vector<std::string> hostTicks = Ticks(host.Trace), guestTicks = Ticks(guest.Trace);
  const std::size_t n = std::min(hostTicks.size(), guestTicks.size());
  ASSERT_GT(n, 15u) << Read(host.Err) << Read(guest.Err);
  hostTicks.resize(n);
  guestTicks.resize(n);
  EXPECT_EQ(hostTicks, guestTicks);
  const std::vector<std::string> summary = Events(guest.Trace, "\"what\":\"summary\"");
  ASSERT_EQ(summary.size(), 1u);
  EXPECT_EQ(summary[0].find("\"rollbacks\":0,"), std::string::npos) << summary[0];

  // The guest's match: from its first confirmed tick to its last.
  std::vector<long long> tickTimes;
  {
    std::ifstream in(guest.Trace);
    for (std::string strLine; std::getline(in, strLine);)
      if (strLine.find("\"ev\":\"tick\"") != std::string::npos) tickTimes.push_back(std::atoll(strLine.c_str() + 5));
  }
  ASSERT_GT(tickTimes.size(), 15u);
  std::vector<std::pair<long long, fs::path>> pictures;
  for (const fs::directory_entry& entry : fs::directory_iterator(frames))
    pictures.emplace_back(std::atoll(entry.path().filename().string().c_str() + 1), entry.path());
  std::sort(pictures.begin(), pictures.end());
  long long nShown = 0, nChanges = 0;
  std::string strLast;
  for (const auto& [nTime, path] : pictures) {
    if (nTime < tickTimes.front() || nTime > tickTimes.back()) continue;
    const std::string strPicture = Read(path);
    ++nShown;
    nChanges += strPicture != strLast ? 1 : 0;
    strLast = strPicture;
  }
  const long long nSpanMs = tickTimes.back() - tickTimes.front();
  // 60 a second on the real clock of a loaded machine: at least 3 in 4 of them.
  EXPECT_GE(nShown, nSpanMs * 60 / 1000 * 3 / 4) << nSpanMs << " ms";
  // With ticks a picture changes once a tick at most.
  const long long nTicks = static_cast<long long>(tickTimes.size());
  EXPECT_GE(nChanges, nTicks * 3) << nTicks << " ticks";
}

struct GoneCase {
  const char* Name;
  const char* GuestScript;
  bool Kill;            // the guest vanishes instead of closing its window
  const char* HostSees;
};

class OnlineGoneTest : public testing::TestWithParam<GoneCase> {};

TEST_P(OnlineGoneTest, TheOtherSideIsToldAndGoesBackToTheTitle) {
  const GoneCase& c = GetParam();
  fs::path dir = scratch::NewDir("online-gone");
  std::string strPort = std::to_string(FreeLoopbackPort());
  // A vanished guest is waited for (it may come back) for 20 s.
  Game host = Start(dir, "host", {"--host", strPort, "--replay-dir", (dir / "h").string(), "--quit-after", "34000"}, HostScript);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  Game guest = Start(dir, "guest", {"--join", "127.0.0.1:" + strPort, "--quit-after", "7000"}, c.GuestScript);
  if (c.Kill) {
    std::this_thread::sleep_for(std::chrono::milliseconds(6000));
    kill(guest.Pid, SIGKILL);
  }
  Finish(guest, 15000);
  EXPECT_EQ(Finish(host, 50000), 0);
  std::string strErr = Read(host.Err);
  EXPECT_NE(strErr.find(c.HostSees), std::string::npos) << strErr;
  // Back on the title menu (screen state 0) after the message.
  std::string strTrace = Read(host.Trace);
  std::size_t nBox = strTrace.find("\"ev\":\"msgbox\"");
  ASSERT_NE(nBox, std::string::npos);
  EXPECT_NE(strTrace.find("\"ev\":\"screen\",\"state\":0", nBox), std::string::npos);
  if (!c.Kill) return;
  // The match's replay is saved up to the last confirmed tick, and checks out.
  std::vector<fs::path> saved;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir / "h", ec)) saved.push_back(entry.path());
  ASSERT_EQ(saved.size(), 1u) << strErr;
  Game verify = Start(dir, "verify", {"--replay", saved[0].string(), "--verify"}, "");
  EXPECT_EQ(Finish(verify, 30000), 0) << Read(verify.Err);
}

INSTANTIATE_TEST_SUITE_P(Ways, OnlineGoneTest,
                         testing::Values(GoneCase{"ClosesInTheMatch", GuestScript, false, "The other player left."},
                                         GoneCase{"VanishesInTheMatch", GuestScript, true, "the other player"}),
                         [](const testing::TestParamInfo<GoneCase>& info) { return std::string(info.param.Name); });

}  // namespace

namespace {

// A host with --seed and a guest without start their matches differently
// on their own; both start from the host's state instead, so the match
// needs no resync and the two replays are one file: the same name, the
// same bytes, and it verifies offline.
TEST(OnlineGame, BothSidesSaveTheSameReplay) {
  fs::path dir = scratch::NewDir("online-replay");
  std::string strPort = std::to_string(FreeLoopbackPort());
  Game host = Start(dir, "host", {"--host", strPort, "--seed", "5", "--replay-dir", (dir / "h").string(), "--quit-after", "16000"},
                    "3000 tap R\n");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  Game guest = Start(dir, "guest", {"--join", "127.0.0.1:" + strPort, "--replay-dir", (dir / "g").string(), "--quit-after", "16000"},
                     "3300 tap R\n6500 tap Esc\n");
  EXPECT_EQ(Finish(host, 30000), 0) << Read(host.Err);
  EXPECT_EQ(Finish(guest, 30000), 0) << Read(guest.Err);
  EXPECT_TRUE(Events(host.Trace, "\"what\":\"resync\"").empty()) << Read(guest.Err);
  EXPECT_TRUE(Events(guest.Trace, "\"what\":\"resync\"").empty()) << Read(guest.Err);
  std::vector<fs::path> saved[2];
  for (int n = 0; n < 2; ++n) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir / (n == 0 ? "h" : "g"), ec)) saved[n].push_back(entry.path());
    ASSERT_EQ(saved[n].size(), 1u) << Read(host.Err) << Read(guest.Err);
  }
  EXPECT_EQ(saved[0][0].filename(), saved[1][0].filename());
  EXPECT_TRUE(Read(saved[0][0]) == Read(saved[1][0]));
  Game verify = Start(dir, "verify", {"--replay", saved[1][0].string(), "--verify"}, "");
  EXPECT_EQ(Finish(verify, 30000), 0) << Read(verify.Err);
}

}  // namespace

namespace {

// Both games ended by themselves, and the confirmed ticks both hold (more
// than nLeast) are the same.
void ExpectTheSameMatch(Game& host, Game& guest, std::size_t nLeast) {
  EXPECT_EQ(Finish(host, 30000), 0) << Read(host.Err);
  EXPECT_EQ(Finish(guest, 30000), 0) << Read(guest.Err);
  std::vector<std::string> hostTicks = Ticks(host.Trace), guestTicks = Ticks(guest.Trace);
  const std::size_t n = std::min(hostTicks.size(), guestTicks.size());
  ASSERT_GT(n, nLeast) << Read(host.Err) << Read(guest.Err);
  hostTicks.resize(n);
  guestTicks.resize(n);
  EXPECT_TRUE(hostTicks == guestTicks);
}

// The time of a trace line ({"t":N,...}).
long long TimeOf(const std::string& strLine) { return std::stoll(strLine.substr(5)); }

// Where side 2's first fighter stands in a tick line (the second "x").
int SecondX(const std::string& strLine) {
  const std::size_t nFirst = strLine.find("\"x\":");
  const std::size_t nSecond = nFirst == std::string::npos ? nFirst : strLine.find("\"x\":", nFirst + 1);
  return nSecond == std::string::npos ? -1 : std::stoi(strLine.substr(nSecond + 4));
}

std::vector<std::string> Lines(const fs::path& trace) {
  std::vector<std::string> lines;
  std::ifstream in(trace);
  for (std::string strLine; std::getline(in, strLine);) lines.push_back(strLine);
  return lines;
}

// Side 2 opens the pause menu while holding Left, opens the move list from
// it, pages, lets Left go, and closes both with Esc: the match runs on under
// them on both machines (the same confirmed ticks), the keys the menu takes
// never reach the fight (the Esc presses do not forfeit) and the release of
// Left does. Then a pad's Start opens the menu again and its b closes it.
TEST(OnlineGame, ThePauseMenuLetsTheMatchRunOn) {
  fs::path dir = scratch::NewDir("online-pause");
  std::string strPort = std::to_string(FreeLoopbackPort());
  Game host = Start(dir, "host", {"--host", strPort, "--quit-after", "13000"}, "3000 tap R\n");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  Game guest = Start(dir, "guest", {"--join", "127.0.0.1:" + strPort, "--quit-after", "12000"},
                     "3300 tap R\n5000 down Left\n5400 tap P\n5700 tap Down\n5900 tap Enter\n6300 tap Right\n"
                     "6700 up Left\n7000 tap Esc\n7300 tap Esc\n7500 pad 1 add\n7600 pad 1 down start\n"
                     "7620 pad 1 up start\n8000 pad 1 down b\n8020 pad 1 up b\n");
  ASSERT_NO_FATAL_FAILURE(ExpectTheSameMatch(host, guest, 40));
  EXPECT_TRUE(Events(guest.Trace, "\"what\":\"resync\"").empty()) << Read(guest.Err);
  // The menu twice, one move list, and ticks all the while they were open.
  const std::vector<std::string> lines = Lines(guest.Trace);
  long long nMenuAt = -1, nTicksOpen = 0, nTicksAfter = 0;
  int nMenus = 0, nMoveLists = 0;
  std::vector<int> xAfter;
  for (const std::string& strLine : lines) {
    if (strLine.find("\"ev\":\"screen\",\"name\":\"pause_menu\"") != std::string::npos) ++nMenus, nMenuAt = TimeOf(strLine);
    if (strLine.find("\"ev\":\"screen\",\"name\":\"moves\"") != std::string::npos) ++nMoveLists;
    if (strLine.find("\"ev\":\"tick\"") == std::string::npos || nMenuAt < 0) continue;
    (TimeOf(strLine) < 7300 ? nTicksOpen : nTicksAfter) += 1;
    if (TimeOf(strLine) >= 7300) xAfter.push_back(SecondX(strLine));
  }
  // Left was let go in the fight too: side 2 stands from then on.
  ASSERT_FALSE(xAfter.empty());
  EXPECT_EQ(xAfter.front(), xAfter.back());
  EXPECT_EQ(nMenus, 2);
  EXPECT_EQ(nMoveLists, 1);
  EXPECT_GT(nTicksOpen, 10);  // a tick every 130 ms
  // No forfeit: the match still ran when the guest left, 4.7 s after the
  // Esc presses (a forfeit ends it with its summary before then).
  EXPECT_GT(nTicksAfter, 25);
  EXPECT_TRUE(Events(guest.Trace, "\"what\":\"summary\"").empty()) << Read(guest.Err);
  EXPECT_NE(Read(host.Err).find("The other player left."), std::string::npos) << Read(host.Err);
}

}  // namespace

namespace {

// The keys that open the online screen from the title menu (after the intro).
const char* ToOnlineScreen = "0 tap Space\n0 tap Space\n1000 tap F10\n1100 tap Down\n1200 tap Enter\n";

// The keys that type strText from nAt on, one every 10 ms (':' on its
// unshifted key, as a player types it).
std::string Typing(const std::string& strText, int nAt) {
  std::string str;
  for (char c : strText) {
    const std::string strKey = c == '.' ? "Period" : c == ':' ? "Semicolon" : std::string(1, c);
    str += std::to_string(nAt) + " tap " + strKey + "\n";
    nAt += 10;
  }
  return str;
}

// Both players start from the online screen, in the game they run: the host
// on a typed port, the guest by a typed address. They play a match (the
// same confirmed ticks on both), the guest leaves on the select screen, and
// both are back on the online screen, the host told why; the address
// joined is kept for the next time. A spectator starts from its online
// screen as well, and is back there when the session it watched ends.
TEST(OnlineGame, FromTheOnlineScreenAndBackThere) {
  fs::path dir = scratch::NewDir("online-screen");
  const std::string strPort = std::to_string(FreeLoopbackPort());
  Game host = Start(dir, "host", {"--quit-after", "17000"},
                    std::string(ToOnlineScreen) + "1300 tap Backspace\n1310 tap Backspace\n1320 tap Backspace\n"
                        "1330 tap Backspace\n" + Typing(strPort, 1400) + "1600 tap Enter\n3200 tap R\n");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
  Game guest = Start(dir, "guest", {"--quit-after", "16000"},
                     std::string(ToOnlineScreen) + "1300 tap Down\n" + Typing("127.0.0.1:" + strPort, 1400) +
                         "1800 tap Enter\n3500 tap R\n6000 tap Esc\n13500 tap Esc\n");
  unsetenv("XDG_STATE_HOME");
  // A spectator from the online screen too (the Join entry's address, then Spectate).
  Game watcher = Start(dir, "watcher", {"--quit-after", "16000"},
                       std::string(ToOnlineScreen) + "1300 tap Down\n" + Typing("127.0.0.1:" + strPort, 1400) +
                           "1700 tap Down\n1800 tap Enter\n");
  EXPECT_EQ(Finish(watcher, 30000), 0) << Read(watcher.Err);
  ASSERT_NO_FATAL_FAILURE(ExpectTheSameMatch(host, guest, 20));
  for (const Game* pGame : {&host, &guest}) {
    const std::string strTrace = Read(pGame->Trace);
    const char* szPart = pGame == &host ? "\"name\":\"online_host\"" : "\"name\":\"online_join\"";
    const std::size_t nStart = strTrace.find(szPart), nMatch = strTrace.find("\"what\":\"summary\"");
    const std::size_t nBye = strTrace.find("\"what\":\"bye\""), nBack = strTrace.find("\"name\":\"online\"", nStart);
    ASSERT_NE(nStart, std::string::npos) << strTrace.substr(0, 2000);
    ASSERT_NE(nMatch, std::string::npos) << Read(pGame->Err);
    ASSERT_NE(nBye, std::string::npos) << Read(pGame->Err);
    // The match, then the end of the session, then the online screen: no
    // message box, and no second program.
    EXPECT_LT(nStart, nMatch);
    EXPECT_LT(nMatch, nBye);
    EXPECT_LT(nBye, nBack);
    EXPECT_EQ(strTrace.find("\"ev\":\"msgbox\""), std::string::npos);
  }
  // The spectator saw the players' ticks, and is back on its online screen
  // when the session it watched ended.
  const std::vector<std::string> watched = Ticks(watcher.Trace), hostTicks = Ticks(host.Trace);
  ASSERT_GT(watched.size(), 10u) << Read(watcher.Err);
  EXPECT_TRUE(watched == std::vector<std::string>(hostTicks.begin(), hostTicks.begin() + static_cast<std::ptrdiff_t>(std::min(watched.size(), hostTicks.size()))));
  const std::string strWatch = Read(watcher.Trace);
  const std::size_t nWatch = strWatch.find("\"name\":\"online_spectate\"");
  ASSERT_NE(nWatch, std::string::npos);
  EXPECT_NE(strWatch.find("\"name\":\"online\"", nWatch), std::string::npos) << Read(watcher.Err);
  // The host was told why (the bye's text is not empty).
  EXPECT_EQ(Read(host.Trace).find("\"what\":\"bye\",\"text\":\"\""), std::string::npos) << Read(host.Err);
  EXPECT_EQ(Read(dir / "state" / "tagfight" / "recent-hosts.txt"), "127.0.0.1:" + strPort + "\n");
}

}  // namespace
