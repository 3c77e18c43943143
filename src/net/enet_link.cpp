// The ENet back end of the network link: the only file that includes ENet.
// A peer is known by its slot in the ENet host; events of a peer the link
// did not accept or connect to are dropped here.
#include "net/enet_link.h"

#include <enet/enet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <arpa/inet.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <optional>

namespace {

// Carries a network session over one ENet host, that is one UDP socket, either listening for
// guests or calling a single server. The free functions create the host and hand it to an
// EnetLink, which owns it from then on. ENet does its work when Receive services the host: Take
// turns its events into link events, while Intercept picks room-code datagrams off the same socket
// and queues them for NextDatagram. A peer's slot number indexes both ENet's peer array and the
// link's own per-slot lists, and traffic counts once Take has marked the slot as accepted. The
// rest parses addresses and lists the machine's own.
constexpr std::size_t ChannelCount = 2;
// ENet 1.3 keeps an address as 32 bits: IPv4 only, on both sides.
constexpr const char* NoIpv6 =
    "IPv6 addresses cannot be used: the network library (ENet 1.3) speaks IPv4 only; use the host's IPv4 address or name";
// A host's peers from one address at once (a household behind one router
// has a player and a few spectators); the rest stay free for others.
constexpr std::size_t PeersPerAddress = 8;
// A connection whose handshake is not done by then (a connect that is never
// acknowledged) gives its slot back.
constexpr enet_uint32 HandshakeMs = 2000;
// Unacknowledged packets for this long end a connection (the session then
// waits for the guest to connect again).
constexpr enet_uint32 EnetTimeoutMs = 5000;

// ENet's global set-up, once per program.
bool StartEnet() {
  // The result of the one attempt is kept: a failed start is not tried again, and later calls
  // return the same false. The clean-up at exit is registered only after a successful start.
  static std::once_flag once;
  static bool bOk = false;
  std::call_once(once, [] { bOk = enet_initialize() == 0; if (bOk) std::atexit(enet_deinitialize); });
  return bOk;
}

class EnetLink;

// The links by their ENet host, for the intercept callback (ENet gives it
// the host only).
std::mutex g_LinksMutex;
// An entry lives from the link's constructor until just before its host is destroyed, so a pointer
// found here under the mutex belongs to a link that still exists.
std::map<const ENetHost*, EnetLink*> g_Links;

class EnetLink : public NetLink, public DatagramPort {
 public:
  // Takes over pHost, which the destructor destroys. The link is entered in g_Links before the
  // callback is set, so Intercept can find it from the first datagram on.
  EnetLink(ENetHost* pHost, bool bGuest) : m_pHost(pHost), m_bGuest(bGuest) {
    {
      std::lock_guard<std::mutex> lock(g_LinksMutex);
      g_Links[pHost] = this;
    }
    m_pHost->intercept = &EnetLink::Intercept;
    m_pHost->maximumPacketSize = MaxLinkPacketBytes;
    if (!bGuest) m_pHost->duplicatePeers = PeersPerAddress;
    // Both lists get one element per ENet slot and keep that size, so an index that PeerAt has
    // checked is valid in them too.
    m_Accepted.assign(m_pHost->peerCount, false);
    m_HandshakeSince.assign(m_pHost->peerCount, std::nullopt);
  }
  ~EnetLink() override {
    // A graceful goodbye: what is queued (a Bye) is delivered and
    // acknowledged before the peers go, for at most LingerMs; a peer
    // dropped at once could lose a Bye it had not yet read.
    constexpr enet_uint32 LingerMs = 300;
    bool bAny = false;
    for (std::size_t i = 0; i < m_pHost->peerCount; ++i) {
      if (m_pHost->peers[i].state != ENET_PEER_STATE_CONNECTED) continue;
      enet_peer_disconnect_later(&m_pHost->peers[i], 0);
      bAny = true;
    }
    // Unsigned subtraction keeps the elapsed time right even when ENet's 32-bit millisecond clock
    // wraps round to 0.
    enet_uint32 nStart = enet_time_get();
    ENetEvent event;
    while (bAny && enet_time_get() - nStart < LingerMs) {
      int nResult = enet_host_service(m_pHost, &event, 10);
      if (nResult < 0) break;
      // A received packet belongs to whoever takes the event, so packets that still arrive during
      // the goodbye are freed unread.
      if (nResult > 0 && event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
      // Looked at afresh after each round: the wait ends early once no slot has a connection left
      // to close.
      bAny = false;
      for (std::size_t i = 0; i < m_pHost->peerCount; ++i)
        if (m_pHost->peers[i].state != ENET_PEER_STATE_DISCONNECTED && m_pHost->peers[i].state != ENET_PEER_STATE_ZOMBIE)
          bAny = true;
    }
    {
      std::lock_guard<std::mutex> lock(g_LinksMutex);
      g_Links.erase(m_pHost);
    }
    enet_host_destroy(m_pHost);
  }
  void SetServer(ENetPeer* pServer, const ENetAddress& address) {
    m_pServer = pServer;
    m_ServerAddress = address;
  }
  // Tells ConnectEnetGuest whether this link has been given its server already; a later loss of
  // the connection does not clear it.
  bool HasServer() const { return m_pServer != nullptr; }
  ENetHost* Host() const { return m_pHost; }

  // ---- the room-code datagrams on the same socket ----
  void SendDatagram(const RoomEndpoint& to, const std::vector<std::uint8_t>& bytes) override {
    ENetAddress address{};
    address.host = htonl(to.Address);
    address.port = to.Port;
    ENetBuffer buffer{};
    // ENetBuffer has no const form; sending only reads the bytes.
    buffer.data = const_cast<std::uint8_t*>(bytes.data());
    buffer.dataLength = bytes.size();
    // Goes straight to the socket, past ENet's queues: nothing is repeated or acknowledged, and a
    // failed send is not reported.
    enet_socket_send(m_pHost->socket, &address, &buffer, 1);
  }
  // Hands out the oldest datagram first. The queue fills while ENet reads the socket, so Receive
  // must be called for new ones to appear, even when no link event is expected.
  bool NextDatagram(RoomEndpoint& from, std::vector<std::uint8_t>& bytes) override {
    if (m_Datagrams.empty()) return false;
    from = m_Datagrams.front().first;
    bytes = std::move(m_Datagrams.front().second);
    m_Datagrams.pop_front();
    return true;
  }
  std::uint16_t LocalPort() const override {
    ENetAddress bound{};
    return enet_socket_get_address(m_pHost->socket, &bound) == 0 ? bound.port : 0;
  }

  bool Send(int nPeer, LinkChannel channel, const std::uint8_t* pBytes, std::size_t nBytes) override {
    ENetPeer* pPeer = PeerAt(nPeer);
    if (pPeer == nullptr || !Connected(nPeer) || nBytes > MaxLinkPacketBytes) return false;
    // Unsequenced packets may be lost or arrive out of order, and ENet does not hold newer ones
    // back for them.
    enet_uint32 nFlags = channel == LinkChannel::Reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED;
    ENetPacket* pPacket = enet_packet_create(pBytes, nBytes, nFlags);
    if (pPacket == nullptr) return false;
    // ENet owns the packet once this succeeds; after a failure it is still ours and must be
    // destroyed. Success means queued: the packet leaves when the host is next serviced or
    // flushed.
    if (enet_peer_send(pPeer, static_cast<enet_uint8>(channel), pPacket) != 0) {
      enet_packet_destroy(pPacket);
      return false;
    }
    return true;
  }

  bool Receive(LinkEvent& out, int nWaitMs) override {
    if (!m_bGuest) DropStalledHandshakes();
    ENetEvent event;
    // Bounded: events of strangers are dropped without waiting again.
    for (int n = 0; n < 64; ++n) {
      // Only the first pass may wait; later passes take what is already there. A negative wait is
      // raised to 0, since as an unsigned number it would become a wait of weeks.
      int nResult = enet_host_service(m_pHost, &event, n == 0 ? static_cast<enet_uint32>(std::max(nWaitMs, 0)) : 0);
      // An ENet error (below 0) and no event (0) look the same to the caller.
      if (nResult <= 0) return false;
      if (Take(event, out)) return true;
    }
    return false;
  }

  // Waits for the socket without reading it; the packet is left for Receive. True does not promise
  // a link event, as the data may be a room-code datagram or ENet's own traffic.
  bool WaitForPacket(int nWaitMs) override {
    // Events ENet has taken in but not handed out yet need no wait.
    if (!enet_list_empty(&m_pHost->dispatchQueue)) return true;
    // Passed in as what to wait for and overwritten with what happened. With the interrupt flag a
    // signal ends the wait early, and the function then returns false.
    enet_uint32 nCondition = ENET_SOCKET_WAIT_RECEIVE | ENET_SOCKET_WAIT_INTERRUPT;
    if (enet_socket_wait(m_pHost->socket, &nCondition, static_cast<enet_uint32>(std::max(nWaitMs, 0))) != 0) return false;
    return (nCondition & ENET_SOCKET_WAIT_RECEIVE) != 0;
  }

  bool Connected(int nPeer) const override {
    ENetPeer* pPeer = PeerAt(nPeer);
    // Both tests are needed: the flag says that Take let this peer in, and the state leaves
    // CONNECTED as soon as a disconnect is asked for, so Send refuses from then on.
    return pPeer != nullptr && m_Accepted[static_cast<std::size_t>(nPeer)] && pPeer->state == ENET_PEER_STATE_CONNECTED;
  }

  int RoundTripMs(int nPeer) const override {
    return Connected(nPeer) ? static_cast<int>(PeerAt(nPeer)->roundTripTime) : -1;
  }

  void Disconnect(int nPeer) override {
    ENetPeer* pPeer = PeerAt(nPeer);
    if (pPeer == nullptr || !m_Accepted[static_cast<std::size_t>(nPeer)]) return;
    // Packets already queued go out first. The slot stays marked as accepted, so that Take still
    // reports the Disconnected event when the goodbye is done.
    enet_peer_disconnect_later(pPeer, 0);
    enet_host_flush(m_pHost);
  }

  void Drop(int nPeer) override {
    ENetPeer* pPeer = PeerAt(nPeer);
    if (pPeer == nullptr) return;
    // A reset tells the other side nothing and raises no event here, so the flag has to be cleared
    // by hand; otherwise it would carry over to the slot's next user.
    enet_peer_reset(pPeer);
    m_Accepted[static_cast<std::size_t>(nPeer)] = false;
  }

  bool Reconnect(int nPeer) override {
    if (!m_bGuest || m_pServer == nullptr || PeerAt(nPeer) != m_pServer) return false;
    // The old connection must go first: with its single slot in use, enet_host_connect would find
    // no free peer and return null.
    enet_peer_reset(m_pServer);
    m_Accepted[static_cast<std::size_t>(nPeer)] = false;
    // The guest's host has one slot: the new connection takes the same one.
    ENetPeer* pServer = enet_host_connect(m_pHost, &m_ServerAddress, ChannelCount, 0);
    if (pServer == nullptr) return false;
    enet_peer_timeout(pServer, 0, EnetTimeoutMs, EnetTimeoutMs);
    m_pServer = pServer;
    // Sends the connect request now instead of at the next Receive. True means only that the
    // attempt has begun; success shows later as a Connected event.
    enet_host_flush(m_pHost);
    return true;
  }

  // Gives the IPv4 address without the port. The slot has to exist but need not be connected.
  std::string PeerAddress(int nPeer) const override {
    ENetPeer* pPeer = PeerAt(nPeer);
    if (pPeer == nullptr) return "";
    char szText[64] = {};
    if (enet_address_get_host_ip(&pPeer->address, szText, sizeof szText) != 0) return "";
    return szText;
  }

 private:
  ENetPeer* PeerAt(int nPeer) const {
    if (nPeer < 0 || static_cast<std::size_t>(nPeer) >= m_pHost->peerCount) return nullptr;
    return &m_pHost->peers[nPeer];
  }

  // Half-open connections (a stranger's connect that never completes) are
  // reset once they have waited HandshakeMs.
  void DropStalledHandshakes() {
    // Runs from Receive, so a stalled slot is freed at the first call after its time is up. A
    // handshake first seen at 10000 is kept at 12000 and reset at 12001.
    enet_uint32 nNow = enet_time_get();
    for (std::size_t i = 0; i < m_pHost->peerCount; ++i) {
      ENetPeer& peer = m_pHost->peers[i];
      bool bHandshake = peer.state == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT ||
                        peer.state == ENET_PEER_STATE_CONNECTION_PENDING ||
                        peer.state == ENET_PEER_STATE_CONNECTION_SUCCEEDED;
      if (!bHandshake) {
        // Cleared whenever no handshake is under way, so the next one in this slot starts its own
        // count.
        m_HandshakeSince[i].reset();
      } else if (!m_HandshakeSince[i]) {
        m_HandshakeSince[i] = nNow;
      } else if (nNow - *m_HandshakeSince[i] > HandshakeMs) {
        enet_peer_reset(&peer);
        m_HandshakeSince[i].reset();
      }
    }
  }

  // Turns one ENet event into a link event; false to drop it.
  bool Take(ENetEvent& event, LinkEvent& out) {
    // The peers lie in one array, so the pointer difference is the slot number: &peers[3] gives 3.
    int nPeer = static_cast<int>(event.peer - m_pHost->peers);
    std::size_t nSlot = static_cast<std::size_t>(nPeer);
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT:
        // A guest talks to the host it called and nobody else.
        if (m_bGuest && event.peer != m_pServer) {
          enet_peer_reset(event.peer);
          return false;
        }
        m_Accepted[nSlot] = true;
        // ENet's timeout settings belong to a connection and return to their defaults on a reset,
        // so they are set for each new one. The 0 keeps ENet's default retry limit; equal minimum
        // and maximum make EnetTimeoutMs the deciding time.
        enet_peer_timeout(event.peer, 0, EnetTimeoutMs, EnetTimeoutMs);
        out = LinkEvent{LinkEvent::Kind::Connected, nPeer, LinkChannel::Reliable, {}};
        return true;
      case ENET_EVENT_TYPE_DISCONNECT: {
        // A guest's connect attempt that fails was never accepted, yet it must be reported, or the
        // guest would wait for an answer without end.
        bool bWasOurs = m_Accepted[nSlot] || (m_bGuest && event.peer == m_pServer);
        m_Accepted[nSlot] = false;
        if (!bWasOurs) return false;
        out = LinkEvent{LinkEvent::Kind::Disconnected, nPeer, LinkChannel::Reliable, {}};
        return true;
      }
      case ENET_EVENT_TYPE_RECEIVE: {
        bool bOk = m_Accepted[nSlot] && event.channelID < ChannelCount &&
                   event.packet->dataLength <= MaxLinkPacketBytes;
        if (bOk) {
          out.What = LinkEvent::Kind::Packet;
          out.Peer = nPeer;
          out.Channel = static_cast<LinkChannel>(event.channelID);
          // The bytes are copied because the packet is destroyed below, whether it was accepted or
          // not.
          out.Bytes.assign(event.packet->data, event.packet->data + event.packet->dataLength);
        }
        enet_packet_destroy(event.packet);
        return bOk;
      }
      case ENET_EVENT_TYPE_NONE:
        break;
    }
    return false;
  }

  // Takes the room-code protocol's datagrams before ENet reads them as its own.
  static int ENET_CALLBACK Intercept(ENetHost* pHost, ENetEvent*) {
    // Returning 0 lets ENet handle the data as its own; returning 1 ends its handling. A room
    // datagram above the size limit also gets 1: it is dropped, not passed on to ENet.
    if (!IsRoomDatagram(pHost->receivedData, pHost->receivedDataLength)) return 0;
    std::lock_guard<std::mutex> lock(g_LinksMutex);
    auto it = g_Links.find(pHost);
    if (it != g_Links.end() && pHost->receivedDataLength <= MaxRoomDatagramBytes) {
      auto& kept = it->second->m_Datagrams;
      // When the queue is full the oldest datagram makes room for the new one, so a link whose
      // datagrams nobody fetches stays bounded in memory.
      if (kept.size() >= MaxKeptDatagrams) kept.pop_front();
      kept.emplace_back(RoomEndpoint{ntohl(pHost->receivedAddress.host), pHost->receivedAddress.port},
                        std::vector<std::uint8_t>(pHost->receivedData, pHost->receivedData + pHost->receivedDataLength));
    }
    return 1;
  }

  ENetHost* m_pHost;
  bool m_bGuest;
  std::deque<std::pair<RoomEndpoint, std::vector<std::uint8_t>>> m_Datagrams;
  ENetPeer* m_pServer = nullptr;
  ENetAddress m_ServerAddress{};
  // By slot: set by a connect event that Take lets through, cleared by a disconnect, Drop or
  // Reconnect.
  std::vector<bool> m_Accepted;
  std::vector<std::optional<enet_uint32>> m_HandshakeSince;  // host: when each slot's handshake began
};

}  // namespace

std::unique_ptr<NetLink> ListenEnet(const std::string& strBindAddress, std::uint16_t nPort, int nMaxPeers,
                                    std::string& strError, std::uint16_t* pBoundPort) {
  if (!StartEnet()) {
    strError = "the network library could not start";
    return nullptr;
  }
  ENetAddress address{};
  address.host = ENET_HOST_ANY;
  address.port = nPort;
  if (IsIpv6Address(strBindAddress)) {
    strError = NoIpv6;
    return nullptr;
  }
  if (!strBindAddress.empty() && enet_address_set_host_ip(&address, strBindAddress.c_str()) != 0) {
    strError = "\"" + strBindAddress + "\" is no IPv4 address";
    return nullptr;
  }
  // Between 1 and 32 slots: 0 becomes 1 and 50 becomes 32. The two zeros set no bandwidth limit in
  // either direction.
  ENetHost* pHost = enet_host_create(&address, static_cast<std::size_t>(std::clamp(nMaxPeers, 1, 32)), ChannelCount, 0, 0);
  if (pHost == nullptr) {
    strError = "UDP port " + std::to_string(nPort) + " cannot be opened (is another game using it?)";
    return nullptr;
  }
  // With nPort 0 the system picks a free port, so the real one is read back from the socket.
  if (pBoundPort != nullptr) {
    ENetAddress bound{};
    *pBoundPort = enet_socket_get_address(pHost->socket, &bound) == 0 ? bound.port : nPort;
  }
  return std::make_unique<EnetLink>(pHost, false);
}

std::unique_ptr<NetLink> ConnectEnet(const std::string& strHost, std::uint16_t nPort, std::string& strError) {
  if (!StartEnet()) {
    strError = "the network library could not start";
    return nullptr;
  }
  if (IsIpv6Address(strHost)) {
    strError = NoIpv6;
    return nullptr;
  }
  ENetAddress address{};
  address.port = nPort;
  // Takes a dotted address or a name; looking up a name can block until the resolver answers.
  if (enet_address_set_host(&address, strHost.c_str()) != 0) {
    strError = "\"" + strHost + "\" is no known host";
    return nullptr;
  }
  ENetHost* pHost = enet_host_create(nullptr, 1, ChannelCount, 0, 0);
  if (pHost == nullptr) {
    strError = "no UDP socket could be opened";
    return nullptr;
  }
  // The link owns the host from here, so the early return below also destroys it.
  auto link = std::make_unique<EnetLink>(pHost, true);
  ENetPeer* pServer = enet_host_connect(pHost, &address, ChannelCount, 0);
  if (pServer == nullptr) {
    strError = "no connection could be started";
    return nullptr;
  }
  enet_peer_timeout(pServer, 0, EnetTimeoutMs, EnetTimeoutMs);
  link->SetServer(pServer, address);
  return link;
}

namespace {

// An IPv6 literal's characters (the address itself is checked by the system).
bool Ipv6Text(const std::string& strHost) {
  // 45 characters is the longest text form, six groups followed by a dotted IPv4 part. A zone
  // suffix such as %eth0 fails on its percent sign.
  return !strHost.empty() && strHost.size() <= 45 && strHost.find(':') != std::string::npos &&
         std::all_of(strHost.begin(), strHost.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' || c == '.';
         });
}

bool PortText(const std::string& strPort, std::uint16_t& nPort) {
  // The check on length and digits comes first so that std::stol cannot throw: the largest value
  // it sees is 99999. nPort is left alone on failure.
  if (strPort.empty() || strPort.size() > 5 || !std::all_of(strPort.begin(), strPort.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  long nValue = std::stol(strPort);
  if (nValue < 1 || nValue > 65535) return false;
  nPort = static_cast<std::uint16_t>(nValue);
  return true;
}

}  // namespace

// A colon alone decides, as IPv4 addresses and host names have none. The port must be split off
// beforehand, or "host:7000" would count as IPv6.
bool IsIpv6Address(const std::string& strHost) { return strHost.find(':') != std::string::npos; }

// Splits the text without looking anything up. strHost and nPort may have been changed even when
// the result is false.
bool ParseNetAddress(const std::string& strText, std::uint16_t nDefaultPort, std::string& strHost, std::uint16_t& nPort) {
  nPort = nDefaultPort;
  // "[IPV6]" or "[IPV6]:PORT"; a bare IPv6 literal takes the default port.
  if (!strText.empty() && strText[0] == '[') {
    std::size_t nClose = strText.find(']');
    if (nClose == std::string::npos) return false;
    // For "[::1]:7000" the bracket closes at 4, which gives the host "::1" and the rest ":7000".
    // "[::1]7000" is refused for want of the colon.
    strHost = strText.substr(1, nClose - 1);
    std::string strRest = strText.substr(nClose + 1);
    if (!strRest.empty() && (strRest[0] != ':' || !PortText(strRest.substr(1), nPort))) return false;
    return Ipv6Text(strHost);
  }
  if (std::count(strText.begin(), strText.end(), ':') > 1) {
    strHost = strText;
    return Ipv6Text(strHost);
  }
  std::size_t nColon = strText.rfind(':');
  // Without a colon nColon is npos and the whole text is the host. "myhost:7000" splits at 6;
  // "myhost:" is refused because its port is empty.
  strHost = strText.substr(0, nColon);
  if (nColon != std::string::npos && !PortText(strText.substr(nColon + 1), nPort)) return false;
  if (strHost.empty() || strHost.size() > 253) return false;
  return std::all_of(strHost.begin(), strHost.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
  });
}

std::vector<std::string> LocalAddresses() {
  std::vector<std::string> out;
  ifaddrs* pList = nullptr;
  if (getifaddrs(&pList) != 0) return out;
  for (ifaddrs* p = pList; p != nullptr; p = p->ifa_next) {
    // An interface may have no address at all, and the family must be known before the cast to
    // sockaddr_in below.
    if (p->ifa_addr == nullptr || p->ifa_addr->sa_family != AF_INET) continue;
    char szText[INET_ADDRSTRLEN] = {};
    const auto* pIn = reinterpret_cast<const sockaddr_in*>(p->ifa_addr);
    if (inet_ntop(AF_INET, &pIn->sin_addr, szText, sizeof szText) == nullptr) continue;
    std::string strAddress = szText;
    // Loopback addresses are of no use to another machine.
    if (strAddress.rfind("127.", 0) == 0) continue;
    if (std::find(out.begin(), out.end(), strAddress) == out.end()) out.push_back(strAddress);
  }
  freeifaddrs(pList);
  return out;
}

// Null for a link that is not an EnetLink. The result is the same object under another interface:
// it is not to be deleted and is valid as long as the link.
DatagramPort* LinkDatagrams(NetLink& link) { return dynamic_cast<EnetLink*>(&link); }

std::unique_ptr<NetLink> OpenEnetGuest(std::string& strError) {
  if (!StartEnet()) {
    strError = "the network library could not start";
    return nullptr;
  }
  ENetHost* pHost = enet_host_create(nullptr, 1, ChannelCount, 0, 0);
  if (pHost == nullptr) {
    strError = "no UDP socket could be opened";
    return nullptr;
  }
  // No server is set yet, so Take turns away incoming connects. Room-code datagrams can already
  // pass, and ConnectEnetGuest later calls the host from this same socket and port.
  return std::make_unique<EnetLink>(pHost, true);
}

bool ConnectEnetGuest(NetLink& link, const RoomEndpoint& to) {
  auto* pLink = dynamic_cast<EnetLink*>(&link);
  // A link gets its server once; a lost connection is renewed through Reconnect.
  if (pLink == nullptr || pLink->HasServer()) return false;
  ENetAddress address{};
  address.host = htonl(to.Address);
  address.port = to.Port;
  ENetPeer* pServer = enet_host_connect(pLink->Host(), &address, ChannelCount, 0);
  if (pServer == nullptr) return false;
  enet_peer_timeout(pServer, 0, EnetTimeoutMs, EnetTimeoutMs);
  pLink->SetServer(pServer, address);
  return true;
}

bool ResolveEndpoint(const std::string& strHost, std::uint16_t nPort, RoomEndpoint& out) {
  if (!StartEnet()) return false;
  ENetAddress address{};
  if (enet_address_set_host(&address, strHost.c_str()) != 0) return false;
  out = RoomEndpoint{ntohl(address.host), nPort};
  return out.Address != 0;
}
