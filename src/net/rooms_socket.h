// A UDP socket of its own for talking to a lobby outside a session (the
// online screen's room list): the DatagramPort the room clients take, on an
// IPv4 port the system picks, never waiting unless asked to.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/enet_link.h"

class RoomSocket : public DatagramPort {
 public:
  RoomSocket() = default;
  RoomSocket(const RoomSocket&) = delete;
  RoomSocket& operator=(const RoomSocket&) = delete;
  ~RoomSocket() override;

  // Opens the socket on any address and a free port; false with strError.
  bool Open(std::string& strError);
  void SendDatagram(const RoomEndpoint& to, const std::vector<std::uint8_t>& bytes) override;
  // The next datagram that came (at most MaxRoomDatagramBytes are kept; a
  // longer one is cut, and the protocol's reader refuses it).
  bool NextDatagram(RoomEndpoint& from, std::vector<std::uint8_t>& bytes) override;
  std::uint16_t LocalPort() const override { return m_nPort; }
  // Waits at most nMs for a datagram to come.
  void Wait(int nMs);

 private:
  int m_nSocket = -1;
  std::uint16_t m_nPort = 0;
};
