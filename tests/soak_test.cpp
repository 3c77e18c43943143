// Soak: the real program plays whole headless matches of the default
// characters, both sides computer-controlled: every single pairing of the
// twelve characters (each with its own seed) and 72 team matches in which
// every character plays in every slot, plus every pairing of the first four
// characters under two more seeds. Every match must end with a winner who
// has two knock-outs, with no message box and a clean exit (a sanitizer
// finding ends the program with a failure status). Skipped when the content
// pack is not there; TAGFIGHT_SOAK_DATA names another content folder.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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

std::string DataFolder() {
  if (const char* szData = std::getenv("TAGFIGHT_SOAK_DATA")) return szData;
  return TAGFIGHT_GAME_DIR;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The value of "key":N in a trace line, or -1.
long long Field(const std::string& strLine, const std::string& strKey) {
  std::size_t nAt = strLine.find("\"" + strKey + "\":");
  if (nAt == std::string::npos) return -1;
  return std::atoll(strLine.c_str() + nAt + strKey.size() + 3);
}

// Plays one match; returns an empty string when it ended as it must, else
// what went wrong.
std::string PlayOne(const SoakMatch& match, const fs::path& dir) {
  const std::string strName = match.Codes + "_" + std::to_string(match.Seed);
  const fs::path trace = dir / (strName + ".jsonl");
  const fs::path out = dir / (strName + ".out");
  const std::string strCommand = "timeout 120 '" + std::string(TAGFIGHT_BINARY_DIR) + "/game/tagfight' --data '" +
                                 DataFolder() + "' --versus " + match.Codes + " --cpu2 --headless --seed " +
                                 std::to_string(match.Seed) + " --trace '" + trace.string() + "' > '" +
                                 out.string() + "' 2>&1";
  int nStatus = std::system(strCommand.c_str());
  const std::string strOut = ReadFile(out);
  if (nStatus != 0) return "exit status " + std::to_string(nStatus) + ": " + strOut;
  const std::string strTrace = ReadFile(trace);
  if (strTrace.find("\"ev\":\"msgbox\"") != std::string::npos) return "message box: " + strOut;
  std::size_t nMatch = strTrace.find("\"ev\":\"match\"");
  if (nMatch == std::string::npos) return "no match event";
  long long nWinner = Field(strTrace.substr(nMatch), "winner");
  if (nWinner != 1 && nWinner != 2) return "winner " + std::to_string(nWinner);
  if (strOut.find("winner: side " + std::to_string(nWinner)) == std::string::npos) return "printed: " + strOut;
  std::size_t nLastTick = strTrace.rfind("\"ev\":\"tick\"");
  if (nLastTick == std::string::npos) return "no tick";
  std::string strTick = strTrace.substr(nLastTick, strTrace.find('\n', nLastTick) - nLastTick);
  std::size_t nKnockouts = strTick.find("\"knockouts\":[");
  if (nKnockouts == std::string::npos) return "no knockouts";
  int k1 = std::atoi(strTick.c_str() + nKnockouts + 13);
  int k2 = std::atoi(strTick.c_str() + strTick.find(',', nKnockouts + 13) + 1);
  if ((nWinner == 1 ? k1 : k2) != 2) return "winner without two knock-outs: " + strTick.substr(0, 80);
  fs::remove(trace);
  fs::remove(out);
  return std::string();
}

TEST(Soak, EveryPairingEndsWithAWinner) {
  const fs::path binary = fs::path(TAGFIGHT_BINARY_DIR) / "game" / "tagfight";
  if (!fs::exists(fs::path(DataFolder()) / "ca" / "act.dat") || !fs::exists(binary))
    GTEST_SKIP() << "no content pack in " << DataFolder();
  const fs::path dir = fs::temp_directory_path() / "tagfight_soak";
  fs::create_directories(dir);

  const std::vector<SoakMatch> matches = SoakMatches();
  std::atomic<std::size_t> nNext{0};
  std::mutex mutex;
  std::vector<std::string> failures;
  auto worker = [&] {
    for (std::size_t i = nNext++; i < matches.size(); i = nNext++) {
      std::string strFault = PlayOne(matches[i], dir);
      if (strFault.empty()) continue;
      std::lock_guard<std::mutex> lock(mutex);
      failures.push_back(matches[i].Codes + " seed " + std::to_string(matches[i].Seed) + ": " + strFault);
    }
  };
  std::thread a(worker), b(worker);
  a.join();
  b.join();
  for (const std::string& strFailure : failures) ADD_FAILURE() << strFailure;
  EXPECT_TRUE(failures.empty()) << failures.size() << " of " << matches.size() << " matches failed";
}

}  // namespace
