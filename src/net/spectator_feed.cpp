// The host's relay to spectators and the late spectator's catch-up.
#include "net/spectator_feed.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "replay/fight_state.h"
#include "replay/fight_state_check.h"
#include "match/match_state.h"

// Sends the confirmed inputs of a running match to its spectators and brings in latecomers by
// snapshot. Each Update relays the ticks from m_nRelayed to the confirmed end. For late
// spectators, one call asks for a snapshot and a later one that finds it ready sends it with the
// inputs from its tick on. LoadWatchSnapshot is the receiving end.
std::vector<RelayMsg> SpectatorFeed::Relays(std::size_t nFrom, std::size_t nTo) const {
  const auto& net = m_Game.ConfirmedNet();
  std::vector<RelayMsg> relays;
  nTo = std::min(nTo, net.size());
  while (nFrom < nTo) {
    RelayMsg relay;
    relay.Match = m_nMatch;
    relay.FirstTick = static_cast<std::uint32_t>(nFrom);
    relay.Count = static_cast<std::uint8_t>(std::min<std::size_t>(nTo - nFrom, MaxTicksPerPacket));
    for (int i = 0; i < relay.Count; ++i) relay.Inputs[static_cast<std::size_t>(i)] = net[nFrom + static_cast<std::size_t>(i)];
    relays.push_back(relay);
    nFrom += relay.Count;
  }
  return relays;
}

void SpectatorFeed::Update() {
  const std::size_t nConfirmed = m_Game.ConfirmedNet().size();
  for (const RelayMsg& relay : Relays(m_nRelayed, nConfirmed)) m_Lobby.Relay(relay);
  m_nRelayed = nConfirmed;
  if (m_Game.ConfirmedOver()) return;
  if (m_Lobby.LateSpectators().empty()) {
    m_Game.DropSnapshot();  // a later one catches up from a recent state
    return;
  }
  if (!m_Game.SnapshotReady()) {
    m_Game.AskSnapshot();
    return;
  }
  SnapshotMsg snapshot;
  snapshot.Match = m_nMatch;
  snapshot.Tick = m_Game.SnapshotTick();
  snapshot.State = m_Game.Snapshot().Bytes;
  // The relay above has already reached m_nRelayed, so the backlog ends there: with a snapshot of
  // tick 100 and m_nRelayed at 130 it holds ticks 100 to 129, and the next Update goes on at 130
  // without a gap.
  const std::vector<RelayMsg> backlog = Relays(snapshot.Tick, m_nRelayed);
  // Runs over a copy of the list, so the loop holds even if CatchUp changes it.
  for (int nPeer : std::vector<int>(m_Lobby.LateSpectators())) m_Lobby.CatchUp(nPeer, snapshot, backlog);
  m_Game.DropSnapshot();
}

bool LoadWatchSnapshot(MatchState& fld, const SnapshotMsg& snapshot) {
  if (snapshot.State.size() != FightStateBytes) return false;
  FightSnapshot state;
  state.Bytes = snapshot.State;
  std::string strError;
  if (!CheckFightState(state, fld.Stage.get(), strError)) {
    std::fprintf(stderr, "tagfight: online: the host's state is refused: %s\n", strError.c_str());
    return false;
  }
  if (!LoadFightState(fld, state)) return false;
  // The trace counts ticks of the match.
  fld.FightTicksRun = static_cast<long long>(snapshot.Tick);
  return true;
}
