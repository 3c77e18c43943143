// The fight as data, part two: tick inputs. A fight reads input only as the
// key events of its fight keys, each tick's as one value: the keys that came
// before its gate opened (since the previous tick) and those a source hands
// over in the middle of the tick (recorded matches of older builds, the
// training dummy's playback; the tick itself lets no window events through).
// Every source makes them alike: the keyboard, pads and scripts through the
// game screen's key router, replays, the network, the training dummy.
// With the match's start (its saved state after set-up), the tick inputs of
// every tick and the keys after the last one determine the whole match.
// Recording, replays, the sync test and online play use these types.
#pragma once

#include <cstdint>
#include <vector>

#include "base/vb_types.h"

class frmFld;

// One key event as the fight keys receive it: a key-down or key-up with its
// key code, or the Esc character (the forfeit key).
struct TickKey {
  enum class Kind : std::uint8_t { Down, Up, Press };
  Kind What = Kind::Down;
  Integer Code = 0;  // key code (Down, Up) or character code (Press)
  bool operator==(const TickKey&) const = default;
};

// The input of one fight tick that ran past its gate.
struct TickInput {
  Long Now = 0;                // tick count at which the gate opened
  std::vector<TickKey> Before;  // keys delivered before the gate opened
  std::vector<TickKey> Mid;     // keys handed over in the middle of the tick
  bool operator==(const TickInput&) const = default;
};

// A whole match's input: its ticks in order, and the keys delivered after
// the last tick, before the fight loop ended.
struct FightInputs {
  std::vector<TickInput> Ticks;
  std::vector<TickKey> After;
  bool operator==(const FightInputs&) const = default;
};

// Whether a key event reaching the fight is part of its input; characters
// other than Esc change nothing in a fight and are left out.
bool IsTickKey(const TickKey& key);
// Hands the keys to the fight keys in order, while InFight is set; no window
// handler sees them.
void DeliverTickKeys(frmFld& fld, const std::vector<TickKey>& keys);
