// Training: a match for practice over the fight, never a change inside it.
// The round clock stands still, no fighter can be beaten (energy stops at 1
// and refills two seconds after the last hit), no round ends; side 1 is a
// dummy that stands, crouches, jumps, guards, fights as the computer or
// repeats what the player recorded for it; an input display, the command
// history and the frame data of every move show what happens. Reached by
// --training CODES and by Tab on the two-player select screens (the ways in
// are the front end's, frontend/training_entry.h).
#pragma once

#include <string>

// What the dummy (side 1) does.
enum class DummyMode { Stand, Crouch, Jump, GuardAll, GuardAfterHit, Computer, ReplayOnce, ReplayLoop };
constexpr int DummyModeCount = 8;
const char* DummyModeName(DummyMode eMode);

// --training CODES: two codes (a single match, "ab") or four as --versus
// ("a0b0", "abcd"); false for anything else.
bool ValidTrainingCodes(const std::string& strCodes);
