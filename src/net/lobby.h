// The session around the matches: the hello that checks both sides run the
// same protocol, game version and content; the host taking one guest (side
// 2) and up to four spectators and refusing everyone else; then the
// reliable messages between matches (select-screen keys, match start, bye).
// Used by the online front end; the tests run it over the simulated link
// and over ENet on loopback.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "net/content_hash.h"
#include "net/link.h"
#include "net/packet.h"

constexpr int MaxSpectators = 4;
// Time a connected peer has to send its hello (host), and a guest to be
// welcomed.
constexpr int PendingHelloMs = 2000;
constexpr int HelloTimeoutMs = 5000;
// A guest whose link was lost may come back (same address, same session
// token) for this long; then the session is over.
constexpr int ReconnectWindowMs = 20000;
// A guest trying to come back starts a new connection this often.
constexpr int ReconnectEveryMs = 2000;

struct LobbySettings {
  std::uint64_t ContentHash = 0;
  std::string GameVersion;
  bool Team = false;  // host: a team session
  int Spectators = MaxSpectators;  // host: how many spectators it takes
  std::size_t SnapshotBytes = 0;  // spectator: the exact size of a match state it can load
  // This machine's content files: the host sends their hashes to a guest of
  // its version whose pack differs; the guest names its own that differ.
  std::vector<ContentFile> Files;
};

// What the lobby hands to the front end.
struct LobbyEvent {
  enum class Kind {
    Joined,      // guest: the host took us (Team says the mode); host: the guest is in
    Spectator,   // host: a spectator joined (Peer)
    SelectKey,   // a select-screen key to apply (Side, Op, Code), in the host's order
    MatchStart,  // the host starts a match (Match)
    Relay,       // spectator: confirmed inputs of the match being watched (Relay)
    Snapshot,    // spectator: the running match's state at a confirmed tick; guest: its start (Snapshot)
    Refused,     // host: a peer was turned away; Text says why (the host waits on)
    GuestLeft,   // host: the guest left before a match started; the host waits for the next
    Lost,        // the link to the other player is lost; it may come back (Rejoined) within the window
    Rejoined,    // the other player's link is back (host: on a new Peer)
    Ended,       // the session is over; Text says why, for the message box
  };
  Kind What = Kind::Ended;
  int Peer = -1;
  bool Team = false;
  SelectKeyMsg Key;
  MatchStartMsg Match;
  RelayMsg Relay;
  SnapshotMsg Snapshot;
  std::string Text;
};

class Lobby {
 public:
  // Host: waits for peers on the link. Guest: nHostPeer is the host's number
  // on the link.
  static Lobby Host(NetLink& link, const LobbySettings& settings, long long nNowMs);
  static Lobby Guest(NetLink& link, int nHostPeer, NetRole role, const LobbySettings& settings, long long nNowMs);

  // Takes one link event (the front end reads the link and hands over
  // everything that is not for a running match).
  void Take(LinkEvent& event, long long nNowMs);
  // Notices peers that never said hello and a host that never answered.
  void Update(long long nNowMs);
  // The next event for the front end, if any.
  bool Next(LobbyEvent& out);

  // A select-screen key of this side: the guest asks the host; the host
  // applies it at once (an event comes back) and tells the guest and the
  // spectators (who see every key the host applies, in its order).
  void SendSelectKey(std::uint8_t nOp, std::uint16_t nCode);
  // Host: whether this side's select screen is open. Select keys (of either
  // side) count only while it is and the guest has said it is on its own
  // select screen after the last match; others are dropped, never applied
  // late, so both screens see the same keys.
  void SetSelectOpen(bool bOpen) { m_bSelectOpen = bOpen; }
  bool SelectOpen() const { return m_bSelectOpen && m_bGuestReady; }
  // Guest: this side is on the select screen after match nMatch (0 before
  // the first); tells the host once per match.
  void SelectReady(std::uint16_t nMatch);
  // Host: starts match number Match with this seed and these codes.
  void StartMatch(const MatchStartMsg& msg);
  // Host: hands confirmed inputs of the running match to every spectator
  // that watches it from its start or has caught up.
  void Relay(const RelayMsg& msg);
  // Host: spectators who came in after the running match started (or
  // between matches) and have not caught up.
  const std::vector<int>& LateSpectators() const { return m_Late; }
  // Host: a late spectator catches up: the running match's start, its
  // state before tick Snapshot.Tick, then the confirmed inputs from that
  // tick on (backlog, in order); from then on it gets every relay.
  void CatchUp(int nPeer, const SnapshotMsg& snapshot, const std::vector<RelayMsg>& backlog);
  // Leaves the session: the other side (and every spectator) gets a Bye.
  void Leave();
  // Guest: the host has not been heard for a while (or its link went): give
  // up the connection and connect again, showing the session token, and
  // again every ReconnectEveryMs until the host takes us back or the window
  // is over. Nothing when already doing so.
  void Reconnect(long long nNowMs);
  // The link to the other player is lost and may still come back.
  bool Rejoining() const { return m_nLostMs >= 0; }
  // How often the other player came back so far.
  int Rejoins() const { return m_nRejoins; }
  // The session token of the other player (host: the guest's; guest: its
  // own), which every packet of a match ends in; 0 before the Welcome.
  std::uint64_t Token() const { return m_bHost ? TokenOf(m_nGuest) : m_nToken; }

  bool IsHost() const { return m_bHost; }
  bool HasGuest() const { return m_nGuest >= 0; }
  int GuestPeer() const { return m_nGuest; }
  int HostPeer() const { return m_nHostPeer; }
  bool Joined() const { return m_bJoined; }
  bool Over() const { return m_bOver; }
  bool Team() const { return m_Settings.Team; }
  const std::vector<int>& Spectators() const { return m_Spectators; }
  // Packets refused by the checks so far.
  long long Ignored() const { return m_nIgnored; }

 private:
  Lobby(NetLink& link, const LobbySettings& settings, bool bHost) : m_Link(link), m_Settings(settings), m_bHost(bHost) {}
  void HostTake(int nPeer, const NetPacket& packet, long long nNowMs);
  void GuestTake(const NetPacket& packet);
  void Refuse(int nPeer, ByeReason reason, const std::string& strText);
  std::string MismatchText(const HelloMsg& hello) const;
  void End(const std::string& strText);
  // Sends to a welcomed peer, sealed with its token.
  void Send(int nPeer, const std::vector<std::uint8_t>& bytes);
  // Sends as it is (the hello, welcomes and refusals).
  void SendRaw(int nPeer, const std::vector<std::uint8_t>& bytes);
  bool IsSpectator(int nPeer) const;
  std::uint64_t TokenOf(int nPeer) const;
  void TakeRejoin(int nPeer, const HelloMsg& hello, long long nNowMs);
  void LinkLost(long long nNowMs);
  // A select key to the other player, kept to be sent again should the
  // connection it went on be replaced before it arrived.
  void SendKept(int nPeer, const SelectKeyMsg& key);
  // The other player has our select keys up to nSeq: the later kept ones go again.
  void ResendKeysAfter(std::uint32_t nSeq);
  // Guest: an event in order behind a held match start.
  void Queue(const LobbyEvent& event);
  void ReleaseHeld();

  struct Pending {
    int Peer;
    long long SinceMs;
  };

  NetLink& m_Link;
  LobbySettings m_Settings;
  bool m_bHost;
  NetRole m_Role = NetRole::Player;
  int m_nHostPeer = -1;
  int m_nGuest = -1;
  std::vector<int> m_Spectators;
  std::vector<int> m_Late;  // host: spectators not yet told of the running match
  std::optional<MatchStartMsg> m_Running;  // host: the running match's start
  bool m_bSnapshotTaken = false;  // spectator: a snapshot of the last match came
  std::vector<Pending> m_Pending;
  bool m_bJoined = false;
  void GuestGone();
  bool m_bSelectOpen = true;
  bool m_bGuestPlayed = false;  // host: a match with this guest has started
  bool m_bGuestReady = false;  // host: the guest is on its select screen after the last match
  int m_nReadySent = -1;       // guest: the match its select screen was last said to follow
  bool m_bOver = false;
  long long m_nStartMs = 0;
  std::uint32_t m_nSentSeq = 0;
  std::uint32_t m_nReceivedSeq = 0;
  std::deque<SelectKeyMsg> m_KeptKeys;  // the last MaxKeptSelectKeys sent to the other player
  std::uint16_t m_nLastMatch = 0;
  std::deque<LobbyEvent> m_Events;
  // Guest: a match start (and what came after it) held back until the host's
  // select keys before it have all come.
  std::deque<LobbyEvent> m_HeldEvents;
  std::uint32_t m_nHeldUntilSeq = 0;
  long long m_nIgnored = 0;
  std::vector<std::pair<int, std::uint64_t>> m_Tokens;  // host: each welcomed peer's token
  std::uint64_t m_nToken = 0;  // guest: ours, from the Welcome
  std::string m_strGuestAddress;  // host: where the guest connected from
  long long m_nLostMs = -1;     // when the link to the other player was lost (-1: it is not)
  long long m_nAttemptMs = 0;   // guest: when the last new connection was started
  int m_nRejoins = 0;
  std::optional<ContentListMsg> m_HostFiles;  // guest: the host's files, with a content refusal
};

// Why the other side ended the session, in words for the message box;
// own: this side's settings, to show what differs.
std::string DescribeByeReason(const ByeMsg& bye, const LobbySettings& own);

// Which of this machine's content files differ from the host's list, in
// words ("" when the lists agree): at most a few names, then a count.
std::string DescribeContentDifference(const std::vector<ContentFile>& own, const ContentListMsg& host);

// What a spectator is told when a player left the session it watched.
inline constexpr const char* SpectatedSessionEnded = "The session you were watching has ended.";
