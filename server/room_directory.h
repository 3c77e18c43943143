// The room server's memory: rooms by code, the meetings of hosts and
// guests, and how often each address may ask. It takes one datagram at a
// time and answers through a send function; it opens no socket itself
// (tagfight-lobby's main loop does, and the tests drive it directly).
// Nothing is kept on disk: a lobby that restarts has no rooms, and hosts
// register again when their keep-alive is not known.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "net/rooms_protocol.h"

struct RoomLimits {
  std::size_t MaxRooms = 4096;
  std::size_t RoomsPerAddress = 16;
  std::size_t MaxRelays = 128;
  bool ListRooms = false;  // answer List with the rooms whose hosts asked to be listed
};

// A token bucket per IPv4 address: Burst requests at once, Rate a second
// after that.
struct RatePolicy {
  double Burst = 20;
  double Rate = 10;
};

class RoomDirectory {
 public:
  using SendFn = std::function<void(const RoomEndpoint& to, const std::vector<std::uint8_t>& bytes)>;
  // The relay's side: opens a relay port for a meeting (0 when none can be
  // opened) and closes it again.
  using OpenRelayFn = std::function<std::uint16_t(std::uint64_t nToken)>;
  using CloseRelayFn = std::function<void(std::uint16_t nPort)>;

  RoomDirectory(const RoomLimits& limits, SendFn send, OpenRelayFn openRelay, CloseRelayFn closeRelay);

  // One datagram from `from` (its source as this server sees it).
  void Take(const RoomEndpoint& from, const std::uint8_t* pBytes, std::size_t nBytes, long long nNowMs);
  // Drops rooms whose host went quiet, old meetings, idle rate entries.
  void Update(long long nNowMs);
  // A relay port saw traffic for the meeting (keeps it open).
  void RelayUsed(std::uint16_t nPort, long long nNowMs);

  std::size_t Rooms() const { return m_Rooms.size(); }
  std::size_t Relays() const { return m_nRelays; }
  std::size_t TrackedAddresses() const { return m_Rates.size(); }
  long long Refusals() const { return m_nRefusals; }

  static constexpr int KeepAliveSeconds = 5;
  // A room whose host sent nothing for this long is gone.
  static constexpr long long RoomTimeoutMs = 20000;
  // A meeting lives this long unless its relay carries traffic.
  static constexpr long long MeetingMs = 30000;
  static constexpr std::size_t MeetingsPerRoom = 5;  // the guest and four spectators
  static constexpr std::size_t MaxTrackedAddresses = 65536;

 private:
  struct Meeting {
    std::uint64_t Token = 0;
    std::uint64_t Request = 0;  // the guest's
    RoomRole Role = RoomRole::Player;
    RoomEndpoint Guest;
    std::vector<RoomEndpoint> GuestLocals;
    std::uint16_t RelayPort = 0;
    long long UsedMs = 0;
  };
  struct Room {
    RoomCode Code{};
    std::uint64_t Key = 0;
    std::uint64_t Request = 0;
    RoomEndpoint Host;
    std::vector<RoomEndpoint> HostLocals;
    std::string Version, Name;
    std::uint64_t ContentHash = 0;
    bool Listed = false;
    long long AliveMs = 0;
    std::uint16_t HostPingMs = NoRoomPing;  // as the host last said
    std::vector<Meeting> Meetings;
  };
  struct Rate {
    double Tokens = 0;
    long long AtMs = 0;
    long long RefusedMs = -1000000;  // the last TooFast answer
    std::size_t Rooms = 0;
  };

  bool Allow(const RoomEndpoint& from, long long nNowMs, std::uint64_t nRequest);
  void Refuse(const RoomEndpoint& to, std::uint64_t nRequest, RoomRefusal reason);
  void Register(const RoomEndpoint& from, const RoomMessage& msg, long long nNowMs);
  void Join(const RoomEndpoint& from, const RoomMessage& msg, long long nNowMs);
  void RelayAsk(const RoomEndpoint& from, const RoomMessage& msg, long long nNowMs);
  void List(const RoomEndpoint& from, const RoomMessage& msg);
  void SendMeet(const Room& room, const Meeting& meeting);
  void DropRoom(std::map<std::string, Room>::iterator it);
  void CloseMeeting(Meeting& meeting);
  std::optional<RoomCode> NewCode();
  Room* Find(const RoomCode& code);

  RoomLimits m_Limits;
  RatePolicy m_Policy;
  SendFn m_Send;
  OpenRelayFn m_OpenRelay;
  CloseRelayFn m_CloseRelay;
  std::map<std::string, Room> m_Rooms;  // by code
  std::unordered_map<std::uint32_t, Rate> m_Rates;  // by address
  std::size_t m_nRelays = 0;
  long long m_nRefusals = 0;
};
