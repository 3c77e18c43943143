// tagfight-lobby as a process for the tests: started on a loopback port with
// its output in a scratch file, stopped with SIGTERM (a kill after a
// deadline); and a small UDP socket on a chosen loopback address that talks
// the room-code protocol to it.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "game_process.h"
#include "net/rooms_protocol.h"

namespace lobbyproc {

namespace fs = std::filesystem;

inline fs::path Binary() { return fs::path(TAGFIGHT_BINARY_DIR) / "tagfight-lobby"; }

struct Lobby;
inline int Stop(Lobby& lobby);

// Stopped when it goes, also when a test fails half-way.
struct Lobby {
  pid_t Pid = -1;
  fs::path Err;
  Lobby() = default;
  Lobby(Lobby&& other) noexcept : Pid(other.Pid), Err(std::move(other.Err)) { other.Pid = -1; }
  Lobby(const Lobby&) = delete;
  Lobby& operator=(const Lobby&) = delete;
  ~Lobby() { Stop(*this); }
};

inline Lobby Start(const fs::path& err, std::vector<std::string> args) {
  Lobby lobby;
  lobby.Err = err;
  std::vector<std::string> all = {Binary().string()};
  all.insert(all.end(), args.begin(), args.end());
  lobby.Pid = gameproc::Spawn(all, err);
  return lobby;
}

// SIGTERM, then the exit status (-1 when it had to be killed after 3 s).
inline int Stop(Lobby& lobby) {
  if (lobby.Pid <= 0) return -1;
  kill(lobby.Pid, SIGTERM);
  for (int n = 0; n < 150; ++n) {
    int nStatus = 0;
    if (waitpid(lobby.Pid, &nStatus, WNOHANG) == lobby.Pid) {
      lobby.Pid = -1;
      return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(lobby.Pid, SIGKILL);
  waitpid(lobby.Pid, nullptr, 0);
  lobby.Pid = -1;
  return -1;
}

// A UDP socket bound to strAddress (any 127.x.y.z is this machine's
// loopback), a free port.
class Udp {
 public:
  explicit Udp(const std::string& strAddress = "127.0.0.1") {
    m_nSocket = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    inet_pton(AF_INET, strAddress.c_str(), &address.sin_addr);
    m_bOk = m_nSocket >= 0 && bind(m_nSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~Udp() { if (m_nSocket >= 0) close(m_nSocket); }
  Udp(const Udp&) = delete;
  Udp& operator=(const Udp&) = delete;
  bool Ok() const { return m_bOk; }

  void Send(int nPort, const RoomMessage& msg, const std::string& strTo = "127.0.0.1") {
    std::vector<std::uint8_t> bytes = EncodeRoomMessage(msg);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(nPort));
    inet_pton(AF_INET, strTo.c_str(), &to.sin_addr);
    sendto(m_nSocket, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  }
  // The next message that decodes, waiting at most nWaitMs.
  std::optional<RoomMessage> Receive(int nWaitMs) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(nWaitMs);
    while (true) {
      std::uint8_t buffer[2048];
      ssize_t n = recv(m_nSocket, buffer, sizeof buffer, 0);
      RoomMessage msg;
      if (n > 0 && DecodeRoomMessage(buffer, static_cast<std::size_t>(n), msg)) return msg;
      if (n > 0) continue;
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
      if (left <= 0) return std::nullopt;
      pollfd fd{m_nSocket, POLLIN, 0};
      poll(&fd, 1, static_cast<int>(left));
    }
  }

 private:
  int m_nSocket = -1;
  bool m_bOk = false;
};

// Whether the lobby at nPort answers (a room list request: a list or a
// refusal), asking for at most nLimitMs while it starts.
inline bool Answers(int nPort, int nLimitMs) {
  Udp probe;
  RoomMessage list;
  list.Type = RoomMsgType::List;
  for (int n = 0; n < nLimitMs / 100; ++n) {
    probe.Send(nPort, list);
    if (probe.Receive(100)) return true;
  }
  return false;
}

// A Register request of a room.
inline RoomMessage RegisterMsg(std::uint64_t nKey, bool bListed = false) {
  RoomMessage msg;
  msg.Type = RoomMsgType::Register;
  msg.Request = nKey;
  msg.Key = nKey;
  msg.Version = TAGFIGHT_VERSION;
  msg.ContentHash = 1;
  msg.Name = "test room";
  msg.Listed = bListed;
  return msg;
}

inline RoomMessage JoinMsg(const RoomCode& code, std::uint64_t nRequest) {
  RoomMessage msg;
  msg.Type = RoomMsgType::Join;
  msg.Request = nRequest;
  msg.Code = code;
  msg.Version = TAGFIGHT_VERSION;
  msg.ContentHash = 1;
  return msg;
}

}  // namespace lobbyproc
