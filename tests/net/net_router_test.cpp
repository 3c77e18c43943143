// Port mapping and LAN games through real network namespaces (root only; made
// and removed by the test itself): a home machine behind a router namespace
// that masquerades and drops unsolicited inbound UDP, with a NAT-PMP or UPnP
// IGD responder of our own (tests/net/home_router.py) that keeps the router's
// forwards in nftables; a "public" machine outside; and two machines on one
// bridge. Every address is private and inside the namespaces.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <string>
#include <tuple>
#include <thread>
#include <vector>

#include "game_process.h"
#include "net/port_mapping.h"
#include "scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace gameproc;

const std::string Game = std::string(TAGFIGHT_GAME_DIR) + "/tagfight";

// Starts argv (no shell, found on PATH), stdout and stderr to one file.
gameproc::Game Spawn(std::vector<std::string> args, const fs::path& out) {
  std::vector<char*> argv;
  for (std::string& s : args) argv.push_back(s.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  gameproc::Game process;
  process.Err = out;
  if (posix_spawnp(&process.Pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) process.Pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return process;
}

// Runs argv to its end (killed after nLimitMs); its exit status, -1 when it
// could not run or had to be killed.
int RunCommand(const std::vector<std::string>& args, const fs::path& out = "/dev/null", int nLimitMs = 10000) {
  gameproc::Game process = Spawn(args, out);
  return process.Pid > 0 ? Finish(process, nLimitMs) : -1;
}

// A process started in a namespace.
gameproc::Game StartIn(const std::string& strNamespace, const std::vector<std::string>& args, const fs::path& out) {
  std::vector<std::string> all = {"ip", "netns", "exec", strNamespace};
  all.insert(all.end(), args.begin(), args.end());
  return Spawn(all, out);
}

// Waits for a process's end (bounded, killed after); its exit status.
int Done(gameproc::Game& process, int nLimitMs) {
  if (process.Pid <= 0) return -1;
  const int nStatus = Finish(process, nLimitMs);
  process.Pid = -1;  // reaped: never signalled again
  return nStatus;
}

// Waits (bounded) until fnDone holds.
template <typename Fn>
bool WaitFor(Fn fnDone, int nLimitMs) {
  for (int n = 0; n < nLimitMs / 20; ++n) {
    if (fnDone()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return fnDone();
}

// The namespaces of one test, removed (with whatever runs in them that the
// test started) when it ends, also on a failure.
class Namespaces {
 public:
  explicit Namespaces(const std::string& strTag, const std::string& strOwner = "i24b")
      : m_strPrefix("tf-" + strOwner + "-" + std::to_string(getpid()) + "-" + strTag) {}
  ~Namespaces() {
    for (gameproc::Game& process : m_Processes) Done(process, 0);
    for (const std::string& strName : m_Names) RunCommand({"ip", "netns", "del", strName});
  }
  std::string Add(const std::string& strName) {
    const std::string strFull = m_strPrefix + "-" + strName;
    RunCommand({"ip", "netns", "del", strFull});  // left by a killed run of the same process id
    m_Names.push_back(strFull);
    m_bOk = m_bOk && RunCommand({"ip", "netns", "add", strFull}) == 0 && In(strFull, {"ip", "link", "set", "lo", "up"});
    return strFull;
  }
  bool In(const std::string& strNamespace, std::vector<std::string> args, const fs::path& out = "/dev/null") {
    args.insert(args.begin(), {"ip", "netns", "exec", strNamespace});
    return RunCommand(args, out) == 0;
  }
  // A veth pair between two namespaces, each end with its address (CIDR).
  void Link(const std::string& strA, const std::string& strEndA, const std::string& strAddressA, const std::string& strB,
            const std::string& strEndB, const std::string& strAddressB) {
    m_bOk = m_bOk &&
            RunCommand({"ip", "link", "add", strEndA, "netns", strA, "type", "veth", "peer", "name", strEndB, "netns", strB}) == 0;
    for (auto [strNs, strEnd, strAddress] : {std::tuple{strA, strEndA, strAddressA}, std::tuple{strB, strEndB, strAddressB}}) {
      if (!strAddress.empty()) m_bOk = m_bOk && In(strNs, {"ip", "addr", "add", strAddress, "dev", strEnd});
      m_bOk = m_bOk && In(strNs, {"ip", "link", "set", strEnd, "up"});
    }
  }
  // A process in a namespace, ended with the namespaces at the latest.
  gameproc::Game& Start(const std::string& strNamespace, const std::vector<std::string>& args, const fs::path& out) {
    return m_Processes.emplace_back(StartIn(strNamespace, args, out));
  }
  bool& Ok() { return m_bOk; }

 private:
  std::string m_strPrefix;
  std::vector<std::string> m_Names;
  std::deque<gameproc::Game> m_Processes;
  bool m_bOk = true;
};

bool CanMakeNamespaces() {
  return geteuid() == 0 && RunCommand({"ip", "-V"}) == 0 && RunCommand({"nft", "--version"}) == 0 &&
         RunCommand({"python3", "--version"}) == 0;
}

#define SKIP_WITHOUT_NAMESPACES()                                                                          \
  if (!CanMakeNamespaces())                                                                                \
  GTEST_SKIP() << "needs root, ip, nft and python3 to make network namespaces (as in CI); not run here"

// home 10.247.1.2 -- 10.247.1.1 router 10.247.2.1 -- 10.247.2.2 public
struct HomeNetwork {
  Namespaces Spaces;
  std::string Home, Router, Public;
  fs::path Dir;

  HomeNetwork(const std::string& strTag, const fs::path& dir, const std::string& strProtocol, const std::string& strMode)
      : Spaces(strTag, strProtocol == "pcp" ? "i24a" : "i24b"), Dir(dir) {
    Home = Spaces.Add("home");
    Router = Spaces.Add("router");
    Public = Spaces.Add("public");
    Spaces.Link(Home, "h0", "10.247.1.2/24", Router, "r0", "10.247.1.1/24");
    Spaces.Link(Router, "r1", "10.247.2.1/24", Public, "p0", "10.247.2.2/24");
    bool& bOk = Spaces.Ok();
    bOk = bOk && Spaces.In(Home, {"ip", "route", "add", "default", "via", "10.247.1.1"}) &&
          Spaces.In(Router, {"sysctl", "-qw", "net.ipv4.ip_forward=1"});
    // Masquerade out of r1; inbound only what belongs to a connection from
    // inside or what a mapping forwards.
    const fs::path rules = dir / "router.nft";
    std::ofstream(rules) << "table ip tfnat {\n"
                            "  chain prerouting { type nat hook prerouting priority -100; jump mapped; }\n"
                            "  chain mapped { }\n"
                            "  chain postrouting { type nat hook postrouting priority 100; oifname \"r1\" masquerade; }\n"
                            "}\n"
                            "table ip tffilter {\n"
                            "  chain forward { type filter hook forward priority 0; policy drop;\n"
                            "    ct state established,related accept; iifname \"r0\" accept; ct status dnat accept; }\n"
                            "}\n";
    bOk = bOk && Spaces.In(Router, {"nft", "-f", rules.string()});
    Spaces.Start(Router, {"python3", std::string(TAGFIGHT_SOURCE_DIR) + "/tests/net/home_router.py", strProtocol,
                          "10.247.1.1", "10.247.2.1", "r1", strMode},
                 dir / "router.log");
    bOk = bOk && WaitFor([&] { return Read(dir / "router.log").find("ready") != std::string::npos; }, 5000);
  }
  std::string Forwards() {
    const fs::path out = Dir / "forwards.txt";
    Spaces.In(Router, {"nft", "list", "chain", "ip", "tfnat", "mapped"}, out);
    return Read(out);
  }
};

std::vector<std::string> GameArgs(const fs::path& dir, const std::string& strName, const std::string& strScript,
                                  std::vector<std::string> args) {
  std::ofstream(dir / (strName + ".txt")) << strScript;
  std::vector<std::string> all = {Game, "--headless", "--trace", (dir / (strName + ".jsonl")).string(), "--script",
                                  (dir / (strName + ".txt")).string()};
  all.insert(all.end(), args.begin(), args.end());
  return all;
}

// The game time of the first trace line holding strWhat; -1 without one.
long long TraceTime(const fs::path& trace, const std::string& strWhat) {
  std::ifstream in(trace);
  for (std::string strLine; std::getline(in, strLine);)
    if (strLine.find(strWhat) != std::string::npos && strLine.rfind("{\"t\":", 0) == 0)
      return std::atoll(strLine.c_str() + 5);
  return -1;
}

// Both confirm a fighter; the guest forfeits a little later and the match
// plays out to its end.
const char* HostScript = "3000 tap R\n";
const char* GuestScript = "3300 tap R\n5200 tap Esc\n";

struct MappedCase {
  const char* Name;
  const char* Protocol;  // the router's: pcp, natpmp (which answers PCP "unsupported version") or upnp
  bool Match;            // a guest plays a match and the host ends by --quit-after; else by SIGTERM
};

class MappedHost : public ::testing::TestWithParam<MappedCase> {};

TEST_P(MappedHost, IsJoinedFromThePublicSideAndItsForwardGoesWhenItEnds) {
  SKIP_WITHOUT_NAMESPACES();
  const MappedCase& c = GetParam();
  const bool bMatch = c.Match;
  const std::string strVia = c.Protocol;
  const fs::path dir = scratch::NewDir(c.Name);
  HomeNetwork net(std::string(c.Protocol).substr(0, 1) + (bMatch ? "m" : "t"), dir, c.Protocol, "normal");
  ASSERT_TRUE(net.Spaces.Ok()) << Read(dir / "router.log");
  gameproc::Game& host =
      net.Spaces.Start(net.Home, GameArgs(dir, "host", HostScript, {"--host", "--quit-after", "16000"}), dir / "host.err");
  host.Trace = dir / "host.jsonl";
  // The host says where the public side finds it, within the router's 3 s.
  ASSERT_TRUE(WaitFor([&] { return !Events(host.Trace, "\"what\":\"path\"").empty(); }, 5000)) << Read(host.Err);
  EXPECT_EQ(Events(host.Trace, "\"what\":\"path\"")[0],
            ",\"ev\":\"net\",\"what\":\"path\",\"path\":\"mapped\",\"via\":\"" + strVia +
                "\",\"address\":\"10.247.2.1\",\"port\":7370}");
  EXPECT_NE(Read(host.Err).find("the router forwards 10.247.2.1:7370 to this machine (" +
                                PortMappingViaName(strVia) + ")"),
            std::string::npos)
      << Read(host.Err);
  EXPECT_NE(net.Forwards().find("udp dport 7370 dnat to 10.247.1.2:7370"), std::string::npos) << net.Forwards();
  // Asked in order (PCP, NAT-PMP, UPnP), the router's way is found within the wait.
  const long long nAskedMs = TraceTime(host.Trace, "\"what\":\"path\"") - TraceTime(host.Trace, "\"what\":\"listen\"");
  EXPECT_LE(nAskedMs, PortMappingWaitMs) << strVia;
  std::printf("mapped by %s %lld ms after listening\n", strVia.c_str(), nAskedMs);
  if (bMatch) {
    gameproc::Game& guest = net.Spaces.Start(
        net.Public, GameArgs(dir, "guest", GuestScript, {"--join", "10.247.2.1", "--quit-after", "16000"}), dir / "guest.err");
    guest.Trace = dir / "guest.jsonl";
    EXPECT_EQ(Done(host, 40000), 0) << Read(host.Err);
    EXPECT_EQ(Done(guest, 40000), 0) << Read(guest.Err);
    // The match ran to its end on both, on the same confirmed ticks.
    EXPECT_EQ(Events(host.Trace, "\"what\":\"summary\"").size(), 1u) << Read(host.Err) << Read(guest.Err);
    EXPECT_EQ(Events(guest.Trace, "\"what\":\"summary\"").size(), 1u) << Read(guest.Err);
    const std::vector<std::string> hostTicks = Ticks(host.Trace);
    EXPECT_GT(hostTicks.size(), 20u);
    EXPECT_TRUE(hostTicks == Ticks(guest.Trace)) << hostTicks.size() << " / " << Ticks(guest.Trace).size();
  } else {
    kill(host.Pid, SIGTERM);
    EXPECT_EQ(Done(host, 10000), 0) << Read(host.Err);
  }
  // Gone from the router's table once the game has ended.
  EXPECT_TRUE(WaitFor([&] { return net.Forwards().find("dport 7370") == std::string::npos; }, 3000)) << net.Forwards();
  EXPECT_NE(Read(dir / "router.log").find("removed 10.247.1.2:7370"), std::string::npos) << Read(dir / "router.log");
}

const MappedCase g_MappedCases[] = {
    {"pcp_match", "pcp", true},
    {"pcp_sigterm", "pcp", false},
    {"natpmp_match", "natpmp", true},
    {"natpmp_sigterm", "natpmp", false},
    {"upnp_match", "upnp", true},
    {"upnp_sigterm", "upnp", false},
};
INSTANTIATE_TEST_SUITE_P(Routers, MappedHost, ::testing::ValuesIn(g_MappedCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// A router that answers with nonsense, or floods the host: no mapping, said
// within the wait, and the host goes on waiting until it is closed.
TEST(HostileRouter, GivesNoMappingInTimeAndTheHostRunsOn) {
  SKIP_WITHOUT_NAMESPACES();
  const std::pair<const char*, const char*> routers[] = {{"pcp", "garbage"}, {"pcp", "flood"}, {"pcp", "refuse"}, {"natpmp", "garbage"},
                                                         {"natpmp", "flood"}, {"upnp", "garbage"}};
  for (const auto& [szProtocol, szMode] : routers) {
    const std::string strCase = std::string(szProtocol) + "-" + szMode;
    const fs::path dir = scratch::NewDir("hostile-" + strCase);
    HomeNetwork net(strCase.substr(0, 1) + szMode[0], dir, szProtocol, szMode);
    ASSERT_TRUE(net.Spaces.Ok()) << Read(dir / "router.log");
    gameproc::Game& host =
        net.Spaces.Start(net.Home, GameArgs(dir, "host", "", {"--host", "--quit-after", "6000"}), dir / "host.err");
    host.Trace = dir / "host.jsonl";
    ASSERT_TRUE(WaitFor([&] { return !Events(host.Trace, "\"what\":\"mapping\"").empty(); }, 8000)) << strCase << Read(host.Err);
    // Within the 3 s of the wait from the start of hosting (and the game's passes of 100 ms).
    EXPECT_LE(TraceTime(host.Trace, "\"what\":\"mapping\"") - TraceTime(host.Trace, "\"what\":\"listen\""), 3200) << strCase;
    EXPECT_EQ(Events(host.Trace, "\"what\":\"mapping\"")[0].find(",\"ev\":\"net\",\"what\":\"mapping\",\"result\":\"none\""), 0u);
    // A router that answered says why not.
    if (std::string(szMode) == "refuse")
      EXPECT_NE(Events(host.Trace, "\"what\":\"mapping\"")[0].find("\"text\":\"the router refused: not authorised\""),
                std::string::npos)
          << Events(host.Trace, "\"what\":\"mapping\"")[0];
    EXPECT_EQ(Done(host, 15000), 0) << strCase << Read(host.Err);
    EXPECT_EQ(net.Forwards().find("dport"), std::string::npos) << net.Forwards();
  }
}

// Two machines on one bridge: --find-lan on one lists the game waiting on the other.
TEST(LanGames, AHostOnTheSameBridgeIsFound) {
  SKIP_WITHOUT_NAMESPACES();
  const fs::path dir = scratch::NewDir("lan-bridge");
  Namespaces spaces("l");
  const std::string strSwitch = spaces.Add("switch"), strA = spaces.Add("a"), strB = spaces.Add("b");
  bool& bOk = spaces.Ok();
  bOk = bOk && spaces.In(strSwitch, {"ip", "link", "add", "br0", "type", "bridge"}) &&
        spaces.In(strSwitch, {"ip", "link", "set", "br0", "up"});
  spaces.Link(strA, "e0", "10.247.3.2/24", strSwitch, "pa", "");
  spaces.Link(strB, "e0", "10.247.3.3/24", strSwitch, "pb", "");
  bOk = bOk && spaces.In(strSwitch, {"ip", "link", "set", "pa", "master", "br0"}) &&
        spaces.In(strSwitch, {"ip", "link", "set", "pb", "master", "br0"});
  ASSERT_TRUE(bOk);
  gameproc::Game& host = spaces.Start(
      strA, GameArgs(dir, "host", "", {"--host", "7390", "--no-port-mapping", "--quit-after", "8000"}), dir / "host.err");
  ASSERT_TRUE(WaitFor([&] { return Read(host.Err).find("waiting for a player") != std::string::npos; }, 5000)) << Read(host.Err);
  const auto started = std::chrono::steady_clock::now();
  const fs::path found = dir / "found.txt";
  ASSERT_TRUE(spaces.In(strB, {Game, "--find-lan"}, found)) << Read(found);
  const auto took = std::chrono::steady_clock::now() - started;
  const std::string strFound = Read(found);
  EXPECT_EQ(strFound.rfind("10.247.3.2:7390  ", 0), 0u) << strFound;
  EXPECT_NE(strFound.find("  version " TAGFIGHT_VERSION "\n"), std::string::npos) << strFound;
  EXPECT_EQ(std::count(strFound.begin(), strFound.end(), '\n'), 1) << strFound;
  EXPECT_LT(took, std::chrono::seconds(3));
  // Nobody waiting: said as such.
  kill(host.Pid, SIGTERM);
  EXPECT_EQ(Done(host, 10000), 0) << Read(host.Err);
  ASSERT_TRUE(spaces.In(strB, {Game, "--find-lan"}, found));
  EXPECT_EQ(Read(found), "no games found on this network\n");
}

// The online screen's "Join a game on this network", in a machine of its own
// (a namespace with only its loopback, so no other game waiting answers): the
// search (headless: 127.0.0.1 only) lists the host, Enter joins it, Esc on
// the select screen leaves, and the game is back on the online screen.
TEST(LanGames, TheOnlineScreenFindsTheHostAndJoinsIt) {
  SKIP_WITHOUT_NAMESPACES();
  const fs::path dir = scratch::NewDir("lan-screen");
  Namespaces spaces("s", "i21a");
  const std::string strMachine = spaces.Add("m");
  ASSERT_TRUE(spaces.Ok());
  gameproc::Game& host = spaces.Start(
      strMachine, GameArgs(dir, "host", "", {"--host", "7390", "--no-port-mapping", "--quit-after", "15000"}), dir / "host.err");
  ASSERT_TRUE(WaitFor([&] { return Read(host.Err).find("waiting for a player") != std::string::npos; }, 5000)) << Read(host.Err);
  const std::string strScript =
      "0 tap Space\n0 tap Space\n1000 tap F10\n1100 tap Down\n1200 tap Enter\n"
      "1300 tap Down\n1310 tap Down\n1320 tap Down\n1400 tap Enter\n3000 tap Enter\n6000 tap Esc\n";
  ASSERT_TRUE(spaces.In(strMachine, GameArgs(dir, "guest", strScript, {"--quit-after", "8000"}), dir / "guest.err"))
      << Read(dir / "guest.err");
  const std::string strTrace = Read(dir / "guest.jsonl");
  const std::size_t nLan = strTrace.find("\"ev\":\"screen\",\"name\":\"online_lan\"");
  ASSERT_NE(nLan, std::string::npos) << strTrace;
  EXPECT_NE(strTrace.find("\"what\":\"join\",\"host\":\"127.0.0.1:7390\"", nLan), std::string::npos) << strTrace;
  EXPECT_NE(strTrace.find("\"ev\":\"screen\",\"name\":\"online\"", nLan), std::string::npos) << strTrace;
  EXPECT_TRUE(WaitFor([&] { return Read(host.Err).find("a player joined") != std::string::npos; }, 5000)) << Read(host.Err);
}

}  // namespace
