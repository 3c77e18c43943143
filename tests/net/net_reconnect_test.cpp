// A link lost in the middle of a match, between two real game processes, for
// 10 s: through a relay on loopback that drops everything, and (as root)
// between two network namespaces this test makes, whose link goes down. Both
// sides pause with the countdown, the guest connects again by itself, the
// match goes on from the last confirmed tick and ends as usual: both traces
// hold the same confirmed ticks and both save the same replay.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "game_process.h"
#include "media/bitmap_decode.h"
#include "scratch_dir.h"
#include "udp_relay.h"

namespace {

namespace fs = std::filesystem;
using namespace gameproc;

std::vector<fs::path> SavedIn(const fs::path& dir) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) out.push_back(entry.path());
  return out;
}

// Where the two games run and how their link is cut.
class Partition {
 public:
  virtual ~Partition() = default;
  virtual std::vector<std::string> Prefix(bool bHost) const = 0;  // runs the game there
  virtual std::string JoinAddress() const = 0;
  virtual void Cut(bool bCut) = 0;
};

class RelayPartition : public Partition {
 public:
  explicit RelayPartition(int nPort) : m_nPort(nPort), m_Relay(nPort, {10, 5, 0, 3}) {}
  std::vector<std::string> Prefix(bool) const override { return {}; }
  std::string JoinAddress() const override { return "127.0.0.1:" + std::to_string(m_Relay.Port()); }
  void Cut(bool bCut) override { m_Relay.Cut(bCut); }

 private:
  int m_nPort;
  UdpRelay m_Relay;
};

// Two namespaces joined by a veth pair with private addresses; their names
// hold this branch's tag and the test's process id; removed when the object
// goes, also when a check failed.
class NamespacePartition : public Partition {
 public:
  NamespacePartition() {
    const std::string strId = std::to_string(getpid());
    m_strHost = "tf-i23-h" + strId;
    m_strGuest = "tf-i23-g" + strId;
    m_bMade = Run("ip netns add " + m_strHost) && Run("ip netns add " + m_strGuest) &&
              Run("ip link add i23h" + strId + " netns " + m_strHost + " type veth peer name i23g" + strId + " netns " + m_strGuest) &&
              Run(In(m_strHost, "ip addr add 10.231.0.1/24 dev i23h" + strId)) &&
              Run(In(m_strGuest, "ip addr add 10.231.0.2/24 dev i23g" + strId)) &&
              Run(In(m_strHost, "ip link set i23h" + strId + " up")) && Run(In(m_strGuest, "ip link set i23g" + strId + " up")) &&
              Run(In(m_strHost, "ip link set lo up")) && Run(In(m_strGuest, "ip link set lo up"));
    m_strGuestLink = "i23g" + strId;
  }
  ~NamespacePartition() override {
    Run("ip netns del " + m_strGuest + " 2>/dev/null");  // takes the veth pair with it
    Run("ip netns del " + m_strHost + " 2>/dev/null");
  }
  bool Made() const { return m_bMade; }
  std::vector<std::string> Prefix(bool bHost) const override { return {"/usr/sbin/ip", "netns", "exec", bHost ? m_strHost : m_strGuest}; }
  std::string JoinAddress() const override { return "10.231.0.1:" + std::to_string(Port); }
  void Cut(bool bCut) override { Run(In(m_strGuest, "ip link set " + m_strGuestLink + (bCut ? " down" : " up"))); }
  int Port = 7370;

 private:
  // Fixed names and numbers only: nothing from outside reaches the shell.
  static bool Run(const std::string& strCommand) { return std::system((strCommand + " >/dev/null").c_str()) == 0; }
  static std::string In(const std::string& strNs, const std::string& strCommand) { return "ip netns exec " + strNs + " " + strCommand; }
  std::string m_strHost, m_strGuest, m_strGuestLink;
  bool m_bMade = false;
};

Game StartThere(const Partition& where, bool bHost, const fs::path& dir, const std::string& strName, std::vector<std::string> args,
                const std::string& strScript) {
  return Start(dir, strName, std::move(args), strScript, where.Prefix(bHost));
}

// The pictures a game showed during the pause of its match that lasted
// past nMs (from its "waiting" to its "resumed"), with the game time of each.
struct Picture {
  long long Time = 0;
  std::vector<std::uint8_t> Pixels;
};
std::vector<Picture> PausedPictures(const Game& game, const fs::path& frames, long long nMs) {
  std::vector<Picture> out;
  bool bWaiting = false;
  std::ifstream in(game.Trace);
  const std::string strFlip = "\"ev\":\"flip\",\"n\":";
  for (std::string strLine; std::getline(in, strLine);) {
    const long long nTime = std::stoll(strLine.substr(5));
    if (strLine.find("\"what\":\"waiting\"") != std::string::npos) bWaiting = true;
    if (strLine.find("\"what\":\"resumed\"") != std::string::npos) {
      if (nTime > nMs) break;
      bWaiting = false;  // a shorter pause before it
      out.clear();
    }
    const std::size_t nAt = strLine.find(strFlip);
    if (!bWaiting || nAt == std::string::npos) continue;
    char szName[32];
    std::snprintf(szName, sizeof szName, "%06lld.bmp", std::stoll(strLine.substr(nAt + strFlip.size())));
    DecodedBitmap picture;
    std::string strError;
    EXPECT_TRUE(DecodeBitmapFile((frames / szName).string(), picture, strError)) << strError;
    if (picture.Width == 640 && picture.Height == 480 && picture.Indexed) out.push_back({nTime, std::move(picture.Indices)});
  }
  return out;
}

// The pixels of a rectangle of a picture, row by row.
std::vector<std::uint8_t> Area(const Picture& picture, int nX, int nY, int nWidth, int nHeight) {
  std::vector<std::uint8_t> out;
  for (int y = nY; y < nY + nHeight; ++y)
    out.insert(out.end(), picture.Pixels.begin() + y * 640 + nX, picture.Pixels.begin() + y * 640 + nX + nWidth);
  return out;
}

// The first picture shown at or after nMs.
const Picture* ShownFrom(const std::vector<Picture>& pictures, long long nMs) {
  for (const Picture& picture : pictures)
    if (picture.Time >= nMs) return &picture;
  return nullptr;
}

// The host's pause menu opens, moves and closes while the match waits: each
// time the picture is drawn again at once, the fight as it was with the
// menu over it and the countdown above, and with the menu closed the fight
// is whole again under the countdown.
void CheckPausedPictures(const Game& host, const fs::path& frames, const std::string& strAll) {
  const std::vector<Picture> pictures = PausedPictures(host, frames, 12800);
  ASSERT_GE(pictures.size(), 8u) << strAll;
  const std::vector<std::uint8_t> blank(560, pictures.front().Pixels[98 * 640 + 40]);
  for (const Picture& picture : pictures)
    EXPECT_TRUE(Area(picture, 40, 98, 560, 1) == blank) << "no countdown box at " << picture.Time;
  // Where the menu goes, mid-screen.
  auto Middle = [](const Picture& picture) { return Area(picture, 170, 180, 300, 120); };
  const Picture* pOpened = ShownFrom(pictures, 9500);
  const Picture* pMoved = ShownFrom(pictures, 11000);
  const Picture* pClosed = ShownFrom(pictures, 12500);
  ASSERT_TRUE(pOpened && pMoved && pClosed) << strAll;
  EXPECT_LT(pOpened->Time, 10100);
  EXPECT_LT(pMoved->Time, 11600);
  EXPECT_LT(pClosed->Time, 13100);
  EXPECT_TRUE(Middle(*pOpened) != Middle(pictures.front()));
  EXPECT_TRUE(Middle(*pMoved) != Middle(*pOpened));
  EXPECT_TRUE(Middle(*pClosed) == Middle(pictures.front()));
}

void PartitionFor10s(Partition& link, int nHostPort, const fs::path& dir) {
  // The match starts at about 4.5 s; the link is cut from 7 s to 17 s; the
  // guest forfeits at 21 s and the match plays out its end. The host's
  // pause menu opens at 9.5 s, moves at 11 s and closes at 12.5 s.
  fs::create_directories(dir / "hf");
  Game host = StartThere(link, true, dir, "host",
                         {"--host", std::to_string(nHostPort), "--replay-dir", (dir / "h").string(), "--quit-after", "32000",
                          "--frames", (dir / "hf").string()},
                         "3000 tap R\n9500 tap P\n11000 tap Down\n12500 tap P\n");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  Game guest = StartThere(link, false, dir, "guest",
                          {"--join", link.JoinAddress(), "--replay-dir", (dir / "g").string(), "--quit-after", "32000"},
                          "3300 tap R\n5000 down Left\n6000 up Left\n21000 tap Esc\n");
  std::this_thread::sleep_for(std::chrono::milliseconds(7000));
  link.Cut(true);
  std::this_thread::sleep_for(std::chrono::milliseconds(10000));
  link.Cut(false);
  EXPECT_EQ(Finish(host, 40000), 0) << Read(host.Err);
  EXPECT_EQ(Finish(guest, 40000), 0) << Read(guest.Err);
  const std::string strAll = Read(host.Err) + Read(guest.Err);
  // Both paused, counting down, and went on.
  for (const Game* p : {&host, &guest}) {
    const std::vector<std::string> waits = Events(p->Trace, "\"what\":\"waiting\"");
    ASSERT_GE(waits.size(), 5u) << strAll;
    EXPECT_NE(waits.front().find("\"text\":\"Waiting for the other player... 20\""), std::string::npos) << waits.front();
    EXPECT_NE(Read(p->Trace).find("\"seconds\":11"), std::string::npos) << strAll;  // 9 s and more into the pause
    EXPECT_FALSE(Events(p->Trace, "\"what\":\"resumed\"").empty()) << strAll;
    EXPECT_FALSE(Events(p->Trace, "\"what\":\"rejoined\"").empty()) << strAll;
    EXPECT_EQ(Events(p->Trace, "\"what\":\"summary\"").size(), 1u) << strAll;
  }
  // The host was never told the session broke (the guest, quitting last, is told the host left).
  EXPECT_TRUE(Events(host.Trace, "\"ev\":\"msgbox\"").empty()) << strAll;
  const std::vector<std::string> hostTicks = Ticks(host.Trace);
  EXPECT_GT(hostTicks.size(), 60u) << strAll;
  EXPECT_TRUE(hostTicks == Ticks(guest.Trace)) << hostTicks.size() << " / " << Ticks(guest.Trace).size();
  // No long run on guesses after the pause: a few ticks at most, never a second's worth.
  for (const Game* p : {&host, &guest})
    for (const std::string& e : Events(p->Trace, "\"what\":\"rollback\"")) {
      std::size_t nAt = e.find("\"depth\":");
      ASSERT_NE(nAt, std::string::npos) << e;
      EXPECT_LE(std::stoi(e.substr(nAt + 8)), 5) << e;
    }
  // One replay each, the same file.
  std::vector<fs::path> saved[2] = {SavedIn(dir / "h"), SavedIn(dir / "g")};
  ASSERT_EQ(saved[0].size(), 1u) << strAll;
  ASSERT_EQ(saved[1].size(), 1u) << strAll;
  EXPECT_EQ(saved[0][0].filename(), saved[1][0].filename());
  EXPECT_TRUE(Read(saved[0][0]) == Read(saved[1][0]));
  Game verify = Start(dir, "verify", {"--replay", saved[1][0].string(), "--verify"}, "");
  EXPECT_EQ(Finish(verify, 30000), 0) << Read(verify.Err);
  CheckPausedPictures(host, dir / "hf", strAll);
}

TEST(OnlineReconnect, ATenSecondPartitionOnLoopbackPausesTheMatchAndItGoesOn) {
  const int nPort = FreeLoopbackPort();
  RelayPartition link(nPort);
  PartitionFor10s(link, nPort, scratch::NewDir("online-reconnect"));
}

TEST(OnlineReconnect, ATenSecondPartitionBetweenNamespacesPausesTheMatchAndItGoesOn) {
  if (geteuid() != 0) GTEST_SKIP() << "network namespaces need root: this test runs in CI as root";
  auto link = std::make_unique<NamespacePartition>();
  if (!link->Made()) GTEST_SKIP() << "network namespaces cannot be made here (ip netns add failed)";
  PartitionFor10s(*link, link->Port, scratch::NewDir("online-reconnect-ns"));
}

}  // namespace
