// The packet codec: every message survives its wire form, and packets that
// are short, long, of no known type or with a field out of range are refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/packet.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Fills each field checked later with a recognisable value. The three inputs have sizes 0, 20 and
// 40, so an empty one travels beside full ones and a decoder that assumes a fixed size loses its
// place.
InputsMsg SampleInputs() {
  InputsMsg msg;
  msg.Match = 3;
  msg.Side = 2;
  msg.FirstTick = 1000;
  msg.Count = 3;
  for (int i = 0; i < 3; ++i) {
    msg.Inputs[i].Size = static_cast<std::uint8_t>(i * 20);
    // The pattern depends on both the byte and the tick, so inputs that change places are noticed.
    // The cast wraps: for i = 2, b = 39 the sum is 275 and the stored byte is 19.
    for (int b = 0; b < msg.Inputs[i].Size; ++b) msg.Inputs[i].Bytes[b] = static_cast<std::uint8_t>(b * 7 + i);
  }
  msg.Received = 998;
  msg.Ran = 1001;
  // Negative, so the sign has to survive; SentMs below has its top bit set, so it must come back
  // without one.
  msg.Advantage = -12;
  msg.SentMs = 0xDEADBEEF;
  msg.EchoMs = 77;
  msg.FirstHashTick = 990;
  msg.HashCount = 2;
  msg.Hashes[0] = 0x0123456789ABCDEFULL;
  msg.Hashes[1] = 42;
  return msg;
}

TEST(NetPacket, EveryMessageSurvivesItsWireForm) {
  // One packet object takes every decode in this test, so each successful decode must overwrite
  // what an earlier one left in the fields checked after it.
  NetPacket p;
  Bytes hello = EncodeHello({1, NetRole::Spectator, 0xFEEDULL, "0.1.0"});
  ASSERT_TRUE(DecodePacket(hello.data(), hello.size(), p));
  EXPECT_EQ(p.Type, PacketType::Hello);
  EXPECT_EQ(p.Hello.Role, NetRole::Spectator);
  EXPECT_EQ(p.Hello.ContentHash, 0xFEEDULL);
  EXPECT_EQ(p.Hello.GameVersion, "0.1.0");

  Bytes inputs = EncodeInputs(SampleInputs());
  ASSERT_TRUE(DecodePacket(inputs.data(), inputs.size(), p));
  InputsMsg want = SampleInputs();
  EXPECT_EQ(p.Inputs.FirstTick, want.FirstTick);
  EXPECT_EQ(p.Inputs.Count, 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(p.Inputs.Inputs[i], want.Inputs[i]);
  EXPECT_EQ(p.Inputs.Advantage, -12);
  EXPECT_EQ(p.Inputs.SentMs, 0xDEADBEEF);
  EXPECT_EQ(p.Inputs.HashCount, 2);
  EXPECT_EQ(p.Inputs.Hashes[0], want.Hashes[0]);

  MatchStartMsg start{7, 0x1122334455667788ULL, {'a', 'b', 'c', 'd'}};
  Bytes bytes = EncodeMatchStart(start);
  ASSERT_TRUE(DecodePacket(bytes.data(), bytes.size(), p));
  EXPECT_EQ(p.MatchStart.Seed, start.Seed);
  EXPECT_EQ(p.MatchStart.Codes, start.Codes);

  // 3000 does not fit in one byte, so this also checks that the state's size is carried in a wider
  // field.
  SnapshotMsg snap{2, 55, Bytes(3000, 0xAB)};
  bytes = EncodeSnapshot(snap);
  ASSERT_TRUE(DecodePacket(bytes.data(), bytes.size(), p));
  EXPECT_EQ(p.Snapshot.State, snap.State);
  EXPECT_EQ(p.Snapshot.Tick, 55u);
  EXPECT_TRUE(p.Snapshot.Record.empty());
  // The same snapshot now carries a record as well: the state must still end where its size says,
  // with the hashes read after it. The middle hash has all 64 bits set, so a narrower field would
  // show.
  snap.Record = {1, 0xFFFFFFFFFFFFFFFFULL, 3};
  bytes = EncodeSnapshot(snap);
  ASSERT_TRUE(DecodePacket(bytes.data(), bytes.size(), p));
  EXPECT_EQ(p.Snapshot.Record, snap.Record);
  EXPECT_EQ(p.Snapshot.State, snap.State);
  // Four different bytes, so a swapped or dropped one changes the number.
  bytes = EncodeKeysSeen({0x01020304});
  ASSERT_TRUE(DecodePacket(bytes.data(), bytes.size(), p));
  EXPECT_EQ(p.Type, PacketType::KeysSeen);
  EXPECT_EQ(p.KeysSeen.Seq, 0x01020304u);

  RelayMsg relay;
  relay.Match = 1;
  relay.FirstTick = 9;
  relay.Count = 2;
  // Both indexes are above zero, so a codec that carried just the first row or column would lose
  // this input.
  relay.Inputs[1][1].Size = 2;
  relay.Inputs[1][1].Bytes[1] = 9;
  bytes = EncodeRelay(relay);
  ASSERT_TRUE(DecodePacket(bytes.data(), bytes.size(), p));
  EXPECT_EQ(p.Relay.Inputs[1][1], relay.Inputs[1][1]);

  bytes = EncodeBye({ByeReason::ContentMismatch, "abc"});
  ASSERT_TRUE(DecodePacket(bytes.data(), bytes.size(), p));
  EXPECT_EQ(p.Bye.Reason, ByeReason::ContentMismatch);
  EXPECT_EQ(p.Bye.Text, "abc");

  bytes = EncodeMatchOver({4, 321});
  ASSERT_TRUE(DecodePacket(bytes.data(), bytes.size(), p));
  EXPECT_EQ(p.Type, PacketType::MatchOver);
  EXPECT_EQ(p.MatchOver.Tick, 321u);
  bytes = EncodeSelectReady({4});
  ASSERT_TRUE(DecodePacket(bytes.data(), bytes.size(), p));
  EXPECT_EQ(p.SelectReady.Match, 4);
  bytes = EncodeWelcome({2, true, 17, 0x0123456789ABCDEFULL});
  ASSERT_TRUE(DecodePacket(bytes.data(), bytes.size(), p));
  EXPECT_EQ(p.Welcome.KeySeq, 17u);
  EXPECT_EQ(p.Welcome.Token, 0x0123456789ABCDEFULL);
  bytes = EncodeWelcome({2, true, 17, 0});  // a welcome always gives a token
  EXPECT_FALSE(DecodePacket(bytes.data(), bytes.size(), p));
  bytes = EncodeHello({NetProtocolVersion, NetRole::Player, 5, "0.1.0", 0xFEEDFACEULL});
  ASSERT_TRUE(DecodePacket(bytes.data(), bytes.size(), p));
  EXPECT_EQ(p.Hello.Rejoin, 0xFEEDFACEULL);
  // A sealed packet opens with its token only, and only as a whole.
  bytes = SealPacket(EncodeMatchOver({4, 321}), 0x1122334455667788ULL);
  ASSERT_TRUE(DecodeSealed(bytes.data(), bytes.size(), 0x1122334455667788ULL, p));
  EXPECT_EQ(p.MatchOver.Tick, 321u);
  // This token differs from the right one in its last bit alone.
  EXPECT_FALSE(DecodeSealed(bytes.data(), bytes.size(), 0x1122334455667789ULL, p));
  EXPECT_FALSE(DecodeSealed(bytes.data(), bytes.size() - 1, 0x1122334455667788ULL, p));
  EXPECT_FALSE(DecodeSealed(bytes.data(), 5, 0x1122334455667788ULL, p));
  // The plain decoder must not accept a sealed packet, even a whole one with a good message
  // inside.
  EXPECT_FALSE(DecodePacket(bytes.data(), bytes.size(), p));
  // Zero cannot be a token, since a welcome that carries it is refused above.
  EXPECT_NE(NewSessionToken(), 0u);
  ContentListMsg list{{{1, 2}, {0xFFFFFFFFFFFFFFFFULL, 7}}, true};
  bytes = EncodeContentList(list);
  ASSERT_TRUE(DecodePacket(bytes.data(), bytes.size(), p));
  EXPECT_EQ(p.ContentList.Files, list.Files);
  EXPECT_TRUE(p.ContentList.Cut);
  EXPECT_NE(NewSessionToken(), NewSessionToken());
  // Nineteen characters: eight digits, a dash, six digits, a dash and three digits, with no
  // terminating zero.
  start.Stamp = {'2', '0', '2', '6', '1', '2', '3', '1', '-', '1', '7', '5', '9', '0', '1', '-', '0', '4', '2'};
  bytes = EncodeMatchStart(start);
  ASSERT_TRUE(DecodePacket(bytes.data(), bytes.size(), p));
  EXPECT_EQ(p.MatchStart.Stamp, start.Stamp);
  start.KeySeq = 0xA0B0C0D0;
  bytes = EncodeMatchStart(start);
  ASSERT_TRUE(DecodePacket(bytes.data(), bytes.size(), p));
  EXPECT_EQ(p.MatchStart.KeySeq, start.KeySeq);

  // Escape, carriage return, line feed and 0xFF each become a question mark, while printable text
  // stays. The result is cut at 64 characters: 9 from the start of the text and 55 of the 100 x's.
  EXPECT_EQ(CleanPeerText("v1\x1b[0m\r\n\xff" + std::string(100, 'x')), "v1?[0m???" + std::string(55, 'x'));
}

// A good packet with one byte changed or the length changed.
struct BadCase {
  // Becomes the last part of the test's name, so it must be unique in the list and hold just
  // letters, digits and underscores.
  const char* Name;
  Bytes Packet;
};

// Works on its own copy, so one good packet can serve many cases and calls can be nested to change
// two bytes. An offset past the end throws instead of making the packet longer.
Bytes With(Bytes bytes, std::size_t nAt, std::uint8_t nValue) {
  bytes.at(nAt) = nValue;
  return bytes;
}
// nLess must not be larger than the packet, or the unsigned subtraction wraps to a huge size.
Bytes Cut(Bytes bytes, std::size_t nLess) {
  bytes.resize(bytes.size() - nLess);
  return bytes;
}
Bytes Longer(Bytes bytes) {
  bytes.push_back(0);
  return bytes;
}

// Offsets below count from the first magic byte: magic at 0 and 1, type at 2, fields from 3.
// Numbers go low byte first. A field added or moved in the codec shifts these offsets, and a case
// could then be refused for another reason than its name says.
std::vector<BadCase> BadCases() {
  // Match at 3 and 4, side at 5, first tick at 6 to 9, count at 10, size of the first input at 11.
  // Writing 0x80 at 9 turns tick 1000 into 0x800003E8.
  Bytes inputs = EncodeInputs(SampleInputs());
  // Sequence at 3 to 6, side at 7, op at 8, code at 9 and 10. A 1 in the code's high byte turns 38
  // into 294.
  Bytes select = EncodeSelectKey({1, 2, 0, 38});
  // Seed at 5 to 12, codes at 13 to 16, stamp from 17, so its first dash is at 25. A '0' code is
  // an empty place: here both teams have one member, and 'c' at 14 makes it two against one.
  Bytes start = EncodeMatchStart({1, 5, {'a', '0', 'b', '0'}});
  Bytes hello = EncodeHello({1, NetRole::Player, 5, "0.1.0"});
  // Tick at 5 to 8, state size at 9 to 12, then the ten state bytes up to 22. That puts the
  // record's count at 23 and 24 in the next packet.
  Bytes snap = EncodeSnapshot({1, 0, Bytes(10, 1)});
  Bytes record = EncodeSnapshot({1, 20, Bytes(10, 1), {5, 6}});
  // State and record each sit exactly at their own limit, so it is their sum that must be refused.
  Bytes huge = EncodeSnapshot({1, 0, Bytes(MaxSnapshotBytes, 1), std::vector<std::uint64_t>(MaxRecordHashes, 7)});
  // File count at 3 and 4, cut flag at 5, then the files; the flag may be 0 or 1.
  Bytes files = EncodeContentList({{{1, 2}, {3, 4}}, false});
  return {
      {"Empty", {}},
      {"OnlyMagic", {'T', 'F'}},
      {"WrongMagic", With(inputs, 0, 'X')},
      {"UnknownType", With(inputs, 2, 99)},
      {"TypeZero", With(inputs, 2, 0)},
      {"InputsCut", Cut(inputs, 1)},
      {"InputsLonger", Longer(inputs)},
      {"InputsSideThree", With(inputs, 5, 3)},
      {"InputsMatchZero", With(With(inputs, 3, 0), 4, 0)},
      {"InputsCountOverLimit", With(inputs, 10, MaxTicksPerPacket + 1)},
      {"InputSizeOverLimit", With(inputs, 11, MaxNetInputBytes + 1)},
      {"InputsTickFarOff", With(inputs, 9, 0x80)},
      {"SelectSeqZero", With(select, 3, 0)},
      {"SelectSideZero", With(select, 7, 0)},
      {"SelectOpTwo", With(select, 8, 2)},
      {"SelectCodeOver255", With(select, 10, 1)},
      {"StartBadCode", With(start, 13, 'z')},
      {"StartEmptyFirstMember", With(start, 13, '0')},
      {"StartHalfTeam", With(start, 14, 'c')},
      {"HelloRoleThree", With(hello, 5, 3)},
      {"HelloTextLongerThanPacket", With(hello, 14, 200)},
      {"SnapshotSizeLies", With(snap, 9, 11)},
      {"SnapshotCut", Cut(snap, 1)},
      // The record's count must match the bytes, and stay within the limit.
      {"SnapshotRecordCountLies", With(record, 23, 3)},
      {"SnapshotRecordOverLimit", With(With(record, 23, 0xFF), 24, 0xFF)},
      {"SnapshotRecordCut", Cut(record, 1)},
      {"OverTheLinkLimit", huge},
      {"KeysSeenCut", Cut(EncodeKeysSeen({1}), 1)},
      {"KeysSeenLonger", Longer(EncodeKeysSeen({1}))},
      {"ByeReasonZero", With(EncodeBye({ByeReason::Left, ""}), 3, 0)},
      {"HugePacket", Bytes(MaxSnapshotBytes + 100, 0)},
      // The replay stamp becomes part of a file name: digits and two dashes only.
      {"StartStampSlash", With(start, 17, '/')},
      {"StartStampDot", With(start, 30, '.')},
      {"StartStampNoDash", With(start, 25, '0')},
      {"MatchOverMatchZero", With(With(EncodeMatchOver({1, 5}), 3, 0), 4, 0)},
      {"MatchOverCut", Cut(EncodeMatchOver({1, 5}), 1)},
      {"SelectReadyLonger", Longer(EncodeSelectReady({1}))},
      // A file count must match the bytes, and stay within the limit, before anything is kept.
      {"ContentListCountLies", With(files, 3, 3)},
      {"ContentListCountOverLimit", With(With(files, 3, 0xFF), 4, 0xFF)},
      {"ContentListCut", Cut(files, 1)},
      {"ContentListCutFlagTwo", With(files, 5, 2)},
  };
}

class NetPacketBadTest : public testing::TestWithParam<BadCase> {};

TEST_P(NetPacketBadTest, IsRefused) {
  NetPacket p;
  // The empty case may give a null pointer with size 0, so the decoder has to check the length
  // before it reads a byte.
  const Bytes& bytes = GetParam().Packet;
  EXPECT_FALSE(DecodePacket(bytes.data(), bytes.size(), p));
}

// Naming each test after its case makes a failure show which packet was accepted, instead of an
// index that moves when the list changes.
INSTANTIATE_TEST_SUITE_P(Packets, NetPacketBadTest, testing::ValuesIn(BadCases()),
                         [](const testing::TestParamInfo<BadCase>& info) { return std::string(info.param.Name); });

}  // namespace
