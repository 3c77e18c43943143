// What the command line asked for beyond the game's own behaviour: for this
// run, over the settings file's values where both have one.
#pragma once

#include <string>

#include "config/difficulty.h"
#include "config/settings.h"

// What the command line asked for beyond the game's own behaviour.
struct GameOptions {
  bool Headless = false;
  std::string VersusCodes;  // four codes for --versus, empty otherwise
  std::string TrainingCodes;  // --training: two or four codes, empty otherwise
  bool Cpu2 = false;        // --cpu2: the computer plays side 2 too
  bool TwoPlayers = false;  // --two-players: side 1 from the keyboard
  long long QuitAfterMs = -1;
  std::string FramesDir;    // --frames: every flipped picture is written here
  std::string SettingsFile; // where the controls screen saves; empty: nowhere
  Difficulty Level = Difficulty::Normal;  // --difficulty or [match] difficulty: the computer's chances
  bool LevelFromSettings = false;  // Level follows [match] difficulty (no --difficulty, not online)
  int Rounds = 0;           // --rounds for this run (1, 3, 5); 0: the settings' [match] rounds
  int Ladder = -1;          // --ladder for this run: 1 continue, 0 restart; -1: the settings'
  // --motion: how the fight is shown for this run, over the settings' motion.
  bool HasMotion = false;
  MotionMode Motion = MotionMode::Ticks;
  std::string ReplayDir;    // where the matches' replays are saved (the replays screen); empty: none
  std::string RecentHostsFile;  // the online screen's last addresses; empty: none kept
  std::string Lobby;        // --lobby for this run: the online screen's, over [online] lobby
};
