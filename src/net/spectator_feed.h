// Spectators of an online match: the host relays the confirmed inputs of
// both sides in order, and a spectator who comes in while a match runs
// catches up from the state of a recent confirmed tick (then the inputs
// from that tick on). The spectator loads that state into the same match,
// loaded from the host's match start. Used by the online front end.
#pragma once

#include <cstddef>
#include <cstdint>

#include "net/fight_rollback.h"
#include "net/lobby.h"

class MatchState;

// Host: feeds the spectators of one running match.
class SpectatorFeed {
 public:
  SpectatorFeed(Lobby& lobby, FightRollback& game, std::uint16_t nMatch) : m_Lobby(lobby), m_Game(game), m_nMatch(nMatch) {}
  // After each update of the match: relays what was newly confirmed, and
  // catches up every late spectator once a snapshot is kept.
  void Update();

 private:
  // The confirmed inputs of ticks nFrom..nTo-1 as relay packets.
  std::vector<RelayMsg> Relays(std::size_t nFrom, std::size_t nTo) const;

  Lobby& m_Lobby;
  FightRollback& m_Game;
  std::uint16_t m_nMatch;
  std::size_t m_nRelayed = 0;
};

// Spectator: puts the host's snapshot into the loaded match, so that tick
// Snapshot.Tick runs next. False (nothing changed) when it is not a state
// this game can load.
bool LoadWatchSnapshot(MatchState& fld, const SnapshotMsg& snapshot);
