// The room server's logic, driven datagram by datagram: registering, codes,
// joining and the meeting both sides hear of, refusals with their reasons,
// rate and room limits, keep-alive and the relay's binding and bandwidth.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "relay_port.h"
#include "room_directory.h"

namespace {

struct Sent {
  RoomEndpoint To;
  RoomMessage Msg;
};

class Directory : public ::testing::Test {
 protected:
  Directory() { Make(RoomLimits{}); }
  void Make(const RoomLimits& limits) {
    m_pDir = std::make_unique<RoomDirectory>(
        limits,
        [this](const RoomEndpoint& to, const std::vector<std::uint8_t>& bytes) {
          RoomMessage msg;
          ASSERT_TRUE(DecodeRoomMessage(bytes.data(), bytes.size(), msg));
          m_Sent.push_back({to, msg});
        },
        [this](std::uint64_t) -> std::uint16_t { return m_nNextRelay == 0 ? 0 : m_nNextRelay++; },
        [this](std::uint16_t nPort) { m_Closed.push_back(nPort); });
  }
  void Send(const RoomEndpoint& from, const RoomMessage& msg) {
    std::vector<std::uint8_t> bytes = EncodeRoomMessage(msg);
    m_pDir->Take(from, bytes.data(), bytes.size(), m_nNow);
  }
  RoomMessage Register(const RoomEndpoint& host, std::uint64_t nKey = 7, bool bListed = false) {
    RoomMessage msg;
    msg.Type = RoomMsgType::Register;
    msg.Request = 1;
    msg.Key = nKey;
    msg.Version = "0.1.0";
    msg.ContentHash = 42;
    msg.Name = "room";
    msg.Listed = bListed;
    msg.Locals = {{0xC0A80102u, 7370}};
    m_Sent.clear();
    Send(host, msg);
    return m_Sent.empty() ? RoomMessage{} : m_Sent.back().Msg;
  }
  RoomMessage JoinMsg(const RoomCode& code, std::uint64_t nRequest = 5) {
    RoomMessage msg;
    msg.Type = RoomMsgType::Join;
    msg.Request = nRequest;
    msg.Code = code;
    msg.Version = "0.1.0";
    msg.ContentHash = 42;
    msg.Locals = {{0xC0A80202u, 7370}};
    return msg;
  }
  std::unique_ptr<RoomDirectory> m_pDir;
  std::vector<Sent> m_Sent;
  std::vector<std::uint16_t> m_Closed;
  std::uint16_t m_nNextRelay = 50000;
  long long m_nNow = 1000;
  const RoomEndpoint m_Host{0xC6336401u, 40001}, m_Guest{0xC6336402u, 40002};
};

TEST_F(Directory, HostAndGuestMeetByCode) {
  RoomMessage reg = Register(m_Host);
  ASSERT_EQ(reg.Type, RoomMsgType::Registered);
  EXPECT_EQ(reg.Public, m_Host);
  EXPECT_EQ(reg.KeepAliveSeconds, RoomDirectory::KeepAliveSeconds);
  // A lost answer: the same host asking again keeps its room.
  EXPECT_EQ(RoomCodeText(Register(m_Host).Code), RoomCodeText(reg.Code));
  EXPECT_EQ(m_pDir->Rooms(), 1u);

  m_Sent.clear();
  Send(m_Guest, JoinMsg(reg.Code));
  ASSERT_EQ(m_Sent.size(), 2u);
  const Sent& toGuest = m_Sent[0].To == m_Guest ? m_Sent[0] : m_Sent[1];
  const Sent& toHost = m_Sent[0].To == m_Host ? m_Sent[0] : m_Sent[1];
  ASSERT_EQ(toGuest.Msg.Type, RoomMsgType::Meet);
  ASSERT_EQ(toHost.Msg.Type, RoomMsgType::Meet);
  EXPECT_EQ(toGuest.Msg.Request, 5u);
  EXPECT_EQ(toGuest.Msg.Public, m_Host);
  EXPECT_EQ(toGuest.Msg.Locals, (std::vector<RoomEndpoint>{{0xC0A80102u, 7370}}));
  EXPECT_EQ(toHost.Msg.Public, m_Guest);
  EXPECT_EQ(toHost.Msg.Locals, (std::vector<RoomEndpoint>{{0xC0A80202u, 7370}}));
  EXPECT_EQ(toGuest.Msg.Token, toHost.Msg.Token);
  EXPECT_NE(toGuest.Msg.Token, 0u);

  // Punching failed: either side asks, both get the relay's port.
  RoomMessage ask;
  ask.Type = RoomMsgType::RelayAsk;
  ask.Code = reg.Code;
  ask.Token = toGuest.Msg.Token;
  m_Sent.clear();
  Send(m_Guest, ask);
  ASSERT_EQ(m_Sent.size(), 2u);
  EXPECT_EQ(m_Sent[0].Msg.Type, RoomMsgType::RelayOffer);
  EXPECT_EQ(m_Sent[0].Msg.RelayPort, 50000);
  EXPECT_EQ(m_pDir->Relays(), 1u);
  // A stranger who knows the code but not the meeting is turned away.
  m_Sent.clear();
  ask.Token ^= 1;
  Send(RoomEndpoint{0xC6336403u, 1}, ask);
  ASSERT_EQ(m_Sent.size(), 1u);
  EXPECT_EQ(m_Sent[0].Msg.Reason, RoomRefusal::BadRequest);

  // The host closes the room (only with its key): the relay closes too.
  RoomMessage close;
  close.Type = RoomMsgType::Close;
  close.Code = reg.Code;
  close.Key = 8;
  Send(m_Host, close);
  EXPECT_EQ(m_pDir->Rooms(), 1u);
  close.Key = 7;
  Send(m_Guest, close);
  EXPECT_EQ(m_pDir->Rooms(), 1u);
  Send(m_Host, close);
  EXPECT_EQ(m_pDir->Rooms(), 0u);
  EXPECT_EQ(m_Closed, (std::vector<std::uint16_t>{50000}));
  EXPECT_EQ(m_pDir->Relays(), 0u);
}

TEST_F(Directory, RefusalsSayWhy) {
  RoomMessage reg = Register(m_Host);
  struct Case {
    const char* What;
    RoomMessage Join;
    RoomRefusal Want;
  };
  RoomMessage unknown = JoinMsg(reg.Code), version = JoinMsg(reg.Code), content = JoinMsg(reg.Code);
  unknown.Code[0] = unknown.Code[0] == 'A' ? 'C' : 'A';
  version.Version = "0.2.0";
  content.ContentHash = 43;
  for (const Case& c : {Case{"unknown code", unknown, RoomRefusal::NoSuchRoom},
                        Case{"other version", version, RoomRefusal::VersionMismatch},
                        Case{"other content", content, RoomRefusal::ContentMismatch}}) {
    m_Sent.clear();
    Send(m_Guest, c.Join);
    ASSERT_EQ(m_Sent.size(), 1u) << c.What;
    EXPECT_EQ(m_Sent[0].Msg.Type, RoomMsgType::Refused) << c.What;
    EXPECT_EQ(m_Sent[0].Msg.Reason, c.Want) << c.What;
    EXPECT_EQ(m_Sent[0].Msg.Request, 5u) << c.What;
    EXPECT_FALSE(m_Sent[0].Msg.Text.empty());
  }
  // Five meetings (a guest, four spectators); the sixth is refused.
  for (std::uint64_t n = 0; n < RoomDirectory::MeetingsPerRoom; ++n) Send(RoomEndpoint{0x0A000001u + static_cast<std::uint32_t>(n), 9}, JoinMsg(reg.Code, 10 + n));
  m_Sent.clear();
  Send(RoomEndpoint{0x0A0000F0u, 9}, JoinMsg(reg.Code));
  ASSERT_EQ(m_Sent.size(), 1u);
  EXPECT_EQ(m_Sent[0].Msg.Reason, RoomRefusal::RoomFull);
  // No list unless the lobby keeps one.
  RoomMessage list;
  list.Type = RoomMsgType::List;
  m_Sent.clear();
  Send(m_Guest, list);
  ASSERT_EQ(m_Sent.size(), 1u);
  EXPECT_EQ(m_Sent[0].Msg.Type, RoomMsgType::Refused);
}

TEST_F(Directory, RoomLimitRateLimitAndListing) {
  RoomLimits limits;
  limits.MaxRooms = 40;
  limits.RoomsPerAddress = 4;
  limits.ListRooms = true;
  Make(limits);
  std::set<std::string> codes;
  // Ten addresses of four rooms each fill the lobby; codes never repeat.
  for (std::uint32_t a = 0; a < 10; ++a)
    for (std::uint64_t k = 0; k < 4; ++k) {
      RoomMessage reg = Register(RoomEndpoint{0x0A000100u + a, static_cast<std::uint16_t>(1000 + k)}, k, a == 0);
      ASSERT_EQ(reg.Type, RoomMsgType::Registered);
      codes.insert(RoomCodeText(reg.Code));
    }
  EXPECT_EQ(codes.size(), 40u);
  EXPECT_EQ(Register(RoomEndpoint{0x0A000200u, 1}).Reason, RoomRefusal::LobbyFull);
  EXPECT_EQ(m_pDir->Rooms(), 40u);
  // One address asking 200 times at once: a burst is answered, then one
  // TooFast, then silence; another address is still answered.
  RoomCode nothing;
  ParseRoomCode("AAAAAA", nothing);
  m_Sent.clear();
  for (int i = 0; i < 200; ++i) Send(m_Guest, JoinMsg(nothing));
  std::size_t nTooFast = 0, nNoRoom = 0;
  for (const Sent& s : m_Sent) (s.Msg.Reason == RoomRefusal::TooFast ? nTooFast : nNoRoom)++;
  EXPECT_EQ(nTooFast, 1u);
  EXPECT_EQ(nNoRoom, 20u);
  m_Sent.clear();
  RoomMessage list;
  list.Type = RoomMsgType::List;
  Send(RoomEndpoint{0x0A000300u, 1}, list);
  ASSERT_EQ(m_Sent.size(), 1u);
  EXPECT_EQ(m_Sent[0].Msg.Type, RoomMsgType::Rooms);
  EXPECT_EQ(m_Sent[0].Msg.Listings.size(), 4u);  // address 0's rooms asked to be listed
  // A second later the flooding address has ten more.
  m_nNow += 1000;
  m_Sent.clear();
  for (int i = 0; i < 200; ++i) Send(m_Guest, JoinMsg(nothing));
  EXPECT_EQ(m_Sent.size(), 11u);
}

TEST_F(Directory, RoomsLiveWhileTheirHostKeepsThemAlive) {
  RoomMessage reg = Register(m_Host);
  RoomMessage alive;
  alive.Type = RoomMsgType::KeepAlive;
  alive.Code = reg.Code;
  alive.Key = 7;
  for (int i = 0; i < 10; ++i) {
    m_nNow += 5000;
    Send(m_Host, alive);
    m_pDir->Update(m_nNow);
  }
  EXPECT_EQ(m_pDir->Rooms(), 1u);
  // Silence: the room goes; the keep-alive that follows is told so, and
  // the host registers again.
  m_nNow += RoomDirectory::RoomTimeoutMs + 1;
  m_pDir->Update(m_nNow);
  EXPECT_EQ(m_pDir->Rooms(), 0u);
  m_Sent.clear();
  Send(m_Host, alive);
  ASSERT_EQ(m_Sent.size(), 1u);
  EXPECT_EQ(m_Sent[0].Msg.Reason, RoomRefusal::NoSuchRoom);
  RoomMessage again;
  again.Type = RoomMsgType::Register;
  again.Again = true;
  again.Code = reg.Code;
  again.Key = 8;
  m_Sent.clear();
  Send(m_Host, again);
  ASSERT_EQ(m_Sent.size(), 1u);
  EXPECT_EQ(RoomCodeText(m_Sent[0].Msg.Code), RoomCodeText(reg.Code));
}

TEST(RelayPort, ForwardsOnlyBetweenBoundSidesWithinTheBandwidth) {
  const RoomEndpoint host{0xC6336401u, 40001}, guest{0xC6336402u, 40002}, stranger{0xC6336403u, 40003};
  RelayPort relay(77, 1000.0);  // 1000 bytes a second
  auto Bind = [&](const RoomEndpoint& from, std::uint64_t nToken, std::uint8_t nSide) {
    RoomMessage bind;
    bind.Type = RoomMsgType::RelayBind;
    bind.Token = nToken;
    bind.Side = nSide;
    std::vector<std::uint8_t> bytes = EncodeRoomMessage(bind);
    return relay.Take(from, bytes.data(), bytes.size(), 0);
  };
  std::vector<std::uint8_t> datagram(100, 0x55);
  EXPECT_FALSE(relay.Take(host, datagram.data(), datagram.size(), 0));  // nobody bound
  EXPECT_FALSE(Bind(stranger, 78, 1));  // the wrong token
  auto bound = Bind(host, 77, 1);
  ASSERT_TRUE(bound);
  EXPECT_EQ(bound->To, host);
  EXPECT_FALSE(relay.Take(host, datagram.data(), datagram.size(), 0));  // the other side is not bound yet
  ASSERT_TRUE(Bind(guest, 77, 2));
  auto out = relay.Take(host, datagram.data(), datagram.size(), 0);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->To, guest);
  EXPECT_EQ(out->Bytes, datagram);
  out = relay.Take(guest, datagram.data(), datagram.size(), 0);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->To, host);
  EXPECT_FALSE(relay.Take(stranger, datagram.data(), datagram.size(), 0));
  // The rest of the second's 1000 bytes: eight more, then drops until time passes.
  int nPassed = 0;
  for (int i = 0; i < 20; ++i) nPassed += relay.Take(host, datagram.data(), datagram.size(), 0) ? 1 : 0;
  EXPECT_EQ(nPassed, 8);
  EXPECT_TRUE(relay.Take(host, datagram.data(), datagram.size(), 500));
}

}  // namespace
