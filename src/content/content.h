// Loading a match: the data-file readers (act.dat, spr.dat, fire.dat) with
// NextToken, the slot and effect picture loaders, the stage. NewGame, which
// sets up a match with them and plays it, is the match's (match/new_game.h).
#pragma once

#include <string>

#include "base/vb_types.h"

class frmFld;

// Cuts the first comma-separated token off strLine and returns it.
std::string NextToken(std::string& strLine);

// Read the changed slots' data files into Fighters and set every slot's start
// values. Errors raise VbError naming the file, line and token.
void LoadActions(frmFld& fld);
void LoadSprites(frmFld& fld);
void LoadFire(frmFld& fld);
// A slot's start-of-match values (stance, position, facing, power, energy;
// an empty member counts as defeated for the other side). Used by
// LoadActions and by the start of every later round of a match.
void PlaceAtMatchStart(frmFld& fld, int side, int member);

// Load the changed slots' pictures and the shared effects into their surfaces.
Integer LoadFighterSurfaces(frmFld& fld);
Integer LoadFireSurfaces(frmFld& fld);
Integer LoadEffectSurfaces(frmFld& fld);

// Creates a new Stage from the folder of slot (1, 1) and loads its pictures;
// a missing picture closes the game screen.
void LoadStage(frmFld& fld);
