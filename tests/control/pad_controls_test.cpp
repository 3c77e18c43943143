// Gamepads and remapped keys through the headless harness: a match played
// from pad lines, or from keys the player chose, gives exactly the fight of
// the same match on the game's own keys; a pad pulled out while a button is
// held lets the key go. And the pads' rules on their own: sides, dead zone,
// releases after a change of side.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/pad_controls.h"
#include "controls_fixture.h"
#include "platform/keys.h"

namespace {

using controlsfix::PlayMatch;
using controlsfix::Scratch;

struct SameFight {
  const char* Name;
  const char* Keys;    // the match on the game's own keys
  const char* Other;   // the same match from pads or chosen keys
  const char* Config;  // the settings file of the second run, if any
  const char* Extra;   // one more option of both runs, if any
};

constexpr const char* TwoSidesKeys =
    "2000 down D\n3300 up D\n3400 tap R\n3700 tap G\n3900 down Left\n4400 up Left\n4500 tap End\n"
    "4650 tap Home\n5000 tap S\n5010 tap D\n5020 tap T\n6000 tap PageDown\n7000 down A\n7900 up A\n8200 tap F\n"
    "9000 quit\n";

const SameFight g_SameFights[] = {
    {"pads_for_both_sides", TwoSidesKeys,
     "0 pad 1 add\n0 pad 2 add\n2000 pad 1 down dpright\n3300 pad 1 up dpright\n3400 pad 1 down x\n"
     "3420 pad 1 up x\n3700 pad 1 down b\n3720 pad 1 up b\n3900 pad 2 axis leftx -32768\n4400 pad 2 axis leftx 0\n"
     "4500 pad 2 down a\n4520 pad 2 up a\n4650 pad 2 down x\n4670 pad 2 up x\n5000 pad 1 axis lefty 20000\n"
     "5020 pad 1 axis lefty 100\n5010 pad 1 down dpright\n5030 pad 1 up dpright\n5020 pad 1 down y\n"
     "5040 pad 1 up y\n6000 pad 2 down b\n6020 pad 2 up b\n7000 pad 1 down dpleft\n7900 pad 1 up dpleft\n"
     "8200 pad 1 down a\n8220 pad 1 up a\n9000 quit\n",
     nullptr, "--two-players"},
    {"the_stick_inside_its_dead_zone_does_nothing", "2000 tap R\n9000 quit\n",
     "0 pad 1 add\n1000 pad 1 axis leftx 13000\n1500 pad 1 axis lefty -13000\n2000 pad 1 down x\n2020 pad 1 up x\n"
     "9000 quit\n",
     nullptr, "--two-players"},
    {"one_pad_with_the_computer_plays_side_2", "2000 down Left\n2600 up Left\n3000 tap Home\n9000 quit\n",
     "0 pad 1 add\n2000 pad 1 down dpleft\n2600 pad 1 up dpleft\n3000 pad 1 down x\n3020 pad 1 up x\n9000 quit\n",
     nullptr, nullptr},
    {"pad_swap_gives_the_first_pad_side_2", "2000 down Left\n2600 up Left\n3000 tap Home\n9000 quit\n",
     "0 pad 1 add\n0 pad 2 add\n2000 pad 1 down dpleft\n2600 pad 1 up dpleft\n3000 pad 1 down x\n"
     "3020 pad 1 up x\n9000 quit\n",
     nullptr, "--two-players --pad-swap"},
    {"a_pad_pulled_out_lets_its_keys_go", "3000 down D\n3000 down S\n4000 up D\n4000 up S\n9000 quit\n",
     "0 pad 1 add\n3000 pad 1 down dpright\n3000 pad 1 axis lefty 32767\n4000 pad 1 remove\n9000 quit\n", nullptr,
     "--two-players"},
    {"remapped_keys_drive_the_fighters", TwoSidesKeys,
     "2000 down L\n3300 up L\n3400 tap J\n3700 tap G\n3900 down Left\n4400 up Left\n4500 tap End\n"
     "4650 tap 7\n5000 tap K\n5010 tap L\n5020 tap T\n6000 tap PageDown\n7000 down Space\n7900 up Space\n"
     "8200 tap F\n9000 quit\n",
     "[side1]\nleft = Space\nright = L\ndown = K\nlight_punch = J\n[side2]\nlight_punch = 7\n", "--two-players"},
    {"a_key_whose_action_moved_does_nothing", "9000 quit\n", "4000 tap R\n4400 down D\n5400 up D\n9000 quit\n",
     "[side1]\nlight_punch = J\nright = L\n", "--two-players"},
};

class SameFightCases : public ::testing::TestWithParam<SameFight> {
 protected:
  void SetUp() override {
    if (controlsfix::DefaultPack().empty()) GTEST_SKIP() << "the default content pack is not built";
  }
};

std::vector<std::string> Words(const char* szText) {
  std::vector<std::string> words;
  std::string strWord;
  for (const char* p = szText ? szText : ""; *p; ++p) {
    if (*p == ' ') {
      if (!strWord.empty()) words.push_back(strWord);
      strWord.clear();
    } else {
      strWord += *p;
    }
  }
  if (!strWord.empty()) words.push_back(strWord);
  return words;
}

TEST_P(SameFightCases, GiveTheSameTicks) {
  const SameFight& c = GetParam();
  Scratch scratch;
  std::vector<std::string> extra = Words(c.Extra);
  const auto keys = PlayMatch(scratch, "keys", c.Keys, extra);
  ASSERT_EQ(keys.Result.ExitStatus, 0) << keys.Result.Err;
  if (c.Config) {
    extra.push_back("--config");
    extra.push_back(scratch.Write("tagfight.ini", c.Config));
  }
  const auto other = PlayMatch(scratch, "other", c.Other, extra);
  ASSERT_EQ(other.Result.ExitStatus, 0) << other.Result.Err;
  EXPECT_EQ(other.Result.Err, "");
  ASSERT_GT(keys.Ticks().size(), 40u);
  // The first tick that differs, rather than the whole fight.
  std::vector<std::string> otherTicks = other.Ticks(), keyTicks = keys.Ticks();
  ASSERT_EQ(otherTicks.size(), keyTicks.size());
  for (std::size_t i = 0; i < keyTicks.size(); ++i) ASSERT_EQ(otherTicks[i], keyTicks[i]) << "tick " << i + 1;
}

INSTANTIATE_TEST_SUITE_P(Controls, SameFightCases, ::testing::ValuesIn(g_SameFights),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(PadControls, KeysOfADifferentFightAreNotTheSame) {
  // The comparison above can tell fights apart: a punch more is seen.
  if (controlsfix::DefaultPack().empty()) GTEST_SKIP() << "the default content pack is not built";
  Scratch scratch;
  const auto plain = PlayMatch(scratch, "plain", "9000 quit\n", {"--two-players"});
  const auto punch = PlayMatch(scratch, "punch", "0 pad 1 add\n4000 pad 1 down x\n9000 quit\n", {"--two-players"});
  EXPECT_NE(plain.Ticks(), punch.Ticks());
}

PadEvent Event(PadEvent::Kind what, int nPad, PadButton button = PadButton::None) {
  PadEvent e;
  e.What = what;
  e.Pad = nPad;
  e.Button = button;
  return e;
}

TEST(PadControls, AReleaseGivesTheKeyOfItsPressAfterAChangeOfSide) {
  PadControls pads;
  pads.Handle(Event(PadEvent::Kind::Add, 3), false);
  std::vector<PadKey> down = pads.Handle(Event(PadEvent::Kind::Down, 3, PadButton::X), false);
  ASSERT_EQ(down.size(), 1u);
  EXPECT_EQ(down[0].KeyCode, vk::Home);  // side 2's light punch
  // Now two players: the same pad is side 1, but the held key is side 2's.
  std::vector<PadKey> up = pads.Handle(Event(PadEvent::Kind::Up, 3, PadButton::X), true);
  ASSERT_EQ(up.size(), 1u);
  EXPECT_FALSE(up[0].Down);
  EXPECT_EQ(up[0].KeyCode, vk::Home);
}

TEST(PadControls, SidesFollowTheOrderThePadsCameIn) {
  struct Case {
    std::vector<int> Added;
    int Removed;
    bool TwoPlayers, Swap;
    std::vector<int> Sides;  // of pads 1, 2, 3
  };
  const Case cases[] = {
      {{1}, 0, false, false, {2, 0, 0}},       {{1, 2}, 0, true, false, {1, 2, 0}},
      {{2, 1}, 0, true, false, {2, 1, 0}},     {{1, 2, 3}, 1, true, false, {0, 1, 2}},
      {{1, 2}, 0, true, true, {2, 1, 0}},      {{1}, 0, true, false, {1, 0, 0}},
      {{1, 2}, 0, false, false, {2, 0, 0}},
  };
  for (const Case& c : cases) {
    PadControls pads;
    pads.SetSwap(c.Swap);
    for (int n : c.Added) pads.Handle(Event(PadEvent::Kind::Add, n), c.TwoPlayers);
    if (c.Removed) pads.Handle(Event(PadEvent::Kind::Remove, c.Removed), c.TwoPlayers);
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(pads.SideOf(n, c.TwoPlayers), c.Sides[n - 1]) << "pad " << n;
  }
}

TEST(PadControls, StartAndBackAreEnterAndEscOnEverySide) {
  PadControls pads;
  pads.Handle(Event(PadEvent::Kind::Add, 1), true);
  pads.Handle(Event(PadEvent::Kind::Add, 2), true);
  EXPECT_EQ(pads.Handle(Event(PadEvent::Kind::Down, 2, PadButton::Start), true)[0].KeyCode, vk::PadStart);
  EXPECT_EQ(pads.Handle(Event(PadEvent::Kind::Down, 1, PadButton::Back), true)[0].KeyCode, vk::Escape);
  // A third pad has no side: its buttons give nothing but Start and Back.
  pads.Handle(Event(PadEvent::Kind::Add, 3), true);
  EXPECT_TRUE(pads.Handle(Event(PadEvent::Kind::Down, 3, PadButton::X), true).empty());
  // Events of a pad never added are ignored.
  EXPECT_TRUE(pads.Handle(Event(PadEvent::Kind::Down, 9, PadButton::X), true).empty());
}

TEST(KeyRemap, DefaultsChangeNothingAndSwapsGoBothWays) {
  KeyRemap remap;
  for (Integer n = 0; n < 256; ++n) ASSERT_EQ(remap.GameKey(n), n);
  std::vector<std::string> problems;
  remap.SetBindings(ParseSettings("[side1]\nlight_punch = T\nheavy_punch = R\nup = I\n", "x.ini", problems));
  EXPECT_EQ(remap.GameKey(vk::Letter('t')), vk::Letter('r'));
  EXPECT_EQ(remap.GameKey(vk::Letter('r')), vk::Letter('t'));
  EXPECT_EQ(remap.GameKey(vk::Letter('i')), vk::Letter('w'));
  EXPECT_EQ(remap.GameKey(vk::Letter('w')), 0);
  EXPECT_EQ(remap.GameKey(vk::Up), vk::Up);
  EXPECT_EQ(remap.GameKey(vk::Escape), vk::Escape);
}

}  // namespace
