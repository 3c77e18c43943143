// LAN games: a host waiting for a player answers discovery broadcasts on UDP
// port 7371 of the local network; a search sends one and lists the games that
// answer. The query is as long as the longest answer, so that an answer never
// sends more than it was asked with; a host answers only private, link-local
// and loopback addresses, and at a bounded rate.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr std::uint16_t LanPort = 7371;
// A query's size, and the most an answer holds.
constexpr std::size_t LanPacketBytes = 80;
constexpr std::size_t MaxLanVersionBytes = 16;
constexpr std::size_t MaxLanNameBytes = 32;
// How long a search listens for answers.
constexpr int LanSearchMs = 1000;

struct LanQuery {
  std::uint32_t Nonce = 0;
  std::uint64_t ContentHash = 0;  // the asker's content pack
};

struct LanAnswer {
  std::uint32_t Nonce = 0;
  std::uint16_t Port = 0;        // the game's UDP port (--host PORT)
  bool SameContent = false;      // the host's content pack is the asker's
  bool Team = false;             // team matches
  std::string Version;           // the host's game version (printable ASCII)
  std::string Name;              // the host's name (printable ASCII, may be empty)
};

// One game found: where it waits and what it said.
struct LanGame {
  std::string Address;  // dotted IPv4 address the answer came from
  LanAnswer Answer;
};

std::vector<std::uint8_t> EncodeLanQuery(const LanQuery& query);
std::vector<std::uint8_t> EncodeLanAnswer(const LanAnswer& answer);
// Checked reading: false for anything but a whole, well-formed packet.
bool DecodeLanQuery(const std::uint8_t* pData, std::size_t nSize, LanQuery& query);
bool DecodeLanAnswer(const std::uint8_t* pData, std::size_t nSize, LanAnswer& answer);
// True for the addresses a host answers: 10/8, 172.16/12, 192.168/16,
// 169.254/16, 127/8 (nAddress in host order).
bool LanAnswerable(std::uint32_t nAddress);
// Printable ASCII of strText, other bytes left out, at most nMax bytes.
std::string LanText(const std::string& strText, std::size_t nMax);

// What a host tells the askers.
struct LanHostInfo {
  std::uint16_t Port = 0;
  std::uint64_t ContentHash = 0;
  bool Team = false;
  std::string Version, Name;
};

// Answers up to this many queries a second in all, and this many from one address.
constexpr int LanAnswersPerSecond = 32;
constexpr int LanAnswersPerAddress = 4;

class LanResponder {
 public:
  LanResponder() = default;
  LanResponder(const LanResponder&) = delete;
  LanResponder& operator=(const LanResponder&) = delete;
  ~LanResponder() { Close(); }
  // Listens on UDP nPort of every address (shared with other games on this
  // machine); false with strError when it cannot.
  bool Open(const LanHostInfo& info, std::uint16_t nPort, std::string& strError);
  // Answers the queries waiting, without blocking; nNowMs a steady clock.
  // Returns how many were answered.
  int Answer(long long nNowMs);
  bool IsOpen() const { return m_nSocket >= 0; }
  void Close();

 private:
  struct Sender {
    std::uint32_t Address = 0;
    long long SecondStart = 0;
    int Count = 0;
  };
  bool Allowed(std::uint32_t nAddress, long long nNowMs);
  int m_nSocket = -1;
  LanHostInfo m_Info;
  long long m_nSecondStart = 0;
  int m_nAnswered = 0;
  std::vector<Sender> m_Senders;  // the recent askers, at most a few dozen
};

// A search: sends the query to every broadcast address of this machine and
// to 127.0.0.1, and takes the answers that carry its nonce.
class LanSearch {
 public:
  LanSearch() = default;
  LanSearch(const LanSearch&) = delete;
  LanSearch& operator=(const LanSearch&) = delete;
  ~LanSearch();
  // Asks at nPort of every broadcast address and 127.0.0.1, or only of the
  // addresses in targets (host order) when it is not empty.
  bool Start(std::uint64_t nContentHash, std::uint16_t nPort, std::string& strError,
             std::vector<std::uint32_t> targets = {});
  // Reads the answers waiting, waiting at most nWaitMs for one; true when a
  // new game was found.
  bool Poll(int nWaitMs);
  const std::vector<LanGame>& Games() const { return m_Games; }
  // Sends the query again (the same nonce), for one the network lost.
  void Send();

 private:
  int m_nSocket = -1;
  std::uint16_t m_nPort = LanPort;
  std::vector<std::uint32_t> m_Targets;
  LanQuery m_Query;
  std::vector<LanGame> m_Games;
};

// The games answering within nWaitMs (blocking that long); for --find-lan and
// the online screen. Empty with strError when no search could be sent.
std::vector<LanGame> FindLanGames(std::uint64_t nContentHash, int nWaitMs, std::string& strError,
                                  std::uint16_t nPort = LanPort);
// One line per game: "ADDRESS:PORT  NAME  version V[, team][, other content]".
std::string LanGameLine(const LanGame& game);
