// The fighter record: one fighter's character data (actions, frames, sprite
// rectangles with body and attack boxes, two projectiles) and its live state
// in a match. The game keeps four of them in Fighters and a copy in
// PrevFighters; every simulation and drawing step works on these.
#pragma once

#include "base/fixed_string.h"
#include "base/vb_array.h"
#include "base/vb_types.h"

// One image step of a projectile: its attack box inside the image and its
// movement per tick of flight.
struct StepRecord {
  Integer BoxX1 = 0, BoxY1 = 0, BoxX2 = 0, BoxY2 = 0;
  Integer Rise = 0;
  Integer Advance = 0;
  bool operator==(const StepRecord&) const = default;
};

struct ProjectileRecord {
  Integer Mirror = 0;  // flag
  Integer Count = 0;
  Integer Life = 0;
  Integer W = 0, H = 0;
  Integer XOff = 0;  // live
  Integer Y = 0;     // live
  Integer X0 = 0, Y0 = 0;
  VbArray<StepRecord, 1, 3> Steps;
  bool operator==(const ProjectileRecord&) const = default;
};

struct FrameRecord {
  Integer Sprite = 0;
  Integer DY = 0;
  Integer DX = 0;
  Integer Damage1 = 0;
  Integer Damage2 = 0;
  Integer Guard1 = 0;  // flag
  Integer Guard2 = 0;  // flag
  bool operator==(const FrameRecord&) const = default;
};

struct ActionRecord {
  Integer FrameCount = 0;
  Integer KeyCount = 0;
  VbArray<FixedString<2>, 1, 5> Keys;
  VbArray<FrameRecord, 1, 30> Frames;
  bool operator==(const ActionRecord&) const = default;
};

struct SpriteRecord {
  Integer N1 = 0;
  Integer Left = 0, Top = 0, Right = 0, Bottom = 0;
  Integer BodyX1 = 0, BodyY1 = 0, BodyX2 = 0, BodyY2 = 0;
  Integer AtkX1 = 0, AtkY1 = 0, AtkX2 = 0, AtkY2 = 0;
  bool operator==(const SpriteRecord&) const = default;
};

// Action numbers with a fixed role in every character (a fighter's State);
// the other numbers from 15 up are the character's command moves.
namespace action {
constexpr Integer VictoryPose = 0;     // plays once and holds its last frame
constexpr Integer Charge = 1;          // power charge: holds its last frame
constexpr Integer Stance = 2;          // every fighter's first action
constexpr Integer Crouch = 3;
constexpr Integer Guard = 4;           // standing
constexpr Integer CrouchGuard = 5;
constexpr Integer Walk = 6;
constexpr Integer Stagger = 7;         // after a hit
constexpr Integer Fall = 8;            // after a defeat
constexpr Integer KnockedDown = 10;    // knocked down, and being thrown
constexpr Integer Jump = 11;
constexpr Integer JumpHand = 12;       // a jump with a hand attack
constexpr Integer JumpFoot = 13;       // a jump with a foot attack; also the tag entrance
constexpr Integer TagEntrance = 13;
constexpr Integer Throwing = 14;
constexpr Integer FirstCommandMove = 15;
constexpr Integer SuperMove = 15;      // with projectile 2 (Fire2)
constexpr Integer SoundMove = 17;      // a command move with its own sound
constexpr Integer ThrowAttempt = 18;
constexpr Integer CrouchAttack1 = 20;  // the crouching attacks
constexpr Integer CrouchAttack2 = 21;
constexpr Integer ProjectileMove = 22;  // with projectile 1 (Fire1)
}  // namespace action

struct FighterRecord {
  FixedString<1> Code;
  FixedString<20> Name;
  Integer State = 0;
  Integer Frame = 0;
  Integer X = 0;
  Integer Y = 0;
  Integer StageWidth = 0;
  Integer ActValue6 = 0, ActValue7 = 0;
  ProjectileRecord Fire1;  // thrown by action 22
  ProjectileRecord Fire2;  // thrown by action 15
  Integer FireImage = 0;
  Integer ActionCount = 0;
  VbArray<ActionRecord, 0, 30> Actions;
  Integer SpriteCount = 0;
  VbArray<SpriteRecord, 1, 40> Sprites;
  VbArray<FixedString<2>, 1, 5> History;
  Long HitX = 0, HitY = 0;
  Integer Facing = 0;   // 2 facing right, 1 facing left
  Integer MoveDir = 0;  // 0 none, 1 forward, 2 backward
  Integer EnergyTrail = 0;
  Integer Energy = 0;
  Integer Power = 0;
  Integer HitFlag = 0;  // flag
  Single CpuRateA = 0, CpuRateB = 0;
  Integer ThrowRange = 0;
  Integer CurSprite = 0;
  bool operator==(const FighterRecord&) const = default;
};

// Fighters(side, member), element order (1,1), (2,1), (1,2), (2,2).
using FighterTable = VbArray2<FighterRecord, 1, 2, 1, 2>;
