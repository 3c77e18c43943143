// The lobby socket of the online screen: plain non-blocking UDP.
#include "net/rooms_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "net/rooms_protocol.h"

// Sends and receives lobby datagrams over one IPv4 UDP socket, which the object owns and closes
// here. Open must succeed first; until then m_nSocket is -1 and the other calls do nothing.
// Receiving doesn't block, so a caller that wants to pause calls Wait and then NextDatagram.
RoomSocket::~RoomSocket() {
  if (m_nSocket >= 0) ::close(m_nSocket);
}

bool RoomSocket::Open(std::string& strError) {
  m_nSocket = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  // Zeroed, so bind takes any local address and port 0, which lets the system choose; getsockname
  // then reads back the port chosen.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  socklen_t nLength = sizeof address;
  if (m_nSocket < 0 || ::bind(m_nSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(m_nSocket, reinterpret_cast<sockaddr*>(&address), &nLength) != 0) {
    // The error text is made before close, which may change errno.
    strError = std::string("no UDP socket: ") + std::strerror(errno);
    if (m_nSocket >= 0) ::close(m_nSocket);
    m_nSocket = -1;
    return false;
  }
  m_nPort = ntohs(address.sin_port);
  return true;
}

void RoomSocket::SendDatagram(const RoomEndpoint& to, const std::vector<std::uint8_t>& bytes) {
  if (m_nSocket < 0) return;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(to.Address);
  address.sin_port = htons(to.Port);
  // A datagram the system cannot take now is lost, as on the way.
  (void)::sendto(m_nSocket, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&address), sizeof address);
}

bool RoomSocket::NextDatagram(RoomEndpoint& from, std::vector<std::uint8_t>& bytes) {
  if (m_nSocket < 0) return false;
  // One byte more than the protocol's largest, so a longer one is seen as such.
  bytes.resize(MaxRoomDatagramBytes + 1);
  sockaddr_in address{};
  socklen_t nLength = sizeof address;
  // recvfrom cuts a datagram to the buffer: one of 1500 bytes arrives as 1201, which
  // DecodeRoomMessage refuses as over 1200.
  const ssize_t nGot = ::recvfrom(m_nSocket, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&address), &nLength);
  // An empty queue and a real error both end here as false. An empty datagram gives 0, which
  // counts as received.
  if (nGot < 0 || address.sin_family != AF_INET) {
    bytes.clear();
    return false;
  }
  bytes.resize(static_cast<std::size_t>(nGot));
  from = RoomEndpoint{ntohl(address.sin_addr.s_addr), ntohs(address.sin_port)};
  return true;
}

// May return early, and doesn't say whether anything came; NextDatagram tells.
void RoomSocket::Wait(int nMs) {
  if (m_nSocket < 0 || nMs <= 0) return;
  pollfd fd{m_nSocket, POLLIN, 0};
  (void)::poll(&fd, 1, nMs);
}
