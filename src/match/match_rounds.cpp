// A match that is the best of several rounds: the round that the round-end
// rules decided is counted for its winner, and unless that wins the match
// every fighter goes back to its start with full energy for the next round,
// which opens with the round-start caption as the match did.
#include "match/match_rounds.h"

#include "match/match_state.h"
#include "base/vb_math.h"
#include "content/content.h"
#include "control/control.h"
#include "fight/fight.h"
#include "match/load_match.h"
#include "match/new_game.h"

bool RoundWinsMatch(MatchState& fld) {
  if (fld.RoundsToWin <= 1) return true;
  const Integer nWinner = fld.Winner == 1 ? 1 : 2;
  fld.RoundWins(nWinner) = ToInteger(fld.RoundWins(nWinner) + 1);
  fld.Sys.GetTrace().Event("round", {{"n", Trace::Num(fld.RoundWins(1) + fld.RoundWins(2))},
                                     {"winner", Trace::Num(nWinner)}});
  return fld.RoundWins(nWinner) >= fld.RoundsToWin;
}

// What the match's set-up gives every round: the sides' round state, the
// fighters at their start, the clock and the caption. The fight music plays
// on, held keys stay held.
void StartNextRound(MatchState& fld) {
  for (Integer side = 1; side <= 2; ++side) {
    fld.Downed(side) = VbFalse;
    fld.InputAge(side) = 0;
    fld.ActiveMember(side) = 1;
    fld.Knockouts(side) = 0;
    fld.HitPause(side) = VbFalse;
  }
  for (Integer side = 1; side <= 2; ++side) {
    ClearCommands(fld, side);
    for (Integer member = 1; member <= 2; ++member) {
      PlaceAtMatchStart(fld, side, member);
      FighterRecord& f = fld.Fighters(side, member);
      f.Y = ToInteger(440 - f.Actions(2).Frames(1).DY);
      f.MoveDir = 0;
      f.HitFlag = VbFalse;
    }
  }
  SetRoundStartValues(fld);
  fld.FireHitTicks = 0;
  SnapshotFighters(fld);
}
