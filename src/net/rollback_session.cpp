// The rollback session: inputs by tick in rings, saved states by tick in the
// game's slots, a rollback whenever a received input differs from the
// prediction a tick ran with, confirmation once both inputs are known, hash
// comparison of confirmed ticks, and the pacing of ticks (time sync).
#include "net/rollback_session.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int SpareSlot = RollbackSlots;
// How far ahead of our own ticks the peer's inputs may reach: its lead is
// bounded by the unconfirmed limit plus its input delay.
// (Each side may choose its own input delay.)
constexpr std::uint32_t RemoteAheadLimit = MaxUnconfirmedTicks + 2 * MaxInputDelay + 2;
// Between ticks, inputs still go out this often, so acks keep flowing and a
// lost packet is made good soon (a few wake-ups a tick, no more).
constexpr int ResendMs = 50;

const NetInput NoInput{};

}  // namespace

RollbackSession::RollbackSession(RollbackGame& game, NetLink& link, const RollbackSettings& settings, long long nNowMs)
    : m_Game(game), m_Link(link), m_Settings(settings), m_nNextDueMs(nNowMs), m_nLastHeardMs(nNowMs), m_nLastNewsMs(nNowMs) {
  m_Settings.InputDelay = std::clamp(m_Settings.InputDelay, 0, MaxInputDelay);
  if (m_Settings.IntervalMs < 1) m_Settings.IntervalMs = 1;
}

NetInput RollbackSession::RemoteFor(std::uint32_t nTick) const {
  if (nTick < m_nRemoteKnown) return m_Remote[At(nTick)];
  // Prediction: the other side keeps doing what it did last.
  return m_Game.PredictInput(m_nRemoteKnown > 0 ? m_Remote[At(m_nRemoteKnown - 1)] : NoInput);
}

void RollbackSession::RunTick(std::uint32_t nTick, bool bRerun) {
  m_Game.SaveState(static_cast<int>(nTick % RollbackSlots));
  NetInput remote = RemoteFor(nTick);
  m_Used[At(nTick)] = remote;
  const NetInput& local = m_Local[At(nTick)];
  if (m_Settings.LocalSide == 1)
    m_Game.AdvanceTick(nTick, local, remote, bRerun);
  else
    m_Game.AdvanceTick(nTick, remote, local, bRerun);
  m_Hash[At(nTick)] = m_Game.StateHash();
  if (bRerun) ++m_Stats.TicksRerun; else ++m_Stats.TicksRun;
}

void RollbackSession::RollBackTo(std::uint32_t nTick) {
  int nDepth = static_cast<int>(m_nTick - nTick);
  m_Game.LoadState(static_cast<int>(nTick % RollbackSlots));
  for (std::uint32_t t = nTick; t < m_nTick; ++t) RunTick(t, true);
  ++m_Stats.Rollbacks;
  m_Stats.RollbackDepthSum += nDepth;
  m_Stats.WorstRollback = std::max(m_Stats.WorstRollback, nDepth);
  if (OnNetEvent) OnNetEvent("rollback", nDepth);
}

void RollbackSession::Receive(const NetPacket& packet, long long nNowMs) {
  if (m_State != State::Running) return;
  switch (packet.Type) {
    case PacketType::Inputs:
      if (packet.Inputs.Match != m_Settings.Match || packet.Inputs.Side == m_Settings.LocalSide) break;
      // Our own inputs cannot have reached the peer before we had them.
      if (packet.Inputs.Received > m_nTick + static_cast<std::uint32_t>(m_Settings.InputDelay)) break;
      m_nLastHeardMs = nNowMs;
      m_bHeard = true;
      TakeInputs(packet.Inputs, nNowMs);
      return;
    case PacketType::Snapshot:
      if (m_Settings.LocalSide != 2 || packet.Snapshot.Match != m_Settings.Match) break;
      m_nLastHeardMs = nNowMs;
      if (!StartReady()) {
        // The shared start: the host's state before tick 0, taken once.
        if (packet.Snapshot.Tick != 0 || m_nTick != 0 || !m_Game.TakeStartState(packet.Snapshot.State)) break;
        m_bStartTaken = true;
        m_nLastNewsMs = nNowMs;
        return;
      }
      // A start sent again after a rejoin, already taken.
      if (packet.Snapshot.Tick == 0 && m_Settings.SharedStart && m_nTick == 0) return;
      TakeSnapshot(packet.Snapshot);
      return;
    case PacketType::MatchOver:
      // Both sides confirm the same ticks, so the same last one.
      if (packet.MatchOver.Match != m_Settings.Match || packet.MatchOver.Tick >= m_nRemoteKnown + RemoteAheadLimit) break;
      m_nLastHeardMs = nNowMs;
      m_nLastNewsMs = nNowMs;
      m_bPeerOver = true;
      return;
    case PacketType::Bye:
      m_State = State::PeerLeft;
      return;
    default:
      break;
  }
  ++m_Stats.PacketsIgnored;
}

void RollbackSession::ConfirmOver(std::uint32_t nOverTick) {
  if (m_bOverSent || m_State != State::Running) return;
  m_nOverTick = nOverTick;
  std::vector<std::uint8_t> bytes = SealPacket(EncodeMatchOver({m_Settings.Match, nOverTick}), m_Settings.Token);
  m_bOverSent = m_Link.Send(m_Settings.Peer, LinkChannel::Reliable, bytes.data(), bytes.size());
}

void RollbackSession::Send(LinkChannel channel, const std::vector<std::uint8_t>& bytes) {
  std::vector<std::uint8_t> sealed = SealPacket(bytes, m_Settings.Token);
  m_Link.Send(m_Settings.Peer, channel, sealed.data(), sealed.size());
}

void RollbackSession::Rejoined(int nPeer, long long nNowMs) {
  m_Settings.Peer = nPeer;
  m_bLinkLost = false;
  m_nLastHeardMs = std::max(m_nLastHeardMs, nNowMs);
  // Reliable messages in flight on the old connection are gone with it.
  if (m_bOverSent) Send(LinkChannel::Reliable, EncodeMatchOver({m_Settings.Match, m_nOverTick}));
  if (m_bStartSent && m_nRemoteKnown == 0) SendStart();
}

bool RollbackSession::Stalled(long long nNowMs) const {
  // Paused when the next tick would run on a guess and the other side has
  // fallen silent, or still speaks but is stuck behind us (our inputs do
  // not reach it). Two sides that only waited for each other are neither.
  if (m_nTick < m_nRemoteKnown) return false;
  return nNowMs - m_nLastHeardMs > StallMs || (nNowMs - m_nLastNewsMs > StallMs && m_nRemoteRan < m_nTick);
}

int RollbackSession::WaitingSeconds(long long nNowMs) const {
  if (m_State != State::Running || !Stalled(nNowMs)) return 0;
  long long nLeft = MatchLostMs - (nNowMs - m_nLastNewsMs);
  return static_cast<int>(std::clamp<long long>((nLeft + 999) / 1000, 1, MatchLostMs / 1000));
}

void RollbackSession::TakeInputs(const InputsMsg& msg, long long nNowMs) {
  // Timing: the peer's progress, and the round trip from our echoed clock.
  if (msg.Ran >= m_nRemoteRan) {
    m_nRemoteRan = msg.Ran;
    m_nRemoteHeardAtMs = nNowMs;
    m_nRemoteSentMs = msg.SentMs;
    m_dRemoteAhead = msg.Advantage / 10.0;
    if (msg.EchoMs != 0) {
      long long nRtt = static_cast<long long>(static_cast<std::uint32_t>(nNowMs) - msg.EchoMs) & 0xFFFFFFFFLL;
      if (nRtt < 60000) m_Stats.RoundTripMs = static_cast<int>(nRtt);
    }
  }
  m_nPeerReceived = std::max(m_nPeerReceived, msg.Received);

  // Inputs: only the next unknown ones are taken; known ones never change.
  std::uint32_t nEarliestWrong = m_nTick;
  for (int i = 0; i < msg.Count; ++i) {
    std::uint32_t t = msg.FirstTick + static_cast<std::uint32_t>(i);
    const NetInput& input = msg.Inputs[static_cast<std::size_t>(i)];
    // A duplicate repeats what we have; a different input for a known tick,
    // a gap or a tick beyond the peer's reach is no genuine packet.
    bool bKnown = t < m_nRemoteKnown;
    if ((bKnown && t + Ring > m_nRemoteKnown && !(m_Remote[At(t)] == input)) ||
        (!bKnown && (t > m_nRemoteKnown || t >= m_nTick + RemoteAheadLimit))) {
      ++m_Stats.PacketsIgnored;
      break;
    }
    if (bKnown) continue;
    m_Remote[At(t)] = input;
    ++m_nRemoteKnown;
    m_nLastNewsMs = nNowMs;
    if (t < m_nTick && !(m_Used[At(t)] == input)) nEarliestWrong = std::min(nEarliestWrong, t);
  }
  if (nEarliestWrong < m_nTick) RollBackTo(nEarliestWrong);
  ConfirmTicks();
  CheckHashes(msg, nNowMs);
}

void RollbackSession::ConfirmTicks() {
  std::uint32_t nUpTo = std::min(m_nRemoteKnown, m_nTick);
  if (m_nConfirmed >= nUpTo) return;
  // The state right after each tick: the saved state before the next one,
  // or the current state after the last tick run.
  m_Game.SaveState(SpareSlot);
  for (; m_nConfirmed < nUpTo; ++m_nConfirmed) {
    std::uint32_t t = m_nConfirmed;
    m_Game.LoadState(t + 1 < m_nTick ? static_cast<int>((t + 1) % RollbackSlots) : SpareSlot);
    const NetInput& local = m_Local[At(t)];
    const NetInput& remote = m_Remote[At(t)];
    if (m_Settings.LocalSide == 1) m_Game.TickConfirmed(t, local, remote);
    else m_Game.TickConfirmed(t, remote, local);
  }
  m_Game.LoadState(SpareSlot);
}

void RollbackSession::CheckHashes(const InputsMsg& msg, long long nNowMs) {
  for (int i = 0; i < msg.HashCount; ++i) {
    std::uint32_t t = msg.FirstHashTick + static_cast<std::uint32_t>(i);
    // Only confirmed ticks still in the ring can be compared.
    if (t >= m_nConfirmed || t + Ring <= m_nTick || t < m_nResyncFrom) continue;
    if (m_Hash[At(t)] == msg.Hashes[static_cast<std::size_t>(i)]) continue;
    // Hashes the guest sent before it took our last snapshot may still be
    // on their way: they are not a new fault.
    if (m_Settings.LocalSide == 1 && nNowMs >= m_nResyncHoldUntilMs) SendResync(nNowMs);
    return;
  }
}

void RollbackSession::SendResync(long long nNowMs) {
  // The host's state before its first unconfirmed tick: every input in it is final.
  std::uint32_t nTick = m_nConfirmed;
  SnapshotMsg msg;
  msg.Match = m_Settings.Match;
  msg.Tick = nTick;
  bool bOk;
  if (nTick == m_nTick) {
    bOk = m_Game.ExportState(msg.State);
  } else {
    m_Game.SaveState(SpareSlot);
    m_Game.LoadState(static_cast<int>(nTick % RollbackSlots));
    bOk = m_Game.ExportState(msg.State);
    m_Game.LoadState(SpareSlot);
  }
  if (!bOk || msg.State.size() > MaxSnapshotBytes) return;
  // With the host's record of the match so far, so that both replays are one.
  msg.Record = m_Game.RecordBefore(nTick);
  if (msg.Record.size() > MaxRecordHashes) msg.Record.clear();
  std::vector<std::uint8_t> bytes = SealPacket(EncodeSnapshot(msg), m_Settings.Token);
  if (bytes.size() > MaxLinkPacketBytes) {
    msg.Record.clear();
    bytes = SealPacket(EncodeSnapshot(msg), m_Settings.Token);
  }
  if (!m_Link.Send(m_Settings.Peer, LinkChannel::Reliable, bytes.data(), bytes.size())) return;
  m_nResyncFrom = nTick;
  m_nResyncHoldUntilMs = nNowMs + 2LL * m_Stats.RoundTripMs + 500;
  ++m_Stats.Resyncs;
  std::fprintf(stderr, "tagfight: online: state differs from the other side's; resync %lld at tick %u\n",
               m_Stats.Resyncs, nTick);
  if (OnNetEvent) OnNetEvent("resync", nTick);
}

void RollbackSession::TakeSnapshot(const SnapshotMsg& msg) {
  // Only a state we can still run forward from: not ahead of us, not older
  // than the saved states.
  if (msg.Tick > m_nTick || msg.Tick + RollbackSlots <= m_nTick || msg.Tick > m_nRemoteKnown) {
    ++m_Stats.PacketsIgnored;
    return;
  }
  m_Game.SaveState(SpareSlot);
  // Our own state of that tick is what the host's replaces (the game may
  // say what differed).
  if (msg.Tick < m_nTick) m_Game.LoadState(static_cast<int>(msg.Tick % RollbackSlots));
  if (!m_Game.ImportState(msg.State)) {
    m_Game.LoadState(SpareSlot);
    ++m_Stats.PacketsIgnored;
    return;
  }
  // What this side confirmed from that tick on ran from its own state: it
  // is confirmed again from the host's, and the record before it is the host's.
  std::uint32_t nFrom = msg.Tick;
  m_Game.RebaseRecord(nFrom, msg.Record);
  m_nConfirmed = std::min(m_nConfirmed, nFrom);
  for (std::uint32_t t = nFrom; t < m_nTick; ++t) RunTick(t, true);
  ConfirmTicks();
  ++m_Stats.Resyncs;
  std::fprintf(stderr, "tagfight: online: took the host's state at tick %u (resync %lld)\n", nFrom, m_Stats.Resyncs);
  if (OnNetEvent) OnNetEvent("resync", nFrom);
}

bool RollbackSession::Update(long long nNowMs, const NetInput& localInput) {
  if (m_State != State::Running) return false;
  if (nNowMs - m_nLastNewsMs > MatchLostMs) {
    m_State = State::TimedOut;
    return false;
  }
  bool bRan = false;
  if (!StartReady()) return false;  // the host's start state has not come yet
  // A pause: nothing new of the other side for a while. Once it speaks
  // again, the side that ran ahead waits until the other has caught up.
  bool bStalled = m_nTick > 0 && Stalled(nNowMs);
  if (bStalled) m_bCatchUp = true;
  if (m_bCatchUp && !bStalled && m_nRemoteRan + 1 >= m_nTick) m_bCatchUp = false;
  if (nNowMs >= m_nNextDueMs) {
    if (m_nTick >= m_nRemoteKnown + MaxUnconfirmedTicks || bStalled || m_bCatchUp) {
      ++m_Stats.Waits;
      // The tick goes as soon as the other side is back (a packet wakes
      // the loop); until then only the resends are due.
      m_nNextDueMs = nNowMs;
      m_bWaiting = true;
    } else {
      m_bWaiting = false;
      // This side's input for a tick InputDelay ahead; the first ticks run without.
      std::uint32_t nDelay = static_cast<std::uint32_t>(m_Settings.InputDelay);
      if (m_nTick == 0)
        for (std::uint32_t t = 0; t < nDelay; ++t) m_Local[At(t)] = NoInput;
      m_Local[At(m_nTick + nDelay)] = localInput;
      RunTick(m_nTick, false);
      ++m_nTick;
      bRan = true;
      // Time sync: each side estimates its lead over the other and tells
      // it; half the difference of the two is the true lead (the bias of the
      // estimates cancels). The side that is ahead lengthens its next
      // interval, by up to a quarter, until both are within a tick.
      double dRemoteNow = m_nRemoteRan + (static_cast<double>(nNowMs - m_nRemoteHeardAtMs) + m_Stats.RoundTripMs / 2.0) /
                                             m_Settings.IntervalMs;
      m_dAhead = static_cast<double>(m_nTick) - dRemoteNow;
      double dLead = (m_dAhead - m_dRemoteAhead) / 2;
      long long nStretch = 0;
      if (m_nRemoteRan > 0 && dLead > 0.5)
        nStretch = std::min<long long>(static_cast<long long>(dLead * m_Settings.IntervalMs / 4), m_Settings.IntervalMs / 4);
      m_nNextDueMs += m_Settings.IntervalMs + nStretch;
      // A loop that came back late gets one tick, as offline; no bursts.
      if (m_nNextDueMs < nNowMs) m_nNextDueMs = nNowMs;
      ConfirmTicks();
    }
  }
  if (bRan || nNowMs - m_nLastSentMs >= ResendMs) SendInputs(nNowMs);
  return bRan;
}

void RollbackSession::SendInputs(long long nNowMs) {
  InputsMsg msg;
  msg.Match = m_Settings.Match;
  msg.Side = static_cast<std::uint8_t>(m_Settings.LocalSide);
  std::uint32_t nKnown = m_nTick + static_cast<std::uint32_t>(m_Settings.InputDelay);
  if (m_nTick == 0) nKnown = 0;  // nothing decided before the first tick
  // The oldest inputs the peer lacks first: it can only take them in order.
  std::uint32_t nFirst = std::min(m_nPeerReceived, nKnown);
  msg.FirstTick = nFirst;
  msg.Count = static_cast<std::uint8_t>(nKnown > nFirst ? std::min<std::uint32_t>(nKnown - nFirst, MaxTicksPerPacket) : 0);
  for (int i = 0; i < msg.Count; ++i) msg.Inputs[static_cast<std::size_t>(i)] = m_Local[At(nFirst + static_cast<std::uint32_t>(i))];
  msg.Received = m_nRemoteKnown;
  msg.Ran = m_nTick;
  msg.Advantage = static_cast<std::int16_t>(std::clamp(m_dAhead * 10, -30000.0, 30000.0));
  msg.SentMs = static_cast<std::uint32_t>(nNowMs) | 1u;  // never 0: 0 means "nothing to echo"
  msg.EchoMs = m_nRemoteSentMs == 0 ? 0 : m_nRemoteSentMs + static_cast<std::uint32_t>(nNowMs - m_nRemoteHeardAtMs);
  std::uint32_t nHashes = std::min<std::uint32_t>(m_nConfirmed, MaxHashesPerPacket);
  msg.FirstHashTick = m_nConfirmed - nHashes;
  msg.HashCount = static_cast<std::uint8_t>(nHashes);
  for (std::uint32_t i = 0; i < nHashes; ++i) msg.Hashes[i] = m_Hash[At(msg.FirstHashTick + i)];
  Send(LinkChannel::Unsequenced, EncodeInputs(msg));
  m_nLastSentMs = nNowMs;
}

long long RollbackSession::NextWakeMs() const {
  return m_bWaiting ? m_nLastSentMs + ResendMs : std::min(m_nNextDueMs, m_nLastSentMs + ResendMs);
}

void RollbackSession::Greet(long long nNowMs) {
  if (m_State != State::Running || m_nTick != 0) return;
  if (m_Settings.SharedStart && m_Settings.LocalSide == 1 && !m_bStartSent) SendStart();
  // A guest is ready once it has the start state.
  if (StartReady() && nNowMs - m_nLastSentMs >= ResendMs) SendInputs(nNowMs);
}

void RollbackSession::SendStart() {
  SnapshotMsg msg;
  msg.Match = m_Settings.Match;
  msg.Tick = 0;
  if (!m_Game.ExportState(msg.State) || msg.State.size() > MaxSnapshotBytes) return;
  std::vector<std::uint8_t> bytes = SealPacket(EncodeSnapshot(msg), m_Settings.Token);
  m_bStartSent = m_Link.Send(m_Settings.Peer, LinkChannel::Reliable, bytes.data(), bytes.size());
}

void RollbackSession::Leave() {
  Send(LinkChannel::Reliable, EncodeBye({ByeReason::Left, ""}));
  m_State = State::PeerLeft;
}

void PumpRollbackLink(NetLink& link, int nPeer, RollbackSession& session, long long nNowMs,
                      const std::function<void(LinkEvent&)>& fnOther) {
  LinkEvent event;
  // Bounded: a flood of packets cannot keep the match loop here.
  for (int n = 0; n < 256 && link.Receive(event, 0); ++n) {
    if (event.Peer != nPeer) {
      if (fnOther) fnOther(event);
      continue;
    }
    if (event.What != LinkEvent::Kind::Packet) {
      // The lobby hears of the link too (a guest connects again).
      if (event.What == LinkEvent::Kind::Disconnected) session.PeerDisconnected();
      if (fnOther) fnOther(event);
      continue;
    }
    NetPacket packet;
    if (!DecodeSealed(event.Bytes.data(), event.Bytes.size(), session.Token(), packet)) {
      // A peer coming back on a connection of the same number says hello,
      // and is welcomed back, unsealed: the lobby checks both.
      bool bGreeting = DecodePacket(event.Bytes.data(), event.Bytes.size(), packet) &&
                       (packet.Type == PacketType::Hello || packet.Type == PacketType::Welcome);
      if (bGreeting && fnOther)
        fnOther(event);
      else
        session.CountIgnored();
      continue;
    }
    // A peer that left the match first is on its select screen already.
    bool bMatch = packet.Type == PacketType::Inputs || packet.Type == PacketType::Snapshot ||
                  packet.Type == PacketType::MatchOver || packet.Type == PacketType::Bye;
    if (bMatch) session.Receive(packet, nNowMs);
    else if (fnOther) fnOther(event);
  }
}
