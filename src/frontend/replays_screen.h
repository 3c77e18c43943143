// The replays screen (the game menu's Replays): the replays of the replay
// folder, newest first, each with its date, the four fighters by name, its
// length and the game version that made it. Up/Down choose, Enter plays it
// (its own keys then: Space pause, F faster, Left/Right seek, Esc stop),
// V verifies it and says the result, Delete asks and deletes it, Esc goes
// back. The folder is named on screen; an empty one says so.
#pragma once

#include <string>
#include <vector>

class frmFld;

// One replay as the screen lists it.
struct ReplayListEntry {
  std::string Path;
  std::string Date;     // "2026-12-31 16:40:05", from the file name
  std::string Fighters; // "Teo Marukawa vs Zara Vell", teams "A + B vs C + D"
  std::string Length;   // "1:23"
  std::string Version;  // of the game that made it
  std::string Error;    // why it cannot be read; the rest is empty then
};

// The replays of strDir, newest first (by name: it starts with the time).
std::vector<ReplayListEntry> ListReplays(const std::string& strAppPath, const std::string& strDir);

// Runs the screen until Esc; traces {"ev":"screen","name":"replays"}.
void RunReplaysScreen(frmFld& fld);
