// LAN games: the discovery packets, the host's answering socket and the
// search. Plain UDP sockets, not ENet: a query is one datagram to a
// broadcast address, and an answer one datagram back.
#include "net/lan_games.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>

namespace {

// Sent as byte 4 of both packets. Each decoder refuses any other value, so changing it stops old
// and new builds from seeing each other.
constexpr std::uint8_t LanProtocol = 1;
// Bits of an answer's byte 5. DecodeLanAnswer refuses a packet with any other bit set, so a new
// flag must be added to its mask too.
constexpr std::uint8_t FlagSameContent = 1, FlagTeam = 2;
// Bounds the table of askers that Allowed searches linearly.
constexpr std::size_t MaxSenders = 32;
constexpr std::size_t MaxGames = 64;

// Most significant byte first, whatever the machine's own order: 0x01020304 goes out as 01 02 03
// 04. Get reads it back the same way.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t n) {
  for (int nShift = 24; nShift >= 0; nShift -= 8) out.push_back(static_cast<std::uint8_t>(n >> nShift));
}
void Put64(std::vector<std::uint8_t>& out, std::uint64_t n) {
  for (int nShift = 56; nShift >= 0; nShift -= 8) out.push_back(static_cast<std::uint8_t>(n >> nShift));
}
// Reads nBytes (at most 8) big-endian: the bytes 1C CB give 0x1CCB, which is 7371. It checks no
// length, so the caller must have checked the packet's size first.
std::uint64_t Get(const std::uint8_t* p, int nBytes) {
  std::uint64_t n = 0;
  for (int i = 0; i < nBytes; ++i) n = (n << 8) | p[i];
  return n;
}
// True for an empty range as well, which is what lets an empty name through DecodeLanAnswer.
bool Printable(const std::uint8_t* p, std::size_t n) {
  return std::all_of(p, p + n, [](std::uint8_t c) { return c >= 0x20 && c < 0x7F; });
}

// Steady rather than wall-clock time, so setting the system clock cannot stretch or cut short a
// search.
long long SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Non-blocking, because the receive loops read until nothing is left and would otherwise hang on
// the last read. strError is written only on failure.
int OpenUdp(std::string& strError) {
  int nSocket = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (nSocket < 0) strError = std::string("no UDP socket: ") + std::strerror(errno);
  return nSocket;
}

// One datagram waiting on the socket, from an IPv4 sender; false when none
// is left (an interrupted read is tried again, a bounded number of times).
struct Datagram {
  std::uint8_t Bytes[LanPacketBytes + 1];  // one more than any packet, so that a longer one shows
  std::size_t Size = 0;
  sockaddr_in From{};
};
bool ReceiveDatagram(int nSocket, Datagram& datagram) {
  for (int nTries = 0; nTries < 8; ++nTries) {
    // recvfrom overwrites this with the length it filled in, so it is set again for each try.
    socklen_t nFrom = sizeof datagram.From;
    ssize_t nRead = recvfrom(nSocket, datagram.Bytes, sizeof datagram.Bytes, 0,
                             reinterpret_cast<sockaddr*>(&datagram.From), &nFrom);
    if (nRead < 0 && errno == EINTR) continue;
    // An empty queue ends here too, since the socket does not block.
    if (nRead < 0) return false;
    datagram.Size = static_cast<std::size_t>(nRead);
    // Size 0 fails both decoders, while returning true lets the caller go on to the datagrams
    // behind this one.
    if (nFrom != sizeof datagram.From || datagram.From.sin_family != AF_INET) datagram.Size = 0;  // read, not used
    return true;
  }
  return false;
}

// Takes address and port in host order and stores them in network order; callers must not convert
// first.
sockaddr_in Ipv4(std::uint32_t nAddress, std::uint16_t nPort) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(nAddress);
  address.sin_port = htons(nPort);
  return address;
}

}  // namespace

std::string LanText(const std::string& strText, std::size_t nMax) {
  std::string strOut;
  // Unsigned, so that bytes from 0x80 up compare as large values and are dropped. The limit counts
  // kept bytes only: "A", a tab and "B" with nMax 2 give "AB".
  for (unsigned char c : strText)
    if (c >= 0x20 && c < 0x7F && strOut.size() < nMax) strOut += static_cast<char>(c);
  return strOut;
}

std::vector<std::uint8_t> EncodeLanQuery(const LanQuery& query) {
  std::vector<std::uint8_t> out = {'T', 'F', 'L', 'Q', LanProtocol, 0, 0, 0};
  Put32(out, query.Nonce);
  Put64(out, query.ContentHash);
  // The fields fill 20 bytes (8 + 4 + 8) and zeros make up the rest. The longest answer
  // EncodeLanAnswer builds is 12 + 1 + 16 + 1 + 32 = 62 bytes, so it stays below the 80 of a
  // query.
  out.resize(LanPacketBytes, 0);
  return out;
}

bool DecodeLanQuery(const std::uint8_t* pData, std::size_t nSize, LanQuery& query) {
  // The size test comes before any byte is read, and makes the fixed offsets below valid. The
  // three bytes after the protocol and the padding are not looked at. On false, query is left as
  // it was.
  if (!pData || nSize != LanPacketBytes || std::memcmp(pData, "TFLQ", 4) != 0 || pData[4] != LanProtocol) return false;
  query.Nonce = static_cast<std::uint32_t>(Get(pData + 8, 4));
  query.ContentHash = Get(pData + 12, 8);
  return true;
}

std::vector<std::uint8_t> EncodeLanAnswer(const LanAnswer& answer) {
  // Cleaning also caps the lengths at 16 and 32, so each fits its one length byte and the
  // decoder's limits. A version with nothing printable in it still encodes, but DecodeLanAnswer
  // refuses the packet.
  const std::string strVersion = LanText(answer.Version, MaxLanVersionBytes), strName = LanText(answer.Name, MaxLanNameBytes);
  std::vector<std::uint8_t> out = {'T', 'F', 'L', 'A', LanProtocol,
                                   static_cast<std::uint8_t>((answer.SameContent ? FlagSameContent : 0) |
                                                             (answer.Team ? FlagTeam : 0)),
                                   static_cast<std::uint8_t>(answer.Port >> 8), static_cast<std::uint8_t>(answer.Port)};
  Put32(out, answer.Nonce);
  out.push_back(static_cast<std::uint8_t>(strVersion.size()));
  out.insert(out.end(), strVersion.begin(), strVersion.end());
  out.push_back(static_cast<std::uint8_t>(strName.size()));
  out.insert(out.end(), strName.begin(), strName.end());
  return out;
}

bool DecodeLanAnswer(const std::uint8_t* pData, std::size_t nSize, LanAnswer& answer) {
  // Magic 4, protocol 1, flags 1, port 2, nonce 4. The two length bytes come on top, hence the
  // least size of Head + 2.
  constexpr std::size_t Head = 12;
  if (!pData || nSize < Head + 2 || nSize > LanPacketBytes || std::memcmp(pData, "TFLA", 4) != 0 ||
      pData[4] != LanProtocol || (pData[5] & ~(FlagSameContent | FlagTeam)) != 0)
    return false;
  const std::size_t nVersion = pData[Head];
  // Makes sure the name's length byte lies inside the packet before the next line reads it.
  if (nVersion == 0 || nVersion > MaxLanVersionBytes || Head + 1 + nVersion + 1 > nSize) return false;
  const std::size_t nName = pData[Head + 1 + nVersion];
  // The lengths must account for the whole packet, with nothing left over: version "1.2" and name
  // "Ann" need exactly 12 + 2 + 3 + 3 = 20 bytes.
  if (nName > MaxLanNameBytes || Head + 2 + nVersion + nName != nSize) return false;
  const std::uint8_t* pVersion = pData + Head + 1;
  const std::uint8_t* pName = pVersion + nVersion + 1;
  const std::uint16_t nPort = static_cast<std::uint16_t>(Get(pData + 6, 2));
  if (nPort == 0 || !Printable(pVersion, nVersion) || !Printable(pName, nName)) return false;
  // Nothing is written to answer until every check has passed, so a refused packet leaves it
  // unchanged.
  answer.SameContent = (pData[5] & FlagSameContent) != 0;
  answer.Team = (pData[5] & FlagTeam) != 0;
  answer.Port = nPort;
  answer.Nonce = static_cast<std::uint32_t>(Get(pData + 8, 4));
  answer.Version.assign(pVersion, pVersion + nVersion);
  answer.Name.assign(pName, pName + nName);
  return true;
}

bool LanAnswerable(std::uint32_t nAddress) {
  const std::uint32_t a = nAddress >> 24, b = (nAddress >> 16) & 0xFF;
  return a == 10 || a == 127 || (a == 172 && b >= 16 && b < 32) || (a == 192 && b == 168) || (a == 169 && b == 254);
}

// ---- the host's side ----

void LanResponder::Close() {
  if (m_nSocket >= 0) close(m_nSocket);
  // -1 marks the responder as closed for IsOpen and Answer, and makes a second Close harmless.
  m_nSocket = -1;
}

bool LanResponder::Open(const LanHostInfo& info, std::uint16_t nPort, std::string& strError) {
  m_Info = info;
  m_Info.Version = LanText(info.Version, MaxLanVersionBytes);
  m_Info.Name = LanText(info.Name, MaxLanNameBytes);
  // Lets Open be called again: the old socket is released before the new one binds.
  Close();
  m_nSocket = OpenUdp(strError);
  if (m_nSocket < 0) return false;
  // Several games on one machine each hear the broadcasts.
  int nOn = 1;
  // Has to come before bind, which is where the port's sharing is decided.
  setsockopt(m_nSocket, SOL_SOCKET, SO_REUSEADDR, &nOn, sizeof nOn);
  sockaddr_in address = Ipv4(INADDR_ANY, nPort);
  if (bind(m_nSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    // Built before close, which may overwrite errno.
    strError = "UDP port " + std::to_string(nPort) + ": " + std::strerror(errno);
    close(m_nSocket);
    m_nSocket = -1;
    return false;
  }
  return true;
}

// Counts in two windows of a second, one for all askers and one per address; a query must fit
// both. Calling it spends a slot, so it should be asked once per query and only for one that will
// be answered.
bool LanResponder::Allowed(std::uint32_t nAddress, long long nNowMs) {
  // With a window begun at 5000, 5999 still belongs to it and 6000 opens the next. A time before
  // the start also opens a new one, so a clock that went back cannot hold the count for long.
  if (nNowMs - m_nSecondStart >= 1000 || nNowMs < m_nSecondStart) {
    m_nSecondStart = nNowMs;
    m_nAnswered = 0;
  }
  // Tested before the table is touched, so a query over the total limit neither adds nor replaces
  // a sender.
  if (m_nAnswered >= LanAnswersPerSecond) return false;
  auto it = std::find_if(m_Senders.begin(), m_Senders.end(), [&](const Sender& s) { return s.Address == nAddress; });
  if (it == m_Senders.end()) {
    if (m_Senders.size() >= MaxSenders) {
      // The one heard from longest ago makes room.
      it = std::min_element(m_Senders.begin(), m_Senders.end(),
                            [](const Sender& a, const Sender& b) { return a.SecondStart < b.SecondStart; });
      *it = Sender{nAddress, nNowMs, 0};
    } else {
      it = m_Senders.insert(m_Senders.end(), Sender{nAddress, nNowMs, 0});
    }
  }
  if (nNowMs - it->SecondStart >= 1000 || nNowMs < it->SecondStart) {
    it->SecondStart = nNowMs;
    it->Count = 0;
  }
  if (it->Count >= LanAnswersPerAddress) return false;
  // Both counts rise only on success: a fifth query from one address within its window is refused
  // without using up the share of the others.
  ++it->Count;
  ++m_nAnswered;
  return true;
}

int LanResponder::Answer(long long nNowMs) {
  if (m_nSocket < 0) return 0;
  int nAnswers = 0;
  // A bounded pass: whatever waits beyond it is read on the next one.
  Datagram datagram;
  for (int n = 0; n < 64 && ReceiveDatagram(m_nSocket, datagram); ++n) {
    const sockaddr_in& from = datagram.From;
    LanQuery query;
    // Port 0 cannot be replied to. Malformed packets stop here, before Allowed, and cost nobody a
    // slot.
    if (ntohs(from.sin_port) == 0 || !DecodeLanQuery(datagram.Bytes, datagram.Size, query)) continue;
    const std::uint32_t nAddress = ntohl(from.sin_addr.s_addr);
    // The order matters: Allowed counts, so it runs only for addresses that may be answered at
    // all.
    if (!LanAnswerable(nAddress) || !Allowed(nAddress, nNowMs)) continue;
    LanAnswer answer;
    answer.Nonce = query.Nonce;
    answer.Port = m_Info.Port;
    // Compared here, so that the answer carries one bit and not the host's hash.
    answer.SameContent = query.ContentHash == m_Info.ContentHash;
    answer.Team = m_Info.Team;
    answer.Version = m_Info.Version;
    answer.Name = m_Info.Name;
    const std::vector<std::uint8_t> bytes = EncodeLanAnswer(answer);
    // Goes back to the very address and port the query came from. A failed send is not tried
    // again, though its slot in Allowed is spent.
    if (sendto(m_nSocket, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&from), sizeof from) ==
        static_cast<ssize_t>(bytes.size()))
      ++nAnswers;
  }
  return nAnswers;
}

// ---- the search ----

LanSearch::~LanSearch() {
  if (m_nSocket >= 0) close(m_nSocket);
}

bool LanSearch::Start(std::uint64_t nContentHash, std::uint16_t nPort, std::string& strError,
                      std::vector<std::uint32_t> targets) {
  m_Games.clear();
  m_nPort = nPort;
  m_Targets = std::move(targets);
  // A second Start keeps the socket, so answers to the earlier query may still be waiting on it;
  // the new nonce below makes Poll drop them.
  if (m_nSocket < 0) m_nSocket = OpenUdp(strError);
  if (m_nSocket < 0) return false;
  int nOn = 1;
  // Without this option the system refuses to send to a broadcast address.
  setsockopt(m_nSocket, SOL_SOCKET, SO_BROADCAST, &nOn, sizeof nOn);
  std::random_device random;
  m_Query.Nonce = static_cast<std::uint32_t>(random());
  m_Query.ContentHash = nContentHash;
  Send();
  return true;
}

void LanSearch::Send() {
  const std::vector<std::uint8_t> bytes = EncodeLanQuery(m_Query);
  std::vector<std::uint32_t> targets = m_Targets;
  // Loopback reaches a host on this same machine. Both constants are in host order, as Ipv4
  // expects.
  if (targets.empty()) targets = {INADDR_BROADCAST, INADDR_LOOPBACK};
  ifaddrs* pList = nullptr;
  // Tests m_Targets, not the local copy, which is never empty by now: addresses given by the
  // caller are used alone.
  if (m_Targets.empty() && getifaddrs(&pList) == 0) {
    for (ifaddrs* p = pList; p; p = p->ifa_next) {
      if (!p->ifa_addr || p->ifa_addr->sa_family != AF_INET || !(p->ifa_flags & IFF_BROADCAST) ||
          !(p->ifa_flags & IFF_UP) || !p->ifa_netmask || p->ifa_netmask->sa_family != AF_INET)
        continue;
      // From the address and its mask: an interface may have no broadcast
      // address set.
      const std::uint32_t nAddress = ntohl(reinterpret_cast<const sockaddr_in*>(p->ifa_addr)->sin_addr.s_addr);
      const std::uint32_t nMask = ntohl(reinterpret_cast<const sockaddr_in*>(p->ifa_netmask)->sin_addr.s_addr);
      const std::uint32_t nBroadcast = nAddress | ~nMask;
      // Two interfaces on one network give the same address, which is asked only once per Send.
      if (std::find(targets.begin(), targets.end(), nBroadcast) == targets.end() && targets.size() < 32)
        targets.push_back(nBroadcast);
    }
    freeifaddrs(pList);
  }
  for (std::uint32_t nTarget : targets) {
    sockaddr_in to = Ipv4(nTarget, m_nPort);
    // The result is not looked at, so a target that cannot be reached does not keep the query from
    // the others.
    sendto(m_nSocket, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  }
}

bool LanSearch::Poll(int nWaitMs) {
  if (m_nSocket < 0) return false;
  pollfd fd{m_nSocket, POLLIN, 0};
  // A timeout or an interrupted wait counts as nothing new. With nWaitMs 0 the wait is skipped and
  // the loop below just takes what is already there.
  if (nWaitMs > 0 && poll(&fd, 1, nWaitMs) <= 0) return false;
  bool bNew = false;
  Datagram datagram;
  for (int n = 0; n < 256 && ReceiveDatagram(m_nSocket, datagram); ++n) {
    const sockaddr_in& from = datagram.From;
    LanAnswer answer;
    // A responder answers from the socket it listens on, so a true answer comes from the port that
    // was asked. The nonce ties it to this search.
    if (ntohs(from.sin_port) != m_nPort || !DecodeLanAnswer(datagram.Bytes, datagram.Size, answer) ||
        answer.Nonce != m_Query.Nonce)
      continue;
    char szAddress[INET_ADDRSTRLEN] = {};
    if (!inet_ntop(AF_INET, &from.sin_addr, szAddress, sizeof szAddress)) continue;
    LanGame game{szAddress, answer};
    // A game heard on two addresses of this machine (broadcast and
    // loopback) is listed once, by its first answer.
    auto same = [&](const LanGame& other) {
      return other.Address == game.Address && other.Answer.Port == game.Answer.Port;
    };
    // A repeated answer, such as one drawn by a resent query, neither adds an entry nor counts as
    // new. Once the list is full, further games are ignored.
    if (std::none_of(m_Games.begin(), m_Games.end(), same) && m_Games.size() < MaxGames) {
      m_Games.push_back(game);
      bNew = true;
    }
  }
  return bNew;
}

std::vector<LanGame> FindLanGames(std::uint64_t nContentHash, int nWaitMs, std::string& strError, std::uint16_t nPort) {
  LanSearch search;
  if (!search.Start(nContentHash, nPort, strError)) return {};
  // The deadline is fixed once, so answers coming in do not prolong the search. With nWaitMs 0 or
  // less the loop never runs and the list is empty.
  const long long nEnd = SteadyMs() + nWaitMs;
  bool bResent = false;
  for (long long nNow = SteadyMs(); nNow < nEnd; nNow = SteadyMs()) {
    // Once more after a third of the time, for a query the network lost.
    if (!bResent && nNow >= nEnd - nWaitMs * 2 / 3) {
      // For nWaitMs 1000 this falls due 334 ms in, as 1000 * 2 / 3 is 666 before the end. The
      // nonce stays the same, so late answers to the first query still count.
      search.Send();
      bResent = true;
    }
    // Slices of at most 50 ms bring the loop back in time for the resend. At least 1 ms is left
    // here, so Poll does wait rather than spin.
    search.Poll(static_cast<int>(std::min<long long>(nEnd - nNow, 50)));
  }
  return search.Games();
}

std::string LanGameLine(const LanGame& game) {
  std::string strLine = game.Address + ":" + std::to_string(game.Answer.Port) + "  " +
                        (game.Answer.Name.empty() ? std::string("(no name)") : game.Answer.Name) + "  version " +
                        game.Answer.Version;
  if (game.Answer.Team) strLine += ", team";
  // SameContent is the host's own verdict on the hash sent in the query, so the mark means that
  // its pack differs from the searcher's.
  if (!game.Answer.SameContent) strLine += ", other content";
  return strLine;
}
