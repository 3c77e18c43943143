// The game's sound bank: the menu bank (buffers 21..28) always, the fight
// bank (music, effects, the four fighters' voices) while a match is on.
#pragma once

class MatchState;

void LoadSounds(MatchState& fld);
