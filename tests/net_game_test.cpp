// Two real game processes playing each other over ENet on 127.0.0.1 (the
// headless harness on the real clock), and a third watching: all traces
// hold the same confirmed ticks; a player who leaves or vanishes ends the match on the other side
// with a message, and nothing hangs. Every run is bounded by --quit-after
// and a kill after a deadline.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "game_process.h"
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
  Game host = Start(dir, "host", {"--host", strPort, "--quit-after", "34000"}, HostScript);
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
