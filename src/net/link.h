// The network link an online session talks through: numbered peers, two
// channels (reliable and ordered for the session's messages, unsequenced for
// tick inputs and hashes), and events for a peer that connects, sends or
// goes. The ENet back end (enet_link.cpp) is the real one; the simulated link
// (sim_link.h) is its stand-in in the tests, with delay, loss and reordering.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class LinkChannel : std::uint8_t { Reliable = 0, Unsequenced = 1 };

// Largest packet a link sends or hands over; longer ones are dropped.
constexpr std::size_t MaxLinkPacketBytes = 64 * 1024;

struct LinkEvent {
  enum class Kind { Connected, Packet, Disconnected };
  Kind What = Kind::Packet;
  int Peer = -1;                    // the link's number for the peer
  LinkChannel Channel = LinkChannel::Reliable;
  std::vector<std::uint8_t> Bytes;  // the packet (Kind::Packet only)
};

class NetLink {
 public:
  virtual ~NetLink() = default;
  // Queues one packet to nPeer; false when the peer is not connected or the
  // packet is longer than MaxLinkPacketBytes. Never waits.
  virtual bool Send(int nPeer, LinkChannel channel, const std::uint8_t* pBytes, std::size_t nBytes) = 0;
  // The next event, if any; waits at most nWaitMs for one (0: never waits).
  // Also pushes queued packets out.
  virtual bool Receive(LinkEvent& out, int nWaitMs) = 0;
  // Waits at most nWaitMs for a packet to arrive (returns at once when one
  // is waiting); true when one may be there. A link that cannot wait on its
  // socket returns false at once.
  virtual bool WaitForPacket(int nWaitMs) { (void)nWaitMs; return false; }
  // Whether nPeer is connected now.
  virtual bool Connected(int nPeer) const = 0;
  // The link's own measure of the round trip to nPeer in milliseconds; -1
  // when it has none (not connected, or a link that does not measure it).
  virtual int RoundTripMs(int /*nPeer*/) const { return -1; }
  // Ends the connection to nPeer after its queued packets are sent; a
  // Disconnected event follows on the other side.
  virtual void Disconnect(int nPeer) = 0;
  // Forgets nPeer at once, sending nothing (a guest that came back on a new
  // connection replaces its old one).
  virtual void Drop(int nPeer) { Disconnect(nPeer); }
  // A guest's link: gives up the connection to the host nPeer (without a
  // word) and connects to the same address again from the same socket; a
  // Connected event follows when the host answers. False when it cannot.
  virtual bool Reconnect(int nPeer) { (void)nPeer; return false; }
  // The address nPeer connects from (no port), to check that a rejoin comes
  // from where the peer was; "" when unknown.
  virtual std::string PeerAddress(int nPeer) const { (void)nPeer; return ""; }
};
