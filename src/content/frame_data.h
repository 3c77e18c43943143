// Frame data of a character's moves, worked out from its action table the
// way the fight plays it (one frame per tick): when a move first attacks, for
// how long, how long it leaves the fighter open, what it takes, and who can
// act first after it hits or is guarded. Used by the content checker's
// frame-data table and the training display.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "base/vb_types.h"

struct FighterRecord;

struct MoveFrameData {
  int Action = 0;
  bool Attacks = false;      // some frame strikes (or the move throws a projectile)
  bool Projectile = false;   // 22 and 15: the attack is the projectile
  bool Throw = false;        // 14: damage dealt at the grab
  bool KnocksDown = false;   // the first attacking frame's Damage1 ends in 9
  int Frames = 0;            // frames of the action
  int Startup = 0;           // ticks from the choice to the first attacking frame, that one included
  int Active = 0;            // ticks from the first attacking frame to the last (projectile: its flight)
  int Recovery = 0;          // ticks after the last attacking frame until the fighter can act again
  int Damage = 0;            // of the first attacking frame, scaled
  // Ticks the attacker can act before the defender (negative: after it)
  // when the first attacking frame lands or is guarded; none where it
  // depends on distance (projectiles) or makes no sense (jumps, throws).
  std::optional<int> OnHit, OnBlock;
};

// The frame data of action nAction of attacker a against defender d (its
// stagger and knock-down actions decide the time on hit), with a's damage
// scale. Indices outside the tables give a row with Attacks false.
MoveFrameData FrameDataOf(const FighterRecord& a, const FighterRecord& d, int nAction, Single dDamageScale);

// The fixed role of an action in the fight ("stance", "throw", ...), or ""
// for an ordinary move.
std::string ActionRole(int nAction);

// "+3", "-2", "0", or "-" when there is no value.
std::string AdvantageText(const std::optional<int>& advantage);

// The move names of a character's optional "moves.txt" (lines "ACTION,NAME",
// written by the content generator; the fight itself does not read it).
// Lines that do not parse are passed over; a missing file gives none.
// A FIFO, device or file over the data files' 4 MiB in its place gives none,
// and *pFault (when given) says why; a missing file gives none and no fault.
std::map<int, std::string> ReadMoveNames(const std::string& strPath, std::string* pFault = nullptr);
// The names of a moves.txt text: at most 100 lines are looked at, lines
// over 200 characters passed over, names cut to 40 characters with '|' and
// control characters made spaces.
std::map<int, std::string> ParseMoveNames(const std::string& strText);
