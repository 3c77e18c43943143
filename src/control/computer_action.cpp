// ComputerAction: the computer side's choice of its fighter's next action.
// It tags out a worn fighter, answers the opponent's projectiles, command
// moves and jump attacks, and otherwise charges, fires, jumps, walks in,
// throws or starts a random command move, by distance and by the character's
// two behaviour values (CpuRateA to attack, CpuRateB to guard and throw),
// each scaled by the side's CpuRate (the difficulty; 1 on normal).
// The draws of the random generator come in a fixed order, so that a seeded
// match repeats.
#include <exception>

#include "base/vb_error.h"
#include "control/control.h"
#include "control/control_state.h"
#include "control/decision_helpers.h"
#include "fight/fight.h"
#include "fight/fight_geometry.h"

namespace {

// The side's chances of attacking and of guarding or throwing.
Single AttackChance(const ControlState& fld, Integer side, const FighterRecord& f) { return fld.CpuRate(side) * f.CpuRateA; }
Single GuardChance(const ControlState& fld, Integer side, const FighterRecord& f) { return fld.CpuRate(side) * f.CpuRateB; }

// A frame attacks when either damage component is above 0.
bool IsAttackingFrame(const FrameRecord& fr) { return fr.Damage1 > 0 || fr.Damage2 > 0; }

// Guard against an attacking frame: crouching for Damage2, else standing.
Integer GuardFor(const FrameRecord& fr) { return fr.Damage2 > 0 ? 5 : 4; }

// Fires the projectile the gauge allows: the super move on a full gauge
// (which it empties), else the projectile move, free for the computer.
void Fire(ControlState& fld, Integer side, FighterRecord& f) {
  if (f.Power == 125) {
    f.State = 15;
    f.Power = 0;
  } else {
    f.State = 22;
  }
  PlayControlSound(fld, VoiceBuffer(fld, side));
}

void StartRandomCommandMove(ControlState& fld, Integer side, FighterRecord& f) {
  const Single r4 = fld.Rng.Rnd();
  f.State = RandomCommandMove(f.ActionCount, r4);
  if (f.State == action::SoundMove)
    PlayControlSound(fld, 1);
  else if (f.State == action::ProjectileMove)
    PlayControlSound(fld, VoiceBuffer(fld, side));
  else
    PlayControlSound(fld, 2);
}

// Answers what the opponent is doing. Returns false when nothing calls for
// an answer (or the computer chooses to attack instead): go on to Offence.
bool ChooseDefence(ControlState& fld, Integer side, FighterRecord& f, const FighterRecord& o, const FighterRecord& op,
                   Single r) {
  if (op.State == action::ProjectileMove || op.State == action::SuperMove) {
    // A projectile is on its way: guard at the height of its launch frame,
    // or stand, or jump it with a kick.
    if (r < GuardChance(fld, side, f)) {
      const ActionRecord& act = o.Actions(op.State);
      f.State = act.Frames(act.FrameCount).Damage1 > 0 ? 4 : 5;
    } else {
      f.State = r > 0.9 ? 13 : 2;
    }
    return true;
  }
  if (o.State > action::SuperMove && o.Frame < o.Actions(o.State).FrameCount) {
    // A command move under way.
    const FrameRecord& fr = o.Actions(o.State).Frames(o.Frame);
    const Single r2 = fld.Rng.Rnd();
    if (!IsAttackingFrame(fr)) {
      if (r2 < AttackChance(fld, side, f)) return false;
      f.State = 4;
    } else if (GuardChance(fld, side, f) > r2) {
      f.State = GuardFor(fr);
    } else {
      f.State = r > 0.9 ? 13 : 2;
    }
    return true;
  }
  if (op.State == action::JumpHand || op.State == action::JumpFoot) {
    // A jump attack in the previous tick.
    if (r < GuardChance(fld, side, f))
      f.State = GuardFor(op.Actions(op.State).Frames(op.Frame));
    else
      f.State = r > 0.9 ? 12 : 2;
    return true;
  }
  return false;
}

// Attacks by distance: far away it charges or fires or jumps in, close by it
// throws, walks in, jumps or starts a command move.
void ChooseOffence(ControlState& fld, Integer side, FighterRecord& f, const FighterRecord& o, const FighterRecord& op,
                   Single r, Integer nEdge1, Integer nEdge2) {
  const Integer d = IntAbs(IntSub(op.X, f.X));
  if (d > 220) {
    if (f.Power < 125 && r < 0.6) {
      f.State = 1;
      f.Power = ChargedPower(f.Power);
      return;
    }
    const Single r3 = fld.Rng.Rnd();
    if (d > 270) {
      if (r3 < 0.2)
        f.State = 2;
      else if (r3 < AttackChance(fld, side, f) + 0.2)
        f.State = 13;
      else
        Fire(fld, side, f);
    } else {
      if (r3 < 0.1)
        f.State = 13;
      else if (r3 < AttackChance(fld, side, f) / 4)
        Fire(fld, side, f);
      else
        f.State = 2;
    }
    return;
  }

  if (IntAbs(IntSub(nEdge1, nEdge2)) < f.ThrowRange && f.Y == 440 && o.Y == 440 &&
      GuardChance(fld, side, f) > r) {
    f.State = 18;
  } else if (r < 0.1) {
    f.State = 6;
  } else if (r < 0.15) {
    f.State = 12;
  } else if (r < 0.2) {
    f.State = 13;
  } else if (r < AttackChance(fld, side, f)) {
    StartRandomCommandMove(fld, side, f);
  } else {
    f.State = 2;
  }
}

bool DecideComputer(ControlState& fld, Integer side) {
  const Integer nMember = fld.ActiveMember(side);
  FighterRecord& f = fld.Fighters(side, nMember);
  const FighterRecord& fp = fld.PrevFighters(side, nMember);
  const FighterRecord& partner = RestingPartner(fld, side);

  // Tag out a fighter that has lost more than 100 points it could win back,
  // once the partner is back within 9 points of its own limit; never a
  // fighter already defeated this round.
  if (IntSub(partner.EnergyTrail, partner.Energy) <= 9 && partner.Energy > 0 &&
      IntSub(f.EnergyTrail, f.Energy) > 100 && !IsTrue(fld.Downed(side))) {
    SwitchMember(fld, side);
    return true;
  }

  const Single r = fld.Rng.Rnd();

  const Integer nEdge1 = BodyEdge(PrevActiveFighter(fld, 1));
  const Integer nEdge2 = BodyEdge(PrevActiveFighter(fld, 2));

  const Integer nOther = side == 1 ? 2 : 1;
  const FighterRecord& o = ActiveFighter(fld, nOther);
  const FighterRecord& op = PrevActiveFighter(fld, nOther);

  if (!ChooseDefence(fld, side, f, o, op, r)) ChooseOffence(fld, side, f, o, op, r, nEdge1, nEdge2);

  // Tail: the first frame of the chosen action.
  f.MoveDir = 1;
  if (f.State == action::Stance || f.State == action::Charge)
    NextLoopFrame(f);
  else
    StepIntoFirstFrame(f, fp);
  if (f.State == action::SuperMove) StartProjectile(f.Fire2, f);
  if (f.State == action::ProjectileMove) StartProjectile(f.Fire1, f);
  f.Y = FirstFrameHeight(f);
  return true;
}

}  // namespace

bool ComputerAction(ControlState& fld, Integer side) {
  try {
    return DecideComputer(fld, side);
  } catch (const VbError&) {
  } catch (const std::exception&) {
  }
  return false;
}
