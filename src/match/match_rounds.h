// A match that is the best of several rounds: the fight tick's finished
// round asks these before it ends the match. Used by match/fight_tick.cpp.
#pragma once

class MatchState;

// Counts the round that MatchOver decided for Winner (traced as a "round"
// event) and says whether it wins the match. Always true for a match of one
// round, which traces nothing.
bool RoundWinsMatch(MatchState& fld);
// The next round of a match of several rounds: every fighter back at its
// start with full energy, the clock at 99, and the round-start caption.
void StartNextRound(MatchState& fld);
