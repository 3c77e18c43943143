// Energy, damage and recovery: every blow and throw goes through ApplyDamage,
// which treats the two energy values differently in single and tag matches;
// RecoverEnergy lets a tag team's resting partner win back what it lost.
#include "base/vb_math.h"
#include "fight/fight.h"
#include "fight/fight_geometry.h"

// Applies amount to the side's active fighter. In a single match EnergyTrail
// is the second life bar and takes what Energy cannot; in a tag match it is
// the recovery ceiling, which drops by half of every blow (and to 0 with a
// knock-out). Called by the hit and throw checks.
void ApplyDamage(FightState& fld, Integer amount, Integer side) {
  FighterRecord& f = ActiveFighter(fld, side);
  f.Energy = ToInteger(static_cast<long long>(f.Energy) - amount);
  if (IsTrue(fld.SingleMode)) {
    if (f.Energy < 0) {
      f.EnergyTrail = ToInteger(static_cast<long long>(f.EnergyTrail) + f.Energy);
      f.Energy = 0;
    }
  } else {
    if (f.Energy <= 0) {
      f.Energy = 0;
      f.EnergyTrail = 0;
    }
    // Single precision, rounded half to even: 1000 - 101 / 2 gives 950.
    Single sTrail = static_cast<Single>(f.EnergyTrail) - static_cast<Single>(amount) / 2.0f;
    f.EnergyTrail = CInt(sTrail);
  }
  if (f.EnergyTrail < 0) f.EnergyTrail = 0;
}

// Runs once per simulated tick of a tag match; does its work on every fourth
// call. The active fighter's trail closes in on its energy and the resting
// partner's energy climbs to its trail, 4 points a step, the last bit at once.
void RecoverEnergy(FightState& fld) {
  if (fld.LastTick.RecoverCount < 3) {
    fld.LastTick.RecoverCount = ToInteger(fld.LastTick.RecoverCount + 1);
    return;
  }
  fld.LastTick.RecoverCount = 0;
  for (Integer side = 1; side <= 2; ++side) {
    FighterRecord& a = ActiveFighter(fld, side);
    if (a.EnergyTrail > a.Energy + 4)
      a.EnergyTrail = ToInteger(a.EnergyTrail - 4);
    else
      a.EnergyTrail = a.Energy;
    FighterRecord& p = fld.Fighters(side, Mod(fld.ActiveMember(side), 2) + 1);
    if (p.EnergyTrail > p.Energy + 4)
      p.Energy = ToInteger(p.Energy + 4);
    else
      p.Energy = p.EnergyTrail;
  }
}
