// The ways into training from the front end: the scope StartMatch opens
// around a training match, the way in from the command line, and the select
// screen's mark (training/training.h says what training is).
#pragma once

#include <functional>

class frmFld;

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

// Right after start-up with --training: the two-player select screen's
// picks from the codes, training on, and the match next.
void EnterTrainingFromCommandLine(frmFld& fld);

// The "TRAINING" mark of the two-player select screens while Tab has it on.
void DrawTrainingMark(frmFld& fld);
