// Round end, defeat and tag switching: CheckRoundEnd decides when a round is
// lost (knock-out or time up), Defeat records it and starts the loser's fall,
// SwitchMember brings a side's other member onto the field.
#include "base/vb_math.h"
#include "content/stage.h"
#include "fight/fight.h"
#include "fight/fight_geometry.h"

// A side's total when time runs out: both bars of both members in a single
// match, only Energy of both members in a tag match. Summed wide, as the
// totals are only compared.
static long long TimeUpTotal(FightState& fld, Integer side) {
  long long nTotal = 0;
  for (Integer member = 1; member <= 2; ++member) {
    const FighterRecord& f = fld.Fighters(side, member);
    nTotal += f.Energy;
    if (IsTrue(fld.SingleMode)) nTotal += f.EnergyTrail;
  }
  return nTotal;
}

bool MatchOver(const FightState& fld) { return fld.Knockouts(1) == 2 || fld.Knockouts(2) == 2 || fld.Timer < 1; }

// Once per simulated tick: time up (side 1 loses on equal totals), then the
// knock-outs; in a double knock-out side 1 falls.
void CheckRoundEnd(FightState& fld, FightSounds& sounds) {
  bool bDowned1 = IsTrue(fld.Downed(1));
  bool bDowned2 = IsTrue(fld.Downed(2));
  if (!bDowned1 && !bDowned2 && fld.Timer < 1) {
    if (TimeUpTotal(fld, 1) > TimeUpTotal(fld, 2)) {
      fld.Knockouts(1) = 1;
      Defeat(fld, sounds, 2);
    } else {
      fld.Knockouts(2) = 1;
      Defeat(fld, sounds, 1);
    }
    return;
  }
  Integer nTrail1 = ActiveFighter(fld, 1).EnergyTrail;
  Integer nTrail2 = ActiveFighter(fld, 2).EnergyTrail;
  if (!bDowned1 && nTrail1 == 0 && nTrail2 > 0)
    Defeat(fld, sounds, 1);
  else if (!bDowned2 && nTrail1 > 0 && nTrail2 == 0)
    Defeat(fld, sounds, 2);
  else if (!bDowned1 && !bDowned2 && nTrail1 == 0 && nTrail2 == 0)
    Defeat(fld, sounds, 1);
}

// The side's active fighter loses the round: a knock-out for the other side
// (its win voice on the second), the knock-out sound, and unless the loser
// lies in action 10 the winner's victory pose and the loser's fall. Called by
// CheckRoundEnd and by the Esc forfeit.
void Defeat(FightState& fld, FightSounds& sounds, Integer side) {
  Integer nWinSide = ToInteger(Mod(side, 2) + 1);
  FighterRecord& l = ActiveFighter(fld, side);
  l.EnergyTrail = 0;
  l.Energy = 0;
  fld.Knockouts(nWinSide) = ToInteger(fld.Knockouts(nWinSide) + 1);
  if (fld.Knockouts(nWinSide) == 2) sounds.Play(WinVoice(fld, nWinSide));
  sounds.Play(19);
  fld.Winner = nWinSide;
  if (l.State != action::KnockedDown) {
    FighterRecord& w = ActiveFighter(fld, nWinSide);
    w.State = 0;
    w.Frame = 1;
    l.State = 8;
    l.Frame = 1;
    l.Facing = l.X < w.X ? 2 : 1;
  }
  fld.Downed(side) = VbTrue;
}

// The side's other member comes in with the tag entrance (action 13 from
// frame 3, at the height of frame 5) from just outside the screen edge
// behind the fighter leaving, facing the opponent. Called between tag
// rounds and for a voluntary tag.
void SnapshotFighters(FightState& fld) { fld.PrevFighters = fld.Fighters; }

void SwitchMember(FightState& fld, Integer side) {
  fld.ActiveMember(side) = ToInteger(Mod(fld.ActiveMember(side), 2) + 1);
  FighterRecord& n = ActiveFighter(fld, side);
  const FighterRecord& o = RestingPartner(fld, side);
  const FighterRecord& e = ActiveFighter(fld, OtherSide(side));
  n.State = 13;
  n.Frame = 3;
  n.Facing = o.X < e.X ? 2 : 1;
  if (!fld.Stage) throw VbError(VbErrorCode::InvalidProcedureCall, "SwitchMember without a stage");
  n.X = ToInteger(static_cast<long long>(fld.Stage->BottomX) + (n.Facing == 2 ? -70 : 570));
  n.MoveDir = 1;
  const FrameRecord& entrance = n.Actions(action::TagEntrance).Frames(5);
  n.Y = ToInteger(440LL - entrance.DY);
  n.CurSprite = entrance.Sprite;
  n.HitFlag = VbFalse;
  SnapshotFighters(fld);
}
