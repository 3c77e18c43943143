// Online matches of the real fight between two game screens in this process,
// joined by the simulated link (delay, jitter, loss, duplication,
// reordering): both sides' traces of the confirmed ticks are identical to
// each other and to an offline replay of the same tick inputs. Also the key
// encoding: a side can only ever press its own keys.
#include <gtest/gtest.h>

#include <algorithm>

#include "control/control.h"
#include "fight_data_fixture.h"
#include "net/fight_rollback.h"
#include "net/sim_link.h"
#include "replay/advance_tick.h"
#include "replay/fight_driver.h"
#include "base/vb_math.h"
#include "match/new_game.h"
#include "replay/fight_state.h"
#include "scratch_dir.h"

namespace {

using fightdata::MatchRun;
using fightdata::MatchSetUp;
using fightdata::TickEvents;

// A player's keys at its tick t: a press of one of its keys every third
// tick, released two ticks later; different per side and seed.
TickKeys PlayerKeys(int nSide, std::uint32_t t, std::uint32_t nSeed) {
  auto Key = [&](std::uint32_t n) {
    std::uint32_t h = (n * 2654435761u) ^ (nSeed * 40503u) ^ static_cast<std::uint32_t>(nSide * 977);
    // The other side's key set too: steered to this side.
    return FightKeyCode(static_cast<int>(h % 16));
  };
  TickKeys keys;
  if (t % 3 == 0) keys.Add(SteerToSide(nSide, {TickKey::Kind::Down, Key(t / 3)}));
  if (t % 3 == 2) keys.Add(SteerToSide(nSide, {TickKey::Kind::Up, Key(t / 3)}));
  return keys;
}

// Saves the replay in dir and plays it back with --verify in the game:
// whether every stored hash holds.
bool VerifiesInTheGame(const std::filesystem::path& dir, const Replay& replay) {
  std::string strError;
  EXPECT_TRUE(SaveReplayIn(dir.string(), replay, strError)) << strError;
  bool bAll = true;
  int nFiles = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::string strCommand = std::string(TAGFIGHT_GAME_DIR) + "/tagfight --headless --replay '" + entry.path().string() +
                             "' --verify --data '" + fightdata::PackFolder() + "' > /dev/null 2>&1";
    bAll = bAll && std::system(strCommand.c_str()) == 0;
    ++nFiles;
  }
  return bAll && nFiles == 1;
}

struct FightCase {
  const char* Name;
  SimLinkSettings Link;
  int InputDelay;
  const char* Codes;
};

class OnlineFightTest : public testing::TestWithParam<FightCase> {};

TEST_P(OnlineFightTest, BothTracesMatchTheOfflineReplay) {
  if (!fightdata::HasPack()) GTEST_SKIP() << "no content pack";
  const FightCase& c = GetParam();
  std::filesystem::path dir = scratch::NewDir("online-fight");
  MatchSetUp setUp;
  setUp.Codes = c.Codes;
  setUp.Seed = 77;
  setUp.Cpu2 = false;
  setUp.TwoPlayers = true;
  MatchRun host(setUp, (dir / "host.jsonl").string());
  MatchRun guest(setUp, (dir / "guest.jsonl").string());
  SimNetwork net(2, c.Link);
  net.Connect(0, 1);
  FightInputs confirmed;
  FightSnapshot start;
  std::vector<std::uint64_t> hashes;
  Replay hostReplay, guestReplay;
  RollbackStats hostStats, guestStats;
  bool bBothOver = false;
  // The host's match loop runs the guest's match, which runs both.
  host.Play([&](frmFld& fh) {
    guest.Play([&](frmFld& fg) {
      FightRollback hostGame(fh), guestGame(fg);
      RollbackSession h(hostGame, net.Endpoint(0), {1, 1, c.InputDelay, fh.FightInterval, 1}, 0);
      RollbackSession g(guestGame, net.Endpoint(1), {2, 0, c.InputDelay, fg.FightInterval, 1}, 0);
      for (long long now = 0; now < 40LL * 60 * 1000; ++now) {
        net.AdvanceTo(now);
        PumpRollbackLink(net.Endpoint(0), 1, h, now);
        PumpRollbackLink(net.Endpoint(1), 0, g, now);
        h.Update(now, EncodeSideKeys(1, PlayerKeys(1, h.TicksRun(), 3)));
        g.Update(now, EncodeSideKeys(2, PlayerKeys(2, g.TicksRun(), 3)));
        if (hostGame.ConfirmedOver() && guestGame.ConfirmedOver()) {
          bBothOver = true;
          break;
        }
      }
      confirmed = hostGame.Confirmed();
      EXPECT_EQ(confirmed, guestGame.Confirmed());
      EXPECT_EQ(hostGame.Hashes(), guestGame.Hashes());
      start = hostGame.StartState();
      hashes = hostGame.Hashes();
      hostReplay = hostGame.ConfirmedReplay();
      guestReplay = guestGame.ConfirmedReplay();
      hostStats = h.Stats();
      guestStats = g.Stats();
    });
  });
  ASSERT_TRUE(bBothOver);
  EXPECT_EQ(hostStats.Resyncs + guestStats.Resyncs, 0);
  // An input delay longer than the link's delay leaves nothing to correct.
  if (c.InputDelay == 0) {
    EXPECT_GT(hostStats.Rollbacks + guestStats.Rollbacks, 0);
  }
  EXPECT_LE(std::max(hostStats.WorstRollback, guestStats.WorstRollback), MaxUnconfirmedTicks);

  MatchRun replay(setUp, (dir / "replay.jsonl").string());
  // The replay starts from the host's start state and checks its hashes.
  std::vector<std::uint64_t> replayHashes;
  replay.Play([&](frmFld& f) {
    ASSERT_TRUE(LoadFightState(f, start));
    FightSnapshot scratch;
    for (const TickInput& input : confirmed.Ticks) {
      bool bOn = AdvanceFightTick(f, input);
      if (f.FightTicksRun % 10 == 0) replayHashes.push_back(CurrentFightStateHash(f, scratch));
      if (!bOn) break;
    }
  });
  EXPECT_EQ(replayHashes, hashes);
  // Each side's replay file is the same and verifies offline in the game.
  EXPECT_EQ(EncodeReplay(hostReplay), EncodeReplay(guestReplay));
  EXPECT_TRUE(VerifiesInTheGame(dir / "replays", hostReplay));
  // Close the traces before reading them.
  host.Sys->GetTrace().Open("/dev/null");
  guest.Sys->GetTrace().Open("/dev/null");
  replay.Sys->GetTrace().Open("/dev/null");
  std::vector<std::string> hostTicks = TickEvents(dir / "host.jsonl");
  ASSERT_GT(hostTicks.size(), 100u);
  EXPECT_EQ(hostTicks.size(), confirmed.Ticks.size());
  EXPECT_EQ(hostTicks, TickEvents(dir / "guest.jsonl"));
  EXPECT_EQ(hostTicks, TickEvents(dir / "replay.jsonl"));
}

INSTANTIATE_TEST_SUITE_P(Links, OnlineFightTest,
                         testing::Values(FightCase{"Delay60Jitter20Loss5", {60, 20, 5, 0, 1}, 0, "a0b0"},
                                         FightCase{"DuplicatesReordersTeams", {40, 120, 10, 20, 2}, 0, "cdef"},
                                         FightCase{"InputDelayTwo", {100, 30, 5, 5, 3}, 2, "g0h0"}),
                         [](const testing::TestParamInfo<FightCase>& info) { return std::string(info.param.Name); });

// With smooth motion each side records one picture per tick it runs for
// the first time, from the state it predicts (ahead of what is confirmed),
// and none for a tick it runs again after a correction.
TEST(OnlineSmoothMotion, OnePictureForEachPredictedTickNoneForARerun) {
  if (!fightdata::HasPack()) GTEST_SKIP() << "no content pack";
  MatchSetUp setUp;
  setUp.Codes = "a0b0";
  setUp.Seed = 9;
  setUp.Cpu2 = false;
  setUp.TwoPlayers = true;
  MatchRun host(setUp, ""), guest(setUp, "");
  SimNetwork net(2, {100, 20, 5, 0, 4});
  net.Connect(0, 1);
  RollbackStats hostStats, guestStats;
  std::uint32_t nMostAhead = 0;
  long long nGuestPictures = 0;
  host.Play([&](frmFld& fh) {
    guest.Play([&](frmFld& fg) {
      fh.MotionPictures.SetActive(true);
      fg.MotionPictures.SetActive(true);
      FightRollback hostGame(fh), guestGame(fg);
      RollbackSession h(hostGame, net.Endpoint(0), {1, 1, 0, fh.FightInterval, 1}, 0);
      RollbackSession g(guestGame, net.Endpoint(1), {2, 0, 0, fg.FightInterval, 1}, 0);
      auto Pictures = [](const frmFld& f) { return f.MotionPictures.Latest() ? f.MotionPictures.Latest()->Serial : 0; };
      for (long long now = 0; now < 60LL * 1000 && !(hostGame.ConfirmedOver() && guestGame.ConfirmedOver()); ++now) {
        const long long nHostBefore = Pictures(fh) - h.TicksRun(), nGuestBefore = Pictures(fg) - g.TicksRun();
        net.AdvanceTo(now);
        PumpRollbackLink(net.Endpoint(0), 1, h, now);
        PumpRollbackLink(net.Endpoint(1), 0, g, now);
        h.Update(now, EncodeSideKeys(1, PlayerKeys(1, h.TicksRun(), 5)));
        g.Update(now, EncodeSideKeys(2, PlayerKeys(2, g.TicksRun(), 5)));
        ASSERT_EQ(Pictures(fh) - h.TicksRun(), nHostBefore) << "host at " << now << " ms";
        ASSERT_EQ(Pictures(fg) - g.TicksRun(), nGuestBefore) << "guest at " << now << " ms";
        nMostAhead = std::max({nMostAhead, h.TicksRun() - h.TicksConfirmed(), g.TicksRun() - g.TicksConfirmed()});
      }
      hostStats = h.Stats();
      guestStats = g.Stats();
      nGuestPictures = Pictures(fg);
    });
  });
  EXPECT_GT(nGuestPictures, 100);
  EXPECT_GT(hostStats.Rollbacks + guestStats.Rollbacks, 0);
  EXPECT_GE(nMostAhead, 2u);
}

// A guest whose machine runs one tick differently (its state drifts after
// tick 39, whose hash the replay keeps): the host finds the hashes differ
// and sends its state; the guest takes it, and its record of the match is
// the host's from the start (the check values before the resync too), so
// both replays are one file that verifies.
class DriftingFight : public FightRollback {
 public:
  explicit DriftingFight(frmFld& fld) : FightRollback(fld), m_Fld(fld) {}
  void AdvanceTick(std::uint32_t nTick, const NetInput& side1, const NetInput& side2, bool bRerun) override {
    FightRollback::AdvanceTick(nTick, side1, side2, bRerun);
    if (nTick == 39) m_Fld.Fighters(1, 1).Power = ToInteger(m_Fld.Fighters(1, 1).Power + 3);
  }

 private:
  frmFld& m_Fld;
};

TEST(OnlineResync, TheGuestsReplayAfterAResyncIsTheHosts) {
  if (!fightdata::HasPack()) GTEST_SKIP() << "no content pack";
  std::filesystem::path dir = scratch::NewDir("online-resync");
  MatchSetUp setUp;
  setUp.Codes = "a0b0";
  setUp.Seed = 21;
  setUp.Cpu2 = false;
  setUp.TwoPlayers = true;
  MatchRun host(setUp, "");
  MatchRun guest(setUp, "");
  SimNetwork net(2, {60, 20, 5, 0, 4});
  net.Connect(0, 1);
  Replay hostReplay, guestReplay;
  RollbackStats hostStats, guestStats;
  bool bBothOver = false;
  host.Play([&](frmFld& fh) {
    guest.Play([&](frmFld& fg) {
      FightRollback hostGame(fh);
      DriftingFight guestGame(fg);
      RollbackSession h(hostGame, net.Endpoint(0), {1, 1, 0, fh.FightInterval, 1, true}, 0);
      RollbackSession g(guestGame, net.Endpoint(1), {2, 0, 0, fg.FightInterval, 1, true}, 0);
      for (long long now = 0; now < 40LL * 60 * 1000 && !bBothOver; ++now) {
        net.AdvanceTo(now);
        PumpRollbackLink(net.Endpoint(0), 1, h, now);
        PumpRollbackLink(net.Endpoint(1), 0, g, now);
        h.Greet(now);
        g.Greet(now);
        if (!h.HeardFromPeer() || !g.HeardFromPeer()) continue;
        h.Update(now, EncodeSideKeys(1, PlayerKeys(1, h.TicksRun(), 5)));
        g.Update(now, EncodeSideKeys(2, PlayerKeys(2, g.TicksRun(), 5)));
        bBothOver = hostGame.ConfirmedOver() && guestGame.ConfirmedOver();
      }
      EXPECT_EQ(hostGame.Confirmed(), guestGame.Confirmed());
      EXPECT_EQ(hostGame.Hashes(), guestGame.Hashes());
      hostReplay = hostGame.ConfirmedReplay();
      guestReplay = guestGame.ConfirmedReplay();
      hostStats = h.Stats();
      guestStats = g.Stats();
    });
  });
  ASSERT_TRUE(bBothOver);
  EXPECT_GE(hostStats.Resyncs, 1);
  EXPECT_GE(guestStats.Resyncs, 1);
  EXPECT_GT(hostReplay.Inputs.Ticks.size(), 100u);
  EXPECT_EQ(EncodeReplay(hostReplay), EncodeReplay(guestReplay));
  EXPECT_TRUE(VerifiesInTheGame(dir / "guest", guestReplay));
}

// Two machines with different pasts set up the same single match: one
// played a team match before (every slot held a character), the other
// loaded nothing. The slots and the fight keep what came before until the
// online start clears it; then both start from the same state.
TEST(OnlineStart, EverySlotStartsAlikeWhateverCameBefore) {
  if (!fightdata::HasPack()) GTEST_SKIP() << "no content pack";
  MatchSetUp setUp;
  setUp.Codes = "a0b0";
  MatchRun played(setUp, ""), fresh(setUp, "");
  played.Fld->Rng.Seed(11);
  NewGame(*played.Fld, "c", "d", "e", "f", VbTrue, played.Fld->Control(1));
  FightSnapshot kept[2], cleared[2];
  MatchRun* runs[2] = {&played, &fresh};
  for (int i = 0; i < 2; ++i) {
    runs[i]->Fld->Rng.Seed(5);
    runs[i]->Play([&, i](frmFld& f) {
      SaveFightState(f, kept[i]);
      ClearForOnlineStart(f);
      SaveFightState(f, cleared[i]);
    });
  }
  EXPECT_NE(kept[0].Bytes, kept[1].Bytes) << "the two pasts should leave different slots";
  EXPECT_EQ(cleared[0].Bytes, cleared[1].Bytes);
  for (const std::string& strField : FightStateDifferences(*fresh.Fld, cleared[0], cleared[1], 100)) ADD_FAILURE() << strField;
}

TEST(OnlineKeys, ASideOnlyEverPressesItsOwnKeys) {
  for (int nSide : {1, 2}) {
    // Every fight key of either set, pressed and released, the forfeit and
    // a key that is no fight key, as the side's player gives them.
    TickKeys all;
    for (int n = 0; n < FightKeyTotal; ++n) {
      all.Add(SteerToSide(nSide, {TickKey::Kind::Down, FightKeyCode(n)}));
      all.Add(SteerToSide(nSide, {TickKey::Kind::Up, FightKeyCode(n)}));
    }
    all.Add({TickKey::Kind::Press, 27});
    all.Add(SteerToSide(nSide, {TickKey::Kind::Down, 999}));
    const NetInput sent = EncodeSideKeys(nSide, all);
    TickKeys keys;
    AddSideKeys(nSide, sent, keys);
    EXPECT_EQ(keys.Sides[static_cast<std::size_t>(nSide - 1)], all.Sides[static_cast<std::size_t>(nSide - 1)]);
    EXPECT_EQ(keys.Sides[static_cast<std::size_t>(2 - nSide)], SideKeys()) << "the other side's keys";
    EXPECT_EQ(all.Sides[static_cast<std::size_t>(2 - nSide)], SideKeys()) << "either set plays the side";
    EXPECT_EQ(keys.Forfeit, nSide == 2) << "only side 2's Esc forfeits";
    EXPECT_FALSE(keys.OtherKey);
    // A forged input of the other side's keys decodes to nothing.
    TickKeys forged;
    AddSideKeys(3 - nSide, sent, forged);
    EXPECT_TRUE(forged.Empty());
  }
  // Garbage: any bytes decode without fault, to keys of the side only.
  NetInput junk;
  junk.Size = MaxNetInputBytes;
  for (std::size_t i = 0; i < MaxNetInputBytes; ++i) junk.Bytes[i] = static_cast<std::uint8_t>(i * 37 + 5);
  TickKeys keys;
  AddSideKeys(1, junk, keys);
  EXPECT_EQ(keys.Sides[1], SideKeys());
  EXPECT_FALSE(keys.Forfeit);
}

// The most a side's keys can add up to in one tick still travels whole:
// all eight keys pressed, one of them five times more (the others' presses
// are pushed out of the taps), all let go, and the forfeit.
TEST(OnlineKeys, TheBusiestTickFitsAnInput) {
  TickKeys keys;
  for (int n = 0; n < 8; ++n) keys.Add({TickKey::Kind::Down, FightKeyCode(8 + n)});
  for (int n = 0; n < 5; ++n) keys.Add({TickKey::Kind::Down, FightKeyCode(8)});
  for (int n = 0; n < 8; ++n) keys.Add({TickKey::Kind::Up, FightKeyCode(8 + n)});
  keys.Add({TickKey::Kind::Press, 27});
  const NetInput sent = EncodeSideKeys(2, keys);
  EXPECT_EQ(sent.Size, 2 * TickKeys::MaxSideEvents);
  TickKeys back;
  AddSideKeys(2, sent, back);
  EXPECT_EQ(back, keys);
}

}  // namespace
