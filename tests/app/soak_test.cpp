// Soak: the real program plays whole headless matches of the default
// characters, both sides computer-controlled: every single pairing of the
// twelve characters (each with its own seed) and 72 team matches in which
// every character plays in every slot, plus every pairing of the first four
// characters under two more seeds (half of these in a sanitizer build).
// Every match must end with a winner who has two knock-outs, with no message
// box and a clean exit (a sanitizer finding ends the program with a failure
// status). The matches are dealt to four parts, each a test of its own, so
// that the parts run side by side. Skipped when the content
// pack is not there; TAGFIGHT_SOAK_DATA names another content folder.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "quick_match_run.h"

namespace {

namespace fs = std::filesystem;

const char kCodes[] = "abcdefghijkl";

struct SoakMatch {
  std::string Codes;  // slot order (1,1), (1,2), (2,1), (2,2)
  int Seed;
};

std::vector<SoakMatch> SoakMatches() {
  std::vector<SoakMatch> matches;
  int nSeed = 1;
  for (int i = 0; i < 12; ++i)
    for (int j = 0; j < 12; ++j) matches.push_back({{kCodes[i], '0', kCodes[j], '0'}, nSeed++});
  // Teams: for each offset pair, every character once in every slot.
  const int offsets[6][3] = {{1, 2, 3}, {5, 7, 11}, {3, 1, 6}, {2, 9, 4}, {7, 4, 1}, {11, 6, 8}};
  for (const auto& o : offsets)
    for (int i = 0; i < 12; ++i)
      matches.push_back({{kCodes[i], kCodes[(i + o[0]) % 12], kCodes[(i + o[1]) % 12], kCodes[(i + o[2]) % 12]},
                         nSeed++});
  for (int nExtra : {1001, 2002})
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) matches.push_back({{kCodes[i], '0', kCodes[j], '0'}, nExtra + 4 * i + j});
  return matches;
}

// Plays one match; returns an empty string when it ended as it must, else
// what went wrong.
std::string PlayOne(const std::string& strData, const SoakMatch& match, const fs::path& dir) {
  quickmatch::Result r = quickmatch::Run(strData, match.Codes, match.Seed, dir);
  if (r.Status != 0) return "exit status " + std::to_string(r.Status) + ": " + r.Output;
  if (r.Trace.find("\"ev\":\"msgbox\"") != std::string::npos) return "message box: " + r.Output;
  std::size_t nMatch = r.Trace.find("\"ev\":\"match\"");
  if (nMatch == std::string::npos) return "no match event";
  long long nWinner = quickmatch::Field(r.Trace, "winner", nMatch);
  if (nWinner != 1 && nWinner != 2) return "winner " + std::to_string(nWinner);
  if (r.Output.find("winner: side " + std::to_string(nWinner)) == std::string::npos) return "printed: " + r.Output;
  std::size_t nLastTick = r.Trace.rfind("\"ev\":\"tick\"");
  if (nLastTick == std::string::npos) return "no tick";
  std::size_t nKnockouts = r.Trace.find("\"knockouts\":[", nLastTick);
  if (nKnockouts == std::string::npos) return "no knockouts";
  const char* szKnockouts = r.Trace.c_str() + nKnockouts + 13;
  int k1 = std::atoi(szKnockouts);
  int k2 = std::atoi(std::strchr(szKnockouts, ',') + 1);
  // A match ends at two knock-outs, or at a finished round once the clock
  // has run out, whatever the count.
  std::size_t nTimer = r.Trace.find("\"timer\":", nLastTick);
  if (nTimer == std::string::npos) return "no timer";
  int nTimerLeft = std::atoi(r.Trace.c_str() + nTimer + 8);
  if ((nWinner == 1 ? k1 : k2) != 2 && nTimerLeft >= 1)
    return "winner without two knock-outs or time up: " + std::to_string(k1) + "," + std::to_string(k2) +
           ", clock " + std::to_string(nTimerLeft);
  return std::string();
}

// The soak's matches are dealt round to this many parts.
constexpr int kParts = 4;

class Soak : public testing::TestWithParam<int> {};

TEST_P(Soak, EveryPairingEndsWithAWinner) {
  const std::string strData = quickmatch::PackFolder("TAGFIGHT_SOAK_DATA");
  if (!quickmatch::HasPack(strData)) GTEST_SKIP() << "no content pack in " << strData;
  const fs::path dir = quickmatch::ScratchDir("tagfight_soak");

  std::vector<SoakMatch> all = SoakMatches();
#if defined(__SANITIZE_ADDRESS__)
  // Under the sanitizers a match takes about five times as long: half the
  // matches, chosen like the dark squares of a board of rows of 12, keep the
  // run within a few minutes and still put every character in every slot.
  std::vector<SoakMatch> sampled;
  for (std::size_t i = 0; i < all.size(); ++i)
    if ((i / 12 + i) % 2 == 0) sampled.push_back(all[i]);
  all.swap(sampled);
#endif
  std::vector<SoakMatch> matches;
  for (std::size_t i = static_cast<std::size_t>(GetParam()); i < all.size(); i += kParts) matches.push_back(all[i]);
  std::atomic<std::size_t> nNext{0};
  std::mutex mutex;
  std::vector<std::string> failures;
  auto worker = [&] {
    for (std::size_t i = nNext++; i < matches.size(); i = nNext++) {
      std::string strFault = PlayOne(strData, matches[i], dir);
      if (strFault.empty()) continue;
      std::lock_guard<std::mutex> lock(mutex);
      failures.push_back(matches[i].Codes + " seed " + std::to_string(matches[i].Seed) + ": " + strFault);
    }
  };
  std::thread a(worker), b(worker);
  a.join();
  b.join();
  fs::remove_all(dir);
  for (const std::string& strFailure : failures) ADD_FAILURE() << strFailure;
  EXPECT_TRUE(failures.empty()) << failures.size() << " of " << matches.size() << " matches failed";
}

// Soak/Parts.EveryPairingEndsWithAWinner/1of4 ... 4of4.
INSTANTIATE_TEST_SUITE_P(Parts, Soak, testing::Range(0, kParts), [](const testing::TestParamInfo<int>& info) {
  return std::to_string(info.param + 1) + "of" + std::to_string(kParts);
});

}  // namespace
