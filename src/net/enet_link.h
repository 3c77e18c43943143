// The real network link over UDP (ENet): a host that listens for peers, or a
// guest that connects to one host. Channel 0 is reliable and ordered, channel
// 1 unsequenced. Used by the online front end; the tests use it over
// loopback only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/link.h"
#include "net/rooms_protocol.h"

// Listens on UDP port nPort of strBindAddress ("" for every address of this
// machine; port 0: any free port, reported in nBoundPort) for up to
// nMaxPeers peers; null with strError when the port cannot be opened.
std::unique_ptr<NetLink> ListenEnet(const std::string& strBindAddress, std::uint16_t nPort, int nMaxPeers,
                                    std::string& strError, std::uint16_t* pBoundPort = nullptr);
// Starts connecting to strHost (a name or an IPv4 address) at nPort; the
// host is peer 0, and a Connected event follows when it answers. Null with
// strError when the name does not resolve or is an IPv6 address.
std::unique_ptr<NetLink> ConnectEnet(const std::string& strHost, std::uint16_t nPort, std::string& strError);

// Splits "HOST[:PORT]" (PORT 1..65535, default nDefaultPort), also
// "[IPV6]:PORT", "[IPV6]" and a bare IPv6 literal; false when the text is
// no such address. (An IPv6 address parses, and connecting to it fails with
// a clear reason: ENet 1.3 speaks IPv4 only.)
bool ParseNetAddress(const std::string& strText, std::uint16_t nDefaultPort, std::string& strHost, std::uint16_t& nPort);
bool IsIpv6Address(const std::string& strHost);

// This machine's IPv4 addresses other than loopback, for the waiting screen.
std::vector<std::string> LocalAddresses();

// Room codes (net/rooms_client.h): the datagrams of the room-code protocol
// travel on the link's own socket beside the session's, so the lobby sees,
// and the routers open, the very port the session uses. Datagrams that
// arrive are kept (at most MaxKeptDatagrams, the oldest dropped) while the
// link is read (Receive) and handed out by NextDatagram.
class DatagramPort {
 public:
  virtual ~DatagramPort() = default;
  virtual void SendDatagram(const RoomEndpoint& to, const std::vector<std::uint8_t>& bytes) = 0;
  virtual bool NextDatagram(RoomEndpoint& from, std::vector<std::uint8_t>& bytes) = 0;
  // The UDP port of the socket.
  virtual std::uint16_t LocalPort() const = 0;
};
constexpr std::size_t MaxKeptDatagrams = 64;
// The link's datagram side; null for a link that is not ENet's.
DatagramPort* LinkDatagrams(NetLink& link);
// A guest's link that knows not yet where to connect (a room code is being
// met); ConnectEnetGuest then connects it to the host at `to` (peer 0).
std::unique_ptr<NetLink> OpenEnetGuest(std::string& strError);
bool ConnectEnetGuest(NetLink& link, const RoomEndpoint& to);
// strHost (a name or an IPv4 address) as an endpoint; false when it does not resolve.
bool ResolveEndpoint(const std::string& strHost, std::uint16_t nPort, RoomEndpoint& out);
