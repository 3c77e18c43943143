// The character data files: tokens, which slots are read and in what order,
// the per-slot start values, and every kind of bad file naming its file, line
// and token.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/game_state.h"
#include "base/game_path.h"
#include "base/vb_error.h"
#include "content/content.h"
#include "content_fixtures.h"
#include "fight/fight.h"
#include "match/load_match.h"
#include "test_platform.h"

namespace {

using fixture::CrLf;

// Codes in slot order (1,1), (1,2), (2,1), (2,2).
void SetCodes(frmFld& fld, const std::string& strCodes) {
  // Each slot takes one character, so strCodes must hold four. The tests use '0' for a slot
  // without a fighter.
  fld.Codes(1, 1) = strCodes.substr(0, 1);
  fld.Codes(1, 2) = strCodes.substr(1, 1);
  fld.Codes(2, 1) = strCodes.substr(2, 1);
  fld.Codes(2, 2) = strCodes.substr(3, 1);
}
void SetPrevCodes(frmFld& fld, const std::string& strCodes) {
  // These are the codes that the load steps compare with the current ones to decide what to read.
  // Four blanks differ from every code the tests use, so setting them forces a read.
  fld.PrevFighters(1, 1).Code = strCodes.substr(0, 1);
  fld.PrevFighters(1, 2).Code = strCodes.substr(1, 1);
  fld.PrevFighters(2, 1).Code = strCodes.substr(2, 1);
  fld.PrevFighters(2, 2).Code = strCodes.substr(3, 1);
}

struct Slot {
  int Side, Member;
};
// Position i here matches character i of a code string and element i of SlotCase::Read, so the
// three must keep the same order.
constexpr Slot SlotOrder[] = {{1, 1}, {1, 2}, {2, 1}, {2, 2}};

// The actions come first, so a folder that is missing altogether is reported through act.dat. Each
// step opens one file per slot that it reads.
void LoadData(frmFld& fld) {
  LoadActions(fld);
  LoadSprites(fld);
  LoadFire(fld);
}

// The error a step raises, if any.
std::optional<VbError> ErrorOf(const std::function<void()>& fnStep) {
  // Only VbError is turned into a result. Any other exception passes through and fails the test,
  // so a wrong exception type cannot pass for an expected error.
  try {
    fnStep();
  } catch (const VbError& e) {
    return e;
  }
  return std::nullopt;
}

// Gives each test a fresh scratch folder and game state. The order of the members matters: fld is
// built on platform, so platform must be declared before it and is destroyed after it.
class DataFiles : public ::testing::Test {
 protected:
  fixture::TempDir dir;
  TestPlatform platform;
  frmFld fld{platform};

  // Points the game at the scratch folder; the load steps look for their ca, cb and similar
  // folders below it.
  void SetUp() override { fld.AppPath = dir.AppPath(); }
  void Write(const std::string& strFile, const std::string& strText) {
    fixture::WriteBytes(dir.Path() / strFile, strText);
  }
  void WriteCharacter(char cCode, const std::string& strName) {
    fixture::Character c;
    c.Code = cCode;
    c.Name = strName;
    // The load steps under test read only the three data files, so the pictures are left out.
    c.Pictures = false;
    fixture::WriteCharacter(dir.Path(), c);
  }
};

// ---- NextToken ----

struct TokenCase {
  // Rest is what must remain of the line after the call, as NextToken shortens the string it is
  // given.
  std::string Line, Token, Rest;
};

TEST(NextToken, CutsUpToTheFirstCommaAndConsumesIt) {
  const TokenCase cases[] = {
      {"12,ab", "12", "ab"},   {",x", "", "x"},          {"abc", "abc", ""}, {"", "", ""},
      {" a ,b", " a ", "b"},   {"a,,b", "a", ",b"},      {"a,", "a", ""},    {"H1", "H1", ""},
  };
  for (const TokenCase& c : cases) {
    // Works on a copy, so the failure messages can still show the whole line. Note that "a," and
    // "a" both leave an empty rest: the caller cannot tell a trailing comma from none.
    std::string strLine = c.Line;
    EXPECT_EQ(NextToken(strLine), c.Token) << "line \"" << c.Line << "\"";
    EXPECT_EQ(strLine, c.Rest) << "line \"" << c.Line << "\"";
  }
}

// ---- What act.dat, spr.dat and fire.dat hold ----

TEST_F(DataFiles, ActionsAreStoredFieldByField) {
  WriteCharacter('a', "Fixture");
  SetCodes(fld, "a000");
  LoadData(fld);
  const FighterRecord& f = fld.Fighters(1, 1);
  // Three actions have the indices 0 to 2, whereas frames, keys, sprites and steps count from 1.
  EXPECT_EQ(f.ActionCount, 3);
  EXPECT_EQ(f.Name.Str(), "Fixture             ");
  EXPECT_EQ(f.ThrowRange, 40);
  EXPECT_FLOAT_EQ(f.CpuRateA, 1.5f);
  EXPECT_FLOAT_EQ(f.CpuRateB, 2.5f);
  EXPECT_EQ(f.ActValue6, 6);
  EXPECT_EQ(f.ActValue7, 7);
  const ActionRecord& a1 = f.Actions(1);
  EXPECT_EQ(a1.FrameCount, 2);
  EXPECT_EQ(a1.KeyCount, 2);
  // The file lists D then F1: the last key string lands in slot 1, padded.
  EXPECT_EQ(a1.Keys(1).Str(), "F1");
  EXPECT_EQ(a1.Keys(2).Str(), "D ");
  // VbTrue and VbFalse are compared as stored values, so a flag has to be stored in that form and
  // not merely be non-zero.
  EXPECT_EQ(a1.Frames(1), (FrameRecord{2, 0, 3, 10, 0, VbTrue, VbFalse}));
  EXPECT_EQ(a1.Frames(2).Sprite, 3);
  EXPECT_EQ(f.SpriteCount, 2);
  EXPECT_EQ(f.Sprites(1), (SpriteRecord{1, 0, 0, 59, 99, 10, 5, 50, 99, 30, 20, 58, 40}));
  EXPECT_EQ(f.Sprites(2).Left, 60);
  EXPECT_EQ(f.Fire1.Mirror, VbTrue);
  EXPECT_EQ(f.Fire1.Count, 2);
  EXPECT_EQ(f.Fire1.Life, 4);
  EXPECT_EQ(f.Fire1.Y0, 60);
  EXPECT_EQ(f.Fire1.X0, 30);
  EXPECT_EQ(f.Fire1.W, 20);
  EXPECT_EQ(f.Fire1.H, 10);
  EXPECT_EQ(f.Fire1.Y, 60);  // the flight starts at Y0
  EXPECT_EQ(f.Fire1.Steps(2), (StepRecord{1, 2, 18, 9, 2, 12}));
  EXPECT_EQ(f.Fire2.Mirror, VbFalse);
  EXPECT_EQ(f.Fire2.Count, 1);
  EXPECT_EQ(f.Fire2.Steps(1).Rise, 11);
}

TEST_F(DataFiles, NamesAreCutOrPaddedToTwentyWithTheirSpaces) {
  const std::pair<std::string, std::string> cases[] = {
      {"Abc", "Abc                 "},
      {"  Lead spaces", "  Lead spaces       "},
      {"A name that is far longer than twenty", "A name that is far l"},
      {"", "                    "},
  };
  for (const auto& [strName, strStored] : cases) {
    WriteCharacter('a', strName);
    // Blank previous codes make slot (1,1) count as changed, so each pass reads the newly written
    // name instead of skipping the file.
    SetPrevCodes(fld, "    ");
    SetCodes(fld, "a000");
    LoadActions(fld);
    EXPECT_EQ(fld.Fighters(1, 1).Name.Str(), strStored) << "name \"" << strName << "\"";
  }
}

struct AcceptedCase {
  // What labels the case in failure messages; the other three are the complete texts of the files.
  const char* What;
  std::string Act, Spr, Fire;
};

// Extra tokens, LF-only lines, a missing last newline, spaces and fractions
// around numbers: all read the same values.
TEST_F(DataFiles, TolerantLayoutsReadTheSameValues) {
  // The third action line is action 2, the stance, and its -6 is the DY from which the start
  // height follows. The 15 and 25 in the first line are tenths and are stored as 1.5 and 2.5.
  const std::string act = "3,N,40,15,25,6,7\r\n1,0,1,0,0,0,0,0,0\r\n1,0,1,0,0,0,0,0,0\r\n1,0,1,-6,0,0,0,0,0\r\n";
  const std::string spr = "1\r\n1,0,0,59,99,10,5,50,99,30,20,58,40\r\n";
  // Seven values describe the projectile: mirror, count, life, Y0, X0, W and H. Six more follow
  // per step, the last two being rise and advance. The second line has a count of 0 and therefore
  // no steps.
  const std::string fire = "0,1,4,60,30,20,10,1,2,18,9,2,12\r\n0,0,4,60,30,20,10\r\n";
  const AcceptedCase cases[] = {
      {"CRLF", act, spr, fire},
      {"LF only", "3,N,40,15,25,6,7\n1,0,1,0,0,0,0,0,0\n1,0,1,0,0,0,0,0,0\n1,0,1,-6,0,0,0,0,0\n",
       "1\n1,0,0,59,99,10,5,50,99,30,20,58,40\n", "0,1,4,60,30,20,10,1,2,18,9,2,12\n0,0,4,60,30,20,10\n"},
      {"no final newline", "3,N,40,15,25,6,7\r\n1,0,1,0,0,0,0,0,0\r\n1,0,1,0,0,0,0,0,0\r\n1,0,1,-6,0,0,0,0,0",
       "1\r\n1,0,0,59,99,10,5,50,99,30,20,58,40", "0,1,4,60,30,20,10,1,2,18,9,2,12\r\n0,0,4,60,30,20,10"},
      {"extra tokens", "3,N,40,15,25,6,7,99,x\r\n1,0,1,0,0,0,0,0,0,junk\r\n1,0,1,0,0,0,0,0,0\r\n1,0,1,-6,0,0,0,0,0,,\r\n",
       "1,extra\r\n1,0,0,59,99,10,5,50,99,30,20,58,40,77,y\r\n",
       "0,1,4,60,30,20,10,1,2,18,9,2,12,5\r\n0,0,4,60,30,20,10,1,1,1\r\n"},
      // Fractions round to the nearest, a half to the even neighbour.
      {"spaces and fractions", " 3 ,N, 40.5,15.4, 25 ,6,7\r\n1,0,1,0,0,0,0,0,0\r\n1,0,1,0,0,0,0,0,0\r\n1,0,1,-5.5,0,0,0,0,0\r\n",
       "1\r\n1, 0 ,0,59,99,10,5,50,99,30,20,58,40\r\n", "0,1,4,60,30,20,10,1,2,18,9,2.5,12\r\n0,0,4,60,30,20,10\r\n"},
  };
  for (const AcceptedCase& c : cases) {
    Write("ca/act.dat", c.Act);
    Write("ca/spr.dat", c.Spr);
    Write("ca/fire.dat", c.Fire);
    SetPrevCodes(fld, "    ");
    SetCodes(fld, "a000");
    ASSERT_FALSE(ErrorOf([&] { LoadData(fld); })) << c.What;
    const FighterRecord& f = fld.Fighters(1, 1);
    EXPECT_EQ(f.ActionCount, 3) << c.What;
    EXPECT_EQ(f.ThrowRange, 40) << c.What;
    EXPECT_FLOAT_EQ(f.CpuRateA, 1.5f) << c.What;
    EXPECT_FLOAT_EQ(f.CpuRateB, 2.5f) << c.What;
    // In the fractions case -5.5 becomes -6, just as 40.5 becomes 40 for the throw range and 2.5
    // becomes 2 for the rise, so one set of expectations serves all cases.
    EXPECT_EQ(f.Actions(2).Frames(1).DY, -6) << c.What;
    EXPECT_EQ(f.Sprites(1).Right, 59) << c.What;
    EXPECT_EQ(f.Fire1.Steps(1).Rise, 2) << c.What;
    // The start height is 440 minus the stance's DY: 440 + 6 = 446.
    EXPECT_EQ(f.Y, 446) << c.What;
  }
}

// ---- Which slots are read ----

struct SlotCase {
  // Prev holds the codes before the change and Codes those after it. A slot is read if the two
  // differ at its position and the new one is not '0'.
  std::string Prev, Codes;
  std::vector<bool> Read;  // per slot in order (1,1), (1,2), (2,1), (2,2)
};

TEST_F(DataFiles, OnlyChangedNonEmptySlotsAreRead) {
  WriteCharacter('a', "Alpha");
  WriteCharacter('b', "Beta");
  WriteCharacter('c', "Gamma");
  const SlotCase cases[] = {
      {"    ", "ab0c", {true, true, false, true}},
      {"ab0c", "ab0c", {false, false, false, false}},
      {"ab0c", "ba0c", {true, true, false, false}},
      {"a0b0", "b0a0", {true, false, true, false}},   // swapped sides: both read
      {"aaaa", "a0a0", {false, false, false, false}}, // "0" never read
      {"0000", "cccc", {true, true, true, true}},     // the same character in every slot
      {"abca", "abcb", {false, false, false, true}},
  };
  for (const SlotCase& c : cases) {
    // A marker that no data file contains: it survives only in a slot that was not read.
    for (const Slot& s : SlotOrder) fld.Fighters(s.Side, s.Member).Name = "untouched";
    SetPrevCodes(fld, c.Prev);
    SetCodes(fld, c.Codes);
    // The counter runs on over all cases, so only the difference between two readings tells what
    // this load opened.
    const long long nOpens = GameFileOpens();
    LoadData(fld);
    int nRead = 0;
    for (int i = 0; i < 4; ++i) {
      const Slot& s = SlotOrder[i];
      const std::string strName = fld.Fighters(s.Side, s.Member).Name.Trimmed();
      // An unread slot must still show the marker; a read one must show the name that belongs to
      // its new code.
      const std::string strExpected =
          !c.Read[i] ? "untouched" : c.Codes[i] == 'a' ? "Alpha" : c.Codes[i] == 'b' ? "Beta" : "Gamma";
      EXPECT_EQ(strName, strExpected) << c.Prev << " -> " << c.Codes << " slot " << i;
      nRead += c.Read[i] ? 1 : 0;
    }
    // Three files per slot read: "ab0c" after blanks reads three slots and opens 9 files. With
    // "cccc" it is 12, so the same character is opened again for each slot.
    EXPECT_EQ(GameFileOpens() - nOpens, 3 * nRead) << c.Prev << " -> " << c.Codes;
  }
}

TEST_F(DataFiles, SlotsAreReadSideBySideMemberByMember) {
  WriteCharacter('a', "Alpha");
  // Slots (1,2) and (2,1) both name missing folders: the first one met in
  // the order (1,1), (1,2), (2,1), (2,2) is reported.
  SetCodes(fld, "akja");
  auto error = ErrorOf([&] { LoadActions(fld); });
  ASSERT_TRUE(error);
  EXPECT_NE(std::string(error->what()).find("ck/act.dat"), std::string::npos) << error->what();
  // The slot before the failing one was already read and keeps its data; an error does not undo
  // earlier slots.
  EXPECT_EQ(fld.Fighters(1, 1).Name.Trimmed(), "Alpha");
}

// ---- Start values of every slot ----

TEST_F(DataFiles, EverySlotGetsItsStartValuesReadOrNot) {
  WriteCharacter('a', "Alpha");
  SetPrevCodes(fld, "a0a0");
  SetCodes(fld, "a0a0");  // nothing to read
  for (const Slot& s : SlotOrder) {
    FighterRecord& f = fld.Fighters(s.Side, s.Member);
    // Values that differ from every start value, so a field that the load forgets to set shows up.
    f.State = 17, f.Frame = 9, f.X = 5, f.Facing = 0, f.Power = 99, f.StageWidth = 1;
    f.Energy = 7, f.EnergyTrail = 8, f.Y = 1;
    // Gives each slot a stance height of its own: DY 31, 32, 61 and 62 lead to Y 409, 408, 379 and
    // 378. A height taken from the wrong slot is therefore noticed.
    f.Actions(2).Frames(1).DY = 30 * s.Side + s.Member;
  }
  LoadData(fld);
  for (const Slot& s : SlotOrder) {
    const FighterRecord& f = fld.Fighters(s.Side, s.Member);
    const std::string strSlot = std::to_string(s.Side) + "," + std::to_string(s.Member);
    EXPECT_EQ(f.State, 2) << strSlot;
    EXPECT_EQ(f.Frame, 1) << strSlot;
    EXPECT_EQ(f.X, s.Side == 1 ? 160 : 700) << strSlot;
    EXPECT_EQ(f.Facing, s.Side == 1 ? 2 : 1) << strSlot;
    EXPECT_EQ(f.Power, 0) << strSlot;
    EXPECT_EQ(f.StageWidth, 960) << strSlot;
    // Only the first member of a side starts with energy, whether or not the second slot holds a
    // character.
    EXPECT_EQ(f.Energy, s.Member == 1 ? 1000 : 0) << strSlot;
    EXPECT_EQ(f.EnergyTrail, s.Member == 1 ? 1000 : 0) << strSlot;
    // Y from whatever the stance holds, empty slots included.
    EXPECT_EQ(f.Y, 440 - (30 * s.Side + s.Member)) << strSlot;
  }
}

TEST_F(DataFiles, YFollowsTheStanceOfTheNewCharacter) {
  fixture::Character c;
  c.Code = 'b';
  // A negative DY puts the start lower on the screen: 440 + 12 = 452.
  c.StanceDY = -12;
  c.Pictures = false;
  fixture::WriteCharacter(dir.Path(), c);
  SetCodes(fld, "b0b0");
  LoadData(fld);
  EXPECT_EQ(fld.Fighters(1, 1).Y, 452);
  EXPECT_EQ(fld.Fighters(2, 1).Y, 452);
}

struct KnockoutCase {
  std::string Codes;
  // The expected values of Knockouts(1) and Knockouts(2). An empty member of side 1 raises the
  // second, one of side 2 the first.
  int K1, K2;
};

TEST_F(DataFiles, EmptyMembersCountAsKnockedOutForTheOtherSide) {
  WriteCharacter('b', "Beta");
  WriteCharacter('c', "Gamma");
  WriteCharacter('d', "Delta");
  const KnockoutCase cases[] = {
      {"b0c0", 1, 1},  // single match: one knock-out decides
      {"b0cd", 0, 1},  // only side 1's empty member counts
      {"bcd0", 1, 0},
      {"bcdb", 0, 0},
  };
  for (const KnockoutCase& c : cases) {
    // Starts each case from zero, so no count of the case before can leak into this one.
    fld.Knockouts.Fill(0);
    SetPrevCodes(fld, "    ");
    SetCodes(fld, c.Codes);
    // The empty members are counted in this step, so sprites and projectiles need not be loaded.
    LoadActions(fld);
    EXPECT_EQ(fld.Knockouts(1), c.K1) << c.Codes;
    EXPECT_EQ(fld.Knockouts(2), c.K2) << c.Codes;
  }
}

TEST_F(DataFiles, AnEmptySlotKeepsTheDataOfItsLastCharacter) {
  WriteCharacter('b', "Beta");
  SetCodes(fld, "bbbb");
  LoadData(fld);
  SnapshotFighters(fld);
  // The '0' brings no data of its own, so both second members keep their tables from the first
  // load. Their start values are set again all the same, which is why the energy drops to 0.
  SetCodes(fld, "b0b0");
  LoadData(fld);
  EXPECT_EQ(fld.Fighters(1, 2).Name.Trimmed(), "Beta");
  EXPECT_EQ(fld.Fighters(1, 2).ActionCount, 3);
  EXPECT_EQ(fld.Fighters(1, 2).Energy, 0);
}

// ---- Bad files ----

struct BadCase {
  const char* What;
  std::string File;  // written into the folder of character 'a' (empty: none)
  std::string Text;
  VbErrorCode Code;
  // Only a part of the message, so a case can name just the position where the wording does not
  // matter.
  std::string Where;  // must appear in the error's text
  bool Remove = false;  // remove File instead of writing it
};

TEST_F(DataFiles, BadFilesNameTheFileLineAndToken) {
  std::string act32 = "32,N,1,1,1,1,1\r\n";
  for (int k = 0; k < 32; ++k) act32 += "1,0,1,0,0,0,0,0,0\r\n";
  // Two leading tokens and seven per frame put the start of frame 31 at token 2 + 30 * 7 + 1 =
  // 213.
  std::string frames31 = "31,0";
  for (int f = 0; f < 31; ++f) frames31 += ",1,0,0,0,0,0,0";
  // Seven leading tokens and six per image put the start of image 4 at token 7 + 3 * 6 + 1 = 26.
  std::string images4 = "1,4,1,1,1,1,1";
  for (int i = 0; i < 4 * 6; ++i) images4 += ",0";
  std::string spr41 = "41\r\n";
  for (int s = 0; s < 41; ++s) spr41 += "1,0,0,9,9,0,0,9,9,0,0,0,0\r\n";
  const BadCase cases[] = {
      {"empty act.dat", "act.dat", "", VbErrorCode::InputPastEndOfFile, "ca/act.dat line 1: the line is missing"},
      {"missing action line", "act.dat", CrLf({"3,N,1,1,1,1,1", "1,0,1,0,0,0,0,0,0", "1,0,1,0,0,0,0,0,0"}),
       VbErrorCode::InputPastEndOfFile, "ca/act.dat line 4"},
      {"non-numeric", "act.dat", CrLf({"3,N,x,1,1,1,1"}), VbErrorCode::TypeMismatch,
       "ca/act.dat line 1 token 3: \"x\" is not a number"},
      {"empty token", "act.dat", CrLf({"3,N,,1,1,1,1"}), VbErrorCode::TypeMismatch,
       "ca/act.dat line 1 token 3: the token is empty"},
      {"too few tokens", "act.dat", CrLf({"3,N,1"}), VbErrorCode::TypeMismatch, "ca/act.dat line 1 token 4"},
      {"out of range", "act.dat", CrLf({"3,N,40000,1,1,1,1"}), VbErrorCode::Overflow,
       "ca/act.dat line 1 token 3: \"40000\" is out of range"},
      {"below range", "act.dat", CrLf({"3,N,-32769,1,1,1,1"}), VbErrorCode::Overflow, "line 1 token 3"},
      {"non-numeric flag", "act.dat", CrLf({"1,N,1,1,1,1,1", "1,0,1,0,0,0,0,yes,0"}), VbErrorCode::TypeMismatch,
       "ca/act.dat line 2 token 8: \"yes\" is not a number"},
      {"32 actions", "act.dat", act32, VbErrorCode::SubscriptOutOfRange, "ca/act.dat line 33: action 31 of 32"},
      {"6 key strings", "act.dat", CrLf({"1,N,1,1,1,1,1", "0,6,A,B,C,D,E,F"}), VbErrorCode::SubscriptOutOfRange,
       "ca/act.dat line 2 token 3: 6 key strings, at most 5"},
      {"31 frames", "act.dat", CrLf({"1,N,1,1,1,1,1", frames31}), VbErrorCode::SubscriptOutOfRange,
       "ca/act.dat line 2 token 213: frame 31 of 31"},
      {"41 sprites", "spr.dat", spr41, VbErrorCode::SubscriptOutOfRange, "ca/spr.dat line 42: sprite 41 of 41"},
      {"short sprite line", "spr.dat", CrLf({"1", "1,0,0,9,9,0,0,9,9,0,0,0"}), VbErrorCode::TypeMismatch,
       "ca/spr.dat line 2 token 13"},
      {"4 images", "fire.dat", CrLf({images4, "0,0,1,1,1,1,1"}),
       VbErrorCode::SubscriptOutOfRange, "ca/fire.dat line 1 token 26: image 4 of 4"},
      {"missing second projectile", "fire.dat", CrLf({"0,0,1,1,1,1,1"}), VbErrorCode::InputPastEndOfFile,
       "ca/fire.dat line 2"},
      {"missing spr.dat", "spr.dat", "", VbErrorCode::FileNotFound, "ca/spr.dat: the file is missing", true},
  };
  for (const BadCase& c : cases) {
    fixture::Character ch;
    ch.Pictures = false;
    // Writes a complete good character first, so the one file changed below is the only bad one
    // and the damage of the case before is gone.
    fixture::WriteCharacter(dir.Path(), ch);
    if (c.Remove) {
      fixture::fs::remove(dir.Path() / "ca" / "spr.dat");
    } else {
      Write("ca/" + c.File, c.Text);
    }
    SetPrevCodes(fld, "    ");
    SetCodes(fld, "a000");
    auto error = ErrorOf([&] { LoadData(fld); });
    ASSERT_TRUE(error) << c.What;
    // The kind of error counts as well as the text: a missing line, a bad number, a number too
    // large and an index too high each have their own code.
    EXPECT_EQ(error->Code(), c.Code) << c.What << ": " << error->what();
    EXPECT_NE(std::string(error->what()).find(c.Where), std::string::npos)
        << c.What << ": " << error->what() << "\nexpected: " << c.Where;
    // The system's text comes first.
    EXPECT_EQ(std::string(error->what()).rfind(error->Description(), 0), 0u) << error->what();
  }
}

TEST_F(DataFiles, AMissingFolderIsPathNotFound) {
  // No folder was written for z, which must give another code than a missing file in an existing
  // folder, where FileNotFound is expected.
  SetCodes(fld, "z000");
  auto error = ErrorOf([&] { LoadData(fld); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Code(), VbErrorCode::PathNotFound);
  EXPECT_NE(std::string(error->what()).find("cz/act.dat"), std::string::npos) << error->what();
}

TEST_F(DataFiles, AFileThatFailsHalfWayKeepsWhatWasStored) {
  // Action 1 announces two frames. Its first one is complete with seven values from token 4 on;
  // the zz is token 11, the start of the second frame, so reading stops inside that action.
  Write("ca/act.dat", CrLf({"3,Half,40,15,25,6,7", "1,0,5,1,2,3,4,0,0", "2,1,H1,6,0,0,0,0,0,0,zz"}));
  // A leftover value in an action the reader does not reach. The 0 expected below shows that the
  // old tables are cleared before the new lines are read.
  fld.Fighters(1, 1).Actions(2).FrameCount = 77;
  SetCodes(fld, "a000");
  ASSERT_TRUE(ErrorOf([&] { LoadActions(fld); }));
  const FighterRecord& f = fld.Fighters(1, 1);
  EXPECT_EQ(f.ActionCount, 3);
  EXPECT_EQ(f.Name.Trimmed(), "Half");
  // Action 0 was read in full before the error, so its sprite number 5 is in place.
  EXPECT_EQ(f.Actions(0).Frames(1).Sprite, 5);
  EXPECT_EQ(f.Actions(1).FrameCount, 2);
  EXPECT_EQ(f.Actions(1).Keys(1).Str(), "H1");
  EXPECT_EQ(f.Actions(1).Frames(1).Sprite, 6);
  EXPECT_EQ(f.Actions(2).FrameCount, 0);  // never reached: nothing of the old tables is left
}

TEST_F(DataFiles, AStanceThatLiftsTheFighterOutOfRangeIsAnOverflow) {
  fixture::Character c;
  // The start height would be 440 + 32500 = 32940, above the 32767 that a 16-bit integer holds.
  // The range check on DY refuses it while reading, before any height is worked out.
  c.StanceDY = -32500;
  c.Pictures = false;
  fixture::WriteCharacter(dir.Path(), c);
  SetCodes(fld, "a000");
  auto error = ErrorOf([&] { LoadData(fld); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Code(), VbErrorCode::Overflow);
  EXPECT_NE(std::string(error->what()).find("ca/act.dat line 4 token 4: DY -32500 is out of range -4096..4096"),
            std::string::npos)
      << error->what();
}

// Values the fight adds up are refused when read, naming file, line, token
// and the range, instead of overflowing in the middle of a match.
TEST_F(DataFiles, ExtremeValuesAreRefusedNamingFileLineAndToken) {
  struct Case {
    const char* File;
    std::string Text;
    // Part of the expected message, which also labels the case through SCOPED_TRACE.
    const char* Said;
  };
  // All these numbers fit into 16 bits, so they pass the plain number check and can be refused
  // only by the narrower range of their own field.
  const Case cases[] = {
      {"ca/act.dat", CrLf({"1,N,1,1,1,1,1", "1,0,1,0,32767,0,0,0,0"}), "ca/act.dat line 2 token 5: DX 32767 is out of range -960..960"},
      {"ca/act.dat", CrLf({"1,N,1,1,1,1,1", "1,0,1,0,0,-20000,0,0,0"}), "ca/act.dat line 2 token 6: damage -20000 is out of range"},
      {"ca/spr.dat", CrLf({"1", "1,0,0,32767,99,0,0,9,9,0,0,0,0"}), "ca/spr.dat line 2 token 4: coordinate 32767 is out of range -8192..8192"},
      {"ca/spr.dat", CrLf({"1", "1,0,0,9,9,0,0,9,9,-32767,0,0,0"}), "ca/spr.dat line 2 token 10: coordinate -32767 is out of range"},
      {"ca/fire.dat", CrLf({"1,1,4,60,30,20,10,1,2,18,9,1,32767", "0,0,4,60,30,20,10"}),
       "ca/fire.dat line 1 token 13: advance 32767 is out of range -960..960"},
      {"ca/fire.dat", CrLf({"1,0,4,60,30,-5000,10", "0,0,4,60,30,20,10"}), "ca/fire.dat line 1 token 6: W -5000 is out of range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Said);
    fixture::Character ch;
    ch.Pictures = false;
    // Restores all three files in each pass, so the bad file of the previous case cannot cause the
    // error meant for this one.
    fixture::WriteCharacter(dir.Path(), ch);
    Write(c.File, c.Text);
    SetCodes(fld, "a000");
    // An empty previous code differs from 'a' and forces slot (1,1) to be read; the other slots
    // hold '0' and are skipped.
    fld.PrevFighters(1, 1).Code = "";
    auto error = ErrorOf([&] { LoadData(fld); });
    ASSERT_TRUE(error);
    // A value outside its field's range gives the same code as a number too large for the type, so
    // callers need not tell the two apart.
    EXPECT_EQ(error->Code(), VbErrorCode::Overflow);
    EXPECT_NE(std::string(error->what()).find(c.Said), std::string::npos) << error->what();
  }
}

}  // namespace
