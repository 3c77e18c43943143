// Rooms, meetings and rate limits of the room server.
#include "room_directory.h"

#include <algorithm>
#include <cstdlib>

// Turns each datagram into changes to the room table and answers through m_Send. Take decodes it,
// Allow charges the sender's address for a request, and the handler for its type then answers or
// calls Refuse. Meetings live inside their room, so dropping a room ends them too. Two counts must
// stay in step with the table: Rate::Rooms, raised by Register and lowered by DropRoom, and
// m_nRelays, raised by RelayAsk and lowered by CloseMeeting. Time comes from the caller, and
// rooms, meetings and rates expire only when Update is called.
RoomDirectory::RoomDirectory(const RoomLimits& limits, SendFn send, OpenRelayFn openRelay, CloseRelayFn closeRelay)
    : m_Limits(limits), m_Send(std::move(send)), m_OpenRelay(std::move(openRelay)), m_CloseRelay(std::move(closeRelay)) {}

// Keyed by address without the port, so players behind one router share a bucket. With Burst 20
// and Rate 10, an emptied bucket holds 2.5 tokens after 250 ms: two requests pass and the third
// finds 0.5 left and is refused.
bool RoomDirectory::Allow(const RoomEndpoint& from, long long nNowMs, std::uint64_t nRequest) {
  auto it = m_Rates.find(from.Address);
  if (it == m_Rates.end()) {
    // A table full of addresses (a flood from many sources) takes no more
    // until the idle ones age out.
    if (m_Rates.size() >= MaxTrackedAddresses) return false;
    it = m_Rates.emplace(from.Address, Rate{m_Policy.Burst, nNowMs}).first;
  }
  Rate& rate = it->second;
  rate.Tokens = std::min(m_Policy.Burst, rate.Tokens + static_cast<double>(nNowMs - rate.AtMs) * m_Policy.Rate / 1000.0);
  // Moved on for a refused request too; the time up to now is already in Tokens and must not be
  // credited twice.
  rate.AtMs = nNowMs;
  if (rate.Tokens >= 1) {
    rate.Tokens -= 1;
    return true;
  }
  // Told once a second at most; the rest are dropped unanswered.
  if (nNowMs - rate.RefusedMs >= 1000) {
    rate.RefusedMs = nNowMs;
    Refuse(from, nRequest, RoomRefusal::TooFast);
  } else {
    // Refuse does its own counting, so the silent refusals are counted here.
    ++m_nRefusals;
  }
  return false;
}

void RoomDirectory::Refuse(const RoomEndpoint& to, std::uint64_t nRequest, RoomRefusal reason) {
  ++m_nRefusals;
  RoomMessage msg;
  msg.Type = RoomMsgType::Refused;
  msg.Request = nRequest;
  msg.Reason = reason;
  msg.Text = DescribeRoomRefusal(reason);
  m_Send(to, EncodeRoomMessage(msg));
}

void RoomDirectory::Take(const RoomEndpoint& from, const std::uint8_t* pBytes, std::size_t nBytes, long long nNowMs) {
  RoomMessage msg;
  // A source without address or port cannot be answered. This and undecodable input end here,
  // before a rate entry is made.
  if (from.Address == 0 || from.Port == 0 || !DecodeRoomMessage(pBytes, nBytes, msg)) return;
  switch (msg.Type) {
    case RoomMsgType::Register:
      if (Allow(from, nNowMs, msg.Request)) Register(from, msg, nNowMs);
      break;
    case RoomMsgType::KeepAlive:
    case RoomMsgType::Close: {
      // Not rate-counted (a host sends one every few seconds), but only the
      // room's own host, with its key, from its address, is heard.
      Room* pRoom = Find(msg.Code);
      // The whole endpoint is compared, so a host whose router gave it a new port is told
      // NoSuchRoom, as after a lobby restart. A Close that does not match gets no answer.
      if (pRoom == nullptr || pRoom->Key != msg.Key || pRoom->Host != from) {
        if (msg.Type == RoomMsgType::KeepAlive && Allow(from, nNowMs, 0)) Refuse(from, 0, RoomRefusal::NoSuchRoom);
        break;
      }
      if (msg.Type == RoomMsgType::Close) {
        // pRoom points into the erased entry after this call and must not be used again.
        DropRoom(m_Rooms.find(RoomCodeText(msg.Code)));
        break;
      }
      pRoom->AliveMs = nNowMs;
      pRoom->HostPingMs = msg.PingMs;
      RoomMessage alive;
      alive.Type = RoomMsgType::Alive;
      alive.Code = msg.Code;
      m_Send(from, EncodeRoomMessage(alive));
      break;
    }
    case RoomMsgType::Join:
      if (Allow(from, nNowMs, msg.Request)) Join(from, msg, nNowMs);
      break;
    case RoomMsgType::RelayAsk:
      if (Allow(from, nNowMs, msg.Request)) RelayAsk(from, msg, nNowMs);
      break;
    case RoomMsgType::List:
      if (Allow(from, nNowMs, msg.Request)) List(from, msg);
      break;
    default:
      break;  // answers and peer-to-peer messages are not for the lobby
  }
}

// The pointer stays good while other rooms are added or removed, but not past the erase of its own
// room.
RoomDirectory::Room* RoomDirectory::Find(const RoomCode& code) {
  auto it = m_Rooms.find(RoomCodeText(code));
  return it == m_Rooms.end() ? nullptr : &it->second;
}

std::optional<RoomCode> RoomDirectory::NewCode() {
  constexpr std::size_t Letters = sizeof RoomCodeLetters - 1;
  // With at most a few thousand rooms among 34 million codes a clash is
  // rare; a few tries settle it.
  for (int nTry = 0; nTry < 16; ++nTry) {
    // One random number serves for all the letters: each step takes the remainder as a letter and
    // divides it away.
    std::uint64_t n = RoomRandom64();
    RoomCode code{};
    for (char& c : code) {
      c = RoomCodeLetters[n % Letters];
      n /= Letters;
    }
    // The code is not reserved; Register must put the room in the table before another code is
    // drawn.
    if (Find(code) == nullptr) return code;
  }
  return std::nullopt;
}

void RoomDirectory::Register(const RoomEndpoint& from, const RoomMessage& msg, long long nNowMs) {
  // The same host asking again (its answer was lost) gets the same room.
  for (auto& [strCode, room] : m_Rooms) {
    if (room.Host == from && room.Key == msg.Key) {
      room.AliveMs = nNowMs;
      RoomMessage answer;
      answer.Type = RoomMsgType::Registered;
      answer.Request = msg.Request;
      answer.Code = room.Code;
      answer.KeepAliveSeconds = KeepAliveSeconds;
      answer.Public = from;
      m_Send(from, EncodeRoomMessage(answer));
      return;
    }
  }
  // Allow has already made this entry, so no new one appears here past MaxTrackedAddresses.
  Rate& rate = m_Rates[from.Address];
  if (m_Rooms.size() >= m_Limits.MaxRooms) return Refuse(from, msg.Request, RoomRefusal::LobbyFull);
  if (rate.Rooms >= m_Limits.RoomsPerAddress) return Refuse(from, msg.Request, RoomRefusal::LobbyFull);
  // A host back after a restart of this lobby keeps its code when it is free.
  std::optional<RoomCode> code = msg.Again && Find(msg.Code) == nullptr ? std::optional<RoomCode>(msg.Code) : NewCode();
  if (!code) return Refuse(from, msg.Request, RoomRefusal::LobbyFull);
  Room room;
  room.Code = *code;
  room.Key = msg.Key;
  room.Request = msg.Request;
  room.Host = from;
  room.HostLocals = msg.Locals;
  room.Version = msg.Version;
  room.Name = msg.Name;
  room.ContentHash = msg.ContentHash;
  room.Listed = msg.Listed;
  room.AliveMs = nNowMs;
  m_Rooms.emplace(RoomCodeText(*code), std::move(room));
  ++rate.Rooms;
  RoomMessage answer;
  answer.Type = RoomMsgType::Registered;
  answer.Request = msg.Request;
  answer.Code = *code;
  answer.KeepAliveSeconds = KeepAliveSeconds;
  answer.Public = from;
  m_Send(from, EncodeRoomMessage(answer));
}

// Both sides get the same code and token but each other's endpoints. Request differs as well: the
// guest gets back that of its Join, the host that of its Register, so each can match the message
// to what it asked.
void RoomDirectory::SendMeet(const Room& room, const Meeting& meeting) {
  RoomMessage toGuest;
  toGuest.Type = RoomMsgType::Meet;
  toGuest.Request = meeting.Request;
  toGuest.Code = room.Code;
  toGuest.Token = meeting.Token;
  toGuest.Role = RoomRole::Player;  // the host plays
  toGuest.Public = room.Host;
  toGuest.Locals = room.HostLocals;
  m_Send(meeting.Guest, EncodeRoomMessage(toGuest));
  RoomMessage toHost = toGuest;
  toHost.Request = room.Request;
  toHost.Role = meeting.Role;
  toHost.Public = meeting.Guest;
  toHost.Locals = meeting.GuestLocals;
  m_Send(room.Host, EncodeRoomMessage(toHost));
}

void RoomDirectory::Join(const RoomEndpoint& from, const RoomMessage& msg, long long nNowMs) {
  Room* pRoom = Find(msg.Code);
  if (pRoom == nullptr) return Refuse(from, msg.Request, RoomRefusal::NoSuchRoom);
  if (msg.Version != pRoom->Version) return Refuse(from, msg.Request, RoomRefusal::VersionMismatch);
  if (msg.ContentHash != pRoom->ContentHash) return Refuse(from, msg.Request, RoomRefusal::ContentMismatch);
  // The same guest asking again (its answer was lost) meets again.
  for (Meeting& meeting : pRoom->Meetings) {
    // The request number counts too: the same guest with a new number gets a second meeting, which
    // takes another of the room's five places.
    if (meeting.Guest == from && meeting.Request == msg.Request) {
      meeting.UsedMs = nNowMs;
      return SendMeet(*pRoom, meeting);
    }
  }
  // Tested after the search for a repeat, so a guest already in a full room can still ask again.
  if (pRoom->Meetings.size() >= MeetingsPerRoom) return Refuse(from, msg.Request, RoomRefusal::RoomFull);
  Meeting meeting;
  // RelayAsk finds the meeting by this token, and RelayPort accepts a bind only with it.
  meeting.Token = RoomRandom64();
  meeting.Request = msg.Request;
  meeting.Role = msg.Role;
  meeting.Guest = from;
  meeting.GuestLocals = msg.Locals;
  meeting.UsedMs = nNowMs;
  pRoom->Meetings.push_back(meeting);
  SendMeet(*pRoom, meeting);
}

void RoomDirectory::RelayAsk(const RoomEndpoint& from, const RoomMessage& msg, long long nNowMs) {
  Room* pRoom = Find(msg.Code);
  if (pRoom == nullptr) return Refuse(from, msg.Request, RoomRefusal::NoSuchRoom);
  auto it = std::find_if(pRoom->Meetings.begin(), pRoom->Meetings.end(),
                         [&](const Meeting& m) { return m.Token == msg.Token; });
  // Only one of the meeting's two sides may ask.
  if (it == pRoom->Meetings.end() || (from != it->Guest && from != pRoom->Host))
    return Refuse(from, msg.Request, RoomRefusal::BadRequest);
  // Whichever side asks first opens the port; a later ask finds it set and only sends the same
  // offer to both again.
  if (it->RelayPort == 0) {
    if (m_nRelays >= m_Limits.MaxRelays) return Refuse(from, msg.Request, RoomRefusal::NoRelay);
    it->RelayPort = m_OpenRelay(it->Token);
    if (it->RelayPort == 0) return Refuse(from, msg.Request, RoomRefusal::NoRelay);
    // Counted only once a port is really open, since CloseMeeting takes one off only for a meeting
    // with a port.
    ++m_nRelays;
  }
  it->UsedMs = nNowMs;
  RoomMessage offer;
  offer.Type = RoomMsgType::RelayOffer;
  offer.Code = pRoom->Code;
  offer.Token = it->Token;
  offer.RelayPort = it->RelayPort;
  const std::vector<std::uint8_t> bytes = EncodeRoomMessage(offer);
  m_Send(it->Guest, bytes);
  m_Send(pRoom->Host, bytes);
}

void RoomDirectory::List(const RoomEndpoint& from, const RoomMessage& msg) {
  if (!m_Limits.ListRooms) return Refuse(from, msg.Request, RoomRefusal::BadRequest);
  RoomMessage answer;
  answer.Type = RoomMsgType::Rooms;
  answer.Request = msg.Request;
  for (const auto& [strCode, room] : m_Rooms) {
    if (!room.Listed) continue;
    // Spectators alone leave the state at 1; a meeting with the Player role makes it 2.
    bool bPlaying = std::any_of(room.Meetings.begin(), room.Meetings.end(), [](const Meeting& m) { return m.Role == RoomRole::Player; });
    answer.Listings.push_back({room.Code, room.Name, room.Version, static_cast<std::uint8_t>(bPlaying ? 2 : 1), room.HostPingMs});
    if (answer.Listings.size() == MaxListedRooms) break;
  }
  m_Send(from, EncodeRoomMessage(answer));
}

// Ends only the relay; the caller removes the meeting. Clearing the port makes a second call do
// nothing, so the count drops once.
void RoomDirectory::CloseMeeting(Meeting& meeting) {
  if (meeting.RelayPort == 0) return;
  m_CloseRelay(meeting.RelayPort);
  meeting.RelayPort = 0;
  --m_nRelays;
}

void RoomDirectory::DropRoom(std::map<std::string, Room>::iterator it) {
  if (it == m_Rooms.end()) return;
  // Must precede the erase, which would lose the port numbers and leave the relays open and
  // counted.
  for (Meeting& meeting : it->second.Meetings) CloseMeeting(meeting);
  auto rate = m_Rates.find(it->second.Host.Address);
  if (rate != m_Rates.end() && rate->second.Rooms > 0) --rate->second.Rooms;
  m_Rooms.erase(it);
}

void RoomDirectory::RelayUsed(std::uint16_t nPort, long long nNowMs) {
  for (auto& [strCode, room] : m_Rooms)
    for (Meeting& meeting : room.Meetings)
      if (meeting.RelayPort == nPort) meeting.UsedMs = nNowMs;
}

void RoomDirectory::Update(long long nNowMs) {
  for (auto it = m_Rooms.begin(); it != m_Rooms.end();) {
    // Taken first because DropRoom erases the entry that it points to.
    auto next = std::next(it);
    Room& room = it->second;
    // Exactly 20000 ms still counts as alive. With a keep-alive each 5 seconds, three may be lost
    // in a row if the fourth arrives on time.
    if (nNowMs - room.AliveMs > RoomTimeoutMs) {
      DropRoom(it);
    } else {
      // Relays are closed in a pass of their own, as erasing a meeting does not close its port.
      // Both passes use the same test, so a meeting is never erased with its relay open.
      for (Meeting& meeting : room.Meetings)
        if (nNowMs - meeting.UsedMs > MeetingMs) CloseMeeting(meeting);
      std::erase_if(room.Meetings, [&](const Meeting& m) { return nNowMs - m.UsedMs > MeetingMs; });
    }
    it = next;
  }
  // Addresses idle for a minute with no room are forgotten (their bucket
  // is full again by then anyway).
  std::erase_if(m_Rates, [&](const auto& entry) { return entry.second.Rooms == 0 && nNowMs - entry.second.AtMs > 60000; });
}
