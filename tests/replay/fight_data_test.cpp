// The fight as data on the default content pack: a recorded match played
// back from its start state and tick inputs alone gives the same tick
// events; the sync test finds no fault in real matches and finds one when a
// tick depends on something outside the saved state; saved states name
// their differing fields; ticks without output leave picture, sound and
// trace alone but record their sounds.
#include <gtest/gtest.h>

#include "base/vb_random.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "config/settings.h"
#include "content_fixtures.h"
#include "control/control.h"
#include "fight_data_fixture.h"
#include "platform/keys.h"
#include "replay/advance_tick.h"
#include "replay/fight_state.h"
#include "replay/record_fight.h"
#include "replay/sync_test.h"
#include "app/game_state.h"
#include "match/match_pause.h"

namespace {

using fightdata::MatchRun;
namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

using fightdata::MatchSetUp;

// Plays the recorded match from its start state and inputs.
void PlayBack(frmFld& fld, const FightSnapshot& start, const FightInputs& inputs) {
  ASSERT_TRUE(LoadFightState(fld, start));
  for (const TickInput& tick : inputs.Ticks) AdvanceFightTick(fld, tick);
  ApplyTickKeys(fld, inputs.After);
}

struct RecordCase {
  const char* Name;
  MatchSetUp SetUp;
};

// Side 2 (arrows, Home, Page Up, End, Page Down) and side 1 (W A S D R T F G)
// pressing, holding and releasing keys, an unlisted key, and the forfeit key.
const char* kSide2Keys =
    "900 down Left\n1500 up Left\n1600 tap Home\n1700 tap Home\n1750 tap End\n2100 down Down\n2400 tap PageUp\n"
    "2600 up Down\n3000 down Right\n3300 tap PageDown\n3400 up Right\n4000 tap Q\n5200 tap End\n6000 tap Esc\n"
    "9000 down Up\n9100 up Up\n9500 tap Home\n";
const char* kBothSides =
    "900 down Left\n950 down A\n1500 up Left\n1600 tap Home\n1610 tap R\n1700 tap F\n2100 down S\n2400 tap T\n"
    "2600 up S\n3000 down D\n3300 tap G\n3400 up D\n3500 up A\n4000 tap PageDown\n7000 tap Esc\n";

const RecordCase kRecordCases[] = {
    {"SingleComputers", {"a0b0", 3, true, false, ""}},
    {"TeamComputers", {"cdef", 4, true, false, ""}},
    {"OnePlayerAgainstComputer", {"g0h0", 5, false, false, kSide2Keys}},
    {"TwoPlayers", {"ijkl", 6, false, true, kBothSides}},
};

class RecordAndPlayBack : public ::testing::TestWithParam<RecordCase> {};

TEST_P(RecordAndPlayBack, GivesTheSameTicks) {
  if (!fightdata::HasPack()) GTEST_SKIP() << "no content pack";
  fixture::TempDir dir;
  const RecordCase& c = GetParam();
  FightSnapshot start;
  FightInputs inputs;
  Integer nWinner = 0;
  {
    MatchRun run(c.SetUp, (dir.Path() / "recorded.jsonl").string());
    nWinner = run.Play([&](frmFld& fld) { RecordFight(fld, start, inputs); });
  }
  std::size_t nKeys = 0;
  for (const TickInput& tick : inputs.Ticks) nKeys += !tick.Before.Empty() + !tick.Mid.Empty();
  EXPECT_EQ(nKeys > 0, !c.SetUp.Script.empty());

  // Another seed and no script: only the recording plays.
  MatchSetUp other = c.SetUp;
  other.Seed += 1000;
  other.Script.clear();
  Integer nPlayedWinner = 0;
  {
    MatchRun run(other, (dir.Path() / "played.jsonl").string());
    nPlayedWinner = run.Play([&](frmFld& fld) { PlayBack(fld, start, inputs); });
  }
  std::vector<std::string> recorded = fightdata::TickEvents(dir.Path() / "recorded.jsonl");
  std::vector<std::string> played = fightdata::TickEvents(dir.Path() / "played.jsonl");
  ASSERT_GT(recorded.size(), 50u);
  EXPECT_EQ(recorded.size(), inputs.Ticks.size());
  ASSERT_EQ(played.size(), recorded.size());
  for (std::size_t i = 0; i < recorded.size(); ++i) ASSERT_EQ(played[i], recorded[i]) << "tick " << i + 1;
  EXPECT_EQ(nPlayedWinner, nWinner);
}

INSTANTIATE_TEST_SUITE_P(Matches, RecordAndPlayBack, ::testing::ValuesIn(kRecordCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// Content stays as loaded through a whole match: the saved state is all
// that changes.
TEST(FightState, AMatchChangesOnlySavedFields) {
  if (!fightdata::HasPack()) GTEST_SKIP() << "no content pack";
  MatchRun run({"cfeb", 8, false, false, kSide2Keys}, "");
  FighterTable loaded;
  std::unique_ptr<CBack> pStage;
  run.Fld->OnMatchLoaded = [&](frmFld& fld) {
    loaded = fld.Fighters;
    pStage = std::make_unique<CBack>(*fld.Stage);
  };
  FightSnapshot start, end;
  FightInputs inputs;
  run.Play([&](frmFld& fld) {
    RecordFight(fld, start, inputs);
    SaveFightState(fld, end);
  });
  frmFld& fld = *run.Fld;
  ASSERT_NE(start.Bytes, end.Bytes);
  // Put the start state back: every record and the stage are as loaded.
  ASSERT_TRUE(LoadFightState(fld, start));
  for (std::size_t e = 0; e < FighterTable::Size; ++e) {
    EXPECT_TRUE(fld.Fighters.Element(e) == loaded.Element(e)) << "fighter " << e;
    EXPECT_TRUE(fld.PrevFighters.Element(e) == loaded.Element(e)) << "start-of-tick copy " << e;
  }
  EXPECT_EQ(fld.Stage->Head, pStage->Head);
  EXPECT_EQ(fld.Stage->ItemX, pStage->ItemX);
}

TEST(FightState, DifferencesNameTheFields) {
  if (!fightdata::HasPack()) GTEST_SKIP() << "no content pack";
  MatchRun run({"a0b0", 1, true, false, ""}, "");
  frmFld& fld = *run.Fld;
  FightSnapshot a, b;
  run.Fld->OnMatchLoaded = [&](frmFld& f) {
    SaveFightState(f, a);
    f.Timer = 42;
    f.Fighters(2, 1).X = 398;
    f.HeldF2(2) = VbTrue;
    SaveFightState(f, b);
  };
  run.Play([](frmFld& f) { f.TickSkip = 1; });
  EXPECT_EQ(a.Bytes.size(), FightStateBytes);
  EXPECT_NE(FightStateHash(a), FightStateHash(b));
  std::vector<std::string> diff = FightStateDifferences(fld, a, b);
  ASSERT_EQ(diff.size(), 3u);
  EXPECT_EQ(diff[0], "HeldF2(2) 0 / -1");
  EXPECT_EQ(diff[1], "Timer 99 / 42");
  EXPECT_EQ(diff[2].rfind("Fighters(2,1).X ", 0), 0u) << diff[2];
  EXPECT_TRUE(FightStateDifferences(fld, a, a).empty());

  FightSnapshot cut = a;
  cut.Bytes.pop_back();
  EXPECT_FALSE(LoadFightState(fld, cut));
  EXPECT_EQ(fld.Timer, 42);  // nothing loaded
  FreeFightState(cut);
  EXPECT_TRUE(cut.Bytes.empty());
}

// A state from outside (a replay's start, the host's state sent to a guest
// or a spectator) may hold any bytes of the right size: the fight meets them
// with its own checked tables and arithmetic, never a memory fault (the
// sanitized run of the suite watches this).
TEST(FightState, AnyBytesOfAStateEndInTheGamesOwnErrors) {
  if (!fightdata::HasPack()) GTEST_SKIP() << "no content pack";
  MatchRun run({"b0c0", 3, true, false, ""}, "");
  int nFailed = 0, nRan = 0;
  run.Play([&](frmFld& fld) {
    FightSnapshot valid;
    SaveFightState(fld, valid);
    VbRandom rng;
    rng.Seed(77);
    for (int nCase = 0; nCase < 300; ++nCase) {
      FightSnapshot hostile = valid;
      // Some bytes changed, or every byte at random.
      const int nChanges = nCase % 3 == 0 ? static_cast<int>(hostile.Bytes.size()) : 1 + nCase % 16;
      for (int i = 0; i < nChanges; ++i) {
        const std::size_t n = nChanges == static_cast<int>(hostile.Bytes.size())
                                  ? static_cast<std::size_t>(i)
                                  : static_cast<std::size_t>(rng.Rnd() * hostile.Bytes.size());
        hostile.Bytes[n] = static_cast<std::uint8_t>(rng.Rnd() * 256.0f);
      }
      ASSERT_TRUE(LoadFightState(fld, hostile));
      try {
        TickInput tick;
        for (int i = 0; i < 30; ++i) {
          tick.Now = fld.LastTick.Fight + 130;
          if (!AdvanceFightTick(fld, tick, TickOutput::Silent())) break;
        }
        ++nRan;
      } catch (const std::exception&) {
        ++nFailed;
      }
    }
    ASSERT_TRUE(LoadFightState(fld, valid));
    fld.TickSkip = 1;
  });
  EXPECT_EQ(nFailed + nRan, 300);
  EXPECT_GT(nFailed, 0) << "some of the bytes must have been out of the fight's range";
}

// A tick without output: the back buffer, the flip count and the trace stay
// as they were; the fight music that the first tick starts is recorded.
TEST(AdvanceFightTick, SilentTicksPutNothingOut) {
  if (!fightdata::HasPack()) GTEST_SKIP() << "no content pack";
  fixture::TempDir dir;
  const fs::path trace = dir.Path() / "silent.jsonl";
  MatchRun run({"b0c0", 2, true, false, ""}, trace.string());
  std::vector<SoundEvent> sounds;
  long long nFlips = -1;
  run.Play([&](frmFld& fld) {
    std::fill(fld.Gfx->MutableBackBuffer(), fld.Gfx->MutableBackBuffer() + 640 * 480, std::uint8_t{7});
    nFlips = fld.Gfx->FlipCount();
    fld.ShowHitboxes = true;  // the views over the fight are left out too
    TickInput tick;
    for (int i = 0; i < 40; ++i) {
      tick.Now = fld.LastTick.Fight + 130;
      AdvanceFightTick(fld, tick, TickOutput::Silent(&sounds));
    }
    EXPECT_EQ(fld.FightTicksRun, 40);
    EXPECT_EQ(fld.FightCaption, 0);  // the caption counted down all the same
    fld.TickSkip = 1;
  });
  frmFld& fld = *run.Fld;
  EXPECT_EQ(fld.Gfx->FlipCount(), nFlips);
  const std::uint8_t* p = fld.Gfx->BackBuffer();
  EXPECT_TRUE(std::all_of(p, p + 640 * 480, [](std::uint8_t c) { return c == 7; }));
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), SoundEvent{SoundEvent::Op::Play, 0, true}), sounds.end());
  EXPECT_TRUE(fightdata::TickEvents(trace).empty());
  EXPECT_EQ(ReadAll(trace).find("\"ev\":\"sound\",\"op\":\"play\",\"buf\":0"), std::string::npos);
}

// A tick input's keys are the fight's own: they reach the fight keys past
// whatever the window would do with them (a replay stepped or sought while
// paused, a player who bound side 2's Left elsewhere, a screen open over the
// match).
TEST(AdvanceFightTick, TheKeysReachTheFightWhateverTheWindowWouldDo) {
  if (!fightdata::HasPack()) GTEST_SKIP() << "no content pack";
  struct Case {
    const char* Name;
    std::function<void(frmFld&)> Window;
  };
  const Case kCases[] = {
      {"paused", [](frmFld& fld) { PauseMatch(fld); }},
      {"Left bound to J", [](frmFld& fld) {
         Settings settings = DefaultSettings();
         settings.Keys[1][2] = vk::Letter('j');
         fld.Remap.SetBindings(settings);
       }},
      {"the controls screen open", [](frmFld& fld) { fld.Controls.Open = true; }},
  };
  for (const Case& c : kCases) {
    MatchRun run({"b0c0", 2, true, false, ""}, "");
    run.Play([&](frmFld& fld) {
      c.Window(fld);
      TickInput tick;
      tick.Now = fld.LastTick.Fight + 130;
      tick.Before = TickKeys::Of({TickKey::Kind::Down, vk::Left});
      AdvanceFightTick(fld, tick, TickOutput::Silent());
      EXPECT_TRUE(IsTrue(fld.HeldLeft(2))) << c.Name;
      EXPECT_TRUE(HasCommand(fld, 2, "L")) << c.Name;
      fld.Controls.Open = false;
      fld.TickSkip = 1;
    });
  }
}

struct SyncCase {
  const char* Name;
  const char* Codes;
  int Ticks;
  int Rounds = 1;  // the match is the best of this many
};

const SyncCase kSyncCases[] = {
    {"SingleOneTick", "d0a0", 1},
    {"SingleEightTicks", "k0e0", 8},
    {"TeamEightTicks", "lbhc", 8},
    {"BestOfThreeEightTicks", "k0e0", 8, 3},
};

class SyncTest : public ::testing::TestWithParam<SyncCase> {};

TEST_P(SyncTest, FindsNoFaultInAComputerMatch) {
  if (!fightdata::HasPack()) GTEST_SKIP() << "no content pack";
  const SyncCase& c = GetParam();
  MatchRun run({c.Codes, 11, true, false, ""}, "");
  run.Fld->Options.Rounds = c.Rounds;
  SyncTestResult result;
  run.Play([&](frmFld& fld) { result = SyncTestFight(fld, c.Ticks); });
  EXPECT_FALSE(result.Mismatch) << result.Report;
  EXPECT_GT(result.TicksChecked, 100);
  EXPECT_TRUE(FightOver(*run.Fld));
  if (c.Rounds > 1) {
    EXPECT_EQ(std::max(run.Fld->RoundWins(1), run.Fld->RoundWins(2)), (c.Rounds + 1) / 2);
  }
}

INSTANTIATE_TEST_SUITE_P(Matches, SyncTest, ::testing::ValuesIn(kSyncCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// Passes keys on to the game screen; a press of Q changes a walk frame of
// side 1's fighter: content, so not in the saved state.
class ContentChanger : public WindowEvents {
 public:
  explicit ContentChanger(frmFld& fld) : m_Fld(fld) {}
  void Form_KeyDown(Integer KeyCode, Integer Shift) override {
    if (KeyCode == vk::Letter('q')) {
      for (int a = 0; a <= 30; ++a)
        for (int f = 1; f <= 30; ++f) m_Fld.Fighters(1, 1).Actions(a).Frames(f).DX += 3;
    }
    m_Fld.Form_KeyDown(KeyCode, Shift);
  }
  void Form_KeyUp(Integer KeyCode, Integer Shift) override { m_Fld.Form_KeyUp(KeyCode, Shift); }
  void Form_KeyPress(Integer KeyAscii) override { m_Fld.Form_KeyPress(KeyAscii); }
  void Form_Close() override { m_Fld.Form_Close(); }

 private:
  frmFld& m_Fld;
};

TEST(SyncTestFault, ATickReadingOutsideTheStateIsFound) {
  if (!fightdata::HasPack()) GTEST_SKIP() << "no content pack";
  MatchSetUp setUp{"a0b0", 12, true, false, "5000 tap Q\n"};
  MatchRun run(setUp, "");
  ContentChanger changer(*run.Fld);
  run.Sys->SetWindowEvents(&changer);
  SyncTestResult result;
  run.Play([&](frmFld& fld) { result = SyncTestFight(fld, 8); });
  run.Sys->SetWindowEvents(run.Fld.get());
  ASSERT_TRUE(result.Mismatch);
  EXPECT_NE(result.Report.find("Fighters(1,1)."), std::string::npos) << result.Report;
  EXPECT_NE(result.Report.find("sync test: tick "), std::string::npos) << result.Report;
}

}  // namespace
