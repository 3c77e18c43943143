// The sound layer: filling buffers (message box "Create DS Buffer" on every
// failure), playing from the start once or looped (message box "Play DS
// Buffer" on a device error, False silently for an empty buffer), stopping,
// the playing state with and without a device, the trace, release.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "media/vbds.h"
#include "media_test_platform.h"
#include "wave_fixture.h"

namespace {

// Drives the sound layer from outside: a test builds a SoundLayer, fills buffers from waves
// written into a temporary folder, then judges the layer by its return values, the message boxes
// the platform kept, the calls the device recorded and the text of the trace file. With bDevice
// false the platform is given no device, and the playing state then depends on platform.Now, which
// the tests set by hand. The order of the members matters: snd is declared after folder, platform
// and device, so it is destroyed before them and can still stop and free its buffers.
struct SoundLayer {
  TempFolder folder;
  MediaTestPlatform platform;
  RecordingAudioDevice device;
  std::unique_ptr<vbds> snd;
  std::string strTrace;
  // The device has to be in the platform before the vbds is built and Init is called. The checks
  // are EXPECT because the fatal ASSERT forms return from the function and cannot be used in a
  // constructor.
  explicit SoundLayer(bool bDevice) {
    if (bDevice) platform.Device = &device;
    strTrace = folder.Path() + "/trace.jsonl";
    EXPECT_TRUE(platform.GetTrace().Open(strTrace));
    snd = std::make_unique<vbds>(platform);
    EXPECT_EQ(snd->Init(), VbTrue);
  }
  // Returns the path to hand to CreateDSBFromWaveFile. Writing the same name again replaces the
  // file, which the tests of changed files count on.
  std::string Write(const std::string& strName, const std::vector<std::uint8_t>& bytes) {
    return folder.Write("sound/" + strName, bytes);
  }
  // Reads the file afresh while snd is still alive, so an event must have reached the disk by the
  // time the call that caused it returns.
  std::string Trace() { return ReadText(strTrace); }
};

// ---- Filling ----

TEST(VbdsCreate, FailuresShowTheMessageBoxNamingTheFile) {
  struct Case {
    const char* Name;
    std::vector<std::uint8_t> Bytes;  // empty: no file at all
    Integer Index;
    bool FailLoad;
    const char* Fault;
  };
  // One whole block of 256 bytes, so the format is what gets refused and not a cut block.
  WaveSpec adpcm;
  adpcm.Tag = 2;
  adpcm.Bits = 4;
  adpcm.BlockAlign = 256;
  adpcm.Data.assign(256, 0);
  // The wave is a good one in the cases about the buffer number and the device, so nothing but the
  // named fault can fail. -1 and 31 are the nearest numbers outside 0..30.
  const Case cases[] = {
      {"missing file", {}, 3, false, "file not found"},
      {"buffer -1", SilentWave(10), -1, false, "Subscript out of range: buffer -1 outside 0..30"},
      {"buffer 31", SilentWave(10), 31, false, "Subscript out of range: buffer 31 outside 0..30"},
      {"ADPCM", BuildWave(adpcm), 3, false, "ADPCM (format 2) is not supported, only PCM"},
      {"device refuses", SilentWave(10), 3, true, "device refused the samples"},
  };
  // The same box is expected with and without a device, so a headless run must also read the file
  // and check its format.
  for (bool bDevice : {true, false}) {
    for (const Case& c : cases) {
      // With no device there is nobody to refuse the samples, so this fault cannot arise.
      if (c.FailLoad && !bDevice) continue;
      SCOPED_TRACE(::testing::Message() << c.Name << (bDevice ? ", device" : ", headless"));
      SoundLayer layer(bDevice);
      layer.device.FailLoad = c.FailLoad;
      // Built by hand because the missing-file case writes nothing; it must match the path that
      // Write would give for x.wav.
      std::string strPath = layer.folder.Path() + "/sound/x.wav";
      if (!c.Bytes.empty()) layer.Write("x.wav", c.Bytes);
      EXPECT_EQ(layer.snd->CreateDSBFromWaveFile(strPath, c.Index), VbFalse);
      ASSERT_EQ(layer.platform.Boxes.size(), 1u);
      EXPECT_EQ(layer.platform.Boxes[0].first, "Create DS Buffer");
      // The path comes first even when the buffer number is at fault and the file is good.
      EXPECT_EQ(layer.platform.Boxes[0].second, strPath + ": " + c.Fault);
      // HasSound is also asked about -1 and 31 here, so it has to answer False for numbers outside
      // the range.
      EXPECT_FALSE(layer.snd->HasSound(c.Index));
      EXPECT_NE(layer.Trace().find("\"ev\":\"msgbox\",\"title\":\"Create DS Buffer\""), std::string::npos);
    }
  }
}

// A "data" length that runs past the end (0xFFFFFFFF or 0 from tools that
// write as they go) plays the bytes present, with one warning line.
TEST(VbdsCreate, ADataLengthPastTheEndPlaysTheBytesPresent) {
  // 5 is the smallest overrun of the 4 bytes present. 0xFFFFFFFF does not fit a signed 32-bit
  // integer, hence the 64-bit type.
  for (std::int64_t nDeclared : {std::int64_t{0xFFFFFFFF}, std::int64_t{0}, std::int64_t{5}}) {
    SCOPED_TRACE(nDeclared);
    SoundLayer layer(true);
    WaveSpec streamed;
    streamed.Data = {1, 2, 3, 4};
    streamed.DeclaredLength = nDeclared;
    const std::string strPath = layer.Write("x.wav", BuildWave(streamed));
    // Capturing starts after the set-up, so the exact comparison below sees nothing but what the
    // fill itself writes.
    testing::internal::CaptureStderr();
    EXPECT_EQ(layer.snd->CreateDSBFromWaveFile(strPath, 3), VbTrue);
    const std::string strErr = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(layer.platform.Boxes.empty());
    EXPECT_EQ(layer.device.Loaded[3].size(), 2u * 2u);  // two 16-bit mono samples, as stereo
    EXPECT_EQ(strErr, "tagfight: warning: " + strPath + ": \"data\" says " + std::to_string(nDeclared) +
                          " bytes, the file holds 4; the 4 bytes present are played\n");
  }
}

// The order is the point: a looping buffer must be stopped before its samples are freed, and freed
// before new ones are loaded under the same number.
TEST(VbdsCreate, RefillingStopsAndReleasesFirst) {
  SoundLayer layer(true);
  std::string strA = layer.Write("a.wav", SilentWave(100)), strB = layer.Write("b.wav", SilentWave(200));
  ASSERT_EQ(layer.snd->CreateDSBFromWaveFile(strA, 5), VbTrue);
  ASSERT_EQ(layer.snd->PlayDSB(5, VbTrue), VbTrue);
  // Drops the calls of the first fill and play, so the three counted below belong to the refill
  // alone.
  layer.device.Calls.clear();
  ASSERT_EQ(layer.snd->CreateDSBFromWaveFile(strB, 5), VbTrue);
  ASSERT_EQ(layer.device.Calls.size(), 3u);
  EXPECT_EQ(layer.device.Calls[0].Op, "stop");
  EXPECT_EQ(layer.device.Calls[1].Op, "free");
  EXPECT_EQ(layer.device.Calls[2].Op, "load");
  EXPECT_EQ(layer.snd->SoundFile(5), strB);
  // 200 frames at 8000 Hz become 1102.5 -> 1103 frames of stereo at 44100 Hz.
  EXPECT_EQ(layer.device.Loaded[5].size(), 2u * 1103);
  // The loop flag and the playing state of the old sound do not pass to the new one.
  EXPECT_EQ(layer.snd->IsPlaying(5), VbFalse);
  // A failed refill leaves the buffer empty: the old sound is gone.
  ASSERT_EQ(layer.snd->CreateDSBFromWaveFile(layer.folder.Path() + "/sound/none.wav", 5), VbFalse);
  EXPECT_FALSE(layer.snd->HasSound(5));
  EXPECT_EQ(layer.snd->PlayDSB(5, VbFalse), VbFalse);
}

// The samples already on the device are kept when path and file are the same, but the fill must
// still end a running loop, as any refill does.
TEST(VbdsCreate, RefillingFromTheSameUnchangedFileOnlyStops) {
  SoundLayer layer(true);
  std::string strA = layer.Write("a.wav", SilentWave(100));
  ASSERT_EQ(layer.snd->CreateDSBFromWaveFile(strA, 5), VbTrue);
  ASSERT_EQ(layer.snd->PlayDSB(5, VbTrue), VbTrue);
  layer.device.Calls.clear();
  ASSERT_EQ(layer.snd->CreateDSBFromWaveFile(strA, 5), VbTrue);
  ASSERT_EQ(layer.device.Calls.size(), 1u);
  EXPECT_EQ(layer.device.Calls[0].Op, "stop");
  EXPECT_EQ(layer.snd->IsPlaying(5), VbFalse);
  // Nothing was loaded since the stop, so this succeeds on the samples of the first fill.
  EXPECT_EQ(layer.snd->PlayDSB(5, VbFalse), VbTrue);
  // The same name in another buffer is read for that buffer.
  layer.device.Calls.clear();
  ASSERT_EQ(layer.snd->CreateDSBFromWaveFile(strA, 6), VbTrue);
  EXPECT_EQ(layer.device.Channels("load"), std::vector<int>{6});
  // A file changed on disk is read again, and a broken one refused.
  layer.Write("a.wav", SilentWave(200));
  layer.device.Calls.clear();
  ASSERT_EQ(layer.snd->CreateDSBFromWaveFile(strA, 5), VbTrue);
  // Buffer 6 holds the same file but was not asked to refill, so it sees no load.
  EXPECT_EQ(layer.device.Channels("load"), std::vector<int>{5});
  // Four bytes without any "fmt". The earlier good samples must not be kept as a fallback,
  // although the path is the same.
  layer.Write("a.wav", {'R', 'I', 'F', 'F'});
  EXPECT_EQ(layer.snd->CreateDSBFromWaveFile(strA, 5), VbFalse);
  EXPECT_FALSE(layer.snd->HasSound(5));
}

// Each file is read and converted once a run, whichever buffers it goes to
// and however often (a voice follows its fighter's side from match to
// match): a file that warns when read warns once. A file changed on disk is
// read again.
TEST(VbdsCreate, EachFileIsConvertedOncePerRun) {
  for (bool bDevice : {true, false}) {
    SCOPED_TRACE(bDevice);
    SoundLayer layer(bDevice);
    WaveSpec streamed;
    streamed.Data = {1, 2, 3, 4};
    // A length of 0 with bytes after it makes the reader warn, which turns the number of warning
    // lines into a count of how often the file was read.
    streamed.DeclaredLength = 0;
    const std::string strVoice = layer.Write("voice.wav", BuildWave(streamed));
    const std::string strOther = layer.Write("other.wav", SilentWave(100));
    testing::internal::CaptureStderr();
    // Buffers 4 and 12 get the voice twice and buffer 8 the other file, so the voice is asked for
    // again both by a new buffer and by one that already holds it.
    for (int nBuffer : {4, 12, 4, 8, 12})
      ASSERT_EQ(layer.snd->CreateDSBFromWaveFile(nBuffer == 8 ? strOther : strVoice, nBuffer), VbTrue) << nBuffer;
    // Buffer 4 gives up the voice and takes it back. The converted samples must therefore outlive
    // the buffer's own contents, and comparing with the file the buffer now holds is not enough.
    ASSERT_EQ(layer.snd->CreateDSBFromWaveFile(strOther, 4), VbTrue);
    ASSERT_EQ(layer.snd->CreateDSBFromWaveFile(strVoice, 4), VbTrue);
    EXPECT_EQ(layer.snd->SoundFile(4), strVoice);
    std::string strErr = testing::internal::GetCapturedStderr();
    // The voice was filled five times up to here. The other file gives no warning, so a second
    // line would mean a second reading of the voice.
    EXPECT_EQ(std::count(strErr.begin(), strErr.end(), '\n'), 1) << strErr;
    if (bDevice) {
      EXPECT_EQ(layer.device.Loaded[4], layer.device.Loaded[12]);
      EXPECT_EQ(layer.device.Loaded[4].size(), 2u * 2u);
    }
    // The declared length is still 0, so the second reading warns again, now with 6 bytes; that
    // text proves the new contents were read.
    streamed.Data = {1, 2, 3, 4, 5, 6};
    layer.Write("voice.wav", BuildWave(streamed));
    testing::internal::CaptureStderr();
    ASSERT_EQ(layer.snd->CreateDSBFromWaveFile(strVoice, 12), VbTrue);
    strErr = testing::internal::GetCapturedStderr();
    EXPECT_NE(strErr.find("the 6 bytes present are played"), std::string::npos) << strErr;
    // 6 bytes are 3 mono frames of 16 bits, stored as 3 left and right pairs.
    if (bDevice) {
      EXPECT_EQ(layer.device.Loaded[12].size(), 3u * 2u);
    }
  }
}

// ---- Playing and stopping ----

TEST(VbdsPlay, EmptyBadAndFailingBuffers) {
  // Playing an empty buffer is an ordinary False, while a number outside the range or a refusing
  // device is an error with a box.
  const struct {
    const char* Name;
    bool Fill;
    Integer Index;
    bool FailPlay;
    Integer Expected;
    const char* Box;  // the message box text after the file name, or null
  } cases[] = {
      {"empty buffer: False silently", false, 7, false, VbFalse, nullptr},
      {"bad number", false, 31, false, VbFalse, "Subscript out of range: buffer 31 outside 0..30"},
      {"device error", true, 7, true, VbFalse, "device refused to play"},
      {"filled", true, 7, false, VbTrue, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    SoundLayer layer(true);
    std::string strPath = layer.Write("p.wav", SilentWave(80));
    if (c.Fill) {
      ASSERT_EQ(layer.snd->CreateDSBFromWaveFile(strPath, c.Index), VbTrue);
    }
    // Set after the fill, so the failure strikes the play and not the loading.
    layer.device.FailPlay = c.FailPlay;
    EXPECT_EQ(layer.snd->PlayDSB(c.Index, VbFalse), c.Expected);
    if (c.Box) {
      ASSERT_EQ(layer.platform.Boxes.size(), 1u);
      EXPECT_EQ(layer.platform.Boxes[0].first, "Play DS Buffer");
      std::string strText = layer.platform.Boxes[0].second;
      // Compares the end of the text alone, because what stands before the fault depends on
      // whether the buffer has a file.
      EXPECT_EQ(strText.substr(strText.size() - std::strlen(c.Box)), c.Box) << strText;
    } else {
      EXPECT_TRUE(layer.platform.Boxes.empty());
    }
    // A sound event is written just for a play that succeeded; a refused or silent one must leave
    // no line.
    bool bTraced = layer.Trace().find("\"ev\":\"sound\"") != std::string::npos;
    EXPECT_EQ(bTraced, c.Expected == VbTrue);
  }
}

// A lateness above 0 takes the device's late call with the milliseconds passed on unchanged. 0
// takes the plain call, so each of the two recorded lists holds buffer 9 once.
TEST(VbdsPlay, ALateStartIsAskedOfTheDeviceAndTraced) {
  SoundLayer layer(true);
  ASSERT_EQ(layer.snd->CreateDSBFromWaveFile(layer.Write("l.wav", SilentWave(800)), 9), VbTrue);
  EXPECT_EQ(layer.snd->PlayDSBLate(9, VbFalse, 260), VbTrue);
  EXPECT_EQ(layer.snd->PlayDSBLate(9, VbFalse, 0), VbTrue);  // not late: a plain play
  ASSERT_EQ(layer.device.Channels("late"), (std::vector<int>{9}));
  EXPECT_EQ(layer.device.LateMs, (std::vector<long long>{260}));
  EXPECT_EQ(layer.device.Channels("play"), (std::vector<int>{9}));
  EXPECT_NE(layer.Trace().find("\"buf\":9,\"loop\":false,\"late\":260"), std::string::npos) << layer.Trace();
}

TEST(VbdsPlay, TraceOfEveryPlayAndStopOnAFilledBuffer) {
  SoundLayer layer(false);
  ASSERT_EQ(layer.snd->CreateDSBFromWaveFile(layer.Write("m.wav", SilentWave(80)), 21), VbTrue);
  // The trace stamps its lines with this clock, which does not move unless the test moves it.
  layer.platform.Now = 10;
  layer.snd->PlayDSB(21, VbTrue);
  layer.platform.Now = 20;
  // The stop event carries the loop flag of the play it ends, so the layer must remember that
  // flag.
  layer.snd->StopDSB(21);
  layer.snd->StopDSB(22);  // empty: no event
  layer.snd->StopDSB(-5);  // outside: no event
  layer.platform.Now = 30;
  layer.snd->PlayDSB(21, 1);  // any nonzero flag is True
  layer.snd->PlayDSB(21, VbFalse);
  // The whole text is compared, so a line written by the fill, or by the two stops that hit no
  // sound, would fail the test as well.
  EXPECT_EQ(layer.Trace(),
            "{\"t\":10,\"ev\":\"sound\",\"op\":\"play\",\"buf\":21,\"loop\":true}\n"
            "{\"t\":20,\"ev\":\"sound\",\"op\":\"stop\",\"buf\":21,\"loop\":true}\n"
            "{\"t\":30,\"ev\":\"sound\",\"op\":\"play\",\"buf\":21,\"loop\":true}\n"
            "{\"t\":30,\"ev\":\"sound\",\"op\":\"play\",\"buf\":21,\"loop\":false}\n");
}

// Without a device the playing state follows the game time: a sound of
// 1000 ms plays from its start for 1000 ms, a looped one until stopped.
TEST(VbdsPlay, HeadlessPlayingStateFollowsGameTime) {
  struct Step {
    long long At;
    enum { Play, PlayLooped, Stop, Ask } Op;
    Integer Expected;  // for Ask
  };
  // The end is exclusive: a play at 100 still answers True at 1099 and False at 1100. A second
  // play at 900 moves the end from 1000 to 1900, and a stop at 200 followed by a play at 300
  // counts the full 1000 ms from 300.
  const struct {
    const char* Name;
    std::vector<Step> Steps;
  } cases[] = {
      {"once", {{0, Step::Ask, VbFalse}, {100, Step::Play, 0}, {100, Step::Ask, VbTrue}, {1099, Step::Ask, VbTrue},
                {1100, Step::Ask, VbFalse}}},
      {"looped", {{0, Step::PlayLooped, 0}, {1000000, Step::Ask, VbTrue}}},
      {"stopped", {{0, Step::PlayLooped, 0}, {500, Step::Stop, 0}, {501, Step::Ask, VbFalse}}},
      {"played again restarts", {{0, Step::Play, 0}, {900, Step::Play, 0}, {1899, Step::Ask, VbTrue},
                                 {1900, Step::Ask, VbFalse}}},
      {"stop, then play", {{0, Step::Play, 0}, {200, Step::Stop, 0}, {300, Step::Play, 0}, {1299, Step::Ask, VbTrue},
                           {1300, Step::Ask, VbFalse}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    SoundLayer layer(false);
    // One second at 22050 Hz.
    ASSERT_EQ(layer.snd->CreateDSBFromWaveFile(layer.Write("s.wav", SilentWave(22050, 22050)), 0), VbTrue);
    // The steps share one layer and run in the order of their times, because each answer depends
    // on the plays and stops before it.
    for (const Step& step : c.Steps) {
      layer.platform.Now = step.At;
      switch (step.Op) {
        case Step::Play: EXPECT_EQ(layer.snd->PlayDSB(0, VbFalse), VbTrue); break;
        case Step::PlayLooped: EXPECT_EQ(layer.snd->PlayDSB(0, VbTrue), VbTrue); break;
        case Step::Stop: layer.snd->StopDSB(0); break;
        case Step::Ask: EXPECT_EQ(layer.snd->IsPlaying(0), step.Expected) << "at " << step.At; break;
      }
    }
  }
}

// The clock is never moved here, so a change in the answer can come only from the device's own
// flag or from a play or stop.
TEST(VbdsPlay, PlayingStateComesFromTheDevice) {
  SoundLayer layer(true);
  ASSERT_EQ(layer.snd->CreateDSBFromWaveFile(layer.Write("s.wav", SilentWave(10)), 2), VbTrue);
  EXPECT_EQ(layer.snd->IsPlaying(2), VbFalse);
  layer.snd->PlayDSB(2, VbFalse);
  EXPECT_EQ(layer.snd->IsPlaying(2), VbTrue);
  layer.device.Playing[2] = false;  // the device finished it
  EXPECT_EQ(layer.snd->IsPlaying(2), VbFalse);
  layer.snd->PlayDSB(2, VbTrue);
  layer.snd->StopDSB(2);
  EXPECT_EQ(layer.snd->IsPlaying(2), VbFalse);
  // Numbers on either side of the range answer False, like an empty buffer.
  EXPECT_EQ(layer.snd->IsPlaying(31), VbFalse);
  EXPECT_EQ(layer.snd->IsPlaying(-1), VbFalse);
}

TEST(VbdsRelease, StopsAndFreesEveryFilledBuffer) {
  SoundLayer layer(true);
  std::string strPath = layer.Write("s.wav", SilentWave(10));
  // The first, the last and a middle buffer, so a release loop that is one short at either end
  // shows up.
  for (Integer i : {0, 17, 30}) ASSERT_EQ(layer.snd->CreateDSBFromWaveFile(strPath, i), VbTrue);
  layer.snd->PlayDSB(17, VbTrue);
  layer.device.Calls.clear();
  layer.snd.reset();
  // Buffer 17 is the only one playing, yet all three are stopped; the buffers never filled get
  // neither call.
  EXPECT_EQ(layer.device.Channels("stop"), (std::vector<int>{0, 17, 30}));
  EXPECT_EQ(layer.device.Channels("free"), (std::vector<int>{0, 17, 30}));
}

// ---- The fixtures made elsewhere, through the layer ----

TEST(VbdsFixtures, ValidWavesPlayTheRestAreRefusedWithTheMessageBox) {
  if (!std::filesystem::is_directory(WaveFixtureDir + "/valid")) GTEST_SKIP() << WaveFixtureDir << " not present";
  for (const char* szDir : {"/valid", "/invalid", "/unsupported"})
    for (const auto& entry : std::filesystem::directory_iterator(WaveFixtureDir + szDir)) {
      if (entry.path().extension() != ".wav") continue;
      const std::string strName = entry.path().filename().string();
      SCOPED_TRACE(strName);
      SoundLayer layer(true);
      // Some files in the other two folders break the format in ways the game's reader does not
      // look at; the list names those that must play.
      bool bPlays = std::string(szDir) == "/valid" || WavesReadByTheGame().count(strName);
      EXPECT_EQ(layer.snd->CreateDSBFromWaveFile(entry.path().string(), 1), Flag(bPlays));
      if (bPlays) {
        EXPECT_TRUE(layer.platform.Boxes.empty());
        EXPECT_EQ(layer.snd->PlayDSB(1, VbFalse), VbTrue);
        // A wave with no samples still counts as a filled buffer: the fill and the play both
        // succeed with nothing loaded. An empty buffer would answer False.
        EXPECT_EQ(layer.device.Loaded[1].empty(), strName == "no_samples.wav");
      } else {
        ASSERT_EQ(layer.platform.Boxes.size(), 1u);
        EXPECT_EQ(layer.platform.Boxes[0].first, "Create DS Buffer");
        // rfind with position 0 tests whether the text starts with the path. The reason after it
        // differs from file to file and is left open.
        EXPECT_EQ(layer.platform.Boxes[0].second.rfind(entry.path().string() + ": ", 0), 0u);
        EXPECT_EQ(layer.snd->PlayDSB(1, VbFalse), VbFalse);
      }
    }
}

}  // namespace
