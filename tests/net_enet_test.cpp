// The ENet link on loopback (127.0.0.1 only): a guest joins a host through
// the lobby, a toy match runs with rollback over real UDP, a mismatched or
// third peer is refused, and garbage sent to the host's port changes nothing.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>

#include "net/enet_link.h"
#include "net/lobby.h"
#include "net/rollback_session.h"
#include "net_toy_game.h"

namespace {

// Runs real ENet links for host and guests in one thread, so nothing moves unless a test pumps it.
// The fixture opens the host's link and lobby, and Join adds a guest on the port the host was
// given. Lobbies are pumped until they agree, and only then are rollback sessions put on the same
// links and fed by PumpRollbackLink instead. The last test needs no link and checks address
// parsing alone.
const LobbySettings Same{77, "test", false};

// Milliseconds since the first call, from a steady clock, so a change of the system time cannot
// stretch or cut a wait.
long long NowMs() {
  using namespace std::chrono;
  static const auto start = steady_clock::now();
  return duration_cast<milliseconds>(steady_clock::now() - start).count();
}

// Talk is built on *Link and declared after it, so it is destroyed first. Moving a Peer out of
// Join moves only the pointers; the link itself keeps its address.
struct Peer {
  std::unique_ptr<NetLink> Link;
  std::unique_ptr<Lobby> Talk;
  std::vector<LobbyEvent> Events;
  // Hands over everything received before Update, then collects the resulting events, so a test's
  // condition sees the state after this round's messages.
  void Pump() {
    LinkEvent event;
    while (Link->Receive(event, 0)) Talk->Take(event, NowMs());
    Talk->Update(NowMs());
    LobbyEvent out;
    while (Talk->Next(out)) Events.push_back(out);
  }
};

// Pumps everyone until fnDone or 3 s of real time (1 ms waits, bounded count).
template <class Done>
bool PumpUntil(std::vector<Peer*> peers, Done fnDone) {
  long long nEnd = NowMs() + 3000;
  for (int n = 0; n < 10000 && NowMs() < nEnd; ++n) {
    // Both ends need their turn in each round, since a join takes messages in both directions.
    for (Peer* p : peers) p->Pump();
    if (fnDone()) return true;
    usleep(1000);
  }
  return false;
}

struct Loopback : testing::Test {
  void SetUp() override {
    std::string strError;
    // Port 0 lets the system pick a free port, which comes back in Port for Join to use.
    Host.Link = ListenEnet("127.0.0.1", 0, 4, strError, &Port);
    ASSERT_TRUE(Host.Link) << strError;
    Host.Talk = std::make_unique<Lobby>(Lobby::Host(*Host.Link, {77, "test", false}, NowMs()));
  }
  // Only starts the join: the caller must pump host and guest before Joined() can be expected.
  Peer Join(const LobbySettings& settings, NetRole role = NetRole::Player) {
    Peer guest;
    std::string strError;
    guest.Link = ConnectEnet("127.0.0.1", Port, strError);
    EXPECT_TRUE(guest.Link) << strError;
    guest.Talk = std::make_unique<Lobby>(Lobby::Guest(*guest.Link, 0, role, settings, NowMs()));
    return guest;
  }
  Peer Host;
  std::uint16_t Port = 0;
};

TEST_F(Loopback, AGuestJoinsAndPlaysAToyMatchWithRollback) {
  Peer guest = Join(Same);
  ASSERT_TRUE(PumpUntil({&Host, &guest}, [&] { return Host.Talk->HasGuest() && guest.Talk->Joined(); }));
  // Both sessions on the real clock, 10 ms ticks, until 150 ticks are confirmed.
  ToyGame hostGame, guestGame;
  // The host plays with input delay 0 and the guest with 1, so the two ends need not use the same
  // delay.
  RollbackSession host(hostGame, *Host.Link, {1, Host.Talk->GuestPeer(), 0, 10, 1}, NowMs());
  RollbackSession away(guestGame, *guest.Link, {2, 0, 1, 10, 1}, NowMs());
  long long nEnd = NowMs() + 5000;
  for (int n = 0; n < 20000 && NowMs() < nEnd; ++n) {
    PumpRollbackLink(*Host.Link, Host.Talk->GuestPeer(), host, NowMs());
    PumpRollbackLink(*guest.Link, 0, away, NowMs());
    host.Update(NowMs(), ToyPlayerInput(1, host.TicksRun(), 3));
    away.Update(NowMs(), ToyPlayerInput(2, away.TicksRun(), 3));
    if (hostGame.Confirmed.size() >= 150 && guestGame.Confirmed.size() >= 150) break;
    usleep(500);
  }
  ASSERT_GE(hostGame.Confirmed.size(), 150u);
  ASSERT_GE(guestGame.Confirmed.size(), 150u);
  // One side may have confirmed more ticks than the other when the loop ends, so both are cut to
  // the same first 150.
  hostGame.Confirmed.resize(150);
  guestGame.Confirmed.resize(150);
  EXPECT_EQ(hostGame.Confirmed, guestGame.Confirmed);
  hostGame.Inputs.resize(150);
  EXPECT_EQ(ReplayToyGame(hostGame.Inputs), hostGame.Confirmed);
  EXPECT_EQ(host.Stats().Resyncs + away.Stats().Resyncs, 0);
  // The guest leaves; the host hears of it.
  away.Leave();
  // Both ends are still pumped, as the guest's leaving has to travel over the link.
  for (int n = 0; n < 2000 && host.GetState() == RollbackSession::State::Running; ++n) {
    PumpRollbackLink(*Host.Link, Host.Talk->GuestPeer(), host, NowMs());
    PumpRollbackLink(*guest.Link, 0, away, NowMs());
    usleep(1000);
  }
  EXPECT_EQ(host.GetState(), RollbackSession::State::PeerLeft);
}

TEST_F(Loopback, MismatchedAndThirdPeersAreRefusedAndGarbageIsDropped) {
  Peer guest = Join(Same);
  // The guest must hold the player's place before the third peer asks, or either of them could get
  // it.
  ASSERT_TRUE(PumpUntil({&Host, &guest}, [&] { return Host.Talk->HasGuest(); }));
  Peer third = Join(Same);
  Peer older = Join({77, "older", false});
  Peer watcher = Join(Same, NetRole::Spectator);
  // Plain UDP garbage at the host's port: not even an ENet peer.
  int nSocket = socket(AF_INET, SOCK_DGRAM, 0);
  ASSERT_GE(nSocket, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(Port);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  for (int i = 0; i < 20; ++i) {
    std::uint8_t garbage[64];
    // The byte wraps at 256: b = 9, i = 2 gives 281, stored as 25. Adding i makes each datagram
    // differ.
    for (int b = 0; b < 64; ++b) garbage[b] = static_cast<std::uint8_t>(b * 31 + i);
    sendto(nSocket, garbage, sizeof garbage, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  }
  close(nSocket);
  // The garbage went out before the newcomers' first Pump, so the host meets it while still
  // answering them.
  ASSERT_TRUE(PumpUntil({&Host, &guest, &third, &older, &watcher},
                        [&] { return third.Talk->Over() && older.Talk->Over() && watcher.Talk->Joined(); }));
  EXPECT_EQ(third.Events.back().Text, "The session is full.");
  EXPECT_EQ(older.Events.back().Text, "The host runs game version test; this game is older.");
  // The watcher gets in although the player's place is taken, so spectators are counted apart.
  EXPECT_EQ(Host.Talk->Spectators().size(), 1u);
  EXPECT_TRUE(guest.Talk->Joined());
  EXPECT_FALSE(guest.Talk->Over());
}

TEST(EnetAddress, HostAndPortAreChecked) {
  struct Case { const char* Text; bool Ok; const char* Host; std::uint16_t Port; };
  for (const Case& c : {Case{"127.0.0.1", true, "127.0.0.1", 7370}, Case{"localhost:9000", true, "localhost", 9000},
                        Case{"a.b:65535", true, "a.b", 65535}, Case{"x:0", false, "", 0}, Case{"x:65536", false, "", 0},
                        Case{"x:", false, "", 0}, Case{":80", false, "", 0}, Case{"x:8a", false, "", 0},
                        Case{"a b", false, "", 0}, Case{"", false, "", 0}, Case{"-o;rm", false, "", 0}}) {
    std::string strHost;
    std::uint16_t nPort = 0;
    // Ports 1 to 65535 pass; 65536 must be refused rather than wrap to 0 in 16 bits. Without a
    // port, the default applies.
    EXPECT_EQ(ParseNetAddress(c.Text, DefaultNetPort, strHost, nPort), c.Ok) << c.Text;
    // Refused cases leave the outputs unchecked; their empty host and port 0 are only fillers.
    if (c.Ok) {
      EXPECT_EQ(strHost, c.Host);
      EXPECT_EQ(nPort, c.Port);
    }
  }
}

}  // namespace
