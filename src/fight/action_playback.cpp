// Action playback: carries the side's active fighter one frame further
// through its action, moves it by the frame's step, keeps its height on the
// frame's height, launches and moves its projectile, pushes it back while it
// is being hit, turns it to the opponent when an action ends, forces the fall
// of a defeated fighter and notices when that fall is over; a side whose
// action is not settled that way decides (PlaySides).
#include <cctype>
#include <string>

#include "base/vb_math.h"
#include "fight/fight.h"
#include "fight/fight_decisions.h"
#include "fight/fight_geometry.h"

namespace {

constexpr Integer Ground = 440;

// Turns F to the opponent, judged from F's x nX against the opponent's
// start-of-tick X; on equal x F takes the facing opposite to the opponent's.
void TurnToOpponent(FightState& fld, Integer side, Integer nX) {
  FighterRecord& f = ActiveFighter(fld, side);
  const FighterRecord& o = ActiveFighter(fld, OtherSide(side));
  const FighterRecord& oPrev = PrevActiveFighter(fld, OtherSide(side));
  if (nX < oPrev.X)
    f.Facing = 2;
  else if (oPrev.X < nX)
    f.Facing = 1;
  else
    f.Facing = OppositeFacing(o.Facing);
}

// The action a finished move returns to: crouch while a player holds Down.
Integer RestState(FightState& fld, Integer side) {
  return (fld.Control(side) == 0 && IsTrue(fld.HeldDown(side))) ? 3 : 2;
}

// Y from the height of frame nFrame of the fighter's current action.
void HeightFromFrame(FighterRecord& f, Integer nFrame) {
  f.Y = ToInteger(static_cast<long long>(Ground) - f.Actions(f.State).Frames(nFrame).DY);
}

bool HistoryHas(const FighterRecord& f, char chUpper) {
  std::string strSlot = f.History(1).Str();
  for (char ch : strSlot)
    if (std::toupper(static_cast<unsigned char>(ch)) == chUpper) return true;
  return false;
}

// Push-back while hit: away from the side F faces, by 10 plus the step of the
// opponent's frame (10 alone against a projectile or a frame not moving
// forward); a knock-down blow does not push.
void PushBackWhileHit(FightState& fld, Integer side) {
  FighterRecord& f = ActiveFighter(fld, side);
  const FighterRecord& o = ActiveFighter(fld, OtherSide(side));
  const FighterRecord& oPrev = PrevActiveFighter(fld, OtherSide(side));
  if (!IsTrue(f.HitFlag)) return;
  if (Mod(o.Actions(oPrev.State).Frames(oPrev.Frame).Damage1, 10) == 9) return;
  long long nPush = 10;
  if (o.State != action::SuperMove && o.State != action::ProjectileMove) {
    Integer nDX = o.Actions(o.State).Frames(o.Frame).DX;
    if (nDX >= 1) nPush = static_cast<long long>(nDX) + 10;
  }
  f.X = ToInteger(FacesRight(f.Facing) ? f.X - nPush : f.X + nPush);
}

// Actions 22 and 15: the pose up to the launch frame N, then the projectile
// flies for Life ticks while the pose holds.
bool PlayProjectile(FightState& fld, Integer side, ProjectileRecord& p) {
  FighterRecord& f = ActiveFighter(fld, side);
  Integer nLast = f.Actions(f.State).FrameCount;
  // A block without images (Count below 1) has nothing to throw or to show:
  // the move ends at once, as at the end of a flight.
  if (f.Frame >= static_cast<long long>(nLast) + p.Life - 1 || p.Count < 1) {
    f.State = RestState(fld, side);
    f.Frame = 1;
    TurnToOpponent(fld, side, f.X);
    f.Y = ToInteger(static_cast<long long>(Ground) - f.Actions(2).Frames(1).DY);
    return true;
  }
  long long nImage = Mod(ToLong(static_cast<long long>(f.Frame) - nLast), p.Count) + 1;
  f.FireImage = ToInteger(nImage < 1 ? 1 : nImage);
  f.Frame = ToInteger(f.Frame + 1);
  if (f.Frame > nLast) {
    HeightFromFrame(f, nLast);
    const StepRecord& step = p.Steps(f.FireImage);
    p.XOff = ToInteger(FacesRight(f.Facing) ? static_cast<long long>(p.XOff) + step.Advance
                                            : static_cast<long long>(p.XOff) - step.Advance);
    p.Y = ToInteger(static_cast<long long>(p.Y) - step.Rise);
    return true;
  }
  HeightFromFrame(f, f.Frame);
  if (f.Frame == nLast) p.Y = ToInteger(static_cast<long long>(Ground) - p.Y0);
  return true;
}

// Actions 11, 12, 13: a plain jump takes a hand or foot command, then the
// jump plays on, moving by each frame's step, and lands in stance.
bool PlayJump(FightState& fld, Integer side) {
  FighterRecord& f = ActiveFighter(fld, side);
  if (f.State == action::Jump) {
    if (HistoryHas(f, 'H'))
      f.State = 12;
    else if (HistoryHas(f, 'F'))
      f.State = 13;
  }
  if (f.Frame < f.Actions(f.State).FrameCount) {
    f.Frame = ToInteger(f.Frame + 1);
    const FrameRecord& frame = f.Actions(f.State).Frames(f.Frame);
    f.Y = ToInteger(static_cast<long long>(Ground) - frame.DY);
    if (f.MoveDir != 0) {
      bool bRight = FacesRight(f.Facing) ? f.MoveDir == 1 : f.MoveDir == 2;
      f.X = ToInteger(bRight ? static_cast<long long>(f.X) + frame.DX : static_cast<long long>(f.X) - frame.DX);
    }
    return true;
  }
  f.State = RestState(fld, side);
  f.Frame = 1;
  TurnToOpponent(fld, side, f.X);
  return true;
}

// Every other action: the end of a defeated fighter's fall, crouch and
// guards lasting one tick, the end of an action, or its next frame. A fall
// ends at its last frame or beyond it, so that a fall of no frames at all
// still ends the round instead of swapping between fall and stance.
bool PlayOrdinary(FightState& fld, Integer side) {
  FighterRecord& f = ActiveFighter(fld, side);
  if (IsTrue(fld.Downed(side)) &&
      ((f.State == action::Fall && f.Frame >= f.Actions(action::Fall).FrameCount) ||
       (f.State == action::KnockedDown && f.Frame >= f.Actions(action::KnockedDown).FrameCount - 2))) {
    fld.RoundOver = VbTrue;
    return false;
  }
  if (f.State == action::Crouch || f.State == action::Guard || f.State == action::CrouchGuard) {
    f.State = 2;
    f.Frame = 1;
    TurnToOpponent(fld, side, PrevActiveFighter(fld, side).X);
    return false;
  }
  if (f.Frame >= f.Actions(f.State).FrameCount) {
    if (f.State == action::Charge) return false;  // the charge holds its last frame
    f.State = RestState(fld, side);
    f.Y = Ground;
    f.Frame = 1;
    TurnToOpponent(fld, side, f.X);
    return true;
  }
  f.Frame = ToInteger(f.Frame + 1);
  const FrameRecord& frame = f.Actions(f.State).Frames(f.Frame);
  f.Y = ToInteger(static_cast<long long>(Ground) - frame.DY);
  long long nX = f.X;
  if (f.State == action::Walk) {
    if (!FacesRight(f.Facing)) {
      nX = f.MoveDir == 2 ? nX + frame.DX : nX - frame.DX;
    } else if (f.MoveDir == 1) {
      // The front edge of a right-facing walker advances by exactly DX
      // when its sprites differ in width.
      const FighterRecord& fPrev = PrevActiveFighter(fld, side);
      Integer nPrevSprite = fPrev.Actions(fPrev.State).Frames(fPrev.Frame).Sprite;
      nX = nX + frame.DX + SpriteWidth(fPrev.Sprites(nPrevSprite)) - SpriteWidth(f.Sprites(frame.Sprite));
    } else {
      nX = nX - frame.DX;
    }
  } else {
    nX = FacesRight(f.Facing) ? nX + frame.DX : nX - frame.DX;
  }
  f.X = ToInteger(nX);
  // A player decides every step of a walk.
  return !(f.State == action::Walk && fld.Control(side) == 0);
}

}  // namespace

// Plays the side's action one frame on. Returns true when the fighter's
// action for this tick is settled, false when control decides. Called by the
// fight tick for each side in turn.
bool PlayActions(FightState& fld, Integer side) {
  FighterRecord& f = ActiveFighter(fld, side);
  if (IsTrue(fld.Downed(side)) && f.State != action::Fall && f.State != action::KnockedDown) {
    f.State = 8;
    f.Frame = 1;
    return true;
  }
  if (fld.BlowTicks == 1) {
    // Two projectiles cancelled each other two ticks ago: both stand again,
    // facing each other by their start-of-tick places.
    FighterRecord& f1 = ActiveFighter(fld, 1);
    FighterRecord& f2 = ActiveFighter(fld, 2);
    f1.State = 2;
    f1.Frame = 1;
    f2.State = 2;
    f2.Frame = 1;
    f1.Facing = PrevActiveFighter(fld, 1).X < PrevActiveFighter(fld, 2).X ? 2 : 1;
    f2.Facing = f1.Facing == 2 ? 1 : 2;
    return false;
  }
  PushBackWhileHit(fld, side);
  switch (f.State) {
    case action::VictoryPose:
      if (f.Frame < f.Actions(action::VictoryPose).FrameCount) f.Frame = ToInteger(f.Frame + 1);
      HeightFromFrame(f, f.Frame);
      return true;
    case action::Stance:
      TurnToOpponent(fld, side, f.X);
      return false;
    case action::ProjectileMove:
      return PlayProjectile(fld, side, f.Fire1);
    case action::SuperMove:
      return PlayProjectile(fld, side, f.Fire2);
    case action::Jump:
    case action::JumpHand:
    case action::JumpFoot:
      return PlayJump(fld, side);
    default:
      return PlayOrdinary(fld, side);
  }
}

bool PlaySides(FightState& fld, FightDecisions& decisions) {
  const bool bComputerFirst = fld.Control(1) != 0;
  const Integer order[2] = {static_cast<Integer>(bComputerFirst ? 2 : 1), static_cast<Integer>(bComputerFirst ? 1 : 2)};
  for (Integer side : order) {
    if (PlayActions(fld, side)) continue;
    const bool bOk = fld.Control(side) != 0 ? decisions.ComputerAction(side) : decisions.ChooseAction(side);
    if (!bOk) return false;
  }
  return true;
}
