// Tick inputs as values: adding key events up, giving them back as events,
// handing them to the fight keys.
#include "control/tick_input.h"

#include "control/control.h"
#include "control/control_state.h"
#include "platform/keys.h"

namespace {

constexpr int KeysPerSide = FightKeyTotal / 2;

constexpr std::uint8_t Bit(int n) { return static_cast<std::uint8_t>(1u << n); }

void PushTap(SideKeys& side, int nKey) {
  if (side.TapCount == SideKeys::MaxTaps) {
    for (int i = 1; i < SideKeys::MaxTaps; ++i) side.Taps[i - 1] = side.Taps[i];
    --side.TapCount;
  }
  side.Taps[side.TapCount++] = static_cast<std::uint8_t>(nKey);
}

Integer SideKeyCode(int nSide, int nKey) { return FightKeyCode((nSide - 1) * KeysPerSide + nKey); }

void ForEachRelease(int nSide, std::uint8_t nKeys, const std::function<void(const TickKey&)>& fn) {
  for (int n = 0; n < KeysPerSide; ++n)
    if (nKeys & Bit(n)) fn({TickKey::Kind::Up, SideKeyCode(nSide, n)});
}

// The presses of a side: first those of keys pushed out of the last taps
// (they leave nothing in the history), then the taps in order.
void ForEachPress(int nSide, const SideKeys& side, const std::function<void(const TickKey&)>& fn) {
  std::uint8_t nTapped = 0;
  for (int i = 0; i < side.TapCount; ++i) nTapped |= Bit(side.Taps[i]);
  for (int n = 0; n < KeysPerSide; ++n)
    if ((side.Pressed & ~nTapped) & Bit(n)) fn({TickKey::Kind::Down, SideKeyCode(nSide, n)});
  for (int i = 0; i < side.TapCount; ++i) fn({TickKey::Kind::Down, SideKeyCode(nSide, side.Taps[i])});
}

std::size_t Mix(std::size_t nHash, std::uint64_t n) {
  // FNV-1a, a byte at a time.
  for (int i = 0; i < 8; ++i) {
    nHash ^= static_cast<std::size_t>((n >> (8 * i)) & 0xFF);
    nHash *= static_cast<std::size_t>(1099511628211ull);
  }
  return nHash;
}

}  // namespace

// A press holds its key and taps it; a release after any press lets its key
// go; a release before any press only counts if the fight was touched
// before, which the value cannot know, so it is kept apart.
void TickKeys::Add(const TickKey& key) {
  if (key.What == TickKey::Kind::Press) {
    if (key.Code == vk::Escape) Forfeit = true;
    return;
  }
  const int nNumber = FightKeyNumber(key.Code);
  if (nNumber < 0) {
    if (key.What == TickKey::Kind::Down) OtherKey = true;
    return;
  }
  SideKeys& side = Sides[static_cast<std::size_t>(nNumber / KeysPerSide)];
  const int nKey = nNumber % KeysPerSide;
  const std::uint8_t nBit = Bit(nKey);
  if (key.What == TickKey::Kind::Down) {
    side.Pressed |= nBit;
    side.Held |= nBit;
    side.Released &= static_cast<std::uint8_t>(~nBit);
    side.ReleasedUntouched &= static_cast<std::uint8_t>(~nBit);
    PushTap(side, nKey);
  } else if (AnyPressed()) {
    side.Held &= static_cast<std::uint8_t>(~nBit);
    side.Released |= nBit;
    side.ReleasedUntouched &= static_cast<std::uint8_t>(~nBit);
  } else {
    side.ReleasedUntouched |= nBit;
  }
}

TickKeys TickKeys::Of(const TickKey& key) {
  TickKeys keys;
  keys.Add(key);
  return keys;
}

void TickKeys::ForEachEvent(const std::function<void(const TickKey&)>& fn) const {
  for (int nSide = 1; nSide <= 2; ++nSide) ForEachRelease(nSide, Sides[nSide - 1].ReleasedUntouched, fn);
  if (OtherKey) fn({TickKey::Kind::Down, OtherKeyCode});
  for (int nSide = 1; nSide <= 2; ++nSide) ForEachPress(nSide, Sides[nSide - 1], fn);
  for (int nSide = 1; nSide <= 2; ++nSide) ForEachRelease(nSide, Sides[nSide - 1].Released, fn);
  if (Forfeit) fn({TickKey::Kind::Press, vk::Escape});
}

void TickKeys::ForEachSideEvent(int nSide, const std::function<void(const TickKey&)>& fn) const {
  if (nSide < 1 || nSide > 2) return;
  const SideKeys& side = Sides[static_cast<std::size_t>(nSide - 1)];
  ForEachRelease(nSide, side.ReleasedUntouched, fn);
  ForEachPress(nSide, side, fn);
  ForEachRelease(nSide, side.Released, fn);
  if (Forfeit && nSide == 2) fn({TickKey::Kind::Press, vk::Escape});
}

// The events given back do to the fight what the events the value was made
// of did, so the fight keys' own rules apply them.
void ApplyTickKeys(ControlState& fld, const TickKeys& keys) {
  if (!IsTrue(fld.InFight)) return;
  keys.ForEachEvent([&fld](const TickKey& key) {
    switch (key.What) {
      case TickKey::Kind::Down: FightKeyDown(fld, key.Code); break;
      case TickKey::Kind::Up: FightKeyUp(fld, key.Code); break;
      case TickKey::Kind::Press: ForfeitKeyPress(fld, key.Code); break;
    }
  });
}

std::size_t std::hash<TickKeys>::operator()(const TickKeys& keys) const noexcept {
  std::size_t nHash = static_cast<std::size_t>(14695981039346656037ull);
  for (const SideKeys& side : keys.Sides) {
    std::uint64_t nTaps = 0;
    for (std::uint8_t nTap : side.Taps) nTaps = nTaps << 8 | nTap;
    nHash = Mix(nHash, nTaps);
    const std::uint64_t nMasks = static_cast<std::uint64_t>(side.Pressed) | static_cast<std::uint64_t>(side.Held) << 8 |
                                 static_cast<std::uint64_t>(side.Released) << 16 |
                                 static_cast<std::uint64_t>(side.ReleasedUntouched) << 24;
    nHash = Mix(nHash, nMasks << 8 | side.TapCount);
  }
  return Mix(nHash, static_cast<std::uint64_t>(keys.OtherKey) | static_cast<std::uint64_t>(keys.Forfeit) << 1);
}

std::size_t std::hash<TickInput>::operator()(const TickInput& input) const noexcept {
  const std::hash<TickKeys> hashKeys;
  std::size_t nHash = Mix(static_cast<std::size_t>(14695981039346656037ull), static_cast<std::uint32_t>(input.Now));
  nHash = Mix(nHash, hashKeys(input.Before));
  return Mix(nHash, hashKeys(input.Mid));
}
