// The game shell: the tick gate, the intro's movie thresholds and keys (with
// stand-in movies and with a real AVI file through FFmpeg), the movies'
// sound tracks, the shutdown's
// closing sound, and the rule that game logic never sees SDL or FFmpeg.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "media/ffmpeg/movie_ffmpeg.h"
#include "media/vbds.h"
#include "platform/headless_platform.h"
#include "app/game_state.h"
#include "app/intro.h"
#include "shell/tick_gate.h"
#include "media_test_platform.h"
#include "shell_fixture.h"
#include "test_platform.h"

namespace {

namespace fs = std::filesystem;

// ---- Tick gate ----

struct GateStep {
  Long AdvanceMs;
  bool Opens;
};

TEST(TickGate, OpensOnTheFirstCallAndThenEveryIntervalAcrossTheWrap) {
  const std::vector<GateStep> steps = {{0, true},   {100, false}, {29, false}, {1, true},
                                       {129, false}, {1, true},   {500, true}, {0, false}};
  const Long bases[] = {1000000, 0x7FFFFF00, 0x7FFFFF80, static_cast<Long>(0xFFFFFF00u), -1};
  for (Long nBase : bases) {
    TestPlatform sys;
    sys.Now = nBase;
    frmFld fld(sys);
    Long nLast = 0;  // every LastTick member starts at 0
    int nParks = 0;
    for (std::size_t i = 0; i < steps.size(); ++i) {
      sys.Now = static_cast<Long>(static_cast<std::uint32_t>(sys.Now) + static_cast<std::uint32_t>(steps[i].AdvanceMs));
      Long nBefore = nLast;
      bool bOpened = TickGate(fld.Sys, fld.Clock, nLast, 130);
      EXPECT_EQ(bOpened, steps[i].Opens) << "base " << nBase << " step " << i;
      if (bOpened) {
        ++nParks;
        EXPECT_EQ(nLast, sys.Now) << "base " << nBase << " step " << i;
      } else {
        EXPECT_EQ(nLast, nBefore) << "base " << nBase << " step " << i;
      }
      EXPECT_EQ(sys.Parks, nParks) << "base " << nBase << " step " << i;
    }
  }
}

TEST(TickGate, AClosedGateTellsWhenItWillOpen) {
  const Long bases[] = {1000000, 0x7FFFFFF0, static_cast<Long>(0xFFFFFFF0u)};
  for (Long nBase : bases) {
    TestPlatform sys;
    sys.Now = nBase;
    frmFld fld(sys);
    Long nLast = 0;
    ASSERT_TRUE(TickGate(fld.Sys, fld.Clock, nLast, 130));
    sys.Now = static_cast<Long>(static_cast<std::uint32_t>(nBase) + 40u);
    ASSERT_FALSE(TickGate(fld.Sys, fld.Clock, nLast, 130));
    sys.Idle();  // the test platform jumps to the noted time
    EXPECT_EQ(sys.Now, static_cast<Long>(static_cast<std::uint32_t>(nBase) + 130u)) << nBase;
    EXPECT_TRUE(TickGate(fld.Sys, fld.Clock, nLast, 130)) << nBase;
  }
}

// ---- Intro ----

// What happened in an intro run, with game times.
struct IntroLog {
  std::vector<std::string> Lines;
};

// A movie of frames with known positions.
class FakeMovie : public MovieDecoder {
 public:
  FakeMovie(Platform& sys, IntroLog& log, std::string strName, long long nFirst, long long nCount, double dFps)
      : m_Sys(sys), m_Log(log), m_strName(std::move(strName)), m_nNext(nFirst), m_nEnd(nFirst + nCount), m_dFps(dFps) {}
  int Width() const override { return 4; }
  int Height() const override { return 2; }
  double FramesPerSecond() const override { return m_dFps; }
  bool NextFrame(std::vector<std::uint8_t>& bgra, long long& nPosition) override {
    if (m_nNext >= m_nEnd) return false;
    bgra.assign(4 * 2 * 4, 0);
    nPosition = m_nNext++;
    m_nLastShown = nPosition;
    return true;
  }
  ~FakeMovie() override {
    m_Log.Lines.push_back(std::to_string(m_Sys.GameTime()) + " close " + m_strName + " at " +
                          std::to_string(m_nLastShown));
  }

 private:
  Platform& m_Sys;
  IntroLog& m_Log;
  std::string m_strName;
  long long m_nNext, m_nEnd;
  double m_dFps;
  long long m_nLastShown = -1;
};

struct MovieSpec {
  long long First = 0;
  long long Count = 0;  // 0: the file is missing
};

struct IntroCase {
  const char* Name;
  MovieSpec Movie1, Movie2;
  const char* ScriptText;
  std::vector<std::string> Expected;  // the log, then "ended"/"closed" with the time
};

std::vector<std::string> RunIntro(const IntroCase& c) {
  Script script;
  std::string strError;
  EXPECT_TRUE(ParseScript(c.ScriptText, script, strError)) << strError;
  auto pSys = CreateHeadlessPlatform(script);
  IntroLog log;
  Form1 intro(*pSys, "/game/");
  intro.OpenMovieFile = [&](const std::string& strPath, std::string& strOpenError) -> std::unique_ptr<MovieDecoder> {
    bool bFirst = strPath == "/game/logo\\logo.avi";
    EXPECT_TRUE(bFirst || strPath == "/game/logo\\vorn.avi") << strPath;
    const MovieSpec& spec = bFirst ? c.Movie1 : c.Movie2;
    std::string strName = bFirst ? "logo" : "vorn";
    log.Lines.push_back(std::to_string(pSys->GameTime()) + " open " + strName);
    if (spec.Count == 0) {
      strOpenError = "No such file or directory";
      return nullptr;
    }
    return std::make_unique<FakeMovie>(*pSys, log, strName, spec.First, spec.Count, 15.0);
  };
  intro.Run();
  log.Lines.push_back(std::to_string(pSys->GameTime()) + (intro.Ended() ? " ended" : " closed") + " stage " +
                      std::to_string(intro.MovieStage));
  return log.Lines;
}

TEST(Intro, MovieThresholdsKeysAndMissingMovies) {
  // At 15 frames a second frame n is shown at n * 1000 / 15 ms after its movie started.
  const IntroCase cases[] = {
      {"both movies play through their thresholds",
       {0, 200}, {0, 200}, "",
       {"0 open logo", "8000 close logo at 120", "8000 open vorn", "16600 close vorn at 129", "16600 ended stage 2"}},
      {"movie 1 ending at 119 waits for a key",
       {0, 120}, {0, 200}, "20000 tap Space",
       {"0 open logo", "8000 close logo at 119", "20000 open vorn", "28600 close vorn at 129", "28600 ended stage 2"}},
      {"movie 2 ending at 128 waits for a key",
       {0, 200}, {0, 129}, "30000 tap Enter",
       {"0 open logo", "8000 close logo at 120", "8000 open vorn", "16600 close vorn at 128", "30000 ended stage 2"}},
      {"positions, not frame counts, decide",
       {115, 50}, {125, 50}, "",
       {"0 open logo", "333 close logo at 120", "333 open vorn", "600 close vorn at 129", "600 ended stage 2"}},
      // The key comes through before the frame due at the same moment.
      {"a key skips to movie 2 from its start, a second ends the intro",
       {0, 200}, {0, 200}, "1000 tap A\n2000 tap Esc",
       {"0 open logo", "1000 close logo at 14", "1000 open vorn", "2000 close vorn at 14", "2000 ended stage 2"}},
      {"missing movies wait for two keys",
       {0, 0}, {0, 0}, "100 tap 5\n4000 tap Space",
       {"0 open logo", "100 open vorn", "4000 ended stage 2"}},
      {"missing movies and no key: the run closes the window",
       {0, 0}, {0, 0}, "",
       {"0 open logo", "60000 closed stage 1"}},
      {"keys without a character do not skip",
       {0, 0}, {0, 0}, "100 tap Up\n200 tap PageDown\n300 quit",
       {"0 open logo", "300 closed stage 1"}},
  };
  for (const IntroCase& c : cases) EXPECT_EQ(RunIntro(c), c.Expected) << c.Name;
}

TEST(Intro, ClicksSkipLikeKeys) {
  auto pSys = CreateHeadlessPlatform(Script());
  Form1 intro(*pSys, "/game/");
  std::vector<std::string> opened;
  intro.OpenMovieFile = [&](const std::string& strPath, std::string&) -> std::unique_ptr<MovieDecoder> {
    opened.push_back(strPath);
    return nullptr;
  };
  intro.Form_Load();
  intro.Form_Activate();
  EXPECT_EQ(intro.MovieStage, 1);
  intro.Form_Click();
  EXPECT_EQ(intro.MovieStage, 2);
  EXPECT_FALSE(intro.Ended());
  intro.Form_Click();
  EXPECT_TRUE(intro.Ended());
  EXPECT_EQ(opened, (std::vector<std::string>{"/game/logo\\logo.avi", "/game/logo\\vorn.avi"}));
}

// A movie with a sound track of its own and no pictures.
class SoundMovie : public MovieDecoder {
 public:
  SoundMovie(std::vector<std::int16_t> sound, std::vector<int>& rates) : m_Sound(std::move(sound)), m_Rates(rates) {}
  int Width() const override { return 4; }
  int Height() const override { return 2; }
  double FramesPerSecond() const override { return 15.0; }
  bool NextFrame(std::vector<std::uint8_t>&, long long&) override { return false; }
  std::vector<std::int16_t> SoundTrack(int nRate) override {
    m_Rates.push_back(nRate);
    return m_Sound;
  }

 private:
  std::vector<std::int16_t> m_Sound;
  std::vector<int>& m_Rates;
};

class SoundPlatform : public TestPlatform {
 public:
  RecordingAudioDevice Device;
  AudioDevice* Audio() override { return &Device; }
  // The calls on the movie channel, as "op" strings.
  std::vector<std::string> MovieCalls() const {
    std::vector<std::string> calls;
    for (const auto& call : Device.Calls)
      if (call.Channel == AudioDevice::MovieChannel) calls.push_back(call.Op);
    return calls;
  }
};

TEST(Intro, EachMovieSoundTrackPlaysWithItAndStopsWhenItCloses) {
  const std::vector<std::int16_t> logo(200, 7), vorn(300, -9);
  struct Case {
    const char* Name;
    bool Sound1, Sound2;
    bool CloseWindow;  // the window closes during movie 2 instead of a second key
    std::vector<std::string> Expected;
  };
  const Case cases[] = {
      {"both movies sound", true, true, false, {"load", "play", "stop", "free", "load", "play", "stop", "free"}},
      {"a silent first movie", false, true, false, {"load", "play", "stop", "free"}},
      {"a silent second movie", true, false, false, {"load", "play", "stop", "free"}},
      {"the window closes", true, true, true, {"load", "play", "stop", "free", "load", "play", "stop", "free"}},
      {"silent movies", false, false, false, {}},
  };
  for (const Case& c : cases) {
    SoundPlatform sys;
    std::vector<int> rates;
    Form1 intro(sys, "/game/");
    intro.OpenMovieFile = [&](const std::string& strPath, std::string&) -> std::unique_ptr<MovieDecoder> {
      bool bFirst = strPath == "/game/logo\\logo.avi";
      bool bSound = bFirst ? c.Sound1 : c.Sound2;
      return std::make_unique<SoundMovie>(bSound ? (bFirst ? logo : vorn) : std::vector<std::int16_t>(), rates);
    };
    intro.Form_Load();
    intro.Form_Activate();
    if (c.Sound1) {
      EXPECT_EQ(sys.Device.Loaded[AudioDevice::MovieChannel], logo) << c.Name;
    }
    intro.Form_KeyPress(32);
    if (c.Sound2) {
      EXPECT_EQ(sys.Device.Loaded[AudioDevice::MovieChannel], vorn) << c.Name;
    }
    if (c.CloseWindow) {
      intro.Form_Close();
    } else {
      intro.Form_KeyPress(32);
      EXPECT_TRUE(intro.Ended()) << c.Name;
    }
    EXPECT_EQ(sys.MovieCalls(), c.Expected) << c.Name;
    EXPECT_FALSE(sys.Device.Playing[AudioDevice::MovieChannel]) << c.Name;
    EXPECT_EQ(rates, (std::vector<int>{44100, 44100})) << c.Name;
    // The sound buffers' channels are left alone.
    EXPECT_EQ(sys.MovieCalls().size(), sys.Device.Calls.size()) << c.Name;
  }
}

TEST(Intro, AMovieTheDeviceCannotPlayStaysSilentAndStillRuns) {
  for (bool bFailLoad : {true, false}) {
    SoundPlatform sys;
    sys.Device.FailLoad = bFailLoad;
    sys.Device.FailPlay = !bFailLoad;
    std::vector<int> rates;
    Form1 intro(sys, "/game/");
    intro.OpenMovieFile = [&](const std::string&, std::string&) -> std::unique_ptr<MovieDecoder> {
      return std::make_unique<SoundMovie>(std::vector<std::int16_t>(100, 1), rates);
    };
    intro.Form_Load();
    intro.Form_Activate();
    EXPECT_EQ(intro.MovieStage, 1);
    intro.Form_Click();
    EXPECT_EQ(intro.MovieStage, 2);
    intro.Form_Click();
    EXPECT_TRUE(intro.Ended());
    EXPECT_FALSE(sys.Device.Playing[AudioDevice::MovieChannel]);
    // A refused load leaves nothing to stop; a refused play is cleaned up.
    std::vector<std::string> once = bFailLoad ? std::vector<std::string>{"load"}
                                              : std::vector<std::string>{"load", "play", "stop", "free"};
    std::vector<std::string> both = once;
    both.insert(both.end(), once.begin(), once.end());
    EXPECT_EQ(sys.MovieCalls(), both) << bFailLoad;
  }
}

// ---- The movie player on FFmpeg ----

TEST(Movie, DecodesAnAviFrameByFrameWithPositions) {
  fixture::TempDir dir;
  fixture::WriteBytes(dir.Path() / "m.avi", shellfix::AviBytes(8, 6, 130, 15));
  std::string strError;
  auto pMovie = OpenFfmpegGameMovie((dir.Path() / "m.avi").string(), strError);
  ASSERT_TRUE(pMovie) << strError;
  EXPECT_EQ(pMovie->Width(), 8);
  EXPECT_EQ(pMovie->Height(), 6);
  EXPECT_DOUBLE_EQ(pMovie->FramesPerSecond(), 15.0);
  std::vector<std::uint8_t> bgra;
  long long nPosition = -1;
  for (long long n = 0; n < 130; ++n) {
    ASSERT_TRUE(pMovie->NextFrame(bgra, nPosition)) << n;
    EXPECT_EQ(nPosition, n);
    ASSERT_EQ(bgra.size(), 8u * 6u * 4u);
    for (std::size_t i = 0; i < bgra.size(); i += 4) {
      ASSERT_EQ(bgra[i], 255 - n) << "frame " << n;
      ASSERT_EQ(bgra[i + 1], (2 * n) & 0xFF) << "frame " << n;
      ASSERT_EQ(bgra[i + 2], n) << "frame " << n;
    }
  }
  EXPECT_FALSE(pMovie->NextFrame(bgra, nPosition));
  EXPECT_FALSE(pMovie->NextFrame(bgra, nPosition));
}

TEST(Movie, SoundTrackComesAtTheDeviceRateInStereo) {
  // One second of a 220.5 Hz square wave, mono at 11025 Hz, or stereo with
  // the right channel silent.
  for (int nChannels : {1, 2}) {
    shellfix::AviSound sound{11025, nChannels, {}};
    for (int i = 0; i < 11025; ++i) {
      std::int16_t v = (i / 25) % 2 ? 8000 : -8000;
      sound.Samples.push_back(v);
      if (nChannels == 2) sound.Samples.push_back(0);
    }
    fixture::TempDir dir;
    fixture::WriteBytes(dir.Path() / "m.avi", shellfix::AviBytes(8, 6, 15, 15, &sound));
    std::string strError;
    auto pMovie = OpenFfmpegGameMovie((dir.Path() / "m.avi").string(), strError);
    ASSERT_TRUE(pMovie) << strError;
    for (int nRate : {22050, 44100}) {
      std::vector<std::int16_t> out = pMovie->SoundTrack(nRate);
      ASSERT_EQ(out.size() % 2, 0u);
      // One second at nRate, give or take the resampler's few samples.
      EXPECT_NEAR(static_cast<double>(out.size()) / 2, nRate, nRate / 100) << nChannels << " " << nRate;
      // The square wave's level and its 441 sign changes a second.
      int nChanges = 0, nPeak = 0, nRightPeak = 0;
      for (std::size_t i = 2; i < out.size(); i += 2) {
        if ((out[i] < 0) != (out[i - 2] < 0)) ++nChanges;
        nPeak = std::max(nPeak, std::abs(static_cast<int>(out[i])));
        nRightPeak = std::max(nRightPeak, std::abs(static_cast<int>(out[i + 1])));
      }
      EXPECT_NEAR(nChanges, 441, 6) << nChannels << " " << nRate;
      EXPECT_GT(nPeak, 6000) << nChannels << " " << nRate;
      if (nChannels == 1) {
        EXPECT_GT(nRightPeak, 6000) << "mono plays on both sides";
      } else {
        EXPECT_LT(nRightPeak, 100) << "the sides stay apart";
      }
    }
    // The pictures are still all there after the sound was read.
    std::vector<std::uint8_t> bgra;
    long long nPosition = -1;
    int nFrames = 0;
    while (pMovie->NextFrame(bgra, nPosition)) ++nFrames;
    EXPECT_EQ(nFrames, 15);
  }
}

TEST(Movie, SilentMovieHasNoSoundTrack) {
  fixture::TempDir dir;
  fixture::WriteBytes(dir.Path() / "m.avi", shellfix::AviBytes(8, 6, 5, 15));
  std::string strError;
  auto pMovie = OpenFfmpegGameMovie((dir.Path() / "m.avi").string(), strError);
  ASSERT_TRUE(pMovie) << strError;
  EXPECT_TRUE(pMovie->SoundTrack(22050).empty());
  // A rate no device has gives nothing rather than a huge buffer.
  EXPECT_TRUE(pMovie->SoundTrack(0).empty());
  EXPECT_TRUE(pMovie->SoundTrack(-44100).empty());
}

// The default pack's movies carry sound tracks as long as their pictures,
// under the effects' peak ceiling, and silent before the frame at which the
// intro leaves each movie (120 for the first, after 128 for the second).
TEST(Movie, DefaultPackMoviesSoundWithTheirPicturesAndEndInTime) {
  const fs::path logo = fs::path(TAGFIGHT_GAME_DIR) / "logo";
  if (!fs::exists(logo / "vorn.avi")) GTEST_SKIP() << "the default content pack is not built";
  constexpr int Rate = 22050;
  for (const auto& [szFile, nLeaveAt] : {std::pair{"logo.avi", 120}, std::pair{"vorn.avi", 129}}) {
    std::string strError;
    auto pMovie = OpenFfmpegGameMovie((logo / szFile).string(), strError);
    ASSERT_TRUE(pMovie) << szFile << ": " << strError;
    std::vector<std::uint8_t> bgra;
    long long nPosition = 0, nFrames = 0;
    while (pMovie->NextFrame(bgra, nPosition)) ++nFrames;
    std::vector<std::int16_t> sound = pMovie->SoundTrack(Rate);
    const double dSeconds = static_cast<double>(nFrames) / pMovie->FramesPerSecond();
    EXPECT_NEAR(static_cast<double>(sound.size()) / 2 / Rate, dSeconds, 0.05) << szFile;
    const auto nLeave = static_cast<std::size_t>(nLeaveAt / pMovie->FramesPerSecond() * Rate) * 2;
    ASSERT_LT(nLeave, sound.size()) << szFile;
    int nPeak = 0, nAfter = 0;
    for (std::size_t i = 0; i < sound.size(); ++i) {
      int& nMax = i < nLeave ? nPeak : nAfter;
      nMax = std::max(nMax, std::abs(static_cast<int>(sound[i])));
    }
    EXPECT_GT(nPeak, 3000) << szFile << ": a sound track that can be heard";
    EXPECT_LE(nPeak, 16423) << szFile << ": peaks at most -6 dBFS";
    EXPECT_LT(nAfter, 40) << szFile << ": silent once the intro has moved on";
  }
}

TEST(Movie, FindsTheFileWhateverItsCase) {
  fixture::TempDir dir;
  fixture::WriteBytes(dir.Path() / "LOGO" / "Logo.AVI", shellfix::AviBytes(4, 4, 3, 10));
  std::string strError;
  auto pMovie = OpenFfmpegGameMovie(dir.AppPath() + "logo\\logo.avi", strError);
  EXPECT_TRUE(pMovie) << strError;
}

TEST(Movie, BrokenFilesAreRefusedOrEndCleanly) {
  fixture::TempDir dir;
  shellfix::AviSound sound{22050, 2, std::vector<std::int16_t>(2 * 22050, 1000)};
  const std::string strGood = shellfix::AviBytes(8, 6, 20, 15, &sound);
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"garbage", std::string(5000, '\x5A')},
      {"header only", strGood.substr(0, 12)},
      {"cut in the headers", strGood.substr(0, 150)},
      {"cut in the frames", strGood.substr(0, strGood.size() / 2)},
      {"a playlist", "#EXTM3U\n#EXTINF:1,\nfile:///etc/passwd\n"},
  };
  for (const auto& [szName, strBytes] : cases) {
    fs::path path = dir.Path() / "broken.avi";
    fixture::WriteBytes(path, strBytes);
    std::string strError;
    auto pMovie = OpenFfmpegGameMovie(path.string(), strError);
    if (!pMovie) {
      EXPECT_FALSE(strError.empty()) << szName;
      continue;
    }
    // Whatever is left of the sound track, never more than the whole.
    EXPECT_LE(pMovie->SoundTrack(22050).size(), 2u * 22050 + 64) << szName;
    std::vector<std::uint8_t> bgra;
    long long nPosition = 0;
    int nFrames = 0;
    while (nFrames < 1000 && pMovie->NextFrame(bgra, nPosition)) ++nFrames;
    EXPECT_LT(nFrames, 21) << szName;
  }
  std::string strError;
  EXPECT_FALSE(OpenFfmpegGameMovie((dir.Path() / "missing.avi").string(), strError));
  EXPECT_FALSE(strError.empty());
}

TEST(Intro, PlaysRealMoviesOnTheVirtualClock) {
  fixture::TempDir dir;
  fixture::WriteBytes(dir.Path() / "logo" / "logo.avi", shellfix::AviBytes(16, 8, 130, 15));
  fixture::WriteBytes(dir.Path() / "logo" / "vorn.avi", shellfix::AviBytes(16, 8, 140, 15));
  auto pSys = CreateHeadlessPlatform(Script());
  Form1 intro(*pSys, dir.AppPath());
  intro.OpenMovieFile = OpenFfmpegGameMovie;  // the player the game loads as a module
  intro.Run();
  EXPECT_TRUE(intro.Ended());
  EXPECT_EQ(pSys->GameTime(), 8000 + 8600);
}

// A movie that is there but cannot be played, or stops on a fault, says so
// in one line on stderr; a missing movie is simply skipped.
TEST(Intro, MovieFaultsAreSaidOnStderr) {
  fixture::TempDir dir;
  fixture::WriteBytes(dir.Path() / "logo" / "logo.avi", "RIFF, but no movie at all");
  fixture::WriteBytes(dir.Path() / "logo" / "vorn.avi", shellfix::AviBytes(16, 8, 140, 15));
  Script script;
  std::string strError;
  ASSERT_TRUE(ParseScript("1000 tap Enter\n", script, strError)) << strError;
  auto pSys = CreateHeadlessPlatform(script);
  Form1 intro(*pSys, dir.AppPath());
  intro.OpenMovieFile = OpenFfmpegGameMovie;  // the player the game loads as a module
  testing::internal::CaptureStderr();
  intro.Run();
  const std::string strErr = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(intro.Ended());
  EXPECT_EQ(strErr.rfind("tagfight: logo/logo.avi cannot be played: ", 0), 0u) << strErr;
  EXPECT_EQ(std::count(strErr.begin(), strErr.end(), '\n'), 1) << strErr;
}

class FaultyMovie : public MovieDecoder {
 public:
  int Width() const override { return 4; }
  int Height() const override { return 2; }
  double FramesPerSecond() const override { return 15.0; }
  bool NextFrame(std::vector<std::uint8_t>& bgra, long long& nPosition) override {
    if (m_nShown == 3) {
      m_strFault = "read error: Input/output error";
      return false;
    }
    bgra.assign(4 * 2 * 4, 0);
    nPosition = m_nShown++;
    return true;
  }
  const std::string& Fault() const override { return m_strFault; }

 private:
  int m_nShown = 0;
  std::string m_strFault;
};

TEST(Intro, AMovieThatStopsOnAFaultSaysSo) {
  Script script;
  std::string strError;
  ASSERT_TRUE(ParseScript("1000 tap Enter\n2000 tap Enter\n", script, strError)) << strError;
  auto pSys = CreateHeadlessPlatform(script);
  Form1 intro(*pSys, "/nowhere/");
  intro.OpenMovieFile = [](const std::string& strPath, std::string&) -> std::unique_ptr<MovieDecoder> {
    if (strPath.find("logo.avi") == std::string::npos) return nullptr;
    return std::make_unique<FaultyMovie>();
  };
  testing::internal::CaptureStderr();
  intro.Run();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "tagfight: logo/logo.avi stopped early: read error: Input/output error\n");
}

// ---- Shutdown ----

TEST(Shutdown, ClosingSoundOnlyAfterTheQuitEntry) {
  struct Case {
    Integer MenuItem;
    bool WithSound;
    bool Plays;
  };
  const Case cases[] = {{5, true, true}, {1, true, false}, {4, true, false}, {5, false, false}};
  for (const Case& c : cases) {
    fixture::TempDir dir;
    fixture::WriteBytes(dir.Path() / "Sound" / "ChalKak.wav", shellfix::WaveBytes(shellfix::ChalkakMs));
    auto pSys = CreateHeadlessPlatform(Script());
    std::string strTrace = (dir.Path() / "trace.jsonl").string();
    ASSERT_TRUE(pSys->GetTrace().Open(strTrace));
    {
      frmFld fld(*pSys);
      fld.AppPath = dir.AppPath();
      fld.MenuItem = c.MenuItem;
      fld.EffectsLoaded = VbTrue;
      fld.Gfx = std::make_unique<vbdd>(*pSys);
      if (c.WithSound) fld.Snd = std::make_unique<vbds>(*pSys);
      fld.Form_Unload();
      EXPECT_EQ(fld.EffectsLoaded, VbFalse);
      EXPECT_FALSE(fld.Snd);
      EXPECT_FALSE(fld.Gfx);
      EXPECT_EQ(fld.SndResult, c.Plays ? VbTrue : VbFalse) << c.MenuItem;
    }
    EXPECT_EQ(pSys->GameTime(), c.Plays ? shellfix::ChalkakMs : 0) << c.MenuItem;
    pSys->GetTrace().Open(strTrace + ".2");
    std::string strText = shellfix::ReadFileText(strTrace);
    EXPECT_EQ(strText.find("\"buf\":-1") != std::string::npos, c.Plays) << c.MenuItem << strText;
  }
}

// ---- Layers ----

TEST(Layers, GameLogicIncludesNoSdlOrFfmpegHeader) {
  const std::regex include(R"(^\s*#\s*include\s*[<"](SDL|libav|libsw|libpostproc)[^>"]*[>"])");
  const fs::path source = fs::path(TAGFIGHT_SOURCE_DIR) / "src";
  int nFiles = 0;
  for (const char* szFolder : {"base", "shell", "config", "media", "content", "fight", "control", "draw", "match", "replay",
                               "net", "training", "frontend", "app"}) {
    for (const auto& entry : fs::recursive_directory_iterator(source / szFolder)) {
      if (!entry.is_regular_file()) continue;
      std::string strName = entry.path().filename().string();
      bool bHeader = entry.path().extension() == ".h";
      // The media layer's back ends (bitmap decoding, audio, movies) sit on
      // SDL and FFmpeg; their headers must not.
      if (std::string(szFolder) == "media" && !bHeader) continue;
      ++nFiles;
      std::ifstream file(entry.path());
      std::string strLine;
      int nLine = 0;
      while (std::getline(file, strLine)) {
        ++nLine;
        EXPECT_FALSE(std::regex_search(strLine, include)) << entry.path() << ":" << nLine << ": " << strLine;
      }
    }
  }
  EXPECT_GT(nFiles, 20);
}

// The rooms the build holds apart include only what they link: base itself,
// the platform base and itself, the loop kit those and itself, config those
// and itself, media base, platform and itself, content those and itself,
// the fight base, itself and the fighter and stage records, control, draw
// and match every room below them and themselves, training the rooms up to
// match and itself.
TEST(Layers, TheRoomsBuiltApartIncludeNothingAboveThem) {
  const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
  const fs::path source = fs::path(TAGFIGHT_SOURCE_DIR) / "src";
  struct Room {
    const char* Folder;
    std::vector<std::string> Allowed;  // folders ending in '/', or files
  };
  const Room rooms[] = {{"base", {"base/"}},
                        {"platform", {"base/", "platform/"}},
                        {"shell", {"base/", "platform/", "shell/"}},
                        {"config", {"base/", "platform/", "shell/", "config/"}},
                        {"media", {"base/", "platform/", "media/"}},
                        {"content", {"base/", "platform/", "media/", "content/"}},
                        {"fight", {"base/", "fight/", "content/fighter.h", "content/stage.h"}},
                        {"control", {"base/", "platform/", "shell/", "config/", "media/", "content/", "fight/", "control/"}},
                        {"draw", {"base/", "platform/", "shell/", "config/", "media/", "content/", "fight/", "control/", "draw/"}},
                        {"match", {"base/", "platform/", "shell/", "config/", "media/", "content/", "fight/", "control/", "draw/",
                                   "match/"}},
                        {"training", {"base/", "platform/", "shell/", "config/", "media/", "content/", "fight/", "control/",
                                      "draw/", "match/", "training/"}}};
  for (const Room& room : rooms) {
    int nIncludes = 0;
    for (const auto& entry : fs::recursive_directory_iterator(source / room.Folder)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream file(entry.path());
      std::string strLine;
      std::smatch match;
      while (std::getline(file, strLine)) {
        if (!std::regex_search(strLine, match, include)) continue;
        ++nIncludes;
        const std::string strIncluded = match[1];
        bool bAllowed = false;
        for (const std::string& strAllowed : room.Allowed)
          bAllowed = bAllowed || (strAllowed.back() == '/' ? strIncluded.rfind(strAllowed, 0) == 0
                                                           : strIncluded == strAllowed);
        EXPECT_TRUE(bAllowed) << entry.path() << ": " << strLine;
      }
    }
    EXPECT_GT(nIncludes, 5) << room.Folder;
  }
}

}  // namespace
