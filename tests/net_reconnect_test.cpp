// A link lost in the middle of a match, between two real game processes: the
// guest talks to the host through a relay on loopback that drops everything
// for 10 s. Both sides pause with the countdown, the guest connects again by
// itself, the match goes on from the last confirmed tick and ends as usual:
// both traces hold the same confirmed ticks and both save the same replay.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "game_process.h"
#include "scratch_dir.h"
#include "udp_relay.h"

namespace {

namespace fs = std::filesystem;
using namespace gameproc;

std::vector<fs::path> SavedIn(const fs::path& dir) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) out.push_back(entry.path());
  return out;
}

TEST(OnlineReconnect, ATenSecondPartitionPausesTheMatchAndItGoesOn) {
  fs::path dir = scratch::NewDir("online-reconnect");
  const int nPort = FreeLoopbackPort();
  UdpRelay relay(nPort, {10, 5, 0, 3});
  // The match starts at about 4.5 s; the link is cut from 7 s to 17 s; the
  // guest forfeits at 21 s and the match plays out its end.
  Game host = Start(dir, "host", {"--host", std::to_string(nPort), "--replay-dir", (dir / "h").string(), "--quit-after", "32000"},
                    "3000 tap R\n");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  Game guest = Start(dir, "guest", {"--join", "127.0.0.1:" + std::to_string(relay.Port()), "--replay-dir", (dir / "g").string(),
                                    "--quit-after", "32000"},
                     "3300 tap R\n5000 down Left\n6000 up Left\n21000 tap Esc\n");
  std::this_thread::sleep_for(std::chrono::milliseconds(7000));
  relay.Cut(true);
  std::this_thread::sleep_for(std::chrono::milliseconds(10000));
  relay.Cut(false);
  EXPECT_EQ(Finish(host, 40000), 0) << Read(host.Err);
  EXPECT_EQ(Finish(guest, 40000), 0) << Read(guest.Err);
  const std::string strAll = Read(host.Err) + Read(guest.Err);
  // Both paused, counting down, and went on.
  for (const Game* p : {&host, &guest}) {
    const std::vector<std::string> waits = Events(p->Trace, "\"what\":\"waiting\"");
    ASSERT_GE(waits.size(), 5u) << strAll;
    EXPECT_NE(waits.front().find("\"text\":\"Waiting for the other player... 20\""), std::string::npos) << waits.front();
    EXPECT_NE(Read(p->Trace).find("\"seconds\":11"), std::string::npos) << strAll;  // 9 s and more into the pause
    EXPECT_FALSE(Events(p->Trace, "\"what\":\"resumed\"").empty()) << strAll;
    EXPECT_FALSE(Events(p->Trace, "\"what\":\"rejoined\"").empty()) << strAll;
    EXPECT_EQ(Events(p->Trace, "\"what\":\"summary\"").size(), 1u) << strAll;
  }
  // The host was never told the session broke (the guest, quitting last, is told the host left).
  EXPECT_TRUE(Events(host.Trace, "\"ev\":\"msgbox\"").empty()) << strAll;
  const std::vector<std::string> hostTicks = Ticks(host.Trace);
  EXPECT_GT(hostTicks.size(), 60u) << strAll;
  EXPECT_TRUE(hostTicks == Ticks(guest.Trace)) << hostTicks.size() << " / " << Ticks(guest.Trace).size();
  // No long run on guesses after the pause: a few ticks at most, never a second's worth.
  for (const Game* p : {&host, &guest})
    for (const std::string& e : Events(p->Trace, "\"what\":\"rollback\"")) {
      std::size_t nAt = e.find("\"depth\":");
      ASSERT_NE(nAt, std::string::npos) << e;
      EXPECT_LE(std::stoi(e.substr(nAt + 8)), 5) << e;
    }
  // One replay each, the same file.
  std::vector<fs::path> saved[2] = {SavedIn(dir / "h"), SavedIn(dir / "g")};
  ASSERT_EQ(saved[0].size(), 1u) << strAll;
  ASSERT_EQ(saved[1].size(), 1u) << strAll;
  EXPECT_EQ(saved[0][0].filename(), saved[1][0].filename());
  EXPECT_TRUE(Read(saved[0][0]) == Read(saved[1][0]));
}

}  // namespace
