// In-process matches of the default content pack for the tests of the fight
// as data: a headless game screen set up as the quick match sets it up, a
// match played through NewGame with a driver of our choice in place of its
// fight loop, and the trace's tick events (without their game time).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/content.h"
#include "match/new_game.h"
#include "match/sound_bank.h"
#include "platform/headless_platform.h"
#include "platform/script.h"
#include "app/game_state.h"
#include "app/startup.h"

namespace fightdata {

namespace fs = std::filesystem;

inline std::string PackFolder() {
  if (const char* szData = std::getenv("TAGFIGHT_SOAK_DATA")) return szData;
  return TAGFIGHT_GAME_DIR;
}
inline bool HasPack() { return fs::exists(fs::path(PackFolder()) / "ca" / "act.dat"); }

// Who plays the sides: side 1 the computer unless TwoPlayers, side 2 the
// script unless Cpu2.
struct MatchSetUp {
  std::string Codes = "a0b0";
  std::uint64_t Seed = 1;
  bool Cpu2 = true;
  bool TwoPlayers = false;
  std::string Script;  // script text for the keyboard sides
};

class MatchRun {
 public:
  // Starts the game screen (display, sounds) with the trace in strTrace
  // (empty: no trace).
  MatchRun(const MatchSetUp& setUp, const std::string& strTrace) : m_SetUp(setUp) {
    Script script;
    std::string strError;
    // As the quick match: the run is closed long after any match ends.
    ParseScript(setUp.Script + "1800000 quit\n", script, strError);
    Sys = CreateHeadlessPlatform(script);
    if (!strTrace.empty()) Sys->GetTrace().Open(strTrace);
    Fld = std::make_unique<frmFld>(*Sys);
    frmFld& fld = *Fld;
    Sys->SetWindowEvents(&fld);
    fld.AppPath = PackFolder() + "/";
    fld.Options.Headless = true;
    fld.Options.VersusCodes = setUp.Codes;
    fld.Options.Cpu2 = setUp.Cpu2;
    fld.Options.TwoPlayers = setUp.TwoPlayers;
    fld.Rng.Seed(setUp.Seed);
    InitDisplay(fld);
    SetLoopStartValues(fld);
    LoadSounds(fld);
    fld.InFight = VbTrue;
    fld.Control(1) = VbTrue;
  }
  ~MatchRun() { Sys->SetWindowEvents(nullptr); }

  // Plays the match through NewGame with fnRunFight as its fight loop
  // (null: NewGame's own loop); returns the winner.
  Integer Play(std::function<void(frmFld&)> fnRunFight) {
    frmFld& fld = *Fld;
    fld.RunFight = std::move(fnRunFight);
    const std::string& c = m_SetUp.Codes;
    return NewGame(fld, c.substr(0, 1), c.substr(1, 1), c.substr(2, 1), c.substr(3, 1), VbTrue, fld.Control(1));
  }

  std::unique_ptr<Platform> Sys;
  std::unique_ptr<frmFld> Fld;

 private:
  MatchSetUp m_SetUp;
};

// The tick events of a trace file, each without its game time.
inline std::vector<std::string> TickEvents(const fs::path& trace) {
  std::ifstream in(trace);
  std::vector<std::string> ticks;
  for (std::string strLine; std::getline(in, strLine);) {
    if (strLine.find("\"ev\":\"tick\"") == std::string::npos) continue;
    ticks.push_back(strLine.substr(strLine.find(",\"ev\"")));
  }
  return ticks;
}

}  // namespace fightdata
