// A tick's input as a value. The fight keys receive key events (a key-down
// or key-up with its code, the Esc character); what a run of them does to
// the fight is held by TickKeys, a small fixed-size value: for each side
// which of its eight keys were pressed, which are held or let go after the
// run, and the side's last taps (the command history keeps five), and
// whether another key touched the fight or Esc forfeited. Any run of events
// and the value it adds up to do the same to the fight, so every source
// (keyboard, pads and scripts through the game screen's key router,
// replays, the network, the training dummy) hands its keys over as
// TickKeys, and a TickInput is one tick's: the keys before its gate and
// those handed over in its middle.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "base/vb_types.h"

struct ControlState;

// One key event as the fight keys receive it: a key-down or key-up with its
// key code, or a character (only Esc, the forfeit key, counts).
struct TickKey {
  enum class Kind : std::uint8_t { Down, Up, Press };
  Kind What = Kind::Down;
  Integer Code = 0;  // key code (Down, Up) or character code (Press)
  bool operator==(const TickKey&) const = default;
};

// What a run of key events did to one side's eight fight keys, each named by
// its number within the side (0..7: Up, Down, Left, Right, H1, H2, F1, F2;
// FightKeyCode(n) is side 1's, FightKeyCode(n + 8) side 2's) and as bit n of
// the masks.
struct SideKeys {
  // Taps older than the last five leave nothing in the command history.
  static constexpr int MaxTaps = 5;
  std::array<std::uint8_t, MaxTaps> Taps{};  // the last taps, oldest first (unused slots 0)
  std::uint8_t TapCount = 0;                 // taps kept, 0..MaxTaps
  std::uint8_t Pressed = 0;                  // keys pressed at least once
  std::uint8_t Held = 0;                     // keys whose last event was a press
  std::uint8_t Released = 0;                 // let go last, after some key was pressed
  // Let go before any key was pressed in the run: such a release counts only
  // when the fight was touched before.
  std::uint8_t ReleasedUntouched = 0;
  bool operator==(const SideKeys&) const = default;
};

struct TickKeys {
  std::array<SideKeys, 2> Sides{};  // [side - 1]
  bool OtherKey = false;            // a key that is no fight key went down: the fight is touched
  bool Forfeit = false;             // the Esc character: side 2 forfeits the round

  // The key code a value's other key is given back as (no fight key's).
  static constexpr Integer OtherKeyCode = 0;

  // Adds a key event after those already in.
  void Add(const TickKey& key);
  // A value of one key event.
  static TickKeys Of(const TickKey& key);

  // No event of any effect.
  bool Empty() const { return *this == TickKeys(); }
  // Whether any key went down (a fight key or another).
  bool AnyPressed() const { return OtherKey || Sides[0].Pressed != 0 || Sides[1].Pressed != 0; }

  // Key events that add up to this value again, in a fixed order: the
  // releases before any press, the other key, each side's presses (those
  // pushed out of the last taps first, then the taps), the releases, Esc.
  // For one side (1 or 2) only that side's keys, and Esc for side 2.
  void ForEachEvent(const std::function<void(const TickKey&)>& fn) const;
  void ForEachSideEvent(int nSide, const std::function<void(const TickKey&)>& fn) const;
  // At most this many events a side gives back: a release of each key,
  // presses pushed out of the taps (of keys not among them), the taps, Esc.
  static constexpr int MaxSideEvents = 8 + 7 + SideKeys::MaxTaps + 1;

  bool operator==(const TickKeys&) const = default;
};

// The input of one fight tick that ran past its gate.
struct TickInput {
  Long Now = 0;     // tick count at which the gate opened
  TickKeys Before;  // keys delivered before the gate opened
  TickKeys Mid;     // keys handed over in the middle of the tick
  bool operator==(const TickInput&) const = default;
};

// Hands the keys to the fight keys, while InFight is set; no window handler
// sees them. The same as handing over the events they were made of.
void ApplyTickKeys(ControlState& fld, const TickKeys& keys);

template <>
struct std::hash<TickKeys> {
  std::size_t operator()(const TickKeys& keys) const noexcept;
};
template <>
struct std::hash<TickInput> {
  std::size_t operator()(const TickInput& input) const noexcept;
};
