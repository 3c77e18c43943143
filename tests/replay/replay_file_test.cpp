// Replay files: what is written reads back the same, every time code, key
// kind and repeat included; and every fault of a damaged, cut, empty or
// hostile file is refused with its byte offset and what is wrong.
#include <gtest/gtest.h>
#include <xxhash.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "content_fixtures.h"
#include "control/control.h"
#include "platform/keys.h"
#include "replay/replay_file.h"

namespace {

TickKey Down(Integer code) { return {TickKey::Kind::Down, code}; }
TickKey Up(Integer code) { return {TickKey::Kind::Up, code}; }
TickKeys Keys(std::initializer_list<TickKey> events) {
  TickKeys keys;
  for (const TickKey& key : events) keys.Add(key);
  return keys;
}

// A replay with every kind of tick: plain ones at the tick length (long
// runs), one and two milliseconds late, far late and early, keys before and
// inside ticks (fight keys, another key, Esc), keys after the last tick.
Replay SampleReplay() {
  Replay r;
  r.Header.GameVersion = "9.8.7";
  r.Header.ContentHash = 0x1122334455667788ULL;
  r.Header.Seed = 42;
  r.Header.Codes = "abcd";
  r.Header.Control[0] = 1;
  r.Header.Mode = 2;
  r.Start.Bytes.resize(FightStateBytes);
  for (std::size_t i = 0; i < FightStateBytes; ++i) r.Start.Bytes[i] = static_cast<std::uint8_t>(i * 7);
  Long now = 1000000;
  const Long steps[] = {130, 130, 131, 132, 130, 5000, 100, -3, 130};
  for (int i = 0; i < 60; ++i) {
    TickInput t;
    now += i < 9 ? steps[i] : 130;
    t.Now = now;
    if (i == 3) t.Before = Keys({Down(vk::Letter('w')), Up(vk::Letter('w')), Down(vk::PageDown)});
    if (i == 7) t.Mid = Keys({Down(vk::Letter('q')), Up(vk::Space), {TickKey::Kind::Press, vk::Escape}});
    if (i == 40) {
      t.Before = Keys({Down(vk::Left)});
      t.Mid = Keys({Up(vk::Left)});
    }
    r.Inputs.Ticks.push_back(t);
  }
  r.Inputs.After = Keys({Up(vk::PageDown)});
  for (int i = 0; i < 6; ++i) r.Hashes.push_back(0xABCD0000ULL + i);
  r.FinalHash = 77;
  return r;
}

bool Same(const Replay& a, const Replay& b) {
  const ReplayHeader &x = a.Header, &y = b.Header;
  return x.FormatVersion == y.FormatVersion && x.GameVersion == y.GameVersion && x.ContentHash == y.ContentHash &&
         x.Seed == y.Seed && x.Codes == y.Codes && x.Control[0] == y.Control[0] && x.Control[1] == y.Control[1] &&
         x.Mode == y.Mode && x.TickLength == y.TickLength && a.Start.Bytes == b.Start.Bytes &&
         a.Inputs == b.Inputs && a.Hashes == b.Hashes && a.FinalHash == b.FinalHash;
}

TEST(ReplayFile, ReadsBackWhatWasWritten) {
  const Replay replay = SampleReplay();
  const std::vector<std::uint8_t> bytes = EncodeReplay(replay);
  Replay back;
  ReplayError error;
  ASSERT_TRUE(DecodeReplay(bytes.data(), bytes.size(), back, error)) << error.Offset << ": " << error.What;
  EXPECT_TRUE(Same(replay, back));
  // 60 ticks with the same step where there are no keys: runs share a head.
  EXPECT_LT(bytes.size(), 60 + 24 + FightStateBytes + 8 * 8 + 40);
}

// Key lists as older builds wrote them, event by event in the order they
// came (a release before any press, a key pressed twice, another key with
// its code, Esc twice), read as the keys they add up to; written again, the
// list is the value's own, which reads back the same.
TEST(ReplayFile, AnyKeyListReadsAsTheKeysItAddsUpTo) {
  const std::vector<TickKey> events = {Up(vk::Letter('w')), Down(vk::Letter('w')), Up(vk::Letter('w')),
                                       Down(vk::PageDown), Down(vk::PageDown), {TickKey::Kind::Press, vk::Escape},
                                       Down(vk::Letter('q')), Up(vk::Space), {TickKey::Kind::Press, vk::Escape}};
  // Tick 3's keys before its gate as the sample writes them: press w, press
  // Page Down, release w.
  const std::vector<std::uint8_t> written = {3, 0, 15, 16};
  const std::vector<std::uint8_t> older = {9, 16, 0, 16, 15, 15, 32, 33, vk::Letter('q'), 0, 34, vk::Space, 0, 32};
  std::vector<std::uint8_t> bytes = EncodeReplay(SampleReplay());
  bytes.resize(bytes.size() - 8);
  auto at = std::search(bytes.begin(), bytes.end(), written.begin(), written.end());
  ASSERT_NE(at, bytes.end());
  ASSERT_EQ(std::search(at + 1, bytes.end(), written.begin(), written.end()), bytes.end()) << "one place only";
  at = bytes.erase(at, at + static_cast<long>(written.size()));
  bytes.insert(at, older.begin(), older.end());
  const std::uint64_t nSum = XXH3_64bits(bytes.data(), bytes.size());
  for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<std::uint8_t>(nSum >> (8 * i)));
  Replay back;
  ReplayError error;
  ASSERT_TRUE(DecodeReplay(bytes.data(), bytes.size(), back, error)) << error.Offset << ": " << error.What;
  TickKeys keys;
  for (const TickKey& key : events) keys.Add(key);
  EXPECT_EQ(back.Inputs.Ticks.at(3).Before, keys);
  const std::vector<std::uint8_t> again = EncodeReplay(back);
  Replay twice;
  ASSERT_TRUE(DecodeReplay(again.data(), again.size(), twice, error)) << error.Offset << ": " << error.What;
  EXPECT_TRUE(Same(back, twice));
  EXPECT_LT(again.size(), bytes.size());
}

// A replay written before matches had rounds (format 1): its start state
// lacks the round fields; it reads as a match of one round, and its state
// hashes as it did when it was written.
TEST(ReplayFile, FormatOneReadsAsAMatchOfOneRound) {
  Replay replay = SampleReplay();
  const std::uint8_t oneRound[] = {1, 0, 0, 0, 0, 0};
  std::copy(std::begin(oneRound), std::end(oneRound), replay.Start.Bytes.begin() + OneRoundStateBytes);
  std::vector<std::uint8_t> bytes = EncodeReplay(replay);
  bytes[8] = 1;  // format version 1
  bytes[41] = static_cast<std::uint8_t>(OneRoundStateBytes & 0xFF);
  bytes[42] = static_cast<std::uint8_t>(OneRoundStateBytes >> 8);
  bytes.erase(bytes.begin() + static_cast<long>(43 + OneRoundStateBytes), bytes.begin() + static_cast<long>(43 + FightStateBytes));
  bytes.resize(bytes.size() - 8);
  const std::uint64_t nSum = XXH3_64bits(bytes.data(), bytes.size());
  for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<std::uint8_t>(nSum >> (8 * i)));
  Replay back;
  ReplayError error;
  ASSERT_TRUE(DecodeReplay(bytes.data(), bytes.size(), back, error)) << error.Offset << ": " << error.What;
  EXPECT_EQ(back.Header.FormatVersion, 1);
  EXPECT_EQ(back.Start.Bytes, replay.Start.Bytes);
  EXPECT_EQ(FightStateHash(back.Start), XXH3_64bits(replay.Start.Bytes.data(), OneRoundStateBytes));
  // A match of several rounds hashes its round fields too.
  FightSnapshot rounds = replay.Start;
  rounds.Bytes[OneRoundStateBytes] = 2;
  EXPECT_EQ(FightStateHash(rounds), XXH3_64bits(rounds.Bytes.data(), FightStateBytes));
}

TEST(ReplayFile, EveryCutFileIsRefused) {
  const std::vector<std::uint8_t> bytes = EncodeReplay(SampleReplay());
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    Replay back;
    ReplayError error;
    ASSERT_FALSE(DecodeReplay(bytes.data(), n, back, error)) << "cut at " << n;
    EXPECT_LE(error.Offset, n);
    EXPECT_FALSE(error.What.empty());
  }
}

TEST(ReplayFile, EveryChangedByteIsFound) {
  const std::vector<std::uint8_t> bytes = EncodeReplay(SampleReplay());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::vector<std::uint8_t> damaged = bytes;
    damaged[i] ^= 0x10;
    Replay back;
    ReplayError error;
    EXPECT_FALSE(DecodeReplay(damaged.data(), damaged.size(), back, error)) << "byte " << i;
  }
}

// Bytes of a hand-made file: the sample's bytes with a stretch replaced.
std::vector<std::uint8_t> Patched(std::size_t nAt, std::vector<std::uint8_t> with, std::size_t nDrop = 0) {
  std::vector<std::uint8_t> bytes = EncodeReplay(SampleReplay());
  bytes.erase(bytes.begin() + static_cast<long>(nAt), bytes.begin() + static_cast<long>(nAt + (nDrop ? nDrop : with.size())));
  bytes.insert(bytes.begin() + static_cast<long>(nAt), with.begin(), with.end());
  return bytes;
}

// Offsets in the sample: magic 0, version 8, game version 10 (5 chars),
// content hash 16, seed 24, codes 32, control 36, mode 38, tick length 39,
// state size 41, state 43, tick count 43 + FightStateBytes.
constexpr std::size_t TicksAt = 43 + FightStateBytes;

struct FaultCase {
  const char* Name;
  std::vector<std::uint8_t> Bytes;
  std::size_t Offset;
  const char* What;  // a part of the message
};

std::vector<FaultCase> FaultCases() {
  std::vector<std::uint8_t> trailing = EncodeReplay(SampleReplay());
  const std::size_t nEnd = trailing.size();
  trailing.push_back(0);
  return {
      {"Empty", {}, 0, "empty"},
      {"NotAReplay", std::vector<std::uint8_t>(100, 'x'), 0, "not a tagfight replay"},
      {"OtherFormatVersion", Patched(8, {3, 0}), 8, "format version 3"},
      {"OlderFormatVersion", Patched(8, {0, 0}), 8, "format version 0"},
      {"LongGameVersion", Patched(10, {200}), 10, "longer than 32"},
      {"BadCodes", Patched(32, {'a', 'b', 'z', 'c'}), 32, "not a..l"},
      {"SideWithoutFighter", Patched(32, {'0', 'b', 'a', 'c'}), 32, "without its first"},
      {"BadControl", Patched(36, {2}), 36, "neither 0 nor 1"},
      {"BadMode", Patched(38, {9}), 38, "game mode 9"},
      {"ZeroTickLength", Patched(39, {0, 0}), 39, "tick length"},
      {"WrongStateSize", Patched(41, {0xFF, 0xFF}), 41, "start state of 65535"},
      {"HugeTickCount", Patched(TicksAt, {0xFF, 0xFF, 0xFF, 0x7F}), TicksAt, "more than a replay may hold"},
      {"TickCountBeyondTheFile", Patched(TicksAt, {0x40, 0x0D, 0x03, 0x00}), TicksAt, "cannot fit"},
      // The first tick's head: explicit time, then a varint that never ends.
      {"EndlessNumber", Patched(TicksAt + 4, {0x03, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 1),
       TicksAt + 5, "not a valid number"},
      {"RepeatedTickWithExplicitTime", Patched(TicksAt + 4, {0x13}, 1), TicksAt + 4, "explicit time"},
      // A head with keys before: a key count far beyond the file.
      {"HugeKeyCount", Patched(TicksAt + 4, {0x04, 0xFF, 0xFF, 0xFF, 0x0F}, 6), TicksAt + 5, "impossible"},
      {"UnknownKey", Patched(TicksAt + 4, {0x04, 0x01, 0x63}, 6), TicksAt + 6, "unknown key byte 99"},
      {"RepeatedTickWithKeys", Patched(TicksAt + 4, {0x14}, 6), TicksAt + 4, "repeated tick with keys"},
      {"TrailingBytes", trailing, nEnd, "after the end"},
  };
}

class ReplayFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(ReplayFault, IsRefusedWithItsPlace) {
  const FaultCase& c = GetParam();
  Replay back;
  ReplayError error;
  ASSERT_FALSE(DecodeReplay(c.Bytes.data(), c.Bytes.size(), back, error));
  EXPECT_NE(error.What.find(c.What), std::string::npos) << error.What;
  EXPECT_EQ(error.Offset, c.Offset) << error.What;
}

INSTANTIATE_TEST_SUITE_P(Files, ReplayFault, ::testing::ValuesIn(FaultCases()),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(ReplayFile, ReadingNamesTheFileAndTheOffset) {
  fixture::TempDir dir;
  const std::string strPath = (dir.Path() / "cut.tfreplay").string();
  std::vector<std::uint8_t> bytes = EncodeReplay(SampleReplay());
  bytes.resize(30);
  fixture::WriteBytes(strPath, std::string(bytes.begin(), bytes.end()));
  Replay back;
  std::string strError;
  ASSERT_FALSE(ReadReplayFile(strPath, back, strError));
  EXPECT_EQ(strError.rfind(strPath + " byte 30: the file ends inside the header", 0), 0u) << strError;
  EXPECT_FALSE(ReadReplayFile((dir.Path() / "missing.tfreplay").string(), back, strError));
  EXPECT_NE(strError.find("missing.tfreplay"), std::string::npos);
  EXPECT_FALSE(ReadReplayFile(dir.Path().string(), back, strError));

  const std::string strGood = (dir.Path() / "good.tfreplay").string();
  ASSERT_TRUE(WriteReplayFile(strGood, SampleReplay(), strError)) << strError;
  ASSERT_TRUE(ReadReplayFile(strGood, back, strError)) << strError;
  EXPECT_TRUE(Same(back, SampleReplay()));
}

}  // namespace
