// The rollback session between two toy games over the simulated link: both
// records of confirmed ticks agree with each other and with an offline run
// of the same inputs, whatever the link does; a determinism fault is mended
// by a resync; a silent or vanished peer ends the match; hostile packets
// change nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "net/rollback_session.h"
#include "net/sim_link.h"
#include "net_toy_game.h"

namespace {

constexpr int HostEnd = 0, GuestEnd = 1;

struct LinkCase {
  const char* Name;
  SimLinkSettings Link;
  int InputDelay;
};

struct Pair {
  explicit Pair(const SimLinkSettings& link, int nInputDelay = 0, int nEnds = 2) : Net(nEnds, link) {
    Net.Connect(HostEnd, GuestEnd);
    RollbackSettings host{1, GuestEnd, nInputDelay, 130, 1};
    RollbackSettings guest{2, HostEnd, nInputDelay, 130, 1};
    Host = std::make_unique<RollbackSession>(HostGame, Net.Endpoint(HostEnd), host, 0);
    Guest = std::make_unique<RollbackSession>(GuestGame, Net.Endpoint(GuestEnd), guest, 0);
  }
  // Runs both sides on the virtual clock, 1 ms a step, until both have
  // confirmed nTicks or a session ends (bounded by the time the ticks need).
  void Run(std::uint32_t nTicks, bool bGuestSilent = false) { RunUntil(Net.Now() + static_cast<long long>(nTicks) * 260 + 25000, nTicks, bGuestSilent); }
  // The same until nEnd on the virtual clock (nTicks 0: no early stop but a
  // session's end); notes the longest pause either side showed.
  void RunUntil(long long nEnd, std::uint32_t nTicks, bool bGuestSilent = false) {
    while (Net.Now() < nEnd) {
      long long now = Net.Now();
      PumpRollbackLink(Net.Endpoint(HostEnd), GuestEnd, *Host, now);
      if (!bGuestSilent) PumpRollbackLink(Net.Endpoint(GuestEnd), HostEnd, *Guest, now);
      Host->Update(now, ToyPlayerInput(1, Host->TicksRun(), 7));
      if (!bGuestSilent) Guest->Update(now, ToyPlayerInput(2, Guest->TicksRun(), 7));
      HostWaited = std::max(HostWaited, Host->WaitingSeconds(now));
      GuestWaited = std::max(GuestWaited, Guest->WaitingSeconds(now));
      if (Host->GetState() != RollbackSession::State::Running && (bGuestSilent || Guest->GetState() != RollbackSession::State::Running))
        return;
      if (nTicks > 0 && Host->TicksConfirmed() >= nTicks && (bGuestSilent || Guest->TicksConfirmed() >= nTicks)) return;
      Net.AdvanceTo(now + 1);
    }
  }
  SimNetwork Net;
  ToyGame HostGame, GuestGame;
  std::unique_ptr<RollbackSession> Host, Guest;
  int HostWaited = 0, GuestWaited = 0;  // the most seconds left a pause showed
};

std::vector<ToyTick> First(const std::vector<ToyTick>& ticks, std::size_t n) {
  return {ticks.begin(), ticks.begin() + static_cast<std::ptrdiff_t>(std::min(n, ticks.size()))};
}

class RollbackLinkTest : public testing::TestWithParam<LinkCase> {};

TEST_P(RollbackLinkTest, BothSidesConfirmTheOfflineRun) {
  const LinkCase& c = GetParam();
  Pair pair(c.Link, c.InputDelay);
  constexpr std::uint32_t Ticks = 400;
  pair.Run(Ticks);
  ASSERT_GE(pair.HostGame.Confirmed.size(), Ticks);
  ASSERT_GE(pair.GuestGame.Confirmed.size(), Ticks);
  // Confirmed ticks come once each, in order.
  for (std::size_t t = 0; t < pair.HostGame.Confirmed.size(); ++t) ASSERT_EQ(pair.HostGame.Confirmed[t].Tick, t);
  EXPECT_EQ(First(pair.HostGame.Confirmed, Ticks), First(pair.GuestGame.Confirmed, Ticks));
  EXPECT_EQ(First(pair.HostGame.Inputs.size() > 0 ? ReplayToyGame(pair.HostGame.Inputs) : std::vector<ToyTick>{}, Ticks),
            First(pair.HostGame.Confirmed, Ticks));
  EXPECT_EQ(pair.Host->Stats().Resyncs + pair.Guest->Stats().Resyncs, 0);
  EXPECT_EQ(pair.Host->Stats().PacketsIgnored + pair.Guest->Stats().PacketsIgnored, 0);
  // The players' inputs arrive as they made them, not as predicted.
  for (std::uint32_t t = 0; t < Ticks; ++t) {
    if (t >= static_cast<std::uint32_t>(c.InputDelay)) {
      ASSERT_EQ(pair.HostGame.Inputs[t][0], ToyPlayerInput(1, t - c.InputDelay, 7)) << t;
      ASSERT_EQ(pair.HostGame.Inputs[t][1], ToyPlayerInput(2, t - c.InputDelay, 7)) << t;
    }
  }
  if (c.Link.DelayMs > 0 && c.InputDelay == 0) {
    EXPECT_GT(pair.Guest->Stats().Rollbacks, 0);
    EXPECT_LE(pair.Guest->Stats().WorstRollback, MaxUnconfirmedTicks);
  }
}

INSTANTIATE_TEST_SUITE_P(Links, RollbackLinkTest,
                         testing::Values(LinkCase{"Perfect", {0, 0, 0, 0, 1}, 0},
                                         LinkCase{"Delay60Jitter20Loss5", {60, 20, 5, 0, 2}, 0},
                                         LinkCase{"DuplicatesAndReorders", {30, 90, 10, 20, 3}, 0},
                                         LinkCase{"SlowLink", {200, 40, 15, 5, 4}, 0},
                                         LinkCase{"InputDelayTwo", {60, 20, 5, 5, 5}, 2},
                                         LinkCase{"InputDelayFour", {100, 0, 0, 0, 6}, 4}),
                         [](const testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.Name); });

TEST(RollbackSession, AFaultOnTheGuestIsMendedByTheHostsState) {
  Pair pair({40, 10, 0, 0, 9});
  pair.GuestGame.FaultAtTick = 50;
  pair.Run(300);
  EXPECT_GE(pair.Host->Stats().Resyncs, 1);
  EXPECT_GE(pair.Guest->Stats().Resyncs, 1);
  // Once mended, the two sides agree again to the end.
  ASSERT_GE(pair.GuestGame.Confirmed.size(), 300u);
  EXPECT_EQ(pair.HostGame.Confirmed[299], pair.GuestGame.Confirmed[299]);
  EXPECT_NE(pair.HostGame.Confirmed[50], pair.GuestGame.Confirmed[50]);
}

TEST(RollbackSession, TheSideAheadWaitsThenASilentPeerTimesOut) {
  Pair pair({10, 0, 0, 0, 1});
  pair.Run(100, /*bGuestSilent=*/true);
  EXPECT_EQ(pair.Host->GetState(), RollbackSession::State::TimedOut);
  // It pauses after a few guessed ticks, and waits out the whole window.
  EXPECT_GT(pair.Host->TicksRun(), 0u);
  EXPECT_LE(pair.Host->TicksRun(), static_cast<std::uint32_t>(StallMs / 130 + 1));
  EXPECT_EQ(pair.Host->TicksConfirmed(), 0u);
  EXPECT_GT(pair.Host->Stats().Waits, 0);
  EXPECT_GE(pair.Net.Now(), MatchLostMs);
  EXPECT_EQ(pair.HostWaited, MatchLostMs / 1000);
}

TEST(RollbackSession, AByeEndsTheMatchACutLinkPausesItForTheWindow) {
  for (bool bBye : {false, true}) {
    Pair pair({20, 0, 0, 0, 1});
    pair.Run(30);
    long long nCut = pair.Net.Now();
    if (bBye) pair.Guest->Leave(); else pair.Net.Cut(HostEnd, GuestEnd);
    pair.Run(1000);
    EXPECT_EQ(pair.Host->GetState(), bBye ? RollbackSession::State::PeerLeft : RollbackSession::State::TimedOut);
    if (!bBye) {
      EXPECT_GE(pair.Net.Now() - nCut, MatchLostMs);
      EXPECT_TRUE(pair.Host->LinkLost());
      EXPECT_LE(pair.Host->TicksRun(), pair.Host->TicksConfirmed() + StallMs / 130 + 2);
    }
  }
}

TEST(RollbackSession, APartitionPausesBothSidesAndTheMatchGoesOnWithShortRollbacks) {
  struct Case { const char* Name; int PartitionMs; bool Over; };
  for (const Case& c : {Case{"3 s", 3000, false}, Case{"10 s", 10000, false}, Case{"25 s", 25000, true}}) {
    Pair pair({40, 10, 5, 0, 11});
    pair.Run(40);
    ASSERT_GE(pair.Guest->TicksConfirmed(), 40u) << c.Name;
    long long nStart = pair.Net.Now();
    pair.Net.Partition(HostEnd, GuestEnd, true);
    pair.RunUntil(nStart + c.PartitionMs, 0);
    const std::uint32_t nRunDuring = pair.Host->TicksRun();
    pair.Net.Partition(HostEnd, GuestEnd, false);
    if (c.Over) {
      // Both ended once the window was over (the partition outlasted it).
      EXPECT_EQ(pair.Host->GetState(), RollbackSession::State::TimedOut) << c.Name;
      EXPECT_EQ(pair.Guest->GetState(), RollbackSession::State::TimedOut) << c.Name;
      continue;
    }
    // Both showed the pause, counting down from the window.
    EXPECT_EQ(pair.HostWaited, MatchLostMs / 1000) << c.Name;
    EXPECT_EQ(pair.GuestWaited, MatchLostMs / 1000) << c.Name;
    EXPECT_LE(nRunDuring, pair.Host->TicksConfirmed() + StallMs / 130 + 2) << c.Name;
    pair.Run(nRunDuring + 200);
    ASSERT_EQ(pair.Host->GetState(), RollbackSession::State::Running) << c.Name;
    ASSERT_GE(pair.GuestGame.Confirmed.size(), nRunDuring + 200) << c.Name;
    const std::size_t n = nRunDuring + 200;
    EXPECT_EQ(First(pair.HostGame.Confirmed, n), First(pair.GuestGame.Confirmed, n)) << c.Name;
    EXPECT_EQ(First(ReplayToyGame(pair.HostGame.Inputs), n), First(pair.HostGame.Confirmed, n)) << c.Name;
    // No side ran far on guesses: no second-long rollback after the stall.
    EXPECT_LE(std::max(pair.Host->Stats().WorstRollback, pair.Guest->Stats().WorstRollback), StallMs / 130 + 3) << c.Name;
    EXPECT_EQ(pair.Host->Stats().Resyncs + pair.Guest->Stats().Resyncs, 0) << c.Name;
  }
}

TEST(RollbackSession, HostilePacketsChangeNothing) {
  // A third endpoint and the guest itself send forged inputs; the host's
  // record still matches the guest's and the offline run.
  Pair pair({30, 10, 0, 0, 4}, 0, 3);
  pair.Run(20);
  auto Forge = [](std::uint8_t nSide, std::uint32_t nFirst, std::uint16_t nMatch) {
    InputsMsg msg;
    msg.Match = nMatch;
    msg.Side = nSide;
    msg.FirstTick = nFirst;
    msg.Count = MaxTicksPerPacket;
    for (auto& input : msg.Inputs) { input.Size = 1; input.Bytes[0] = 0x7F; }
    return EncodeInputs(msg);
  };
  struct Forgery { const char* Name; int From; std::vector<std::uint8_t> Bytes; };
  std::vector<Forgery> forgeries = {
      {"known ticks rewritten", GuestEnd, Forge(2, 0, 1)},
      {"far-ahead ticks", GuestEnd, Forge(2, 5000, 1)},
      {"host's own side", GuestEnd, Forge(1, pair.Host->TicksRun(), 1)},
      {"another match", GuestEnd, Forge(2, pair.Host->TicksRun(), 2)},
      {"a stranger", 2, Forge(2, pair.Host->TicksRun(), 1)},
      {"garbage", GuestEnd, {'T', 'F', 6, 1, 2, 3}},
      {"snapshot to the host", GuestEnd, EncodeSnapshot({1, 0, std::vector<std::uint8_t>(sizeof(ToyState))})},
  };
  for (auto& f : forgeries) pair.Net.Inject(f.From, HostEnd, LinkChannel::Unsequenced, f.Bytes);
  pair.Run(200);
  ASSERT_GE(pair.GuestGame.Confirmed.size(), 200u);
  EXPECT_EQ(First(pair.HostGame.Confirmed, 200), First(pair.GuestGame.Confirmed, 200));
  EXPECT_EQ(First(ReplayToyGame(pair.HostGame.Inputs), 200), First(pair.HostGame.Confirmed, 200));
  EXPECT_EQ(pair.Host->Stats().Resyncs, 0);
  // The stranger's packet never reaches the session; the other six are refused by it.
  EXPECT_EQ(pair.Host->Stats().PacketsIgnored, 6);
}

}  // namespace
