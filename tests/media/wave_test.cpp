// The game's wave reader (first "fmt", first "data" after it, never past the
// end of the file) and the conversion to 16-bit stereo at the device rate:
// sample formats, channels, resampling, refusals; then the wave fixtures
// that others made.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>

#include "media/vbds.h"
#include "media_test_platform.h"
#include "wave_fixture.h"

namespace {

// Tests the two steps that turn a wave file into device samples. ParseWaveBytes or ReadWaveFile
// first finds the format record and the raw sample bytes and gives an error or a warning;
// ConvertWave then makes 16-bit stereo at the asked rate, and ConvertedFrames must foretell its
// length. The helpers build the input byte by byte, and the tables hold results worked out by
// hand. The fixture tests at the end run real files through both steps and are skipped when the
// folder is missing.
const std::string& FixtureDir = WaveFixtureDir;

// The cast through int16_t keeps the bit pattern of negative values: -1 is written as 0xFFFF.
std::vector<std::uint8_t> Samples16(std::initializer_list<int> values) {
  std::vector<std::uint8_t> b;
  for (int v : values) Put16(b, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
  return b;
}

// A chunk with the given id and body (padded to an even size).
std::vector<std::uint8_t> Chunk(const std::string& strId, std::vector<std::uint8_t> body) {
  std::vector<std::uint8_t> b;
  PutText(b, strId);
  // The length counts the body without the padding byte, which merely puts the next chunk on an
  // even offset.
  Put32(b, static_cast<std::uint32_t>(body.size()));
  b.insert(b.end(), body.begin(), body.end());
  if (body.size() % 2) b.push_back(0);
  return b;
}

// ---- The reader ----

struct ParseCase {
  const char* Name;
  std::vector<std::uint8_t> Bytes;
  bool Ok;
  const char* Error;              // when refused: the error; when read: the warning, if any
  std::uint32_t Rate;             // when read: the rate found
  // The bytes exactly as they stand in the file, before any conversion.
  std::vector<std::uint8_t> Samples;
};

// Each case is built in a block of its own, so a field set on one WaveSpec cannot leak into the
// next.
std::vector<ParseCase> ParseCases() {
  std::vector<ParseCase> cases;
  // Four samples of 2 bytes each, which is why the warnings below speak of 8 bytes.
  const std::vector<std::uint8_t> four = Samples16({1, -1, 300, -300});
  {
    WaveSpec spec;
    spec.Data = four;
    cases.push_back({"plain", BuildWave(spec), true, "", 44100, four});
  }
  {
    WaveSpec spec;
    spec.Data = four;
    std::vector<std::uint8_t> b = BuildWave(spec);
    // Overwrites both marks of the header, at offsets 0 and 8. The reader searches for "fmt"
    // without looking at either.
    std::memcpy(b.data(), "JUNK", 4);
    std::memcpy(b.data() + 8, "NOPE", 4);
    cases.push_back({"RIFF header not checked", b, true, "", 44100, four});
  }
  {
    // The letters "fmt" in a text chunk before the real format: the first
    // occurrence counts, so its bytes are taken for the format record.
    std::vector<std::uint8_t> text;
    // The five X stand where a real chunk has the space after "fmt" and its 4-byte length. The
    // reader passes over them, so the record starts 8 bytes after the "f".
    PutText(text, "fmtXXXXX");
    Put16(text, 1);      // tag
    Put16(text, 2);      // channels
    // Differs from the 44100 of the real format record, so the rate found tells which of the two
    // was read.
    Put32(text, 8000);   // rate
    Put32(text, 32000);
    Put16(text, 4);
    Put16(text, 16);
    Put16(text, 0);
    WaveSpec spec;
    spec.Before = Chunk("LIST", text);
    spec.Data = four;
    cases.push_back({"\"fmt\" inside an earlier chunk", BuildWave(spec), true, "", 8000, four});
  }
  {
    // The letters "data" in a chunk between the format and the samples.
    std::vector<std::uint8_t> note;
    // Taken for the sample chunk: its length of 2 gives the two bytes 0x77, and the real samples
    // further on are never reached.
    PutText(note, "data");
    Put32(note, 2);
    Put16(note, 0x7777);
    WaveSpec spec;
    spec.Between = Chunk("note", note);
    spec.Data = four;
    cases.push_back({"\"data\" inside an earlier chunk", BuildWave(spec), true, "", 44100, {0x77, 0x77}});
  }
  {
    WaveSpec spec;
    spec.Data = four;
    // The declared length ends before this chunk, so its bytes must neither join the samples nor
    // cause a warning.
    spec.After = Chunk("LIST", std::vector<std::uint8_t>(10, 'x'));
    cases.push_back({"chunk after the samples", BuildWave(spec), true, "", 44100, four});
  }
  {
    // A length of 0 with nothing after it is a true empty sound and gives no warning, unlike the 0
    // with samples after it further down.
    WaveSpec spec;
    cases.push_back({"no samples", BuildWave(spec), true, "", 44100, {}});
  }
  cases.push_back({"empty file", {}, false, "no \"fmt\" found", 0, {}});
  cases.push_back({"text", {'h', 'e', 'l', 'l', 'o'}, false, "no \"fmt\" found", 0, {}});
  {
    // The record promises 16 bytes but the file ends after 4, with the tag and the channel count.
    std::vector<std::uint8_t> b = {'R', 'I', 'F', 'F', 16, 0, 0, 0, 'W', 'A', 'V', 'E',
                                   'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 1, 0};
    cases.push_back({"format record cut", b, false, "the format record after \"fmt\" is cut short", 0, {}});
  }
  {
    WaveSpec spec;
    spec.Data = four;
    std::vector<std::uint8_t> b = BuildWave(spec);
    // Cuts a good file into its 12-byte header, the format chunk of 8 + 18 bytes and the rest,
    // then joins them with the last two swapped.
    std::vector<std::uint8_t> dataFirst(b.begin(), b.begin() + 12);
    std::vector<std::uint8_t> fmtPart(b.begin() + 12, b.begin() + 12 + 8 + 18);
    std::vector<std::uint8_t> dataPart(b.begin() + 12 + 8 + 18, b.end());
    dataFirst.insert(dataFirst.end(), dataPart.begin(), dataPart.end());
    dataFirst.insert(dataFirst.end(), fmtPart.begin(), fmtPart.end());
    // Gives the search some bytes to run over after the format record, none of which spell "data".
    dataFirst.insert(dataFirst.end(), 8, 0);
    cases.push_back({"\"data\" only before \"fmt\"", dataFirst, false, "no \"data\" found after \"fmt\"", 0, {}});
  }
  {
    WaveSpec spec;
    std::vector<std::uint8_t> b = BuildWave(spec);
    // With no samples the file ends in the 4-byte length, so dropping 2 bytes leaves half of it.
    b.resize(b.size() - 2);
    cases.push_back({"\"data\" length cut", b, false, "the \"data\" length is cut short", 0, {}});
  }
  {
    WaveSpec spec;
    spec.Data = four;
    // One more than the 8 bytes present, the smallest overrun.
    spec.DeclaredLength = 9;
    cases.push_back({"\"data\" one byte past the end", BuildWave(spec), true,
                     "\"data\" says 9 bytes, the file holds 8; the 8 bytes present are played", 44100, four});
  }
  {
    WaveSpec spec;
    spec.Data = four;
    // The largest 32-bit length. An end position added up in 32 bits would wrap round to just
    // before the start and seem to lie inside the file.
    spec.DeclaredLength = 0xFFFFFFFF;
    cases.push_back({"\"data\" of 4 GB", BuildWave(spec), true,
                     "\"data\" says 4294967295 bytes, the file holds 8; the 8 bytes present are played", 44100, four});
  }
  {
    // Tools that write as they go leave 0 until they know the length.
    WaveSpec spec;
    spec.Data = four;
    spec.DeclaredLength = 0;
    cases.push_back({"\"data\" of 0 with samples after it", BuildWave(spec), true,
                     "\"data\" says 0 bytes, the file holds 8; the 8 bytes present are played", 44100, four});
  }
  {
    WaveSpec spec;
    spec.Data = four;
    // A length that fits is obeyed without a warning: the last sample, -300, is left out although
    // its bytes are there.
    spec.DeclaredLength = 6;
    cases.push_back({"\"data\" shorter than the bytes after it", BuildWave(spec), true, "", 44100,
                     std::vector<std::uint8_t>(four.begin(), four.begin() + 6)});
  }
  return cases;
}

TEST(WaveReader, FirstFmtThenFirstDataNeverPastTheEnd) {
  for (const ParseCase& c : ParseCases()) {
    SCOPED_TRACE(c.Name);
    // A fresh WaveData for each case, so the check for empty samples after a refusal cannot be
    // upset by the case before.
    WaveData wave;
    std::string strError;
    ASSERT_EQ(ParseWaveBytes(c.Bytes, wave, strError), c.Ok) << strError;
    if (!c.Ok) {
      EXPECT_EQ(strError, c.Error);
      EXPECT_TRUE(wave.Samples.empty());
      continue;
    }
    EXPECT_EQ(wave.Format.SamplesPerSec, c.Rate);
    EXPECT_EQ(wave.Samples, c.Samples);
    EXPECT_EQ(wave.Warning, c.Error);  // for a file played all the same: the warning
  }
}

TEST(WaveReader, FileErrorsNameTheFile) {
  TempFolder folder;
  WaveData wave;
  std::string strError;
  // The path goes in with backslashes and must come back in the error with forward slashes.
  EXPECT_FALSE(ReadWaveFile(folder.Path() + "\\sound\\ding.wav", wave, strError));
  EXPECT_EQ(strError, folder.Path() + "/sound/ding.wav: file not found");
  // A folder named like a wave file exists, so it needs an answer of its own and not "file not
  // found".
  std::filesystem::create_directories(folder.Path() + "/sound/mmain.wav");
  EXPECT_FALSE(ReadWaveFile(folder.Path() + "/sound/mmain.wav", wave, strError));
  EXPECT_EQ(strError, folder.Path() + "/sound/mmain.wav: a folder, not a file");
  WaveSpec spec;
  spec.DeclaredLength = 100;
  std::string strPath = folder.Write("sound/cut.wav", BuildWave(spec));
  EXPECT_TRUE(ReadWaveFile(strPath, wave, strError));
  // The bare warning carries no path, unlike the errors above; whoever prints it has to add the
  // file name. Finding 0 of 100 bytes is still a successful read.
  EXPECT_EQ(wave.Warning, "\"data\" says 100 bytes, the file holds 0; the 0 bytes present are played");
}

// ---- Conversion ----

WaveData Wave(std::uint16_t nTag, std::uint16_t nChannels, std::uint32_t nRate, std::uint16_t nBits,
              std::vector<std::uint8_t> samples, std::int32_t nAlign = -1, std::uint16_t nSub = 0) {
  WaveData wave;
  wave.Format.FormatTag = nTag;
  wave.Format.Channels = nChannels;
  wave.Format.SamplesPerSec = nRate;
  wave.Format.BitsPerSample = nBits;
  // -1 asks for the usual alignment, so 2 channels of 16 bits give 4; 0 has to pass through as a
  // real value for the refusal test. The division drops fractions, 20 bits giving 2, so cases with
  // odd sample sizes state their alignment themselves.
  wave.Format.BlockAlign = nAlign >= 0 ? static_cast<std::uint16_t>(nAlign) : static_cast<std::uint16_t>(nChannels * nBits / 8);
  wave.Format.SubFormat = nSub;
  wave.Samples = std::move(samples);
  return wave;
}

// Writes the low byte first and drops the top byte of the value: 0x800000 becomes 00 00 80, the
// most negative sample.
std::vector<std::uint8_t> Bytes24(std::initializer_list<std::uint32_t> values) {
  std::vector<std::uint8_t> b;
  for (std::uint32_t v : values)
    for (int i = 0; i < 3; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  return b;
}
std::vector<std::uint8_t> Bytes32(std::initializer_list<std::uint32_t> values) {
  std::vector<std::uint8_t> b;
  for (std::uint32_t v : values) Put32(b, v);
  return b;
}
std::vector<std::uint8_t> Floats(std::initializer_list<float> values) {
  std::vector<std::uint8_t> b;
  for (float f : values) {
    std::uint32_t v;
    // Copies the bit pattern; a cast would convert the number, and reading it through another
    // pointer type is undefined.
    std::memcpy(&v, &f, 4);
    Put32(b, v);
  }
  return b;
}
std::vector<std::uint8_t> Doubles(std::initializer_list<double> values) {
  std::vector<std::uint8_t> b;
  for (double d : values) {
    std::uint64_t v;
    std::memcpy(&v, &d, 8);
    // The low half goes first, which gives the 8 bytes the same order as one 64-bit little-endian
    // number.
    Put32(b, static_cast<std::uint32_t>(v));
    Put32(b, static_cast<std::uint32_t>(v >> 32));
  }
  return b;
}

TEST(ConvertWave, SampleFormatsAndChannelsToStereo16) {
  // Comparisons with NaN are false, so clamping by comparison alone does not catch it; the table
  // expects 0.
  const float fNaN = std::numeric_limits<float>::quiet_NaN();
  // 8-bit samples are centred on 128 and scaled by 256: 255 gives 127 * 256 = 32512. Wider
  // integers lose their low bits, so 0x0000FF becomes 0. Floats are scaled by 32767, so 0.5 gives
  // 16383.5, rounded to 16384, and -1.0 gives -32767; just the clamped -2.0 reaches -32768.
  const struct {
    const char* Name;
    // Frames are stepped by block alignment and not by sample size: with 4 bytes a frame and one
    // 16-bit channel, 9 and 10 are read while 99 and 100 are passed over. Three stereo samples are
    // 6 bytes, one whole frame of 4 and a rest that is dropped.
    WaveData Wave;
    std::vector<std::int16_t> Expected;  // interleaved left, right
  } cases[] = {
      {"8-bit unsigned", Wave(1, 1, 44100, 8, {0, 128, 255}), {-32768, -32768, 0, 0, 32512, 32512}},
      {"16-bit stereo", Wave(1, 2, 44100, 16, Samples16({-2, 3, 32767, -32768})), {-2, 3, 32767, -32768}},
      {"24-bit keeps the top 16 bits", Wave(1, 1, 44100, 24, Bytes24({0x7FFFFF, 0x800000, 0x000100, 0x0000FF})),
       {32767, 32767, -32768, -32768, 1, 1, 0, 0}},
      {"32-bit keeps the top 16 bits", Wave(1, 1, 44100, 32, Bytes32({0x7FFFFFFF, 0x80000000, 0x00010000})),
       {32767, 32767, -32768, -32768, 1, 1}},
      {"32-bit float, clamped", Wave(3, 1, 44100, 32, Floats({1.0f, -1.0f, 0.5f, 2.0f, -2.0f, fNaN})),
       {32767, 32767, -32767, -32767, 16384, 16384, 32767, 32767, -32768, -32768, 0, 0}},
      {"64-bit float", Wave(3, 2, 44100, 64, Doubles({0.25, -0.25})), {8192, -8192}},
      {"three channels: the first two", Wave(1, 3, 44100, 16, Samples16({1, 2, 3, 4, 5, 6})), {1, 2, 4, 5}},
      {"extensible PCM", Wave(0xFFFE, 2, 44100, 16, Samples16({7, 8}), -1, 1), {7, 8}},
      {"extensible float", Wave(0xFFFE, 1, 44100, 32, Floats({-0.5f}), -1, 3), {-16384, -16384}},
      {"frames wider than their samples", Wave(1, 1, 44100, 16, Samples16({9, 99, 10, 100}), 4), {9, 9, 10, 10}},
      {"a partial last frame is dropped", Wave(1, 2, 44100, 16, Samples16({1, 2, 3})), {1, 2}},
      {"no samples", Wave(1, 2, 44100, 16, {}), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<std::int16_t> out;
    std::string strError;
    ASSERT_TRUE(ConvertWave(c.Wave, 44100, out, strError)) << strError;
    EXPECT_EQ(out, c.Expected);
  }
}

TEST(ConvertWave, RefusesWhatItCannotPlay) {
  // The block alignment must hold all the channels: 2 channels of 16 bits need 4 bytes, so 2 is
  // refused. An extensible format is judged by its sub-format, so sub-format 2 gives the same
  // error as plain ADPCM.
  const struct {
    const char* Name;
    // The limit goes by playing time and not by file size: 601 bytes at 1 Hz last 601 seconds, and
    // at 44100 Hz would grow to about 106 million bytes.
    WaveData Wave;
    const char* Error;
  } cases[] = {
      {"0 channels", Wave(1, 0, 44100, 16, Samples16({1}), 2), "0 channels"},
      {"0 Hz", Wave(1, 1, 0, 16, Samples16({1})), "a sample rate of 0 Hz"},
      {"block align 0", Wave(1, 1, 44100, 16, Samples16({1}), 0), "a block alignment of 0"},
      {"block align too small", Wave(1, 2, 44100, 16, Samples16({1, 2}), 2),
       "a block alignment of 2 bytes is too small for 2 channels of 16 bits"},
      {"ADPCM", Wave(2, 1, 11025, 4, std::vector<std::uint8_t>(256, 0), 256), "ADPCM (format 2) is not supported, only PCM"},
      {"A-law", Wave(6, 1, 8000, 8, {1, 2}), "format 6 is not supported, only PCM"},
      {"MPEG layer 3", Wave(0x55, 2, 44100, 0, {1, 2}, 1), "format 85 is not supported, only PCM"},
      {"20-bit PCM", Wave(1, 1, 44100, 20, {1, 2, 3}, 3), "20-bit PCM is not supported"},
      {"12-bit PCM", Wave(1, 1, 44100, 12, {1, 2}, 2), "12-bit PCM is not supported"},
      {"16-bit float", Wave(3, 1, 44100, 16, {1, 2}), "16-bit float is not supported"},
      {"extensible, unknown sub-format", Wave(0xFFFE, 1, 44100, 16, {1, 2}, -1, 0),
       "extensible format with a missing or unknown sub-format"},
      {"extensible ADPCM", Wave(0xFFFE, 1, 44100, 16, {1, 2}, -1, 2), "ADPCM (format 2) is not supported, only PCM"},
      {"longer than 10 minutes", Wave(1, 1, 1, 8, std::vector<std::uint8_t>(601, 128)), "longer than 10 minutes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<std::int16_t> out;
    std::string strError;
    EXPECT_FALSE(ConvertWave(c.Wave, 44100, out, strError));
    EXPECT_EQ(strError, c.Error);
    // A refusal must leave no half-converted samples behind.
    EXPECT_TRUE(out.empty());
  }
}

TEST(ConvertWave, ResamplesLinearlyToTheDeviceRate) {
  // Output frame i is read at position i * RateIn / 44100, between its two neighbours. From 29400
  // Hz the step is 2/3, so 0 and 300 give 0, 200, and then 300, because position 1.33 lies past
  // the last sample, which is held. From 88200 Hz every second sample is taken as it is. Halfway
  // between 0 and -3 lies -1.5, which becomes -2.
  const struct {
    const char* Name;
    std::uint32_t RateIn;
    std::vector<int> In;  // mono 16-bit
    std::vector<int> Out;  // left channel
  } cases[] = {
      {"22050 to 44100", 22050, {0, 1000, 2000}, {0, 500, 1000, 1500, 2000, 2000}},
      {"88200 to 44100", 88200, {0, 100, 200, 300}, {0, 200}},
      {"negative steps round to nearest", 22050, {0, -3}, {0, -2, -3, -3}},
      {"29400 to 44100", 29400, {0, 300}, {0, 200, 300}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<std::uint8_t> bytes;
    for (int v : c.In) Put16(bytes, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
    std::vector<std::int16_t> out;
    std::string strError;
    ASSERT_TRUE(ConvertWave(Wave(1, 1, c.RateIn, 16, bytes), 44100, out, strError)) << strError;
    std::vector<int> left;
    // Goes by pairs: the input is mono, so left and right must be equal in each frame.
    for (std::size_t i = 0; i < out.size(); i += 2) {
      left.push_back(out[i]);
      EXPECT_EQ(out[i], out[i + 1]);
    }
    EXPECT_EQ(left, c.Out);
  }
}

TEST(ConvertWave, KeepsTheDurationExactly) {
  // The length is frames * 44100 / rate, rounded to nearest: 100 frames at 48000 Hz are 91.875, so
  // 92, and 3 at 1000 Hz are 132.3, so 132. One frame at 96000 Hz is 0.46 and leaves nothing,
  // which is still a success.
  const struct {
    std::uint32_t RateIn, FramesIn;
    std::uint64_t FramesOut;
  } cases[] = {{11025, 5, 20}, {22050, 22050, 44100}, {8000, 8000, 44100}, {48000, 48000, 44100},
               {48000, 100, 92}, {48000, 1, 1}, {96000, 1, 0}, {44100, 12345, 12345}, {1000, 3, 132}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.RateIn << " Hz, " << c.FramesIn << " frames");
    // With 8-bit mono a frame is one byte, so the vector's length is the number of frames.
    WaveData wave = Wave(1, 1, c.RateIn, 8, std::vector<std::uint8_t>(c.FramesIn, 200));
    std::vector<std::int16_t> out;
    std::string strError;
    ASSERT_TRUE(ConvertWave(wave, 44100, out, strError)) << strError;
    EXPECT_EQ(out.size(), 2 * c.FramesOut);
    std::uint64_t nFrames = 0;
    // Must agree with the real conversion in every case, also where the count rounds down to 0; a
    // different rounding in either function shows here.
    ASSERT_TRUE(ConvertedFrames(wave, 44100, nFrames, strError));
    EXPECT_EQ(nFrames, c.FramesOut);
  }
}

// ---- Fixtures made elsewhere ----

// The first sample of the fixtures' pattern, by sample type.
int ExpectedFirstSample(const WaveFormat& f) {
  // An extensible file keeps its real sample type in the sub-format, so a float stored that way
  // must still reach the float branch.
  std::uint16_t nTag = f.FormatTag == 0xFFFE ? f.SubFormat : f.FormatTag;
  if (nTag == 3) return -16384;  // -0.5
  switch (f.BitsPerSample) {
    // A stored byte of 88, since (88 - 128) * 256 = -10240.
    case 8: return -10240;
    case 16: return -10000;
    // Dropping the low byte rounds towards minus infinity, so -3906.25 becomes -3907; an integer
    // division in C++ would give -3906.
    case 24: return -3907;  // -1000000 / 256, rounded down
    default: return -15259;  // -1000000000 / 65536, rounded down
  }
}

bool FixturesPresent() { return std::filesystem::is_directory(FixtureDir + "/valid"); }

// A failed ASSERT leaves this function but not the caller's loop, so one bad file does not hide
// the results of the others.
void ExpectPlays(const std::string& strPath) {
  WaveData wave;
  std::string strError;
  ASSERT_TRUE(ReadWaveFile(strPath, wave, strError)) << strError;
  std::vector<std::int16_t> out;
  ASSERT_TRUE(ConvertWave(wave, 44100, out, strError)) << strError;
  // A file without samples has no first value to compare; reading and converting it without an
  // error is enough.
  if (wave.Samples.empty()) return;
  ASSERT_GE(out.size(), 2u);
  EXPECT_EQ(out[0], ExpectedFirstSample(wave.Format));
  // Holds for mono because the channel is doubled, and for the other fixtures because their first
  // two channels start with the same value.
  EXPECT_EQ(out[1], out[0]);
}


TEST(WaveFixtures, ValidFilesPlay) {
  if (!FixturesPresent()) GTEST_SKIP() << FixtureDir << " not present";
  int nFiles = 0;
  for (const auto& entry : std::filesystem::directory_iterator(FixtureDir + "/valid")) {
    if (entry.path().extension() != ".wav") continue;
    SCOPED_TRACE(entry.path().filename().string());
    ExpectPlays(entry.path().string());
    ++nFiles;
  }
  // Without the count, an empty or half-copied folder would pass, since the loop would have
  // nothing to fail on.
  EXPECT_EQ(nFiles, 70);
}

TEST(WaveFixtures, InvalidAndUnsupportedFilesAreRefusedUnlessTheGameReadsThem) {
  if (!FixturesPresent()) GTEST_SKIP() << FixtureDir << " not present";
  int nRefused = 0, nRead = 0;
  for (const char* szDir : {"/invalid", "/unsupported"})
    for (const auto& entry : std::filesystem::directory_iterator(FixtureDir + szDir)) {
      if (entry.path().extension() != ".wav") continue;
      const std::string strName = entry.path().filename().string();
      SCOPED_TRACE(strName);
      if (WavesReadByTheGame().count(strName)) {
        ExpectPlays(entry.path().string());
        ++nRead;
        continue;
      }
      WaveData wave;
      std::string strError;
      bool bRead = ReadWaveFile(entry.path().string(), wave, strError);
      std::vector<std::int16_t> out;
      // A file may be refused at either step. One that reads well must fail in the conversion, and
      // the text checked below then comes from there.
      if (bRead) {
        EXPECT_FALSE(ConvertWave(wave, 44100, out, strError));
      }
      EXPECT_FALSE(strError.empty());
      ++nRefused;
    }
  // Each name on the list has to turn up in one of the two folders, so a renamed or missing file
  // is noticed.
  EXPECT_EQ(nRead, static_cast<int>(WavesReadByTheGame().size()));
  // The two folders hold 49 waves together; those not on the list must all have been refused.
  EXPECT_EQ(nRefused, 37 + 12 - nRead);
}

}  // namespace
