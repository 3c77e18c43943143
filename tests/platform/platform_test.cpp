// The platform layer: the script format and its key names, the --record
// output, and the headless platform's virtual clock and scripted input.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless_platform.h"
#include "platform/keys.h"
#include "platform/script.h"
#include "shell_fixture.h"
#include "scratch_dir.h"

namespace {

using Kind = ScriptEvent::Kind;

// One event a parsed script must yield. KeyAscii is the character code that goes with a key down;
// it is 0 for a key up, a quit, and keys without a character such as Left.
struct ExpectedEvent {
  long long Time;
  Kind What;
  Integer KeyCode;
  Integer KeyAscii;
};

// Script text and the events expected from it, in the order the parser must leave them, which can
// differ from the order of the lines.
struct ParseCase {
  const char* Text;
  std::vector<ExpectedEvent> Events;
};

// A tap is expected as a down and an up 20 ms later, and the up takes its own place in time: "30
// tap Space" with "40 down 7" gives 30, 40, 50. Events with equal times keep the order of their
// lines, so Z stays before Y at 10. Upper and lower case, tabs, carriage returns and trailing
// comments make no difference, and a text with nothing but comments and blanks is a valid empty
// script.
TEST(Script, ParsesEventsInTimeOrder) {
  const ParseCase cases[] = {
      {"100 down A", {{100, Kind::Down, 65, 'a'}}},
      {"  5 up left   # let go", {{5, Kind::Up, vk::Left, 0}}},
      {"0 tap Enter", {{0, Kind::Down, 13, 13}, {20, Kind::Up, 13, 0}}},
      {"7 quit", {{7, Kind::Quit, 0, 0}}},
      {"50 down B\n10 down A", {{10, Kind::Down, 65, 'a'}, {50, Kind::Down, 66, 'b'}}},
      {"10 down Z\n10 down Y", {{10, Kind::Down, 90, 'z'}, {10, Kind::Down, 89, 'y'}}},
      {"30 tap Space\n40 down 7", {{30, Kind::Down, 32, 32}, {40, Kind::Down, '7', '7'}, {50, Kind::Up, 32, 0}}},
      {"3 DOWN esc\r\n4\tup\tPageDown\r\n", {{3, Kind::Down, 27, 27}, {4, Kind::Up, vk::PageDown, 0}}},
      {"# only a comment\n\n   \n", {}},
      {"9 down Home\n9 down End\n9 down PageUp\n9 down Up\n9 down Down\n9 down Right",
       {{9, Kind::Down, 36, 0},
        {9, Kind::Down, 35, 0},
        {9, Kind::Down, 33, 0},
        {9, Kind::Down, 38, 0},
        {9, Kind::Down, 40, 0},
        {9, Kind::Down, 39, 0}}},
      {"999999999999999999 quit", {{999999999999999999LL, Kind::Quit, 0, 0}}},
  };
  for (const ParseCase& c : cases) {
    Script script;
    std::string strError;
    ASSERT_TRUE(ParseScript(c.Text, script, strError)) << c.Text << ": " << strError;
    // The sizes must agree before the loop indexes both lists, so a mismatch ends the test here.
    ASSERT_EQ(script.Events.size(), c.Events.size()) << c.Text;
    for (std::size_t i = 0; i < c.Events.size(); ++i) {
      const ScriptEvent& got = script.Events[i];
      EXPECT_EQ(got.Time, c.Events[i].Time) << c.Text << " #" << i;
      EXPECT_EQ(got.What, c.Events[i].What) << c.Text << " #" << i;
      EXPECT_EQ(got.KeyCode, c.Events[i].KeyCode) << c.Text << " #" << i;
      EXPECT_EQ(got.KeyAscii, c.Events[i].KeyAscii) << c.Text << " #" << i;
    }
  }
}

TEST(Script, ErrorsNameTheLineAndTheFault) {
  const std::pair<const char*, const char*> cases[] = {
      {"x down A", "line 1: \"x\" is not a time"},
      {"-5 down A", "line 1: \"-5\" is not a time"},
      {"1.5 down A", "line 1: \"1.5\" is not a time"},
      {"1000000000000000000 quit", "line 1: \"1000000000000000000\" is not a time in milliseconds"},
      {"99999999999999999999999 quit", "line 1:"},
      {"10", "line 1: missing action"},
      {"10 jump A", "line 1: unknown action \"jump\""},
      {"10 down", "line 1: missing key"},
      {"# fine\n\n10 down F13", "line 3: unknown key \"F13\""},
      {"10 down AB", "line 1: unknown key \"AB\""},
      {"10 down A B", "line 1: unexpected \"B\""},
      {"10 quit now", "line 1: unexpected \"now\""},
      {"10 tap", "line 1: missing key"},
      {"5 down A\n6 up \x01", "line 2: unknown key \"?\""},
  };
  for (const auto& [szText, szExpected] : cases) {
    Script script;
    std::string strError;
    EXPECT_FALSE(ParseScript(szText, script, strError)) << szText;
    EXPECT_EQ(strError.rfind(szExpected, 0), 0u) << szText << " gave: " << strError;
  }
}

TEST(Script, EveryNamedKeyRoundTrips) {
  // Spelled exactly as KeyName writes them. The parser takes "left" and "esc" too, but the way
  // back from a code gives this one spelling.
  std::vector<std::string> names = {"Up",   "Down", "Left",  "Right", "Home", "End",
                                    "PageUp", "PageDown", "Enter", "Esc", "Space", "Tab", "Period"};
  for (int n = 1; n <= 12; ++n) names.push_back("F" + std::to_string(n));
  for (char c = 'A'; c <= 'Z'; ++c) names.emplace_back(1, c);
  for (char c = '0'; c <= '9'; ++c) names.emplace_back(1, c);
  for (const std::string& strName : names) {
    Integer nCode = KeyCodeOf(strName);
    // Code 0 stands for an unknown name, so no real key may map to it.
    ASSERT_NE(nCode, 0) << strName;
    EXPECT_EQ(KeyName(nCode), strName);
  }
  EXPECT_EQ(KeyCodeOf(""), 0);
  EXPECT_EQ(KeyCodeOf("Upp"), 0);
  EXPECT_EQ(KeyCodeOf("!"), 0);
  EXPECT_EQ(KeyName(113), "F2");  // the codes the window system hands over
  EXPECT_EQ(KeyCodeOf("Tab"), 9);
  EXPECT_EQ(KeyCodeOf("Period"), 190);
  EXPECT_EQ(KeyCodeOf("F13"), 0);
  EXPECT_EQ(KeyName(45), "");  // Insert has no script name
}

// Letters give their lower case character, because a key code alone carries no Shift state; keys
// that type nothing give 0.
TEST(Script, CharacterCodesOfKeyDowns) {
  const std::pair<Integer, Integer> cases[] = {
      {vk::Enter, 13}, {vk::Escape, 27}, {vk::Space, 32}, {'A', 'a'},  {'Z', 'z'},
      {'0', '0'},      {'9', '9'},       {vk::Up, 0},     {vk::Home, 0}, {vk::PageDown, 0},
  };
  for (const auto& [nCode, nAscii] : cases) EXPECT_EQ(KeyAsciiOf(nCode), nAscii) << nCode;
}

TEST(Script, RecordingReadsBackAsTheSameScript) {
  shellfix::fs::path path = scratch::File("record.txt");
  {
    // The inner block ends the recorder's life before the file is read back, so the reading does
    // not depend on output it may still hold.
    ScriptRecorder recorder;
    ASSERT_TRUE(recorder.Open(path.string()));
    recorder.KeyDown(0, 'W');
    recorder.KeyDown(40, 'W');  // auto-repeat
    recorder.KeyDown(41, 45);  // Insert has no script name: left out
    recorder.KeyUp(90, 'W');
    recorder.KeyDown(100, vk::PageDown);
    recorder.Quit(250);
  }
  Script script;
  std::string strError;
  ASSERT_TRUE(LoadScriptFile(path.string(), script, strError)) << strError;
  std::remove(path.c_str());
  // Six calls with keys leave five events: the repeated W stays as a second down, while the key
  // without a name disappears without disturbing its neighbours.
  const std::vector<ExpectedEvent> expected = {{0, Kind::Down, 'W', 'w'},
                                               {40, Kind::Down, 'W', 'w'},
                                               {90, Kind::Up, 'W', 0},
                                               {100, Kind::Down, vk::PageDown, 0},
                                               {250, Kind::Quit, 0, 0}};
  ASSERT_EQ(script.Events.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(script.Events[i].Time, expected[i].Time);
    EXPECT_EQ(script.Events[i].What, expected[i].What);
    EXPECT_EQ(script.Events[i].KeyCode, expected[i].KeyCode);
  }
}

// The caller gets false and some message; the wording is left open here, unlike that of the parse
// errors.
TEST(Script, MissingFileIsAnError) {
  Script script;
  std::string strError;
  EXPECT_FALSE(LoadScriptFile("/nonexistent/tagfight/script.txt", script, strError));
  EXPECT_FALSE(strError.empty());
}

// Window events with the game time at which each arrived.
class EventLog : public WindowEvents {
 public:
  // The log reads the clock through this reference at each event, so the platform has to exist
  // before the log and outlast its use.
  explicit EventLog(Platform& platform) : m_Platform(platform) {}
  std::vector<std::string> Log;
  bool Closed = false;
  void Form_KeyDown(Integer KeyCode, Integer) override { Add("down", KeyCode); }
  void Form_KeyUp(Integer KeyCode, Integer) override { Add("up", KeyCode); }
  void Form_KeyPress(Integer KeyAscii) override { Add("press", KeyAscii); }
  void Form_Close() override {
    Closed = true;
    Add("close", 0);
  }

 private:
  // An entry reads "70 down 65": game time, kind, code. The time is the moment of delivery, which
  // is later than the time in the script when a key had to wait.
  void Add(const char* szWhat, int nCode) {
    Log.push_back(std::to_string(m_Platform.GameTime()) + " " + szWhat + " " + std::to_string(nCode));
  }
  Platform& m_Platform;
};

Script ParseOrFail(const char* szText) {
  Script script;
  std::string strError;
  // ASSERT_TRUE would not compile in a function that returns a value, so a bad text is recorded as
  // a failure and the caller carries on with whatever script was parsed.
  EXPECT_TRUE(ParseScript(szText, script, strError)) << strError;
  return script;
}

TEST(Headless, ClockStartsAtTheBaseAndStandsStillWithoutWaiting) {
  auto pSys = CreateHeadlessPlatform(ParseOrFail("500 down A"));
  EXPECT_EQ(pSys->TickCount(), HeadlessTickBase);
  EXPECT_EQ(pSys->GameTime(), 0);
  for (int i = 0; i < 100; ++i) pSys->DoEvents();
  pSys->Idle();  // nothing noted: does not wait
  EXPECT_EQ(pSys->GameTime(), 0);
}

// The gates are noted out of order on purpose: neither the first note nor the last one decides how
// far Idle goes, but the smallest, 130.
TEST(Headless, IdleJumpsToTheEarliestNotedGate) {
  auto pSys = CreateHeadlessPlatform(Script());
  pSys->NoteDue(HeadlessTickBase + 500);
  pSys->NoteDue(HeadlessTickBase + 130);
  pSys->NoteDue(HeadlessTickBase + 260);
  pSys->Idle();
  EXPECT_EQ(pSys->GameTime(), 130);
  EXPECT_EQ(pSys->TickCount(), HeadlessTickBase + 130);
  // The note was used up: the next Idle does not wait.
  pSys->Idle();
  EXPECT_EQ(pSys->GameTime(), 130);
}

// The first Idle aims at 130 but stops at 70 for the two events there, the second reaches 130, and
// the third aims at 1000 but stops at 200. The gate is noted again before each Idle, as a game
// loop would do on each pass.
TEST(Headless, ClockNeverJumpsPastAScriptedEvent) {
  auto pSys = CreateHeadlessPlatform(ParseOrFail("70 down A\n70 up A\n200 down B"));
  EventLog log(*pSys);
  pSys->SetWindowEvents(&log);
  pSys->NoteDue(HeadlessTickBase + 130);
  pSys->Idle();
  EXPECT_EQ(pSys->GameTime(), 70);
  pSys->NoteDue(HeadlessTickBase + 130);
  pSys->Idle();
  EXPECT_EQ(pSys->GameTime(), 130);
  pSys->NoteDue(HeadlessTickBase + 1000);
  pSys->Idle();
  EXPECT_EQ(pSys->GameTime(), 200);
  // A key press follows its key down at once, with the character code: 65 for the key A, then 97
  // for "a". The up at 70 brings no press.
  const std::vector<std::string> expected = {"70 down 65", "70 press 97", "70 up 65", "200 down 66", "200 press 98"};
  EXPECT_EQ(log.Log, expected);
}

TEST(Headless, ScriptedKeysWaitForAPassThatLetsEventsThrough) {
  auto pSys = CreateHeadlessPlatform(ParseOrFail("100 down S"));
  EventLog log(*pSys);
  pSys->SetWindowEvents(&log);
  // A screen that lets no events through jumps over the key; it stays queued.
  pSys->NoteDue(HeadlessTickBase + 300);
  pSys->WaitWithoutEvents();
  EXPECT_EQ(pSys->GameTime(), 300);
  EXPECT_TRUE(log.Log.empty());
  pSys->DoEvents();
  // Stamped 300, not 100: the key is delivered late rather than dropped, and its press still
  // follows it.
  const std::vector<std::string> expected = {"300 down 83", "300 press 115"};
  EXPECT_EQ(log.Log, expected);
}

TEST(Headless, RunWithoutQuitClosesAMinuteAfterTheLastEvent) {
  // The minute counts from the last event after taps are expanded: the tap at 30 ends with its up
  // at 50, so the close comes at 60050. A scripted quit closes at its own time, 900, without the
  // extra minute.
  const std::pair<const char*, long long> cases[] = {
      {"", 60000}, {"100 down A\n2500 up A", 62500}, {"30 tap Enter", 60050}, {"40 down A\n900 quit", 900}};
  for (const auto& [szText, nCloseAt] : cases) {
    auto pSys = CreateHeadlessPlatform(ParseOrFail(szText));
    EventLog log(*pSys);
    pSys->SetWindowEvents(&log);
    // Passes of up to 1000 ms reach the latest close, 62500, in well under a hundred rounds; the
    // bound keeps a platform that fails to close from hanging the test.
    for (int i = 0; i < 1000 && !log.Closed; ++i) {
      pSys->NoteDue(static_cast<Long>(pSys->TickCount() + 1000));
      pSys->Idle();
    }
    ASSERT_TRUE(log.Closed) << szText;
    EXPECT_EQ(log.Log.back(), std::to_string(nCloseAt) + " close 0") << szText;
  }
}

TEST(Headless, ALoopThatNeverWaitsStillReachesItsGate) {
  auto pSys = CreateHeadlessPlatform(Script());
  // A gate that stays closed while the loop only lets events through: the
  // clock must move on by itself, or the run would never end.
  long long nPasses = 0;
  // The pass limit turns a clock that stands still into a failed check below instead of an endless
  // loop.
  while (pSys->GameTime() < 130 && nPasses < 10000000) {
    pSys->NoteDue(HeadlessTickBase + 130);
    pSys->DoEvents();
    ++nPasses;
  }
  EXPECT_EQ(pSys->GameTime(), 130);
}

TEST(Headless, TickCountWrapsLikeTheSystemCounter) {
  // The first base crosses from the largest positive 32-bit value to negative ones, the second
  // from -1 to 0; a plain signed comparison of due time and clock would go wrong at the first.
  const Long bases[] = {0x7FFFFF00, static_cast<Long>(0xFFFFFF00u)};
  for (Long nBase : bases) {
    auto pSys = CreateHeadlessPlatform(Script(), nBase);
    // Added as unsigned, where wrapping is defined; signed overflow would not be. From 0xFFFFFF00
    // the sum wraps to 0x80.
    Long nDue = static_cast<Long>(static_cast<std::uint32_t>(nBase) + 0x180u);
    pSys->NoteDue(nDue);
    pSys->Idle();
    // Game time counts from the start of the run, so it is 384 ms for both bases whatever the
    // counter shows.
    EXPECT_EQ(pSys->GameTime(), 0x180) << nBase;
    EXPECT_EQ(pSys->TickCount(), nDue) << nBase;
  }
}

// Playback moves the virtual clock by the length of the sound, 250 ms here. A missing or broken
// file returns false, takes no time and leaves no line in the trace.
TEST(Headless, BlockingWavePlaybackTakesTheSoundsLength) {
  fixture::TempDir dir;
  fixture::WriteBytes(dir.Path() / "sound" / "chalkak.wav", shellfix::WaveBytes(250));
  fixture::WriteBytes(dir.Path() / "sound" / "broken.wav", "RIFF....WAVE");
  std::string strTrace = (dir.Path() / "trace.jsonl").string();
  auto pSys = CreateHeadlessPlatform(Script());
  ASSERT_TRUE(pSys->GetTrace().Open(strTrace));
  EXPECT_FALSE(pSys->PlayWaveBlocking((dir.Path() / "sound" / "missing.wav").string()));
  EXPECT_FALSE(pSys->PlayWaveBlocking((dir.Path() / "sound" / "broken.wav").string()));
  EXPECT_EQ(pSys->GameTime(), 0);
  std::string strFile = (dir.Path() / "sound" / "chalkak.wav").string();
  EXPECT_TRUE(pSys->PlayWaveBlocking(strFile));
  EXPECT_EQ(pSys->GameTime(), 250);
  pSys->GetTrace().Open(strTrace + ".2");  // closes the first file
  std::vector<std::string> lines = shellfix::Lines(shellfix::ReadFileText(strTrace));
  ASSERT_EQ(lines.size(), 1u);
  // The time is 0 although the clock ends at 250: the line is written as the sound starts, before
  // the wait.
  EXPECT_EQ(lines[0], "{\"t\":0,\"ev\":\"sound\",\"op\":\"play\",\"buf\":-1,\"loop\":false,\"file\":" +
                          Trace::Str(strFile) + "}");
}

TEST(Headless, KeysAreTracedAsTheGameScreenReceivesThem) {
  fixture::TempDir dir;
  std::string strTrace = (dir.Path() / "trace.jsonl").string();
  auto pSys = CreateHeadlessPlatform(ParseOrFail("10 tap Left\n20 down Q"));
  ASSERT_TRUE(pSys->GetTrace().Open(strTrace));
  EventLog log(*pSys);
  pSys->SetWindowEvents(&log);
  // Each Idle stops at the next scripted time, 10, 20 and then 30, so three passes deliver
  // everything and the gate at 100 is not reached.
  for (int i = 0; i < 3; ++i) {
    pSys->NoteDue(HeadlessTickBase + 100);
    pSys->Idle();
  }
  pSys->GetTrace().Open(strTrace + ".2");
  // The up of the tapped Left, due 20 ms after its down, lands behind the Q. Left has no character
  // and so no press line, while Q gives 113, the lower case letter.
  const std::vector<std::string> expected = {
      "{\"t\":10,\"ev\":\"key\",\"op\":\"down\",\"code\":37}",
      "{\"t\":20,\"ev\":\"key\",\"op\":\"down\",\"code\":81}",
      "{\"t\":20,\"ev\":\"key\",\"op\":\"press\",\"code\":113}",
      "{\"t\":30,\"ev\":\"key\",\"op\":\"up\",\"code\":37}",
  };
  EXPECT_EQ(shellfix::Lines(shellfix::ReadFileText(strTrace)), expected);
}

}  // namespace
