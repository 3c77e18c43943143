// Tick inputs as values: a run of key events and the TickKeys it adds up to
// do the same to the fight, from any state the fight keys can be in; the
// events a value gives back add up to it again; equal values hash alike.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "control/control.h"
#include "control/control_state.h"
#include "control/tick_input.h"
#include "platform/keys.h"
#include "replay/fight_state.h"
#include "test_platform.h"

namespace {

class SoundLog : public FightSounds {
 public:
  void Play(Integer n) override { Log += "+" + std::to_string(n); }
  void Stop(Integer n) override { Log += "-" + std::to_string(n); }
  std::string Log;
};

// A fight as the fight keys see it, with the sounds it made.
struct KeyFight {
  TestPlatform Platform;
  SoundLog Sounds;
  ControlState Fld{Platform, Sounds};
};

TickKey Down(Integer code) { return {TickKey::Kind::Down, code}; }
TickKey Up(Integer code) { return {TickKey::Kind::Up, code}; }
constexpr TickKey Esc{TickKey::Kind::Press, vk::Escape};

TickKeys Sum(const std::vector<TickKey>& events) {
  TickKeys keys;
  for (const TickKey& key : events) keys.Add(key);
  return keys;
}

// The events one at a time, as the fight keys took them before tick inputs
// were values.
void HandOneByOne(ControlState& fld, const std::vector<TickKey>& events) {
  if (!IsTrue(fld.InFight)) return;
  for (const TickKey& key : events) {
    switch (key.What) {
      case TickKey::Kind::Down: FightKeyDown(fld, key.Code); break;
      case TickKey::Kind::Up: FightKeyUp(fld, key.Code); break;
      case TickKey::Kind::Press: ForfeitKeyPress(fld, key.Code); break;
    }
  }
}

// A small deterministic generator for the cases below.
struct Draw {
  std::uint32_t State;
  std::uint32_t Next(std::uint32_t n) {
    State = State * 1664525u + 1013904223u;
    return (State >> 8) % n;
  }
};

// Any state of the keys: touched or not, flags held or not (also held on an
// untouched fight, as a loaded state may have them), histories, ages, a
// forfeit allowed or not.
void RandomKeyState(ControlState& fld, Draw& draw) {
  fld.InFight = draw.Next(8) == 0 ? VbFalse : VbTrue;
  fld.KeyPressed = draw.Next(2) ? VbTrue : VbFalse;
  fld.SoundReloaded = draw.Next(3) ? VbTrue : VbFalse;
  for (Integer side = 1; side <= 2; ++side) {
    fld.ActiveMember(side) = static_cast<Integer>(1 + draw.Next(2));
    fld.Downed(side) = draw.Next(4) == 0 ? VbTrue : VbFalse;
    fld.InputAge(side) = static_cast<Integer>(draw.Next(4));
    fld.DownLatch(side) = draw.Next(2) ? VbTrue : VbFalse;
    for (auto* pHeld : {&fld.HeldUp, &fld.HeldDown, &fld.HeldLeft, &fld.HeldRight, &fld.HeldH1, &fld.HeldH2,
                        &fld.HeldF1, &fld.HeldF2})
      (*pHeld)(side) = draw.Next(2) ? VbTrue : VbFalse;
    for (int i = 1; i <= 5; ++i) fld.Fighters(side, fld.ActiveMember(side)).History(i) = draw.Next(2) ? "U" : "";
  }
}

// A run of events: fight keys of both sides (few of them, so that keys
// repeat), other keys, characters and Esc.
std::vector<TickKey> RandomEvents(Draw& draw) {
  std::vector<TickKey> events;
  const std::uint32_t nCount = draw.Next(14);
  for (std::uint32_t i = 0; i < nCount; ++i) {
    const std::uint32_t nWhat = draw.Next(20);
    if (nWhat == 0) events.push_back(Esc);
    else if (nWhat == 1) events.push_back({TickKey::Kind::Press, vk::Letter('q')});
    else if (nWhat == 2) events.push_back(Down(vk::Space));
    else if (nWhat == 3) events.push_back(Up(vk::Space));
    else {
      const Integer nCode = FightKeyCode(static_cast<int>(draw.Next(2) * 8 + draw.Next(4)));
      events.push_back(nWhat % 2 ? Down(nCode) : Up(nCode));
    }
  }
  return events;
}

std::vector<std::uint8_t> Saved(const ControlState& fld) {
  FightSnapshot snapshot;
  SaveFightState(fld, snapshot);
  return snapshot.Bytes;
}

std::string Describe(const std::vector<TickKey>& events) {
  std::string s;
  for (const TickKey& key : events) {
    s += key.What == TickKey::Kind::Down ? " down " : key.What == TickKey::Kind::Up ? " up " : " press ";
    s += std::to_string(key.Code);
  }
  return s;
}

TEST(TickKeys, AddUpToWhatTheirEventsDoToTheFight) {
  Draw draw{12345};
  for (int nCase = 0; nCase < 3000; ++nCase) {
    const std::uint32_t nStateSeed = draw.Next(1u << 20);
    const std::vector<TickKey> events = RandomEvents(draw);
    KeyFight byOne, byValue;
    Draw d1{nStateSeed}, d2{nStateSeed};
    RandomKeyState(byOne.Fld, d1);
    RandomKeyState(byValue.Fld, d2);
    HandOneByOne(byOne.Fld, events);
    ApplyTickKeys(byValue.Fld, Sum(events));
    ASSERT_EQ(Saved(byOne.Fld), Saved(byValue.Fld)) << "case " << nCase << ":" << Describe(events);
    ASSERT_EQ(byOne.Sounds.Log, byValue.Sounds.Log) << "case " << nCase << ":" << Describe(events);
  }
}

TEST(TickKeys, GiveBackEventsThatAddUpToThemAgain) {
  Draw draw{777};
  for (int nCase = 0; nCase < 3000; ++nCase) {
    const std::vector<TickKey> events = RandomEvents(draw);
    const TickKeys keys = Sum(events);
    std::vector<TickKey> back;
    keys.ForEachEvent([&back](const TickKey& key) { back.push_back(key); });
    ASSERT_EQ(Sum(back), keys) << Describe(events) << " gave back" << Describe(back);
    ASSERT_EQ(keys.Empty(), back.empty()) << Describe(events);
  }
}

struct KeysCase {
  const char* Name;
  std::vector<TickKey> Events;
  SideKeys Side2;  // what side 2's keys add up to
  bool OtherKey, Forfeit;
};

// Side 2 plays on the arrows, Home, Page Up, End and Page Down: key numbers
// Up 0, Down 1, Left 2, Right 3, H1 4, H2 5, F1 6, F2 7 within the side.
const KeysCase kKeysCases[] = {
    {"APressHoldsAndTaps", {Down(vk::Left)}, {{2}, 1, 0x04, 0x04, 0, 0}, false, false},
    {"APressAndItsReleaseTapAndLetGo", {Down(vk::Left), Up(vk::Left)}, {{2}, 1, 0x04, 0, 0x04, 0}, false, false},
    {"AReleaseBeforeAnyPressIsKeptApart", {Up(vk::Left)}, {{}, 0, 0, 0, 0, 0x04}, false, false},
    {"AReleaseAfterAnotherKeyCounts", {Down(vk::Space), Up(vk::Left)}, {{}, 0, 0, 0, 0x04, 0}, true, false},
    {"AReleaseAfterTheOtherSidesPressCounts",
     {Down(vk::Letter('w')), Up(vk::Left)},
     {{}, 0, 0, 0, 0x04, 0},
     false,
     false},
    {"APressAfterItsReleaseHolds", {Up(vk::Left), Down(vk::Left)}, {{2}, 1, 0x04, 0x04, 0, 0}, false, false},
    {"OnlyTheLastFiveTapsAreKept",
     {Down(vk::Up), Down(vk::Down), Down(vk::Left), Down(vk::Right), Down(vk::Home), Down(vk::End), Down(vk::Up)},
     {{2, 3, 4, 6, 0}, 5, 0x5F, 0x5F, 0, 0},
     false,
     false},
    {"EscForfeitsOnceAndOtherCharactersNothing",
     {Esc, {TickKey::Kind::Press, vk::Letter('q')}, Esc},
     {},
     false,
     true},
    {"AnOtherKeysReleaseIsNothing", {Up(vk::Space)}, {}, false, false},
};

class TickKeysOf : public ::testing::TestWithParam<KeysCase> {};

TEST_P(TickKeysOf, Events) {
  const KeysCase& c = GetParam();
  const TickKeys keys = Sum(c.Events);
  EXPECT_EQ(keys.Sides[1], c.Side2);
  EXPECT_EQ(keys.OtherKey, c.OtherKey);
  EXPECT_EQ(keys.Forfeit, c.Forfeit);
}

INSTANTIATE_TEST_SUITE_P(Runs, TickKeysOf, ::testing::ValuesIn(kKeysCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// The case the values are careful about: held flags on a fight no key has
// touched yet stay held through a release that comes before any press, and
// a press earlier in the same tick makes the release count.
TEST(TickKeys, AReleaseCountsOnlyOnATouchedFight) {
  for (const bool bPressFirst : {false, true}) {
    KeyFight f;
    f.Fld.InFight = VbTrue;
    f.Fld.HeldLeft(2) = VbTrue;
    std::vector<TickKey> events{Up(vk::Left)};
    if (bPressFirst) events.insert(events.begin(), Down(vk::Home));
    ApplyTickKeys(f.Fld, Sum(events));
    EXPECT_EQ(f.Fld.HeldLeft(2), bPressFirst ? VbFalse : VbTrue) << bPressFirst;
  }
}

TEST(TickKeys, EqualValuesHashAlike) {
  const TickKeys a = Sum({Down(vk::Left), Up(vk::Left), Down(vk::Home)});
  const TickKeys b = Sum({Up(vk::Left), Down(vk::Left), Up(vk::Left), Down(vk::Home), Up(vk::Space)});
  EXPECT_EQ(a, b);
  EXPECT_EQ(std::hash<TickKeys>()(a), std::hash<TickKeys>()(b));
  TickInput x{1000, a, {}}, y{1000, b, {}};
  EXPECT_EQ(std::hash<TickInput>()(x), std::hash<TickInput>()(y));
  // Different values: each single key of both sides, pressed or let go, and Esc.
  std::unordered_set<TickKeys> seen;
  for (int n = 0; n < FightKeyTotal; ++n) {
    seen.insert(TickKeys::Of(Down(FightKeyCode(n))));
    seen.insert(TickKeys::Of(Up(FightKeyCode(n))));
  }
  seen.insert(TickKeys::Of(Esc));
  seen.insert(TickKeys::Of(Down(vk::Space)));
  EXPECT_EQ(seen.size(), 2u * FightKeyTotal + 2);
}

}  // namespace
