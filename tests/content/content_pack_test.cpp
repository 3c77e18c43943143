// The default content pack and its tools: the generated pack passes the content
// checker without a finding, the checker names every fault of a damaged
// folder without crashing, and the generator writes the same bytes twice and
// fails with a clear message when something it needs is missing.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>
#include "scratch_dir.h"

namespace fs = std::filesystem;

namespace {

// The defaults describe a command that never started. Status holds an exit code only while Exited
// is true; -1 stands for a failed start as well as for an end by signal, so a test that must rule
// out a crash asks Exited first.
struct RunResult {
  bool Exited = false;  // ended normally (no signal)
  int Status = -1;
  std::string Output;   // stdout and stderr
};

// The string goes to a shell, which is why callers put paths through Quote. Standard error is
// merged into the pipe, so findings and error messages end up in one Output in the order they were
// written.
RunResult RunCommand(const std::string& strCommand) {
  RunResult r;
  FILE* pipe = popen((strCommand + " 2>&1").c_str(), "r");
  if (!pipe) return r;
  char buf[4096];
  // The pipe has to be drained before pclose: a child that fills it would block on its next write
  // while the parent waits for it to end.
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) r.Output.append(buf, n);
  const int status = pclose(pipe);
  // pclose returns an encoded wait status, not the exit code, and WEXITSTATUS has a meaning only
  // if WIFEXITED holds.
  r.Exited = WIFEXITED(status);
  r.Status = r.Exited ? WEXITSTATUS(status) : -1;
  return r;
}

// Single quotes make the shell take spaces and special characters literally. The path must not
// contain a single quote itself, since that would end the quoting.
std::string Quote(const fs::path& p) { return "'" + p.string() + "'"; }

std::string Checker() { return std::string(TAGFIGHT_BINARY_DIR) + "/contentcheck"; }

// Owns a scratch directory for the length of one test. Everything the test writes below Path()
// disappears with the object, also when an ASSERT leaves the test early.
class TempDir {
 public:
  TempDir() {
    m_Path = scratch::NewDir("content");
  }
  ~TempDir() {
    // The error_code overload keeps remove_all from throwing; an exception leaving a destructor
    // would end the whole test program. A directory that cannot be removed is simply left behind.
    std::error_code ec;
    fs::remove_all(m_Path, ec);
  }
  const fs::path& Path() const { return m_Path; }

 private:
  fs::path m_Path;
};

// Creates the parent folders on demand, so a test can list its files in any order. An existing
// file is replaced, which lets a test overwrite one file of a copied pack.
void WriteBytes(const fs::path& p, const std::vector<std::uint8_t>& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream f(p, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Passes the text on as bytes by its length, so "\r\n" and embedded zero bytes reach the file
// unchanged.
void WriteText(const fs::path& p, const std::string& strText) {
  WriteBytes(p, std::vector<std::uint8_t>(strText.begin(), strText.end()));
}

// Low byte first, the order that both BMP and RIFF use: 0x1234 becomes 34 12. Bits above the lower
// sixteen are dropped.
void Put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
  b.push_back(v & 0xFF);
  b.push_back((v >> 8) & 0xFF);
}
void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

// An uncompressed BMP: 8-bit with a grey 256-entry table (entry 0 black,
// shifted by nTint in red), or 24-bit.
std::vector<std::uint8_t> Bitmap(int w, int h, int nBits, int nTint = 0) {
  // BMP rows are padded to a multiple of four bytes. A 477 pixel wide 24-bit row needs 1431 bytes
  // and gets 1432; a 150 pixel wide 8-bit row gets 152.
  const int nRow = ((w * nBits / 8) + 3) & ~3;
  const std::uint32_t nTable = nBits == 8 ? 1024 : 0;
  // The file header takes 14 bytes and the info header 40. With the 1024-byte table of an 8-bit
  // picture the pixels start at 1078, without a table at 54.
  const std::uint32_t nOffset = 54 + nTable;
  std::vector<std::uint8_t> b = {'B', 'M'};
  Put32(b, nOffset + static_cast<std::uint32_t>(nRow * h));
  Put32(b, 0);
  Put32(b, nOffset);
  Put32(b, 40);
  Put32(b, static_cast<std::uint32_t>(w));
  Put32(b, static_cast<std::uint32_t>(h));
  Put16(b, 1);
  Put16(b, static_cast<std::uint32_t>(nBits));
  Put32(b, 0);
  Put32(b, static_cast<std::uint32_t>(nRow * h));
  Put32(b, 2835);
  Put32(b, 2835);
  Put32(b, nBits == 8 ? 256 : 0);
  Put32(b, 0);
  for (std::uint32_t i = 0; nBits == 8 && i < 256; ++i) {
    const std::uint8_t g = static_cast<std::uint8_t>(i);
    // Table entries are stored as blue, green, red and a reserved byte, so the tint goes into the
    // third one and wraps at 256. With nTint 40, entry 0 stays black and entry 1 becomes 1, 1, 41,
    // which makes entry 1 the first that differs from an untinted table.
    b.insert(b.end(), {g, g, static_cast<std::uint8_t>(i == 0 ? 0 : (g + nTint) & 0xFF), 0});
  }
  for (int y = 0; y < h; ++y) {
    // Fills the padding too, so each row has exactly nRow bytes, as the sizes in the header
    // promise. The values run from 1 to 200 and never hit entry 0.
    for (int x = 0; x < nRow; ++x) b.push_back(static_cast<std::uint8_t>((x + y) % 200 + 1));
  }
  return b;
}

// A PCM wave file of n mono 16-bit samples.
std::vector<std::uint8_t> Wave(std::uint32_t nSamples) {
  std::vector<std::uint8_t> b = {'R', 'I', 'F', 'F'};
  // The RIFF size leaves out its own first 8 bytes: 44 header bytes less 8, plus two per sample.
  // Wave(2205) has 4410 data bytes and stores 4446 here.
  Put32(b, 36 + 2 * nSamples);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(b, 16);
  Put16(b, 1);
  Put16(b, 1);
  // 22050 samples a second at 2 bytes each give the 44100 bytes a second of the next field. These
  // two and the block size must agree if the sample format is ever changed.
  Put32(b, 22050);
  Put32(b, 44100);
  Put16(b, 2);
  Put16(b, 16);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  Put32(b, 2 * nSamples);
  // The product wraps at 65536 and gives a sawtooth instead of silence: sample 66 is 65802 - 65536
  // = 266.
  for (std::uint32_t i = 0; i < nSamples; ++i) Put16(b, (i * 997) & 0xFFFF);
  return b;
}

// Both parts must be met in the same line, and the file name must open it, followed by a colon and
// a space. An empty strText matches any line about that file, which the tests use to assert that a
// file is not mentioned at all.
bool HasLine(const std::string& strOutput, const std::string& strFile, const std::string& strText) {
  size_t pos = 0;
  while (pos < strOutput.size()) {
    size_t end = strOutput.find('\n', pos);
    // A last line without a newline is still examined; pos then moves past the end and stops the
    // loop.
    if (end == std::string::npos) end = strOutput.size();
    const std::string line = strOutput.substr(pos, end - pos);
    if (line.rfind(strFile + ": ", 0) == 0 && line.find(strText) != std::string::npos) return true;
    pos = end + 1;
  }
  return false;
}

// One picture stands for the whole pack, so a pack that is only partly there still counts as
// present and its gaps show up as findings.
bool GamePackPresent() { return fs::exists(fs::path(TAGFIGHT_GAME_DIR) / "logo" / "bae.bmp"); }

// Tests that damage a copy of the generated pack need a pack without findings
// to start from; GeneratedPackHasNoFindings reports it when there is none.
bool CleanPackPresent() {
  // The checker runs only if there is a pack. Strict mode is needed because warnings alone leave
  // the plain exit status at 0.
  return GamePackPresent() && RunCommand(Checker() + " --strict " + Quote(TAGFIGHT_GAME_DIR)).Status == 0;
}

// Creates the target folder itself, so its parent must exist. Without an overwrite option, a file
// already in the target would make the copy throw.
void CopyPack(const fs::path& to) { fs::copy(TAGFIGHT_GAME_DIR, to, fs::copy_options::recursive); }

std::map<std::string, std::string> ReadTree(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (!e.is_regular_file()) continue;
    std::ifstream f(e.path(), std::ios::binary);
    // Keys are relative to the root, so trees generated into two different folders can be compared
    // by name.
    files[fs::relative(e.path(), root).string()] =
        std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  }
  return files;
}

// An absolute path, because MissingToolIsNamed replaces PATH and the interpreter must still be
// found then.
const char* const Python = "/usr/bin/python3";

std::string Generator() { return std::string(TAGFIGHT_SOURCE_DIR) + "/tools/contentgen/contentgen.py"; }

}  // namespace

TEST(ContentPack, GeneratedPackHasNoFindings) {
  if (!GamePackPresent()) GTEST_SKIP() << "no generated content in " << TAGFIGHT_GAME_DIR;
  const RunResult r = RunCommand(Checker() + " --strict " + Quote(TAGFIGHT_GAME_DIR));
  EXPECT_TRUE(r.Exited);
  EXPECT_EQ(r.Status, 0) << r.Output;
  // Output also holds standard error, so even a stray message with exit status 0 fails the test.
  EXPECT_EQ(r.Output, "");
}

TEST(ContentCheck, DamagedFolderNamesEveryFault) {
  TempDir dir;
  const fs::path d = dir.Path();
  // This table is the reference for the other pictures. It is written without a tint, so that only
  // the tinted shadow.bmp below differs from it.
  WriteBytes(d / "logo/pallete.bmp", Bitmap(16, 16, 8));
  WriteBytes(d / "logo/bae.bmp", Bitmap(16, 16, 8));                  // far too small
  std::vector<std::uint8_t> cut = Bitmap(640, 180, 8);
  cut.resize(600);                                                     // cut inside the pixels
  WriteBytes(d / "logo/menu.bmp", cut);
  WriteBytes(d / "logo/no.bmp", std::vector<std::uint8_t>(20, 'B'));   // not a bitmap at all
  WriteBytes(d / "logo/viewer.bmp", Bitmap(477, 40, 24));             // true colour: only a warning
  WriteBytes(d / "logo/shadow.bmp", Bitmap(150, 75, 8, 40));          // another palette: only a warning
  // The length is given because the literal contains zero bytes; without it the string would end
  // after five characters. 8 bytes of RIFF header, "WAVE" and three times "junk" make 24.
  const std::string junk("RIFF\x10\0\0\0WAVEjunkjunkjunk", 24);
  WriteText(d / "sound/ding.wav", junk);  // no "fmt" chunk
  WriteBytes(d / "sound/error.wav", Wave(0));
  WriteBytes(d / "sound/mmain.wav", Wave(2205));                      // plays, but 0.1 s of music
  // Just as long as mmain.wav, yet expected to pass without a finding: the length warning concerns
  // music only.
  WriteBytes(d / "sound/s.wav", Wave(2205));
  WriteText(d / "logo/logo.avi", "RIFF....AVI LIST garbage");
  // The x sits in the fourth token, where a number is expected; the check for "token 4" below
  // depends on that position.
  WriteText(d / "ca/back.dat", "1,2,960,x,90,40,430,-5,0,30,2,0\r\n");
  WriteText(d / "cb/back.dat", "3,2,960,100,90,40,430,-5,0,30,2,0\r\n");
  WriteText(d / "cc/back.dat", "1,2,960,100,90,40,430,-5,0,30,2,0\r\n");
  // Stages the game refuses to play on, reported in the game's own words.
  WriteText(d / "cf/back.dat", "1,1,960,100,90,40,430,-5,0,30,2,0\r\n");
  WriteText(d / "cg/back.dat", "0,2,960,-3,90,40,430,-5,0,30,2,0\r\n");
  // The fourth token of cc/back.dat is 100, and that is the height expected of both floor pictures
  // below. A change to that line changes their messages too.
  WriteBytes(d / "cc/bck1.bmp", Bitmap(640, 480, 8));
  WriteBytes(d / "cc/btm1.bmp", Bitmap(100, 100, 8));                 // narrower than the floor blit
  WriteBytes(d / "cc/btm2.bmp", Bitmap(480, 60, 8));                  // lower than BottomH
  WriteText(d / "cd/back.dat", "1,2,960,100,640,200,0,200,0,0,0,0\r\n");  // a flash smaller than the screen
  WriteText(d / "ce/back.dat", "1,2\r\n");

  const RunResult r = RunCommand(Checker() + " " + Quote(d));
  ASSERT_TRUE(r.Exited) << "the checker crashed:\n" << r.Output;
  EXPECT_EQ(r.Status, 1);
  const std::string& o = r.Output;
  EXPECT_TRUE(HasLine(o, "logo/bae.bmp", "16 x 16, but the game draws 640 x 480")) << o;
  EXPECT_TRUE(HasLine(o, "logo/menu.bmp", "cannot load")) << o;
  EXPECT_TRUE(HasLine(o, "logo/no.bmp", "cannot load")) << o;
  EXPECT_TRUE(HasLine(o, "logo/viewer.bmp", "warning: not an 8-bit picture")) << o;
  EXPECT_TRUE(HasLine(o, "logo/shadow.bmp", "warning: colour table differs from logo/pallete.bmp at entry 1")) << o;
  EXPECT_TRUE(HasLine(o, "logo/loading.bmp", "missing")) << o;
  EXPECT_TRUE(HasLine(o, "sound/ding.wav", "wave reader refuses it")) << o;
  EXPECT_TRUE(HasLine(o, "sound/error.wav", "no samples")) << o;
  EXPECT_TRUE(HasLine(o, "sound/mmain.wav", "warning: music of only")) << o;
  EXPECT_TRUE(HasLine(o, "sound/wl.wav", "missing")) << o;
  EXPECT_FALSE(HasLine(o, "sound/s.wav", "")) << o;
  EXPECT_TRUE(HasLine(o, "logo/logo.avi", "cannot open")) << o;
  EXPECT_TRUE(HasLine(o, "logo/vorn.avi", "missing")) << o;
  EXPECT_TRUE(HasLine(o, "ca/back.dat", "token 4")) << o;
  EXPECT_TRUE(HasLine(o, "cb/back.dat", "token 1 (BackNo): 3 back pictures, at most 2")) << o;
  EXPECT_TRUE(HasLine(o, "cc/btm1.bmp", "100 x 100, but the game draws 481 x 100")) << o;
  EXPECT_TRUE(HasLine(o, "cc/btm2.bmp", "480 x 60, but the game draws 480 x 100")) << o;
  EXPECT_FALSE(HasLine(o, "cc/bck1.bmp", "")) << o;
  EXPECT_TRUE(HasLine(o, "cc/bac.bmp", "missing")) << o;
  EXPECT_TRUE(HasLine(o, "cd/back.dat", "warning: line 1 token 6 (ItemH): the flash is drawn 640 x 200")) << o;
  EXPECT_TRUE(HasLine(o, "ce/back.dat", "token 3")) << o;
  EXPECT_TRUE(HasLine(o, "cl/back.dat", "missing")) << o;
  EXPECT_TRUE(HasLine(o, "cf/back.dat", "line 1 token 2 (BottomNo): 1 floor pictures, must be 2")) << o;
  EXPECT_TRUE(HasLine(o, "cg/back.dat", "line 1 token 1 (BackNo): 0 back pictures, at least 1")) << o;
  // The second finding on one line of cg/back.dat: the checker must go on after the bad first
  // token.
  EXPECT_TRUE(HasLine(o, "cg/back.dat", "line 1 token 4 (BottomH): floor height -3, must not be negative")) << o;
}

TEST(ContentCheck, EmptyOrAbsentFolderIsReportedNotCrashed) {
  TempDir dir;
  // An empty folder and one that does not exist must give the same kind of report, not an early
  // exit in the second case.
  for (const fs::path& p : {dir.Path(), dir.Path() / "no-such-folder"}) {
    const RunResult r = RunCommand(Checker() + " " + Quote(p));
    ASSERT_TRUE(r.Exited) << r.Output;
    EXPECT_EQ(r.Status, 1);
    EXPECT_TRUE(HasLine(r.Output, "logo/pallete.bmp", "missing")) << r.Output;
    EXPECT_TRUE(HasLine(r.Output, "sound/mfight.wav", "missing")) << r.Output;
    EXPECT_TRUE(HasLine(r.Output, "ca/back.dat", "missing")) << r.Output;
  }
  const RunResult usage = RunCommand(Checker());
  EXPECT_TRUE(usage.Exited);
  // Status 2 marks a wrong call and stays distinct from 1, which means that faults were found.
  EXPECT_EQ(usage.Status, 2);
}

TEST(ContentCheck, ForeignPaletteIsAWarningThatOnlyStrictCounts) {
  if (!CleanPackPresent()) GTEST_SKIP() << "no complete generated content in " << TAGFIGHT_GAME_DIR;
  TempDir dir;
  const fs::path d = dir.Path() / "game";
  CopyPack(d);
  // Size and depth have to be acceptable here, leaving the tinted table as the one finding;
  // otherwise the plain run could not return 0.
  WriteBytes(d / "logo/fhit1.bmp", Bitmap(100, 100, 8, 40));
  const RunResult plain = RunCommand(Checker() + " " + Quote(d));
  EXPECT_EQ(plain.Status, 0) << plain.Output;
  EXPECT_TRUE(HasLine(plain.Output, "logo/fhit1.bmp", "warning: colour table differs")) << plain.Output;
  const RunResult strict = RunCommand(Checker() + " --strict " + Quote(d));
  EXPECT_EQ(strict.Status, 1) << strict.Output;
}

TEST(ContentCheck, TruncatedPackFilesAreNamed) {
  if (!CleanPackPresent()) GTEST_SKIP() << "no complete generated content in " << TAGFIGHT_GAME_DIR;
  TempDir dir;
  const fs::path d = dir.Path() / "game";
  CopyPack(d);
  for (const char* name : {"logo/energy.bmp", "sound/jing.wav", "logo/vorn.avi", "cf/btm2.bmp"}) {
    // A third of each file keeps its beginning, so the readers get past the signature and meet the
    // missing data later.
    fs::resize_file(d / name, fs::file_size(d / name) / 3);
  }
  const RunResult r = RunCommand(Checker() + " " + Quote(d));
  ASSERT_TRUE(r.Exited) << r.Output;
  EXPECT_EQ(r.Status, 1);
  for (const char* name : {"logo/energy.bmp", "logo/vorn.avi", "cf/btm2.bmp"}) {
    EXPECT_TRUE(HasLine(r.Output, name, "")) << name << "\n" << r.Output;
  }
  // The wave reader takes the data length from the header: a cut wave file is
  // either refused or shorter, never a crash.
  EXPECT_EQ(r.Output.find("logo/bae.bmp"), std::string::npos) << r.Output;
}

TEST(ContentGenerator, TwoRunsGiveTheSameBytes) {
  if (!fs::exists(Python)) GTEST_SKIP() << "no " << Python;
  TempDir dir;
  // Movies are left out, because that part needs ffmpeg. Two jobs also bring in any effect that
  // parallel work has on the bytes.
  const std::string parts = " --only logo,effects,sound,voices,stages --jobs 2";
  const RunResult a = RunCommand(std::string(Python) + " " + Generator() + " --out " + Quote(dir.Path() / "a") + parts);
  ASSERT_EQ(a.Status, 0) << a.Output;
  const RunResult b = RunCommand(std::string(Python) + " " + Generator() + " --out " + Quote(dir.Path() / "b") + parts);
  ASSERT_EQ(b.Status, 0) << b.Output;
  const auto ta = ReadTree(dir.Path() / "a");
  const auto tb = ReadTree(dir.Path() / "b");
  // Guards against two runs that agree only because both wrote next to nothing.
  EXPECT_GT(ta.size(), 90u);
  EXPECT_TRUE(ta.count("logo/bae.bmp") && ta.count("sound/wl.wav") && ta.count("cl/bac.bmp"));
  // With equal counts, finding each name of the first tree in the second proves that the sets of
  // names are the same.
  ASSERT_EQ(ta.size(), tb.size());
  for (const auto& [name, bytes] : ta) {
    auto it = tb.find(name);
    ASSERT_NE(it, tb.end()) << name;
    // Comparing inside EXPECT_TRUE keeps whole binary files out of the failure message.
    EXPECT_TRUE(bytes == it->second) << name << " differs between two runs";
  }
}

TEST(ContentGenerator, MissingToolIsNamed) {
  if (!fs::exists(Python)) GTEST_SKIP() << "no " << Python;
  TempDir dir;
  const RunResult r = RunCommand("env PATH=/nonexistent " + std::string(Python) + " " + Generator() + " --out " +
                          Quote(dir.Path() / "x") + " --only movies");
  EXPECT_NE(r.Status, 0);
  EXPECT_NE(r.Output.find("missing tool 'ffmpeg'"), std::string::npos) << r.Output;
  // The failure must not leave a movie behind that looks finished.
  EXPECT_FALSE(fs::exists(dir.Path() / "x" / "logo" / "logo.avi"));
}

TEST(ContentGenerator, UnknownPartIsRefused) {
  if (!fs::exists(Python)) GTEST_SKIP() << "no " << Python;
  TempDir dir;
  // A known part comes before the unknown one, so a valid name in the list must not hide the bad
  // one.
  const RunResult r = RunCommand(std::string(Python) + " " + Generator() + " --out " + Quote(dir.Path() / "x") +
                          " --only logo,pictures");
  EXPECT_NE(r.Status, 0);
  EXPECT_NE(r.Output.find("unknown part 'pictures'"), std::string::npos) << r.Output;
}
