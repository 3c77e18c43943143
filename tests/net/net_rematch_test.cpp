// Rematches between two real game processes over a lossy, slow link (a
// relay on loopback with delay, jitter and loss): five matches in a row,
// each left by both sides on the same confirmed tick, so both traces hold
// the same ticks, match for match, and the session goes on to the end.
#include <gtest/gtest.h>

#include <string>

#include "game_process.h"
#include "scratch_dir.h"
#include "udp_relay.h"

namespace {

namespace fs = std::filesystem;
using namespace gameproc;

constexpr int Matches = 5;
constexpr int FirstMs = 3000, CycleMs = 10000;

// Each cycle: both confirm their fighter on the select screen, the guest
// forfeits the match with Esc a little later (the match then plays out its
// end), and the next cycle starts on the select screen again.
std::string Script(bool bHost) {
  std::string str;
  for (int n = 0; n < Matches; ++n) {
    int t = FirstMs + n * CycleMs;
    str += std::to_string(t + (bHost ? 0 : 300)) + " tap R\n";
    if (!bHost) str += std::to_string(t + 2200) + " tap Esc\n";
  }
  return str;
}

TEST(OnlineRematch, FiveMatchesInARowOverALossyLink) {
  fs::path dir = scratch::NewDir("online-rematch");
  int nPort = FreeLoopbackPort();
  UdpRelay relay(nPort, {30, 10, 5, 7});
  const std::string strQuit = std::to_string(FirstMs + Matches * CycleMs);
  Game host = Start(dir, "host", {"--host", std::to_string(nPort), "--quit-after", strQuit}, Script(true));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  Game guest = Start(dir, "guest", {"--join", "127.0.0.1:" + std::to_string(relay.Port()), "--quit-after", strQuit},
                     Script(false));
  const int nLimit = FirstMs + Matches * CycleMs + 20000;
  EXPECT_EQ(Finish(host, nLimit), 0) << Read(host.Err);
  EXPECT_EQ(Finish(guest, nLimit), 0) << Read(guest.Err);
  const std::vector<std::string> hostMatches = Events(host.Trace, "\"what\":\"match\"");
  EXPECT_EQ(hostMatches.size(), static_cast<std::size_t>(Matches)) << Read(host.Err) << Read(guest.Err);
  EXPECT_EQ(Events(guest.Trace, "\"what\":\"match\""), hostMatches);
  // Every match ended on both sides, on the same confirmed tick.
  EXPECT_EQ(Events(host.Trace, "\"what\":\"summary\"").size(), static_cast<std::size_t>(Matches));
  EXPECT_EQ(Events(guest.Trace, "\"what\":\"summary\"").size(), static_cast<std::size_t>(Matches));
  const std::vector<std::string> hostTicks = Ticks(host.Trace);
  EXPECT_GT(hostTicks.size(), static_cast<std::size_t>(Matches) * 20);
  EXPECT_TRUE(hostTicks == Ticks(guest.Trace)) << hostTicks.size() << " / " << Ticks(guest.Trace).size();
  // Nobody was told the session broke while it ran.
  EXPECT_TRUE(Events(host.Trace, "\"ev\":\"msgbox\"").empty()) << Read(host.Err);
  EXPECT_EQ(Read(guest.Err).find("disagree"), std::string::npos) << Read(guest.Err);
  EXPECT_GT(relay.Passed(), 100);
}

}  // namespace
