// The settings store: the player's key and pad bindings, display and sound
// settings, kept in an INI file (tagfight.ini in the user's config folder,
// or --config FILE). Reading never fails: every bad line is named and left
// out, and the rest is used. Writing replaces the file atomically. Used by
// main at start-up, the controls screen and the platform's display and sound.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "base/vb_types.h"
#include "config/difficulty.h"
#include "platform/pad_source.h"

// The eight actions of a side, in the order of the fight's tokens U, D, L,
// R, H1, H2, F1, F2.
constexpr int ActionCount = 8;
// The INI names of the actions: up, down, left, right, light_punch, ...
const char* ActionName(int nAction);

// How the fight is shown: one picture per fight tick, or pictures at the
// display's refresh that move between the ticks.
enum class MotionMode { Ticks, Smooth };

struct Settings {
  // Virtual-key codes per side (index 0 = side 1) and action.
  std::array<std::array<Integer, ActionCount>, 2> Keys{};
  // Pad buttons of the pad playing each side.
  std::array<std::array<PadButton, ActionCount>, 2> PadButtons{};
  bool Smooth = false;      // [display] scale = smooth (else whole-number scaling)
  bool FullScreen = true;   // [display] fullscreen = yes (else a window; --window for one run)
  MotionMode Motion = MotionMode::Ticks;  // [display] motion = ticks | smooth
  int MusicVolume = 100;    // [sound] music, 0..100
  int EffectsVolume = 100;  // [sound] effects, 0..100
  bool Mute = false;        // [sound] mute
  Difficulty Level = Difficulty::Normal;  // [match] difficulty = easy | normal | hard
  int Rounds = 1;           // [match] rounds: 1, 3 or 5 (a match is the best of them)
  bool LadderContinue = false;  // [match] ladder = continue (else restart): a continue keeps the run
  std::string Lobby;        // [online] lobby = HOST[:PORT]: the room server of --lobby (none by default)
  bool PortMapping = true;  // [online] port_mapping = yes: a host asks the router to forward its port
};

// The round counts a match may have (best of 1, 3 or 5).
bool ValidRounds(int nRounds);

// The game's own layout: W A S D R T F G and the arrows with Home, Page Up,
// End, Page Down; on a pad the d-pad and x, y, a, b.
Settings DefaultSettings();
// True for keys the game keeps for itself (Enter, Esc, P, Pause, Tab, F1..F12):
// they cannot be bound to an action.
bool IsReservedKey(Integer KeyCode);
// The side (1 or 2) and action bound to KeyCode other than (nSide, nAction),
// or false when no other action uses it.
bool KeyTakenElsewhere(const Settings& settings, Integer KeyCode, int nSide, int nAction, int& nOtherSide,
                       int& nOtherAction);

// "ticks" or "smooth" (any case); false for anything else.
bool ParseMotion(const std::string& strValue, MotionMode& motion);
// The setting's own name of a motion: "ticks" or "smooth".
const char* MotionName(MotionMode motion);

// Reads settings text over the defaults; each bad line adds one message
// "strFileName line N: what is wrong" to problems and is left out.
Settings ParseSettings(const std::string& strText, const std::string& strFileName, std::vector<std::string>& problems);
// The text of the settings as the game writes it.
std::string FormatSettings(const Settings& settings);
// A settings file is a few hundred bytes; anything past this is no settings file.
constexpr std::size_t MaxSettingsBytes = 64 * 1024;

// Reads the file; a missing file gives the defaults and no problem, an
// unreadable or oversized one the defaults and one problem.
Settings LoadSettingsFile(const std::string& strPath, std::vector<std::string>& problems);
// The file strKept with the game's own lines of strOwn (FormatSettings's
// text) written over it: a line of a name strOwn has in the same section
// takes strOwn's line, names the file lacks go at the end of their section
// and sections it lacks at its end; comments, blank lines and every other
// section and name stay as they are. An empty strKept gives strOwn.
std::string MergeSettingsText(const std::string& strKept, const std::string& strOwn);
// Writes the settings into the file, kept as MergeSettingsText says, through
// a temporary file beside it and a rename, so that it is never left half
// written; a symbolic link is written through to the file it names. A file
// that cannot be read as settings (a folder, a FIFO, too large) is not
// written over. False with strError naming the file and the cause.
bool SaveSettingsFile(const std::string& strPath, const Settings& settings, std::string& strError);
// The save of every screen that changes settings: makes the game's config
// folder (0700) when strPath is the default file, saves, and on failure
// prints "tagfight: the settings are not saved: CAUSE" on stderr; false with
// the cause in strError (an empty strPath is a failure: no folder).
bool SaveSettings(const std::string& strPath, const Settings& settings, std::string& strError);
// The default settings file: UserConfigDir()/tagfight.ini; "" when there is
// no config folder (HOME unset).
std::string DefaultSettingsPath();
