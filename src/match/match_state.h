// The game's state as a match sees it: what drawing the fight sees (the
// fight's state, the platform, the fight's sounds, the graphics layer, the
// match's surfaces), the window's events (the forfeit of a quit match comes
// as Esc), the sound layer, the content folder, the run's options and
// settings, the game's clock and the pause, the layer over the fight's keys
// (training), and the two points where the game above takes over a loaded
// match. The game screen's frmFld is one; a match reads nothing of the game
// above it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "config/game_options.h"
#include "config/settings.h"
#include "draw/draw_state.h"
#include "match/match_pause.h"
#include "media/vbds.h"
#include "platform/platform.h"
#include "shell/match_clock.h"

// Thrown to close the game screen: the shutdown runs and the program ends
// with ExitStatus.
struct GameScreenClosed {
  int ExitStatus = 0;
};

class MatchState : public WindowEvents, public DrawState {
 public:
  MatchState(Platform& platform, FightSounds& sounds) : DrawState(platform, sounds) {}

  GameOptions Options;
  std::unique_ptr<vbds> Snd;
  std::string AppPath;         // the content folder, always ending in '/'
  Settings PlayerSettings;     // the settings file as read (or changed on the controls screen)
  MatchClock Clock;            // the game's tick count: pause, single step, faster play
  bool MatchIsPaused = false;  // the running match is paused (match_pause.h)
  PauseMenuState PauseMenu;    // the menu over a paused match (frontend/pause_menu.h)
  // The last NewGame played its match to its end (two knock-outs or the
  // clock); false after a failed set-up, a failed decision or a load only.
  bool MatchDecided = false;
  // The match was left before its end to be played again (the pause menu's
  // restart): it counts for nobody and is not kept as a replay.
  bool MatchAbandoned = false;
  int MatchRate = 1;  // rate of the game's clock while the match runs
  // Training and online play: matches set up now have one round, whatever
  // the match rules say.
  bool OneRoundMatches = false;

  // A key event of a match on its way to the fight keys.
  enum class FightKeyEvent { Down, Up, Press };
  // A layer over the fight (training) sees every key event of a match first
  // and returns true for the ones it takes.
  std::function<bool(FightKeyEvent, Integer)> FightLayerKey;

  // Called by NewGame when a match is loaded, before it is played.
  virtual void MatchLoaded() {}
  // Runs the loaded match in place of NewGame's own fight loop (the loop
  // ends when TickSkip is 1) and returns true; false leaves the match to
  // NewGame's loop.
  virtual bool RunOwnFight() { return false; }

  // Closes the game screen: the shutdown runs and the program ends.
  [[noreturn]] void CloseGameScreen(int nExitStatus = 0) { throw GameScreenClosed{nExitStatus}; }
  // Full path of a game file name relative to AppPath ("logo\bae.bmp").
  std::string GameFile(const std::string& strName) const { return AppPath + strName; }
};
