// A spectator who comes in while an online match runs: three game screens
// in this process joined by the simulated link. The host catches the
// spectator up from the state of a recent confirmed tick and relays the
// inputs from there; the spectator's trace then holds exactly the host's
// confirmed ticks from the one it joined on. A state that is not one this
// game can load is refused and changes nothing.
#include <gtest/gtest.h>

#include "control/control.h"
#include "fight_data_fixture.h"
#include "net/fight_rollback.h"
#include "net/sim_link.h"
#include "net/spectator_feed.h"
#include "replay/advance_tick.h"
#include "replay/fight_driver.h"
#include "scratch_dir.h"

namespace {

using fightdata::MatchRun;
using fightdata::MatchSetUp;
using fightdata::TickEvents;

// A press of one of the side's keys every fourth tick, released a tick later.
TickKeys PlayerKeys(int nSide, std::uint32_t t) {
  TickKeys keys;
  const Integer nKey = FightKeyCode(static_cast<int>((t / 4 * 7 + static_cast<std::uint32_t>(nSide) * 3) % 8 + (nSide - 1) * 8));
  if (t % 4 == 0) keys.Add({TickKey::Kind::Down, nKey});
  if (t % 4 == 1) keys.Add({TickKey::Kind::Up, nKey});
  return keys;
}

TEST(OnlineSpectator, JoinsARunningMatchAndTracesTheHostsTicksFromThere) {
  if (!fightdata::HasPack()) GTEST_SKIP() << "no content pack";
  std::filesystem::path dir = scratch::NewDir("online-spectate");
  MatchSetUp setUp;
  setUp.Codes = "a0b0";
  setUp.Seed = 77;
  setUp.Cpu2 = false;
  setUp.TwoPlayers = true;
  MatchRun host(setUp, (dir / "host.jsonl").string());
  MatchRun guest(setUp, (dir / "guest.jsonl").string());
  MatchSetUp watchSetUp = setUp;
  watchSetUp.Seed = 5;  // everything of the match comes from the host's state
  MatchRun watcher(watchSetUp, (dir / "watch.jsonl").string());
  SimNetwork net(3, {40, 10, 5, 0, 4});
  const LobbySettings settings{1, "0.1.0", false, MaxSpectators, FightStateBytes};
  Lobby hostLobby = Lobby::Host(net.Endpoint(0), settings, 0);
  Lobby guestLobby = Lobby::Guest(net.Endpoint(1), 0, NetRole::Player, settings, 0);
  std::optional<Lobby> watchLobby;
  net.Connect(0, 1);
  for (long long now = 0; now < 2000 && !(hostLobby.HasGuest() && guestLobby.Joined()); ++now) {
    net.AdvanceTo(now);
    LinkEvent event;
    while (net.Endpoint(0).Receive(event, 0)) hostLobby.Take(event, now);
    while (net.Endpoint(1).Receive(event, 0)) guestLobby.Take(event, now);
  }
  ASSERT_TRUE(hostLobby.HasGuest() && guestLobby.Joined());
  hostLobby.StartMatch({1, 77, {'a', '0', 'b', '0'}});

  std::uint32_t nJoinedAt = 0, nNext = 0;
  bool bJoined = false, bBothOver = false, bWatchOver = false;
  long long nIgnoredBefore = 0;
  host.Play([&](frmFld& fh) {
    guest.Play([&](frmFld& fg) {
      watcher.Play([&](frmFld& fw) {
        FightRollback hostGame(fh), guestGame(fg);
        RollbackSession h(hostGame, net.Endpoint(0), {1, 1, 0, fh.FightInterval, 1}, 0);
        RollbackSession g(guestGame, net.Endpoint(1), {2, 0, 0, fg.FightInterval, 1}, 0);
        SpectatorFeed feed(hostLobby, hostGame, 1);
        auto HostOthers = [&](LinkEvent& event) { hostLobby.Take(event, net.Now()); };
        for (long long now = 2000; now < 40LL * 60 * 1000 && !(bBothOver && bWatchOver); ++now) {
          net.AdvanceTo(now);
          PumpRollbackLink(net.Endpoint(0), 1, h, now, HostOthers);
          PumpRollbackLink(net.Endpoint(1), 0, g, now);
          h.Update(now, EncodeSideKeys(1, PlayerKeys(1, h.TicksRun())));
          g.Update(now, EncodeSideKeys(2, PlayerKeys(2, g.TicksRun())));
          feed.Update();
          bBothOver = hostGame.ConfirmedOver() && guestGame.ConfirmedOver();
          // The spectator comes in once the match has run for a while.
          if (!watchLobby && h.TicksRun() >= 90) {
            watchLobby.emplace(Lobby::Guest(net.Endpoint(2), 0, NetRole::Spectator, settings, now));
            net.Connect(0, 2);
          }
          if (!watchLobby) continue;
          LinkEvent event;
          while (net.Endpoint(2).Receive(event, 0)) watchLobby->Take(event, now);
          LobbyEvent news;
          while (!bWatchOver && watchLobby->Next(news)) {
            if (news.What == LobbyEvent::Kind::Snapshot) {
              ASSERT_FALSE(bJoined);
              // A state of another size is refused and changes nothing.
              FightSnapshot before, after;
              SaveFightState(fw, before);
              SnapshotMsg bad = news.Snapshot;
              bad.State.pop_back();
              EXPECT_FALSE(LoadWatchSnapshot(fw, bad));
              bad.State.resize(FightStateBytes + 1, 0);
              EXPECT_FALSE(LoadWatchSnapshot(fw, bad));
              SaveFightState(fw, after);
              EXPECT_EQ(before.Bytes, after.Bytes);
              ASSERT_TRUE(LoadWatchSnapshot(fw, news.Snapshot));
              nJoinedAt = nNext = news.Snapshot.Tick;
              bJoined = true;
              // A forged second state of the same match goes no further.
              nIgnoredBefore = watchLobby->Ignored();
              net.Inject(0, 2, LinkChannel::Reliable, EncodeSnapshot(news.Snapshot));
            } else if (news.What == LobbyEvent::Kind::Relay && bJoined) {
              ASSERT_EQ(news.Relay.FirstTick, nNext);
              for (int i = 0; i < news.Relay.Count && !bWatchOver; ++i, ++nNext) {
                const auto& inputs = news.Relay.Inputs[static_cast<std::size_t>(i)];
                bWatchOver = !AdvanceFightTick(fw, MergeTickInputs(nNext, fw.FightInterval, inputs[0], inputs[1]));
              }
            } else {
              ASSERT_NE(news.What, LobbyEvent::Kind::Relay) << "a relay before the state";
            }
          }
        }
      });
    });
  });
  ASSERT_TRUE(bBothOver);
  ASSERT_TRUE(bJoined);
  EXPECT_TRUE(bWatchOver);
  EXPECT_GE(nJoinedAt, 90u);
  EXPECT_EQ(watchLobby->Ignored(), nIgnoredBefore + 1);
  host.Sys->GetTrace().Open("/dev/null");
  guest.Sys->GetTrace().Open("/dev/null");
  watcher.Sys->GetTrace().Open("/dev/null");
  std::vector<std::string> hostTicks = TickEvents(dir / "host.jsonl");
  ASSERT_GT(hostTicks.size(), nJoinedAt + 100);
  EXPECT_EQ(hostTicks, TickEvents(dir / "guest.jsonl"));
  std::vector<std::string> fromJoin(hostTicks.begin() + nJoinedAt, hostTicks.end());
  EXPECT_EQ(TickEvents(dir / "watch.jsonl"), fromJoin);
}

}  // namespace
