// The fight keys: each press of a side's key pushes its token into the
// command history of the side's active fighter and sets the held flag; a
// release clears the flag. The fight tick ages the histories so that a
// command stays usable for two ticks after the side's last key.
#include <string>

#include "base/fixed_string.h"
#include "control/control.h"
#include "control/control_state.h"
#include "fight/fight.h"
#include "fight/fight_geometry.h"
#include "platform/keys.h"

namespace {

enum class HeldKey { Up, Down, Left, Right, H1, H2, F1, F2 };

struct FightKey {
  Integer KeyCode;
  Integer Side;
  const char* Token;
  HeldKey Held;
};

// Side 1 plays on W A S D and R T F G, side 2 on the arrows and Home,
// Page Up, End, Page Down.
constexpr FightKey FightKeys[] = {
    {vk::Letter('w'), 1, "U", HeldKey::Up},       {vk::Letter('s'), 1, "D", HeldKey::Down},
    {vk::Letter('a'), 1, "L", HeldKey::Left},     {vk::Letter('d'), 1, "R", HeldKey::Right},
    {vk::Letter('r'), 1, "H1", HeldKey::H1},      {vk::Letter('t'), 1, "H2", HeldKey::H2},
    {vk::Letter('f'), 1, "F1", HeldKey::F1},      {vk::Letter('g'), 1, "F2", HeldKey::F2},
    {vk::Up, 2, "U", HeldKey::Up},                {vk::Down, 2, "D", HeldKey::Down},
    {vk::Left, 2, "L", HeldKey::Left},            {vk::Right, 2, "R", HeldKey::Right},
    {vk::Home, 2, "H1", HeldKey::H1},             {vk::PageUp, 2, "H2", HeldKey::H2},
    {vk::End, 2, "F1", HeldKey::F1},              {vk::PageDown, 2, "F2", HeldKey::F2},
};

const FightKey* FindFightKey(Integer KeyCode) {
  for (const FightKey& key : FightKeys) {
    if (key.KeyCode == KeyCode) return &key;
  }
  return nullptr;
}

VbArray<Integer, 1, 2>& HeldFlags(ControlState& fld, HeldKey held) {
  switch (held) {
    case HeldKey::Up: return fld.HeldUp;
    case HeldKey::Down: return fld.HeldDown;
    case HeldKey::Left: return fld.HeldLeft;
    case HeldKey::Right: return fld.HeldRight;
    case HeldKey::H1: return fld.HeldH1;
    case HeldKey::H2: return fld.HeldH2;
    case HeldKey::F1: return fld.HeldF1;
    case HeldKey::F2: break;
  }
  return fld.HeldF2;
}

VbArray<FixedString<2>, 1, 5>& ActiveHistory(ControlState& fld, Integer side) {
  return ActiveFighter(fld, side).History;
}

}  // namespace

Integer FightKeyCode(int nKey) {
  constexpr int nTotal = static_cast<int>(sizeof FightKeys / sizeof FightKeys[0]);
  static_assert(nTotal == FightKeyTotal);
  return nKey >= 0 && nKey < nTotal ? FightKeys[nKey].KeyCode : Integer{0};
}

int FightKeyNumber(Integer KeyCode) {
  const FightKey* pKey = FindFightKey(KeyCode);
  return pKey ? static_cast<int>(pKey - FightKeys) : -1;
}

// Any key marks the fight as touched; a fight key also pushes its token,
// sets its held flag (Down latches too, for the next decision) and makes the
// side's history young again.
void FightKeyDown(ControlState& fld, Integer KeyCode) {
  fld.KeyPressed = VbTrue;
  const FightKey* pKey = FindFightKey(KeyCode);
  if (!pKey) return;
  PushCommand(fld, pKey->Side, pKey->Token);
  HeldFlags(fld, pKey->Held)(pKey->Side) = VbTrue;
  if (pKey->Held == HeldKey::Down) fld.DownLatch(pKey->Side) = VbTrue;
  fld.InputAge(pKey->Side) = 0;
}

void ForfeitKeyPress(ControlState& fld, Integer KeyAscii) {
  if (KeyAscii != vk::Escape || !IsTrue(fld.SoundReloaded)) return;
  // A round already lost by either side cannot be forfeited: a second
  // knock-out from one round would skip side 2's partner or overshoot the
  // count that ends the match, and after side 1's defeat it would take the
  // round, or the match, from side 2, which has just won it.
  if (IsTrue(fld.Downed(1)) || IsTrue(fld.Downed(2))) return;
  Defeat(fld, fld.Sounds, 2);
}

void ReleaseFightKeys(ControlState& fld, Integer side) {
  for (HeldKey held : {HeldKey::Up, HeldKey::Down, HeldKey::Left, HeldKey::Right, HeldKey::H1, HeldKey::H2,
                       HeldKey::F1, HeldKey::F2})
    HeldFlags(fld, held)(side) = VbFalse;
  fld.DownLatch(side) = VbFalse;
}

// Releases only count once a key was pressed in this fight; the Down latch
// stays set until the side's next decision.
void FightKeyUp(ControlState& fld, Integer KeyCode) {
  if (!IsTrue(fld.InFight) || !IsTrue(fld.KeyPressed)) return;
  const FightKey* pKey = FindFightKey(KeyCode);
  if (!pKey) return;
  HeldFlags(fld, pKey->Held)(pKey->Side) = VbFalse;
}

// Newest token in slot 1; the oldest of the five is lost.
void PushCommand(ControlState& fld, Integer side, const std::string& token) {
  auto& history = ActiveHistory(fld, side);
  for (int i = 5; i >= 2; --i) history(i) = history(i - 1);
  history(1) = TrimSpaces(token);
}

void ClearCommands(ControlState& fld, Integer side) { ActiveHistory(fld, side).Fill(FixedString<2>()); }

// Whether the key occurs in any of the five slots (case-sensitive, the
// slot's padding included).
bool HasCommand(ControlState& fld, Integer side, const std::string& key) {
  const std::string strKey = TrimSpaces(key);
  auto& history = ActiveHistory(fld, side);
  for (int i = 1; i <= 5; ++i) {
    if (history(i).Str().find(strKey) != std::string::npos) return true;
  }
  return false;
}

// Once per fight tick, before the picture: a side that pressed nothing for
// three ticks finds its history empty. The age stops counting at 3, all the
// rules need.
void AgeCommands(ControlState& fld) {
  for (Integer side = 1; side <= 2; ++side) {
    if (fld.InputAge(side) < 3) ++fld.InputAge(side);
    if (fld.InputAge(side) > 2) ClearCommands(fld, side);
  }
}
