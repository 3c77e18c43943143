// Training: a match for practice over the fight, never a change inside it.
// The round clock stands still, no fighter can be beaten (energy stops at 1
// and refills two seconds after the last hit), no round ends; side 1 is a
// dummy that stands, crouches, jumps, guards, fights as the computer or
// repeats what the player recorded for it; an input display, the command
// history and the frame data of every move show what happens. Reached by
// --training CODES and by Tab on the two-player select screens.
#pragma once

#include <functional>
#include <string>

class frmFld;

// What the dummy (side 1) does.
enum class DummyMode { Stand, Crouch, Jump, GuardAll, GuardAfterHit, Computer, ReplayOnce, ReplayLoop };
constexpr int DummyModeCount = 8;
const char* DummyModeName(DummyMode eMode);

// Installs the training layer for the match StartMatch is about to play
// (when bOn) and takes it away again when it goes out of scope.
class TrainingMatchScope {
 public:
  TrainingMatchScope(frmFld& fld, bool bOn);
  ~TrainingMatchScope();
  TrainingMatchScope(const TrainingMatchScope&) = delete;
  TrainingMatchScope& operator=(const TrainingMatchScope&) = delete;

 private:
  frmFld& m_Fld;
  bool m_bOn;
  std::function<void(frmFld&)> m_fnOtherRun;  // the loop it stands in for (replays), back afterwards
  bool m_bOtherOneRound = false;              // a training match has one round; as it was afterwards
};

// --training CODES: two codes (a single match, "ab") or four as --versus
// ("a0b0", "abcd"); false for anything else.
bool ValidTrainingCodes(const std::string& strCodes);

// Right after start-up with --training: the two-player select screen's
// picks from the codes, training on, and the match next.
void EnterTrainingFromCommandLine(frmFld& fld);

// The "TRAINING" mark of the two-player select screens while Tab has it on.
void DrawTrainingMark(frmFld& fld);
