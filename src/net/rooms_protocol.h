// The room-code protocol: the datagrams between a game and a room server
// (tagfight-lobby), and between the two games while they punch through
// their routers. Every datagram is "TR", the protocol version, a type byte,
// then the type's fields (little-endian). DecodeRoomMessage checks every
// field (size, type, ranges, text) before anything is used; it never reads
// outside the datagram and never allocates by a length it was sent.
//
// These datagrams share a UDP socket with the session's own ENet traffic;
// an ENet datagram never starts with "TR" (its first two bytes hold a peer
// number far above any our hosts use), so the two never mix.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Bumped whenever a message changes.
constexpr std::uint8_t RoomProtocolVersion = 2;
// Default UDP port of tagfight-lobby.
constexpr std::uint16_t DefaultLobbyPort = 7380;

// A room code: six letters of RoomCodeLetters, no two alike-looking.
constexpr std::size_t RoomCodeLength = 6;
inline constexpr char RoomCodeLetters[] = "ACDEFGHJKMNPRTUWXY";
using RoomCode = std::array<char, RoomCodeLength>;

// Texts are short and printable (a public room name, a game version).
constexpr std::size_t MaxRoomNameBytes = 24;
constexpr std::size_t MaxRoomVersionBytes = 16;
constexpr std::size_t MaxRoomReasonBytes = 64;
// A machine tells at most this many local addresses.
constexpr std::size_t MaxLocalEndpoints = 4;
// A room list answer holds at most this many rooms.
constexpr std::size_t MaxListedRooms = 16;
// Largest room datagram (a full room list fits).
constexpr std::size_t MaxRoomDatagramBytes = 1200;

// An IPv4 address and UDP port, the address in host order (a.b.c.d is
// a<<24 | b<<16 | c<<8 | d).
struct RoomEndpoint {
  std::uint32_t Address = 0;
  std::uint16_t Port = 0;
  bool operator==(const RoomEndpoint&) const = default;
};
std::string FormatEndpoint(const RoomEndpoint& endpoint);

enum class RoomMsgType : std::uint8_t {
  Register = 1,    // host to lobby: open a room
  KeepAlive = 2,   // host to lobby: the room lives on
  Close = 3,       // host to lobby: the room is gone
  Join = 4,        // guest to lobby: the room of a code
  RelayAsk = 5,    // either side to lobby: punching failed, relay us
  List = 6,        // anyone to lobby: the listed rooms
  Registered = 7,  // lobby to host: the room's code
  Alive = 8,       // lobby to host: the keep-alive arrived
  Meet = 9,        // lobby to both: the other side's endpoints
  RelayOffer = 10, // lobby to both: the relay's port for this meeting
  Rooms = 11,      // lobby: the listed rooms
  Refused = 12,    // lobby: a request turned down, with the reason
  Punch = 13,      // game to game: through the routers
  RelayBind = 14,  // game to the relay port: this is my side of the meeting
  RelayBound = 15, // relay port to game: bound
};

enum class RoomRefusal : std::uint8_t {
  NoSuchRoom = 1,       // no room has this code (or it closed)
  VersionMismatch = 2,  // the host runs another game version
  ContentMismatch = 3,  // the host plays another content pack
  LobbyFull = 4,        // the room limit is reached
  RoomFull = 5,         // the room takes nobody more
  TooFast = 6,          // this address asks too often
  NoRelay = 7,          // the relay has no room for another meeting
  BadRequest = 8,       // a request the lobby cannot take (wrong key)
};

enum class RoomRole : std::uint8_t { Player = 1, Spectator = 2 };

// A round trip not measured (yet).
constexpr std::uint16_t NoRoomPing = 0xffff;

struct RoomMessage {
  RoomMsgType Type = RoomMsgType::List;
  // The sender's number for its request; answers carry it back (Register,
  // Join, List, RelayAsk and their answers, Refused).
  std::uint64_t Request = 0;
  // Register, KeepAlive, Close: the host's secret key of its room.
  std::uint64_t Key = 0;
  // KeepAlive, Close, Join, RelayAsk, Registered, Meet, RelayOffer: the room.
  RoomCode Code{'A', 'A', 'A', 'A', 'A', 'A'};
  // Register, Join: what the game runs.
  std::string Version;  // at most MaxRoomVersionBytes
  std::uint64_t ContentHash = 0;
  // Register: a public name and whether the room is listed.
  std::string Name;  // at most MaxRoomNameBytes
  bool Listed = false;
  // Register: Code is the room this host had (a lobby that restarted gives
  // it back when it is free).
  bool Again = false;
  // Register, Join: this machine's own addresses with the game's port.
  std::vector<RoomEndpoint> Locals;  // at most MaxLocalEndpoints
  // Join: player or spectator. Meet: the other side's role.
  RoomRole Role = RoomRole::Player;
  // Meet, RelayAsk, RelayOffer, Punch, RelayBind, RelayBound: the meeting's
  // token, random, known to the lobby and the two sides only.
  std::uint64_t Token = 0;
  // Meet: the other side's public endpoint (as the lobby saw it) and locals.
  RoomEndpoint Public;
  // KeepAlive: the host's last round trip to the lobby (a keep-alive and
  // its answer), in ms; NoRoomPing before the first.
  std::uint16_t PingMs = NoRoomPing;
  // Registered: seconds between keep-alives.
  std::uint8_t KeepAliveSeconds = 0;
  // RelayOffer: the relay's UDP port on the lobby's address.
  std::uint16_t RelayPort = 0;
  // Punch, RelayBind, RelayBound: 1 host, 2 guest. Punch: Ack set in an answer.
  std::uint8_t Side = 1;
  bool Ack = false;
  // Refused.
  RoomRefusal Reason = RoomRefusal::BadRequest;
  std::string Text;  // at most MaxRoomReasonBytes
  // Rooms: the listed rooms (Code, Name, Version of each).
  struct Listing {
    RoomCode Code{};
    std::string Name;
    std::string Version;
    std::uint8_t Players = 1;
    std::uint16_t HostPingMs = NoRoomPing;  // the host's round trip to the lobby
  };
  std::vector<Listing> Listings;  // at most MaxListedRooms
};

// The wire form of one message; fields the type does not carry are left out.
std::vector<std::uint8_t> EncodeRoomMessage(const RoomMessage& msg);
// Decodes and checks one datagram; false (out unspecified) when it is short,
// long, of another version or unknown type, or a field is out of range.
bool DecodeRoomMessage(const std::uint8_t* pBytes, std::size_t nBytes, RoomMessage& out);
// Whether a datagram is of this protocol at all (its first bytes).
bool IsRoomDatagram(const std::uint8_t* pBytes, std::size_t nBytes);

// Whether text is a well-formed code (six letters of RoomCodeLetters; lower
// case is taken as upper case); out gets the code.
bool ParseRoomCode(const std::string& strText, RoomCode& out);
std::string RoomCodeText(const RoomCode& code);

// Words for a refusal, for the terminal and the waiting screen.
std::string DescribeRoomRefusal(RoomRefusal reason);

// A random 64-bit value from the system's random source (codes, keys,
// tokens, request numbers: never from a clock or a sequence).
std::uint64_t RoomRandom64();
