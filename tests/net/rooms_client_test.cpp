// The game's side of room codes against the real room server logic on a
// simulated network: a host registers and a guest meets it by code,
// punching through (or, with punches lost, through the relay); refusals,
// a silent lobby and a lobby that restarts; and strangers' punches are not
// taken for the host's.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>

#include "net/rooms_client.h"
#include "relay_port.h"
#include "room_directory.h"

namespace {

// SimNet has no machine at HostLocal or GuestLocal, so a datagram sent to either is lost. A path
// can therefore only lead to HostAt, GuestAt or a relay port.
const RoomEndpoint LobbyAt{0x0A630001u, 7380};
const RoomEndpoint HostAt{0x0A630002u, 7370}, HostLocal{0xC0A80102u, 7370};
const RoomEndpoint GuestAt{0x0A630003u, 40000}, GuestLocal{0xC0A80202u, 40000};
const RoomEndpoint Stranger{0x0A630009u, 1234};

// Datagrams between the machines, the lobby and its relay ports; Drop
// decides what the network loses.
class SimNet {
 public:
  // Sending runs Deliver at once, with the port's own endpoint as the sender. Receiving only takes
  // from Queue, which Deliver fills, so a datagram waits there until its owner next reads.
  class Port : public DatagramPort {
   public:
    Port(SimNet& net, RoomEndpoint at) : m_Net(net), m_At(at) {}
    void SendDatagram(const RoomEndpoint& to, const std::vector<std::uint8_t>& bytes) override { m_Net.Deliver(m_At, to, bytes); }
    bool NextDatagram(RoomEndpoint& from, std::vector<std::uint8_t>& bytes) override {
      if (Queue.empty()) return false;
      from = Queue.front().first;
      bytes = Queue.front().second;
      Queue.pop_front();
      return true;
    }
    std::uint16_t LocalPort() const override { return m_At.Port; }
    std::deque<std::pair<RoomEndpoint, std::vector<std::uint8_t>>> Queue;

   private:
    SimNet& m_Net;
    RoomEndpoint m_At;
  };

  SimNet() { StartLobby(); }
  // Also serves as a restart in the middle of a test: the new directory starts with no rooms and
  // no relays, while hosts and guests keep what they know and are told nothing.
  void StartLobby() {
    m_Relays.clear();
    m_pLobby = std::make_unique<RoomDirectory>(
        RoomLimits{}, [this](const RoomEndpoint& to, const std::vector<std::uint8_t>& b) { Deliver(LobbyAt, to, b); },
        [this](std::uint64_t nToken) -> std::uint16_t {
          std::uint16_t nPort = static_cast<std::uint16_t>(50000 + m_Relays.size());
          m_Relays.emplace(nPort, RelayPort(nToken, 64000));
          return nPort;
        },
        [this](std::uint16_t nPort) { m_Relays.erase(nPort); });
  }
  void Deliver(const RoomEndpoint& from, const RoomEndpoint& to, const std::vector<std::uint8_t>& bytes) {
    // Comes before all routing, so Drop sees every hop. A relayed datagram passes here twice: once
    // on its way to the relay port, and again with that port as its sender.
    if (Drop && Drop(from, to, bytes)) return;
    // The lobby runs inside this call, and what it sends while taking the datagram goes through
    // Deliver again before this returns.
    if (to == LobbyAt) return m_pLobby->Take(from, bytes.data(), bytes.size(), Now);
    // The relay ports share the lobby's address, so this test has to follow the one for the
    // lobby's own port. A port with no open relay loses the datagram.
    if (to.Address == LobbyAt.Address) {
      auto it = m_Relays.find(to.Port);
      if (it == m_Relays.end()) return;
      // The relay's own endpoint becomes the sender, so the receiver never sees who sent the
      // datagram first.
      if (auto out = it->second.Take(from, bytes.data(), bytes.size(), Now)) Deliver(to, out->To, out->Bytes);
      return;
    }
    if (to == HostAt) Host.Queue.emplace_back(from, bytes);
    if (to == GuestAt) Guest.Queue.emplace_back(from, bytes);
  }
  // The one clock of the network. Nothing here moves it: each test loop steps it, and the lobby
  // and the relays get it with every datagram.
  long long Now = 1000;
  std::function<bool(const RoomEndpoint&, const RoomEndpoint&, const std::vector<std::uint8_t>&)> Drop;
  // Both ports and the lobby's callbacks point back to this SimNet, so it must not be copied or
  // moved once made.
  Port Host{*this, HostAt}, Guest{*this, GuestAt};
  std::unique_ptr<RoomDirectory> m_pLobby;
  std::map<std::uint16_t, RelayPort> m_Relays;
};

// Bytes that do not decode as a room message count as no punch, so a Drop built on this lets them
// through.
bool IsPunch(const std::vector<std::uint8_t>& bytes) {
  RoomMessage msg;
  return DecodeRoomMessage(bytes.data(), bytes.size(), msg) && msg.Type == RoomMsgType::Punch;
}

// Both sides get the same version and content hash, so a meeting is not refused over a mismatch.
// LobbyName turns up in messages: "lobby" is why a test below expects "the lobby lobby does not
// answer".
RoomSettings Settings(const RoomEndpoint& local) {
  RoomSettings s;
  s.Lobby = LobbyAt;
  s.LobbyName = "lobby";
  s.Version = "0.1.0";
  s.ContentHash = 42;
  s.Locals = {local};
  return s;
}

struct Played {
  std::vector<RoomEvent> HostEvents, GuestEvents;
  // Time of the guest's first event of whatever kind, a failure included; -1 if it had none.
  long long GuestDoneMs = -1;
};

// Runs host and guest in 20 ms steps for nMs; the guest starts once the
// host has its code (with that code, or with strCode when given).
Played Play(SimNet& net, RoomHost& host, std::unique_ptr<RoomGuest>& guest, long long nMs, const std::string& strCode = "") {
  Played run;
  const long long nEnd = net.Now + nMs;
  // The host goes first in each pass, so what the guest sends waits for the host until the next
  // one, 20 ms later. The clock is left at the end time, and a second run goes on from there.
  for (; net.Now < nEnd; net.Now += 20) {
    host.Update(net.Now);
    for (RoomEvent e; host.Next(e);) run.HostEvents.push_back(e);
    // A guest the caller has already made is kept, and strCode is then not used. Otherwise nothing
    // happens on the guest's side until the host has a code.
    if (!guest && !host.Code().empty()) {
      RoomCode code{};
      EXPECT_TRUE(ParseRoomCode(strCode.empty() ? host.Code() : strCode, code));
      guest = std::make_unique<RoomGuest>(net.Guest, Settings(GuestLocal), code, net.Now);
    }
    if (!guest) continue;
    guest->Update(net.Now);
    for (RoomEvent e; guest->Next(e);) {
      run.GuestEvents.push_back(e);
      if (run.GuestDoneMs < 0) run.GuestDoneMs = net.Now;
    }
  }
  return run;
}

// Gives the first event of the kind, or null. The pointer leads into the vector, so it holds only
// while that vector lives and does not grow.
const RoomEvent* Find(const std::vector<RoomEvent>& events, RoomEvent::Kind kind) {
  for (const RoomEvent& e : events)
    if (e.What == kind) return &e;
  return nullptr;
}

TEST(RoomsClient, GuestPunchesThroughToTheHost) {
  SimNet net;
  RoomHost host(net.Host, Settings(HostLocal), net.Now);
  std::unique_ptr<RoomGuest> guest;
  Played run = Play(net, host, guest, 2000);
  const RoomEvent* registered = Find(run.HostEvents, RoomEvent::Kind::Registered);
  ASSERT_TRUE(registered);
  EXPECT_EQ(registered->Code, host.Code());
  ASSERT_TRUE(guest && guest->Done());
  const RoomEvent* path = Find(run.GuestEvents, RoomEvent::Kind::Path);
  ASSERT_TRUE(path);
  EXPECT_EQ(path->Path, NetPath::Punched);
  // The settings name HostLocal as well, but nothing answers there, so the path has to lead to the
  // endpoint the lobby saw the host at.
  EXPECT_EQ(path->Target, HostAt);
  const RoomEvent* hostPath = Find(run.HostEvents, RoomEvent::Kind::Path);
  ASSERT_TRUE(hostPath);
  EXPECT_EQ(hostPath->Path, NetPath::Punched);
  EXPECT_TRUE(Find(run.HostEvents, RoomEvent::Kind::Met));
}

TEST(RoomsClient, WithPunchesLostTheRelayCarriesTheSession) {
  SimNet net;
  // Loses punches in both directions and also those sent to a relay port, so the relayed path
  // cannot rest on a punch getting through.
  net.Drop = [](const RoomEndpoint&, const RoomEndpoint&, const std::vector<std::uint8_t>& b) { return IsPunch(b); };
  RoomHost host(net.Host, Settings(HostLocal), net.Now);
  std::unique_ptr<RoomGuest> guest;
  long long nStart = net.Now;
  Played run = Play(net, host, guest, 6000);
  const RoomEvent* path = Find(run.GuestEvents, RoomEvent::Kind::Path);
  ASSERT_TRUE(path);
  EXPECT_EQ(path->Path, NetPath::Relayed);
  EXPECT_EQ(path->Target.Address, LobbyAt.Address);
  // The guest's first event must not come before punching has had its full time. The count starts
  // before the guest exists, so the time the host needs to register is included.
  EXPECT_GE(run.GuestDoneMs - nStart, PunchMs);
  ASSERT_TRUE(Find(run.HostEvents, RoomEvent::Kind::Path));
  EXPECT_EQ(Find(run.HostEvents, RoomEvent::Kind::Path)->Path, NetPath::Relayed);
  // The session's own datagrams now go through: guest to relay to host.
  net.Host.Queue.clear();
  net.Deliver(GuestAt, path->Target, {0x01, 0x02, 0x03});
  ASSERT_EQ(net.Host.Queue.size(), 1u);
  // The host sees the relay port as the sender, not GuestAt, so its answers go back through the
  // relay too.
  EXPECT_EQ(net.Host.Queue.front().first, path->Target);
  EXPECT_EQ(net.Host.Queue.front().second, (std::vector<std::uint8_t>{0x01, 0x02, 0x03}));
}

TEST(RoomsClient, FailuresAreSaidWithTheirReason) {
  struct Case {
    const char* Name;
    std::string Code;  // "" the host's
    bool LobbyDeaf;
    const char* GuestSees;
  };
  for (const Case& c : {Case{"unknown code", "AAAAAA", false, "no room has this code"},
                        Case{"lobby silent", "", true, "the lobby lobby does not answer"}}) {
    SimNet net;
    RoomHost host(net.Host, Settings(HostLocal), net.Now);
    std::unique_ptr<RoomGuest> guest;
    // With the lobby deaf the host never gets a code, and Play would never make a guest. So the
    // guest is made here, with a code that only has to parse.
    if (c.LobbyDeaf) {
      net.Drop = [](const RoomEndpoint&, const RoomEndpoint& to, const std::vector<std::uint8_t>&) { return to == LobbyAt; };
      RoomCode code{};
      ParseRoomCode("KMXPAC", code);
      guest = std::make_unique<RoomGuest>(net.Guest, Settings(GuestLocal), code, net.Now);
    }
    Played run = Play(net, host, guest, 8000, c.Code);
    ASSERT_TRUE(guest) << c.Name;
    const RoomEvent* failed = Find(run.GuestEvents, RoomEvent::Kind::Failed);
    ASSERT_TRUE(failed) << c.Name;
    EXPECT_EQ(failed->Text, c.GuestSees) << c.Name;
    EXPECT_FALSE(Find(run.GuestEvents, RoomEvent::Kind::Path)) << c.Name;
    // Checks both ways: the host must report the silent lobby when it is deaf, and must not when a
    // guest merely typed an unknown code.
    EXPECT_EQ(Find(run.HostEvents, RoomEvent::Kind::LobbySilent) != nullptr, c.LobbyDeaf) << c.Name;
  }
}

TEST(RoomsClient, AfterALobbyRestartTheHostKeepsItsCode) {
  SimNet net;
  RoomHost host(net.Host, Settings(HostLocal), net.Now);
  std::unique_ptr<RoomGuest> none;
  for (long long nEnd = net.Now + 1000; net.Now < nEnd; net.Now += 20) host.Update(net.Now);
  const std::string strCode = host.Code();
  // Without this, a host that never registered would pass the comparison below with two empty
  // codes.
  ASSERT_EQ(strCode.size(), RoomCodeLength);
  net.StartLobby();
  std::vector<RoomEvent> events;
  for (long long nEnd = net.Now + 12000; net.Now < nEnd; net.Now += 20) {
    host.Update(net.Now);
    for (RoomEvent e; host.Next(e);) events.push_back(e);
  }
  EXPECT_EQ(host.Code(), strCode);
  // The new directory began empty, so this one room can only come from the host registering again
  // by itself.
  EXPECT_EQ(net.m_pLobby->Rooms(), 1u);
  ASSERT_TRUE(Find(events, RoomEvent::Kind::Registered));
}

TEST(RoomsClient, AStrangersPunchIsNotTheHost) {
  SimNet net;
  // The host's punches are lost; a stranger who guesses at tokens sends its own.
  net.Drop = [](const RoomEndpoint& from, const RoomEndpoint&, const std::vector<std::uint8_t>& b) { return from == HostAt && IsPunch(b); };
  RoomHost host(net.Host, Settings(HostLocal), net.Now);
  std::unique_ptr<RoomGuest> guest;
  // Not done with Play, because the stranger's punches have to be queued before each of the
  // guest's updates. The run must end before the guest turns to the relay, since that would give a
  // Path event as well.
  for (long long nEnd = net.Now + 1500; net.Now < nEnd; net.Now += 20) {
    host.Update(net.Now);
    if (!guest && !host.Code().empty()) {
      RoomCode code{};
      ParseRoomCode(host.Code(), code);
      guest = std::make_unique<RoomGuest>(net.Guest, Settings(GuestLocal), code, net.Now);
    }
    if (!guest) continue;
    // Four guesses in every pass, tokens 0 to 3. If one were taken, it would show as a Path event
    // below.
    for (std::uint64_t nToken = 0; nToken < 4; ++nToken) {
      RoomMessage punch;
      punch.Type = RoomMsgType::Punch;
      punch.Token = nToken;
      punch.Side = 1;
      net.Deliver(Stranger, GuestAt, EncodeRoomMessage(punch));
    }
    guest->Update(net.Now);
  }
  ASSERT_TRUE(guest);
  // The guest's events were left unread during the run and are all gone through here. Other kinds
  // may occur; only a path is wrong.
  for (RoomEvent e; guest->Next(e);) EXPECT_NE(e.What, RoomEvent::Kind::Path);
}

TEST(RoomsClient, TheRoomListHoldsTheListedRoomsAndItsTime) {
  SimNet net;
  RoomLimits limits;
  limits.ListRooms = true;
  RoomSettings listed = Settings(HostLocal);
  listed.Name = "Friday night";
  listed.Listed = true;
  for (bool bListing : {true, false}) {
    // Takes the place of the lobby made by SimNet, first with listing on, then with the default
    // limits. No guest joins in this test, so the relay callbacks do nothing.
    net.m_pLobby = std::make_unique<RoomDirectory>(
        bListing ? limits : RoomLimits{}, [&](const RoomEndpoint& to, const std::vector<std::uint8_t>& b) { net.Deliver(LobbyAt, to, b); },
        [](std::uint64_t) -> std::uint16_t { return 0; }, [](std::uint16_t) {});
    RoomHost host(net.Host, listed, net.Now);
    for (long long nEnd = net.Now + 200; net.Now < nEnd; net.Now += 20) host.Update(net.Now);
    ASSERT_FALSE(host.Code().empty());
    RoomBrowser browser(net.Guest, LobbyAt, net.Now);
    // The host is not updated while the browser runs, so it sends no keep-alive and its ping is
    // still unknown in this first list.
    for (long long nEnd = net.Now + 4000; net.Now < nEnd && !browser.Done(); net.Now += 20) browser.Update(net.Now);
    ASSERT_TRUE(browser.Done());
    // A lobby that does not list rooms must give an error, not an empty list; Done is true either
    // way.
    if (!bListing) {
      EXPECT_EQ(browser.Error(), "the lobby did not take the request");
      continue;
    }
    ASSERT_EQ(browser.Rooms().size(), 1u);
    EXPECT_EQ(browser.Rooms()[0].Code, host.Code());
    EXPECT_EQ(browser.Rooms()[0].Name, "Friday night");
    EXPECT_EQ(browser.Rooms()[0].Version, "0.1.0");
    EXPECT_GE(browser.PingMs(), 0);
    // The host's round trip to the lobby (its answers come at its next pass,
    // 20 ms on) is listed from its first keep-alive on.
    EXPECT_EQ(browser.Rooms()[0].HostPingMs, -1);
    for (long long nEnd = net.Now + 5200; net.Now < nEnd; net.Now += 20) host.Update(net.Now);
    RoomBrowser again(net.Guest, LobbyAt, net.Now);
    for (long long nEnd = net.Now + 4000; net.Now < nEnd && !again.Done(); net.Now += 20) again.Update(net.Now);
    ASSERT_EQ(again.Rooms().size(), 1u);
    // Deliver itself takes no time, so the 20 is just the step of the loop above. With another
    // step the expected value changes too.
    EXPECT_EQ(again.Rooms()[0].HostPingMs, 20);
  }
}

}  // namespace
