// The fight as data: FightState holds everything a running match changes
// (the four fighter records and their start-of-tick copy, the members in
// play, held keys and latches, downs and knock-outs, the clock, the sparks,
// the stage's scroll and item, the random generator) and its visitor,
// VisitFightState, walks it field by field in the order of the saved bytes.
// Content (actions, pictures, sounds) is not part of it. The visitor binds
// the struct's members by position, so a member added here does not compile
// until the visitor saves it (or says why not).
#pragma once

#include <memory>

#include "base/fixed_string.h"
#include "base/vb_array.h"
#include "base/vb_random.h"
#include "base/vb_types.h"
#include "content/fighter.h"
#include "content/stage.h"

// Last run times of the gated activities (milliseconds of the tick count).
struct LastTickRecord {
  Long Select = 0;
  Long Wait = 0;
  Long Menu = 0;
  Long Result = 0;
  Long Fight = 0;
  Integer RecoverCount = 0;  // call counter of RecoverEnergy, 0..3
};

struct FightState {
  FightState() {
    ActiveMember.Fill(1);
    DamageScale.Fill(1.2f);
    CpuRate.Fill(1.0f);
    Codes.Fill(FixedString<1>());
  }

  Integer InFight = VbFalse;
  VbArray<Integer, 1, 2> ActiveMember;
  Integer TickSkip = 0;
  Integer FightCaption = 0;
  Integer CaptionFromLeft = VbFalse;
  VbArray<Integer, 1, 2> InputAge;
  Integer KeyPressed = VbFalse;
  VbArray<Integer, 1, 2> HeldDown, HeldLeft, HeldRight, HeldUp, HeldH1, HeldH2, HeldF1, HeldF2;
  VbArray<Integer, 1, 2> DownLatch;
  Integer SoundReloaded = VbFalse;
  VbArray<Integer, 1, 2> Downed;
  Integer RoundOver = VbFalse;
  VbArray<Integer, 1, 2> Knockouts;
  Integer Winner = 0;
  VbArray<Single, 1, 2> DamageScale;
  VbArray<Single, 1, 2> CpuRate;
  VbArray<Integer, 1, 2> HitPause;
  Integer HitToggle = 0;
  Integer Timer = 99;
  Long ClockSecond = 0;
  Integer SingleMode = VbFalse;
  Integer BlowTicks = 0;
  Integer BigBlowTicks = 0;
  VbArray2<Integer, 1, 2, 1, 2> BlowPos;
  VbArray<Integer, 1, 2> BigBlowPos;
  VbArray<Integer, 1, 2> FireHitPos;
  Integer FireHitTicks = 0;
  LastTickRecord LastTick;
  VbArray<Integer, 1, 2> Control;
  VbArray2<FixedString<1>, 1, 2, 1, 2> Codes;
  Integer FightInterval = 50;
  long long FightTicksRun = 0;  // fight ticks past the gate in this match (trace "n")
  int FailedPictures = 0;       // fight pictures in a row that could not be drawn
  VbRandom Rng;                 // the game's one random generator
  FighterTable Fighters;
  FighterTable PrevFighters;
  std::unique_ptr<CBack> Stage;
  // A match that is the best of several rounds. Saved last, so that a
  // match of one round saves the bytes states had before matches had rounds.
  Integer RoundsToWin = 1;           // rounds a side must win to take the match: 1, 2 or 3
  VbArray<Integer, 1, 2> RoundWins;  // rounds won so far in this match, by side
};

// Where a field lives, for naming it: a table with up to two indices.
struct FieldGroup {
  const char* Table = nullptr;
  int Index1 = 0, Index2 = 0;
};

// A visitor V has: operator()(name, value[, index1[, index2]]) for every
// number or text field, Random(generator) and Group(where the next fields
// live). F is FighterRecord or const FighterRecord.
template <class V, class F>
void VisitFighter(V& v, F& f) {
  v("Code", f.Code);
  v("State", f.State);
  v("Frame", f.Frame);
  v("X", f.X);
  v("Y", f.Y);
  v("StageWidth", f.StageWidth);
  v("Fire1.XOff", f.Fire1.XOff);
  v("Fire1.Y", f.Fire1.Y);
  v("Fire2.XOff", f.Fire2.XOff);
  v("Fire2.Y", f.Fire2.Y);
  v("FireImage", f.FireImage);
  for (int i = 1; i <= 5; ++i) v("History", f.History(i), i);
  v("HitX", f.HitX);
  v("HitY", f.HitY);
  v("Facing", f.Facing);
  v("MoveDir", f.MoveDir);
  v("EnergyTrail", f.EnergyTrail);
  v("Energy", f.Energy);
  v("Power", f.Power);
  v("HitFlag", f.HitFlag);
  v("CurSprite", f.CurSprite);
}

// The stage's live fields (its folder and head are content).
template <class V, class S>
void VisitStage(V& v, S& s) {
  v("Flash", s.Flash);
  v("ItemX", s.ItemX);
  v("ItemY", s.ItemY);
  v("ItemW", s.ItemW);
  v("ItemH", s.ItemH);
  v("BottomX", s.BottomX);
  v("BottomW", s.BottomW);
  v("BottomH", s.BottomH);
  v("BackNo", s.BackNo);
  v("BottomNo", s.BottomNo);
  v("BottomNow", s.BottomNow);
  v("BackNow", s.BackNow);
  v("ItemDir", s.ItemDir);
  v("ItemBounce", s.ItemBounce);
  v("ItemRows", s.ItemRows);
  v("ItemRow", s.ItemRow);
  v("ItemWait", s.ItemWait);
  v("ItemBaseY", s.ItemBaseY);
  v("ItemSpeedX", s.ItemSpeedX);
  v("ItemSpeedY", s.ItemSpeedY);
  v("ItemDelay", s.ItemDelay);
}

template <class V, class A>
void VisitSides(V& v, const char* szName, A& values) {
  for (int side = 1; side <= 2; ++side) v(szName, values(side), side);
}

// Every saved field of a FightState (S is FightState or const FightState),
// in the order of the saved bytes.
template <class V, class S>
void VisitFightState(V& v, S& state) {
  auto& [InFight, ActiveMember, TickSkip, FightCaption, CaptionFromLeft, InputAge, KeyPressed, HeldDown, HeldLeft,
         HeldRight, HeldUp, HeldH1, HeldH2, HeldF1, HeldF2, DownLatch, SoundReloaded, Downed, RoundOver, Knockouts,
         Winner, DamageScale, CpuRate, HitPause, HitToggle, Timer, ClockSecond, SingleMode, BlowTicks, BigBlowTicks,
         BlowPos, BigBlowPos, FireHitPos, FireHitTicks, LastTick, Control, Codes, FightInterval, FightTicksRun,
         FailedPictures, Rng, Fighters, PrevFighters, Stage, RoundsToWin, RoundWins] = state;
  v("InFight", InFight);
  VisitSides(v, "ActiveMember", ActiveMember);
  v("TickSkip", TickSkip);
  v("FightCaption", FightCaption);
  v("CaptionFromLeft", CaptionFromLeft);
  VisitSides(v, "InputAge", InputAge);
  v("KeyPressed", KeyPressed);
  VisitSides(v, "HeldDown", HeldDown);
  VisitSides(v, "HeldLeft", HeldLeft);
  VisitSides(v, "HeldRight", HeldRight);
  VisitSides(v, "HeldUp", HeldUp);
  VisitSides(v, "HeldH1", HeldH1);
  VisitSides(v, "HeldH2", HeldH2);
  VisitSides(v, "HeldF1", HeldF1);
  VisitSides(v, "HeldF2", HeldF2);
  VisitSides(v, "DownLatch", DownLatch);
  v("SoundReloaded", SoundReloaded);
  VisitSides(v, "Downed", Downed);
  v("RoundOver", RoundOver);
  VisitSides(v, "Knockouts", Knockouts);
  v("Winner", Winner);
  VisitSides(v, "DamageScale", DamageScale);
  VisitSides(v, "CpuRate", CpuRate);
  VisitSides(v, "HitPause", HitPause);
  v("HitToggle", HitToggle);
  v("Timer", Timer);
  v("ClockSecond", ClockSecond);
  v("SingleMode", SingleMode);
  v("BlowTicks", BlowTicks);
  v("BigBlowTicks", BigBlowTicks);
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 2; ++j) v("BlowPos", BlowPos(i, j), i, j);
  VisitSides(v, "BigBlowPos", BigBlowPos);
  VisitSides(v, "FireHitPos", FireHitPos);
  v("FireHitTicks", FireHitTicks);
  // The gates of the screens (Select, Wait, Menu, Result) do not run during
  // a match; only the fight's own gate and the recovery counter are saved.
  auto& [SelectGate, WaitGate, MenuGate, ResultGate, FightGate, RecoverCount] = LastTick;
  (void)SelectGate, (void)WaitGate, (void)MenuGate, (void)ResultGate;
  v("LastTick.Fight", FightGate);
  v("LastTick.RecoverCount", RecoverCount);
  VisitSides(v, "Control", Control);
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 2; ++j) v("Codes", Codes(i, j), i, j);
  v("FightInterval", FightInterval);
  v("FightTicksRun", FightTicksRun);
  v("FailedPictures", FailedPictures);
  v.Random(Rng);
  for (int member = 1; member <= 2; ++member)
    for (int side = 1; side <= 2; ++side) {
      v.Group({"Fighters", side, member});
      VisitFighter(v, Fighters(side, member));
      v.Group({"PrevFighters", side, member});
      VisitFighter(v, PrevFighters(side, member));
    }
  v.Group({"Stage"});
  // Before a stage is loaded its fields are saved as a fresh stage's; a
  // state is loaded only into a match with its stage.
  CBack noStage;
  if (Stage) VisitStage(v, *Stage);
  else VisitStage(v, noStage);
  v.Group({});
  v("RoundsToWin", RoundsToWin);
  VisitSides(v, "RoundWins", RoundWins);
}
