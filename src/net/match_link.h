// Keeps a running match's link through a loss: the guest connects again
// (same socket, same session token) when the host has gone silent or its
// connection went, and the session goes on over the new connection once the
// host has taken it back; the host switches the session to the guest's new
// connection. Used by the online match loop and the network tests.
#pragma once

#include "net/lobby.h"
#include "net/rollback_session.h"

class MatchLink {
 public:
  enum class News { None, Reconnecting, Rejoined };

  // Once per pass of the match loop, after the link's events are taken
  // (the lobby's Update runs here too).
  News Update(Lobby& lobby, RollbackSession& session, long long nNowMs);

 private:
  int m_nRejoins = -1;  // the lobby's count the session has followed (-1: not yet read)
};
