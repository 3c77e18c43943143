// A simulated link between two real processes on loopback: a UDP relay on
// 127.0.0.1 that the guest connects to in place of the host. It passes each
// datagram on after a delay with jitter, drops some (seeded, so a run
// repeats its pattern), can cut the link for a while (a partition), and
// can send to the host as the guest (a forged datagram).
// One thread, bounded waits; it stops when the object goes.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

class UdpRelay {
 public:
  struct Settings {
    int DelayMs = 0;      // one way
    int JitterMs = 0;     // plus 0..JitterMs
    int LossPercent = 0;  // of the datagrams, both ways
    std::uint64_t Seed = 1;
  };

  UdpRelay(int nHostPort, const Settings& settings) : m_Settings(settings), m_nRandom(settings.Seed) {
    m_nOuter = Open(0);
    m_nInner = Open(0);
    m_Host.sin_family = AF_INET;
    m_Host.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    m_Host.sin_port = htons(static_cast<std::uint16_t>(nHostPort));
    m_Thread = std::thread([this] { Loop(); });
  }
  ~UdpRelay() {
    m_bStop = true;
    m_Thread.join();
    close(m_nOuter);
    close(m_nInner);
  }
  // The port the guest connects to.
  int Port() const { return m_nPort; }
  // While cut, every datagram either way is lost.
  void Cut(bool bCut) { m_bCut = bCut; }
  long long Passed() const { return m_nPassed; }
  // Sends a datagram to the host from the relay's own socket there: to the
  // host it comes from the guest's address and port (a forged one).
  void SendToHost(const std::vector<std::uint8_t>& bytes) {
    sendto(m_nInner, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&m_Host), sizeof m_Host);
  }

 private:
  using Clock = std::chrono::steady_clock;
  struct Datagram {
    Clock::time_point Due;
    bool ToHost;
    std::vector<std::uint8_t> Bytes;
  };

  int Open(int nPort) {
    int nSocket = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(nPort));
    bind(nSocket, reinterpret_cast<sockaddr*>(&address), sizeof address);
    if (m_nPort == 0) {
      socklen_t nLength = sizeof address;
      getsockname(nSocket, reinterpret_cast<sockaddr*>(&address), &nLength);
      m_nPort = ntohs(address.sin_port);
    }
    return nSocket;
  }

  std::uint32_t Draw() {
    m_nRandom = m_nRandom * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::uint32_t>(m_nRandom >> 33);
  }

  void Take(int nSocket, bool bToHost) {
    std::uint8_t buffer[65536];
    sockaddr_in from{};
    socklen_t nLength = sizeof from;
    ssize_t n = recvfrom(nSocket, buffer, sizeof buffer, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &nLength);
    if (n < 0) return;
    if (bToHost) {
      m_Guest = from;  // the latest sender is the guest (a reconnect may use a new port)
      m_bGuestKnown = true;
    }
    if (m_bCut || static_cast<int>(Draw() % 100) < m_Settings.LossPercent) return;
    int nDelay = m_Settings.DelayMs + (m_Settings.JitterMs > 0 ? static_cast<int>(Draw() % (m_Settings.JitterMs + 1)) : 0);
    m_Queue.push_back({Clock::now() + std::chrono::milliseconds(nDelay), bToHost, {buffer, buffer + n}});
  }

  void Loop() {
    while (!m_bStop) {
      pollfd fds[2] = {{m_nOuter, POLLIN, 0}, {m_nInner, POLLIN, 0}};
      poll(fds, 2, 1);
      if (fds[0].revents & POLLIN) Take(m_nOuter, true);
      if (fds[1].revents & POLLIN) Take(m_nInner, false);
      Clock::time_point now = Clock::now();
      // Due ones go out (jitter may reorder them, as a real link does).
      for (auto it = m_Queue.begin(); it != m_Queue.end();) {
        if (it->Due > now) { ++it; continue; }
        if (it->ToHost)
          sendto(m_nInner, it->Bytes.data(), it->Bytes.size(), 0, reinterpret_cast<const sockaddr*>(&m_Host), sizeof m_Host);
        else if (m_bGuestKnown)
          sendto(m_nOuter, it->Bytes.data(), it->Bytes.size(), 0, reinterpret_cast<const sockaddr*>(&m_Guest), sizeof m_Guest);
        ++m_nPassed;
        it = m_Queue.erase(it);
      }
    }
  }

  Settings m_Settings;
  std::uint64_t m_nRandom;
  int m_nPort = 0;
  int m_nOuter = -1, m_nInner = -1;
  sockaddr_in m_Host{}, m_Guest{};
  bool m_bGuestKnown = false;
  std::deque<Datagram> m_Queue;
  std::atomic<bool> m_bStop{false}, m_bCut{false};
  std::atomic<long long> m_nPassed{0};
  std::thread m_Thread;
};
