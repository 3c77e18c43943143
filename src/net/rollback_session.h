// Rollback over the network for one match: each side runs the fight at once
// on its own input and a prediction of the other's (from the other side's
// last known input), and when the real input arrives and differs it loads the
// saved state of that tick and runs the ticks again. Confirmed ticks (both
// inputs known) are handed to the game once each, in order; both sides
// exchange the state hash of every confirmed tick, and on a mismatch the host
// sends its state and the guest takes it (a resync). Used by the online match
// loop; the tests drive it with a toy game over the simulated link.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "net/link.h"
#include "net/packet.h"

// What the session needs of the game: the fight as data.
class RollbackGame {
 public:
  virtual ~RollbackGame() = default;
  // Keeps the state as it stands (before the next tick) in slot nSlot,
  // 0..RollbackSlots (the last one is the session's spare), replacing it.
  virtual void SaveState(int nSlot) = 0;
  // Makes the state that of slot nSlot again.
  virtual void LoadState(int nSlot) = 0;
  // Runs tick nTick with both sides' inputs. bRerun: the tick ran before and
  // runs again after a correction: no picture, and its sounds are
  // corrections of the first run's, not new ones.
  virtual void AdvanceTick(std::uint32_t nTick, const NetInput& side1, const NetInput& side2, bool bRerun) = 0;
  // The hash of the state as it stands.
  virtual std::uint64_t StateHash() = 0;
  // The whole state as bytes (host, for a resync) and back (guest, over its
  // own state of the same tick); false when the bytes are no state of this
  // match.
  virtual bool ExportState(std::vector<std::uint8_t>& out) = 0;
  virtual bool ImportState(const std::vector<std::uint8_t>& state) = 0;
  // Tick nTick has run for the last time, with these confirmed inputs; the
  // state is the one right after it (the session puts it back afterwards).
  // Called once per tick, in order.
  virtual void TickConfirmed(std::uint32_t nTick, const NetInput& side1, const NetInput& side2) = 0;
  // Guest: the host's state before the first tick, in place of this side's
  // own (both start from one state); false when the bytes are no state of
  // this match.
  virtual bool TakeStartState(const std::vector<std::uint8_t>& state) { return ImportState(state); }
  // The other side's input for a tick whose input has not arrived, from its
  // last known one: by default the same again.
  virtual NetInput PredictInput(const NetInput& lastKnown) { return lastKnown; }
  // Host, for a resync before tick nTick (all before it confirmed): the
  // check values of its record of the match so far.
  virtual std::vector<std::uint64_t> RecordBefore(std::uint32_t nTick) { (void)nTick; return {}; }
  // Guest, right after taking the host's state before tick nTick: its record
  // becomes the host's before nTick (record: the host's RecordBefore), and
  // the ticks from nTick on are confirmed again (TickConfirmed follows for
  // them) from the host's state.
  virtual void RebaseRecord(std::uint32_t nTick, const std::vector<std::uint64_t>& record) { (void)nTick; (void)record; }
};

constexpr int MaxUnconfirmedTicks = 8;  // the side ahead waits beyond this
constexpr int MaxInputDelay = 4;
constexpr int RollbackSlots = 16;       // saved states, plus one spare
constexpr int PeerTimeoutMs = 5000;     // a spectator waits this much longer than a paused match
// Without a new input of the other side for this long (and none for the
// next tick), the match pauses: no side runs far ahead on guesses, so no
// long rollback follows a stall.
constexpr int StallMs = 300;
// Without a new input of the other side for this long the match is over
// (the link may come back within it: the match then goes on).
constexpr int MatchLostMs = 20000;
// A guest that has not heard the host for this long connects again.
constexpr int ReconnectSilenceMs = 2000;

struct RollbackSettings {
  int LocalSide = 1;          // 1 on the host, 2 on the guest
  int Peer = 0;               // the other player's number on the link
  int InputDelay = 0;         // 0..MaxInputDelay ticks
  int IntervalMs = 130;       // time between two ticks
  std::uint16_t Match = 1;
  // The host sends its state before the first tick and the guest starts
  // from it, so nothing left over on either machine can differ.
  bool SharedStart = false;
  // The session token every packet of the match ends in (the lobby's).
  std::uint64_t Token = 0;
};

// What happened so far, for the trace, stderr and the benchmarks.
struct RollbackStats {
  long long TicksRun = 0;      // first runs
  long long TicksRerun = 0;
  long long Rollbacks = 0;
  long long RollbackDepthSum = 0;
  int WorstRollback = 0;
  long long Resyncs = 0;
  long long Waits = 0;         // ticks held back because the other side lagged
  long long PacketsIgnored = 0;  // failed the session's checks
  int RoundTripMs = 0;
};

class RollbackSession {
 public:
  enum class State { Running, PeerLeft, TimedOut };

  RollbackSession(RollbackGame& game, NetLink& link, const RollbackSettings& settings, long long nNowMs);

  // Takes one packet from the session's peer (the caller has checked the
  // peer number and decoded it); packets that fail the checks are counted
  // and change nothing.
  void Receive(const NetPacket& packet, long long nNowMs);
  // The peer's link went away: the match pauses until it comes back (or
  // MatchLostMs pass); a disconnect is no word of the peer's.
  void PeerDisconnected() { m_bLinkLost = true; }
  // The peer came back on a new connection (nPeer): what may have been lost
  // with the old one goes out again.
  // (The welcome or hello that brought it back counts as word from it.)
  void Rejoined(int nPeer, long long nNowMs);
  bool LinkLost() const { return m_bLinkLost; }
  int Peer() const { return m_Settings.Peer; }
  std::uint64_t Token() const { return m_Settings.Token; }
  // How long no packet of the peer has come.
  long long SilentMs(long long nNowMs) const { return nNowMs - m_nLastHeardMs; }
  // While the match is paused for want of the other side's inputs: the
  // whole seconds left before it is over (1..20); 0 while it runs.
  int WaitingSeconds(long long nNowMs) const;
  // A packet of the peer that did not decode.
  void CountIgnored() { ++m_Stats.PacketsIgnored; }

  // Runs the next tick when its time has come (nLocalInput is this side's
  // input sampled now; it applies InputDelay ticks later), sends this side's
  // inputs and hashes, and notices a silent peer. Returns whether a tick ran
  // for the first time (a new picture is due).
  bool Update(long long nNowMs, const NetInput& localInput);

  // Before the first tick: sends this side's (empty) inputs now and then, so
  // that the peer knows it is ready; no tick runs.
  void Greet(long long nNowMs);
  // Whether a valid packet of the peer has arrived for this match (and,
  // with a shared start, the guest has taken the host's state).
  bool HeardFromPeer() const { return m_bHeard && StartReady(); }
  // The first tick is due at nNowMs (both sides start when they have heard
  // of each other); the silence timer starts again too.
  void StartClock(long long nNowMs) { m_nNextDueMs = nNowMs; m_nLastHeardMs = nNowMs; m_nLastNewsMs = nNowMs; }

  // The end of the match: once this side has confirmed its last tick
  // (nOverTick), it tells the peer (reliably) and both leave the match when
  // each knows the other has confirmed it too, so neither leaves while the
  // other still needs its inputs. Idempotent.
  void ConfirmOver(std::uint32_t nOverTick);
  // Whether the peer has told us it confirmed the match's end.
  bool PeerConfirmedOver() const { return m_bPeerOver; }
  // Both sides have confirmed the end: the match may be left.
  bool BothOver() const { return m_bOverSent && m_bPeerOver; }

  // Sends a Bye to the peer (leaving).
  void Leave();

  State GetState() const { return m_State; }
  std::uint32_t TicksRun() const { return m_nTick; }
  std::uint32_t TicksConfirmed() const { return m_nConfirmed; }
  const RollbackStats& Stats() const { return m_Stats; }
  // When the next tick is due (the loop may wait until then).
  long long NextDueMs() const { return m_nNextDueMs; }
  // When Update next has something to do (a tick, or inputs to send again):
  // the loop waits until then, or until a packet comes.
  long long NextWakeMs() const;

  // Where the session reports rollbacks and resyncs ("net" events); may be
  // empty.
  std::function<void(const char* szWhat, long long nValue)> OnNetEvent;

 private:
  static constexpr int Ring = 64;
  static std::size_t At(std::uint32_t nTick) { return nTick % Ring; }
  NetInput RemoteFor(std::uint32_t nTick) const;
  const NetInput& Side1(std::uint32_t nTick) const;
  void RunTick(std::uint32_t nTick, bool bRerun);
  void RollBackTo(std::uint32_t nTick);
  void TakeInputs(const InputsMsg& msg, long long nNowMs);
  void CheckHashes(const InputsMsg& msg, long long nNowMs);
  void TakeSnapshot(const SnapshotMsg& msg);
  void SendResync(long long nNowMs);
  void SendInputs(long long nNowMs);
  void ConfirmTicks();
  int LocalInputIndex() const { return m_Settings.LocalSide - 1; }
  bool StartReady() const { return !m_Settings.SharedStart || m_Settings.LocalSide == 1 || m_bStartTaken; }
  void SendStart();
  void Send(LinkChannel channel, const std::vector<std::uint8_t>& bytes);
  bool Stalled(long long nNowMs) const;

  RollbackGame& m_Game;
  NetLink& m_Link;
  RollbackSettings m_Settings;
  State m_State = State::Running;
  RollbackStats m_Stats;

  std::uint32_t m_nTick = 0;          // ticks run
  std::uint32_t m_nConfirmed = 0;     // ticks confirmed
  std::uint32_t m_nRemoteKnown = 0;   // remote inputs received: ticks 0..m_nRemoteKnown-1
  std::uint32_t m_nPeerReceived = 0;  // the peer has our inputs of ticks 0..m_nPeerReceived-1
  std::uint32_t m_nRemoteRan = 0;     // ticks the peer had run at its last packet
  std::array<NetInput, Ring> m_Local{};
  std::array<NetInput, Ring> m_Remote{};
  std::array<NetInput, Ring> m_Used{};      // the remote input a tick last ran with
  std::array<std::uint64_t, Ring> m_Hash{};  // the state after each tick
  std::uint32_t m_nResyncFrom = 0;     // host: mismatches before this are already mended
  long long m_nResyncHoldUntilMs = 0;  // host: and none counts until then

  bool m_bHeard = false;
  bool m_bOverSent = false;
  bool m_bStartSent = false;   // host: its state before the first tick went out
  bool m_bStartTaken = false;  // guest: and came in
  bool m_bPeerOver = false;
  bool m_bLinkLost = false;
  bool m_bCatchUp = false;
  bool m_bWaiting = false;     // the last due tick waits for the other side     // after a pause: the side ahead waits for the other
  std::uint32_t m_nOverTick = 0;
  long long m_nNextDueMs;
  long long m_nLastHeardMs;
  long long m_nLastNewsMs;     // when the peer's inputs last moved on
  long long m_nLastSentMs = -1000000;
  long long m_nRemoteHeardAtMs = 0;    // when the last packet of the peer arrived
  std::uint32_t m_nRemoteSentMs = 0;   // its SentMs
  double m_dAhead = 0;                 // our estimate of our lead, in ticks
  double m_dRemoteAhead = 0;           // the peer's estimate of its lead
};

// Takes every pending event of the link: the match's packets of the
// session's peer are decoded and handed to the session (undecodable ones are
// counted and dropped), its disconnection ends the session, and events of
// any other peer, and the peer's messages that are not of the match (its
// select screen), go to fnOther (dropped when it is empty).
void PumpRollbackLink(NetLink& link, int nPeer, RollbackSession& session, long long nNowMs,
                      const std::function<void(LinkEvent&)>& fnOther = nullptr);
