// Loading a match: the data files of the slots whose character changed, every
// slot's start values, the slots' and the effects' pictures, the stage.
// NewGame (match/new_game.h) runs these in the game's order.
#pragma once

#include "base/vb_types.h"

class MatchState;

// Read the changed slots' data files into Fighters and set every slot's start
// values. Errors raise VbError naming the file, line and token.
void LoadActions(MatchState& fld);
void LoadSprites(MatchState& fld);
void LoadFire(MatchState& fld);
// A slot's start-of-match values (stance, position, facing, power, energy;
// an empty member counts as defeated for the other side). Used by
// LoadActions and by the start of every later round of a match.
void PlaceAtMatchStart(MatchState& fld, int side, int member);
// A slot's data files are read when its code differs from the code of the
// last snapshot and it is not "0" (an empty member keeps its old data).
bool SlotMustBeRead(const MatchState& fld, int side, int member);

// Load the changed slots' pictures and the shared effects into their surfaces.
Integer LoadFighterSurfaces(MatchState& fld);
Integer LoadFireSurfaces(MatchState& fld);
Integer LoadEffectSurfaces(MatchState& fld);

// Creates a new Stage from the folder of slot (1, 1) and loads its pictures;
// a missing picture closes the game screen.
void LoadStage(MatchState& fld);
