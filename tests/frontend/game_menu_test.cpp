// The game menu and its screens through the headless harness: F10 and a
// pad's Back open it over the title menu (never in a match), every screen
// traces its name, the options change, trace and save at once (and a save
// that fails says so), Training leads to a training match, Quit ends the
// game; and the move list read from a character's files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "config/settings.h"
#include "content/move_list.h"
#include "draw/small_font.h"
#include "frontend/online_screen.h"
#include "frontend/recent_hosts.h"
#include "frontend/replays_screen.h"
#include "game_process.h"
#include "lobby_process.h"
#include "replay/replay_file.h"
#include "controls_fixture.h"

namespace {

using controlsfix::Scratch;
namespace fs = std::filesystem;

constexpr const char* SkipIntro = "0 tap Space\n0 tap Space\n";

struct MenuRun {
  shellfix::RunResult Result;
  std::string Trace;
  Settings Saved;
};

// The game on the fixture folder (menus only) or, with bPack, on the
// default content pack (matches too).
MenuRun RunMenu(const Scratch& scratch, const std::string& strKeys, const std::string& strConfig = "", bool bPack = false) {
  shellfix::WriteGameFolder(scratch.Path() / "game");
  const std::string strData = bPack ? controlsfix::DefaultPack() : (scratch.Path() / "game").string();
  const std::string strTrace = (scratch.Path() / "trace.jsonl").string();
  const std::string strIni = strConfig.empty() ? (scratch.Path() / "tagfight.ini").string() : strConfig;
  MenuRun run;
  run.Result = shellfix::RunGame({"--headless", "--data", strData, "--config", strIni,
                                  "--trace", strTrace, "--script",
                                  scratch.Write("keys.script", std::string(SkipIntro) + strKeys)},
                                 scratch.Path());
  run.Trace = shellfix::ReadFileText(strTrace);
  std::vector<std::string> problems;
  run.Saved = LoadSettingsFile(strIni, problems);
  return run;
}

bool Has(const std::string& strTrace, const std::string& strPart) { return strTrace.find(strPart) != std::string::npos; }

int Count(const std::string& strTrace, const std::string& strPart) {
  int n = 0;
  for (std::size_t i = strTrace.find(strPart); i != std::string::npos; i = strTrace.find(strPart, i + 1)) ++n;
  return n;
}

TEST(GameMenu, EveryScreenOpensByKeyboardAndPadAndTracesItsName) {
  Scratch scratch;
  // F10; Down x3 Move list, Right (next character), Esc; Down x2 Options,
  // Esc; Esc closes the menu. Then a pad: Back opens it, the stick moves
  // down twice to Replays... no: d-pad up wraps to Quit, b closes.
  MenuRun run = RunMenu(scratch,
                        "1000 tap F10\n1100 tap Down\n1200 tap S\n1300 tap Down\n1400 tap Enter\n1500 tap Right\n"
                        "1600 tap Esc\n1700 tap Down\n1800 tap Down\n1900 tap Space\n2000 tap Esc\n2100 tap Esc\n"
                        "2500 pad 1 add\n2600 pad 1 down back\n2650 pad 1 up back\n2700 pad 1 axis lefty 30000\n"
                        "2750 pad 1 axis lefty 0\n2800 pad 1 down b\n3500 quit\n");
  ASSERT_EQ(run.Result.ExitStatus, 0) << run.Result.Err;
  EXPECT_EQ(run.Result.Err, "");
  const std::vector<std::string> expected = {"\"name\":\"game_menu\"", "\"name\":\"moves\"", "\"name\":\"options\"",
                                             "\"name\":\"game_menu\""};
  std::size_t nAt = 0;
  for (const std::string& strName : expected) {
    nAt = run.Trace.find(strName, nAt);
    ASSERT_NE(nAt, std::string::npos) << strName << " in order in\n" << run.Trace;
    ++nAt;
  }
  // The menu's Esc never reached the title menu, nor the pad's b.
  EXPECT_FALSE(Has(run.Trace, "\"state\":1"));
}

TEST(GameMenu, AScreenOpenedByAKeyRunsWholeBeforeThatKeysCharacter) {
  Scratch scratch;
  // F10, down to Options, Enter opens it, Esc closes it, Esc closes the menu.
  MenuRun run = RunMenu(scratch,
                        "1000 tap F10\n1100 tap Down\n1150 tap Down\n1200 tap Down\n1250 tap Down\n1300 tap Down\n"
                        "1700 tap Enter\n1800 tap Esc\n1900 tap Esc\n3000 quit\n");
  ASSERT_EQ(run.Result.ExitStatus, 0) << run.Result.Err;
  // Enter's character comes when the options screen it opened has closed,
  // and goes to the menu under it: the screen runs inside Enter's handler.
  const std::vector<std::string> expected = {
      R"({"t":1700,"ev":"key","op":"down","code":13})", R"({"t":1700,"ev":"screen","name":"options"})",
      R"({"t":1720,"ev":"key","op":"up","code":13})",   R"({"t":1800,"ev":"key","op":"down","code":27})",
      R"({"t":1800,"ev":"key","op":"press","code":27})", R"({"t":1800,"ev":"key","op":"press","code":13})",
      R"({"t":1820,"ev":"key","op":"up","code":27})"};
  std::vector<std::string> keysAndScreens;
  std::istringstream lines(run.Trace);
  for (std::string strLine; std::getline(lines, strLine);)
    if (Has(strLine, "\"ev\":\"key\"") || Has(strLine, "\"ev\":\"screen\"")) keysAndScreens.push_back(strLine);
  const auto itFirst = std::find(keysAndScreens.begin(), keysAndScreens.end(), expected.front());
  ASSERT_NE(itFirst, keysAndScreens.end()) << run.Trace;
  const std::vector<std::string> seen(itFirst, itFirst + std::min<std::ptrdiff_t>(keysAndScreens.end() - itFirst,
                                                                               static_cast<std::ptrdiff_t>(expected.size())));
  EXPECT_EQ(seen, expected) << run.Trace;
}

TEST(GameMenu, NeverOpensInAMatch) {
  if (controlsfix::DefaultPack().empty()) GTEST_SKIP() << "no default content pack";
  Scratch scratch;
  controlsfix::MatchRun run = controlsfix::PlayMatch(scratch, "match", "500 tap F10\n600 pad 1 add\n700 pad 1 down back\n3000 quit\n");
  ASSERT_EQ(run.Result.ExitStatus, 0) << run.Result.Err;
  ASSERT_GT(run.Ticks().size(), 10u);
  for (const std::string& strLine : run.Trace) EXPECT_FALSE(Has(strLine, "game_menu")) << strLine;
}

TEST(GameMenu, OptionsChangeTraceAndSaveAtOnce) {
  Scratch scratch;
  // Options is the sixth entry; music down twice, effects down once and
  // up past 100 (no change there), full screen off, scale smooth, motion
  // smooth, difficulty hard (and past it: no change), rounds 3 then 5,
  // ladder continue.
  MenuRun run = RunMenu(scratch,
                        "1000 tap F10\n1100 tap Up\n1200 tap Up\n1300 tap Up\n1400 tap Enter\n1500 tap Left\n"
                        "1600 tap A\n1700 tap Down\n1800 tap Left\n1900 tap Right\n2000 tap Right\n2100 tap Down\n"
                        "2200 tap Right\n2300 tap Down\n2400 tap Left\n2500 tap Down\n2600 tap Right\n2700 tap Down\n"
                        "2800 tap Right\n2900 tap Right\n3000 tap Down\n3100 tap Right\n3200 tap Right\n3300 tap Down\n"
                        "3400 tap Right\n4000 quit\n");
  ASSERT_EQ(run.Result.ExitStatus, 0) << run.Result.Err;
  EXPECT_EQ(run.Result.Err, "");
  for (const char* szEvent : {"\"ev\":\"option\",\"name\":\"music\",\"value\":90}",
                              "\"ev\":\"option\",\"name\":\"music\",\"value\":80}",
                              "\"ev\":\"option\",\"name\":\"effects\",\"value\":90}",
                              "\"ev\":\"option\",\"name\":\"effects\",\"value\":100}",
                              "\"ev\":\"option\",\"name\":\"fullscreen\",\"value\":\"no\"}",
                              "\"ev\":\"option\",\"name\":\"scale\",\"value\":\"smooth\"}",
                              "\"ev\":\"option\",\"name\":\"motion\",\"value\":\"smooth\"}",
                              "\"ev\":\"option\",\"name\":\"difficulty\",\"value\":\"hard\"}",
                              "\"ev\":\"option\",\"name\":\"rounds\",\"value\":3}",
                              "\"ev\":\"option\",\"name\":\"rounds\",\"value\":5}",
                              "\"ev\":\"option\",\"name\":\"ladder\",\"value\":\"continue\"}"})
    EXPECT_TRUE(Has(run.Trace, szEvent)) << szEvent << "\n" << run.Trace;
  EXPECT_EQ(Count(run.Trace, "\"name\":\"difficulty\""), 1) << run.Trace;
  EXPECT_EQ(run.Saved.MusicVolume, 80);
  EXPECT_EQ(run.Saved.EffectsVolume, 100);
  EXPECT_FALSE(run.Saved.FullScreen);
  EXPECT_TRUE(run.Saved.Smooth);
  EXPECT_EQ(run.Saved.Motion, MotionMode::Smooth);
  EXPECT_EQ(run.Saved.Level, Difficulty::Hard);
  EXPECT_EQ(run.Saved.Rounds, 5);
  EXPECT_TRUE(run.Saved.LadderContinue);
}

TEST(GameMenu, ASaveThatFailsIsSaidAndTheRunGoesOn) {
  Scratch scratch;
  // The settings file's folder is a file: no save can succeed.
  const std::string strBlocked = scratch.Write("not-a-folder", "x");
  MenuRun run = RunMenu(scratch, "1000 tap F10\n1100 tap Up\n1200 tap Up\n1300 tap Up\n1400 tap Enter\n1500 tap Left\n"
                                 "1600 tap Esc\n1700 tap Esc\n2000 tap Enter\n3000 quit\n",
                        strBlocked + "/tagfight.ini");
  ASSERT_EQ(run.Result.ExitStatus, 0) << run.Result.Err;
  EXPECT_NE(run.Result.Err.find("tagfight: the settings are not saved: "), std::string::npos) << run.Result.Err;
  EXPECT_EQ(run.Result.Err.back(), '\n');
  // The title menu still chose its entry afterwards.
  EXPECT_TRUE(Has(run.Trace, "\"state\":1"));
}

TEST(GameMenu, TrainingLeadsToATrainingMatchAndQuitEndsTheGame) {
  Scratch scratch;
  // Quit: one up from the first entry; the game ends with the closing sound
  // long before the script does.
  MenuRun quit = RunMenu(scratch, "1000 tap F10\n1100 tap Up\n1200 tap Enter\n9000 quit\n");
  ASSERT_EQ(quit.Result.ExitStatus, 0) << quit.Result.Err;
  EXPECT_TRUE(Has(quit.Trace, "chalkak.wav")) << quit.Trace;
  EXPECT_FALSE(Has(quit.Trace, "\"t\":9000"));
  if (controlsfix::DefaultPack().empty()) GTEST_SKIP() << "no default content pack";
  // Training (the first entry), both sides confirm: the match's clock stands.
  MenuRun training = RunMenu(scratch, "1000 tap F10\n1100 tap Enter\n1600 tap R\n1700 tap Home\n20000 quit\n", "", true);
  ASSERT_EQ(training.Result.ExitStatus, 0) << training.Result.Err;
  int nTicks = 0;
  for (const std::string& strLine : shellfix::Lines(training.Trace)) {
    if (!Has(strLine, "\"ev\":\"tick\"")) continue;
    ++nTicks;
    EXPECT_TRUE(Has(strLine, "\"timer\":99,")) << strLine;
  }
  EXPECT_GT(nTicks, 100);
}

TEST(SmallFont, TextBesideThePictureLeavesItAlone) {
  std::vector<std::uint8_t> pixels(64 * 8, 0);
  DrawSmallText(pixels.data(), 64, 8, -400, 0, "A LINE FAR TO THE LEFT", 7, 2);
  FillPictureRect(pixels.data(), 64, 8, 70, 0, 10, 8, 7);
  FillPictureRect(pixels.data(), 64, 8, -30, 2, 10, 3, 7);
  EXPECT_EQ(pixels, std::vector<std::uint8_t>(64 * 8, 0));
  DrawSmallText(pixels.data(), 64, 8, -6, 0, "AB", 7, 1);  // A is cut off, B shows
  EXPECT_NE(pixels, std::vector<std::uint8_t>(64 * 8, 0));
}

TEST(MoveList, ReadsNamesAndInputsInTheListsOrder) {
  Scratch scratch;
  const auto dir = scratch.Path() / "ca";
  // Actions 0..26, each one frame; some with keys.
  const std::map<int, std::string> keys = {{15, "5,D,A,D,A,H"}, {16, "1,H1"}, {19, "1,H2"}, {22, "3,D,A,H"},
                                           {23, "1,F1"}, {24, "1,F2"}, {26, "2,B,X"}};
  std::vector<std::string> lines = {"27,Ada Fixture ,40,15,25,6,7"};
  for (int n = 0; n < 27; ++n) lines.push_back("1," + (keys.count(n) ? keys.at(n) : "0") + ",1,0,0,0,0,0,0");
  fixture::WriteBytes(dir / "act.dat", fixture::CrLf(lines));
  fixture::WriteBytes(dir / "moves.txt", fixture::CrLf({"15,Big One", "16,Jab", "19,Cross", "20,Low jab",
                                                        "22,Fireball", "23,Snap kick", "26,Odd step"}));
  const CharacterMoves moves = ReadCharacterMoves(scratch.Path().string() + "/", "a");
  ASSERT_EQ(moves.Error, "");
  EXPECT_EQ(moves.Name, "Ada Fixture");
  std::vector<std::string> shown;
  for (const MoveListEntry& move : moves.Moves) shown.push_back(move.Name + " = " + move.Input);
  // A named move without an input (20 stands for the low attacks) and an
  // input without a name (24) are left out; an unknown key shows as itself.
  EXPECT_EQ(shown, (std::vector<std::string>{"Jab = Light punch", "Cross = Heavy punch", "Snap kick = Light kick",
                                             "Low jab = Down + Punch", "Fireball (projectile) = Down, Forward, Punch",
                                             "Odd step = Back, X", "Big One (super) = Down, Forward, Down, Forward, Punch"}));
  const CharacterMoves missing = ReadCharacterMoves(scratch.Path().string() + "/", "b");
  EXPECT_NE(missing.Error.find("cb/act.dat"), std::string::npos) << missing.Error;
  EXPECT_EQ(missing.Name, "b");
}

TEST(MoveList, EveryCharacterOfTheDefaultPackHasItsMoves) {
  const std::string strPack = controlsfix::DefaultPack();
  if (strPack.empty()) GTEST_SKIP() << "no default content pack";
  for (char c = 'a'; c <= 'l'; ++c) {
    const CharacterMoves moves = ReadCharacterMoves(strPack + "/", std::string(1, c));
    EXPECT_EQ(moves.Error, "") << c;
    EXPECT_NE(moves.Name, std::string(1, c));
    EXPECT_GE(moves.Moves.size(), 11u) << c;
  }
}

}  // namespace

namespace {

TEST(ReplaysScreen, ListsNewestFirstWithNamesAndLengthsAndSaysWhatItCannotRead) {
  Scratch scratch;
  const auto dir = scratch.Path() / "replays";
  fs::create_directories(dir);
  Replay older, newer;
  older.Header.Codes = "a0b0";
  newer.Header.Codes = "abcd";
  newer.Header.GameVersion = "9.9";
  newer.Inputs.Ticks.resize(470);  // 470 x 130 ms: 1:01
  newer.Hashes.resize(47);
  older.Start.Bytes.resize(FightStateBytes);
  newer.Start.Bytes.resize(FightStateBytes);
  std::string strError;
  ASSERT_TRUE(WriteReplayFile((dir / "20261230-101010-000-a0b0.tfreplay").string(), older, strError)) << strError;
  ASSERT_TRUE(WriteReplayFile((dir / "20261231-090807-000-abcd.tfreplay").string(), newer, strError)) << strError;
  fixture::WriteBytes(dir / "20261231-120000-000-junk.tfreplay", "not a replay");
  fixture::WriteBytes(dir / "notes.txt", "not listed");
  for (const char* szName : {"Ann", "Bo", "Cy", "Di"}) {
    fixture::Character character;
    character.Code = static_cast<char>('a' + (szName[0] - 'A'));
    character.Name = szName;
    fixture::WriteCharacter(scratch.Path() / "game", character);
  }
  const auto entries = ListReplays((scratch.Path() / "game").string() + "/", dir.string());
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].Date, "2026-12-31 12:00:00");
  EXPECT_NE(entries[0].Error, "");
  EXPECT_EQ(entries[1].Error, "");
  EXPECT_EQ(entries[2].Error, "");
  EXPECT_EQ(entries[1].Fighters, "Ann + Bo vs Cy + Di");
  EXPECT_EQ(entries[1].Length, "1:01");
  EXPECT_EQ(entries[1].Version, "9.9");
  EXPECT_EQ(entries[2].Fighters, "Ann vs Bo");
  EXPECT_EQ(entries[2].Length, "0:00");
  EXPECT_TRUE(ListReplays("", (scratch.Path() / "none").string()).empty());
}

TEST(ReplaysScreen, VerifiesPlaysAndDeletesAReplay) {
  if (controlsfix::DefaultPack().empty()) GTEST_SKIP() << "no default content pack";
  Scratch scratch;
  const std::string strDir = (scratch.Path() / "replays").string();
  shellfix::RunResult match = shellfix::RunGame(
      {"--headless", "--data", controlsfix::DefaultPack(), "--versus", "a0b0", "--seed", "3", "--replay-dir", strDir},
      scratch.Path());
  ASSERT_EQ(match.ExitStatus, 0) << match.Err;
  ASSERT_EQ(ListReplays("", strDir).size(), 1u);
  // Replays is the third entry: V verifies; Delete and Esc keep it; Enter
  // plays it (the match's screen, then the title's again); Delete and
  // Enter delete it.
  const std::string strTrace = (scratch.Path() / "menu.jsonl").string();
  shellfix::RunResult run = shellfix::RunGame(
      {"--headless", "--data", controlsfix::DefaultPack(), "--replay-dir", strDir, "--trace", strTrace, "--script",
       scratch.Write("menu.script", std::string(SkipIntro) +
                                        "1000 tap F10\n1100 tap Down\n1200 tap Down\n1300 tap Enter\n1400 tap V\n"
                                        "1500 tap Delete\n1600 tap Esc\n1800 tap Enter\n100000 tap Delete\n"
                                        "100100 tap Enter\n100200 quit\n")},
      scratch.Path());
  ASSERT_EQ(run.ExitStatus, 0) << run.Err;
  const std::string strText = shellfix::ReadFileText(strTrace);
  EXPECT_TRUE(Has(strText, "\"ev\":\"verify\",\"file\":\"")) << strText;
  EXPECT_TRUE(Has(strText, "\"ok\":true}"));
  const std::size_t nPlay = strText.find("\"ev\":\"screen\",\"state\":3");
  ASSERT_NE(nPlay, std::string::npos);
  EXPECT_NE(strText.find("\"ev\":\"match\",\"codes\":\"a0b0\"", nPlay), std::string::npos);
  EXPECT_NE(strText.find("\"ev\":\"screen\",\"state\":0", nPlay), std::string::npos);
  EXPECT_TRUE(ListReplays("", strDir).empty());
}

}  // namespace

namespace {

TEST(Help, ListsTheCharacterCodesWithTheNamesOfThePack) {
  Scratch scratch;
  fixture::Character character;
  character.Code = 'c';
  character.Name = "Cy Fixture";
  shellfix::WriteGameFolder(scratch.Path() / "game");
  fixture::WriteCharacter(scratch.Path() / "game", character);
  shellfix::RunResult help = shellfix::RunGame({"--help", "--data", (scratch.Path() / "game").string()}, scratch.Path());
  ASSERT_EQ(help.ExitStatus, 0) << help.Err;
  EXPECT_NE(help.Out.find("\n  c = Cy Fixture\n"), std::string::npos) << help.Out;
  EXPECT_NE(help.Out.find("\n  l = Fixture\n"), std::string::npos) << help.Out;
  EXPECT_LT(help.Out.find("Exit status:"), help.Out.find("Character codes"));
}

}  // namespace

namespace {

// The online screen, headless: the typed port hosts and the typed address
// joins, in this game (no second process); Esc gives each up, and the game
// is back on the online screen. An empty address, one starting with '-' or
// holding other characters is refused.
TEST(OnlineScreen, HostsOnTheTypedPortJoinsTheTypedAddressAndComesBack) {
  Scratch scratch;
  shellfix::WriteGameFolder(scratch.Path() / "game");
  const std::string strPort = std::to_string(gameproc::FreeLoopbackPort());
  std::string strTyping = "1300 tap Backspace\n1310 tap Backspace\n1320 tap Backspace\n1330 tap Backspace\n";
  for (std::size_t i = 0; i < strPort.size(); ++i) strTyping += std::to_string(1400 + 10 * i) + " tap " + strPort[i] + "\n";
  const std::string strTrace = (scratch.Path() / "trace.jsonl").string();
  auto run = [&](const std::string& strKeys) {
    // The settings file keeps the router unasked.
    return shellfix::RunGame({"--headless", "--data", (scratch.Path() / "game").string(), "--quit-after", "4000",
                              "--config", scratch.Write("online.ini", "[online]\nport_mapping = no\n"),
                              "--trace", strTrace, "--script",
                              scratch.Write("keys.script", std::string(SkipIntro) + "1000 tap F10\n1100 tap Down\n1200 tap Enter\n" + strKeys)},
                             scratch.Path());
  };
  // Host, then Esc on the waiting screen: back on the online screen.
  shellfix::RunResult host = run(strTyping + "1600 tap Enter\n2500 tap Esc\n");
  ASSERT_EQ(host.ExitStatus, 0) << host.Err;
  EXPECT_NE(host.Err.find("waiting for a player on UDP port " + strPort + " "), std::string::npos) << host.Err;
  std::string strHostTrace = shellfix::ReadFileText(strTrace);
  const std::size_t nHost = strHostTrace.find("\"ev\":\"screen\",\"name\":\"online_host\"");
  ASSERT_NE(nHost, std::string::npos) << strHostTrace;
  EXPECT_LT(strHostTrace.find("\"ev\":\"screen\",\"name\":\"online\""), nHost);
  EXPECT_NE(strHostTrace.find("\"what\":\"listen\",\"port\":" + strPort, nHost), std::string::npos);
  EXPECT_NE(strHostTrace.find("\"ev\":\"screen\",\"name\":\"online\"", nHost), std::string::npos);
  EXPECT_FALSE(Has(strHostTrace, "\"ev\":\"msgbox\""));
  // Join: no address is refused on screen (nothing starts); then
  // 127.0.0.1, where nobody answers, and Esc gives up.
  shellfix::RunResult join = run("1300 tap Down\n1420 tap Enter\n1500 tap 1\n1510 tap 2\n1520 tap 7\n1530 tap Period\n"
                                 "1540 tap 0\n1550 tap Period\n1560 tap 0\n1570 tap Period\n1580 tap 1\n1600 tap Enter\n2500 tap Esc\n");
  ASSERT_EQ(join.ExitStatus, 0) << join.Err;
  EXPECT_NE(join.Err.find("connecting to 127.0.0.1;"), std::string::npos) << join.Err;
  std::string strJoinTrace = shellfix::ReadFileText(strTrace);
  EXPECT_EQ(Count(strJoinTrace, "\"ev\":\"screen\",\"name\":\"online_join\""), 1);
  EXPECT_EQ(Count(strJoinTrace, "\"ev\":\"screen\",\"name\":\"online\""), 2);
  EXPECT_FALSE(ValidJoinAddress("-x"));
  EXPECT_FALSE(ValidJoinAddress("host;rm"));
  EXPECT_TRUE(ValidJoinAddress("localhost:7000"));
}

// With a lobby set (tagfight-lobby on loopback) the screen has the room-code
// entries: Host with a room code registers a room, Join by room code asks
// the lobby for the typed code (nobody holds it here) and is back on the
// online screen; a code that is not six letters starts nothing.
TEST(OnlineScreen, WithALobbyHostsARoomAndJoinsByTheTypedCode) {
  Scratch scratch;
  shellfix::WriteGameFolder(scratch.Path() / "game");
  const int nLobbyPort = gameproc::FreeLoopbackPort();
  lobbyproc::Lobby lobby = lobbyproc::Start(scratch.Path() / "lobby.err", {"--bind", "127.0.0.1", "--port", std::to_string(nLobbyPort)});
  ASSERT_TRUE(lobbyproc::Answers(nLobbyPort, 5000));
  const std::string strSettings = scratch.Write(
      "online.ini", "[online]\nport_mapping = no\nlobby = 127.0.0.1:" + std::to_string(nLobbyPort) + "\n");
  const std::string strHostPort = std::to_string(gameproc::FreeLoopbackPort());
  std::string strPortTyping = "1300 tap Backspace\n1310 tap Backspace\n1320 tap Backspace\n1330 tap Backspace\n";
  for (std::size_t i = 0; i < strHostPort.size(); ++i)
    strPortTyping += std::to_string(1340 + 10 * i) + " tap " + strHostPort[i] + "\n";
  const std::string strToRoomJoin = "1300 tap Down\n1310 tap Down\n1320 tap Down\n";
  struct Case {
    const char* What;
    std::string Keys;
    const char* Screen;       // the session's screen event, or none
    std::string Net;          // a net event of that session
    std::string Err;          // what the game said
  };
  const Case cases[] = {
      {"host", strPortTyping + "1400 tap Down\n1500 tap Enter\n3500 tap Esc\n", "online_room_host",
       "\"what\":\"room\",\"code\":\"", "waiting for a player on UDP port " + strHostPort + " "},
      {"join", strToRoomJoin + "1400 tap k\n1410 tap m\n1420 tap x\n1430 tap p\n1440 tap a\n1450 tap c\n1500 tap Enter\n",
       "online_room_join", "\"what\":\"join\",\"room\":\"KMXPAC\"", "no room has this code"},
      {"short code", strToRoomJoin + "1400 tap k\n1410 tap m\n1500 tap Enter\n", nullptr, "", ""},
  };
  const std::string strTrace = (scratch.Path() / "trace.jsonl").string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    shellfix::RunResult run = shellfix::RunGame(
        {"--headless", "--data", (scratch.Path() / "game").string(), "--quit-after", "6000", "--config", strSettings,
         "--trace", strTrace, "--script",
         scratch.Write("keys.script", std::string(SkipIntro) + "1000 tap F10\n1100 tap Down\n1200 tap Enter\n" + c.Keys)},
        scratch.Path());
    ASSERT_EQ(run.ExitStatus, 0) << run.Err;
    const std::string strText = shellfix::ReadFileText(strTrace);
    EXPECT_FALSE(Has(strText, "\"ev\":\"msgbox\""));
    if (c.Screen == nullptr) {
      EXPECT_FALSE(Has(strText, "online_room"));
      EXPECT_EQ(Count(strText, "\"ev\":\"screen\",\"name\":\"online\""), 1);
      continue;
    }
    const std::size_t nStart = strText.find(std::string("\"ev\":\"screen\",\"name\":\"") + c.Screen + "\"");
    ASSERT_NE(nStart, std::string::npos) << strText;
    EXPECT_NE(strText.find(c.Net, nStart), std::string::npos) << strText;
    EXPECT_NE(run.Err.find(c.Err), std::string::npos) << run.Err;
    EXPECT_EQ(Count(strText, "\"ev\":\"screen\",\"name\":\"online\""), 2);
  }
  EXPECT_EQ(lobbyproc::Stop(lobby), 0);
}

}  // namespace

namespace {

// The last ten keep addresses and room codes in one list: lines that are
// neither (a code in lower case or of other letters, an address with a
// command in it) and repeats are left out on reading; a game joined again
// moves first, and the eleventh goes.
TEST(RecentHosts, KeepAddressesAndRoomCodesCleanedAndNewestFirst) {
  Scratch scratch;
  const std::string strFile = scratch.Write("recent.txt",
                                            "room KMXPAC\nroom kmxpac\nroom KMXPAB\nroom KMXPA\nroom  KMXPAC\nroom KMXPAC x\n127.0.0.2:7390\n"
                                            "host;rm\nroom KMXPAC\n-x\n127.0.0.2:7390\n");
  EXPECT_EQ(ReadRecentHosts(strFile), (std::vector<std::string>{"room KMXPAC", "127.0.0.2:7390"}));
  std::string strCode;
  EXPECT_TRUE(RecentRoomCode(RecentRoomLine("ACDEFG"), strCode));
  EXPECT_EQ(strCode, "ACDEFG");
  EXPECT_FALSE(RecentRoomCode("127.0.0.2:7390", strCode));
  std::string strError;
  ASSERT_TRUE(RememberHost(strFile, "127.0.0.2:7390", strError)) << strError;
  EXPECT_EQ(ReadRecentHosts(strFile), (std::vector<std::string>{"127.0.0.2:7390", "room KMXPAC"}));
  EXPECT_TRUE(RememberHost(strFile, "room nothing", strError));  // not a line of the list: nothing kept
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(RememberHost(strFile, "127.0.1." + std::to_string(i), strError));
  const std::vector<std::string> kept = ReadRecentHosts(strFile);
  ASSERT_EQ(kept.size(), MostRecentHosts);
  EXPECT_EQ(kept.front(), "127.0.1.9");
  EXPECT_EQ(kept.back(), "127.0.1.0");
}

}  // namespace
