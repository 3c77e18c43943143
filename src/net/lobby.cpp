// The lobby: the hello and its checks, who the host takes, and the ordered
// select-screen keys and match starts between the two players.
#include "net/lobby.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

namespace {

// Pads to sixteen hex digits, so 0x2A reads 000000000000002a and two hashes shown in a message
// line up digit by digit.
std::string HashText(std::uint64_t nHash) {
  char sz[24];
  std::snprintf(sz, sizeof sz, "%016" PRIx64, nHash);
  return sz;
}

}  // namespace

Lobby Lobby::Host(NetLink& link, const LobbySettings& settings, long long nNowMs) {
  Lobby lobby(link, settings, true);
  lobby.m_nStartMs = nNowMs;
  return lobby;
}

// Sends nothing yet: the hello goes out from Take once the link reports nHostPeer as connected.
// The wait for a welcome is counted from nNowMs, so time spent connecting uses up part of
// HelloTimeoutMs.
Lobby Lobby::Guest(NetLink& link, int nHostPeer, NetRole role, const LobbySettings& settings, long long nNowMs) {
  Lobby lobby(link, settings, false);
  lobby.m_nHostPeer = nHostPeer;
  lobby.m_Role = role;
  lobby.m_nStartMs = nNowMs;
  return lobby;
}

void Lobby::SendRaw(int nPeer, const std::vector<std::uint8_t>& bytes) {
  m_Link.Send(nPeer, LinkChannel::Reliable, bytes.data(), bytes.size());
}

void Lobby::Send(int nPeer, const std::vector<std::uint8_t>& bytes) {
  SendRaw(nPeer, SealPacket(bytes, m_bHost ? TokenOf(nPeer) : m_nToken));
}

std::uint64_t Lobby::TokenOf(int nPeer) const {
  for (const auto& [n, nToken] : m_Tokens)
    if (n == nPeer) return nToken;
  return 0;
}

bool Lobby::IsSpectator(int nPeer) const {
  return std::find(m_Spectators.begin(), m_Spectators.end(), nPeer) != m_Spectators.end();
}

// The first reason wins. When a Bye is followed by the Disconnected event of the same peer, only
// the Bye's text reaches the front end. Events queued earlier can still be read with Next.
void Lobby::End(const std::string& strText) {
  if (m_bOver) return;
  m_bOver = true;
  LobbyEvent event;
  event.What = LobbyEvent::Kind::Ended;
  event.Text = strText;
  m_Events.push_back(event);
}

void Lobby::Take(LinkEvent& event, long long nNowMs) {
  if (m_bOver) return;
  int nPeer = event.Peer;
  if (event.What == LinkEvent::Kind::Connected) {
    if (m_bHost) {
      m_Pending.push_back({nPeer, nNowMs});
    } else if (nPeer == m_nHostPeer) {
      // Coming back after a lost link, the guest shows its token.
      SendRaw(nPeer, EncodeHello({NetProtocolVersion, m_Role, m_Settings.ContentHash, m_Settings.GameVersion,
                                  Rejoining() ? m_nToken : 0}));
    }
    return;
  }
  if (event.What == LinkEvent::Kind::Disconnected) {
    std::erase_if(m_Pending, [nPeer](const Pending& p) { return p.Peer == nPeer; });
    std::erase(m_Spectators, nPeer);
    std::erase(m_Late, nPeer);
    if (m_bHost && nPeer != m_nGuest) std::erase_if(m_Tokens, [nPeer](const auto& t) { return t.first == nPeer; });
    // A lost link (or a disconnect anyone could have forged) ends nothing
    // by itself once a match was played: the guest may come back.
    if (m_bHost && nPeer == m_nGuest && !m_bGuestPlayed)
      GuestGone();
    else if (m_bHost && nPeer == m_nGuest)
      LinkLost(nNowMs);
    else if (!m_bHost && nPeer == m_nHostPeer && m_bJoined && m_Role == NetRole::Player)
      Reconnect(nNowMs);
    else if (!m_bHost && nPeer == m_nHostPeer)
      End(m_bJoined ? "The connection to the other player was lost." : "The host could not be reached.");
    return;
  }
  // Every packet of a welcomed peer ends in its token; unsealed ones are
  // only those that come before: a hello (host), a welcome or a refusal
  // (guest).
  NetPacket packet;
  std::uint64_t nToken = m_bHost ? TokenOf(nPeer) : m_nToken;
  bool bOk = event.Channel == LinkChannel::Reliable;
  if (bOk && !(nToken != 0 && DecodeSealed(event.Bytes.data(), event.Bytes.size(), nToken, packet))) {
    bOk = DecodePacket(event.Bytes.data(), event.Bytes.size(), packet) &&
          (m_bHost ? packet.Type == PacketType::Hello
                   : packet.Type == PacketType::Welcome ||
                         (!m_bJoined && (packet.Type == PacketType::Bye || packet.Type == PacketType::ContentList)));
  }
  if (!bOk) {
    ++m_nIgnored;
    return;
  }
  if (m_bHost) HostTake(nPeer, packet, nNowMs);
  else if (nPeer == m_nHostPeer) GuestTake(packet);
  else ++m_nIgnored;
}

std::string Lobby::MismatchText(const HelloMsg& hello) const {
  if (hello.Protocol != NetProtocolVersion)
    return "network protocol " + std::to_string(hello.Protocol) + " (this game speaks " + std::to_string(NetProtocolVersion) + ")";
  if (hello.GameVersion != m_Settings.GameVersion)
    return "game version " + CleanPeerText(hello.GameVersion) + " (this game is " + m_Settings.GameVersion + ")";
  if (hello.ContentHash != m_Settings.ContentHash)
    return "content pack " + HashText(hello.ContentHash) + " (this game's is " + HashText(m_Settings.ContentHash) + ")";
  return "";
}

void Lobby::Refuse(int nPeer, ByeReason reason, const std::string& strText) {
  SendRaw(nPeer, EncodeBye({reason, strText}));
  m_Link.Disconnect(nPeer);
}

void Lobby::HostTake(int nPeer, const NetPacket& packet, long long nNowMs) {
  auto itPending = std::find_if(m_Pending.begin(), m_Pending.end(), [nPeer](const Pending& p) { return p.Peer == nPeer; });
  if (itPending != m_Pending.end()) {
    if (packet.Type != PacketType::Hello) {
      ++m_nIgnored;
      return;
    }
    m_Pending.erase(itPending);
    const HelloMsg& hello = packet.Hello;
    std::string strMismatch = MismatchText(hello);
    if (!strMismatch.empty()) {
      LobbyEvent refused;
      refused.What = LobbyEvent::Kind::Refused;
      refused.Peer = nPeer;
      refused.Text = "A player with " + strMismatch + " was turned away.";
      m_Events.push_back(refused);
    }
    if (hello.Protocol != NetProtocolVersion)
      return Refuse(nPeer, ByeReason::ProtocolMismatch, std::to_string(NetProtocolVersion));
    // Only that they differ: a stranger learns nothing it could join with.
    if (hello.GameVersion != m_Settings.GameVersion) return Refuse(nPeer, ByeReason::VersionMismatch, "");
    if (hello.ContentHash != m_Settings.ContentHash) {
      // Same version: the guest may learn which of its files differ.
      ContentListMsg list;
      for (const ContentFile& file : m_Settings.Files) list.Files.push_back({file.PathHash, file.BytesHash});
      SendRaw(nPeer, EncodeContentList(list));
      return Refuse(nPeer, ByeReason::ContentMismatch, "");
    }
    if (hello.Rejoin != 0) return TakeRejoin(nPeer, hello, nNowMs);
    LobbyEvent event;
    event.Peer = nPeer;
    if (hello.Role == NetRole::Player && m_nGuest < 0) {
      m_nGuest = nPeer;
      m_bJoined = true;
      m_bGuestPlayed = false;
      m_bGuestReady = false;
      m_nReceivedSeq = 0;
      m_nLostMs = -1;
      m_strGuestAddress = m_Link.PeerAddress(nPeer);
      m_Tokens.emplace_back(nPeer, NewSessionToken());
      SendRaw(nPeer, EncodeWelcome({2, m_Settings.Team, m_nSentSeq, TokenOf(nPeer)}));
      event.What = LobbyEvent::Kind::Joined;
      event.Team = m_Settings.Team;
    } else if (hello.Role == NetRole::Spectator && static_cast<int>(m_Spectators.size()) < m_Settings.Spectators) {
      m_Spectators.push_back(nPeer);
      m_Late.push_back(nPeer);
      m_Tokens.emplace_back(nPeer, NewSessionToken());
      SendRaw(nPeer, EncodeWelcome({0, m_Settings.Team, m_nSentSeq, TokenOf(nPeer)}));
      event.What = LobbyEvent::Kind::Spectator;
    } else {
      return Refuse(nPeer, ByeReason::SessionFull, "");
    }
    m_Events.push_back(event);
    return;
  }
  if (nPeer != m_nGuest) {
    // A spectator may only leave; anything else it sends is dropped.
    if (IsSpectator(nPeer) && packet.Type == PacketType::Bye) {
      std::erase(m_Spectators, nPeer);
      std::erase(m_Late, nPeer);
      m_Link.Disconnect(nPeer);
    } else {
      ++m_nIgnored;
    }
    return;
  }
  switch (packet.Type) {
    case PacketType::SelectKey: {
      const SelectKeyMsg& key = packet.SelectKey;
      // The guest steers side 2 only, and its keys come in order.
      if (key.Side != 2 || key.Seq != m_nReceivedSeq + 1) break;
      m_nReceivedSeq = key.Seq;
      if (!SelectOpen()) return;
      LobbyEvent event;
      event.What = LobbyEvent::Kind::SelectKey;
      event.Key = key;
      m_Events.push_back(event);
      // Applied now: the guest hears of it in the host's order.
      SelectKeyMsg echo = key;
      echo.Seq = ++m_nSentSeq;
      SendKept(m_nGuest, echo);
      for (int n : m_Spectators) Send(n, EncodeSelectKey(echo));
      return;
    }
    case PacketType::KeysSeen:
      if (!m_bGuestPlayed || packet.KeysSeen.Seq > m_nSentSeq) break;
      ResendKeysAfter(packet.KeysSeen.Seq);
      return;
    case PacketType::SelectReady:
      if (packet.SelectReady.Match != m_nLastMatch || m_bGuestReady) break;
      m_bGuestReady = true;
      return;
    case PacketType::Bye:
      if (m_bGuestPlayed) End("The other player left.");
      else GuestGone();
      return;
    default:
      break;
  }
  ++m_nIgnored;
}

void Lobby::TakeRejoin(int nPeer, const HelloMsg& hello, long long) {
  // Only the guest of this session, from where it played, with its token;
  // its old connection (if the host still has it) goes without a word.
  std::uint64_t nToken = TokenOf(m_nGuest);
  if (hello.Role != NetRole::Player || m_nGuest < 0 || !m_bGuestPlayed || nToken == 0 || hello.Rejoin != nToken ||
      m_Link.PeerAddress(nPeer) != m_strGuestAddress) {
    // Sealed with the token it showed: a guest whose token this host does
    // not know (the session it played in is over) hears why.
    SendRaw(nPeer, SealPacket(EncodeBye({ByeReason::SessionFull, ""}), hello.Rejoin));
    m_Link.Disconnect(nPeer);
    return;
  }
  int nOld = m_nGuest;
  if (nOld != nPeer) m_Link.Drop(nOld);
  std::erase_if(m_Tokens, [nOld](const auto& t) { return t.first == nOld; });
  m_Tokens.emplace_back(nPeer, nToken);
  m_nGuest = nPeer;
  m_nLostMs = -1;
  ++m_nRejoins;
  SendRaw(nPeer, EncodeWelcome({2, m_Settings.Team, m_nSentSeq, nToken}));
  // Select keys in flight on the old connection went with it: each side
  // says which of the other's it has, and the other sends the rest again.
  Send(nPeer, EncodeKeysSeen({m_nReceivedSeq}));
  // So may the last match start (a guest that has it already drops it).
  if (m_Running) Send(nPeer, EncodeMatchStart(*m_Running));
  LobbyEvent event;
  event.What = LobbyEvent::Kind::Rejoined;
  event.Peer = nPeer;
  m_Events.push_back(event);
}

void Lobby::LinkLost(long long nNowMs) {
  if (m_nLostMs >= 0) return;
  m_nLostMs = nNowMs;
  LobbyEvent event;
  event.What = LobbyEvent::Kind::Lost;
  event.Peer = m_bHost ? m_nGuest : m_nHostPeer;
  m_Events.push_back(event);
}

void Lobby::Reconnect(long long nNowMs) {
  if (m_bHost || m_bOver || !m_bJoined || m_Role != NetRole::Player || Rejoining()) return;
  LinkLost(nNowMs);
  m_nAttemptMs = nNowMs;
  m_Link.Reconnect(m_nHostPeer);
}

void Lobby::GuestGone() {
  // Nothing was played yet: the host waits for the next player.
  m_Link.Disconnect(m_nGuest);
  std::erase_if(m_Tokens, [n = m_nGuest](const auto& t) { return t.first == n; });
  LobbyEvent event;
  event.What = LobbyEvent::Kind::GuestLeft;
  event.Peer = m_nGuest;
  m_Events.push_back(event);
  m_nGuest = -1;
  m_bJoined = false;
  m_bGuestReady = false;
}

void Lobby::SelectReady(std::uint16_t nMatch) {
  if (m_bHost || m_bOver || !m_bJoined || m_Role != NetRole::Player || m_nReadySent == nMatch) return;
  m_nReadySent = nMatch;
  Send(m_nHostPeer, EncodeSelectReady({nMatch}));
}

void Lobby::GuestTake(const NetPacket& packet) {
  LobbyEvent event;
  switch (packet.Type) {
    case PacketType::Welcome:
      if (packet.Welcome.Side != (m_Role == NetRole::Player ? 2 : 0)) break;
      if (m_bJoined) {
        // Back after a lost link: the host shows it knows our token.
        if (!Rejoining() || packet.Welcome.Token != m_nToken) break;
        m_nLostMs = -1;
        ++m_nRejoins;
        // The host keeps its last MaxKeptSelectKeys keys to send again: keys
        // older than those are skipped (the match start's check of the
        // chosen fighters catches a difference they made).
        if (packet.Welcome.KeySeq > m_nReceivedSeq + MaxKeptSelectKeys)
          m_nReceivedSeq = packet.Welcome.KeySeq - static_cast<std::uint32_t>(MaxKeptSelectKeys);
        ReleaseHeld();
        Send(m_nHostPeer, EncodeKeysSeen({m_nReceivedSeq}));
        event.What = LobbyEvent::Kind::Rejoined;
        event.Peer = m_nHostPeer;
        m_Events.push_back(event);
        return;
      }
      m_bJoined = true;
      m_nToken = packet.Welcome.Token;
      m_Settings.Team = packet.Welcome.Team;
      m_nReceivedSeq = packet.Welcome.KeySeq;
      event.What = LobbyEvent::Kind::Joined;
      event.Team = packet.Welcome.Team;
      m_Events.push_back(event);
      return;
    case PacketType::Bye: {
      // Whoever left, a spectator has only lost what it was watching.
      std::string strText = m_Role == NetRole::Spectator && packet.Bye.Reason == ByeReason::Left
                                ? SpectatedSessionEnded
                                : DescribeByeReason(packet.Bye, m_Settings);
      if (packet.Bye.Reason == ByeReason::ContentMismatch && m_HostFiles) {
        std::string strFiles = DescribeContentDifference(m_Settings.Files, *m_HostFiles);
        if (!strFiles.empty()) strText += " " + strFiles;
      }
      End(strText);
      return;
    }
    case PacketType::ContentList:
      if (m_bJoined || m_HostFiles) break;
      m_HostFiles = packet.ContentList;
      return;
    case PacketType::SelectKey:
      // A spectator may come in after the first keys: it sees the host's
      // keys from then on, still in order.
      if (!m_bJoined || (m_Role == NetRole::Player ? packet.SelectKey.Seq != m_nReceivedSeq + 1
                                                   : packet.SelectKey.Seq <= m_nReceivedSeq))
        break;
      m_nReceivedSeq = packet.SelectKey.Seq;
      event.What = LobbyEvent::Kind::SelectKey;
      event.Key = packet.SelectKey;
      m_Events.push_back(event);
      ReleaseHeld();
      return;
    case PacketType::MatchStart:
      // A spectator may come in between any two matches.
      if (!m_bJoined || packet.MatchStart.Match <= m_nLastMatch ||
          (m_Role == NetRole::Player && packet.MatchStart.Match != m_nLastMatch + 1))
        break;
      if ((packet.MatchStart.Codes[1] != '0') != m_Settings.Team) break;
      m_nLastMatch = packet.MatchStart.Match;
      m_bSnapshotTaken = false;
      event.What = LobbyEvent::Kind::MatchStart;
      event.Match = packet.MatchStart;
      // Keys the host applied before the start may come again after it (a
      // replaced connection): the match starts once they are all here.
      if (m_Role == NetRole::Player && packet.MatchStart.KeySeq > m_nReceivedSeq) m_nHeldUntilSeq = packet.MatchStart.KeySeq;
      if (m_Role == NetRole::Player && packet.MatchStart.KeySeq > m_nReceivedSeq) m_HeldEvents.push_back(event);
      else m_Events.push_back(event);
      return;
    case PacketType::KeysSeen:
      if (!m_bJoined || m_Role != NetRole::Player || packet.KeysSeen.Seq > m_nSentSeq) break;
      ResendKeysAfter(packet.KeysSeen.Seq);
      return;
    case PacketType::Relay:
      if (!m_bJoined || m_Role != NetRole::Spectator || packet.Relay.Match != m_nLastMatch) break;
      event.What = LobbyEvent::Kind::Relay;
      event.Relay = packet.Relay;
      m_Events.push_back(event);
      return;
    case PacketType::Snapshot:
      // One state per match, of the match just started, of the exact size
      // this game loads (a spectator's to join it late; a player's to
      // start it from).
      // A player gets the state before the first tick, which may come
      // before its match loop runs.
      if (!m_bJoined || (m_Role == NetRole::Player && packet.Snapshot.Tick != 0) || m_nLastMatch == 0 ||
          packet.Snapshot.Match != m_nLastMatch || m_bSnapshotTaken || m_Settings.SnapshotBytes == 0 ||
          packet.Snapshot.State.size() != m_Settings.SnapshotBytes)
        break;
      m_bSnapshotTaken = true;
      event.What = LobbyEvent::Kind::Snapshot;
      event.Snapshot = packet.Snapshot;
      Queue(event);
      return;
    default:
      break;
  }
  ++m_nIgnored;
}

void Lobby::Update(long long nNowMs) {
  if (m_bOver) return;
  if (m_bHost) {
    for (const Pending& p : m_Pending)
      if (nNowMs - p.SinceMs > PendingHelloMs) m_Link.Disconnect(p.Peer);
    std::erase_if(m_Pending, [nNowMs](const Pending& p) { return nNowMs - p.SinceMs > PendingHelloMs; });
  }
  if (Rejoining()) {
    if (nNowMs - m_nLostMs > ReconnectWindowMs) {
      End("The connection to the other player was lost.");
    } else if (!m_bHost && !m_Link.Connected(m_nHostPeer) && nNowMs - m_nAttemptMs >= ReconnectEveryMs) {
      m_nAttemptMs = nNowMs;
      m_Link.Reconnect(m_nHostPeer);
    }
    return;
  }
  if (!m_bHost && !m_bJoined && nNowMs - m_nStartMs > HelloTimeoutMs) End("The host did not answer.");
}

bool Lobby::Next(LobbyEvent& out) {
  if (m_Events.empty()) return false;
  out = m_Events.front();
  m_Events.pop_front();
  return true;
}

void Lobby::SendSelectKey(std::uint8_t nOp, std::uint16_t nCode) {
  if (m_bOver || !m_bJoined || (m_bHost && !SelectOpen())) return;
  SelectKeyMsg key;
  key.Seq = ++m_nSentSeq;
  key.Side = m_bHost ? 1 : 2;
  key.Op = nOp;
  key.Code = nCode;
  if (m_bHost) {
    LobbyEvent event;
    event.What = LobbyEvent::Kind::SelectKey;
    event.Key = key;
    m_Events.push_back(event);
    if (m_nGuest >= 0) SendKept(m_nGuest, key);
    for (int n : m_Spectators) Send(n, EncodeSelectKey(key));
  } else {
    SendKept(m_nHostPeer, key);
  }
}

void Lobby::ReleaseHeld() {
  if (m_HeldEvents.empty() || m_nReceivedSeq < m_nHeldUntilSeq) return;
  m_Events.insert(m_Events.end(), m_HeldEvents.begin(), m_HeldEvents.end());
  m_HeldEvents.clear();
}

void Lobby::Queue(const LobbyEvent& event) {
  if (m_HeldEvents.empty()) m_Events.push_back(event);
  else m_HeldEvents.push_back(event);
}

void Lobby::SendKept(int nPeer, const SelectKeyMsg& key) {
  m_KeptKeys.push_back(key);
  if (m_KeptKeys.size() > MaxKeptSelectKeys) m_KeptKeys.pop_front();
  Send(nPeer, EncodeSelectKey(key));
}

void Lobby::ResendKeysAfter(std::uint32_t nSeq) {
  const int nPeer = m_bHost ? m_nGuest : m_nHostPeer;
  for (const SelectKeyMsg& key : m_KeptKeys)
    if (key.Seq > nSeq) Send(nPeer, EncodeSelectKey(key));
}

void Lobby::StartMatch(const MatchStartMsg& msg) {
  if (!m_bHost || m_nGuest < 0 || m_bOver) return;
  MatchStartMsg start = msg;
  start.KeySeq = m_nSentSeq;
  std::vector<std::uint8_t> bytes = EncodeMatchStart(start);
  Send(m_nGuest, bytes);
  for (int n : m_Spectators) Send(n, bytes);
  m_nLastMatch = msg.Match;
  m_bGuestReady = false;
  m_bGuestPlayed = true;
  m_Running = start;
  m_Late.clear();
}

void Lobby::Relay(const RelayMsg& msg) {
  if (!m_bHost || m_bOver || m_Spectators.empty()) return;
  std::vector<std::uint8_t> bytes = EncodeRelay(msg);
  // Late spectators are passed over because they have not been sent this match's start and would
  // drop its relays.
  for (int n : m_Spectators)
    if (std::find(m_Late.begin(), m_Late.end(), n) == m_Late.end()) Send(n, bytes);
}

// Relays sent before this call skipped the peer, so backlog must reach from the snapshot's tick up
// to the last relay. Does nothing if the snapshot is of another match or the peer is not late.
void Lobby::CatchUp(int nPeer, const SnapshotMsg& snapshot, const std::vector<RelayMsg>& backlog) {
  if (!m_bHost || m_bOver || !m_Running || snapshot.Match != m_Running->Match) return;
  auto it = std::find(m_Late.begin(), m_Late.end(), nPeer);
  if (it == m_Late.end()) return;
  m_Late.erase(it);
  // The start must go first: it sets the match number against which the spectator checks the
  // snapshot and the relays.
  Send(nPeer, EncodeMatchStart(*m_Running));
  Send(nPeer, EncodeSnapshot(snapshot));
  for (const RelayMsg& relay : backlog) Send(nPeer, EncodeRelay(relay));
}

void Lobby::Leave() {
  if (m_bOver) return;
  std::vector<std::uint8_t> bye = EncodeBye({ByeReason::Left, ""});
  if (m_bHost) {
    if (m_nGuest >= 0) { Send(m_nGuest, bye); m_Link.Disconnect(m_nGuest); }
    for (int n : m_Spectators) { Send(n, bye); m_Link.Disconnect(n); }
  } else {
    Send(m_nHostPeer, bye);
    m_Link.Disconnect(m_nHostPeer);
  }
  // Set directly instead of through End, so the side that chose to leave gets no Ended event.
  m_bOver = true;
}

std::string DescribeContentDifference(const std::vector<ContentFile>& own, const ContentListMsg& host) {
  constexpr std::size_t MaxNamed = 5;
  std::vector<std::string> differ;
  std::size_t nMatched = 0;
  for (const ContentFile& file : own) {
    auto it = std::find_if(host.Files.begin(), host.Files.end(), [&](const NetFileHash& h) { return h.Path == file.PathHash; });
    if (it != host.Files.end()) ++nMatched;
    if (it == host.Files.end() || it->Bytes != file.BytesHash) differ.push_back(CleanPeerText(file.Name));
  }
  std::string strText;
  if (!differ.empty()) {
    strText = differ.size() == 1 ? "This file differs or is not the host's: " : "These files differ or are not the host's: ";
    for (std::size_t i = 0; i < differ.size() && i < MaxNamed; ++i) strText += (i == 0 ? "" : ", ") + differ[i];
    if (differ.size() > MaxNamed) strText += " and " + std::to_string(differ.size() - MaxNamed) + " more";
    strText += ".";
  }
  if (std::size_t nMissing = host.Files.size() - std::min(nMatched, host.Files.size()); nMissing > 0)
    strText += (strText.empty() ? "" : " ") + std::to_string(nMissing) + (nMissing == 1 ? " file of the host's is" : " files of the host's are") +
               " not here" + (host.Cut ? " (the host has more than it lists)." : ".");
  return strText;
}

std::string DescribeByeReason(const ByeMsg& bye, const LobbySettings& own) {
  switch (bye.Reason) {
    case ByeReason::Left: return "The other player left.";
    case ByeReason::ProtocolMismatch: return "The host speaks network protocol " + CleanPeerText(bye.Text) + "; this game speaks " + std::to_string(NetProtocolVersion) + ".";
    case ByeReason::VersionMismatch: return "The host's game version differs (this game is " + own.GameVersion + ").";
    case ByeReason::ContentMismatch: return "The host's content pack differs (this game's is " + HashText(own.ContentHash) + ").";
    case ByeReason::SessionFull: return "The session is full.";
    case ByeReason::Fault: return "The other side ended the session after a fault.";
  }
  return "The session ended.";
}
