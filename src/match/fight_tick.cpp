// The fight tick: one step of a running match, the only place where time
// advances in the fight. NewGame calls it over and over; each call first asks
// the gate whether a new tick is due, then finishes a round that is over,
// ages the commands, draws the scene, steps the round clock, lets the
// fighters play on or decide, and resolves throws, hits and separation.
#include "match/fight_tick.h"

#include <cstdint>
#include <string>

#include "base/vb_math.h"
#include "content/content.h"
#include "control/control.h"
#include "draw/draw.h"
#include "fight/fight.h"
#include "fight/fight_decisions.h"
#include "fight/fight_geometry.h"
#include "match/match_rounds.h"
#include "match/sound_bank.h"
#include "match/match_state.h"
#include "shell/tick_gate.h"

const FightTickCalls& FightTickCalls::Game() {
  static const FightTickCalls calls{::AgeCommands, ::LoadSounds, ::DrawScene,
                                    ::SnapshotFighters, ::ChooseAction, ::ComputerAction, nullptr};
  return calls;
}

namespace {

// A defeated fighter's fall has finished. Either the match is over
// (its last picture stays for 29 held ticks) or the defeated side's other
// member comes in, while the winner stands again.
void FinishRound(MatchState& fld, const FightTickCalls& calls) {
  if (MatchOver(fld)) {
    if (!RoundWinsMatch(fld)) {
      StartNextRound(fld);
      return;
    }
    fld.SoundReloaded = VbFalse;
    fld.Sounds.Stop(0);
    fld.TickSkip = 30;
    return;
  }
  fld.RoundOver = VbFalse;
  if (IsTrue(fld.Downed(1))) {
    fld.Downed(1) = VbFalse;
    FighterRecord& w = ActiveFighter(fld, 2);
    w.State = 2;
    w.Frame = 1;
    SwitchMember(fld, 1);
  } else {
    fld.Downed(2) = VbFalse;
    calls.LoadSounds(fld);  // restarts the fight music
    FighterRecord& w = ActiveFighter(fld, 1);
    w.State = 2;
    w.Frame = 1;
    SwitchMember(fld, 2);
  }
}

// The round clock loses a second whenever a tick that gets this far falls
// into a later whole second of the tick count. The count is read unsigned,
// so that it keeps counting up when it passes the signed limit (after 24.8
// days), and a second far below the last one means the counter wrapped
// (after 49.7 days): that is a later second too.
void StepRoundClock(MatchState& fld, Long now) {
  constexpr Long HalfTheSeconds = 2147483;  // 2^32 ms / 1000 / 2
  Long nSecond = static_cast<Long>(static_cast<std::uint32_t>(now) / 1000u);
  if (nSecond > fld.ClockSecond || static_cast<long long>(fld.ClockSecond) - nSecond > HalfTheSeconds) {
    fld.ClockSecond = nSecond;
    if (fld.Timer > 0) fld.Timer = ToInteger(fld.Timer - 1);
  }
}

// The fight's decisions through the tick's calls: fighter control, or a
// test's recorders.
class TickDecisions final : public FightDecisions {
 public:
  TickDecisions(MatchState& fld, const FightTickCalls& calls) : m_Fld(fld), m_Calls(calls) {}
  bool ChooseAction(Integer side) override { return m_Calls.ChooseAction(m_Fld, side); }
  bool ComputerAction(Integer side) override { return m_Calls.ComputerAction(m_Fld, side); }

 private:
  MatchState& m_Fld;
  const FightTickCalls& m_Calls;
};

// Fight pictures in a row that may fail before the match is given up: about
// three seconds at 130 ms a tick. A picture that fails stops the fight logic
// of its tick (the clock, the fighters, even Esc), so a match whose picture
// can never be drawn would otherwise hang for ever.
constexpr int MaxFailedPictures = 24;

// Ends the match through NewGame's own failure handling, naming what could
// not be drawn.
[[noreturn]] void GiveUpMatch(const MatchState& fld) {
  throw VbError(VbErrorCode::ApplicationDefined,
                "the match is given up: its picture could not be drawn " + std::to_string(fld.FailedPictures) +
                    " times in a row (" + fld.PictureFault + ")");
}

// Everything of a tick after its gate opened at now: the hold, the finished
// round, then drawing and the fight logic.
void RunTick(MatchState& fld, const FightTickCalls& calls, Long now) {
  if (fld.TickSkip < 0) {
    fld.TickSkip = 0;
  } else if (fld.TickSkip > 1) {
    fld.TickSkip = ToInteger(fld.TickSkip - 1);
    return;
  }
  fld.Sys.ParkPointer();
  if (IsTrue(fld.RoundOver)) {
    FinishRound(fld, calls);
    return;
  }
  calls.AgeCommands(fld);
  if (!IsTrue(fld.SoundReloaded)) {
    calls.LoadSounds(fld);
    fld.SoundReloaded = VbTrue;
  }
  if (!calls.DrawScene(fld)) {
    if (fld.FailedPictures >= MaxFailedPictures) GiveUpMatch(fld);
    return;
  }
  StepRoundClock(fld, now);
  if (calls.MidTickKeys) calls.MidTickKeys(fld);
  calls.SnapshotFighters(fld);
  if (!IsTrue(fld.SingleMode)) RecoverEnergy(fld);
  for (Integer side = 1; side <= 2; ++side) {
    if (IsTrue(fld.HitPause(side))) {
      fld.HitPause(side) = VbFalse;
      return;
    }
  }
  CheckRoundEnd(fld, fld.Sounds);

  TickDecisions decisions(fld, calls);
  if (!PlaySides(fld, decisions)) {
    // A decision failed: the match ends.
    fld.SoundReloaded = VbFalse;
    fld.TickSkip = 1;
    return;
  }
  KeepApart(fld);
  if (!CheckThrow(fld, fld.Sounds)) CheckHit(fld, fld.Sounds);
  KeepApart(fld);
}

std::string FighterJson(const FighterRecord& f) {
  std::string s = "{\"code\":" + Trace::Str(f.Code.Trimmed());
  s += ",\"state\":" + Trace::Num(f.State);
  s += ",\"frame\":" + Trace::Num(f.Frame);
  s += ",\"x\":" + Trace::Num(f.X);
  s += ",\"y\":" + Trace::Num(f.Y);
  s += ",\"facing\":" + Trace::Num(f.Facing);
  s += ",\"energy\":" + Trace::Num(f.Energy);
  s += ",\"trail\":" + Trace::Num(f.EnergyTrail);
  s += ",\"power\":" + Trace::Num(f.Power);
  s += ",\"hit\":" + Trace::Bool(IsTrue(f.HitFlag));
  s += "}";
  return s;
}

}  // namespace

void TraceFightTick(MatchState& fld) {
  Trace& trace = fld.Sys.GetTrace();
  if (!trace.Enabled()) return;
  std::string strFighters = "[";
  for (std::size_t e = 0; e < FighterTable::Size; ++e) {
    if (e > 0) strFighters += ",";
    strFighters += FighterJson(fld.Fighters.Element(e));
  }
  strFighters += "]";
  trace.Event("tick", {{"n", Trace::Num(fld.FightTicksRun)},
                       {"timer", Trace::Num(fld.Timer)},
                       {"active", "[" + Trace::Num(fld.ActiveMember(1)) + "," + Trace::Num(fld.ActiveMember(2)) + "]"},
                       {"knockouts", "[" + Trace::Num(fld.Knockouts(1)) + "," + Trace::Num(fld.Knockouts(2)) + "]"},
                       {"fighters", strFighters}});
}

void FightTickWith(MatchState& fld, const FightTickCalls& calls) {
  Long now = 0;
  if (!TickGateNoPark(fld.Sys, fld.Clock, fld.LastTick.Fight, fld.FightInterval, now)) return;
  FightTickAt(fld, calls, now);
}

void FightTickAt(MatchState& fld, const FightTickCalls& calls, Long now) {
  fld.LastTick.Fight = now;
  ++fld.FightTicksRun;
  try {
    RunTick(fld, calls, now);
  } catch (...) {
    TraceFightTick(fld);
    throw;
  }
  TraceFightTick(fld);
}

// One step of a running match, at most once per FightInterval.
void FightTick(MatchState& fld) { FightTickWith(fld, FightTickCalls::Game()); }
