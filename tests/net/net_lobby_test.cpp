// The lobby over the simulated link: a guest joins, a mismatched one is
// turned away with a message that says what differs, a third player is
// refused while spectators are taken up to the limit, select keys reach both
// sides in the host's order, and garbage or forged messages change nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/lobby.h"
#include "net/sim_link.h"

namespace {

const LobbySettings Same{0xABCDEF, "0.1.0", false};

struct Session {
  explicit Session(int nEnds) : Net(nEnds, {25, 5, 0, 0, 3}) {}
  SimNetwork Net;
  std::vector<Lobby> Lobbies;  // [0] host, then the others in endpoint order
  std::vector<std::vector<LobbyEvent>> Events;

  void Add(const LobbySettings& settings, NetRole role) {
    int nEnd = static_cast<int>(Lobbies.size());
    if (nEnd == 0) {
      Lobbies.push_back(Lobby::Host(Net.Endpoint(0), settings, 0));
    } else {
      Lobbies.push_back(Lobby::Guest(Net.Endpoint(nEnd), 0, role, settings, Net.Now()));
      Net.Connect(0, nEnd);
    }
    Events.emplace_back();
  }
  // Runs everyone for nMs of virtual time, 1 ms a step.
  void Run(int nMs) {
    for (int i = 0; i < nMs; ++i) {
      for (std::size_t n = 0; n < Lobbies.size(); ++n) {
        LinkEvent event;
        while (Net.Endpoint(static_cast<int>(n)).Receive(event, 0)) Lobbies[n].Take(event, Net.Now());
        Lobbies[n].Update(Net.Now());
        LobbyEvent out;
        while (Lobbies[n].Next(out)) Events[n].push_back(out);
      }
      Net.AdvanceTo(Net.Now() + 1);
    }
  }
  // The select keys endpoint n was handed, as (side, code).
  std::vector<std::pair<int, int>> SelectKeys(std::size_t n) const {
    std::vector<std::pair<int, int>> out;
    for (const LobbyEvent& e : Events[n])
      if (e.What == LobbyEvent::Kind::SelectKey) out.push_back({e.Key.Side, e.Key.Code});
    return out;
  }
  std::vector<LobbyEvent::Kind> Kinds(std::size_t n) const {
    std::vector<LobbyEvent::Kind> out;
    for (const LobbyEvent& e : Events[n]) out.push_back(e.What);
    return out;
  }
};

using K = LobbyEvent::Kind;

// Host and guest joined, the guest on its select screen.
void JoinHostAndGuest(Session& s) {
  s.Add(Same, NetRole::Player);
  s.Add(Same, NetRole::Player);
  s.Run(200);
  s.Lobbies[1].SelectReady(0);
  s.Run(100);
}

// Host, guest and one spectator, joined.
void JoinHostGuestAndSpectator(Session& s) {
  JoinHostAndGuest(s);
  s.Add(Same, NetRole::Spectator);
  s.Run(300);
}

struct HelloCase {
  const char* Name;
  LobbySettings Guest;
  const char* GuestSees;  // part of the guest's message; null: joins
  const char* NotSees = "file";  // never part of it
};

// Content files by name and bytes (the path hash stands for the name).
ContentFile File(const char* szName, std::uint64_t nBytes) {
  return {szName, std::hash<std::string>{}(szName), nBytes};
}
const std::vector<ContentFile> HostFiles = {File("a.bmp", 1), File("b.wav", 2), File("c.txt", 3)};
LobbySettings WithFiles(LobbySettings settings, std::vector<ContentFile> files) {
  settings.Files = std::move(files);
  return settings;
}

class LobbyHelloTest : public testing::TestWithParam<HelloCase> {};

TEST_P(LobbyHelloTest, JoinsOrIsToldWhatDiffers) {
  const HelloCase& c = GetParam();
  Session s(2);
  s.Add(WithFiles({Same.ContentHash, Same.GameVersion, true}, HostFiles), NetRole::Player);
  s.Add(c.Guest, NetRole::Player);
  s.Run(300);
  if (c.GuestSees == nullptr) {
    EXPECT_EQ(s.Kinds(0), std::vector<K>{K::Joined});
    ASSERT_EQ(s.Kinds(1), std::vector<K>{K::Joined});
    EXPECT_TRUE(s.Events[1][0].Team);  // the host's --team reaches the guest
    return;
  }
  EXPECT_EQ(s.Kinds(0), std::vector<K>{K::Refused});
  EXPECT_FALSE(s.Lobbies[0].HasGuest());
  ASSERT_EQ(s.Kinds(1), std::vector<K>{K::Ended});
  EXPECT_NE(s.Events[1][0].Text.find(c.GuestSees), std::string::npos) << s.Events[1][0].Text;
  if (c.NotSees != nullptr) EXPECT_EQ(s.Events[1][0].Text.find(c.NotSees), std::string::npos) << s.Events[1][0].Text;
}

INSTANTIATE_TEST_SUITE_P(
    Hellos, LobbyHelloTest,
    testing::Values(HelloCase{"Same", Same, nullptr},
                    HelloCase{"OtherVersion", {Same.ContentHash, "0.2.0", false}, "game version differs (this game is 0.2.0)"},
                    HelloCase{"OtherContent", {0x1234, "0.1.0", false}, "content pack differs (this game's is 0000000000001234). 3 files of the host's are not here.", nullptr},
                    // Only a guest of the host's version learns which of its files differ.
                    HelloCase{"OtherContentNamesItsFiles",
                              WithFiles({0x1234, "0.1.0", false}, {File("a.bmp", 1), File("b.wav", 9), File("d.txt", 4)}),
                              "(this game's is 0000000000001234). These files differ or are not the host's: b.wav, d.txt. "
                              "1 file of the host's is not here.",
                              nullptr},
                    HelloCase{"OtherVersionLearnsNoFiles", WithFiles({0x1234, "0.2.0", false}, {File("b.wav", 9)}),
                              "game version differs (this game is 0.2.0)."}),
    [](const testing::TestParamInfo<HelloCase>& info) { return std::string(info.param.Name); });

TEST(Lobby, AThirdPlayerIsRefusedAndSpectatorsAreTakenUpToTheLimit) {
  Session s(8);
  s.Add(Same, NetRole::Player);
  s.Add(Same, NetRole::Player);
  s.Run(200);
  s.Add(Same, NetRole::Player);  // the third player
  for (int i = 0; i < MaxSpectators + 1; ++i) s.Add(Same, NetRole::Spectator);
  s.Run(300);
  EXPECT_EQ(s.Lobbies[0].GuestPeer(), 1);
  ASSERT_EQ(s.Kinds(2), std::vector<K>{K::Ended});
  EXPECT_EQ(s.Events[2][0].Text, "The session is full.");
  EXPECT_EQ(s.Lobbies[0].Spectators().size(), static_cast<std::size_t>(MaxSpectators));
  for (int n = 3; n < 3 + MaxSpectators; ++n) EXPECT_EQ(s.Kinds(static_cast<std::size_t>(n)), std::vector<K>{K::Joined});
  EXPECT_EQ(s.Kinds(7), std::vector<K>{K::Ended});
}

TEST(Lobby, SelectKeysReachBothSidesInTheHostsOrder) {
  Session s(2);
  JoinHostAndGuest(s);
  s.Lobbies[1].SendSelectKey(0, 37);  // guest first in real time...
  s.Run(5);
  s.Lobbies[0].SendSelectKey(0, 87);  // ...but the host's key is applied before the guest's arrives
  s.Lobbies[1].SendSelectKey(0, 36);
  s.Run(300);
  std::vector<std::pair<int, int>> want = {{1, 87}, {2, 37}, {2, 36}};
  EXPECT_EQ(s.SelectKeys(0), want);
  EXPECT_EQ(s.SelectKeys(1), want);
}

// Select keys count only while both sides are on their select screens: not
// before the guest says it is there (after each match), not after the host
// has started the next match.
TEST(Lobby, SelectKeysCountOnlyWhileBothAreOnTheSelectScreen) {
  Session s(2);
  s.Add(Same, NetRole::Player);
  s.Add(Same, NetRole::Player);
  s.Run(200);
  s.Lobbies[0].SendSelectKey(0, 87);  // the guest is not there yet
  s.Lobbies[1].SendSelectKey(0, 37);
  s.Run(100);
  s.Lobbies[1].SelectReady(0);
  s.Lobbies[1].SelectReady(0);  // said once
  s.Lobbies[1].SendSelectKey(0, 36);
  s.Run(100);
  s.Lobbies[0].SendSelectKey(0, 88);
  s.Lobbies[0].StartMatch({1, 5, {'a', '0', 'b', '0'}});
  s.Lobbies[0].SendSelectKey(0, 89);  // the host has left its select screen
  s.Lobbies[1].SendSelectKey(0, 35);
  s.Run(100);
  s.Net.Inject(1, 0, LinkChannel::Reliable, EncodeSelectReady({0}));  // an old match's: nothing
  s.Lobbies[0].SendSelectKey(0, 90);
  s.Run(100);
  s.Lobbies[1].SelectReady(1);
  s.Run(100);
  s.Lobbies[0].SendSelectKey(0, 91);
  s.Lobbies[1].SendSelectKey(0, 34);
  s.Run(100);
  const std::vector<std::pair<int, int>> want = {{2, 36}, {1, 88}, {1, 91}, {2, 34}};
  EXPECT_EQ(s.SelectKeys(0), want);
  EXPECT_EQ(s.SelectKeys(1), want);
  EXPECT_EQ(s.Lobbies[0].Ignored(), 1);
}

TEST(Lobby, ForgedOrGarbageMessagesChangeNothing) {
  Session s(3);
  JoinHostAndGuest(s);
  // The guest claims side 1, skips a sequence number, sends garbage; a
  // stranger that never said hello sends a key and a match start.
  s.Net.Inject(1, 0, LinkChannel::Reliable, EncodeSelectKey({1, 1, 0, 87}));
  s.Net.Inject(1, 0, LinkChannel::Reliable, EncodeSelectKey({5, 2, 0, 37}));
  s.Net.Inject(1, 0, LinkChannel::Reliable, {'T', 'F', 4, 0, 0});
  s.Net.Inject(1, 0, LinkChannel::Unsequenced, EncodeBye({ByeReason::Left, ""}));
  s.Net.Inject(2, 0, LinkChannel::Reliable, EncodeSelectKey({1, 2, 0, 37}));
  s.Net.Inject(2, 1, LinkChannel::Reliable, EncodeMatchStart({1, 5, {'a', '0', 'b', '0'}}));
  s.Net.Inject(0, 1, LinkChannel::Reliable, EncodeMatchStart({3, 5, {'a', '0', 'b', '0'}}));  // match 3 before 1
  s.Run(100);
  EXPECT_EQ(s.Kinds(0), std::vector<K>{K::Joined});
  EXPECT_EQ(s.Kinds(1), std::vector<K>{K::Joined});
  EXPECT_EQ(s.Lobbies[0].Ignored(), 5);
  EXPECT_EQ(s.Lobbies[1].Ignored(), 2);
  // A genuine key still goes through afterwards.
  s.Lobbies[1].SendSelectKey(0, 37);
  s.Run(200);
  EXPECT_EQ(s.Kinds(0), (std::vector<K>{K::Joined, K::SelectKey}));
}

// Once a match has started, a guest who leaves ends the session, and one
// who is lost ends it when it has not come back within the window; before,
// the host waits for the next player.
TEST(Lobby, LeavingOrALostLinkEndsTheSessionOnTheOtherSide) {
  for (bool bStarted : {true, false}) {
    for (bool bLeave : {true, false}) {
      Session s(2);
      JoinHostAndGuest(s);
      if (bStarted) s.Lobbies[0].StartMatch({1, 5, {'a', '0', 'b', '0'}});
      s.Run(100);
      if (bLeave) s.Lobbies[1].Leave(); else s.Net.Cut(0, 1);
      s.Run(200);
      if (!bStarted) {
        EXPECT_EQ(s.Kinds(0), (std::vector<K>{K::Joined, K::GuestLeft}));
        EXPECT_FALSE(s.Lobbies[0].Over());
        EXPECT_FALSE(s.Lobbies[0].HasGuest());
        continue;
      }
      if (!bLeave) {
        EXPECT_EQ(s.Kinds(0), (std::vector<K>{K::Joined, K::Lost}));
        EXPECT_EQ(s.Kinds(1), (std::vector<K>{K::Joined, K::MatchStart, K::Lost}));
        EXPECT_TRUE(s.Lobbies[1].Rejoining());
        s.Run(ReconnectWindowMs);
        ASSERT_EQ(s.Kinds(1), (std::vector<K>{K::Joined, K::MatchStart, K::Lost, K::Ended}));
        EXPECT_EQ(s.Events[1].back().Text, "The connection to the other player was lost.");
      }
      ASSERT_EQ(s.Kinds(0).back(), K::Ended);
      EXPECT_EQ(s.Events[0].back().Text, bLeave ? "The other player left." : "The connection to the other player was lost.");
    }
  }
}

TEST(Lobby, ASpectatorIsToldThatTheSessionItWatchedHasEnded) {
  Session s(3);
  JoinHostGuestAndSpectator(s);
  s.Lobbies[0].Leave();
  s.Run(200);
  ASSERT_EQ(s.Kinds(1), (std::vector<K>{K::Joined, K::Ended}));
  EXPECT_EQ(s.Events[1][1].Text, "The other player left.");
  ASSERT_EQ(s.Kinds(2), (std::vector<K>{K::Joined, K::Ended}));
  EXPECT_EQ(s.Events[2][1].Text, SpectatedSessionEnded);
}

TEST(Lobby, AHostThatNeverAnswersEndsTheAttempt) {
  SimNetwork net(2, {});
  Lobby guest = Lobby::Guest(net.Endpoint(1), 0, NetRole::Player, Same, 0);
  net.AdvanceTo(HelloTimeoutMs + 1);
  guest.Update(net.Now());
  LobbyEvent e;
  ASSERT_TRUE(guest.Next(e));
  EXPECT_EQ(e.What, K::Ended);
  EXPECT_EQ(e.Text, "The host did not answer.");
}

}  // namespace

namespace {

// A late spectator catches up from a snapshot; snapshots that are not the
// host's, not of the match started, not of the exact size, not on the
// reliable channel, or not the first of the match are refused.
TEST(LobbySpectators, ALateSpectatorCatchesUpAndForgedSnapshotsAreRefused) {
  constexpr std::size_t StateBytes = 638;
  LobbySettings watch = Same;
  watch.SnapshotBytes = StateBytes;
  Session s(4);
  s.Add(Same, NetRole::Player);
  s.Add(Same, NetRole::Player);
  s.Add(watch, NetRole::Spectator);  // there when the match starts
  s.Run(300);
  s.Lobbies[0].StartMatch({1, 5, {'a', '0', 'b', '0'}});
  s.Run(200);
  s.Add(watch, NetRole::Spectator);  // comes in while it runs
  s.Run(300);
  EXPECT_EQ(s.Lobbies[0].LateSpectators(), std::vector<int>{3});
  RelayMsg relay;
  relay.Match = 1;
  relay.Count = 4;
  s.Lobbies[0].Relay(relay);  // only for the spectator that saw the start
  s.Run(200);
  EXPECT_EQ(s.Kinds(2), (std::vector<K>{K::Joined, K::MatchStart, K::Relay}));
  EXPECT_EQ(s.Kinds(3), std::vector<K>{K::Joined});

  // As if sent by someone who knows the spectator's token (the host's
  // packets end in it).
  const std::uint64_t nToken = s.Lobbies[2].Token();
  ASSERT_NE(nToken, 0u);
  auto Snapshot = [nToken](std::uint16_t nMatch, std::size_t nBytes) {
    return SealPacket(EncodeSnapshot({nMatch, 4, std::vector<std::uint8_t>(nBytes, 0x5A)}), nToken);
  };
  struct Forged {
    int From, To;
    LinkChannel Channel;
    std::vector<std::uint8_t> Bytes;
  };
  const std::vector<Forged> forged = {
      {0, 2, LinkChannel::Reliable, Snapshot(1, StateBytes - 1)},    // short
      {0, 2, LinkChannel::Reliable, Snapshot(1, StateBytes + 1)},    // long
      {0, 2, LinkChannel::Reliable, Snapshot(1, 0)},                 // empty
      {0, 2, LinkChannel::Reliable, Snapshot(2, StateBytes)},        // a match not started
      {0, 2, LinkChannel::Unsequenced, Snapshot(1, StateBytes)},     // unsequenced
      {1, 2, LinkChannel::Reliable, Snapshot(1, StateBytes)},        // from the guest
      {3, 2, LinkChannel::Reliable, Snapshot(1, StateBytes)},        // from the other spectator
      {0, 1, LinkChannel::Reliable, Snapshot(1, StateBytes)},        // to the player
      {0, 2, LinkChannel::Reliable, SealPacket({'T', 'F', 7, 1, 0, 4, 0, 0, 0, 0xFF, 0xFF, 0, 0}, nToken)},  // a size beyond the bytes
      {0, 2, LinkChannel::Reliable, EncodeSnapshot({1, 4, std::vector<std::uint8_t>(StateBytes, 0x5A)})},  // without the token
      {0, 2, LinkChannel::Reliable, SealPacket(EncodeSnapshot({1, 4, std::vector<std::uint8_t>(StateBytes, 0x5A)}), nToken + 1)},  // another token
  };
  for (const Forged& f : forged) s.Net.Inject(f.From, f.To, f.Channel, f.Bytes);
  s.Run(50);
  EXPECT_EQ(s.Kinds(2), (std::vector<K>{K::Joined, K::MatchStart, K::Relay}));
  EXPECT_EQ(s.Lobbies[2].Ignored(), static_cast<long long>(forged.size()) - 1);
  EXPECT_EQ(s.Lobbies[1].Ignored(), 1);
  // The host's own snapshot is taken once per match.
  s.Net.Inject(0, 2, LinkChannel::Reliable, Snapshot(1, StateBytes));
  s.Net.Inject(0, 2, LinkChannel::Reliable, Snapshot(1, StateBytes));
  s.Run(50);
  EXPECT_EQ(s.Kinds(2), (std::vector<K>{K::Joined, K::MatchStart, K::Relay, K::Snapshot}));

  // The late one: the match start, the state, then the inputs from its tick.
  SnapshotMsg state{1, 40, std::vector<std::uint8_t>(StateBytes, 7)};
  relay.FirstTick = 40;
  s.Lobbies[0].CatchUp(3, {2, 40, state.State}, {relay});  // not the running match: nothing
  s.Lobbies[0].CatchUp(2, state, {relay});                 // not late: nothing
  s.Lobbies[0].CatchUp(3, state, {relay});
  s.Run(200);
  EXPECT_TRUE(s.Lobbies[0].LateSpectators().empty());
  ASSERT_EQ(s.Kinds(3), (std::vector<K>{K::Joined, K::MatchStart, K::Snapshot, K::Relay}));
  EXPECT_EQ(s.Events[3][2].Snapshot.Tick, 40u);
  EXPECT_EQ(s.Events[3][2].Snapshot.State, state.State);
  EXPECT_EQ(s.Events[3][3].Relay.FirstTick, 40u);
  EXPECT_EQ(s.Kinds(2).size(), 4u);
  // From then on it gets every relay.
  s.Lobbies[0].Relay(relay);
  s.Run(200);
  EXPECT_EQ(s.Kinds(3).back(), K::Relay);
  EXPECT_EQ(s.Kinds(3).size(), 5u);
}

}  // namespace

namespace {

// Spectators see the select keys the host applies, in its order; one who
// comes in late sees them from then on; an old or replayed key is refused.
TEST(LobbySpectators, SeeTheSelectKeysTheHostApplies) {
  Session s(4);
  JoinHostGuestAndSpectator(s);
  s.Lobbies[0].SendSelectKey(0, 87);
  s.Lobbies[1].SendSelectKey(0, 37);
  s.Run(300);
  s.Add(Same, NetRole::Spectator);
  s.Run(300);
  s.Lobbies[1].SendSelectKey(0, 36);
  s.Run(300);
  s.Net.Inject(0, 2, LinkChannel::Reliable, EncodeSelectKey({2, 2, 0, 40}));  // a number already seen
  s.Net.Inject(0, 3, LinkChannel::Reliable, EncodeSelectKey({3, 2, 0, 40}));
  s.Run(50);
  const std::vector<std::pair<int, int>> all = {{1, 87}, {2, 37}, {2, 36}};
  EXPECT_EQ(s.SelectKeys(1), all);
  EXPECT_EQ(s.SelectKeys(2), all);
  EXPECT_EQ(s.SelectKeys(3), (std::vector<std::pair<int, int>>{{2, 36}}));
  EXPECT_EQ(s.Lobbies[2].Ignored(), 1);
  EXPECT_EQ(s.Lobbies[3].Ignored(), 1);
}

}  // namespace
