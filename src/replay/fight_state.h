// Snapshots of the fight's state (FightState): every field its visitor
// walks (the live fields of the four fighter records and of their
// start-of-tick copy, the members in play, held keys, the stage's scroll and
// item, the random generator, the tick and clock counters) and nothing that
// is content: actions, sprites, pictures and sounds stay loaded as they are. Replays, the sync test and online play
// save, load and hash states through these calls; a state is loaded into
// the match it was saved from (the same content loaded by NewGame).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fight/fight_state.h"

// The size of every saved state in bytes (one format; replay files carry
// their format version).
constexpr std::size_t FightStateBytes = 644;
// The bytes before the round fields, which come last: a state saved before
// matches had rounds has only these. The state of a match of one round
// hashes over these alone, so it hashes as it did then.
constexpr std::size_t OneRoundStateBytes = 638;

// A saved fight state: a fixed-size little-endian record of FightStateBytes
// bytes. A value type: copy it, keep it in a ring, send it.
struct FightSnapshot {
  std::vector<std::uint8_t> Bytes;
};

// Saves the running match's state into saved (its memory is reused).
void SaveFightState(const FightState& state, FightSnapshot& saved);
// Puts a saved state back into the match: every saved field of the game
// state, the fighter records, the stage and the random generator. False
// (and nothing changed) when saved is not a state of this format.
bool LoadFightState(FightState& state, const FightSnapshot& saved);
// Hands the saved state's memory back.
void FreeFightState(FightSnapshot& saved);

// A state saved before matches had rounds (OneRoundStateBytes) as a state
// of this format: a match of one round, no round won. False for any other size.
bool ExtendOneRoundState(FightSnapshot& saved);

// The state hash: 64-bit XXH3 of the saved bytes (of a match of one round:
// of its first OneRoundStateBytes).
std::uint64_t FightStateHash(const FightSnapshot& saved);
// The hash of the match's state as it stands (saves into scratch).
std::uint64_t CurrentFightStateHash(const FightState& state, FightSnapshot& scratch);

// A field's name as messages give it: "Fighters(2,1).X", "BlowPos(1,2)".
std::string FightStateFieldName(const FieldGroup& group, const char* szName, int i1 = 0, int i2 = 0);

// The names of the fields whose values differ between two saved states,
// each with both values, e.g. "Fighters(2,1).X 412 / 398" (at most nLimit).
// state is any fight state (only the shape of the field list is used).
std::vector<std::string> FightStateDifferences(const FightState& state, const FightSnapshot& a, const FightSnapshot& b,
                                               std::size_t nLimit = 20);
