// Runs the built program on one quick match (--versus CODES --cpu2
// --headless) as a subprocess and collects what it left: exit status,
// stdout and stderr, and the trace. A sanitizer finding exits with
// SanitizerExit; a run that does not end within the time limit exits with
// the status of timeout(1), 124.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include "scratch_dir.h"

namespace quickmatch {

namespace fs = std::filesystem;

constexpr int SanitizerExit = 86;
constexpr int TimedOut = 124;

inline fs::path Binary() { return fs::path(TAGFIGHT_BINARY_DIR) / "game" / "tagfight"; }

// The default content pack next to the binary, or the folder in the
// environment variable szOverride.
inline std::string PackFolder(const char* szOverride) {
  if (const char* szData = std::getenv(szOverride)) return szData;
  return TAGFIGHT_GAME_DIR;
}

inline bool HasPack(const std::string& strData) {
  return fs::exists(fs::path(strData) / "ca" / "act.dat") && fs::exists(Binary());
}

// A scratch folder of this test process: other runs of the tests on the
// same machine use folders of their own.
inline fs::path ScratchDir(const std::string& strName) {
  return scratch::NewDir(strName);
}

inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Result {
  int Status = -1;     // exit status; -1 when the program did not exit normally
  std::string Output;  // stdout and stderr
  std::string Trace;
};

inline Result Run(const std::string& strData, const std::string& strCodes, int nSeed, const fs::path& dir) {
  const std::string strName = strCodes + "_" + std::to_string(nSeed);
  const fs::path trace = dir / (strName + ".jsonl");
  const fs::path out = dir / (strName + ".out");
  const std::string strSanitizer = std::to_string(SanitizerExit);
  const std::string strCommand = "ASAN_OPTIONS=exitcode=" + strSanitizer + " UBSAN_OPTIONS=exitcode=" +
                                 strSanitizer + " timeout 120 '" + Binary().string() + "' --data '" + strData +
                                 "' --versus " + strCodes + " --cpu2 --headless --seed " + std::to_string(nSeed) +
                                 " --trace '" + trace.string() + "' > '" + out.string() + "' 2>&1";
  int nWait = std::system(strCommand.c_str());
  Result r;
  if (nWait != -1 && WIFEXITED(nWait)) r.Status = WEXITSTATUS(nWait);
  r.Output = ReadFile(out);
  r.Trace = ReadFile(trace);
  fs::remove(trace);
  fs::remove(out);
  return r;
}

// The value of "key":N after position nFrom of a trace, or -1.
inline long long Field(const std::string& strText, const std::string& strKey, std::size_t nFrom = 0) {
  std::size_t nAt = strText.find("\"" + strKey + "\":", nFrom);
  if (nAt == std::string::npos) return -1;
  return std::atoll(strText.c_str() + nAt + strKey.size() + 3);
}

}  // namespace quickmatch
