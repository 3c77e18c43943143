// The game's side of room codes: a host registers a room with a lobby
// (tagfight-lobby) and keeps it alive; a guest asks for a code, and the two
// punch through their routers (both send at once, local addresses first),
// or meet at the lobby's relay when punching fails within PunchMs. Both talk
// through the session link's own socket (DatagramPort), so the port the
// lobby sees is the port the session uses. Pure logic on the datagrams and
// a clock: nothing here waits.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "net/enet_link.h"
#include "net/rooms_protocol.h"

// How the two machines reached each other.
enum class NetPath {
  Direct,   // the host's own address (same network, or no router between)
  Punched,  // the host's public address, through both routers
  Relayed,  // through the lobby's relay
};
const char* NetPathName(NetPath path);  // "direct", "punched", "relayed"

struct RoomEvent {
  enum class Kind {
    Registered,   // host: the room's code (Code); again after a lobby restart
    LobbySilent,  // the lobby does not answer (Text); the host keeps asking
    Met,          // host: a guest or spectator asked for the room; punching
    Path,         // host: how a guest reached it (Path); guest: connect to Target (Path)
    Failed,       // guest: the room cannot be joined (Text); the session cannot start
  };
  Kind What = Kind::Failed;
  std::string Code;
  std::string Text;
  NetPath Path = NetPath::Direct;
  RoomEndpoint Target;
};

struct RoomSettings {
  RoomEndpoint Lobby;
  std::string LobbyName;  // as the player wrote it, for messages
  std::string Version;
  std::uint64_t ContentHash = 0;
  std::vector<RoomEndpoint> Locals;  // this machine's addresses with the session's port
  // Host: a public name and whether the room is listed.
  std::string Name;
  bool Listed = false;
  // Guest: player or spectator.
  RoomRole Role = RoomRole::Player;
};

// The lobby's public room list (a lobby run with --list-rooms): rooms whose
// hosts asked to be listed, with the time the answer took.
struct ListedRoom {
  std::string Code, Name, Version;
  int Players = 1;
  int HostPingMs = -1;  // the host's round trip to the lobby; -1 not known
};
class RoomBrowser {
 public:
  RoomBrowser(DatagramPort& port, const RoomEndpoint& lobby, long long nNowMs);
  void Update(long long nNowMs);
  // Done once the list came, the lobby refused, or 3 s went by.
  bool Done() const { return m_bDone; }
  const std::vector<ListedRoom>& Rooms() const { return m_Rooms; }
  int PingMs() const { return m_nPingMs; }   // -1 without an answer
  const std::string& Error() const { return m_strError; }

 private:
  DatagramPort& m_Port;
  RoomEndpoint m_Lobby;
  std::uint64_t m_nRequest;
  long long m_nStartMs, m_nSentMs = -1000000;
  bool m_bDone = false;
  std::vector<ListedRoom> m_Rooms;
  int m_nPingMs = -1;
  std::string m_strError;
};

// Punching is given this long before the relay is asked.
constexpr long long PunchMs = 3000;

class RoomHost {
 public:
  RoomHost(DatagramPort& port, const RoomSettings& settings, long long nNowMs);
  // Takes the datagrams that came and sends what is due.
  void Update(long long nNowMs);
  bool Next(RoomEvent& out);
  // The room's code once registered ("" before).
  const std::string& Code() const { return m_strCode; }
  // Tells the lobby the room is gone.
  void Close();

 private:
  struct Meeting {
    std::uint64_t Token = 0;
    RoomEndpoint Public;
    std::vector<RoomEndpoint> Locals;
    long long SinceMs = 0, PunchedMs = -1000000;
    bool Heard = false;  // a punch of the guest arrived
    std::optional<RoomEndpoint> Relay;
    bool Bound = false;
    long long BindMs = -1000000;
  };
  void Take(const RoomEndpoint& from, const RoomMessage& msg, long long nNowMs);
  void Send(const RoomEndpoint& to, const RoomMessage& msg) { m_Port.SendDatagram(to, EncodeRoomMessage(msg)); }

  DatagramPort& m_Port;
  RoomSettings m_Settings;
  std::uint64_t m_nKey, m_nRequest;
  std::string m_strCode;
  RoomCode m_Code{};
  bool m_bAgain = false;  // re-registering: ask for the same code
  long long m_nAskedMs = -1000000, m_nSinceMs, m_nHeardMs;
  int m_nKeepAliveMs = 5000;
  long long m_nKeptAliveMs = -1;           // when the last keep-alive went
  std::uint16_t m_nPingMs = NoRoomPing;    // its round trip, told with the next
  bool m_bSilentSaid = false;
  std::vector<Meeting> m_Meetings;
  std::deque<RoomEvent> m_Events;
};

class RoomGuest {
 public:
  RoomGuest(DatagramPort& port, const RoomSettings& settings, const RoomCode& code, long long nNowMs);
  void Update(long long nNowMs);
  bool Next(RoomEvent& out);
  // True once the guest knows where to connect (a Path event) or failed.
  bool Done() const { return m_eState == State::Done || m_eState == State::Failed; }

 private:
  enum class State { Joining, Punching, Relaying, Done, Failed };
  void Take(const RoomEndpoint& from, const RoomMessage& msg, long long nNowMs);
  void Fail(const std::string& strText);
  void Connect(const RoomEndpoint& to, NetPath path);
  void Send(const RoomEndpoint& to, const RoomMessage& msg) { m_Port.SendDatagram(to, EncodeRoomMessage(msg)); }

  DatagramPort& m_Port;
  RoomSettings m_Settings;
  RoomCode m_Code;
  std::uint64_t m_nRequest;
  State m_eState = State::Joining;
  long long m_nStartMs, m_nSentMs = -1000000, m_nMetMs = 0, m_nAskedMs = -1000000;
  std::uint64_t m_nToken = 0;
  RoomEndpoint m_HostPublic;
  std::vector<RoomEndpoint> m_HostLocals;
  std::optional<RoomEndpoint> m_Relay;
  std::deque<RoomEvent> m_Events;
};
