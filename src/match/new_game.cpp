// NewGame: sets up a match from four character codes, loads what changed
// since the last match (data files, pictures) and always a new stage, and
// with PlayMatch True runs the fight loop until the fight tick ends it.
// Called at start-up to preload without playing, and by StartMatch.
#include "match/new_game.h"

#include <malloc.h>

#include <exception>
#include <string>

#include "match/match_state.h"
#include "base/fixed_string.h"
#include "base/vb_math.h"
#include "content/content.h"
#include "control/control.h"
#include "fight/fight.h"
#include "match/fight_tick.h"
#include "match/load_match.h"
#include "match/match_pause.h"
#include "match/match_rules.h"
#include "match/smooth_motion.h"

void SetRoundStartValues(MatchState& fld) {
  fld.RoundOver = VbFalse;
  fld.KeyPressed = VbFalse;
  fld.BlowTicks = 0;
  fld.BigBlowTicks = 0;
  fld.Timer = 99;
  fld.ClockSecond = 0;
  fld.FightCaption = 20;
}

namespace {

// What the last moments of the previous match left live: a hit spark still
// showing, a pending hit pause, keys still held. A match starts without them.
void ClearLastMatchLeftovers(MatchState& fld) {
  for (Integer side = 1; side <= 2; ++side) {
    for (Integer member = 1; member <= 2; ++member) fld.Fighters(side, member).HitFlag = VbFalse;
    fld.HitPause(side) = VbFalse;
    ReleaseFightKeys(fld, side);
  }
  fld.FireHitTicks = 0;
}

// A run-time error of the fight comes from the data of the characters in
// it: the message names their folders and the tick, after what the error
// itself says.
std::string InTheFight(const MatchState& fld, const std::string& strWhere, bool bFromData) {
  std::string strFolders;
  for (int side = 1; side <= 2; ++side) {
    for (int member = 1; member <= 2; ++member) {
      const std::string strCode = fld.Codes(side, member).Str();
      if (strCode == "0" || strFolders.find("c" + strCode + "/") != std::string::npos) continue;
      strFolders += (strFolders.empty() ? "c" : ", c") + strCode + "/";
    }
  }
  return (strWhere.empty() ? std::string() : strWhere + "; ") + "in fight tick " +
         std::to_string(fld.FightTicksRun) + " of " + strFolders +
         (bFromData ? ": a value of their act.dat, spr.dat or fire.dat the fight cannot use" : "");
}

// The set-up from the codes on, and the match; errors leave through
// exceptions. A picture that cannot be loaded stops the set-up with 1.
Integer SetUpAndPlay(MatchState& fld, const std::string& Code11, const std::string& Code12,
                     const std::string& Code21, const std::string& Code22, Integer PlayMatch,
                     Integer ControlArg, bool& bLoaded) {
  fld.Codes(1, 1) = TrimSpaces(Code11);
  fld.Codes(1, 2) = TrimSpaces(Code12);
  fld.Codes(2, 1) = TrimSpaces(Code21);
  fld.Codes(2, 2) = TrimSpaces(Code22);
  // Only side 1's second member decides a single match.
  fld.SingleMode = Flag(TrimSpaces(Code12) == "0");

  fld.Control(1) = ControlArg;
  fld.Control(2) = 0;
  // Quick matches from the command line choose who plays which side.
  if (fld.Options.TwoPlayers) fld.Control(1) = 0;
  if (fld.Options.Cpu2) fld.Control(2) = VbTrue;

  for (int side = 1; side <= 2; ++side) {
    fld.Downed(side) = VbFalse;
    fld.InputAge(side) = 0;
    fld.ActiveMember(side) = 1;
    ClearCommands(fld, static_cast<Integer>(side));
    fld.Knockouts(side) = 0;
    fld.DamageScale(side) = 1.2f;
    fld.CpuRate(side) = ComputerChanceScale(fld.Options.Level);  // 1 on normal
    for (int member = 1; member <= 2; ++member) fld.Fighters(side, member).Code = fld.Codes(side, member);
  }

  fld.SoundReloaded = VbFalse;
  fld.TickSkip = 0;
  SetRoundStartValues(fld);
  fld.FailedPictures = 0;
  fld.RoundsToWin = fld.OneRoundMatches ? 1 : static_cast<Integer>((MatchRounds(fld) + 1) / 2);
  fld.RoundWins.Fill(0);
  ClearLastMatchLeftovers(fld);
  const Single dDraw = fld.Rng.Rnd() * 100.0f;
  fld.CaptionFromLeft = Flag(Mod(static_cast<Long>(Int(dDraw)), 2) != 0);

  LoadActions(fld);
  LoadSprites(fld);
  LoadFire(fld);
  if (!IsTrue(LoadFighterSurfaces(fld))) return 1;
  if (!IsTrue(LoadFireSurfaces(fld))) return 1;
  if (!IsTrue(LoadEffectSurfaces(fld))) return 1;
  LoadStage(fld);
  SnapshotFighters(fld);
  // Decoding pictures leaves large freed blocks behind; hand them back
  // before the match runs.
  malloc_trim(0);
  bLoaded = true;
  fld.MatchLoaded();

  if (IsTrue(PlayMatch)) {
    const SmoothMotionScope smooth(fld);
    try {
      if (!fld.RunOwnFight()) {
        while (fld.TickSkip != 1) {
          FightTick(fld);
          fld.Sys.Idle();
          PassQuitForfeit(fld);
        }
      }
    } catch (const VbError& e) {
      // A match given up for its pictures has said why already.
      throw VbError(e.Code(), InTheFight(fld, e.Where(), e.Code() != VbErrorCode::ApplicationDefined));
    }
    // A match left by a failed decision has no winner, whatever an
    // earlier round or match left in Winner.
    fld.MatchDecided = MatchOver(fld);
    if (!fld.MatchDecided) fld.Winner = 0;
  }
  return fld.Winner;
}

}  // namespace

Integer NewGame(MatchState& fld, const std::string& Code11, const std::string& Code12, const std::string& Code21,
                const std::string& Code22, Integer PlayMatch, Integer ControlArg) {
  fld.FightTicksRun = 0;
  fld.MatchDecided = false;
  fld.MatchAbandoned = false;
  fld.PauseMenu = PauseMenuState();
  fld.Sys.ParkPointer();
  Integer result = 1;
  bool bLoaded = false;
  fld.FightInterval = FightTickMs;
  try {
    result = SetUpAndPlay(fld, Code11, Code12, Code21, Code22, PlayMatch, ControlArg, bLoaded);
  } catch (const VbError& e) {
    fld.Sys.MessageBox("NewGame", e.what());
  } catch (const std::exception& e) {
    fld.Sys.MessageBox("NewGame", e.what());
  }
  // A match that ended during a single step leaves no pause behind.
  EndMatchPace(fld);
  fld.PauseMenu = PauseMenuState();
  const std::string strCodes =
      fld.Codes(1, 1).Str() + fld.Codes(1, 2).Str() + fld.Codes(2, 1).Str() + fld.Codes(2, 2).Str();
  // A load without a match (the start-up's preload) and a match that could
  // not be loaded say so after the fields every match has.
  Trace& trace = fld.Sys.GetTrace();
  if (!bLoaded)
    trace.Event("match", {{"codes", Trace::Str(strCodes)}, {"winner", Trace::Num(result)}, {"loaded", Trace::Bool(false)}});
  else if (!IsTrue(PlayMatch))
    trace.Event("match", {{"codes", Trace::Str(strCodes)}, {"winner", Trace::Num(result)}, {"preload", Trace::Bool(true)}});
  else
    trace.Event("match", {{"codes", Trace::Str(strCodes)}, {"winner", Trace::Num(result)}});
  return result;
}
