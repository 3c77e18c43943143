// The ENet link on loopback (127.0.0.1 only): a guest joins a host through
// the lobby, a toy match runs with rollback over real UDP, a mismatched or
// third peer is refused, and garbage sent to the host's port changes nothing.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <enet/enet.h>

#include <chrono>
#include <functional>
#include <memory>

#include "net/enet_link.h"
#include "net/lobby.h"
#include "net/match_link.h"
#include "net/rollback_session.h"
#include "net_toy_game.h"
#include "udp_relay.h"

namespace {

const LobbySettings Same{77, "test", false};

long long NowMs() {
  using namespace std::chrono;
  static const auto start = steady_clock::now();
  return duration_cast<milliseconds>(steady_clock::now() - start).count();
}

struct Peer {
  std::unique_ptr<NetLink> Link;
  std::unique_ptr<Lobby> Talk;
  std::vector<LobbyEvent> Events;
  void Pump() {
    LinkEvent event;
    while (Link->Receive(event, 0)) Talk->Take(event, NowMs());
    Talk->Update(NowMs());
    LobbyEvent out;
    while (Talk->Next(out)) Events.push_back(out);
  }
};

// Pumps everyone (and fnAlso) until fnDone or nLimitMs of real time (1 ms
// waits, bounded count).
template <class Done>
bool PumpUntil(std::vector<Peer*> peers, Done fnDone, int nLimitMs = 3000, const std::function<void()>& fnAlso = nullptr) {
  long long nEnd = NowMs() + nLimitMs;
  for (int n = 0; n < 4 * nLimitMs && NowMs() < nEnd; ++n) {
    for (Peer* p : peers) p->Pump();
    if (fnAlso) fnAlso();
    if (fnDone()) return true;
    usleep(1000);
  }
  return false;
}

struct Loopback : testing::Test {
  void SetUp() override {
    std::string strError;
    Host.Link = ListenEnet("127.0.0.1", 0, 40, strError, &Port);
    ASSERT_TRUE(Host.Link) << strError;
    Host.Talk = std::make_unique<Lobby>(Lobby::Host(*Host.Link, {77, "test", false}, NowMs()));
  }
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
  hostGame.Confirmed.resize(150);
  guestGame.Confirmed.resize(150);
  EXPECT_EQ(hostGame.Confirmed, guestGame.Confirmed);
  hostGame.Inputs.resize(150);
  EXPECT_EQ(ReplayToyGame(hostGame.Inputs), hostGame.Confirmed);
  EXPECT_EQ(host.Stats().Resyncs + away.Stats().Resyncs, 0);
  // The guest leaves; the host hears of it.
  away.Leave();
  for (int n = 0; n < 2000 && host.GetState() == RollbackSession::State::Running; ++n) {
    PumpRollbackLink(*Host.Link, Host.Talk->GuestPeer(), host, NowMs());
    PumpRollbackLink(*guest.Link, 0, away, NowMs());
    usleep(1000);
  }
  EXPECT_EQ(host.GetState(), RollbackSession::State::PeerLeft);
}

TEST_F(Loopback, MismatchedAndThirdPeersAreRefusedAndGarbageIsDropped) {
  Peer guest = Join(Same);
  ASSERT_TRUE(PumpUntil({&Host, &guest}, [&] { return Host.Talk->HasGuest(); }));
  Peer third = Join(Same);
  Peer older = Join({77, "older", false});
  Peer watcher = Join(Same, NetRole::Spectator);
  ASSERT_TRUE(PumpUntil({&Host, &guest, &third, &older, &watcher},
                        [&] { return third.Talk->Over() && older.Talk->Over() && watcher.Talk->Joined(); }));
  EXPECT_EQ(third.Events.back().Text, "The session is full.");
  EXPECT_EQ(older.Events.back().Text, "The host's game version differs (this game is older).");
  // Plain UDP garbage at the host's port (not even an ENet peer) changes nothing.
  int nSocket = socket(AF_INET, SOCK_DGRAM, 0);
  ASSERT_GE(nSocket, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(Port);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  for (int i = 0; i < 20; ++i) {
    std::uint8_t garbage[64];
    for (int b = 0; b < 64; ++b) garbage[b] = static_cast<std::uint8_t>(b * 31 + i);
    sendto(nSocket, garbage, sizeof garbage, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  }
  close(nSocket);
  PumpUntil({&Host, &guest, &watcher}, [] { return false; }, 500);
  EXPECT_EQ(Host.Talk->Spectators().size(), 1u);
  EXPECT_TRUE(guest.Talk->Joined());
  EXPECT_FALSE(guest.Talk->Over());
}

// Strangers on the host's port: raw ENet clients that connect and then
// never complete the handshake, or complete it and never say hello.
struct Strangers {
  std::vector<ENetHost*> Hosts;
  std::vector<ENetPeer*> Peers;
  std::uint16_t Port;
  bool Answer;  // whether they complete the handshake (and renew when dropped)
  int Drops = 0;
  Strangers(std::uint16_t nPort, int nCount, bool bAnswer) : Port(nPort), Answer(bAnswer) {
    for (int i = 0; i < nCount; ++i) {
      Hosts.push_back(enet_host_create(nullptr, 1, 2, 0, 0));
      Peers.push_back(nullptr);
      Connect(static_cast<std::size_t>(i));
    }
  }
  ~Strangers() {
    for (ENetHost* p : Hosts) enet_host_destroy(p);
  }
  void Connect(std::size_t i) {
    ENetAddress to{};
    enet_address_set_host_ip(&to, "127.0.0.1");
    to.port = Port;
    Peers[i] = enet_host_connect(Hosts[i], &to, 2, 0);
    enet_host_flush(Hosts[i]);  // the connect goes out; a half-open one is never serviced again
  }
  void Service() {
    if (!Answer) return;
    for (std::size_t i = 0; i < Hosts.size(); ++i) {
      ENetEvent event;
      while (enet_host_service(Hosts[i], &event, 0) > 0) {
        if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
        if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
          ++Drops;
          Connect(i);  // at once, again
        }
      }
    }
  }
};

TEST_F(Loopback, HalfOpenConnectsGiveTheirSlotsBack) {
  // More than one address may hold: without a deadline they would keep
  // every later connect from here out for half a minute.
  Strangers strangers(Port, 12, false);
  PumpUntil({&Host}, [] { return false; }, 2600);
  Peer guest = Join(Same);
  ASSERT_TRUE(PumpUntil({&Host, &guest}, [&] { return guest.Talk->Joined(); }, 3000)) << guest.Events.size();
}

TEST_F(Loopback, ConnectionsThatNeverSayHelloAreDroppedAndKeepNobodyOut) {
  Strangers strangers(Port, 5, true);
  PumpUntil({&Host}, [] { return false; }, 500, [&] { strangers.Service(); });
  Peer guest = Join(Same);
  ASSERT_TRUE(PumpUntil({&Host, &guest}, [&] { return guest.Talk->Joined(); }, 3000, [&] { strangers.Service(); }));
  PumpUntil({&Host, &guest}, [&] { return strangers.Drops >= 5; }, 4000, [&] { strangers.Service(); });
  EXPECT_GE(strangers.Drops, 5);  // each within the hello deadline
  EXPECT_TRUE(guest.Talk->Joined());
  EXPECT_FALSE(guest.Talk->Over());
  EXPECT_FALSE(Host.Talk->Over());
}

TEST_F(Loopback, ARefusalTellsNothingOfTheHostAndAPlayerWhoLeavesEarlyLeavesItWaiting) {
  struct Case {
    LobbySettings Settings;
    const char* Sees;
  };
  for (const Case& c : {Case{{77, "other", false}, "The host's game version differs (this game is other)."},
                        Case{{78, "test", false}, "The host's content pack differs (this game's is 000000000000004e)."}}) {
    Peer prober = Join(c.Settings);
    ASSERT_TRUE(PumpUntil({&Host, &prober}, [&] { return prober.Talk->Over(); }));
    EXPECT_EQ(prober.Events.back().Text, c.Sees);
  }
  // With the right version and content, a stranger joins and leaves at once.
  Peer leaver = Join(Same);
  ASSERT_TRUE(PumpUntil({&Host, &leaver}, [&] { return leaver.Talk->Joined(); }));
  leaver.Talk->Leave();
  ASSERT_TRUE(PumpUntil({&Host, &leaver}, [&] { return !Host.Talk->HasGuest(); }));
  EXPECT_FALSE(Host.Talk->Over());
  // The next player is taken.
  Peer guest = Join(Same);
  ASSERT_TRUE(PumpUntil({&Host, &guest}, [&] { return guest.Talk->Joined() && Host.Talk->HasGuest(); }));
  std::vector<LobbyEvent::Kind> kinds;
  for (const LobbyEvent& e : Host.Events) kinds.push_back(e.What);
  using K = LobbyEvent::Kind;
  EXPECT_EQ(kinds, (std::vector<K>{K::Refused, K::Refused, K::Joined, K::GuestLeft, K::Joined}));
}

TEST_F(Loopback, EscapeBytesInAHelloReachNeitherTerminalNorTrace) {
  Peer prober = Join({77, "0.1\x1b[2J\r\n\xff\x07", false});
  ASSERT_TRUE(PumpUntil({&Host, &prober}, [&] { return !Host.Events.empty(); }));
  ASSERT_EQ(Host.Events[0].What, LobbyEvent::Kind::Refused);
  EXPECT_EQ(Host.Events[0].Text, "A player with game version 0.1?[2J???? (this game is test) was turned away.");
}

// ENet's disconnect command with the guest's address and port, for every
// peer slot a host gives out first and every session number: one of them
// ends the host's connection to the guest, as a forger on the path can.
std::vector<std::vector<std::uint8_t>> ForgedDisconnects() {
  std::vector<std::vector<std::uint8_t>> out;
  for (int nSlot = 0; nSlot < 8; ++nSlot)
    for (int nSession = 0; nSession < 4; ++nSession) {
      int nPeerId = nSlot | (nSession << 12);
      out.push_back({static_cast<std::uint8_t>(nPeerId >> 8), static_cast<std::uint8_t>(nPeerId), 4, 0xFF, 0, 0, 0, 0, 0, 0});
    }
  return out;
}

// The guest talks to the host through a relay on loopback; both run a toy
// match with the match loop's link keeping (MatchLink), as the game does.
struct RelayedMatch {
  explicit RelayedMatch(Loopback& fixture, const UdpRelay::Settings& link) : Host(fixture.Host), Relay(fixture.Port, link) {
    std::string strError;
    Guest.Link = ConnectEnet("127.0.0.1", static_cast<std::uint16_t>(Relay.Port()), strError);
    Guest.Talk = std::make_unique<Lobby>(Lobby::Guest(*Guest.Link, 0, NetRole::Player, Same, NowMs()));
    Joined = PumpUntil({&Host, &Guest}, [&] { return Host.Talk->HasGuest() && Guest.Talk->Joined(); });
    if (!Joined) return;
    // A match has started: from now on a lost guest may come back.
    Host.Talk->StartMatch({1, 5, {'a', '0', 'b', '0'}});
    HostSide = std::make_unique<RollbackSession>(HostGame, *Host.Link,
                                                 RollbackSettings{1, Host.Talk->GuestPeer(), 0, 10, 1, false, Host.Talk->Token()}, NowMs());
    GuestSide = std::make_unique<RollbackSession>(GuestGame, *Guest.Link,
                                                  RollbackSettings{2, 0, 0, 10, 1, false, Guest.Talk->Token()}, NowMs());
  }
  // Runs both until each has confirmed nTicks, or nLimitMs of real time.
  bool RunUntilConfirmed(std::size_t nTicks, int nLimitMs, const std::function<void()>& fnAlso = nullptr) {
    long long nEnd = NowMs() + nLimitMs;
    for (int n = 0; n < 40 * nLimitMs && NowMs() < nEnd; ++n) {
      Step(*Host.Talk, *Host.Link, *HostSide, HostKeep, 1);
      Step(*Guest.Talk, *Guest.Link, *GuestSide, GuestKeep, 2);
      if (fnAlso) fnAlso();
      if (HostGame.Confirmed.size() >= nTicks && GuestGame.Confirmed.size() >= nTicks) return true;
      if (Host.Talk->Over() || Guest.Talk->Over()) return false;
      usleep(250);
    }
    return false;
  }
  void Step(Lobby& talk, NetLink& link, RollbackSession& side, MatchLink& keep, int nSide) {
    long long nNow = NowMs();
    PumpRollbackLink(link, side.Peer(), side, nNow, [&](LinkEvent& event) { talk.Take(event, NowMs()); });
    if (keep.Update(talk, side, nNow) == MatchLink::News::Rejoined) ++Rejoins;
    side.Update(nNow, ToyPlayerInput(nSide, side.TicksRun(), 5));
  }
  Peer& Host;
  UdpRelay Relay;
  Peer Guest;
  bool Joined = false;
  ToyGame HostGame, GuestGame;
  std::unique_ptr<RollbackSession> HostSide, GuestSide;
  MatchLink HostKeep, GuestKeep;
  int Rejoins = 0;
};

TEST_F(Loopback, ForgedDisconnectsAndPacketsWithoutTheTokenEndNothing) {
  RelayedMatch match(*this, {});
  ASSERT_TRUE(match.Joined);
  ASSERT_TRUE(match.RunUntilConfirmed(60, 5000));
  // 32 forged ENet disconnects as the guest: the host's connection to it
  // goes, the guest connects again with its token, the match goes on.
  for (const auto& bytes : ForgedDisconnects()) match.Relay.SendToHost(bytes);
  const std::size_t nBefore = match.HostGame.Confirmed.size();
  ASSERT_TRUE(match.RunUntilConfirmed(nBefore + 150, 12000)) << match.HostGame.Confirmed.size();
  EXPECT_GE(match.Rejoins, 1);
  // A stranger (from the guest's address, on loopback) who has not seen
  // the welcome cannot take the guest's place: its rejoin with a made-up
  // token is refused, and the guest plays on.
  std::string strError;
  std::unique_ptr<NetLink> stranger = ConnectEnet("127.0.0.1", Port, strError);
  ASSERT_TRUE(stranger) << strError;
  bool bRefused = false;
  const std::uint64_t nMadeUp = match.Host.Talk->Token() ^ 0x5A5A;
  auto Stranger = [&] {
    LinkEvent event;
    while (stranger->Receive(event, 0)) {
      NetPacket packet;
      if (event.What == LinkEvent::Kind::Connected) {
        auto hello = EncodeHello({NetProtocolVersion, NetRole::Player, 77, "test", nMadeUp});
        stranger->Send(0, LinkChannel::Reliable, hello.data(), hello.size());
      } else if (event.What == LinkEvent::Kind::Packet && DecodeSealed(event.Bytes.data(), event.Bytes.size(), nMadeUp, packet)) {
        bRefused = bRefused || packet.Type == PacketType::Bye;
      }
    }
  };
  const std::size_t nMid = match.HostGame.Confirmed.size();
  ASSERT_TRUE(match.RunUntilConfirmed(nMid + 150, 8000, Stranger));
  EXPECT_TRUE(bRefused);
  const std::size_t n = std::min(match.HostGame.Confirmed.size(), match.GuestGame.Confirmed.size());
  match.HostGame.Confirmed.resize(n);
  match.GuestGame.Confirmed.resize(n);
  EXPECT_EQ(match.HostGame.Confirmed, match.GuestGame.Confirmed);
  EXPECT_EQ(match.HostSide->GetState(), RollbackSession::State::Running);
  EXPECT_EQ(match.GuestSide->GetState(), RollbackSession::State::Running);
  EXPECT_EQ(match.HostSide->Stats().Resyncs + match.GuestSide->Stats().Resyncs, 0);
}

// The select keys of a list of lobby events, as (side, code), and where
// the first match start numbered nMatch is among them (-1: none).
std::vector<std::pair<int, int>> SelectKeys(const std::vector<LobbyEvent>& events) {
  std::vector<std::pair<int, int>> keys;
  for (const LobbyEvent& e : events)
    if (e.What == LobbyEvent::Kind::SelectKey) keys.emplace_back(e.Key.Side, e.Key.Code);
  return keys;
}
int StartAt(const std::vector<LobbyEvent>& events, int nMatch) {
  for (std::size_t i = 0; i < events.size(); ++i)
    if (events[i].What == LobbyEvent::Kind::MatchStart && events[i].Match.Match == nMatch) return static_cast<int>(i);
  return -1;
}

// Between matches the guest's connection is replaced (the relay drops
// everything for a while, then the guest connects again with its token):
// the select keys either side sent meanwhile went with the old connection.
// Each side says which of the other's keys it has and the rest come again,
// in the host's order; a match start lost that way comes again too, and
// starts the guest's match only after the keys the host applied before it.
TEST_F(Loopback, SelectKeysLostWithAReplacedConnectionComeAgain) {
  UdpRelay relay(Port, {});
  Peer guest;
  std::string strError;
  guest.Link = ConnectEnet("127.0.0.1", static_cast<std::uint16_t>(relay.Port()), strError);
  ASSERT_TRUE(guest.Link) << strError;
  guest.Talk = std::make_unique<Lobby>(Lobby::Guest(*guest.Link, 0, NetRole::Player, Same, NowMs()));
  ASSERT_TRUE(PumpUntil({&Host, &guest}, [&] { return Host.Talk->HasGuest() && guest.Talk->Joined(); }));
  // A first match was played: both are on the select screen again.
  Host.Talk->StartMatch({1, 5, {'a', '0', 'b', '0'}});
  ASSERT_TRUE(PumpUntil({&Host, &guest}, [&] { return StartAt(guest.Events, 1) >= 0; }));
  guest.Talk->SelectReady(1);
  ASSERT_TRUE(PumpUntil({&Host, &guest}, [&] { return Host.Talk->SelectOpen(); }));
  Host.Events.clear();
  guest.Events.clear();
  auto Replace = [&](const std::function<void()>& fnWhileCut) {
    relay.Cut(true);
    fnWhileCut();
    PumpUntil({&Host, &guest}, [] { return false; }, 300);  // into the void
    const int nHostRejoins = Host.Talk->Rejoins(), nGuestRejoins = guest.Talk->Rejoins();
    guest.Talk->Reconnect(NowMs());
    relay.Cut(false);
    return PumpUntil({&Host, &guest}, [&] { return Host.Talk->Rejoins() > nHostRejoins && guest.Talk->Rejoins() > nGuestRejoins; }, 5000);
  };
  const std::vector<std::pair<int, int>> both = {{1, 37}, {2, 38}};
  ASSERT_TRUE(Replace([&] {
    Host.Talk->SendSelectKey(0, 37);
    guest.Talk->SendSelectKey(0, 38);
  }));
  EXPECT_TRUE(PumpUntil({&Host, &guest}, [&] { return SelectKeys(Host.Events) == both && SelectKeys(guest.Events) == both; }, 3000))
      << SelectKeys(Host.Events).size() << " / " << SelectKeys(guest.Events).size();
  // A key, then the next match start, both lost.
  ASSERT_TRUE(Replace([&] {
    Host.Talk->SendSelectKey(0, 39);
    Host.Talk->StartMatch({2, 6, {'c', '0', 'd', '0'}});
  }));
  ASSERT_TRUE(PumpUntil({&Host, &guest}, [&] { return StartAt(guest.Events, 2) >= 0; }, 3000));
  const std::vector<std::pair<int, int>> all = {{1, 37}, {2, 38}, {1, 39}};
  EXPECT_EQ(SelectKeys(guest.Events), all);
  ASSERT_FALSE(guest.Events.empty());
  EXPECT_EQ(StartAt(guest.Events, 2), static_cast<int>(guest.Events.size()) - 1);  // after every key
  EXPECT_FALSE(Host.Talk->Over());
  EXPECT_FALSE(guest.Talk->Over());
}

TEST(EnetAddress, HostAndPortAreChecked) {
  struct Case { const char* Text; bool Ok; const char* Host; std::uint16_t Port; };
  for (const Case& c : {Case{"127.0.0.1", true, "127.0.0.1", 7370}, Case{"localhost:9000", true, "localhost", 9000},
                        Case{"a.b:65535", true, "a.b", 65535}, Case{"x:0", false, "", 0}, Case{"x:65536", false, "", 0},
                        Case{"x:", false, "", 0}, Case{":80", false, "", 0}, Case{"x:8a", false, "", 0},
                        Case{"a b", false, "", 0}, Case{"", false, "", 0}, Case{"-o;rm", false, "", 0},
                        Case{"[::1]:9000", true, "::1", 9000}, Case{"[::1]", true, "::1", 7370}, Case{"::1", true, "::1", 7370},
                        Case{"[fe80::1%eth0]:1", false, "", 0}, Case{"[::1]:", false, "", 0}, Case{"[::1]x", false, "", 0},
                        Case{"[]:80", false, "", 0}, Case{"[::1", false, "", 0}, Case{"[a.b]:80", false, "", 0}}) {
    std::string strHost;
    std::uint16_t nPort = 0;
    EXPECT_EQ(ParseNetAddress(c.Text, DefaultNetPort, strHost, nPort), c.Ok) << c.Text;
    if (c.Ok) {
      EXPECT_EQ(strHost, c.Host);
      EXPECT_EQ(nPort, c.Port);
    }
  }
}

TEST(EnetAddress, AnIpv6AddressGivesTheReason) {
  std::string strError;
  EXPECT_FALSE(ConnectEnet("::1", 7370, strError));
  EXPECT_NE(strError.find("IPv4 only"), std::string::npos) << strError;
  strError.clear();
  EXPECT_FALSE(ListenEnet("::1", 0, 2, strError));
  EXPECT_NE(strError.find("IPv4 only"), std::string::npos) << strError;
}

}  // namespace
