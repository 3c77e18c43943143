// The program: reads the command line, opens the platform (the SDL window or
// the headless harness), plays the intro and hands over to the game screen,
// whose shutdown ends the program. With --versus it plays one match at once.
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>

#include "base/atomic_file.h"
#include "base/program_folder.h"
#include "platform/headless_platform.h"
#include "platform/input_platform.h"
#include "platform/script.h"
#include "config/settings.h"
#include "platform/sdl_module.h"
#include "platform/stop_signals.h"
#include "content/move_list.h"
#include "shell/content_dir.h"
#include "app/fight_driver.h"
#include "app/replay_play.h"
#include "app/game_state.h"
#include "app/intro.h"
#include "net/content_hash.h"
#include "net/lan_games.h"
#include "net/port_mapping.h"
#include "app/online_play.h"
#include "app/options.h"
#include "app/startup.h"
#include "shell/user_dirs.h"

namespace {

// Seed of headless runs without --seed, so that they repeat.
constexpr std::uint64_t HeadlessDefaultSeed = 1;
// A headless quick match without a scripted quit ends at the latest this long
// after the last scripted event; every match ends long before.
constexpr long long QuickMatchLimitMs = 30LL * 60 * 1000;

int Fail(const std::string& strLine) {
  std::fprintf(stderr, "tagfight: %s\n", strLine.c_str());
  return 1;
}

std::uint64_t ClockSeed() {
  auto nNow = std::chrono::system_clock::now().time_since_epoch().count();
  return static_cast<std::uint64_t>(nNow) ^ (static_cast<std::uint64_t>(getpid()) << 32);
}

bool HasQuit(const Script& script) {
  for (const ScriptEvent& event : script.Events)
    if (event.What == ScriptEvent::Kind::Quit) return true;
  return false;
}

void AddQuit(Script& script, long long nTime) {
  ScriptEvent quit;
  quit.What = ScriptEvent::Kind::Quit;
  quit.Time = nTime;
  script.Events.push_back(quit);
  std::stable_sort(script.Events.begin(), script.Events.end(),
                   [](const ScriptEvent& a, const ScriptEvent& b) { return a.Time < b.Time; });
}

// Runs the game screen (or the quick match) and its shutdown; returns the
// exit status.
int RunGameScreen(frmFld& fld, const std::function<int()>& fnScreen) {
  int nStatus = 0;
  fld.Sys.SetWindowEvents(&fld);
  fld.Form_Load();
  try {
    if (fnScreen) {
      nStatus = fnScreen();
    } else {
      fld.Form_Activate();
    }
  } catch (const GameScreenClosed& closed) {
    nStatus = closed.ExitStatus;
  } catch (const std::bad_alloc&) {
    std::fputs("tagfight: out of memory\n", stderr);
    nStatus = 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tagfight: stopped by an unexpected error: %s\n", e.what());
    nStatus = 1;
  }
  fld.Sys.SetWindowEvents(nullptr);
  fld.Form_Unload();
  return nStatus;
}

// The end of a run that got as far as the platform: the output files are
// closed, and a write that failed makes the exit status 1.
int Finish(Platform& platform, int nStatus) {
  platform.CloseOutputFiles();
  return platform.WriteFailed() ? 1 : nStatus;
}

}  // namespace

namespace {

// --find-lan: the games waiting on this network, one line each.
int PrintLanGames(const std::string& strAppPath) {
  std::string strError;
  const std::vector<LanGame> games = FindLanGames(ContentPackHash(strAppPath), LanSearchMs, strError);
  if (!strError.empty()) return Fail("cannot look for games on this network: " + strError);
  for (const LanGame& game : games) std::printf("%s\n", LanGameLine(game).c_str());
  if (games.empty()) std::printf("no games found on this network\n");
  return 0;
}

int Run(int argc, char** argv) {
  // The port-mapping helper is this program started by itself for a host.
  if (argc >= 2 && std::strcmp(argv[1], PortMappingHelperOption) == 0) return RunPortMappingHelper(argc, argv);
  // Before any thread starts, so that every thread leaves them to the one
  // that takes them.
  std::string strError;
  // A trace or recording piped to a reader that goes away is a failed
  // write (said, status 1), not the end of the program by SIGPIPE.
  std::signal(SIGPIPE, SIG_IGN);
  if (!CatchStopSignals(strError)) return Fail(strError);
  CommandLine options;
  if (!ParseCommandLine(argc, argv, options, strError)) {
    std::fprintf(stderr, "tagfight: %s\nTry 'tagfight --help'.\n", strError.c_str());
    return 2;
  }
  if (options.Version) {
    std::printf("tagfight %s\n", TAGFIGHT_VERSION);
    return 0;
  }

  ContentSearch search;
  search.DataOption = options.DataDir;
  const char* pDataVariable = std::getenv("TAGFIGHT_DATA");
  search.DataVariable = pDataVariable ? pDataVariable : "";
  search.ProgramFolder = ProgramFolder();
  search.InstallFolder = InstalledContentFolder();
  const std::string strAppPath = FindContentFolder(search, strError);
  if (options.Help) {
    // The characters' names come from the content pack the game would play.
    std::fputs((UsageText() + "\n" + CharacterCodesText(strAppPath)).c_str(), stdout);
    return 0;
  }
  if (strAppPath.empty()) return Fail(strError);
  if (options.FindLan) return PrintLanGames(strAppPath);
  std::error_code ec;

  Script script;
  if (!options.ScriptFile.empty() && !LoadScriptFile(options.ScriptFile, script, strError))
    return Fail("cannot read the script " + options.ScriptFile + ": " + strError);
  for (const ScriptEvent& event : script.Events) {
    if (event.Time <= MaxGameTimeMs) continue;
    std::fprintf(stderr, "tagfight: --script %s line %d: %lld ms is later than 24 hours of game time (%lld ms)\n"
                 "Try 'tagfight --help'.\n", options.ScriptFile.c_str(), event.Line, event.Time, MaxGameTimeMs);
    return 2;
  }
  if (options.QuitAfterMs >= 0) AddQuit(script, options.QuitAfterMs);
  if (options.Headless && !options.VersusCodes.empty() && !HasQuit(script))
    AddQuit(script, (script.Events.empty() ? 0 : script.Events.back().Time) + QuickMatchLimitMs);

  if (!options.FramesDir.empty() && !MakeFolders(options.FramesDir, strError))
    return Fail("cannot make the frames folder " + strError);

  bool bOnline = options.NetHost || !options.NetJoin.empty() || !options.NetSpectate.empty();
  // The player's settings; a headless run reads a file only when it is named,
  // so that it plays the same on every machine.
  std::string strSettingsFile = options.ConfigFile;
  if (strSettingsFile.empty() && !options.Headless) strSettingsFile = DefaultSettingsPath();
  std::vector<std::string> settingsProblems;
  Settings settings = strSettingsFile.empty() ? DefaultSettings() : LoadSettingsFile(strSettingsFile, settingsProblems);
  // A file of junk is named by its first lines and a count, not line by line.
  constexpr std::size_t ShownProblems = 20;
  for (std::size_t i = 0; i < settingsProblems.size() && i < ShownProblems; ++i)
    std::fprintf(stderr, "tagfight: %s\n", settingsProblems[i].c_str());
  if (settingsProblems.size() > ShownProblems)
    std::fprintf(stderr, "tagfight: %s: %zu more lines cannot be used\n", strSettingsFile.c_str(),
                 settingsProblems.size() - ShownProblems);

  std::unique_ptr<Platform> pPlatform;
  if (options.Headless) {
    // Online, the other machine's clock is real: so is this one's.
    pPlatform = CreateHeadlessPlatform(script, HeadlessTickBase, bOnline);
    auto* pInput = dynamic_cast<InputPlatform*>(pPlatform.get());
    if (!options.RecordFile.empty() && (!pInput || !pInput->StartRecording(options.RecordFile)))
      return Fail("cannot write the recording " + options.RecordFile + ": " + (pInput ? pInput->RecordingFault() : ""));
  } else {
    SdlPlatformOptions sdlOptions;
    sdlOptions.Window = options.Window || !settings.FullScreen;
    sdlOptions.Scale = options.Scale;
    sdlOptions.RecordFile = options.RecordFile;
    sdlOptions.Input = script;
    sdlOptions.Smooth = settings.Smooth;
    MotionMode motion = settings.Motion;
    if (!options.Motion.empty()) ParseMotion(options.Motion, motion);
    sdlOptions.SmoothMotion = motion == MotionMode::Smooth;
    sdlOptions.MusicVolume = options.MusicVolume >= 0 ? options.MusicVolume : settings.MusicVolume;
    sdlOptions.EffectsVolume = options.EffectsVolume >= 0 ? options.EffectsVolume : settings.EffectsVolume;
    if (options.Mute || settings.Mute) sdlOptions.MusicVolume = sdlOptions.EffectsVolume = 0;
    sdlOptions.MusicChannels = {0, 21};  // the fight music and the menu music of the sound bank
    sdlOptions.PadMappingsFile = UserConfigDir() + "/gamecontrollerdb.txt";
    sdlOptions.ScreenshotDir = UserPicturesDir();
    pPlatform = OpenSdlPlatform(sdlOptions, strError);
    if (!pPlatform) return Fail("cannot open the display: " + strError);
  }
  if (!options.TraceFile.empty() && !pPlatform->GetTrace().Open(options.TraceFile))
    return Fail("cannot write the trace " + options.TraceFile + ": " + pPlatform->GetTrace().OpenFault());

  auto pGame = std::make_unique<frmFld>(*pPlatform);
  frmFld& fld = *pGame;
  fld.AppPath = strAppPath;
  fld.Options.Headless = options.Headless;
  fld.Options.VersusCodes = options.VersusCodes;
  fld.Options.TrainingCodes = options.TrainingCodes;
  fld.Options.Cpu2 = options.Cpu2;
  fld.Options.TwoPlayers = options.TwoPlayers;
  fld.Options.QuitAfterMs = options.QuitAfterMs;
  fld.Options.FramesDir = options.FramesDir;
  fld.Options.HasMotion = !options.Motion.empty() && ParseMotion(options.Motion, fld.Options.Motion);
  fld.Options.SettingsFile = strSettingsFile;
  // Online both machines start alike, so the computer's chances stay normal.
  if (!bOnline) fld.Options.Level = options.HasDifficulty ? options.Level : settings.Level;
  fld.Options.LevelFromSettings = !bOnline && !options.HasDifficulty;
  fld.Options.Rounds = options.Rounds;
  fld.Options.Ladder = options.Ladder;
  fld.PlayerSettings = settings;
  fld.Remap.SetBindings(settings);
  fld.Pads.SetBindings(settings);
  fld.Pads.SetSwap(options.PadSwap);
  // The start-up seeds the generator with this again ("from the clock").
  // Online, both machines start alike (the start-up preload fills the
  // fighter records both fights begin from); the host draws each match's
  // seed from SeedBase instead.
  fld.Rng.Seed(options.HasSeed ? options.Seed : (options.Headless || bOnline) ? HeadlessDefaultSeed : ClockSeed());

  FightDriverSettings driver;
  driver.SyncTestTicks = options.SyncTest;
  driver.ReplayDir = options.ReplayDir;
  driver.ReplayDirAsked = !options.ReplayDir.empty();
  if (driver.ReplayDir.empty() && !options.Headless && !UserStateDir().empty()) driver.ReplayDir = UserStateDir() + "/replays";
  if (!options.Headless) {
    const bool bNoReplays = driver.ReplayDir.empty(), bNoSettings = strSettingsFile.empty();
    if (bNoReplays || bNoSettings)
      std::fprintf(stderr, "tagfight: HOME is not set: %s not saved\n",
                   bNoReplays && bNoSettings ? "replays and settings are" : bNoReplays ? "replays are" : "settings are");
  }
  if (options.ReplayFile.empty()) UseFightDriver(fld, driver);
  fld.Options.ReplayDir = driver.ReplayDir;
  // The online screen's last addresses, in the state folder; a headless run
  // keeps them only where XDG_STATE_HOME names the folder.
  const char* pStateHome = std::getenv("XDG_STATE_HOME");
  if ((!options.Headless || (pStateHome && *pStateHome)) && !UserStateDir().empty())
    fld.Options.RecentHostsFile = UserStateDir() + "/recent-hosts.txt";
  fld.Options.Lobby = options.NetLobby;

  OnlineSessionPtr pOnline;
  if (bOnline) {
    OnlineOptions online;
    online.Host = options.NetHost;
    online.Port = options.NetPort;
    online.Join = options.NetJoin;
    online.Spectate = options.NetSpectate;
    online.Lobby = options.NetLobby.empty() ? settings.Lobby : options.NetLobby;
    online.RoomName = options.NetRoomName;
    online.InputDelay = options.NetDelay;
    online.Team = options.NetTeam;
    ContentPack pack = HashContentPack(strAppPath);
    // Stopped while the pack was read: the game screen's shutdown, at once.
    if (pack.Stopped) return Finish(*pPlatform, RunGameScreen(fld, [&] {
                                      fld.Sys.CloseIfStopped();
                                      return 0;
                                    }));
    online.ContentHash = pack.Hash;
    online.ContentFiles = std::move(pack.Files);
    online.SeedBase = options.HasSeed ? options.Seed : ClockSeed();
    online.ReplayDir = driver.ReplayDir;
    online.PortMapping = options.NetHost && !options.NoPortMapping && settings.PortMapping;
    pOnline = StartOnlineSession(fld, online);
  } else if (options.VersusCodes.empty() && options.TrainingCodes.empty() && options.ReplayFile.empty()) {
    Form1 intro(*pPlatform, strAppPath);
    intro.Run();
    // Closing the window during the intro ends the program before the game.
    if (intro.Closed()) return Finish(*pPlatform, 0);
  }
  int nStatus = 0;
  if (!options.ReplayFile.empty()) {
    // Headless, a replay plays at once; asked for the pictures of a motion
    // (--motion with --frames) it plays at the game's pace on the headless
    // clock, with the replay keys of the script, as the window shows it.
    const bool bAtOnce = options.Headless && (options.Motion.empty() || options.FramesDir.empty());
    nStatus = RunGameScreen(fld, [&] { return RunReplay(fld, options.ReplayFile, bAtOnce, options.Verify); });
  }
  else if (!options.VersusCodes.empty())
    nStatus = RunGameScreen(fld, [&] { return RunQuickMatch(fld); });
  else
    nStatus = RunGameScreen(fld, nullptr);
  if (pOnline) EndOnlineSession(*pOnline);
  return Finish(*pPlatform, nStatus);
}

}  // namespace

int main(int argc, char** argv) {
  // Pictures, sounds and files read whole are large blocks that come and go
  // with each match: from 128 KiB on they are mapped on their own, so that
  // freeing one hands its memory back instead of leaving it in the heap
  // (glibc would otherwise raise this threshold as large blocks are freed).
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  // A failure no step of the start-up expected (memory running out in the
  // libraries, most likely) still ends with one line and status 1.
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("tagfight: out of memory\n", stderr);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tagfight: stopped by an unexpected error: %s\n", e.what());
  }
  return 1;
}
