// The room-code protocol: every message survives its wire form; datagrams
// that are short, long, of another version, or with a field out of range
// are refused; codes read back as typed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/rooms_protocol.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Fills the fields of all the message types at once, whatever the type, so every encoder finds
// valid values for the ones it writes.
RoomMessage Sample(RoomMsgType type) {
  RoomMessage m;
  m.Type = type;
  m.Request = 0x1122334455667788ULL;
  m.Key = 99;
  ParseRoomCode("KMXPAC", m.Code);
  m.Version = "0.1.0";
  m.ContentHash = 0xFEEDFACEULL;
  m.Name = "Friday night";
  m.Listed = true;
  m.Locals = {{0xC0A80002u, 7370}, {0x0A000005u, 7370}};
  m.Role = RoomRole::Spectator;
  m.Token = 0xABCDEFULL;
  m.Public = {0xC6336401u, 40001};
  m.KeepAliveSeconds = 5;
  m.RelayPort = 50000;
  m.Side = 2;
  m.Ack = true;
  m.Reason = RoomRefusal::ContentMismatch;
  m.Text = "the host plays another content pack";
  m.PingMs = 37;
  m.Listings = {{m.Code, "one", "0.1.0", 2, 12}};
  return m;
}

TEST(RoomsProtocol, EveryMessageSurvivesItsWireForm) {
  // Types 1 to 15 are the valid ones. The next test uses 0 and 16 as unknown types, so a new type
  // changes both places.
  for (int n = 1; n <= 15; ++n) {
    RoomMessage want = Sample(static_cast<RoomMsgType>(n));
    Bytes bytes = EncodeRoomMessage(want);
    RoomMessage got;
    ASSERT_TRUE(DecodeRoomMessage(bytes.data(), bytes.size(), got)) << "type " << n;
    // Compares the encoded bytes, not the structs: a type carries only some of the fields, and the
    // rest of Sample's values do not come back.
    EXPECT_EQ(EncodeRoomMessage(got), bytes) << "type " << n;
    EXPECT_LE(bytes.size(), MaxRoomDatagramBytes);
  }
  // The loop would not notice a field that encoder and decoder both leave out, so one message's
  // fields are checked by value.
  RoomMessage got;
  Bytes meet = EncodeRoomMessage(Sample(RoomMsgType::Meet));
  ASSERT_TRUE(DecodeRoomMessage(meet.data(), meet.size(), got));
  EXPECT_EQ(got.Public, (RoomEndpoint{0xC6336401u, 40001}));
  EXPECT_EQ(got.Locals.size(), 2u);
  EXPECT_EQ(got.Token, 0xABCDEFULL);
  EXPECT_EQ(RoomCodeText(got.Code), "KMXPAC");
  // The address is one number with its first part in the highest byte: 0xC6 is 198, 0x33 is 51,
  // 0x64 is 100 and 0x01 is 1.
  EXPECT_EQ(FormatEndpoint(got.Public), "198.51.100.1:40001");
}

TEST(RoomsProtocol, FaultyDatagramsAreRefused) {
  Bytes reg = EncodeRoomMessage(Sample(RoomMsgType::Register));
  Bytes meet = EncodeRoomMessage(Sample(RoomMsgType::Meet));
  Bytes punch = EncodeRoomMessage(Sample(RoomMsgType::Punch));
  struct Case {
    const char* What;
    Bytes Data;
  };
  // Changes one byte in a copy of a valid message, so that byte alone is the reason for a refusal.
  auto With = [](Bytes b, std::size_t at, std::uint8_t value) { b.at(at) = value; return b; };
  // The offsets spell out the wire layout after the 4 header bytes. In a Meet the role is at 4 + 8
  // + 6 + 8 = 26 and the count of locals at 26 + 1 + 6 = 33. Moving or adding a field shifts them,
  // and a case would then spoil some other byte.
  std::vector<Case> cases = {
      {"empty", {}},
      {"header only", Bytes(reg.begin(), reg.begin() + 4)},
      {"cut short", Bytes(reg.begin(), reg.end() - 1)},
      {"one byte over", [&] { Bytes b = reg; b.push_back(0); return b; }()},
      {"another magic", With(reg, 0, 'X')},
      {"another version", With(reg, 2, RoomProtocolVersion + 1)},
      {"unknown type 0", With(reg, 3, 0)},
      {"unknown type 16", With(reg, 3, 16)},
      {"version text too long", With(reg, 4 + 16, MaxRoomVersionBytes + 1)},
      {"unprintable text", With(reg, 4 + 16 + 1, 0x07)},
      {"code letter I", With(meet, 4 + 8, 'I')},
      {"lower-case code", With(meet, 4 + 8, 'k')},
      {"role 3", With(meet, 4 + 8 + 6 + 8, 3)},
      {"five locals", With(meet, 4 + 8 + 6 + 8 + 1 + 6, 5)},
      {"side 0", With(punch, 4 + 8, 0)},
      {"flag 2", With(punch, 4 + 8 + 1, 2)},
      {"datagram longer than any message", [&] { Bytes b = reg; b.resize(MaxRoomDatagramBytes + 1); return b; }()},
  };
  for (const Case& c : cases) {
    RoomMessage out;
    EXPECT_FALSE(DecodeRoomMessage(c.Data.data(), c.Data.size(), out)) << c.What;
  }
  // A relay offer of port 0 and a keep-alive interval of 0 mean nothing.
  RoomMessage offer = Sample(RoomMsgType::RelayOffer);
  // Set before encoding, so no offset is needed; the other fields keep their valid values.
  offer.RelayPort = 0;
  Bytes b = EncodeRoomMessage(offer);
  RoomMessage out;
  EXPECT_FALSE(DecodeRoomMessage(b.data(), b.size(), out));
}

TEST(RoomsProtocol, CodesAreSixUnambiguousLetters) {
  RoomCode code{};
  // Lower case is taken when a code is typed and turned into capitals, though a datagram with a
  // lower-case code is refused.
  EXPECT_TRUE(ParseRoomCode("kmxpac", code));
  EXPECT_EQ(RoomCodeText(code), "KMXPAC");
  // Wrong lengths (0, 5 and 7), letters and digits outside the set, a space, and a byte beyond
  // ASCII, which is negative where char is signed.
  for (const char* bad : {"", "KMXPA", "KMXPACA", "KMXPA0", "KMXPAO", "KMXPAI", "KMXPAL", "KMX AC", "KMXPA\xc3"})
    EXPECT_FALSE(ParseRoomCode(bad, code)) << bad;
  for (char c : std::string("ILOQSZBV0158")) EXPECT_EQ(std::string(RoomCodeLetters).find(c), std::string::npos) << c;
}

}  // namespace
