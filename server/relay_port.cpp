// The relay of one meeting: bind, then forward within the bandwidth.
#include "relay_port.h"

#include <algorithm>

std::optional<RelayPort::Out> RelayPort::Take(const RoomEndpoint& from, const std::uint8_t* pBytes, std::size_t nBytes,
                                              long long nNowMs) {
  RoomMessage msg;
  if (DecodeRoomMessage(pBytes, nBytes, msg)) {
    // A side binds (again, after its router gave it a new port) with the
    // meeting's token; nothing else of the protocol is taken here.
    if (msg.Type != RoomMsgType::RelayBind || msg.Token != m_nToken) return std::nullopt;
    m_Sides[msg.Side - 1] = from;
    m_nUsedMs = nNowMs;
    RoomMessage bound;
    bound.Type = RoomMsgType::RelayBound;
    bound.Token = m_nToken;
    bound.Side = msg.Side;
    return Out{from, EncodeRoomMessage(bound)};
  }
  int nFrom = m_Sides[0] == from ? 0 : m_Sides[1] == from ? 1 : -1;
  if (nFrom < 0 || !m_Sides[1 - nFrom] || nBytes == 0) return std::nullopt;
  if (!m_bStarted) {
    m_bStarted = true;
    m_nAtMs = nNowMs;
  }
  // A token bucket of one second's bytes.
  m_nTokens = std::min(m_nRate, m_nTokens + static_cast<double>(nNowMs - m_nAtMs) * m_nRate / 1000.0);
  m_nAtMs = nNowMs;
  if (m_nTokens < static_cast<double>(nBytes)) {
    ++m_nDropped;
    return std::nullopt;
  }
  m_nTokens -= static_cast<double>(nBytes);
  ++m_nForwarded;
  m_nUsedMs = nNowMs;
  return Out{*m_Sides[1 - nFrom], std::vector<std::uint8_t>(pBytes, pBytes + nBytes)};
}
