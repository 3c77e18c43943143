// ChooseAction: the keyboard side's choice of its fighter's next action, from
// the held keys, the Down latch and the command history. The fight tick calls
// it for a keyboard side whenever the side's fighter is free; command moves
// are data, matched against the history by their key strings.
#include <cctype>
#include <exception>
#include <string>

#include "base/vb_error.h"
#include "control/control.h"
#include "control/control_state.h"
#include "control/decision_helpers.h"
#include "fight/fight.h"
#include "fight/fight_geometry.h"
#include "platform/platform.h"

namespace {

std::string Lowered(std::string strText) {
  for (char& ch : strText) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return strText;
}

// True when the history slot contains strKey, ignoring letter case; an empty
// key is in every slot.
bool SlotHolds(const FixedString<2>& slot, const std::string& strKey) {
  return Lowered(slot.Str()).find(Lowered(strKey)) != std::string::npos;
}

// "The newest slot has h": History(1) holds the letter in either case.
bool NewestHas(const FighterRecord& f, char chLetter) {
  return SlotHolds(f.History(1), std::string(1, chLetter));
}

// Screen directions become the fighter's own: "A" forward, "B" backward.
// The rewrite stays in the history.
void NormaliseSlot(FixedString<2>& slot, bool bFacesRight) {
  const std::string strToken = slot.Trimmed();
  if (strToken == "R")
    slot = bFacesRight ? "A" : "B";
  else if (strToken == "L")
    slot = bFacesRight ? "B" : "A";
}

// The command move whose key strings match the history, 0 when none does.
// Keys(l) is compared with History(l), slot 1 the newest on both sides; every
// slot an action compares is normalised first. The longest match wins, the
// lowest action number among equally long ones; KeyCount 0 never wins.
Integer ScanCommandMoves(FighterRecord& f) {
  const bool bRight = FacesRight(f);
  Integer nCandidate = 0;
  Integer nBest = 0;
  for (int k = 15; k <= f.ActionCount - 1; ++k) {
    const ActionRecord& act = f.Actions(k);
    bool bMatch = true;
    for (int l = 1; l <= act.KeyCount; ++l) {
      FixedString<2>& slot = f.History(l);
      NormaliseSlot(slot, bRight);
      if (!SlotHolds(slot, act.Keys(l).Trimmed())) bMatch = false;
    }
    if (bMatch && act.KeyCount > nBest) {
      nCandidate = static_cast<Integer>(k);
      nBest = act.KeyCount;
    }
  }
  return nCandidate;
}

// Standing, crouching, guarding or walking when no attack key is newest.
// Returns true when a walk already under way simply goes on: the caller
// returns at once, leaving Frame, X and DownLatch alone.
bool ChooseMovement(ControlState& fld, Integer side, FighterRecord& f, const FighterRecord& p) {
  enum class Walk { None, Forward, Backward };
  const bool bRight = FacesRight(f);
  Walk eWalk = Walk::None;
  if (IsTrue(fld.HeldDown(side))) {
    if (IsTrue(fld.HeldLeft(side)))
      f.State = bRight ? 5 : 3;
    else if (IsTrue(fld.HeldRight(side)))
      f.State = bRight ? 3 : 5;
    else
      f.State = 3;
  } else if (IsTrue(fld.HeldRight(side))) {
    // A Down tap since the last decision turns forward into backward.
    eWalk = (!IsTrue(fld.DownLatch(side)) && bRight) ? Walk::Forward : Walk::Backward;
  } else if (IsTrue(fld.HeldLeft(side))) {
    if (bRight)
      eWalk = Walk::Backward;
    else if (IsTrue(fld.DownLatch(side)))
      f.State = 2;
    else
      eWalk = Walk::Forward;
  } else {
    f.State = 2;
  }

  if (eWalk == Walk::None) return false;
  if (eWalk == Walk::Backward) {
    // Backing away from an opponent that is attacking or in the air guards.
    const Integer nOther = side == 1 ? 2 : 1;
    if (PrevActiveFighter(fld, nOther).State > action::Jump) {
      f.State = 4;
      return false;
    }
    f.State = 6;
    f.MoveDir = 2;
  } else {
    f.State = 6;
    f.MoveDir = 1;
  }
  return p.State == action::Walk && p.Frame < f.Actions(action::Walk).FrameCount;
}

// An attack when a hand or foot key is newest: a crouching attack with Down
// held, else the best command move, else nothing new. Returns the action it
// started (for the projectile start), 0 when the fighter keeps its action.
Integer ChooseAttack(ControlState& fld, Integer side, FighterRecord& f) {
  Integer nCandidate = 0;
  if (IsTrue(fld.HeldDown(side)))
    nCandidate = NewestHas(f, 'h') ? 20 : 21;
  else
    nCandidate = ScanCommandMoves(f);
  if (nCandidate == 0) nCandidate = 2;
  if (nCandidate == 15) {
    // The super move needs a full gauge.
    if (f.Power == 125)
      PlayControlSound(fld, VoiceBuffer(fld, side));
    else
      nCandidate = 2;
  }
  if (nCandidate > 10) {
    f.State = nCandidate;
    return nCandidate;
  }
  return 0;
}

// The frame and position step of the tail for a walk (State 6).
void StepIntoWalk(FighterRecord& f, const FighterRecord& p) {
  f.Frame = 1;
  const Integer nDX = f.Actions(6).Frames(1).DX;
  if (FacesRight(f) && f.MoveDir == 1) {
    if (IsProjectileAction(p.State))
      f.X = IntAdd(f.X, nDX);
    else
      f.X = FrontEdgeX(f, p, nDX);
  } else if (!FacesRight(f) && f.MoveDir == 2) {
    f.X = IntAdd(f.X, nDX);
  } else {
    f.X = IntSub(f.X, nDX);
  }
}

bool DecideAction(ControlState& fld, Integer side) {
  const Integer nMember = fld.ActiveMember(side);
  FighterRecord& f = fld.Fighters(side, nMember);
  const FighterRecord& p = fld.PrevFighters(side, nMember);
  Integer nPicked = 0;  // the action the attack rule started

  if (IsTrue(fld.HeldF1(side)) && IsTrue(fld.HeldF2(side)) && RestingPartner(fld, side).Energy > 0 &&
      !IsTrue(fld.SingleMode) && !IsTrue(fld.Downed(side))) {
    // Both foot keys tag the partner in; a fighter already defeated this
    // round cannot: the round's own switch brings the partner in.
    SwitchMember(fld, side);
    return true;
  }

  if (IsTrue(fld.HeldH2(side)) && IsTrue(fld.HeldH1(side))) {
    // Both hand keys charge the power gauge.
    f.State = 1;
    f.Power = ChargedPower(f.Power);
  } else if (HasCommand(fld, side, "U")) {
    // Up anywhere in the history jumps; the newest key picks the attack and
    // Left before Right the direction.
    f.State = NewestHas(f, 'h') ? 12 : NewestHas(f, 'f') ? 13 : 11;
    if (HasCommand(fld, side, "L")) {
      f.MoveDir = FacesRight(f) ? 2 : 1;
      f.X = IntSub(f.X, f.Actions(11).Frames(1).DX);
    } else if (HasCommand(fld, side, "R")) {
      f.MoveDir = FacesRight(f) ? 1 : 2;
      f.X = IntAdd(f.X, f.Actions(11).Frames(1).DX);
    } else {
      f.MoveDir = 0;
    }
  } else if (!NewestHas(f, 'h') && !NewestHas(f, 'f')) {
    if (ChooseMovement(fld, side, f, p)) return true;
  } else {
    nPicked = ChooseAttack(fld, side, f);
  }

  // Tail: the first frame of the chosen action, its sound.
  f.Y = FirstFrameHeight(f);
  if (f.State == action::Stance || f.State == action::Charge)
    NextLoopFrame(f);
  else if (f.State == action::Walk)
    StepIntoWalk(f, p);
  else
    StepIntoFirstFrame(f, p);
  if (nPicked == 22) StartProjectile(f.Fire1, f);
  if (nPicked == 15) StartProjectile(f.Fire2, f);

  fld.DownLatch(side) = VbFalse;

  if (f.State >= action::FirstCommandMove) {
    // One command sequence starts one move.
    ClearCommands(fld, side);
    if (f.State == action::SuperMove) {
      f.Power = 0;
      PlayControlSound(fld, VoiceBuffer(fld, side));
    } else if (f.State == action::SoundMove) {
      PlayControlSound(fld, 1);
    } else if (f.State == action::ProjectileMove) {
      f.Power = IntSub(f.Power, 10);
      if (f.Power < 0) f.Power = 0;
      PlayControlSound(fld, VoiceBuffer(fld, side));
    } else {
      PlayControlSound(fld, 2);
    }
  }

  f.Y = FirstFrameHeight(f);
  return true;
}

// Where the failure happened, for the content maker: side, character,
// action and frame, when the side is a real one.
std::string FailurePlace(const ControlState& fld, Integer side) {
  if (side < 1 || side > 2) return "side " + std::to_string(side);
  const Integer nMember = fld.ActiveMember(side);
  if (nMember < 1 || nMember > 2) return "side " + std::to_string(side);
  const FighterRecord& f = fld.Fighters(side, nMember);
  return "side " + std::to_string(side) + ", character \"" + f.Code.Trimmed() + "\", action " +
         std::to_string(f.State) + ", frame " + std::to_string(f.Frame);
}

void ReportSetstateError(ControlState& fld, Integer side, const std::string& strWhat) {
  fld.Sys.MessageBox("Setstate Error", "Setstate Error: " + strWhat + " (" + FailurePlace(fld, side) + ")");
}

}  // namespace

bool ChooseAction(ControlState& fld, Integer side) {
  try {
    return DecideAction(fld, side);
  } catch (const VbError& e) {
    ReportSetstateError(fld, side, e.what());
  } catch (const std::exception& e) {
    ReportSetstateError(fld, side, e.what());
  }
  return false;
}
