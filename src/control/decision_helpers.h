// What the keyboard and the computer decision steps share: checked Integer
// arithmetic on character data, sprite widths and body edges, the first-frame
// step of a newly started action, projectile starts and the sounds an action
// starts with. Used by ChooseAction and ComputerAction.
#pragma once

#include "base/vb_types.h"
#include "content/fighter.h"

struct ControlState;

// Integer sums and differences; Overflow when the result leaves -32768..32767,
// as the game's 16-bit arithmetic does.
Integer IntAdd(Integer nA, Integer nB);
Integer IntSub(Integer nA, Integer nB);
Integer IntAbs(Integer nValue);

// Facing 2 is right; anything else counts as left.
inline bool FacesRight(const FighterRecord& f) { return f.Facing == 2; }

// Right - Left of sprite s in the fighter's sprite table.
Integer SpriteWidth(const FighterRecord& f, Integer s);

// Stage x of the left edge of the body box of the sprite the fighter shows
// (CurSprite), for the facing it has.
Integer BodyEdge(const FighterRecord& f);

// Power gauge charge: 10 points, at most 125.
Integer ChargedPower(Integer nPower);

// 440 - DY of frame 1 of the fighter's current action.
Integer FirstFrameHeight(const FighterRecord& f);

// States 1 and 2 run on in a loop: the next frame, from the last back to 1.
void NextLoopFrame(FighterRecord& f);

// Frame 1 of a newly started action and its horizontal step: a left-facing
// fighter moves left by DX; a right-facing one moves right by DX, and unless
// a projectile move is involved (now or at the start of the tick, p) its
// front edge is kept in place when the sprite changes width.
void StepIntoFirstFrame(FighterRecord& f, const FighterRecord& p);

// x + DX + (width of the sprite p showed) - (width of frame 1's sprite of
// the fighter's current action): a right-facing fighter's front edge stays
// where it was when the sprite changes width.
Integer FrontEdgeX(const FighterRecord& f, const FighterRecord& p, Integer nDX);

// Start offset of a projectile: mirrored about X + 65 between the facings.
void StartProjectile(ProjectileRecord& fire, const FighterRecord& f);

// The fighter's own voice: side x 8 + ActiveMember(side) x 4 - 7.
Integer VoiceBuffer(const ControlState& fld, Integer side);

// Plays a sound buffer once, where the fight's sounds go.
void PlayControlSound(ControlState& fld, Integer dsbIndex);

// The computer's random command move: Int((ActionCount - 16) x r4 + 16),
// uniform over 16 .. ActionCount - 1. Computed exactly, so that r4 just below
// 1 never rounds up to ActionCount itself.
Integer RandomCommandMove(Integer nActionCount, Single r4);
