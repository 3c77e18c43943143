// Wire form of the room-code messages. Each type's fields are listed once
// (Fields) and walked by a writer to encode and by a checking reader to
// decode, so the two cannot drift apart.
#include "net/rooms_protocol.h"

#include <sys/random.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Turns a RoomMessage into a datagram and back. EncodeRoomMessage writes the four header bytes and
// walks Fields with a Writer, while DecodeRoomMessage checks the header first and then walks the
// same Fields with a Reader. The message type picks the fields, and their order in Fields is the
// wire order, so moving or adding one changes the protocol. The Reader doesn't stop at a bad value
// but remembers the failure, and Done gives the verdict after the walk. The remaining functions
// handle room codes, refusal texts, endpoint texts and random numbers.
constexpr std::uint8_t Magic0 = 'T', Magic1 = 'R';
constexpr std::size_t HeaderBytes = 4;

// Bytes from 0x80 up fail whether char is signed or not: as negative values they miss the first
// test, as positive ones the second.
bool Printable(const std::string& str) {
  return std::all_of(str.begin(), str.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
}

// strchr also finds the terminating zero of the letter list, so without the first test a zero byte
// would pass as a code letter.
bool CodeLetter(char c) { return c != '\0' && std::strchr(RoomCodeLetters, c) != nullptr; }

class Writer {
 public:
  static constexpr bool Reading = false;
  void U8(std::uint8_t& n) { m_Bytes.push_back(n); }
  void U16(std::uint16_t& n) { Little(n, 2); }
  void U32(std::uint32_t& n) { Little(n, 4); }
  void U64(std::uint64_t& n) { Little(n, 8); }
  void Flag(bool& b) { m_Bytes.push_back(b ? 1 : 0); }
  // A text over the limit is cut, not refused: a 30-byte name with nMax 24 goes out as the length
  // byte 24 and its first 24 bytes. The limit must fit the one length byte, so at most 255.
  void Text(std::string& str, std::size_t nMax) {
    std::size_t n = std::min(str.size(), nMax);
    m_Bytes.push_back(static_cast<std::uint8_t>(n));
    m_Bytes.insert(m_Bytes.end(), str.begin(), str.begin() + static_cast<std::ptrdiff_t>(n));
  }
  void Code(RoomCode& code) { m_Bytes.insert(m_Bytes.end(), code.begin(), code.end()); }
  void Count(std::size_t nHave, std::size_t nMax, std::size_t& nCount) {
    nCount = std::min(nHave, nMax);
    m_Bytes.push_back(static_cast<std::uint8_t>(nCount));
  }
  // Does nothing, as the list being written already holds its items; it exists so that the shared
  // walk compiles for both codecs.
  template <class T>
  void Items(std::vector<T>&, std::size_t) {}
  std::vector<std::uint8_t> Take() { return std::move(m_Bytes); }
  std::vector<std::uint8_t> m_Bytes;

 private:
  // Low byte first: 7380 is 0x1CD4 and goes out as D4, 1C.
  void Little(std::uint64_t n, int nBytes) {
    for (int i = 0; i < nBytes; ++i) m_Bytes.push_back(static_cast<std::uint8_t>(n >> (8 * i)));
  }
};

// Reads in order; a read past the end or a value out of range sets the
// failure flag, so the decoder checks Ok() once at the end.
class Reader {
 public:
  static constexpr bool Reading = true;
  Reader(const std::uint8_t* p, std::size_t n) : m_p(p), m_n(n) {}
  void U8(std::uint8_t& n) { n = static_cast<std::uint8_t>(Little(1)); }
  void U16(std::uint16_t& n) { n = static_cast<std::uint16_t>(Little(2)); }
  void U32(std::uint32_t& n) { n = static_cast<std::uint32_t>(Little(4)); }
  void U64(std::uint64_t& n) { n = Little(8); }
  void Flag(bool& b) {
    std::uint64_t n = Little(1);
    if (n > 1) m_bOk = false;
    b = n == 1;
  }
  // The length is tested against both the field's limit and the bytes left before anything is
  // copied.
  void Text(std::string& out, std::size_t nMax) {
    std::size_t n = static_cast<std::size_t>(Little(1));
    if (n > nMax || !Have(n)) { m_bOk = false; return; }
    out.assign(reinterpret_cast<const char*>(m_p + m_at), n);
    m_at += n;
    if (!Printable(out)) m_bOk = false;
  }
  void Code(RoomCode& code) {
    if (!Have(RoomCodeLength)) { m_bOk = false; return; }
    std::memcpy(code.data(), m_p + m_at, RoomCodeLength);
    m_at += RoomCodeLength;
    if (!std::all_of(code.begin(), code.end(), CodeLetter)) m_bOk = false;
  }
  // A count over the limit becomes 0 as well as a failure, so the caller's loop doesn't run over
  // items that were not made.
  void Count(std::size_t, std::size_t nMax, std::size_t& nCount) {
    nCount = static_cast<std::size_t>(Little(1));
    if (nCount > nMax) { m_bOk = false; nCount = 0; }
  }
  // The count is checked against its bound before anything is made.
  template <class T>
  void Items(std::vector<T>& items, std::size_t nCount) { items.assign(nCount, T{}); }
  void Fail() { m_bOk = false; }
  // Bytes left over after the last field fail the message too.
  bool Done() const { return m_bOk && m_at == m_n; }

 private:
  // Subtracting can't wrap, since m_at starts at HeaderBytes, the datagram is at least that long,
  // and m_at moves only after this test. After one failure this stays false, so later reads give 0
  // or leave their target alone.
  bool Have(std::size_t n) const { return m_bOk && n <= m_n - m_at; }
  std::uint64_t Little(int nBytes) {
    if (!Have(static_cast<std::size_t>(nBytes))) { m_bOk = false; return 0; }
    std::uint64_t n = 0;
    for (int i = 0; i < nBytes; ++i) n |= static_cast<std::uint64_t>(m_p[m_at + i]) << (8 * i);
    m_at += static_cast<std::size_t>(nBytes);
    return n;
  }
  const std::uint8_t* m_p;
  std::size_t m_n;
  std::size_t m_at = HeaderBytes;
  bool m_bOk = true;
};

template <class Codec>
void Endpoint(Codec& c, RoomEndpoint& e) {
  c.U32(e.Address);
  c.U16(e.Port);
}

// Count settles n for both directions: when writing, entries past MaxLocalEndpoints are dropped;
// when reading, Items first sizes the list to n so that list[i] exists.
template <class Codec>
void Endpoints(Codec& c, std::vector<RoomEndpoint>& list) {
  std::size_t n = 0;
  c.Count(list.size(), MaxLocalEndpoints, n);
  c.Items(list, n);
  for (std::size_t i = 0; i < n; ++i) Endpoint(c, list[i]);
}

template <class Codec>
void Enum8(Codec& c, std::uint8_t& n, std::uint8_t nFirst, std::uint8_t nLast) {
  c.U8(n);
  // Has to be decided at compile time, because Writer has no Fail. The encoder therefore writes an
  // out-of-range value as it is, and the decoder refuses it.
  if constexpr (Codec::Reading) {
    if (n < nFirst || n > nLast) c.Fail();
  }
}

// The enum passes through a byte of its own because U8 takes a reference. When reading, an
// out-of-range value is still stored, but the failure is already set.
template <class Codec>
void Role(Codec& c, RoomRole& role) {
  std::uint8_t n = static_cast<std::uint8_t>(role);
  Enum8(c, n, 1, 2);
  role = static_cast<RoomRole>(n);
}

template <class Codec>
void Side(Codec& c, std::uint8_t& nSide) { Enum8(c, nSide, 1, 2); }

// The fields of each type, in wire order.
template <class Codec>
void Fields(Codec& c, RoomMessage& m) {
  // No default case: DecodeRoomMessage lets in only Register to RelayBound, and each of those has
  // a case here.
  switch (m.Type) {
    case RoomMsgType::Register:
      c.U64(m.Request);
      c.U64(m.Key);
      c.Text(m.Version, MaxRoomVersionBytes);
      c.U64(m.ContentHash);
      c.Text(m.Name, MaxRoomNameBytes);
      c.Flag(m.Listed);
      c.Flag(m.Again);
      c.Code(m.Code);
      Endpoints(c, m.Locals);
      break;
    case RoomMsgType::KeepAlive:
      c.Code(m.Code);
      c.U64(m.Key);
      c.U16(m.PingMs);
      break;
    case RoomMsgType::Close:
      c.Code(m.Code);
      c.U64(m.Key);
      break;
    case RoomMsgType::Join:
      c.U64(m.Request);
      c.Code(m.Code);
      Role(c, m.Role);
      c.Text(m.Version, MaxRoomVersionBytes);
      c.U64(m.ContentHash);
      Endpoints(c, m.Locals);
      break;
    case RoomMsgType::RelayAsk:
      c.U64(m.Request);
      c.Code(m.Code);
      c.U64(m.Token);
      break;
    case RoomMsgType::List:
      c.U64(m.Request);
      break;
    case RoomMsgType::Registered:
      c.U64(m.Request);
      c.Code(m.Code);
      c.U8(m.KeepAliveSeconds);
      if constexpr (Codec::Reading) {
        // Checked only when reading, like RelayPort below: a zero interval or port is of no use to
        // the receiver.
        if (m.KeepAliveSeconds == 0) c.Fail();
      }
      Endpoint(c, m.Public);
      break;
    case RoomMsgType::Alive:
      c.Code(m.Code);
      break;
    case RoomMsgType::Meet:
      c.U64(m.Request);
      c.Code(m.Code);
      c.U64(m.Token);
      Role(c, m.Role);
      Endpoint(c, m.Public);
      Endpoints(c, m.Locals);
      break;
    case RoomMsgType::RelayOffer:
      c.Code(m.Code);
      c.U64(m.Token);
      c.U16(m.RelayPort);
      if constexpr (Codec::Reading) {
        if (m.RelayPort == 0) c.Fail();
      }
      break;
    // A full list fits a datagram: a listing takes at most 6 + 25 + 17 + 1 + 2 = 51 bytes, so 16
    // take 816, and with header, request number and count the whole is 829 of the 1200 allowed.
    // Raising the limits means doing this sum again.
    case RoomMsgType::Rooms: {
      c.U64(m.Request);
      std::size_t n = 0;
      c.Count(m.Listings.size(), MaxListedRooms, n);
      c.Items(m.Listings, n);
      for (std::size_t i = 0; i < n; ++i) {
        RoomMessage::Listing& l = m.Listings[i];
        c.Code(l.Code);
        c.Text(l.Name, MaxRoomNameBytes);
        c.Text(l.Version, MaxRoomVersionBytes);
        c.U8(l.Players);
        c.U16(l.HostPingMs);
      }
      break;
    }
    case RoomMsgType::Refused: {
      c.U64(m.Request);
      std::uint8_t n = static_cast<std::uint8_t>(m.Reason);
      // The bounds are the first and last RoomRefusal; a reason added after BadRequest is refused
      // until 8 is raised.
      Enum8(c, n, 1, 8);
      m.Reason = static_cast<RoomRefusal>(n);
      c.Text(m.Text, MaxRoomReasonBytes);
      break;
    }
    case RoomMsgType::Punch:
      c.U64(m.Token);
      Side(c, m.Side);
      c.Flag(m.Ack);
      break;
    case RoomMsgType::RelayBind:
    case RoomMsgType::RelayBound:
      c.U64(m.Token);
      Side(c, m.Side);
      break;
  }
}

}  // namespace

std::string FormatEndpoint(const RoomEndpoint& e) {
  return std::to_string(e.Address >> 24) + "." + std::to_string((e.Address >> 16) & 0xff) + "." +
         std::to_string((e.Address >> 8) & 0xff) + "." + std::to_string(e.Address & 0xff) + ":" + std::to_string(e.Port);
}

std::vector<std::uint8_t> EncodeRoomMessage(const RoomMessage& msg) {
  Writer w;
  w.m_Bytes = {Magic0, Magic1, RoomProtocolVersion, static_cast<std::uint8_t>(msg.Type)};
  RoomMessage copy = msg;  // the walk takes its fields by reference
  Fields(w, copy);
  return w.Take();
}

// Tests the length before touching the bytes, and leaves version and type alone, so a datagram of
// another protocol version still counts as one of ours.
bool IsRoomDatagram(const std::uint8_t* pBytes, std::size_t nBytes) {
  return nBytes >= HeaderBytes && pBytes[0] == Magic0 && pBytes[1] == Magic1;
}

bool DecodeRoomMessage(const std::uint8_t* pBytes, std::size_t nBytes, RoomMessage& out) {
  // The null test must come first, as IsRoomDatagram doesn't make it. Its length test is also what
  // the Reader relies on to start behind the header.
  if (pBytes == nullptr || !IsRoomDatagram(pBytes, nBytes) || nBytes > MaxRoomDatagramBytes) return false;
  if (pBytes[2] != RoomProtocolVersion) return false;
  std::uint8_t nType = pBytes[3];
  if (nType < static_cast<std::uint8_t>(RoomMsgType::Register) || nType > static_cast<std::uint8_t>(RoomMsgType::RelayBound))
    return false;
  // Clears what an earlier decode left, so fields this type doesn't carry hold their defaults.
  out = RoomMessage{};
  out.Type = static_cast<RoomMsgType>(nType);
  Reader r(pBytes, nBytes);
  Fields(r, out);
  return r.Done();
}

// "acdefg" gives ACDEFG. "abcdef" fails at the B, which is not a code letter, after out[0] was
// already written, so out must not be used on false. Spaces are not trimmed.
bool ParseRoomCode(const std::string& strText, RoomCode& out) {
  if (strText.size() != RoomCodeLength) return false;
  for (std::size_t i = 0; i < RoomCodeLength; ++i) {
    char c = strText[i] >= 'a' && strText[i] <= 'z' ? static_cast<char>(strText[i] - 'a' + 'A') : strText[i];
    if (!CodeLetter(c)) return false;
    out[i] = c;
  }
  return true;
}

std::string RoomCodeText(const RoomCode& code) { return std::string(code.begin(), code.end()); }

std::string DescribeRoomRefusal(RoomRefusal reason) {
  switch (reason) {
    case RoomRefusal::NoSuchRoom: return "no room has this code";
    case RoomRefusal::VersionMismatch: return "the host runs another version of the game";
    case RoomRefusal::ContentMismatch: return "the host plays another content pack";
    case RoomRefusal::LobbyFull: return "the lobby has no room for another game";
    case RoomRefusal::RoomFull: return "the room takes nobody more";
    case RoomRefusal::TooFast: return "too many requests from this address; try again in a moment";
    case RoomRefusal::NoRelay: return "the lobby cannot relay another game now";
    case RoomRefusal::BadRequest: return "the lobby did not take the request";
  }
  // Reached only by a value outside the enum.
  return "refused";
}

std::uint64_t RoomRandom64() {
  std::uint64_t n = 0;
  auto* p = reinterpret_cast<unsigned char*>(&n);
  std::size_t nGot = 0;
  while (nGot < sizeof n) {
    // getrandom may deliver fewer bytes than asked, so the loop goes on from where it stopped.
    ssize_t nRead = getrandom(p + nGot, sizeof n - nGot, 0);
    if (nRead <= 0) std::abort();  // no random source: codes and tokens would be guessable
    nGot += static_cast<std::size_t>(nRead);
  }
  return n;
}
