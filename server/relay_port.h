// One meeting's relay: the two games behind routers that punching could not
// cross each send to this port; once each has bound its side with the
// meeting's token, every other datagram from one side goes on to the other,
// within the room's bandwidth. Datagrams of anyone else are dropped. Pure
// logic: the server's loop owns the socket.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "net/rooms_protocol.h"

class RelayPort {
 public:
  // nBytesPerSecond: what the two directions may carry together.
  RelayPort(std::uint64_t nToken, double nBytesPerSecond) : m_nToken(nToken), m_nRate(nBytesPerSecond), m_nTokens(nBytesPerSecond) {}

  struct Out {
    RoomEndpoint To;
    std::vector<std::uint8_t> Bytes;
  };
  // One datagram from `from`: what to send, if anything (a bind's answer,
  // or the datagram for the other side).
  std::optional<Out> Take(const RoomEndpoint& from, const std::uint8_t* pBytes, std::size_t nBytes, long long nNowMs);

  long long Forwarded() const { return m_nForwarded; }
  long long Dropped() const { return m_nDropped; }
  long long LastUsedMs() const { return m_nUsedMs; }

 private:
  std::uint64_t m_nToken;
  double m_nRate;
  double m_nTokens;
  long long m_nAtMs = 0;
  bool m_bStarted = false;
  std::optional<RoomEndpoint> m_Sides[2];
  long long m_nForwarded = 0, m_nDropped = 0, m_nUsedMs = 0;
};
