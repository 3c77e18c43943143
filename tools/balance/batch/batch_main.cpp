// tagfight-batch: plays many headless quick matches in one process, each
// exactly as `tagfight --headless --versus CODES ...` plays it alone: a
// fresh platform and game state per match, set up from the same options.
// The balance tools use it to save a program start per match.
//
//   tagfight-batch --data DIR < MATCHES
//
// Each line of MATCHES holds one match's options, separated by tabs:
// --versus CODES and any of --seed N, --cpu2, --two-players, --script FILE,
// --trace FILE, --difficulty LEVEL, --rounds N. After each match the batch
// writes "end K STATUS" (K counts the lines from 1, STATUS is the exit
// status the game would have had) to stdout and "end K" to stderr, after
// whatever the match printed there itself. A line it cannot use is said on
// stderr and answered with status 2.
#include <malloc.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "config/settings.h"
#include "platform/headless_platform.h"
#include "platform/script.h"
#include "shell/content_dir.h"
#include "app/game_state.h"
#include "app/options.h"
#include "app/startup.h"

namespace {

// As the game: a headless quick match without a scripted quit ends at the
// latest this long after the last scripted event.
constexpr long long QuickMatchLimitMs = 30LL * 60 * 1000;
constexpr std::uint64_t HeadlessDefaultSeed = 1;

std::vector<std::string> SplitTabs(const std::string& strLine) {
  std::vector<std::string> out;
  std::string::size_type start = 0;
  while (true) {
    const std::string::size_type tab = strLine.find('\t', start);
    out.push_back(strLine.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  return out;
}

// The options a batch line may carry: those of a quick match that change
// neither the output files nor where the game looks for its content.
bool AllowedOptions(const std::vector<std::string>& args, std::string& strError) {
  static const std::set<std::string> allowed = {"--versus", "--seed", "--cpu2", "--two-players", "--script",
                                                "--trace", "--difficulty", "--rounds"};
  static const std::set<std::string> withValue = {"--versus", "--seed", "--script", "--trace", "--difficulty",
                                                  "--rounds"};
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (!allowed.count(args[i])) {
      strError = "a batch line cannot hold " + args[i];
      return false;
    }
    if (withValue.count(args[i])) ++i;
  }
  return true;
}

// One match as the game's main plays it headless; returns its exit status.
int PlayOne(const std::string& strAppPath, const std::vector<std::string>& args) {
  std::string strError;
  std::vector<const char*> argv{"tagfight", "--headless"};
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  CommandLine options;
  if (!AllowedOptions(args, strError) || !ParseCommandLine(static_cast<int>(argv.size()), argv.data(), options, strError)) {
    std::fprintf(stderr, "tagfight-batch: %s\n", strError.c_str());
    return 2;
  }
  if (options.VersusCodes.empty()) {
    std::fprintf(stderr, "tagfight-batch: a batch line needs --versus\n");
    return 2;
  }
  Script script;
  if (!options.ScriptFile.empty() && !LoadScriptFile(options.ScriptFile, script, strError)) {
    std::fprintf(stderr, "tagfight: cannot read the script %s: %s\n", options.ScriptFile.c_str(), strError.c_str());
    return 1;
  }
  for (const ScriptEvent& event : script.Events) {
    if (event.Time <= MaxGameTimeMs) continue;
    std::fprintf(stderr, "tagfight: --script %s line %d: later than 24 hours of game time\n",
                 options.ScriptFile.c_str(), event.Line);
    return 2;
  }
  bool bQuit = false;
  for (const ScriptEvent& event : script.Events) bQuit = bQuit || event.What == ScriptEvent::Kind::Quit;
  if (!bQuit) {
    ScriptEvent quit;
    quit.What = ScriptEvent::Kind::Quit;
    quit.Time = (script.Events.empty() ? 0 : script.Events.back().Time) + QuickMatchLimitMs;
    script.Events.push_back(quit);
  }

  std::unique_ptr<Platform> pPlatform = CreateHeadlessPlatform(script, HeadlessTickBase, false);
  if (!options.TraceFile.empty() && !pPlatform->GetTrace().Open(options.TraceFile)) {
    std::fprintf(stderr, "tagfight: cannot write the trace %s: %s\n", options.TraceFile.c_str(),
                 pPlatform->GetTrace().OpenFault().c_str());
    return 1;
  }
  const Settings settings = DefaultSettings();
  auto pGame = std::make_unique<frmFld>(*pPlatform);
  frmFld& fld = *pGame;
  fld.AppPath = strAppPath;
  fld.Options.Headless = true;
  fld.Options.VersusCodes = options.VersusCodes;
  fld.Options.Cpu2 = options.Cpu2;
  fld.Options.TwoPlayers = options.TwoPlayers;
  fld.Options.QuitAfterMs = options.QuitAfterMs;
  fld.Options.Level = options.HasDifficulty ? options.Level : settings.Level;
  fld.Options.LevelFromSettings = !options.HasDifficulty;
  fld.Options.Rounds = options.Rounds;
  fld.Options.Ladder = options.Ladder;
  fld.PlayerSettings = settings;
  fld.Remap.SetBindings(settings);
  fld.Pads.SetBindings(settings);
  fld.Rng.Seed(options.HasSeed ? options.Seed : HeadlessDefaultSeed);

  int nStatus = 0;
  pPlatform->SetWindowEvents(&fld);
  fld.Form_Load();
  try {
    nStatus = RunQuickMatch(fld);
  } catch (const GameScreenClosed& closed) {
    nStatus = closed.ExitStatus;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tagfight: stopped by an unexpected error: %s\n", e.what());
    nStatus = 1;
  }
  pPlatform->SetWindowEvents(nullptr);
  fld.Form_Unload();
  pGame.reset();
  pPlatform->CloseOutputFiles();
  return pPlatform->WriteFailed() ? 1 : nStatus;
}

}  // namespace

int main(int argc, char** argv) {
  // The game's own allocation threshold (its main sets the same).
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  ContentSearch search;
  if (argc == 3 && std::string(argv[1]) == "--data") {
    search.DataOption = argv[2];
  } else {
    std::fprintf(stderr, "usage: tagfight-batch --data DIR < MATCHES (one match's options a line, tab-separated)\n");
    return 2;
  }
  std::string strError;
  const std::string strAppPath = FindContentFolder(search, strError);
  if (strAppPath.empty()) {
    std::fprintf(stderr, "tagfight-batch: %s\n", strError.c_str());
    return 1;
  }
  std::string strLine;
  long long nLine = 0;
  while (std::getline(std::cin, strLine)) {
    ++nLine;
    int nStatus = 2;
    try {
      nStatus = PlayOne(strAppPath, SplitTabs(strLine));
    } catch (const std::exception& e) {
      std::fprintf(stderr, "tagfight: stopped by an unexpected error: %s\n", e.what());
      nStatus = 1;
    }
    std::fflush(stdout);
    std::fprintf(stderr, "end %lld\n", nLine);
    std::fflush(stderr);
    std::printf("end %lld %d\n", nLine, nStatus);
    std::fflush(stdout);
  }
  return 0;
}
