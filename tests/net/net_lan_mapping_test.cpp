// Port mapping and LAN games, the parts a hostile router or neighbour talks
// to: the helper's report line, the game's watch of the helper (a helper that
// says nothing, garbage or too much, and the pipe's close that takes the
// mapping away), the discovery packets, and a host answering a search over
// 127.0.0.1 at a bounded rate.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "game_process.h"
#include "net/lan_games.h"
#include "net/port_mapping.h"
#include "net/port_mapping_pcp.h"
#include "scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// Table-driven: a refused line ends its check at the parse, while a taken one must also come back
// unchanged from FormatPortMappingReport, so reader and writer cannot drift apart.
TEST(PortMappingReport, OnlyWellFormedLinesAreTaken) {
  struct Case {
    std::string Line;
    bool Taken;
  };
  // The accepted form is exact: single spaces, a known method word, four octets of 0 to 255 and a
  // port of 1 to 65535, both without leading zeros, and nothing after the port. A "none" reason
  // needs 1 to 80 characters and no control bytes. The last entry passes its length, 26, because
  // the text before the embedded NUL is a valid 24-character line; a reader that stopped at the
  // NUL would wrongly take it.
  const Case cases[] = {
      {"mapped upnp 203.0.113.7 7370", true},
      {"mapped natpmp 10.0.0.1 65535", true},
      {"none no router answered", true},
      {"mapped upnp 203.0.113.7 0", false},
      {"mapped upnp 203.0.113.7 65536", false},
      {"mapped upnp 203.0.113.7 07370", false},
      {"mapped upnp 203.0.113.7 7370 ", false},
      {"mapped upnp 203.0.113.7 7370 x", false},
      {"mapped upnp 203.0.113.7  7370", false},
      {"mapped pcp 203.0.113.7 7370", true},
      {"mapped pcpx 203.0.113.7 7370", false},
      {"mapped upnp 256.0.113.7 7370", false},
      {"mapped upnp 203.0.113 7370", false},
      {"mapped upnp 203.0.113.7.1 7370", false},
      {"mapped upnp 203.00.113.7 7370", false},
      {"mapped upnp 203..113.7 7370", false},
      {"mapped upnp -1.0.113.7 7370", false},
      {"mapped upnp 203.0.113.7", false},
      {"none ", false},
      {"none \x1b[2Jcleared", false},
      {"none " + std::string(81, 'x'), false},
      {"none " + std::string(80, 'x'), true},
      {"", false},
      {std::string("mapped upnp 1.2.3.4 7370\0x", 26), false},
  };
  for (const Case& c : cases) {
    PortMappingStatus status;
    EXPECT_EQ(ParsePortMappingReport(c.Line, status), c.Taken) << c.Line;
    if (!c.Taken) continue;
    // What is taken is said again the same way.
    EXPECT_EQ(FormatPortMappingReport(status), c.Line);
  }
  PortMappingStatus status;
  ASSERT_TRUE(ParsePortMappingReport("mapped natpmp 198.51.100.2 40000", status));
  EXPECT_EQ(status.What, PortMappingStatus::State::Mapped);
  EXPECT_EQ(status.Address, "198.51.100.2");
  EXPECT_EQ(status.Port, 40000);
  // The report's lower-case method word is turned into a display name here, so the text shown to a
  // player and the line between the processes are separate formats.
  EXPECT_EQ(PortMappingText(status), "public address 198.51.100.2:40000 (NAT-PMP)");
}

// A stand-in helper: a script that prints strSay and then, once its stdin
// closes, leaves a mark (as the real helper removes the mapping then).
std::string FakeHelper(const fs::path& dir, const std::string& strName, const std::string& strBody) {
  const fs::path path = dir / strName;
  // The temporary stream closes at the end of this statement. The script must be fully written and
  // closed before it is started, since Linux refuses to run a file that is still open for writing.
  std::ofstream(path) << "#!/bin/sh\n" << strBody << "\n";
  // A file made by ofstream has no execute permission, and the helper is started by its path.
  chmod(path.c_str(), 0755);
  return path.string();
}

// Drives Poll until the status leaves Asking, for at most 500 rounds of 10 ms, about 5 s. If the
// bound is reached it returns Asking, which no case expects, so a stuck watch fails the test
// instead of hanging it.
PortMappingStatus Watch(PortMapping& mapping) {
  // Bounded: the game's own wait is 3 s.
  for (int n = 0; n < 500 && mapping.Status().What == PortMappingStatus::State::Asking; ++n) {
    mapping.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return mapping.Status();
}

TEST(PortMappingWatch, AHelperIsTrustedOnlyForOneCheckedLineAndItsPipeTakesTheMappingAway) {
  const fs::path dir = scratch::NewDir("mapping-watch");
  const std::string strMark = (dir / "removed").string();
  struct Case {
    const char* Name;
    std::string Body;
    PortMappingStatus::State Expected;
  };
  // "read x" blocks until stdin closes, so the mark appears only after the pipe is gone. The
  // sleeps of 30 s far outlast the 6 s limit below, so waiting for those helpers to finish by
  // themselves would fail. "exec" replaces the shell, leaving one process to stop and no orphaned
  // child. "endless" never prints a newline, so its line never completes however much is read.
  const Case cases[] = {
      {"mapped", "echo 'mapped upnp 203.0.113.7 7370'; read x; touch " + strMark, PortMappingStatus::State::Mapped},
      {"silent", "exec sleep 30", PortMappingStatus::State::None},
      {"garbage", "echo 'mapped upnp 999.1.1.1 7370'; exec sleep 30", PortMappingStatus::State::None},
      {"endless", "while :; do printf 'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx'; done", PortMappingStatus::State::None},
      {"quits", "exit 3", PortMappingStatus::State::None},
  };
  for (const Case& c : cases) {
    PortMapping mapping;
    // Taken before Start, so the limit covers launching, watching and stopping together.
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(mapping.Start(FakeHelper(dir, c.Name, c.Body), 7370)) << c.Name;
    // No Poll has run yet, so even the helper that quits at once must still read as Asking; the
    // outcome is picked up by the polling in Watch.
    EXPECT_EQ(mapping.Status().What, PortMappingStatus::State::Asking);
    EXPECT_EQ(Watch(mapping).What, c.Expected) << c.Name << ": " << mapping.Status().Reason;
    // Stop comes before the time check so that its own wait counts. For the mapped case it is also
    // what ends the script's "read x" and lets it leave the mark.
    mapping.Stop();
    // Never more than the router's 3 s and the helper's stop.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(6)) << c.Name;
  }
  // The mapped helper saw its pipe close (and took its mapping away).
  EXPECT_TRUE(fs::exists(strMark));
  // No program: no mapping, said as such.
  PortMapping missing;
  // The result of Start is left unchecked on purpose: a missing program may show up at once or
  // during polling, and what matters is that the status settles on None.
  missing.Start((dir / "no-such-helper").string(), 7370);
  EXPECT_EQ(Watch(missing).What, PortMappingStatus::State::None);
}

TEST(PortMappingHelper, RefusesABadPort) {
  for (const char* szPort : {"0", "65536", "x", "7x", "", "123456"}) {
    // argv needs writable char pointers, so the option and the port are copied into strings that
    // live until the call returns.
    std::string strOption = PortMappingHelperOption, strPort = szPort, strName = "tagfight";
    char* argv[] = {strName.data(), strOption.data(), strPort.data(), nullptr};
    EXPECT_EQ(RunPortMappingHelper(3, argv), 2) << szPort;
  }
}

// A router's MAP answer to request, as the wire has it: the request's nonce,
// protocol and internal port, the given result, lifetime and external port
// and address (::ffff:a.b.c.d).
std::vector<std::uint8_t> PcpAnswerTo(const std::vector<std::uint8_t>& request, std::uint8_t nResult, std::uint32_t nLifetime,
                                      std::uint16_t nPort, std::uint32_t nAddress) {
  // Starting from a copy of the request keeps the nonce (bytes 24 to 35), the protocol (36) and
  // the internal port (40 and 41), which an answer has to echo.
  std::vector<std::uint8_t> out(request);
  // The top bit marks an answer and the low bits repeat opcode 1, MAP.
  out[1] = 0x81;
  out[2] = 0;
  out[3] = nResult;
  // Big-endian, highest byte first: a lifetime of 1800 is 0x0708 and gives 0, 0, 7, 8.
  for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<std::uint8_t>(nLifetime >> (24 - 8 * i));
  // In the request bytes 8 to 23 hold the client's address; in an answer the same place holds the
  // router's epoch time and reserved bytes, so the copied address must go.
  for (int i = 8; i < 24; ++i) out[i] = 0;
  out[42] = static_cast<std::uint8_t>(nPort >> 8);
  out[43] = static_cast<std::uint8_t>(nPort);
  // Only the last four of the sixteen address bytes are written; the ::ffff: prefix in bytes 44 to
  // 55 is already there from the request.
  for (int i = 0; i < 4; ++i) out[56 + i] = static_cast<std::uint8_t>(nAddress >> (24 - 8 * i));
  return out;
}

// The request is PCP's MAP for UDP from this machine's address; only a whole
// answer to that very request is a mapping, whatever else a router sends.
TEST(PcpMap, OnlyAWholeAnswerToThisRequestIsAMapping) {
  PcpMapRequest ask;
  ask.Client = 0x0a000002;  // 10.0.0.2
  // Twelve different bytes, 0xa0 to 0xab, so a nonce written shifted or in the wrong order would
  // not match.
  for (std::size_t i = 0; i < ask.Nonce.size(); ++i) ask.Nonce[i] = static_cast<std::uint8_t>(0xa0 + i);
  ask.InternalPort = 7370;
  ask.SuggestedPort = 7370;
  ask.Lifetime = 3600;
  const std::vector<std::uint8_t> request = EncodePcpMapRequest(ask);
  ASSERT_EQ(request.size(), PcpMapBytes);
  // Version 2, opcode 1 with the answer bit clear, two reserved bytes, then the lifetime: 3600 is
  // 0x0e10.
  EXPECT_EQ(std::vector<std::uint8_t>(request.begin(), request.begin() + 8), (std::vector<std::uint8_t>{2, 1, 0, 0, 0, 0, 0x0e, 0x10}));
  EXPECT_EQ(std::vector<std::uint8_t>(request.begin() + 18, request.begin() + 24), (std::vector<std::uint8_t>{0xff, 0xff, 10, 0, 0, 2}));
  EXPECT_EQ(request[36], 17);  // UDP
  // 7370 is 0x1cca, first as the internal port and then as the suggested external one.
  EXPECT_EQ(std::vector<std::uint8_t>(request.begin() + 40, request.begin() + 44), (std::vector<std::uint8_t>{0x1c, 0xca, 0x1c, 0xca}));
  EXPECT_EQ(std::vector<std::uint8_t>(request.begin() + 44, request.begin() + 60),
            (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 0, 0, 0, 0}));

  const std::vector<std::uint8_t> good = PcpAnswerTo(request, 0, 1800, 40000, 0xcb007107);  // 203.0.113.7
  const PcpMapAnswer mapped = ReadPcpMapAnswer(good.data(), good.size(), ask);
  ASSERT_EQ(mapped.What, PcpMapAnswer::Kind::Mapped);
  EXPECT_EQ(mapped.ExternalAddress, 0xcb007107u);
  EXPECT_EQ(mapped.ExternalPort, 40000);
  EXPECT_EQ(mapped.Lifetime, 1800u);
  // Works on a fresh copy of the good answer, so a refusal can come only from the one byte that
  // was changed.
  auto changed = [&](std::size_t nAt, std::uint8_t nValue) {
    std::vector<std::uint8_t> bytes = good;
    bytes[nAt] = nValue;
    return bytes;
  };
  std::vector<std::uint8_t> withOption = good, optionTooLong = good, optionCut = good;
  // An option is a code, a reserved byte, a two-byte length and its data padded to whole words.
  // The length leaves out the padding: 5 data bytes plus 3 of padding here.
  withOption.insert(withOption.end(), {0x12, 0, 0, 5, 1, 2, 3, 4, 5, 0, 0, 0});
  // A length of 9 needs 12 bytes with padding, but 8 follow. The packet is still whole words, so
  // it is the option that gets it refused.
  optionTooLong.insert(optionTooLong.end(), {0x12, 0, 0, 9, 1, 2, 3, 4, 5, 0, 0, 0});
  // The first option is valid and empty; the second claims 8 bytes with none left. The reader has
  // to walk past the first to notice.
  optionCut.insert(optionCut.end(), {0x12, 0, 0, 0, 0x12, 0, 0, 8});
  struct Case {
    const char* What;
    std::vector<std::uint8_t> Bytes;
    PcpMapAnswer::Kind Kind;
  };
  // A refusal must normally match the request's nonce too, as the flipped byte 30 shows; a bare
  // 24-byte header has no nonce and still counts as Refused. The 8-byte version 0 answer with
  // result 1 means the router speaks only NAT-PMP, while another result or a longer packet does
  // not. Port byte 0xcb makes 7371, and 1104 is the first whole-word size above PCP's limit of
  // 1100.
  const Case cases[] = {
      {"with an option", withOption, PcpMapAnswer::Kind::Mapped},
      {"an option past the end", optionTooLong, PcpMapAnswer::Kind::Invalid},
      {"an option's length past the end", optionCut, PcpMapAnswer::Kind::Invalid},
      {"empty", {}, PcpMapAnswer::Kind::Invalid},
      {"cut", std::vector<std::uint8_t>(good.begin(), good.end() - 4), PcpMapAnswer::Kind::Invalid},
      {"not of whole words", std::vector<std::uint8_t>(good.begin(), good.end() - 1), PcpMapAnswer::Kind::Invalid},
      {"longer than PCP's largest", std::vector<std::uint8_t>(1104, 0), PcpMapAnswer::Kind::Invalid},
      {"version 1", changed(0, 1), PcpMapAnswer::Kind::Invalid},
      {"a request, not an answer", changed(1, 0x01), PcpMapAnswer::Kind::Invalid},
      {"another opcode", changed(1, 0x82), PcpMapAnswer::Kind::Invalid},
      {"another nonce", changed(24, 0), PcpMapAnswer::Kind::Invalid},
      {"TCP", changed(36, 6), PcpMapAnswer::Kind::Invalid},
      {"another internal port", changed(41, 0xcb), PcpMapAnswer::Kind::Invalid},
      {"an IPv6 external address", changed(44, 0x20), PcpMapAnswer::Kind::Invalid},
      {"external port 0", PcpAnswerTo(request, 0, 1800, 0, 0xcb007107), PcpMapAnswer::Kind::Invalid},
      {"external address 0", PcpAnswerTo(request, 0, 1800, 40000, 0), PcpMapAnswer::Kind::Invalid},
      {"lifetime 0", PcpAnswerTo(request, 0, 0, 40000, 0xcb007107), PcpMapAnswer::Kind::Invalid},
      {"not authorised", PcpAnswerTo(request, 2, 0, 0, 0), PcpMapAnswer::Kind::Refused},
      {"not authorised, another nonce", [&] { auto b = PcpAnswerTo(request, 2, 0, 0, 0); b[30] ^= 1; return b; }(),
       PcpMapAnswer::Kind::Invalid},
      {"unsupported version, the header alone", {2, 0x81, 0, 1, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       PcpMapAnswer::Kind::Refused},
      {"NAT-PMP's unsupported version", {0, 0x81, 0, 1, 0, 0, 0, 7}, PcpMapAnswer::Kind::OnlyNatPmp},
      {"NAT-PMP's other results", {0, 0x81, 0, 3, 0, 0, 0, 7}, PcpMapAnswer::Kind::Invalid},
      {"NAT-PMP, too long", std::vector<std::uint8_t>{0, 0x81, 0, 1, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, PcpMapAnswer::Kind::Invalid},
  };
  for (const Case& c : cases) {
    // For the empty case data() may be null, so the reader has to check the size before it touches
    // a byte.
    const PcpMapAnswer answer = ReadPcpMapAnswer(c.Bytes.data(), c.Bytes.size(), ask);
    EXPECT_EQ(answer.What, c.Kind) << c.What;
    if (answer.What == PcpMapAnswer::Kind::Refused) {
      EXPECT_FALSE(PcpResultText(answer.Result).empty());
    }
  }
  EXPECT_EQ(PcpResultText(2), "not authorised");
  // The answer to a removal (lifetime 0) has none; one with a lifetime is
  // not the removal's.
  PcpMapRequest removal = ask;
  removal.Lifetime = 0;
  // Port 0 and address 0, refused above for a mapping, are fine here: which rules apply depends on
  // the lifetime in the request handed to the reader.
  const std::vector<std::uint8_t> removed = PcpAnswerTo(EncodePcpMapRequest(removal), 0, 0, 0, 0);
  EXPECT_EQ(ReadPcpMapAnswer(removed.data(), removed.size(), removal).What, PcpMapAnswer::Kind::Mapped);
  EXPECT_EQ(ReadPcpMapAnswer(good.data(), good.size(), removal).What, PcpMapAnswer::Kind::Invalid);
}

// The lengths of "0.1.0" and "den" fix the byte offsets used in the packet test below; changing
// either text moves them.
LanAnswer SampleAnswer() {
  LanAnswer answer;
  answer.Nonce = 0x01020304;
  answer.Port = 7370;
  answer.SameContent = true;
  answer.Version = "0.1.0";
  answer.Name = "den";
  return answer;
}

TEST(LanPackets, WholeWellFormedPacketsDecodeAndNothingElse) {
  const std::vector<std::uint8_t> good = EncodeLanAnswer(SampleAnswer());
  LanAnswer answer;
  ASSERT_TRUE(DecodeLanAnswer(good.data(), good.size(), answer));
  EXPECT_EQ(answer.Nonce, 0x01020304u);
  EXPECT_EQ(answer.Port, 7370);
  EXPECT_TRUE(answer.SameContent);
  EXPECT_FALSE(answer.Team);
  EXPECT_EQ(answer.Version, "0.1.0");
  EXPECT_EQ(answer.Name, "den");
  EXPECT_LE(good.size(), LanPacketBytes);
  // Byte changes that must be refused: (offset, value), and cut or grown packets.
  struct Change {
    std::size_t At;
    std::uint8_t Value;
  };
  // The version's length is at byte 12 and its five characters at 13 to 17, so the name's length
  // is at 18 and the name at 19 to 21.
  const std::size_t nVersionLength = 12, nNameLength = 12 + 1 + 5;
  // Wrong lengths also shift what follows. With a version length of 4, byte 17, the character '0'
  // (48), is read as the name's length with four bytes left. With 6, the name's length byte 3
  // becomes a control character inside the version. The last two put an escape and a DEL into the
  // texts.
  const Change changes[] = {{0, 'X'},
                            {4, 2},
                            {5, 4},
                            {nVersionLength, 0},
                            {nVersionLength, 17},
                            {nVersionLength, 6},
                            {nVersionLength, 4},
                            {nNameLength, 4},
                            {nNameLength, 33},
                            {13, 0x1b},
                            {nNameLength + 1, 0x7f}};
  for (const Change& change : changes) {
    std::vector<std::uint8_t> bytes = good;
    bytes[change.At] = change.Value;
    EXPECT_FALSE(DecodeLanAnswer(bytes.data(), bytes.size(), answer)) << "byte " << change.At;
  }
  std::vector<std::uint8_t> noPort = good;
  noPort[6] = noPort[7] = 0;
  EXPECT_FALSE(DecodeLanAnswer(noPort.data(), noPort.size(), answer));
  // Every shorter prefix is tried, so each field's bounds check is met at least once with the data
  // ending just before it.
  for (std::size_t n = 0; n < good.size(); ++n) EXPECT_FALSE(DecodeLanAnswer(good.data(), n, answer)) << n;
  std::vector<std::uint8_t> longer = good;
  longer.push_back(0);
  EXPECT_FALSE(DecodeLanAnswer(longer.data(), longer.size(), answer));
  // Names and versions are cut and cleaned when sent.
  LanAnswer odd = SampleAnswer();
  odd.Name = std::string(40, 'n') + "\n";
  // The control byte is dropped before the cut and does not use up room: the expected version is
  // "1.2" and nines up to the full limit. Cutting first would leave one nine fewer.
  odd.Version = "1.2\x01" + std::string(20, '9');
  const std::vector<std::uint8_t> cleaned = EncodeLanAnswer(odd);
  ASSERT_TRUE(DecodeLanAnswer(cleaned.data(), cleaned.size(), answer));
  EXPECT_EQ(answer.Name, std::string(MaxLanNameBytes, 'n'));
  EXPECT_EQ(answer.Version, "1.2" + std::string(MaxLanVersionBytes - 3, '9'));

  const std::vector<std::uint8_t> query = EncodeLanQuery({7, 0xAABBCCDDEEFF0011ULL});
  EXPECT_EQ(query.size(), LanPacketBytes);
  LanQuery read;
  ASSERT_TRUE(DecodeLanQuery(query.data(), query.size(), read));
  EXPECT_EQ(read.Nonce, 7u);
  EXPECT_EQ(read.ContentHash, 0xAABBCCDDEEFF0011ULL);
  EXPECT_FALSE(DecodeLanQuery(query.data(), query.size() - 1, read));  // an answer must not outweigh its query
  EXPECT_FALSE(DecodeLanQuery(good.data(), good.size(), read));
}

TEST(LanPackets, OnlyTheLocalNetworksAreAnswered) {
  struct Case {
    const char* Address;
    bool Answered;
  };
  // The cases sit on both sides of the private ranges' edges, such as 172.15 and 172.32 around
  // 172.16 to 172.31. The shared range 100.64 and broadcast do not count as local.
  const Case cases[] = {{"10.1.2.3", true},     {"172.16.0.1", true},    {"172.31.255.255", true},
                        {"172.32.0.1", false},  {"172.15.0.1", false},   {"192.168.7.7", true},
                        {"192.169.0.1", false}, {"169.254.1.1", true},   {"127.0.0.1", true},
                        {"8.8.8.8", false},     {"100.64.0.1", false},   {"255.255.255.255", false}};
  for (const Case& c : cases) {
    in_addr address{};
    inet_pton(AF_INET, c.Address, &address);
    // inet_pton gives network byte order, while LanAnswerable takes the address in host order.
    EXPECT_EQ(LanAnswerable(ntohl(address.s_addr)), c.Answered) << c.Address;
  }
}

TEST(LanSearch, FindsAHostOnLoopbackAndAFloodGetsFewAnswers) {
  const std::uint16_t nPort = static_cast<std::uint16_t>(gameproc::FreeLoopbackPort());
  LanResponder host;
  LanHostInfo info{7370, 42, true, "0.1.0", "host\x1b name"};
  std::string strError;
  ASSERT_TRUE(host.Open(info, nPort, strError)) << strError;
  // The host's clock is passed in by the test, so its rate limit can be stepped through without
  // real waiting.
  long long nNow = 0;
  LanSearch search;
  // One search object serves both rounds, so Start must drop the earlier game; otherwise the loop
  // below would stop at once with the answer for hash 42.
  for (std::uint64_t nHash : {42ULL, 43ULL}) {
    ASSERT_TRUE(search.Start(nHash, nPort, strError, {INADDR_LOOPBACK})) << strError;
    for (int n = 0; n < 100 && search.Games().empty(); ++n) {
      // Moving the host 300 ms on per round keeps its answer budget renewing, so a repeated query
      // is not starved by the limit.
      host.Answer(nNow += 300);
      search.Poll(10);
    }
    ASSERT_EQ(search.Games().size(), 1u);
    const LanGame& game = search.Games()[0];
    EXPECT_EQ(game.Address, "127.0.0.1");
    EXPECT_EQ(game.Answer.Port, 7370);
    EXPECT_EQ(game.Answer.SameContent, nHash == 42);
    EXPECT_TRUE(game.Answer.Team);
    // The escape byte in the host's name is gone by the time it is listed, so it cannot reach a
    // terminal.
    EXPECT_EQ(game.Answer.Name, "host name");
    EXPECT_EQ(LanGameLine(game), nHash == 42 ? "127.0.0.1:7370  host name  version 0.1.0, team"
                                             : "127.0.0.1:7370  host name  version 0.1.0, team, other content");
  }
  // Twenty queries at once from one address: four answers this second, more in the next.
  int nSocket = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(nPort);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const std::vector<std::uint8_t> query = EncodeLanQuery({1, 42});
  auto Flood = [&] {
    for (int n = 0; n < 20; ++n)
      sendto(nSocket, query.data(), query.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    // Gives the datagrams time to be queued at the host before Answer reads them.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  };
  nNow += 5000;
  Flood();
  EXPECT_EQ(host.Answer(nNow), LanAnswersPerAddress);
  Flood();
  // Half a second later the address's budget is still spent, so a new flood gets nothing; at 1000
  // ms a full budget is back.
  EXPECT_EQ(host.Answer(nNow + 500), 0);
  Flood();
  EXPECT_EQ(host.Answer(nNow + 1000), LanAnswersPerAddress);
  close(nSocket);
}

}  // namespace
