// Drawing one picture of the fight: stage and camera, shadows and fighters,
// projectiles and sparks, status display and faces, round-start caption.
// FightTick calls DrawScene once per tick, before any fighter moves.
#pragma once

#include "base/vb_types.h"

struct DrawState;

// Composes and shows one picture; true when the fight logic may run this
// tick (false while a step failed or the round-start caption runs). Holds
// the fighters at most 460 apart first.
bool DrawScene(DrawState& fld);
// Moves the camera, draws background, item and floor; false when a blit
// failed or on any run-time failure. A flash item ends it before the floor,
// with true.
bool DrawStage(DrawState& fld);
// Fixes each fighter's CurSprite for the tick and draws the two shadows.
bool DrawShadows(DrawState& fld);
// Wraps finished animations and draws the fighters (attackers and guards in
// front) with their hit sparks; false on a failed blit or run-time failure.
bool DrawFighters(DrawState& fld);
// The pair of sparks of two projectiles that cancelled each other.
bool DrawBlowSparks(DrawState& fld);
// The projectiles thrown by actions 22 and 15.
bool DrawProjectiles(DrawState& fld);
// The sparks of a projectile that landed or was stopped; false on a failed
// blit or run-time failure.
bool DrawHitSparks(DrawState& fld);
// Status frame, energy bars, power gauges and the round clock.
bool DrawStatus(DrawState& fld);
// One clock digit with its top left corner at (x, y).
bool DrawDigit(DrawState& fld, Integer digit, Long x, Long y);
// The portraits in the top corners (partners only in team matches).
bool DrawFaces(DrawState& fld);
// Places the caption for FightCaption and starts the gong; always true.
bool RunBanner(DrawState& fld);
// A match of several rounds: the rounds won beside the energy bars, and
// "ROUND N" while the round-start caption runs. Pixels only, drawn into the
// finished picture; nothing in a match of one round.
void DrawRoundMarks(DrawState& fld);
// The caption at slide position step 2..19; other steps draw nothing.
void DrawBanner(DrawState& fld, Integer step);
