// The online screen (the game menu's Online): host a session, join one by
// address (typed, or one of the last ten kept in the state folder), watch
// one, choose the input delay, and read what the last session said; where a
// lobby is set ([online] lobby), host with a room code or join by one; find
// the games waiting on this network and join one. Choosing
// Host, Join or Spectate plays the session in this window
// (PlayOnlineSession, app/online_play.h) and comes back here when it ends,
// with its messages.
//
// Structure, for extending it: the screen's entries are one table
// (g_Entries in online_screen.cpp): a label, what the entry shows when it is
// marked, what Left/Right do, whether it takes typing, and what Enter does.
// An entry is one line of that table and its handlers.
#pragma once

#include <string>

class frmFld;

// An address the screen accepts: HOST or HOST:PORT as --join takes it.
bool ValidJoinAddress(const std::string& strAddress);

// Runs the screen until Back; traces {"ev":"screen","name":"online"} when
// it opens and again when a session ends, and online_host, online_join or
// online_spectate (online_room_host, online_room_join, online_lan) when a
// session starts.
void RunOnlineScreen(frmFld& fld);
