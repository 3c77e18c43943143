// Online play on the game screen (--host, --join, --spectate): connecting and the
// waiting screen, the two-player select screen kept in step with the other
// machine (each player steers their own side), every match run with
// rollback, and the way back to the title menu when the session ends. Set
// up by main; the session lives as long as the game screen.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/content_hash.h"

class frmFld;

struct OnlineOptions {
  bool Host = false;       // --host: wait for a player (this machine is side 1)
  std::uint16_t Port = 7370;
  std::string Join;        // --join HOST[:PORT] (side 2)
  std::string Spectate;    // --spectate HOST[:PORT] (watching only)
  // --lobby HOST[:PORT]: the host registers a room; a Join or Spectate of
  // six code letters is a room code met through it.
  std::string Lobby;
  std::string RoomName;  // --room-name: the host's room is listed under it
  int InputDelay = 0;      // --net-delay; AutoDelay: from the measured round trip
  bool Team = false;       // --team (host)
  std::uint64_t ContentHash = 0;  // of the content pack, compared in the hello
  std::vector<ContentFile> ContentFiles;  // its files' own hashes, to tell which differ
  std::uint64_t SeedBase = 1;     // host: the matches' seeds derive from it
  std::string ReplayDir;          // where each match's replay is saved; empty: none
  bool PortMapping = false;       // host: ask the router to forward the port
  // Started from the online screen: what the session says is kept for it
  // (no message box), and it ends back there.
  bool OnScreen = false;
};

// The input delay chosen at each match start from the round trip measured
// so far: half the round trip in ticks, rounded up, at most the session's
// largest delay.
constexpr int AutoDelay = -1;
int DelayForRoundTrip(int nRoundTripMs, int nTickMs);

// What a session from the online screen said and why it ended.
struct OnlineSessionEnd {
  std::vector<std::string> Messages;  // in order; the last says why it ended
  bool Played = false;                // a match was played
};

class OnlineSession;
struct OnlineSessionDeleter {
  void operator()(OnlineSession* pSession) const;
};
using OnlineSessionPtr = std::unique_ptr<OnlineSession, OnlineSessionDeleter>;

// Hooks the session into the game screen (its start-up, select screen and
// fight loop). The returned object must outlive the game screen.
OnlineSessionPtr StartOnlineSession(frmFld& fld, const OnlineOptions& options);

// Ends the session cleanly (tells the other side) when the game screen closes.
void EndOnlineSession(OnlineSession& session);

// The online screen's Host, Join and Spectate: plays a session on the
// running game screen (connecting, the waiting screen, the select screens
// and the matches as --host, --join and --spectate do) until it ends: the
// player leaves, the other side leaves or the link is lost. The game is then
// on the title menu's state again (its handler is not run), for the online
// screen to show itself.
OnlineSessionEnd PlayOnlineSession(frmFld& fld, const OnlineOptions& options);
