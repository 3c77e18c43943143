// The match's side of a reconnect: when to ask the lobby for a new
// connection, and when the session moves over to it.
#include "net/match_link.h"

MatchLink::News MatchLink::Update(Lobby& lobby, RollbackSession& session, long long nNowMs) {
  lobby.Update(nNowMs);
  if (lobby.Over()) return News::None;
  if (m_nRejoins < 0) m_nRejoins = lobby.Rejoins();  // rejoins of earlier matches are not this one's
  if (lobby.Rejoins() != m_nRejoins) {
    // Back (on the host, maybe on a new connection number).
    m_nRejoins = lobby.Rejoins();
    session.Rejoined(lobby.IsHost() ? lobby.GuestPeer() : session.Peer(), nNowMs);
    return News::Rejoined;
  }
  if (lobby.IsHost() || lobby.Rejoining()) return News::None;
  if (!session.LinkLost() && session.SilentMs(nNowMs) <= ReconnectSilenceMs) return News::None;
  lobby.Reconnect(nNowMs);
  return lobby.Rejoining() ? News::Reconnecting : News::None;
}
