// Online play on the game screen (--host, --join, --spectate): connecting and the
// waiting screen, the two-player select screen kept in step with the other
// machine (each player steers their own side), every match run with
// rollback, and the way back to the title menu when the session ends. Set
// up by main; the session lives as long as the game screen.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class frmFld;

struct OnlineOptions {
  bool Host = false;       // --host: wait for a player (this machine is side 1)
  std::uint16_t Port = 7370;
  std::string Join;        // --join HOST[:PORT] (side 2)
  std::string Spectate;    // --spectate HOST[:PORT] (watching only)
  // --lobby HOST[:PORT]: the host registers a room; a Join or Spectate of
  // six code letters is a room code met through it.
  std::string Lobby;
  int InputDelay = 0;      // --net-delay
  bool Team = false;       // --team (host)
  std::uint64_t ContentHash = 0;  // of the content pack, compared in the hello
  std::uint64_t SeedBase = 1;     // host: the matches' seeds derive from it
  std::string ReplayDir;          // where each match's replay is saved; empty: none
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
