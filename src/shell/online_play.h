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
  int InputDelay = 0;      // --net-delay
  bool Team = false;       // --team (host)
  std::uint64_t ContentHash = 0;  // of the content pack, compared in the hello
  std::vector<ContentFile> ContentFiles;  // its files' own hashes, to tell which differ
  std::uint64_t SeedBase = 1;     // host: the matches' seeds derive from it
  std::string ReplayDir;          // where each match's replay is saved; empty: none
};

// How a session ended, for the screen that comes after it.
struct OnlineSessionResult {
  enum class Why {
    Running,   // not over yet
    Left,      // this side left (Esc), or the other side left
    LinkLost,  // the other side was gone for the whole reconnect window (the match's replay is saved)
    Refused,   // the host turned this side away, or could not be reached
    Fault,     // the two machines disagreed, or online play could not start
  };
  Why Reason = Why::Running;
  std::string Message;  // what the message box said ("" after this side's Esc)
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

// How the session ended (Why::Running while it runs).
const OnlineSessionResult& OnlineSessionOutcome(const OnlineSession& session);
