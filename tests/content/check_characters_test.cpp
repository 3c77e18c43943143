// The content checker on character folders: a small clean character passes
// without a finding, and each damaged copy of it is reported with the file,
// line and token at fault; cut and garbled files never crash the checker.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "content_fixtures.h"

namespace {

namespace fs = std::filesystem;

// Carries one run of the external checker program back to a test. Each test damages a
// CharacterFiles value, Check writes it to a temporary folder and runs the checker there, and Has
// searches the filtered Lines. The defaults describe a run that never started, so a failed popen
// shows up as Exited false and Status -1. Output keeps the whole text, including findings on other
// characters and on stage files.
struct CheckRun {
  bool Exited = false;
  int Status = -1;
  std::vector<std::string> Lines;  // findings about the character folder "ca" (its stage files left out)
  std::string Output;
};

// A clean character "ca": every fixed-role action, a light punch on H1 that
// strikes with sprite 2, a projectile of two images and one of one image.
struct CharacterFiles {
  // Goes into the act.dat header as it stands, independent of Actions.size(); a test that shortens
  // Actions must lower both.
  int ActionCount = 23;
  std::vector<std::string> Actions;  // line per action 0..ActionCount-1
  // After the sprite number come three rectangles as X1,Y1,X2,Y2: sprite, body box and attack box,
  // all in sheet coordinates with inclusive edges. Sprite 1 thus covers columns 0 to 99. Its
  // attack box has no size and lies at -400, which the checker accepts as parked; sprite 2 has a
  // live one.
  std::vector<std::string> Sprites = {"1,0,0,99,119,30,10,70,119,0,-400,0,-400",
                                      "2,100,0,199,119,130,10,170,119,100,30,125,45"};
  std::vector<std::string> Fire = {"1,2,8,80,10,30,20,2,2,27,17,0,40,2,2,27,17,0,40", "0,1,8,90,10,40,40,4,4,35,35,0,36"};
  // The bitmap sizes are set apart from the data lines, so a test can make a picture disagree with
  // the numbers that describe it.
  int SheetW = 640, SheetH = 120, Sheet2H = 120;
  int Fire1W = 30, Fire1H = 20;
  bool Ffire1 = true;

  CharacterFiles() {
    const std::string still = "1,0,1,0,0,0,0,0,0";
    for (int k = 0; k < 23; ++k) Actions.push_back(still);
    Actions[4] = "1,0,1,0,0,0,0,-1,0";
    Actions[5] = "1,0,1,0,0,0,0,-1,-1";
    Actions[8] = "3,0" + Frames(3);
    Actions[10] = "3,0" + Frames(3);
    Actions[11] = "5,0" + Frames(5);
    Actions[12] = "5,0" + Frames(5);
    Actions[13] = "5,0" + Frames(5);
    Actions[14] = "2,0,1,0,0,0,0,0,0,1,0,0,0,80,0,0";
    // Five keys push the first frame to token 8; the second frame starts at token 15.
    Actions[15] = "2,5,D,A,D,A,H,1,0,0,0,0,0,0,1,0,0,120,0,0,0";
    Actions[16] = "1,1,H1,2,0,4,20,0,0,0";
    Actions[22] = "2,3,D,A,H,1,0,0,0,0,0,0,1,0,0,50,0,0,0";
  }
  // The text starts with a comma so that it can be appended to "n,0". The count in front must
  // equal n: "3,0" + Frames(3) gives 2 + 21 = 23 tokens.
  static std::string Frames(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += ",1,0,0,0,0,0,0";
    return s;
  }

  // The sprite count is taken from the list and always matches it, unlike ActionCount.
  void Write(const fs::path& root) const {
    const fs::path d = root / "ca";
    std::vector<std::string> act = {std::to_string(ActionCount) + ",Fixture,40,5,5,0,0"};
    act.insert(act.end(), Actions.begin(), Actions.end());
    fixture::WriteBytes(d / "act.dat", fixture::CrLf(act));
    std::vector<std::string> spr = {std::to_string(Sprites.size())};
    spr.insert(spr.end(), Sprites.begin(), Sprites.end());
    fixture::WriteBytes(d / "spr.dat", fixture::CrLf(spr));
    fixture::WriteBytes(d / "fire.dat", fixture::CrLf(Fire));
    fixture::WriteBmp(d / "spr1.bmp", SheetW, SheetH);
    fixture::WriteBmp(d / "spr2.bmp", SheetW, Sheet2H);
    fixture::WriteBmp(d / "face1.bmp", 70, 70);
    fixture::WriteBmp(d / "face2.bmp", 70, 70);
    fixture::WriteBmp(d / "fire1.bmp", Fire1W, Fire1H);
    fixture::WriteBmp(d / "fire2.bmp", 30, 20);
    // The second projectile has one image, so this is the one picture it needs; leaving it out
    // provokes a missing-file finding.
    if (Ffire1) fixture::WriteBmp(d / "ffire1.bmp", 40, 40);
  }
};

// rfind with position 0 matches only at the start of the line, so a stage file named later in a
// finding does not hide it. The fixture writes no stage files, and without this filter their
// findings would spoil the clean case.
bool IsStageFile(const std::string& strLine) {
  for (const char* p : {"ca/back.dat", "ca/bck", "ca/btm", "ca/bac"}) {
    if (strLine.rfind(p, 0) == 0) return true;
  }
  return false;
}

CheckRun RunChecker(const fs::path& dir) {
  CheckRun r;
  // The error stream is merged into the pipe, so messages written there reach Output too.
  const std::string strCommand = std::string(TAGFIGHT_BINARY_DIR) + "/contentcheck '" + dir.string() + "' 2>&1";
  FILE* pipe = popen(strCommand.c_str(), "r");
  if (!pipe) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) r.Output.append(buf, n);
  // pclose returns a wait status, not the exit code. The code is unpacked only after a normal
  // exit; otherwise Status is -1.
  const int status = pclose(pipe);
  r.Exited = WIFEXITED(status);
  r.Status = r.Exited ? WEXITSTATUS(status) : -1;
  std::istringstream in(r.Output);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("ca/", 0) == 0 && !IsStageFile(line)) r.Lines.push_back(line);
  }
  return r;
}

// The result holds its own strings, so it stays valid after the temporary folder object is gone.
CheckRun Check(const CharacterFiles& files) {
  fixture::TempDir dir;
  files.Write(dir.Path());
  return RunChecker(dir.Path());
}

std::string Joined(const CheckRun& r) {
  std::string s;
  for (const std::string& l : r.Lines) s += l + "\n";
  return s;
}

// True when a finding line starts with strPrefix and contains every part.
bool Has(const CheckRun& r, const std::string& strPrefix, const std::vector<std::string>& parts) {
  // All parts must occur in the same line, in any order. An empty list accepts any finding that
  // starts with the prefix.
  for (const std::string& l : r.Lines) {
    if (l.rfind(strPrefix, 0) != 0) continue;
    bool bAll = true;
    for (const std::string& p : parts) bAll = bAll && l.find(p) != std::string::npos;
    if (bAll) return true;
  }
  return false;
}

TEST(CheckCharacters, CleanCharacterHasNoFinding) {
  const CheckRun r = Check(CharacterFiles{});
  ASSERT_TRUE(r.Exited) << r.Output;
  EXPECT_TRUE(r.Lines.empty()) << Joined(r);
}

TEST(CheckCharacters, MissingFolderNamesEveryFile) {
  fixture::TempDir dir;
  const CheckRun r = RunChecker(dir.Path());
  ASSERT_TRUE(r.Exited) << r.Output;
  EXPECT_EQ(r.Status, 1);
  for (const char* f : {"ca/act.dat", "ca/spr.dat", "ca/fire.dat", "ca/spr1.bmp", "ca/spr2.bmp", "ca/face1.bmp"}) {
    EXPECT_TRUE(Has(r, f, {"missing"})) << f << "\n" << Joined(r);
  }
  // Searched in Output because Lines keeps "ca/" findings only; it shows that the checker goes on
  // to another character.
  EXPECT_NE(r.Output.find("cl/act.dat"), std::string::npos);
}

TEST(CheckCharacters, FixedRoleActionsMustExist) {
  CharacterFiles c;
  c.ActionCount = 20;
  c.Actions.resize(20);
  const CheckRun r = Check(c);
  EXPECT_TRUE(Has(r, "ca/act.dat", {"line 1 token 1 (ActionCount)", "20"})) << Joined(r);

  CharacterFiles empty;
  // No frames and no keys, while the line itself stays in place, so the later actions keep their
  // numbers.
  empty.Actions[7] = "0,0";
  const CheckRun r2 = Check(empty);
  EXPECT_TRUE(Has(r2, "ca/act.dat", {"line 9 token 1", "action 7 has no frames"})) << Joined(r2);
}

TEST(CheckCharacters, FrameSpriteOutsideTheTable) {
  CharacterFiles c;
  c.Actions[16] = "1,1,H1,3,0,4,20,0,0,0";  // sprite 3 of 2
  const CheckRun r = Check(c);
  EXPECT_TRUE(Has(r, "ca/act.dat", {"line 18 token 4 (Sprite)", "sprite 3", "2 sprites"})) << Joined(r);
  // Sprite numbers start at 1, so 0 is as much out of range as 3.
  c.Actions[16] = "1,1,H1,0,0,4,20,0,0,0";
  EXPECT_TRUE(Has(Check(c), "ca/act.dat", {"line 18 token 4 (Sprite)", "sprite 0"}));
}

TEST(CheckCharacters, JumpsAndEntranceNeedTheirFrames) {
  CharacterFiles c;
  c.Actions[12] = "4,0" + CharacterFiles::Frames(4);
  c.Actions[13] = "4,0" + CharacterFiles::Frames(4);
  c.Actions[14] = "1,0,1,0,0,0,0,0,0";
  const CheckRun r = Check(c);
  EXPECT_TRUE(Has(r, "ca/act.dat", {"line 14 token 1", "action 12 has 4 frames"})) << Joined(r);
  EXPECT_TRUE(Has(r, "ca/act.dat", {"line 15 token 1", "tag entrance"})) << Joined(r);
  EXPECT_TRUE(Has(r, "ca/act.dat", {"line 16 token 1", "throw damage"})) << Joined(r);
}

TEST(CheckCharacters, SpriteRectanglesAndBoxes) {
  CharacterFiles c;
  // The last valid column of a 640 wide sheet is 639, since X2 is inclusive.
  c.Sprites[0] = "1,0,0,640,119,30,10,70,119,0,-400,0,-400";   // one column past the sheet
  c.Sprites[1] = "2,100,0,199,119,90,10,170,119,100,30,125,45";  // body box starts left of the sprite
  const CheckRun r = Check(c);
  EXPECT_TRUE(Has(r, "ca/spr.dat", {"line 2 token 4", "outside the sheet"})) << Joined(r);
  EXPECT_TRUE(Has(r, "ca/spr.dat", {"line 3 token 6 (BodyX1)", "body box"})) << Joined(r);

  CharacterFiles low;
  low.Sprites[0] = "1,0,0,99,119,30,10,70,119,0,-100,0,-100";  // zero size but only 100 above: not parked
  low.Sprites[1] = "2,100,0,199,119,130,10,170,119,100,30,225,45";  // reaches past the sprite's right edge
  const CheckRun r2 = Check(low);
  EXPECT_TRUE(Has(r2, "ca/spr.dat", {"line 2 token 10 (AtkX1)", "nor parked"})) << Joined(r2);
  EXPECT_TRUE(Has(r2, "ca/spr.dat", {"line 3 token 10 (AtkX1)", "nor parked"})) << Joined(r2);

  CharacterFiles tall;
  tall.Sprites[1] = "2,100,0,199,200,130,10,170,119,100,30,125,45";  // below the 120-high sheet
  EXPECT_TRUE(Has(Check(tall), "ca/spr.dat", {"line 3 token 5", "640 x 120"}));
}

TEST(CheckCharacters, StrikingSpriteInAFrameWithoutDamage) {
  CharacterFiles c;
  // All values after the sprite number are 0 here, whereas action 16 shows the same sprite with
  // nonzero values and passes. With no keys, the sprite is token 3.
  c.Actions[2] = "1,0,2,0,0,0,0,0,0";  // the stance shows the punching sprite
  const CheckRun r = Check(c);
  EXPECT_TRUE(Has(r, "ca/act.dat", {"warning: line 4 token 3 (Sprite)", "live attack box"})) << Joined(r);
  // The projectile's launch frame and the throw may show any sprite.
  CharacterFiles ok;
  ok.Actions[22] = "2,3,D,A,H,1,0,0,0,0,0,0,2,0,0,50,0,0,0";
  ok.Actions[14] = "2,0,2,0,0,0,0,0,0,2,0,0,0,80,0,0";
  EXPECT_TRUE(Check(ok).Lines.empty()) << Joined(Check(ok));
}

TEST(CheckCharacters, KeysThatCanNeverStartAMove) {
  CharacterFiles c;
  // A hand or foot key earlier in the list is not enough: F1 at token 3 is followed by D at token
  // 4, and the finding points at that last key.
  c.Actions[19] = "1,2,F1,D,1,0,0,0,0,0,0";  // ends on Down
  c.Actions[20] = "1,1,XY,1,0,0,0,0,0,0";    // no such key; also action 20 is chosen by Down + hand
  c.Actions[3] = "1,1,D,1,0,0,0,0,0,0";      // keys below 15 are never scanned
  const CheckRun r = Check(c);
  EXPECT_TRUE(Has(r, "ca/act.dat", {"warning: line 21 token 4", "no hand or foot key"})) << Joined(r);
  EXPECT_TRUE(Has(r, "ca/act.dat", {"warning: line 22 token 3", "\"XY\" is no key"})) << Joined(r);
  EXPECT_TRUE(Has(r, "ca/act.dat", {"warning: line 5 token 2 (KeyCount)", "action 3 has keys"})) << Joined(r);
}

TEST(CheckCharacters, ProjectileImagesAndCounts) {
  CharacterFiles c;
  // The count and the image data agree, so the line reads correctly and only the limit of two is
  // broken. The third image also makes the checker ask for ffire2.bmp, which Write never creates.
  c.Fire[1] = "0,3,8,90,10,40,40,4,4,35,35,0,36,4,4,35,35,0,36,4,4,35,35,0,36";  // three images
  c.Fire1W = 20;                                                                  // narrower than W 30
  const CheckRun r = Check(c);
  EXPECT_TRUE(Has(r, "ca/fire.dat", {"line 2 token 2 (Count)", "3", "1 or 2"})) << Joined(r);
  EXPECT_TRUE(Has(r, "ca/fire1.bmp", {"20 x 20", "30 x 20"})) << Joined(r);
  EXPECT_TRUE(Has(r, "ca/ffire2.bmp", {"missing"})) << Joined(r);

  CharacterFiles box;
  // Columns of a 30 wide image run from 0 to 29, so a right edge of 30 is one too far; the finding
  // names the box by its first token. Token 19 is the last value of image 2, 14 + 5.
  box.Fire[0] = "1,2,0,80,10,30,20,2,2,30,17,0,40,2,2,27,17,0,0";  // box past W, no flight, one image stands
  box.Ffire1 = false;
  const CheckRun r2 = Check(box);
  EXPECT_TRUE(Has(r2, "ca/fire.dat", {"line 1 token 8 (BoxX1)", "image 1"})) << Joined(r2);
  EXPECT_TRUE(Has(r2, "ca/fire.dat", {"line 1 token 3 (Life)"})) << Joined(r2);
  EXPECT_TRUE(Has(r2, "ca/fire.dat", {"warning: line 1 token 19 (Advance)"})) << Joined(r2);
  EXPECT_TRUE(Has(r2, "ca/ffire1.bmp", {"missing"})) << Joined(r2);
}

TEST(CheckCharacters, SheetsMustBe640WideAndAlike) {
  CharacterFiles c;
  c.SheetW = 320;
  EXPECT_TRUE(Has(Check(c), "ca/spr1.bmp", {"exactly 640 wide"}));
  CharacterFiles d;
  d.Sheet2H = 130;
  EXPECT_TRUE(Has(Check(d), "ca/spr2.bmp", {"640 x 130", "spr1.bmp is 640 x 120"}));
}

TEST(CheckCharacters, ReaderErrorsNameLineAndToken) {
  CharacterFiles c;
  c.Actions[6] = "1,0,1,0,x,0,0,0,0";
  std::vector<std::string> many;
  for (int s = 1; s <= 41; ++s) many.push_back("1,0,0,99,119,30,10,70,119,0,-400,0,-400");
  c.Sprites = many;
  c.Fire[1] = "0,1,8";
  const CheckRun r = Check(c);
  EXPECT_TRUE(Has(r, "ca/act.dat", {"line 8 token 5", "\"x\" is not a number"})) << Joined(r);
  EXPECT_TRUE(Has(r, "ca/spr.dat", {"line 42", "at most 40 sprites"})) << Joined(r);
  EXPECT_TRUE(Has(r, "ca/fire.dat", {"line 2 token 4", "missing"})) << Joined(r);
}

// Every cut of each data file, and garbage in place of it, ends in a report,
// never in a crash.
TEST(CheckCharacters, CutAndGarbledFilesNeverCrash) {
  fixture::TempDir dir;
  CharacterFiles c;
  c.Write(dir.Path());
  for (const char* name : {"act.dat", "spr.dat", "fire.dat", "spr1.bmp"}) {
    const fs::path p = dir.Path() / "ca" / name;
    std::ifstream in(p, std::ios::binary);
    // Kept in memory before the first cut, because every cut overwrites the file.
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (double part : {0.0, 0.1, 0.37, 0.5, 0.93}) {
      // Part 0.0 leaves an empty file, and the other cuts may fall in the middle of a line or
      // token.
      fixture::WriteBytes(p, whole.substr(0, static_cast<size_t>(whole.size() * part)));
      const CheckRun r = RunChecker(dir.Path());
      ASSERT_TRUE(r.Exited) << name << " cut to " << part << ":\n" << r.Output;
      EXPECT_EQ(r.Status, 1);
      EXPECT_FALSE(r.Lines.empty()) << name << " cut to " << part;
    }
    // The explicit length keeps the embedded zero byte, where a plain C string would end after 13
    // bytes. The 16 bytes stop after \xfe, so the second line has no line break.
    fixture::WriteBytes(p, std::string("\x01\xff,,\r\n-99999,\0,\xfe\r\n", 16));
    const CheckRun g = RunChecker(dir.Path());
    ASSERT_TRUE(g.Exited) << name << " garbled:\n" << g.Output;
    EXPECT_TRUE(Has(g, std::string("ca/") + name, {})) << name << "\n" << Joined(g);
    // Restored so that the next round has just one damaged file and its findings can be tied to
    // that name.
    fixture::WriteBytes(p, whole);
  }
}

// The character generator writes the same bytes twice, every file each
// character needs, in the sizes the game draws.
TEST(CharacterGenerator, TwoRunsGiveTheSameBytes) {
  const char* const Python = "/usr/bin/python3";
  if (!fs::exists(Python)) GTEST_SKIP() << "no " << Python;
  fixture::TempDir dir;
  const std::string strGenerator = std::string(TAGFIGHT_SOURCE_DIR) + "/tools/contentgen/contentgen.py";
  for (const char* run : {"a", "b"}) {
    const std::string strCommand = std::string(Python) + " '" + strGenerator + "' --out '" +
                                   (dir.Path() / run).string() + "' --only characters > /dev/null 2>&1";
    ASSERT_EQ(std::system(strCommand.c_str()), 0) << strCommand;
  }
  // Counted so that an empty or partial output cannot pass the comparison loop unnoticed; the
  // minimum below is 12 * 9 + 36 = 144 files.
  int nFiles = 0;
  for (const auto& e : fs::recursive_directory_iterator(dir.Path() / "a")) {
    if (!e.is_regular_file()) continue;
    const fs::path rel = fs::relative(e.path(), dir.Path() / "a");
    std::ifstream fa(e.path(), std::ios::binary), fb(dir.Path() / "b" / rel, std::ios::binary);
    ASSERT_TRUE(fb.is_open()) << rel << " missing in the second run";
    const std::string a((std::istreambuf_iterator<char>(fa)), std::istreambuf_iterator<char>());
    const std::string b((std::istreambuf_iterator<char>(fb)), std::istreambuf_iterator<char>());
    // Compared through EXPECT_TRUE because EXPECT_EQ would print both binary contents on a
    // mismatch.
    EXPECT_TRUE(a == b) << rel << " differs between two runs";
    ++nFiles;
  }
  // Per character: two sheets, two faces, three data files, at least one image
  // of each projectile; per character three portraits.
  EXPECT_GE(nFiles, 12 * (2 + 2 + 3 + 2) + 36);
  for (const char* f : {"ca/act.dat", "cl/spr2.bmp", "cf/ffire1.bmp", "logo/ju11.bmp", "logo/inju0.bmp",
                        "logo/win5.bmp"}) {
    EXPECT_TRUE(fs::exists(dir.Path() / "a" / f)) << f;
  }
}

}  // namespace
