// tagfight-lobby as a program on loopback: its command line, a room
// registered and joined over UDP, a clean stop on SIGTERM; and the load case:
// 1,000 rooms held and a flood of code requests from one address while the
// others are still answered.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>

#include "game_process.h"
#include "lobby_process.h"
#include "scratch_dir.h"

namespace {

int RunLobby(const std::string& strArgs) {
  int nStatus = std::system((lobbyproc::Binary().string() + " " + strArgs + " >/dev/null 2>&1").c_str());
  return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
}

TEST(LobbyServer, CommandLine) {
  struct Case {
    const char* Args;
    int Status;
  };
  for (const Case& c : {Case{"--help", 0}, Case{"--version", 0}, Case{"--port", 2}, Case{"--port 0", 2},
                        Case{"--port 70000", 2}, Case{"--bind nowhere", 2}, Case{"--max-rooms 0", 2},
                        Case{"--relay-kbps -1", 2}, Case{"--rooms", 2}})
    EXPECT_EQ(RunLobby(c.Args), c.Status) << c.Args;
}

TEST(LobbyServer, HostRegistersGuestJoinsAndTheLobbyStopsCleanly) {
  const int nPort = gameproc::FreeLoopbackPort();
  lobbyproc::Lobby lobby = lobbyproc::Start(scratch::File("lobby.err"), {"--bind", "127.0.0.1", "--port", std::to_string(nPort), "--list-rooms"});
  lobbyproc::Udp host("127.0.0.2"), guest("127.0.0.3");
  ASSERT_TRUE(host.Ok() && guest.Ok());
  std::optional<RoomMessage> reg;
  for (int n = 0; n < 50 && !reg; ++n) {  // the lobby is starting
    host.Send(nPort, lobbyproc::RegisterMsg(11, true));
    reg = host.Receive(100);
  }
  ASSERT_TRUE(reg);
  ASSERT_EQ(reg->Type, RoomMsgType::Registered);
  EXPECT_EQ(FormatEndpoint(reg->Public).rfind("127.0.0.2:", 0), 0u);
  guest.Send(nPort, lobbyproc::JoinMsg(reg->Code, 3));
  std::optional<RoomMessage> toGuest = guest.Receive(2000), toHost = host.Receive(2000);
  ASSERT_TRUE(toGuest && toHost);
  EXPECT_EQ(toGuest->Type, RoomMsgType::Meet);
  EXPECT_EQ(toGuest->Public, reg->Public);
  EXPECT_EQ(toHost->Token, toGuest->Token);
  RoomMessage list;
  list.Type = RoomMsgType::List;
  guest.Send(nPort, list);
  std::optional<RoomMessage> rooms = guest.Receive(2000);
  ASSERT_TRUE(rooms);
  ASSERT_EQ(rooms->Listings.size(), 1u);
  EXPECT_EQ(rooms->Listings[0].Name, "test room");
  EXPECT_EQ(lobbyproc::Stop(lobby), 0);
  EXPECT_NE(gameproc::Read(lobby.Err).find("stopped"), std::string::npos);
}

TEST(LobbyServer, HoldsAThousandRoomsAndAnswersOthersUnderAFlood) {
  const int nPort = gameproc::FreeLoopbackPort();
  lobbyproc::Lobby lobby = lobbyproc::Start(scratch::File("load.err"), {"--bind", "127.0.0.1", "--port", std::to_string(nPort), "--max-rooms", "1000"});
  // 100 host addresses of 10 rooms each (every 127.x address is loopback).
  std::vector<std::unique_ptr<lobbyproc::Udp>> hosts;
  for (int a = 0; a < 100; ++a) hosts.push_back(std::make_unique<lobbyproc::Udp>("127.0.1." + std::to_string(a + 1)));
  std::optional<RoomMessage> first;
  for (int n = 0; n < 50 && !first; ++n) {
    hosts[0]->Send(nPort, lobbyproc::RegisterMsg(1000));
    first = hosts[0]->Receive(100);
  }
  ASSERT_TRUE(first && first->Type == RoomMsgType::Registered);
  int nRegistered = 1;
  for (int a = 0; a < 100; ++a) {
    for (int k = a == 0 ? 1 : 0; k < 10; ++k) hosts[a]->Send(nPort, lobbyproc::RegisterMsg(1000 + a * 10 + k));
    for (int k = a == 0 ? 1 : 0; k < 10; ++k) {
      std::optional<RoomMessage> answer = hosts[a]->Receive(2000);
      ASSERT_TRUE(answer) << "host " << a;
      nRegistered += answer->Type == RoomMsgType::Registered ? 1 : 0;
    }
  }
  EXPECT_EQ(nRegistered, 1000);
  // The limit: one more is refused with the reason.
  lobbyproc::Udp late("127.0.2.1");
  late.Send(nPort, lobbyproc::RegisterMsg(5000));
  std::optional<RoomMessage> full = late.Receive(2000);
  ASSERT_TRUE(full);
  EXPECT_EQ(full->Type, RoomMsgType::Refused);
  EXPECT_EQ(full->Reason, RoomRefusal::LobbyFull);

  // Two seconds of 200 code requests a second from one address; meanwhile
  // other addresses join a real room and are answered at once.
  lobbyproc::Udp flood("127.0.3.1");
  RoomCode guess{};
  ParseRoomCode("AAAAAA", guess);
  int nAnswered = 0, nTooFast = 0, nOthers = 0;
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 400; ++i) {
    flood.Send(nPort, lobbyproc::JoinMsg(guess, static_cast<std::uint64_t>(i)));
    while (std::optional<RoomMessage> m = flood.Receive(0)) {
      ++nAnswered;
      nTooFast += m->Reason == RoomRefusal::TooFast ? 1 : 0;
    }
    if (i % 40 == 0) {
      lobbyproc::Udp other("127.0.4." + std::to_string(i / 40 + 1));
      other.Send(nPort, lobbyproc::JoinMsg(first->Code, 1));
      std::optional<RoomMessage> meet = other.Receive(500);
      nOthers += meet && meet->Type == RoomMsgType::Meet ? 1 : 0;
    }
    std::this_thread::sleep_until(start + std::chrono::milliseconds(5 * (i + 1)));
  }
  while (std::optional<RoomMessage> m = flood.Receive(200)) {
    ++nAnswered;
    nTooFast += m->Reason == RoomRefusal::TooFast ? 1 : 0;
  }
  // The burst of 20 and 10 a second after it, and a "too fast" at most once a second.
  EXPECT_GE(nAnswered, 30);
  EXPECT_LE(nAnswered - nTooFast, 20 + 10 * 4);
  EXPECT_GE(nTooFast, 1);
  EXPECT_LE(nTooFast, 5);
  // A room takes five meetings: the first five others got theirs; the rest
  // were answered too (room full), never left waiting.
  EXPECT_EQ(nOthers, 5);
  EXPECT_EQ(lobbyproc::Stop(lobby), 0);
}

}  // namespace
