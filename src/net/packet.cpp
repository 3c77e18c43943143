// Wire form of the session's messages: a bounds-checked writer and reader,
// and one encoder and one decoder per message type.
#include "net/packet.h"

#include <algorithm>
#include <cstring>
#include <random>

#include "net/link.h"

namespace {

// Each packet opens with these two bytes and then its type byte, so the body starts at offset 3.
// Writer puts them there and DecodePacket turns away anything that starts otherwise.
constexpr std::uint8_t Magic0 = 'T', Magic1 = 'F';

// Stricter than the side in a Welcome, which may also be 0: keys and inputs must belong to one of
// the two players.
bool ValidSide(std::uint8_t nSide) { return nSide == 1 || nSide == 2; }

// '0' marks an empty member slot; DecodeMatchStart decides which slots may be empty.
bool ValidCode(char c) { return c == '0' || (c >= 'a' && c <= 'l'); }

// Builds one packet front to back. The fields carry no tags, so the order and width of the calls
// are the wire format, and the decoder of the same type must read them in exactly that order.
class Writer {
 public:
  explicit Writer(PacketType type) { m_Bytes = {Magic0, Magic1, static_cast<std::uint8_t>(type)}; }
  void U8(std::uint8_t n) { m_Bytes.push_back(n); }
  void U16(std::uint16_t n) { Little(n, 2); }
  void U32(std::uint32_t n) { Little(n, 4); }
  void U64(std::uint64_t n) { Little(n, 8); }
  // Text over the limit is cut, not refused. The cut length goes first as a single byte, so
  // MaxNetTextBytes has to stay within 255.
  void Text(const std::string& str) {
    std::size_t n = str.size() < MaxNetTextBytes ? str.size() : MaxNetTextBytes;
    U8(static_cast<std::uint8_t>(n));
    m_Bytes.insert(m_Bytes.end(), str.begin(), str.begin() + static_cast<std::ptrdiff_t>(n));
  }
  // Only the first Size bytes travel. Size must not exceed MaxNetInputBytes: it is used unchecked
  // here, and Reader::Input refuses anything larger.
  void Input(const NetInput& input) {
    U8(input.Size);
    m_Bytes.insert(m_Bytes.end(), input.Bytes.begin(), input.Bytes.begin() + input.Size);
  }
  void Raw(const std::uint8_t* p, std::size_t n) { m_Bytes.insert(m_Bytes.end(), p, p + n); }
  // Moves the buffer out, so it is the last call on a writer.
  std::vector<std::uint8_t> Take() { return std::move(m_Bytes); }

 private:
  // Low byte first whatever the machine's own byte order: 0x1234 as two bytes goes out as 34 12.
  void Little(std::uint64_t n, int nBytes) {
    for (int i = 0; i < nBytes; ++i) m_Bytes.push_back(static_cast<std::uint8_t>(n >> (8 * i)));
  }
  std::vector<std::uint8_t> m_Bytes;
};

// Reads fields in order; any read past the end sets the failure flag and
// yields zero, so a decoder checks Ok() once at the end.
class Reader {
 public:
  Reader(const std::uint8_t* p, std::size_t n) : m_p(p), m_n(n) {}
  std::uint8_t U8() { return static_cast<std::uint8_t>(Little(1)); }
  std::uint16_t U16() { return static_cast<std::uint16_t>(Little(2)); }
  std::uint32_t U32() { return static_cast<std::uint32_t>(Little(4)); }
  std::uint64_t U64() { return Little(8); }
  // The bytes are taken as they came, unprintable ones included. A caller may ignore the result,
  // because a failure stays in the flag that Done() checks.
  bool Text(std::string& out) {
    std::uint8_t n = U8();
    if (n > MaxNetTextBytes || !Have(n)) return Fail();
    out.assign(reinterpret_cast<const char*>(m_p + m_at), n);
    m_at += n;
    return true;
  }
  // The size is checked before the copy into the fixed array. Resetting out first keeps bytes of
  // an earlier, longer input from staying behind a shorter one.
  bool Input(NetInput& out) {
    std::uint8_t n = U8();
    if (n > MaxNetInputBytes || !Have(n)) return Fail();
    out = NetInput{};
    out.Size = n;
    std::memcpy(out.Bytes.data(), m_p + m_at, n);
    m_at += n;
    return true;
  }
  std::size_t Left() const { return m_n - m_at; }
  const std::uint8_t* Here() const { return m_p + m_at; }
  // For bytes taken directly through Here(): the position moves on only when that many are left,
  // otherwise the whole read fails.
  void Skip(std::size_t n) { if (Have(n)) m_at += n; else Fail(); }
  // True when every read fitted and the packet has nothing left over.
  bool Done() const { return m_bOk && m_at == m_n; }
  // Returns false so that a decoder can write "return in.Fail()". Nothing clears the flag again,
  // and every later read fails too.
  bool Fail() { m_bOk = false; return false; }

 private:
  // Compares with what is left instead of adding n to the position, so a huge n cannot wrap
  // around. The subtraction is sound because m_at never moves past m_n.
  bool Have(std::size_t n) const { return m_bOk && n <= m_n - m_at; }
  // Each byte is widened to 64 bits before the shift, since shifting a plain int by 32 or more is
  // undefined. A read that does not fit consumes nothing.
  std::uint64_t Little(int nBytes) {
    if (!Have(static_cast<std::size_t>(nBytes))) { Fail(); return 0; }
    std::uint64_t n = 0;
    for (int i = 0; i < nBytes; ++i) n |= static_cast<std::uint64_t>(m_p[m_at + i]) << (8 * i);
    m_at += static_cast<std::size_t>(nBytes);
    return n;
  }
  const std::uint8_t* m_p;
  std::size_t m_n;
  std::size_t m_at = 0;
  bool m_bOk = true;
};

// Protocol, content hash and version are read but not judged, so a hello from a mismatched peer
// still decodes and can be compared and answered. The role is checked as a number before it
// becomes a NetRole.
bool DecodeHello(Reader& in, HelloMsg& msg) {
  msg.Protocol = in.U16();
  std::uint8_t nRole = in.U8();
  msg.ContentHash = in.U64();
  in.Text(msg.GameVersion);
  msg.Rejoin = in.U64();
  if (nRole != static_cast<std::uint8_t>(NetRole::Player) && nRole != static_cast<std::uint8_t>(NetRole::Spectator))
    return false;
  msg.Role = static_cast<NetRole>(nRole);
  return in.Done();
}

// A player who is welcomed is side 2, so side 1 is refused here. A zero token is refused as well,
// because 0 means "no token yet" in the lobby.
bool DecodeWelcome(Reader& in, WelcomeMsg& msg) {
  msg.Side = in.U8();
  std::uint8_t nTeam = in.U8();
  msg.Team = nTeam != 0;
  msg.KeySeq = in.U32();
  msg.Token = in.U64();
  return in.Done() && (msg.Side == 0 || msg.Side == 2) && nTeam <= 1 && msg.Token != 0;
}

// The range test relies on the reasons being numbered without gaps from Left to Fault. A reason
// added after Fault is refused until the upper bound here moves with it.
bool DecodeBye(Reader& in, ByeMsg& msg) {
  std::uint8_t nReason = in.U8();
  in.Text(msg.Text);
  if (nReason < static_cast<std::uint8_t>(ByeReason::Left) || nReason > static_cast<std::uint8_t>(ByeReason::Fault))
    return false;
  msg.Reason = static_cast<ByeReason>(nReason);
  return in.Done();
}

// Sequence 0 is refused: the lobby's counters start at 0, which leaves it to mean that no key has
// been sent or received. Code travels in 16 bits but must fit in 8.
bool DecodeSelectKey(Reader& in, SelectKeyMsg& msg) {
  msg.Seq = in.U32();
  msg.Side = in.U8();
  msg.Op = in.U8();
  msg.Code = in.U16();
  return in.Done() && msg.Seq != 0 && ValidSide(msg.Side) && msg.Op <= 1 && msg.Code <= 255;
}

// Codes holds two slots per side. "a0b0" passes as one member each and "abcd" as two each, while
// "abc0" fails because the sides differ in size. The stamp is checked for its shape only: eight
// digits, a dash, six digits, a dash, then digits.
bool DecodeMatchStart(Reader& in, MatchStartMsg& msg) {
  msg.Match = in.U16();
  msg.Seed = in.U64();
  for (char& c : msg.Codes) c = static_cast<char>(in.U8());
  for (char& c : msg.Stamp) c = static_cast<char>(in.U8());
  msg.KeySeq = in.U32();
  // Tested before the characters, since reads past the end have filled the missing ones with
  // zeros.
  if (!in.Done() || msg.Match == 0) return false;
  // Digits and dashes in their places only: it becomes part of a file name.
  for (std::size_t i = 0; i < msg.Stamp.size(); ++i)
    if ((i == 8 || i == 15) ? msg.Stamp[i] != '-' : (msg.Stamp[i] < '0' || msg.Stamp[i] > '9')) return false;
  for (char c : msg.Codes) if (!ValidCode(c)) return false;
  // Each side's first member is a character; team sessions fill both members.
  return msg.Codes[0] != '0' && msg.Codes[2] != '0' && (msg.Codes[1] == '0') == (msg.Codes[3] == '0');
}

bool DecodeInputs(Reader& in, InputsMsg& msg) {
  msg.Match = in.U16();
  msg.Side = in.U8();
  msg.FirstTick = in.U32();
  msg.Count = in.U8();
  // The count byte can say up to 255, so it is checked before it indexes the fixed array. The same
  // goes for HashCount below.
  if (msg.Count > MaxTicksPerPacket) return in.Fail();
  for (int i = 0; i < msg.Count; ++i) if (!in.Input(msg.Inputs[static_cast<std::size_t>(i)])) return false;
  msg.Received = in.U32();
  msg.Ran = in.U32();
  // The signed value travels as its 16-bit pattern: -3 arrives as 0xFFFD and the cast makes it -3
  // again.
  msg.Advantage = static_cast<std::int16_t>(in.U16());
  msg.SentMs = in.U32();
  msg.EchoMs = in.U32();
  msg.FirstHashTick = in.U32();
  msg.HashCount = in.U8();
  if (msg.HashCount > MaxHashesPerPacket) return in.Fail();
  for (int i = 0; i < msg.HashCount; ++i) msg.Hashes[static_cast<std::size_t>(i)] = in.U64();
  // Tick numbers stay far from the end of their range, so sums never wrap.
  constexpr std::uint32_t MaxTick = 0x40000000;
  // The bound is 2^30, so two accepted ticks add up to less than 2^31 and fit even a signed 32-bit
  // number.
  return in.Done() && msg.Match != 0 && ValidSide(msg.Side) && msg.FirstTick < MaxTick &&
         msg.Received < MaxTick && msg.Ran < MaxTick && msg.FirstHashTick < MaxTick;
}

bool DecodeSnapshot(Reader& in, SnapshotMsg& msg) {
  msg.Match = in.U16();
  msg.Tick = in.U32();
  std::uint32_t nSize = in.U32();
  // The claimed size is held against the bytes really there before the assign, so a short packet
  // cannot cause a large allocation or a read past its end. An empty state passes.
  if (msg.Match == 0 || nSize > MaxSnapshotBytes || nSize > in.Left()) return false;
  msg.State.assign(in.Here(), in.Here() + nSize);
  in.Skip(nSize);
  // The record's count must match the bytes left before anything is kept.
  std::uint16_t nHashes = in.U16();
  // The hashes must fill the rest exactly: a count of 3 needs 24 bytes left, no more and no fewer.
  if (nHashes > MaxRecordHashes || in.Left() != static_cast<std::size_t>(nHashes) * 8) return in.Fail();
  msg.Record.resize(nHashes);
  for (std::uint64_t& nHash : msg.Record) nHash = in.U64();
  return in.Done();
}

// Sequence 0 is accepted here, unlike in a select key: it says that no key has arrived yet.
bool DecodeKeysSeen(Reader& in, KeysSeenMsg& msg) {
  msg.Seq = in.U32();
  return in.Done();
}

// Each tick carries one input for every entry of its inner array, in array order and with no side
// byte. Inputs vary in length, so the total can only be checked at the end, by Done().
bool DecodeRelay(Reader& in, RelayMsg& msg) {
  msg.Match = in.U16();
  msg.FirstTick = in.U32();
  msg.Count = in.U8();
  if (msg.Count > MaxTicksPerPacket) return in.Fail();
  for (int i = 0; i < msg.Count; ++i)
    for (NetInput& input : msg.Inputs[static_cast<std::size_t>(i)])
      if (!in.Input(input)) return false;
  return in.Done() && msg.Match != 0 && msg.FirstTick < 0x40000000;
}

bool DecodeMatchOver(Reader& in, MatchOverMsg& msg) {
  msg.Match = in.U16();
  msg.Tick = in.U32();
  return in.Done() && msg.Match != 0 && msg.Tick < 0x40000000;
}

// Match 0 is valid here, unlike in the other match messages: it is the select screen before the
// first match.
bool DecodeSelectReady(Reader& in, SelectReadyMsg& msg) {
  msg.Match = in.U16();
  return in.Done();
}

bool DecodeContentList(Reader& in, ContentListMsg& msg) {
  std::uint16_t nCount = in.U16();
  std::uint8_t nCut = in.U8();
  // The count must match the bytes there before anything is kept.
  if (nCount > MaxContentListFiles || nCut > 1 || in.Left() != static_cast<std::size_t>(nCount) * 16) return in.Fail();
  msg.Cut = nCut != 0;
  msg.Files.resize(nCount);
  for (NetFileHash& file : msg.Files) {
    file.Path = in.U64();
    file.Bytes = in.U64();
  }
  return in.Done();
}

}  // namespace

// Makes a peer's text plain printable ASCII, one '?' per replaced byte, so a multi-byte character
// turns into several. The two tests together catch bytes above 0x7F whether char is signed or not.
// The decoders do not call this; text in a decoded packet is still as it was sent.
std::string CleanPeerText(const std::string& strText) {
  std::string out = strText.substr(0, MaxNetTextBytes);
  for (char& c : out)
    if (c < 0x20 || c > 0x7E) c = '?';
  return out;
}

// Joins two draws of the random device into 64 bits and draws again on 0, which is kept for "no
// token" and which DecodeWelcome refuses.
std::uint64_t NewSessionToken() {
  std::random_device source;
  std::uint64_t nToken = 0;
  while (nToken == 0) nToken = (static_cast<std::uint64_t>(source()) << 32) ^ source();
  return nToken;
}

// The token goes behind the finished packet, low byte first, so the body keeps its layout and
// DecodeSealed only has to shorten the length.
std::vector<std::uint8_t> SealPacket(std::vector<std::uint8_t> bytes, std::uint64_t nToken) {
  for (std::size_t i = 0; i < SessionTokenBytes; ++i) bytes.push_back(static_cast<std::uint8_t>(nToken >> (8 * i)));
  return bytes;
}

// The length test comes first because the body size is a subtraction that would wrap on a shorter
// packet. The token is compared before the body is decoded, so a wrong one leaves out untouched.
bool DecodeSealed(const std::uint8_t* pBytes, std::size_t nBytes, std::uint64_t nToken, NetPacket& out) {
  if (pBytes == nullptr || nBytes < SessionTokenBytes) return false;
  std::size_t nBody = nBytes - SessionTokenBytes;
  std::uint64_t nGot = 0;
  for (std::size_t i = 0; i < SessionTokenBytes; ++i) nGot |= static_cast<std::uint64_t>(pBytes[nBody + i]) << (8 * i);
  return nGot == nToken && DecodePacket(pBytes, nBody, out);
}

// Bytes beyond Size do not count. Sizes are compared first, so both sides have the same length to
// compare, and two empty inputs are equal.
bool NetInput::operator==(const NetInput& other) const {
  return Size == other.Size && std::memcmp(Bytes.data(), other.Bytes.data(), Size) == 0;
}

std::vector<std::uint8_t> EncodeHello(const HelloMsg& msg) {
  Writer out(PacketType::Hello);
  out.U16(msg.Protocol);
  out.U8(static_cast<std::uint8_t>(msg.Role));
  out.U64(msg.ContentHash);
  out.Text(msg.GameVersion);
  out.U64(msg.Rejoin);
  return out.Take();
}

std::vector<std::uint8_t> EncodeWelcome(const WelcomeMsg& msg) {
  Writer out(PacketType::Welcome);
  out.U8(msg.Side);
  // Exactly 0 or 1, since DecodeWelcome refuses any other value.
  out.U8(msg.Team ? 1 : 0);
  out.U32(msg.KeySeq);
  out.U64(msg.Token);
  return out.Take();
}

std::vector<std::uint8_t> EncodeBye(const ByeMsg& msg) {
  Writer out(PacketType::Bye);
  out.U8(static_cast<std::uint8_t>(msg.Reason));
  out.Text(msg.Text);
  return out.Take();
}

std::vector<std::uint8_t> EncodeSelectKey(const SelectKeyMsg& msg) {
  Writer out(PacketType::SelectKey);
  out.U32(msg.Seq);
  out.U8(msg.Side);
  out.U8(msg.Op);
  out.U16(msg.Code);
  return out.Take();
}

std::vector<std::uint8_t> EncodeMatchStart(const MatchStartMsg& msg) {
  Writer out(PacketType::MatchStart);
  out.U16(msg.Match);
  out.U64(msg.Seed);
  // Codes and Stamp go out without a length, so their array sizes are part of the wire format:
  // changing one calls for a new protocol number.
  for (char c : msg.Codes) out.U8(static_cast<std::uint8_t>(c));
  for (char c : msg.Stamp) out.U8(static_cast<std::uint8_t>(c));
  out.U32(msg.KeySeq);
  return out.Take();
}

// Count and HashCount must be within their limits. The loops stop at the array ends, but the count
// bytes go out as given, and DecodeInputs refuses a count above the limit.
std::vector<std::uint8_t> EncodeInputs(const InputsMsg& msg) {
  Writer out(PacketType::Inputs);
  out.U16(msg.Match);
  out.U8(msg.Side);
  out.U32(msg.FirstTick);
  out.U8(msg.Count);
  for (int i = 0; i < msg.Count && i < MaxTicksPerPacket; ++i) out.Input(msg.Inputs[static_cast<std::size_t>(i)]);
  out.U32(msg.Received);
  out.U32(msg.Ran);
  out.U16(static_cast<std::uint16_t>(msg.Advantage));
  out.U32(msg.SentMs);
  out.U32(msg.EchoMs);
  out.U32(msg.FirstHashTick);
  out.U8(msg.HashCount);
  for (int i = 0; i < msg.HashCount && i < MaxHashesPerPacket; ++i) out.U64(msg.Hashes[static_cast<std::size_t>(i)]);
  return out.Take();
}

std::vector<std::uint8_t> EncodeSnapshot(const SnapshotMsg& msg) {
  Writer out(PacketType::Snapshot);
  out.U16(msg.Match);
  out.U32(msg.Tick);
  out.U32(static_cast<std::uint32_t>(msg.State.size()));
  out.Raw(msg.State.data(), msg.State.size());
  // A longer record is cut to its first hashes, and the count written is the cut one, so it
  // matches the bytes that follow. The state is not cut; beyond MaxSnapshotBytes the decoder
  // refuses it.
  const std::size_t nHashes = std::min(msg.Record.size(), MaxRecordHashes);
  out.U16(static_cast<std::uint16_t>(nHashes));
  for (std::size_t i = 0; i < nHashes; ++i) out.U64(msg.Record[i]);
  return out.Take();
}

std::vector<std::uint8_t> EncodeRelay(const RelayMsg& msg) {
  Writer out(PacketType::Relay);
  out.U16(msg.Match);
  out.U32(msg.FirstTick);
  out.U8(msg.Count);
  for (int i = 0; i < msg.Count && i < MaxTicksPerPacket; ++i)
    for (const NetInput& input : msg.Inputs[static_cast<std::size_t>(i)]) out.Input(input);
  return out.Take();
}

std::vector<std::uint8_t> EncodeMatchOver(const MatchOverMsg& msg) {
  Writer out(PacketType::MatchOver);
  out.U16(msg.Match);
  out.U32(msg.Tick);
  return out.Take();
}

std::vector<std::uint8_t> EncodeSelectReady(const SelectReadyMsg& msg) {
  Writer out(PacketType::SelectReady);
  out.U16(msg.Match);
  return out.Take();
}

std::vector<std::uint8_t> EncodeContentList(const ContentListMsg& msg) {
  Writer out(PacketType::ContentList);
  std::size_t nCount = std::min(msg.Files.size(), MaxContentListFiles);
  out.U16(static_cast<std::uint16_t>(nCount));
  // Set when the list was already cut or is cut here, so the receiver can tell a partial list from
  // a full one.
  out.U8(msg.Cut || nCount < msg.Files.size() ? 1 : 0);
  for (std::size_t i = 0; i < nCount; ++i) {
    out.U64(msg.Files[i].Path);
    out.U64(msg.Files[i].Bytes);
  }
  return out.Take();
}

std::vector<std::uint8_t> EncodeKeysSeen(const KeysSeenMsg& msg) {
  Writer out(PacketType::KeysSeen);
  out.U32(msg.Seq);
  return out.Take();
}

// The way in for every packet from the link; a sealed one comes through DecodeSealed with its
// token taken off. Only the member matching the type is filled, and a refused packet may have
// filled it partly, so out counts only when this returns true.
bool DecodePacket(const std::uint8_t* pBytes, std::size_t nBytes, NetPacket& out) {
  if (pBytes == nullptr || nBytes < 3 || nBytes > MaxLinkPacketBytes) return false;
  if (pBytes[0] != Magic0 || pBytes[1] != Magic1) return false;
  Reader in(pBytes + 3, nBytes - 3);
  out.Type = static_cast<PacketType>(pBytes[2]);
  // There is no default case: an unknown type byte falls through to the refusal at the end. A new
  // message type needs its case here as well as its encoder and decoder.
  switch (out.Type) {
    case PacketType::Hello: return DecodeHello(in, out.Hello);
    case PacketType::Welcome: return DecodeWelcome(in, out.Welcome);
    case PacketType::Bye: return DecodeBye(in, out.Bye);
    case PacketType::SelectKey: return DecodeSelectKey(in, out.SelectKey);
    case PacketType::MatchStart: return DecodeMatchStart(in, out.MatchStart);
    case PacketType::Inputs: return DecodeInputs(in, out.Inputs);
    case PacketType::Snapshot: return DecodeSnapshot(in, out.Snapshot);
    case PacketType::Relay: return DecodeRelay(in, out.Relay);
    case PacketType::MatchOver: return DecodeMatchOver(in, out.MatchOver);
    case PacketType::SelectReady: return DecodeSelectReady(in, out.SelectReady);
    case PacketType::ContentList: return DecodeContentList(in, out.ContentList);
    case PacketType::KeysSeen: return DecodeKeysSeen(in, out.KeysSeen);
  }
  return false;
}
