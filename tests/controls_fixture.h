// Fixtures of the controls tests: a scratch folder below the test process's
// own, and quick matches of the built game on the default pack
// played from a script, with the fight's ticks of the trace.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "scratch_dir.h"
#include "shell_fixture.h"

namespace controlsfix {

namespace fs = std::filesystem;

// A folder of its own, removed at the end.
class Scratch {
 public:
  Scratch() : m_Path(scratch::NewDir("controls")) {}
  ~Scratch() {
    std::error_code ec;
    if (!m_Path.empty()) fs::remove_all(m_Path, ec);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  const fs::path& Path() const { return m_Path; }
  std::string Write(const std::string& strName, const std::string& strText) const {
    fixture::WriteBytes(m_Path / strName, strText);
    return (m_Path / strName).string();
  }

 private:
  fs::path m_Path;
};

inline std::string DefaultPack() {
  std::error_code ec;
  std::string strDir = TAGFIGHT_GAME_DIR;
  return fs::exists(fs::path(strDir) / "ca" / "act.dat", ec) ? strDir : "";
}

struct MatchRun {
  shellfix::RunResult Result;
  std::vector<std::string> Trace;
  // The fight's tick events without their game time.
  std::vector<std::string> Ticks() const {
    std::vector<std::string> ticks;
    static const std::regex time(R"(^\{"t":\d+,)");
    for (const std::string& strLine : Trace)
      if (strLine.find("\"ev\":\"tick\"") != std::string::npos) ticks.push_back(std::regex_replace(strLine, time, "{"));
    return ticks;
  }
};

// A quick match of the default pack, headless, driven by the script (side 1
// the computer unless extra holds --two-players).
inline MatchRun PlayMatch(const Scratch& scratch, const std::string& strName, const std::string& strScript,
                          std::vector<std::string> extra = {}) {
  std::vector<std::string> args = {"--headless", "--data", DefaultPack(), "--versus", "a0b0", "--seed", "7", "--script", scratch.Write(strName + ".script", strScript),
                                   "--trace", (scratch.Path() / (strName + ".jsonl")).string()};
  args.insert(args.end(), extra.begin(), extra.end());
  MatchRun run;
  run.Result = shellfix::RunGame(args, scratch.Path());
  run.Trace = shellfix::Lines(shellfix::ReadFileText(scratch.Path() / (strName + ".jsonl")));
  return run;
}

}  // namespace controlsfix
