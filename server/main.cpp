// tagfight-lobby: the room server of tagfight. Hosts register a room and get
// a six-letter code; a guest asks for a code and both are told each other's
// endpoints to punch through their routers; where that fails, a relay port
// carries their datagrams. Everything is in memory; nothing is written.
#include <enet/enet.h>
#include <poll.h>
#include <arpa/inet.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "relay_port.h"
#include "room_directory.h"

namespace {

// Runs the lobby as one thread around a single poll loop. The loop reads the main socket into
// RoomDirectory and each relay socket into its own RelayPort, and sends back what they answer. The
// directory opens and closes relay sockets through callbacks that change the same map the loop
// walks. Once a second the loop reports busy relays to the directory and then lets it expire what
// is old. The signal handler only sets the flag below, which the loop tests on each pass, so the
// sockets are closed in main.
volatile std::sig_atomic_t g_bStop = 0;
void OnSignal(int) { g_bStop = 1; }

struct Options {
  std::uint16_t Port = DefaultLobbyPort;
  std::string Bind;
  std::size_t MaxRooms = 4096;
  long RelayKbps = 512;
  bool ListRooms = false;
};

const char* const Usage =
    "Usage: tagfight-lobby [OPTION]...\n"
    "The room server of tagfight: hosts get a room code, guests join by it.\n"
    "\n"
    "  --port N          UDP port to listen on (default 7380)\n"
    "  --bind ADDRESS    IPv4 address to listen on (default: every address)\n"
    "  --max-rooms N     rooms held at once (default 4096, 1..1000000)\n"
    "  --relay-kbps N    relay bandwidth of one game, both ways together, in\n"
    "                    kilobits a second (default 512; 0 turns the relay off)\n"
    "  --list-rooms      answer room lists (rooms whose hosts asked to be listed)\n"
    "  --help            this text\n"
    "  --version         the version\n"
    "\n"
    "Exit status: 0 when stopped by a signal, 1 when the port cannot be opened,\n"
    "2 for a wrong command line.\n";

bool ParseNumber(const char* sz, long nMin, long nMax, long& out) {
  // Nine digits at most keep the value within a 32-bit long, so strtol cannot overflow. The digit
  // test below also turns away signs, spaces and trailing letters.
  if (sz == nullptr || *sz == '\0' || std::strlen(sz) > 9) return false;
  for (const char* p = sz; *p; ++p)
    if (*p < '0' || *p > '9') return false;
  out = std::strtol(sz, nullptr, 10);
  return out >= nMin && out <= nMax;
}

// False (with the message printed) for a wrong command line.
bool ParseOptions(int argc, char** argv, Options& options, bool& bExit) {
  bExit = false;
  for (int i = 1; i < argc; ++i) {
    std::string strArg = argv[i];
    // Null when the option is the last word. ParseNumber takes null as a failure, so a missing
    // value ends in the same message as a wrong one.
    const char* szValue = i + 1 < argc ? argv[i + 1] : nullptr;
    long n = 0;
    if (strArg == "--help") {
      std::fputs(Usage, stdout);
      bExit = true;
      return true;
    } else if (strArg == "--version") {
      std::printf("tagfight-lobby %s\n", TAGFIGHT_VERSION);
      bExit = true;
      return true;
    } else if (strArg == "--list-rooms") {
      options.ListRooms = true;
    } else if (strArg == "--port" && ParseNumber(szValue, 1, 65535, n)) {
      options.Port = static_cast<std::uint16_t>(n);
      // Steps over the value, which would otherwise be read as the next option.
      ++i;
    } else if (strArg == "--max-rooms" && ParseNumber(szValue, 1, 1000000, n)) {
      options.MaxRooms = static_cast<std::size_t>(n);
      ++i;
    } else if (strArg == "--relay-kbps" && ParseNumber(szValue, 0, 1000000, n)) {
      options.RelayKbps = n;
      ++i;
    } else if (strArg == "--bind" && szValue != nullptr) {
      // Checked here so that a mistyped address ends with status 2; OpenSocket later sets the same
      // text without looking at the result.
      in_addr address{};
      if (inet_pton(AF_INET, szValue, &address) != 1) {
        std::fprintf(stderr, "tagfight-lobby: --bind: \"%s\" is no IPv4 address\n", szValue);
        return false;
      }
      options.Bind = szValue;
      ++i;
    } else {
      std::fprintf(stderr, "tagfight-lobby: wrong option or value: %s\n%s", strArg.c_str(), Usage);
      return false;
    }
  }
  return true;
}

// ENet keeps the host in network byte order but the port in the machine's own, so only the address
// is swapped, here and in ToEnet.
RoomEndpoint FromEnet(const ENetAddress& address) { return {ntohl(address.host), address.port}; }
ENetAddress ToEnet(const RoomEndpoint& endpoint) {
  ENetAddress address{};
  address.host = htonl(endpoint.Address);
  address.port = endpoint.Port;
  return address;
}

void SendTo(ENetSocket socket, const RoomEndpoint& to, const std::vector<std::uint8_t>& bytes) {
  ENetAddress address = ToEnet(to);
  ENetBuffer buffer{};
  // ENetBuffer has no const form; sending only reads the bytes.
  buffer.data = const_cast<std::uint8_t*>(bytes.data());
  buffer.dataLength = bytes.size();
  enet_socket_send(socket, &address, &buffer, 1);
}

// A UDP socket bound to the lobby's address; port 0 takes a free one.
ENetSocket OpenSocket(const Options& options, std::uint16_t nPort, std::uint16_t& nBound) {
  ENetSocket socket = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
  if (socket == ENET_SOCKET_NULL) return socket;
  ENetAddress address{};
  address.host = ENET_HOST_ANY;
  address.port = nPort;
  if (!options.Bind.empty()) enet_address_set_host_ip(&address, options.Bind.c_str());
  // Drain reads until nothing is left, so a blocking socket would hang the whole server there.
  if (enet_socket_bind(socket, &address) != 0 || enet_socket_set_option(socket, ENET_SOCKOPT_NONBLOCK, 1) != 0) {
    enet_socket_destroy(socket);
    return ENET_SOCKET_NULL;
  }
  enet_socket_set_option(socket, ENET_SOCKOPT_RCVBUF, 1 << 20);
  ENetAddress bound{};
  // With nPort 0 the system picks the port, and only the socket itself can tell which one it was.
  // That number is the key in the relay map and goes to both players.
  nBound = enet_socket_get_address(socket, &bound) == 0 ? bound.port : nPort;
  return socket;
}

struct Relay {
  ENetSocket Socket;
  RelayPort Logic;
};

// Reads every waiting datagram of a socket (bounded), handing each on.
template <class Fn>
void Drain(ENetSocket socket, std::vector<std::uint8_t>& buffer, Fn&& fn) {
  // The bound keeps one busy socket from holding up the others. What is left over makes the next
  // poll return at once.
  for (int n = 0; n < 512; ++n) {
    ENetAddress from{};
    ENetBuffer view{buffer.data(), buffer.size()};
    int nRead = enet_socket_receive(socket, &from, &view, 1);
    if (nRead <= 0) return;  // nothing more (or an error ENet reports as such)
    fn(FromEnet(from), static_cast<std::size_t>(nRead));
  }
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  bool bExit = false;
  if (!ParseOptions(argc, argv, options, bExit)) return 2;
  if (bExit) return 0;
  if (enet_initialize() != 0) {
    std::fprintf(stderr, "tagfight-lobby: the network library could not start\n");
    return 1;
  }
  // Registered only after a successful start, so the library is shut down on each later return
  // from main, after the sockets are closed.
  std::atexit(enet_deinitialize);
  std::uint16_t nPort = 0;
  ENetSocket main = OpenSocket(options, options.Port, nPort);
  if (main == ENET_SOCKET_NULL) {
    std::fprintf(stderr, "tagfight-lobby: UDP port %u cannot be opened on %s\n", static_cast<unsigned>(options.Port),
                 options.Bind.empty() ? "any address" : options.Bind.c_str());
    return 1;
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);

  // Keyed by the bound port. It is declared before the directory because the directory's callbacks
  // hold references to it.
  std::map<std::uint16_t, std::unique_ptr<Relay>> relays;
  // Kilobits to bytes: 512 kbit/s gives 512 * 1000 / 8 = 64000 bytes a second, which RelayPort
  // also takes as its largest burst.
  const double nRelayBytes = static_cast<double>(options.RelayKbps) * 1000.0 / 8.0;
  RoomLimits limits;
  limits.MaxRooms = options.MaxRooms;
  limits.ListRooms = options.ListRooms;
  // With no relays allowed, RelayAsk refuses before it calls the open callback, so no relay with a
  // rate of zero is made.
  limits.MaxRelays = options.RelayKbps == 0 ? 0 : limits.MaxRelays;
  RoomDirectory directory(
      limits, [&](const RoomEndpoint& to, const std::vector<std::uint8_t>& bytes) { SendTo(main, to, bytes); },
      [&](std::uint64_t nToken) -> std::uint16_t {
        std::uint16_t nRelayPort = 0;
        ENetSocket socket = OpenSocket(options, 0, nRelayPort);
        // Port 0 tells RelayAsk that no relay could be opened, and the asker gets a NoRelay
        // refusal.
        if (socket == ENET_SOCKET_NULL) return 0;
        relays[nRelayPort] = std::make_unique<Relay>(Relay{socket, RelayPort(nToken, nRelayBytes)});
        return nRelayPort;
      },
      [&](std::uint16_t nRelayPort) {
        auto it = relays.find(nRelayPort);
        if (it == relays.end()) return;
        // Relay holds a bare socket handle and has no destructor that closes it, so this must come
        // before the erase.
        enet_socket_destroy(it->second->Socket);
        relays.erase(it);
      });
  std::fprintf(stderr, "tagfight-lobby %s: listening on UDP %s:%u (at most %zu rooms, relay %ld kbit/s a game%s)\n",
               TAGFIGHT_VERSION, options.Bind.empty() ? "*" : options.Bind.c_str(), static_cast<unsigned>(nPort),
               options.MaxRooms, options.RelayKbps, options.ListRooms ? ", rooms listed" : "");

  // One buffer serves all sockets, since each datagram is dealt with before the next is read.
  // Relayed game datagrams may be longer than the room protocol's own, hence the floor of 2048.
  std::vector<std::uint8_t> buffer(MaxRoomDatagramBytes > 2048 ? MaxRoomDatagramBytes : 2048);
  std::vector<pollfd> fds;
  std::vector<std::uint16_t> ports;
  // The log time starts a minute back, so the first change in the counts is logged without a wait.
  long long nLastUpdate = 0, nLastLog = -60000;
  std::size_t nLoggedRooms = 0, nLoggedRelays = 0;
  while (!g_bStop) {
    // Rebuilt on each pass because relays come and go. fds and ports run in step; entry 0 is the
    // main socket, and its port is only a placeholder.
    fds.assign(1, pollfd{main, POLLIN, 0});
    ports.assign(1, 0);
    for (auto& [nRelayPort, pRelay] : relays) {
      fds.push_back(pollfd{pRelay->Socket, POLLIN, 0});
      ports.push_back(nRelayPort);
    }
    // The timeout lets the stop flag and the once-a-second work be looked at when no traffic
    // comes.
    int nReady = poll(fds.data(), fds.size(), 200);
    long long nNow = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
    if (nReady > 0) {
      if (fds[0].revents & POLLIN)
        Drain(main, buffer, [&](const RoomEndpoint& from, std::size_t n) { directory.Take(from, buffer.data(), n, nNow); });
      for (std::size_t i = 1; i < fds.size(); ++i) {
        if (!(fds[i].revents & POLLIN)) continue;
        // Looked up again by port, because taking main's datagrams may have erased relays since
        // fds was filled and a kept pointer would dangle.
        auto it = relays.find(ports[i]);
        if (it == relays.end()) continue;  // closed by a datagram just taken
        Relay& relay = *it->second;
        Drain(relay.Socket, buffer, [&](const RoomEndpoint& from, std::size_t n) {
          if (auto out = relay.Logic.Take(from, buffer.data(), n, nNow)) SendTo(relay.Socket, out->To, out->Bytes);
        });
      }
    }
    if (nNow - nLastUpdate >= 1000) {
      nLastUpdate = nNow;
      // Must run before Update, or a meeting with a busy relay would be closed 30 seconds after it
      // was made. The 2000 ms window spans two rounds, so traffic between rounds is not missed.
      // Traffic last seen at 10000 and noticed at 11000 keeps the meeting until the first Update
      // past 41000.
      for (auto& [nRelayPort, pRelay] : relays)
        if (nNow - pRelay->Logic.LastUsedMs() < 2000) directory.RelayUsed(nRelayPort, nNow);
      directory.Update(nNow);
    }
    if (nNow - nLastLog >= 60000 && (directory.Rooms() != nLoggedRooms || directory.Relays() != nLoggedRelays)) {
      nLastLog = nNow;
      nLoggedRooms = directory.Rooms();
      nLoggedRelays = directory.Relays();
      std::fprintf(stderr, "tagfight-lobby: %zu rooms, %zu relayed games\n", nLoggedRooms, nLoggedRelays);
    }
  }
  // The directory is not told, as nothing uses it after the loop.
  for (auto& [nRelayPort, pRelay] : relays) enet_socket_destroy(pRelay->Socket);
  enet_socket_destroy(main);
  std::fprintf(stderr, "tagfight-lobby: stopped\n");
  return 0;
}
