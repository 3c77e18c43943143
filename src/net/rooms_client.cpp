// The host's room and the guest's way to it: lobby requests repeated until
// answered, punches to every endpoint of the other side, the relay after
// PunchMs. Every datagram is checked for its sender: lobby answers only from
// the lobby, punches only with the meeting's token, relay answers only from
// the relay's port.
#include "net/rooms_client.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Lobby requests are sent again this often until answered.
constexpr long long AskAgainMs = 1000;
// The lobby is called silent after this long without an answer.
constexpr long long SilentMs = 3000;
// A guest gives up on a lobby that never answered, and on a host never reached.
constexpr long long JoinGiveUpMs = 6000;
// Counted from the meeting, not from the start: 3000 + 6000 = 9000 ms. Punching uses the first 3
// s, so the relay still gets 6 s to be offered and bound.
constexpr long long ReachGiveUpMs = PunchMs + 6000;
// Punches go out this often, for this long after a meeting.
constexpr long long PunchEveryMs = 100;
// 6000 ms, twice the guest's own punching time, so the host is still punching after the guest has
// turned to the relay.
constexpr long long HostPunchesMs = PunchMs + 3000;
constexpr long long BindEveryMs = 200;
// A meeting is forgotten after this long.
constexpr long long MeetingKeptMs = 30000;
// A further Meet beyond this pushes out the oldest meeting.
constexpr std::size_t MaxMeetings = 8;

// Builds an event in one expression; the defaults serve the kinds that carry neither a path nor a
// target.
RoomEvent Event(RoomEvent::Kind what, const std::string& strCode, const std::string& strText = "",
                NetPath path = NetPath::Direct, const RoomEndpoint& target = {}) {
  RoomEvent event;
  event.What = what;
  event.Code = strCode;
  event.Text = strText;
  event.Path = path;
  event.Target = target;
  return event;
}

bool Contains(const std::vector<RoomEndpoint>& list, const RoomEndpoint& e) {
  return std::find(list.begin(), list.end(), e) != list.end();
}

// nSide names the sender, 1 for the host and 2 for the guest. Each side takes only punches bearing
// the other's number, so its own coming back are ignored. bAck marks an answer, which is never
// answered in turn.
RoomMessage Punch(std::uint64_t nToken, std::uint8_t nSide, bool bAck) {
  RoomMessage msg;
  msg.Type = RoomMsgType::Punch;
  msg.Token = nToken;
  msg.Side = nSide;
  msg.Ack = bAck;
  return msg;
}

// Asks the relay to tie the sender's address to one side of the meeting; it is repeated until a
// RelayBound comes back from the relay's port.
RoomMessage Bind(std::uint64_t nToken, std::uint8_t nSide) {
  RoomMessage msg;
  msg.Type = RoomMsgType::RelayBind;
  msg.Token = nToken;
  msg.Side = nSide;
  return msg;
}

// The datagrams waiting on the port, decoded; those that do not decode are dropped.
template <class Fn>
void TakeWaiting(DatagramPort& port, Fn&& fn) {
  RoomEndpoint from;
  std::vector<std::uint8_t> bytes;
  // The bound ends the loop even when datagrams arrive as fast as they are read; the rest wait for
  // the next call.
  for (std::size_t n = 0; n < MaxKeptDatagrams && port.NextDatagram(from, bytes); ++n) {
    RoomMessage msg;
    if (DecodeRoomMessage(bytes.data(), bytes.size(), msg)) fn(from, msg);
  }
}

}  // namespace

const char* NetPathName(NetPath path) {
  switch (path) {
    case NetPath::Direct: return "direct";
    case NetPath::Punched: return "punched";
    case NetPath::Relayed: return "relayed";
  }
  // Reached only by a value outside the enum, so the caller gets a printable name in that case
  // too.
  return "direct";
}

// ---- the host ----

RoomHost::RoomHost(DatagramPort& port, const RoomSettings& settings, long long nNowMs)
    : m_Port(port), m_Settings(settings), m_nKey(RoomRandom64()), m_nRequest(RoomRandom64()), m_nSinceMs(nNowMs),
      m_nHeardMs(nNowMs) {}

// Hands out events in the order they arose, one per call; on false, out is left as it was. Callers
// loop until false after each Update.
bool RoomHost::Next(RoomEvent& out) {
  if (m_Events.empty()) return false;
  out = std::move(m_Events.front());
  m_Events.pop_front();
  return true;
}

// Without a code there is no room to name, so nothing is sent. The message goes out once, with no
// answer awaited, and m_strCode stays set: a later Update would go on sending keep-alives.
void RoomHost::Close() {
  if (m_strCode.empty()) return;
  RoomMessage close;
  close.Type = RoomMsgType::Close;
  close.Code = m_Code;
  close.Key = m_nKey;
  Send(m_Settings.Lobby, close);
}

// Incoming datagrams are taken before anything is decided, so an answer that is already waiting
// resets the silence timer before it is tested, and a lost room is registered again in the same
// call.
void RoomHost::Update(long long nNowMs) {
  TakeWaiting(m_Port, [&](const RoomEndpoint& from, const RoomMessage& msg) { Take(from, msg, nNowMs); });
  // Registering (again), or keeping the room alive.
  const bool bRegistered = !m_strCode.empty() && !m_bAgain;
  const long long nEvery = bRegistered ? m_nKeepAliveMs : AskAgainMs;
  // m_nAskedMs starts far in the past, so the first Update registers at once instead of waiting a
  // second.
  if (nNowMs - m_nAskedMs >= nEvery) {
    m_nAskedMs = nNowMs;
    RoomMessage msg;
    if (bRegistered) {
      msg.Type = RoomMsgType::KeepAlive;
      msg.Code = m_Code;
      msg.Key = m_nKey;
      msg.PingMs = m_nPingMs;
      // Starts the round-trip measurement that the next Alive ends; the result travels to the
      // lobby as PingMs in the keep-alive after that.
      m_nKeptAliveMs = nNowMs;
    } else {
      msg.Type = RoomMsgType::Register;
      // Each repeat carries the same request number, so an answer to any copy is accepted, even if
      // others were lost.
      msg.Request = m_nRequest;
      msg.Key = m_nKey;
      msg.Version = m_Settings.Version;
      msg.ContentHash = m_Settings.ContentHash;
      msg.Name = m_Settings.Name;
      msg.Listed = m_Settings.Listed;
      msg.Locals = m_Settings.Locals;
      msg.Again = m_bAgain;
      if (m_bAgain) msg.Code = m_Code;
    }
    Send(m_Settings.Lobby, msg);
  }
  // Three keep-alives unanswered (or no first answer): the lobby is silent.
  const long long nSilentAfter = bRegistered ? 3 * m_nKeepAliveMs : SilentMs;
  // With a keep-alive of 5000 ms the event comes after more than 15000 ms without an answer.
  // m_bSilentSaid limits it to one event per silence; Registered or Alive clears it, and the
  // asking goes on meanwhile.
  if (!m_bSilentSaid && nNowMs - m_nHeardMs > nSilentAfter) {
    m_bSilentSaid = true;
    m_Events.push_back(Event(RoomEvent::Kind::LobbySilent, m_strCode, "the lobby " + m_Settings.LobbyName + " does not answer"));
  }
  // Punches to every meeting's guest (local addresses first), and the
  // relay's binding once it is offered.
  for (Meeting& meeting : m_Meetings) {
    // Stops as soon as one punch of the guest has arrived; after that the host only acknowledges,
    // from Take.
    if (nNowMs - meeting.SinceMs < HostPunchesMs && !meeting.Heard && nNowMs - meeting.PunchedMs >= PunchEveryMs) {
      meeting.PunchedMs = nNowMs;
      for (const RoomEndpoint& to : meeting.Locals) Send(to, Punch(meeting.Token, 1, false));
      Send(meeting.Public, Punch(meeting.Token, 1, false));
    }
    // Has no deadline of its own: it repeats until the relay confirms or the meeting is forgotten.
    if (meeting.Relay && !meeting.Bound && nNowMs - meeting.BindMs >= BindEveryMs) {
      meeting.BindMs = nNowMs;
      Send(*meeting.Relay, Bind(meeting.Token, 1));
    }
  }
  // A forgotten token is unknown to Take, so later punches with it are ignored. A relay offer
  // renews SinceMs and with it these 30 s.
  std::erase_if(m_Meetings, [&](const Meeting& m) { return nNowMs - m.SinceMs > MeetingKeptMs; });
}

void RoomHost::Take(const RoomEndpoint& from, const RoomMessage& msg, long long nNowMs) {
  const bool bFromLobby = from == m_Settings.Lobby;
  // Looked up for every message, but only the cases about a meeting use the result; each of them
  // must test for end() before touching it.
  auto meeting = std::find_if(m_Meetings.begin(), m_Meetings.end(), [&](const Meeting& m) { return m.Token == msg.Token; });
  switch (msg.Type) {
    case RoomMsgType::Registered:
      // The number changes when the room is registered again, so a late answer to the earlier
      // registration cannot pass for the new one.
      if (!bFromLobby || msg.Request != m_nRequest) return;
      m_nHeardMs = nNowMs;
      m_bSilentSaid = false;
      // Keeps the lobby's wish between 1 and 30 s: 0 becomes 1000 ms, which prevents a keep-alive
      // on every Update, and 60 becomes 30000 ms.
      m_nKeepAliveMs = std::clamp(msg.KeepAliveSeconds * 1000, 1000, 30000);
      // The round trip since the last ask, until a keep-alive measures it.
      if (m_nPingMs == NoRoomPing)
        m_nPingMs = static_cast<std::uint16_t>(std::clamp<long long>(nNowMs - m_nAskedMs, 0, NoRoomPing - 1));
      // A repeated answer with the code already held raises no second event. After a
      // re-registration the event is raised even if the code is the same.
      if (m_bAgain || m_strCode != RoomCodeText(msg.Code)) {
        m_Code = msg.Code;
        m_strCode = RoomCodeText(msg.Code);
        m_bAgain = false;
        // Puts the first keep-alive a full interval away, counted from this answer.
        m_nAskedMs = nNowMs;
        m_Events.push_back(Event(RoomEvent::Kind::Registered, m_strCode, FormatEndpoint(msg.Public)));
      }
      return;
    case RoomMsgType::Alive:
      if (bFromLobby && msg.Code == m_Code) {
        m_nHeardMs = nNowMs;
        m_bSilentSaid = false;
        // The first answer to the last keep-alive measures the round trip.
        if (m_nKeptAliveMs >= 0)
          m_nPingMs = static_cast<std::uint16_t>(std::clamp<long long>(nNowMs - m_nKeptAliveMs, 0, NoRoomPing - 1));
        // No measurement is open until the next keep-alive, so a duplicate Alive cannot stretch
        // the round trip.
        m_nKeptAliveMs = -1;
      }
      return;
    case RoomMsgType::Refused:
      if (!bFromLobby) return;
      m_nHeardMs = nNowMs;
      // The lobby lost the room (it restarted, or the room timed out): register again.
      if (msg.Reason == RoomRefusal::NoSuchRoom && !m_strCode.empty() && msg.Request == 0) {
        // m_strCode is kept, so Code() still shows the old code meanwhile and the Register message
        // can ask for it again.
        m_bAgain = true;
        m_nRequest = RoomRandom64();
        // Makes the ask overdue: Update calls Take before it checks the timer, so the Register
        // goes out in this same call.
        m_nAskedMs = -1000000;
      } else if (msg.Request == m_nRequest && !m_bSilentSaid) {
        // A refused registration is reported as LobbySilent with the lobby's text. Setting the
        // flag keeps the refusals of later repeats from raising the event again.
        m_bSilentSaid = true;
        m_Events.push_back(Event(RoomEvent::Kind::LobbySilent, m_strCode, "the lobby refused the room: " + msg.Text));
      }
      return;
    case RoomMsgType::Meet: {
      // A token already known is a repeat of the same Meet: it neither raises a second Met nor
      // restarts the punching time.
      if (!bFromLobby || msg.Code != m_Code || meeting != m_Meetings.end()) return;
      // Erasing and the push below invalidate the iterator meeting, which is why nothing after
      // this point uses it.
      if (m_Meetings.size() >= MaxMeetings) m_Meetings.erase(m_Meetings.begin());
      Meeting met;
      met.Token = msg.Token;
      met.Public = msg.Public;
      met.Locals = msg.Locals;
      met.SinceMs = nNowMs;
      m_Meetings.push_back(met);
      m_Events.push_back(Event(RoomEvent::Kind::Met, m_strCode, FormatEndpoint(msg.Public)));
      return;
    }
    case RoomMsgType::RelayOffer:
      if (!bFromLobby || meeting == m_Meetings.end() || meeting->Relay) return;
      // Only the port is taken from the message; the address is the lobby's own. RelayBound is
      // later compared with this whole endpoint.
      meeting->Relay = RoomEndpoint{m_Settings.Lobby.Address, msg.RelayPort};
      // Gives the meeting a fresh 6 s of punching and 30 s of life, so that it does not expire
      // while the relay is being bound.
      meeting->SinceMs = nNowMs;
      return;
    case RoomMsgType::RelayBound:
      // Heard is not looked at: a meeting can report a punched path and a relayed one, each at
      // most once.
      if (meeting == m_Meetings.end() || !meeting->Relay || from != *meeting->Relay || meeting->Bound || msg.Side != 1) return;
      meeting->Bound = true;
      m_Events.push_back(Event(RoomEvent::Kind::Path, m_strCode, "", NetPath::Relayed, from));
      return;
    case RoomMsgType::Punch:
      if (meeting == m_Meetings.end() || msg.Side != 2) return;
      // Only plain punches are answered; answering acks too would keep both sides replying to each
      // other without end. The reply goes out even when Heard is set, since an earlier ack may
      // have been lost.
      if (!msg.Ack) Send(from, Punch(meeting->Token, 1, true));
      if (!meeting->Heard) {
        meeting->Heard = true;
        // Judged by the address the punch really came from, which need not be the public one the
        // lobby named; that same address becomes the event's target.
        NetPath path = Contains(meeting->Locals, from) ? NetPath::Direct : NetPath::Punched;
        m_Events.push_back(Event(RoomEvent::Kind::Path, m_strCode, "", path, from));
      }
      return;
    default:
      return;
  }
}

// ---- the guest ----

RoomGuest::RoomGuest(DatagramPort& port, const RoomSettings& settings, const RoomCode& code, long long nNowMs)
    : m_Port(port), m_Settings(settings), m_Code(code), m_nRequest(RoomRandom64()), m_nStartMs(nNowMs) {}

bool RoomGuest::Next(RoomEvent& out) {
  if (m_Events.empty()) return false;
  out = std::move(m_Events.front());
  m_Events.pop_front();
  return true;
}

// Ends the attempt for good: Done() turns true and Update does nothing more. The event stays
// queued for Next.
void RoomGuest::Fail(const std::string& strText) {
  m_eState = State::Failed;
  m_Events.push_back(Event(RoomEvent::Kind::Failed, RoomCodeText(m_Code), strText));
}

void RoomGuest::Connect(const RoomEndpoint& to, NetPath path) {
  m_eState = State::Done;
  m_Events.push_back(Event(RoomEvent::Kind::Path, RoomCodeText(m_Code), "", path, to));
}

void RoomGuest::Update(long long nNowMs) {
  // Once finished the guest no longer reads the port, so datagrams arriving later are left there.
  if (Done()) return;
  TakeWaiting(m_Port, [&](const RoomEndpoint& from, const RoomMessage& msg) {
    // One batch can hold several punches; without this test each would add another Path event
    // after the first had settled it.
    if (!Done()) Take(from, msg, nNowMs);
  });
  if (Done()) return;
  switch (m_eState) {
    case State::Joining:
      if (nNowMs - m_nStartMs > JoinGiveUpMs) return Fail("the lobby " + m_Settings.LobbyName + " does not answer");
      if (nNowMs - m_nSentMs >= AskAgainMs / 2) {
        m_nSentMs = nNowMs;
        RoomMessage join;
        join.Type = RoomMsgType::Join;
        join.Request = m_nRequest;
        join.Code = m_Code;
        join.Role = m_Settings.Role;
        join.Version = m_Settings.Version;
        join.ContentHash = m_Settings.ContentHash;
        join.Locals = m_Settings.Locals;
        Send(m_Settings.Lobby, join);
      }
      return;
    case State::Punching:
    case State::Relaying:
      // Both phases share this one limit, measured from the Meet, so turning to the relay does not
      // extend it.
      if (nNowMs - m_nMetMs > ReachGiveUpMs) return Fail("the host cannot be reached, not even through the lobby's relay");
      // One timer paces punches and relay binds alike, at most one round per 100 ms.
      if (nNowMs - m_nSentMs < PunchEveryMs) return;
      m_nSentMs = nNowMs;
      if (m_eState == State::Punching) {
        for (const RoomEndpoint& to : m_HostLocals) Send(to, Punch(m_nToken, 2, false));
        Send(m_HostPublic, Punch(m_nToken, 2, false));
        // The test below is a separate if, so the relay is asked for in the very pass that ends
        // the punching. A host punch that arrives afterwards is still accepted by Take and wins if
        // it comes before the relay's answer.
        if (nNowMs - m_nMetMs >= PunchMs) m_eState = State::Relaying;
      }
      if (m_eState == State::Relaying) {
        if (m_Relay) {
          Send(*m_Relay, Bind(m_nToken, 2));
        } else if (nNowMs - m_nAskedMs >= AskAgainMs / 2) {
          m_nAskedMs = nNowMs;
          RoomMessage ask;
          ask.Type = RoomMsgType::RelayAsk;
          ask.Request = m_nRequest;
          ask.Code = m_Code;
          ask.Token = m_nToken;
          Send(m_Settings.Lobby, ask);
        }
      }
      return;
    case State::Done:
    case State::Failed:
      return;
  }
}

void RoomGuest::Take(const RoomEndpoint& from, const RoomMessage& msg, long long nNowMs) {
  const bool bFromLobby = from == m_Settings.Lobby;
  switch (msg.Type) {
    case RoomMsgType::Refused:
      // Join and RelayAsk share one request number, so a refusal of either ends the attempt, also
      // after the meeting.
      if (bFromLobby && msg.Request == m_nRequest) Fail(DescribeRoomRefusal(msg.Reason));
      return;
    case RoomMsgType::Meet:
      // Only the first Meet counts; a repeat during punching would otherwise restart the 3 s and 9
      // s limits.
      if (!bFromLobby || msg.Request != m_nRequest || msg.Code != m_Code || m_eState != State::Joining) return;
      m_nToken = msg.Token;
      m_HostPublic = msg.Public;
      m_HostLocals = msg.Locals;
      m_nMetMs = nNowMs;
      // Lets the first punches leave in this same Update, as the switch there runs after the
      // datagrams are taken.
      m_nSentMs = -1000000;
      m_eState = State::Punching;
      return;
    case RoomMsgType::Punch:
      // While joining there is no token yet to compare with. Relaying is allowed, so a late direct
      // punch still beats the relay.
      if (m_eState == State::Joining || msg.Token != m_nToken || msg.Side != 1) return;
      // Has to go before Connect, which ends all sending: the host may have heard nothing yet and
      // learns the path from this ack.
      if (!msg.Ack) Send(from, Punch(m_nToken, 2, true));
      // The host's own address, or a public one that is its own (no router): direct.
      Connect(from, Contains(m_HostLocals, from) || Contains(m_HostLocals, m_HostPublic) ? NetPath::Direct : NetPath::Punched);
      return;
    case RoomMsgType::RelayOffer:
      if (!bFromLobby || msg.Token != m_nToken || m_Relay) return;
      m_Relay = RoomEndpoint{m_Settings.Lobby.Address, msg.RelayPort};
      // An offer that comes during punching ends it early; the first bind follows with the next
      // round.
      m_eState = State::Relaying;
      return;
    case RoomMsgType::RelayBound:
      if (!m_Relay || from != *m_Relay || msg.Token != m_nToken || msg.Side != 2) return;
      Connect(*m_Relay, NetPath::Relayed);
      return;
    default:
      return;
  }
}

// ---- the room list ----

RoomBrowser::RoomBrowser(DatagramPort& port, const RoomEndpoint& lobby, long long nNowMs)
    : m_Port(port), m_Lobby(lobby), m_nRequest(RoomRandom64()), m_nStartMs(nNowMs) {}

// Asks once a second until one answer, a refusal or 3 s of silence sets m_bDone, then does nothing
// more.
void RoomBrowser::Update(long long nNowMs) {
  if (m_bDone) return;
  TakeWaiting(m_Port, [&](const RoomEndpoint& from, const RoomMessage& msg) {
    if (m_bDone || from != m_Lobby || msg.Request != m_nRequest) return;
    if (msg.Type == RoomMsgType::Refused) {
      m_strError = DescribeRoomRefusal(msg.Reason);
    } else if (msg.Type == RoomMsgType::Rooms) {
      // The time since the last ask: a lost ask does not count against the lobby.
      m_nPingMs = static_cast<int>(std::min<long long>(nNowMs - m_nSentMs, 99999));
      // One message is taken as the whole list, since m_bDone is set right after. An unknown host
      // ping is turned from NoRoomPing into -1 here.
      for (const RoomMessage::Listing& l : msg.Listings)
        m_Rooms.push_back({RoomCodeText(l.Code), l.Name, l.Version, l.Players, l.HostPingMs == NoRoomPing ? -1 : l.HostPingMs});
    } else {
      return;
    }
    m_bDone = true;
  });
  if (m_bDone) return;
  if (nNowMs - m_nStartMs > SilentMs) {
    m_strError = "the lobby does not answer";
    m_bDone = true;
    return;
  }
  if (nNowMs - m_nSentMs >= AskAgainMs) {
    m_nSentMs = nNowMs;
    RoomMessage list;
    list.Type = RoomMsgType::List;
    // The same number in each repeat means an answer to an earlier ask is accepted too; its ping
    // is then counted from the latest ask.
    list.Request = m_nRequest;
    m_Port.SendDatagram(m_Lobby, EncodeRoomMessage(list));
  }
}
