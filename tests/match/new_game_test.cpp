// NewGame: the match set-up, what it reloads and what it keeps, its result,
// every bad content folder reported with file, line and token, the slot read
// again after a failure, the match trace event, and the default content pack
// loading in every slot.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "base/game_path.h"
#include "content/content.h"
#include "content_fixtures.h"
#include "control/control.h"
#include "match/new_game.h"
#include "media/surface_numbers.h"
#include "media/vbdd.h"
#include "app/game_state.h"
#include "test_platform.h"

namespace {

using fixture::CrLf;

// Both numbers count from 1, as the fld tables indexed with them do.
struct Slot {
  int Side, Member;
};
// Side first, then member: the same order as the four letters of a code string. In "a0c0" the
// letter c therefore belongs to side 2, member 1.
constexpr Slot SlotOrder[] = {{1, 1}, {1, 2}, {2, 1}, {2, 2}};

// Joins the codes of the characters recorded as loaded, in slot order. A slot with nothing
// recorded gives one blank, so four blanks mean that the next set-up has to read the slots afresh.
std::string PrevCodes(const frmFld& fld) {
  std::string s;
  for (const Slot& slot : SlotOrder) s += fld.PrevFighters(slot.Side, slot.Member).Code.Str();
  return s;
}

// A content folder of its own for each test, with a palette, the effects and the characters a to
// d. The form is built on the platform, so platform has to stay declared before fld: members are
// constructed in that order and destroyed in reverse.
class NewGameTest : public ::testing::Test {
 protected:
  fixture::TempDir dir;
  TestPlatform platform;
  frmFld fld{platform};

  void SetUp() override {
    fld.AppPath = dir.AppPath();
    fixture::WritePalette(dir.Path());
    fixture::WriteEffects(dir.Path());
    for (char c : std::string("abcd")) WriteCharacter(c);
    // A set-up without play returns Winner as it stands: 2 tells success
    // from the failure result 1.
    fld.Winner = 2;
  }
  // Writes the folder of one character under the name "Name x", so that a test can tell from a
  // fighter's record which folder filled the slot. Tests also call it again to make a damaged
  // folder whole.
  void WriteCharacter(char cCode) {
    fixture::Character c;
    c.Code = cCode;
    c.Name = std::string("Name ") + cCode;
    fixture::WriteCharacter(dir.Path(), c);
  }
  // NewGame with codes in slot order (1,1), (1,2), (2,1), (2,2), not played.
  Integer Setup(const std::string& strCodes, Integer ControlArg = 0) {
    // One letter goes to each slot, so strCodes needs four of them; with fewer than three, substr
    // would throw. VbFalse stops after loading, which is why the answer is 2, the Winner planted
    // in SetUp, when nothing failed.
    return NewGame(fld, strCodes.substr(0, 1), strCodes.substr(1, 1), strCodes.substr(2, 1), strCodes.substr(3, 1),
                   VbFalse, ControlArg);
  }
  // "a" and "b" with every action a match uses, so that a match plays.
  void WritePlayableCharacters() {
    for (char cCode : std::string("ab")) {
      fixture::Character c;
      c.Code = cCode;
      // 31 actions fill the table: the "too many actions" case below shows a 32nd being refused.
      c.ActionCount = 31;
      fixture::WriteCharacter(dir.Path(), c);
    }
  }
  void Write(const std::string& strFile, const std::string& strText) {
    fixture::WriteBytes(dir.Path() / strFile, strText);
  }
};

TEST_F(NewGameTest, ASetUpResetsTheMatchAndReturnsWinner) {
  // Each value planted here and in the loop differs from the one expected after the set-up, so a
  // field the set-up forgot to reset cannot pass by chance.
  fld.TickSkip = 5, fld.RoundOver = VbTrue, fld.KeyPressed = VbTrue, fld.BlowTicks = 3, fld.BigBlowTicks = 4;
  fld.Timer = 3, fld.ClockSecond = 77, fld.FightCaption = 0, fld.SoundReloaded = VbTrue;
  fld.FightInterval = 50, fld.FightTicksRun = 12;
  for (int side = 1; side <= 2; ++side) {
    fld.Downed(side) = VbTrue, fld.InputAge(side) = 9, fld.ActiveMember(side) = 2, fld.Knockouts(side) = 2;
    fld.DamageScale(side) = 5, fld.CpuRate(side) = 5;
    // Different marks for the two members, so that the check below can tell the cleared history
    // from the one left alone.
    fld.Fighters(side, 1).History(1) = "U";
    fld.Fighters(side, 2).History(1) = "D";
    // What the last tick of the previous match may leave: hit sparks, a
    // pending hit pause, keys still held.
    fld.Fighters(side, 1).HitFlag = fld.Fighters(side, 2).HitFlag = VbTrue;
    fld.HitPause(side) = VbTrue;
    // The tables are visited through their addresses, and the same list is walked again after the
    // set-up; a table added to one loop belongs in the other too.
    for (auto* pHeld : {&fld.HeldDown, &fld.HeldLeft, &fld.HeldRight, &fld.HeldUp, &fld.HeldH1, &fld.HeldH2,
                        &fld.HeldF1, &fld.HeldF2, &fld.DownLatch})
      (*pHeld)(side) = VbTrue;
  }
  fld.FireHitTicks = 2;
  EXPECT_EQ(Setup("abcd", 7), 2);
  EXPECT_TRUE(platform.Boxes.empty());
  EXPECT_EQ(fld.FightInterval, 130);
  EXPECT_EQ(fld.TickSkip, 0);
  EXPECT_EQ(fld.RoundOver, VbFalse);
  EXPECT_EQ(fld.KeyPressed, VbFalse);
  EXPECT_EQ(fld.SoundReloaded, VbFalse);
  EXPECT_EQ(fld.BlowTicks, 0);
  EXPECT_EQ(fld.BigBlowTicks, 0);
  EXPECT_EQ(fld.Timer, 99);
  EXPECT_EQ(fld.ClockSecond, 0);
  EXPECT_EQ(fld.FightCaption, 20);
  EXPECT_EQ(fld.FightTicksRun, 0);
  // The control argument reaches side 1 unchanged, while side 2 gets 0 because no option gives it
  // to the computer.
  EXPECT_EQ(fld.Control(1), 7);
  EXPECT_EQ(fld.Control(2), 0);
  EXPECT_EQ(fld.SingleMode, VbFalse);
  EXPECT_GE(platform.Parks, 1);
  for (int side = 1; side <= 2; ++side) {
    EXPECT_EQ(fld.Downed(side), VbFalse);
    EXPECT_EQ(fld.InputAge(side), 0);
    EXPECT_EQ(fld.ActiveMember(side), 1);
    EXPECT_EQ(fld.Knockouts(side), 0);
    EXPECT_FLOAT_EQ(fld.DamageScale(side), 1.2f);
    EXPECT_FLOAT_EQ(fld.CpuRate(side), 1.0f);
    // Only the active member's history is cleared.
    EXPECT_EQ(fld.Fighters(side, 1).History(1).Str(), "  ");
    // A history entry is two characters wide, so the "D" stored above reads back with a blank
    // behind it.
    EXPECT_EQ(fld.Fighters(side, 2).History(1).Str(), "D ");
    EXPECT_EQ(fld.Fighters(side, 1).HitFlag, VbFalse);
    EXPECT_EQ(fld.Fighters(side, 2).HitFlag, VbFalse);
    EXPECT_EQ(fld.HitPause(side), VbFalse);
    for (auto* pHeld : {&fld.HeldDown, &fld.HeldLeft, &fld.HeldRight, &fld.HeldUp, &fld.HeldH1, &fld.HeldH2,
                        &fld.HeldF1, &fld.HeldF2, &fld.DownLatch})
      EXPECT_EQ((*pHeld)(side), VbFalse);
  }
  EXPECT_EQ(fld.FireHitTicks, 0);
  EXPECT_EQ(PrevCodes(fld), "abcd");
  EXPECT_EQ(fld.Fighters(1, 2).Name.Trimmed(), "Name b");
  EXPECT_EQ(fld.Fighters(2, 1).Name.Trimmed(), "Name c");
  ASSERT_TRUE(fld.Stage);
  // The stage comes from the character in side 1's first slot, here a.
  EXPECT_EQ(fld.Stage->Head, "a");
  EXPECT_TRUE(fld.Gfx->Surface(surf::Sheet(2, 2)).Loaded);
}

// One set-up with its expected results. K1 and K2 are the starting Knockouts of side 1 and side 2.
struct ModeCase {
  std::vector<std::string> Codes;  // Code11, Code12, Code21, Code22 as passed
  std::string Stored;              // Codes in slot order after the set-up
  Integer Single;
  int K1, K2;
};

TEST_F(NewGameTest, CodesAreTrimmedAndSideOnesSecondMemberDecidesSingleMode) {
  // Code "0" leaves a slot empty. Knockouts counts what a side has scored, so a missing second
  // member is credited to the opponent: in "b0cd" side 1 has one fighter and side 2 starts at 1,
  // while side 1 starts at 0 against two. Single mode looks at side 1 alone, hence true for "b0cd"
  // and false for "bac0".
  const ModeCase cases[] = {
      {{"b", "0", "c", "0"}, "b0c0", VbTrue, 1, 1},
      {{"b", "0", "c", "d"}, "b0cd", VbTrue, 0, 1},
      {{"b", "a", "c", "0"}, "bac0", VbFalse, 1, 0},
      {{" b ", " 0", "c  ", "d"}, "b0cd", VbTrue, 0, 1},
      {{"ab", "0", "cd", "0"}, "a0c0", VbTrue, 1, 1},  // one character each
  };
  for (const ModeCase& c : cases) {
    EXPECT_EQ(NewGame(fld, c.Codes[0], c.Codes[1], c.Codes[2], c.Codes[3], VbFalse, 0), 2) << c.Stored;
    std::string strStored;
    for (const Slot& s : SlotOrder) strStored += fld.Codes(s.Side, s.Member).Str();
    EXPECT_EQ(strStored, c.Stored);
    EXPECT_EQ(fld.SingleMode, c.Single) << c.Stored;
    EXPECT_EQ(fld.Knockouts(1), c.K1) << c.Stored;
    EXPECT_EQ(fld.Knockouts(2), c.K2) << c.Stored;
  }
  EXPECT_TRUE(platform.Boxes.empty());
}

// The two options and the control argument, then the expected Control of side 1 and side 2, where
// VbTrue hands the side to the computer.
struct OptionCase {
  bool TwoPlayers, Cpu2;
  Integer ControlArg;
  Integer C1, C2;
};

TEST_F(NewGameTest, QuickMatchOptionsChooseWhoPlaysEachSide) {
  // TwoPlayers overrides the argument and puts side 1 on the keyboard: the third row passes VbTrue
  // and expects 0. Cpu2 affects side 2 alone, so with both options set the sides end as 0 and
  // VbTrue.
  const OptionCase cases[] = {
      {false, false, VbTrue, VbTrue, 0},
      {false, false, 0, 0, 0},
      {true, false, VbTrue, 0, 0},
      {false, true, VbTrue, VbTrue, VbTrue},
      {true, true, VbTrue, 0, VbTrue},
  };
  for (const OptionCase& c : cases) {
    fld.Options.TwoPlayers = c.TwoPlayers;
    fld.Options.Cpu2 = c.Cpu2;
    Setup("a0b0", c.ControlArg);
    EXPECT_EQ(fld.Control(1), c.C1) << c.TwoPlayers << c.Cpu2 << c.ControlArg;
    EXPECT_EQ(fld.Control(2), c.C2) << c.TwoPlayers << c.Cpu2 << c.ControlArg;
  }
}

TEST_F(NewGameTest, TheDifficultyScalesBothSidesComputerChances) {
  // Normal comes last on purpose: after Easy and Hard the rate has to be exactly 1 again, which
  // fails if a set-up scales the rate left by the one before instead of starting anew.
  const std::pair<Difficulty, Single> cases[] = {
      {Difficulty::Easy, ComputerChanceScale(Difficulty::Easy)},
      {Difficulty::Hard, ComputerChanceScale(Difficulty::Hard)},
      {Difficulty::Normal, 1.0f},
  };
  for (const auto& [level, scale] : cases) {
    fld.Options.Level = level;
    Setup("a0b0", VbTrue);
    EXPECT_EQ(fld.CpuRate(1), scale) << DifficultyName(level);
    EXPECT_EQ(fld.CpuRate(2), scale) << DifficultyName(level);
  }
  // The table takes its expected values from the same function, so these two lines are what pins
  // down the direction of the scale.
  EXPECT_LT(ComputerChanceScale(Difficulty::Easy), 1.0f);
  EXPECT_GT(ComputerChanceScale(Difficulty::Hard), 1.0f);
}

TEST_F(NewGameTest, TheSameCodesAgainReadOnlyTheStage) {
  // The first set-up records the four codes as loaded; the second finds the same code in each slot
  // and keeps what is there.
  ASSERT_EQ(Setup("abcd"), 2);
  // Whatever a second set-up reads of the characters' files would now fail.
  for (char c : std::string("abcd")) {
    for (const char* szFile : {"act.dat", "spr.dat", "fire.dat", "spr1.bmp", "spr2.bmp", "face1.bmp", "face2.bmp",
                               "fire1.bmp", "fire2.bmp", "ffire1.bmp"}) {
      std::filesystem::remove(dir.Path() / (std::string("c") + c) / szFile);
    }
  }
  // Keeping a slot's files must not keep the fighter's state: position and energy are spoiled here
  // and have to be back at their starting values below.
  for (const Slot& s : SlotOrder) {
    fld.Fighters(s.Side, s.Member).X = 5;
    fld.Fighters(s.Side, s.Member).Energy = 3;
  }
  fld.Stage->BottomX = 300;
  // The counter runs on through the whole program, so only the difference between two readings
  // says what one set-up opened.
  const long long nOpens = GameFileOpens();
  EXPECT_EQ(Setup("abcd"), 2);
  EXPECT_TRUE(platform.Boxes.empty());
  // back.dat, one back layer, two floor layers and the item.
  EXPECT_EQ(GameFileOpens() - nOpens, 5);
  // The 300 set above is gone, which shows that the stage was read anew and not kept like the
  // fighters.
  EXPECT_EQ(fld.Stage->BottomX, 160);
  for (const Slot& s : SlotOrder) {
    EXPECT_EQ(fld.Fighters(s.Side, s.Member).X, s.Side == 1 ? 160 : 700);
    EXPECT_EQ(fld.Fighters(s.Side, s.Member).Energy, 1000);
  }
}

// A slot is kept by its own code. Both characters are already in memory here, but in the other
// side's slot, so neither is reused.
TEST_F(NewGameTest, SwappingSidesReloadsBothSlots) {
  ASSERT_EQ(Setup("a0b0"), 2);
  EXPECT_EQ(fld.Fighters(1, 1).Name.Trimmed(), "Name a");
  const long long nOpens = GameFileOpens();
  ASSERT_EQ(Setup("b0a0"), 2);
  EXPECT_EQ(fld.Fighters(1, 1).Name.Trimmed(), "Name b");
  EXPECT_EQ(fld.Fighters(2, 1).Name.Trimmed(), "Name a");
  EXPECT_EQ(fld.Stage->Head, "b");
  // Per slot: three data files, sheet twice, face, fire1 and fire2 twice
  // each (mirrored), ffire1; then the stage's five files.
  EXPECT_EQ(GameFileOpens() - nOpens, 2 * (3 + 3 + 4 + 1) + 5);
}

// A slot read again holds only what the new files say: a character with
// fewer actions, frames, sprites and images than the one before it loads
// into a used slot exactly as into a fresh one.
TEST_F(NewGameTest, AReusedSlotHoldsOnlyTheNewFiles) {
  // This character goes into the slot first and is larger than a in actions, projectile images and
  // sprites, so that leftovers would show.
  fixture::Character big;
  big.Code = 'e';
  big.ActionCount = 12;
  big.Fire1Count = 3;
  big.Fire2Count = 3;
  fixture::WriteCharacter(dir.Path(), big);
  Write("ce/spr.dat", CrLf({"3", "1,0,0,9,9,0,0,9,9,0,0,0,0", "2,0,0,9,9,0,0,9,9,0,0,0,0",
                            "3,0,0,9,9,0,0,9,9,0,0,0,0"}));
  ASSERT_EQ(Setup("e0b0"), 2);
  // Makes sure the slot really holds something in action 8; otherwise the zero expected at the end
  // would prove nothing.
  ASSERT_EQ(fld.Fighters(1, 1).Actions(8).FrameCount, 2);
  ASSERT_EQ(Setup("a0b0"), 2);
  // A copy of the record, taken before the comparison with a second form that has never held
  // another character.
  const FighterRecord reused = fld.Fighters(1, 1);

  TestPlatform freshPlatform;
  frmFld fresh{freshPlatform};
  fresh.AppPath = fld.AppPath;
  // SetUp prepared only fld, so this form needs its own 2 to tell success from failure.
  fresh.Winner = 2;
  ASSERT_EQ(NewGame(fresh, "a", "0", "b", "0", VbFalse, 0), 2);
  EXPECT_TRUE(reused.Actions == fresh.Fighters(1, 1).Actions);
  EXPECT_TRUE(reused.Sprites == fresh.Fighters(1, 1).Sprites);
  EXPECT_TRUE(reused.Fire1 == fresh.Fighters(1, 1).Fire1);
  EXPECT_TRUE(reused.Fire2 == fresh.Fighters(1, 1).Fire2);
  EXPECT_EQ(reused.Actions(8).FrameCount, 0);
}

// ---- Bad content ----

class NewGameBadContent : public NewGameTest {
 public:
  // Remove and Put are public because the Break functions reach the fixture through a reference,
  // where the protected Write is out of their reach.
  void Remove(const std::string& strFile) { std::filesystem::remove(dir.Path() / strFile); }
  void Put(const std::string& strFile, const std::string& strText) { Write(strFile, strText); }
};

// One fault: Break damages the content, then a set-up with Codes has to fail with a box whose text
// begins with Where.
struct BadCase {
  const char* What;
  std::string Codes;
  std::string Where;  // the message box text starts with it
  std::function<void(NewGameBadContent&)> Break;
};

TEST_F(NewGameBadContent, EachFaultIsShownOnceAndTheSlotIsReadAgain) {
  std::string act32 = "32,N,1,1,1,1,1\r\n";
  for (int k = 0; k < 32; ++k) act32 += "1,0,1,0,0,0,0,0,0\r\n";
  // One action with 31 frames of seven tokens each after two leading tokens. The 31st frame begins
  // at token 2 + 30 * 7 + 1 = 213, the place the message must name, so 30 frames fit.
  std::string frames31 = "31,0";
  for (int f = 0; f < 31; ++f) frames31 += ",1,0,0,0,0,0,0";
  std::string spr41 = "41\r\n";
  for (int s = 0; s < 41; ++s) spr41 += "1,0,0,9,9,0,0,9,9,0,0,0,0\r\n";
  // Seven leading tokens, then four images of six values. Three images end at token 7 + 18 = 25,
  // so the fourth is refused at token 26.
  std::string images4 = "1,4,1,1,1,1,1";
  for (int i = 0; i < 24; ++i) images4 += ",0";
  using Self = NewGameBadContent;
  // Most faults sit in folder cc with c on side 2, so a sound character loads beside it. The
  // back.dat cases put c on side 1 instead, since the stage is read from that side's character.
  const std::vector<BadCase> cases = {
      {"missing folder", "a0k0", "Path not found (ck/act.dat", [](Self&) {}},
      {"missing act.dat", "a0c0", "File not found (cc/act.dat", [](Self& t) { t.Remove("cc/act.dat"); }},
      {"missing fire.dat", "a0c0", "File not found (cc/fire.dat", [](Self& t) { t.Remove("cc/fire.dat"); }},
      {"empty token", "a0c0", "Type mismatch (cc/act.dat line 1 token 3: the token is empty",
       [](Self& t) { t.Put("cc/act.dat", CrLf({"3,N,,1,1,1,1"})); }},
      {"non-numeric", "a0c0", "Type mismatch (cc/spr.dat line 2 token 4: \"x\" is not a number",
       [](Self& t) { t.Put("cc/spr.dat", CrLf({"1", "1,0,0,x,9,0,0,9,9,0,0,0,0"})); }},
      {"out of range", "a0c0", "Overflow (cc/fire.dat line 2 token 3: \"70000\" is out of range",
       [](Self& t) { t.Put("cc/fire.dat", CrLf({"0,0,1,1,1,1,1", "0,0,70000,1,1,1,1"})); }},
      {"too many actions", "a0c0", "Subscript out of range (cc/act.dat line 33",
       [act32](Self& t) { t.Put("cc/act.dat", act32); }},
      {"too many keys", "a0c0", "Subscript out of range (cc/act.dat line 2 token 3",
       [](Self& t) { t.Put("cc/act.dat", CrLf({"1,N,1,1,1,1,1", "0,6,A,B,C,D,E,F"})); }},
      {"too many frames", "a0c0", "Subscript out of range (cc/act.dat line 2 token 213",
       [frames31](Self& t) { t.Put("cc/act.dat", CrLf({"1,N,1,1,1,1,1", frames31})); }},
      {"too many sprites", "a0c0", "Subscript out of range (cc/spr.dat line 42",
       [spr41](Self& t) { t.Put("cc/spr.dat", spr41); }},
      {"too many images", "a0c0", "Subscript out of range (cc/fire.dat line 1 token 26",
       [images4](Self& t) { t.Put("cc/fire.dat", CrLf({images4, "0,0,1,1,1,1,1"})); }},
      {"three back layers", "c0a0", "Subscript out of range (cc/back.dat line 1 token 1",
       [](Self& t) { t.Put("cc/back.dat", CrLf({"3,1,960,40,30,20,300,5,0,50,2,0"})); }},
      {"three floor layers", "c0a0", "Subscript out of range (cc/back.dat line 1 token 2",
       [](Self& t) { t.Put("cc/back.dat", CrLf({"1,3,960,40,30,20,300,5,0,50,2,0"})); }},
  };
  for (const BadCase& c : cases) {
    // A clean start: nothing loaded, every folder whole.
    fld.PrevFighters.Fill(FighterRecord());
    for (char code : std::string("abcd")) WriteCharacter(code);
    c.Break(*this);
    platform.Boxes.clear();
    EXPECT_EQ(Setup(c.Codes), 1) << c.What;
    ASSERT_EQ(platform.Boxes.size(), 1u) << c.What;
    EXPECT_EQ(platform.Boxes[0].Title, "NewGame") << c.What;
    // rfind with position 0 can match only at the start, so this asks whether the text begins with
    // Where.
    EXPECT_EQ(platform.Boxes[0].Text.rfind(c.Where, 0), 0u) << c.What << ": " << platform.Boxes[0].Text;
    // Nothing marked as loaded: the next set-up reads the slots again.
    EXPECT_EQ(PrevCodes(fld), "    ") << c.What;
    // Folder ck is what the first case lacks, so the repair has to create it; the removal at the
    // end of the loop takes it away again and does nothing for the other cases.
    if (c.Codes[2] == 'k') WriteCharacter('k');
    for (char code : std::string("abcd")) WriteCharacter(code);
    platform.Boxes.clear();
    // The same codes again, with no clearing of the records in between: the failed set-up itself
    // must have left the slots marked as not loaded.
    EXPECT_EQ(Setup(c.Codes), 2) << c.What << " (fixed)";
    EXPECT_TRUE(platform.Boxes.empty()) << c.What << ": " << (platform.Boxes.empty() ? "" : platform.Boxes[0].Text);
    EXPECT_EQ(PrevCodes(fld), c.Codes) << c.What;
    EXPECT_EQ(fld.Fighters(1, 1).Name.Trimmed(), std::string("Name ") + c.Codes[0]) << c.What;
    EXPECT_EQ(fld.Fighters(2, 1).Name.Trimmed(), std::string("Name ") + c.Codes[2]) << c.What;
    std::filesystem::remove_all(dir.Path() / "ck");
  }
}

TEST_F(NewGameBadContent, AllActionFilesAreReadBeforeAnySpriteFile) {
  // Both files are empty. Reading slot by slot would meet ca/spr.dat first; the message names
  // cc/act.dat because the action files of both characters come before any sprite file.
  Put("ca/spr.dat", "");
  Put("cc/act.dat", "");
  EXPECT_EQ(Setup("a0c0"), 1);
  ASSERT_EQ(platform.Boxes.size(), 1u);
  EXPECT_NE(platform.Boxes[0].Text.find("cc/act.dat"), std::string::npos) << platform.Boxes[0].Text;
}

TEST_F(NewGameBadContent, AShortBackDatIsShownAndTheMatchStillLoads) {
  // The line ends after three tokens, so the fourth is the one reported. Unlike a fault in a
  // character's files, this one leaves the set-up successful, under the stage's own box title.
  Put("ca/back.dat", CrLf({"1,2,960"}));
  EXPECT_EQ(Setup("a0b0"), 2);
  ASSERT_EQ(platform.Titles(), std::vector<std::string>{"CBack.Init"});
  EXPECT_NE(platform.Boxes[0].Text.find("ca/back.dat line 1 token 4"), std::string::npos) << platform.Boxes[0].Text;
  // The first token was read before the line ran out and is kept.
  EXPECT_EQ(fld.Stage->BackNo, 1);
  EXPECT_EQ(PrevCodes(fld), "a0b0");
}

TEST_F(NewGameBadContent, AMissingSlotPictureFailsQuietlyAndIsLoadedAgainNextTime) {
  // Two pictures of a character's slot and one of the shared effects, which take the same quiet
  // way out: answer 1, no box, the file named on stderr.
  const char* pictures[] = {"cb/face2.bmp", "cb/fire2.bmp", "logo/fight.bmp"};
  for (const char* szPicture : pictures) {
    fld.PrevFighters.Fill(FighterRecord());
    // Effects are loaded once and then kept, so without this the missing logo/fight.bmp would go
    // unnoticed.
    fld.EffectsLoaded = VbFalse;
    Remove(szPicture);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Setup("a0b0"), 1) << szPicture;
    const std::string strErr = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(platform.Boxes.empty()) << szPicture;
    EXPECT_NE(strErr.find(szPicture), std::string::npos) << strErr;
    EXPECT_EQ(PrevCodes(fld), "    ") << szPicture;
    // Both b and the effects are written again whichever picture was removed, so one repair serves
    // the three rounds.
    fixture::Character b;
    b.Code = 'b';
    b.Name = "Name b";
    fixture::WriteCharacter(dir.Path(), b);
    fixture::WriteEffects(dir.Path());
    EXPECT_EQ(Setup("a0b0"), 2) << szPicture;
    EXPECT_TRUE(fld.Gfx->Surface(surf::Face(2, 1)).Loaded) << szPicture;
  }
}

TEST_F(NewGameBadContent, AMissingStagePictureEndsTheProgram) {
  Remove("ca/bac.bmp");
  testing::internal::CaptureStderr();
  int nStatus = -1;
  // A missing stage picture leaves the set-up by an exception instead of a return value. If
  // nothing is thrown, nStatus stays -1 and the check below fails.
  try {
    Setup("a0b0");
  } catch (const GameScreenClosed& closed) {
    nStatus = closed.ExitStatus;
  }
  const std::string strErr = testing::internal::GetCapturedStderr();
  EXPECT_EQ(nStatus, 1);
  EXPECT_NE(strErr.find("ca/bac.bmp"), std::string::npos) << strErr;
  EXPECT_TRUE(platform.Boxes.empty());
}

// Damaged data files of every kind: whatever a file holds, the set-up ends
// loaded, or with one message box naming the damaged file, or (a projectile
// count without its pictures) quietly with the missing picture on stderr.
TEST_F(NewGameBadContent, DamagedDataFilesNeverCrashAndNameTheFile) {
  // A fixed seed gives the same damage in each run, so the case number in a failure message is
  // enough to find it again.
  std::mt19937 rng(20260101);
  const char* files[] = {"act.dat", "spr.dat", "fire.dat"};
  const std::string strNoise = ",,-.0123456789eE+ \r\nxH\t";
  for (int nCase = 0; nCase < 300; ++nCase) {
    // The previous case damaged a different file of this folder; writing it whole keeps the damage
    // to the one file the message has to name.
    WriteCharacter('c');
    const std::string strFile = files[nCase % 3];
    const auto path = dir.Path() / "cc" / strFile;
    std::ifstream in(path, std::ios::binary);
    std::string strText((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Closed before Put writes to the same path.
    in.close();
    const int nEdits = 1 + static_cast<int>(rng() % 4);
    // An edit may empty the text, and the position is taken modulo its size, so the loop has to
    // stop there.
    for (int e = 0; e < nEdits && !strText.empty(); ++e) {
      const std::size_t nAt = rng() % strText.size();
      // Four kinds of damage: a character replaced by noise, up to eight erased (fewer at the end
      // of the text), a number from -100000 to 99999 inserted, often too large for an Integer, or
      // the rest cut off.
      switch (rng() % 4) {
        case 0: strText[nAt] = strNoise[rng() % strNoise.size()]; break;
        case 1: strText.erase(nAt, 1 + rng() % 8); break;
        case 2: strText.insert(nAt, std::to_string(static_cast<int>(rng() % 200000) - 100000)); break;
        default: strText.resize(nAt); break;
      }
    }
    Put("cc/" + strFile, strText);
    // A case that loaded despite its damage leaves c recorded, and the next one would then skip
    // the file under test.
    fld.PrevFighters.Fill(FighterRecord());
    platform.Boxes.clear();
    testing::internal::CaptureStderr();
    const Integer result = Setup("a0c0");
    const std::string strErr = testing::internal::GetCapturedStderr();
    // The three permitted endings are told apart by box and result: no box with 1, no box with 2,
    // or one box with 1. Both failures must leave no slot recorded.
    if (platform.Boxes.empty() && result == 1) {
      // A projectile count changed into one with no pictures: a quiet stop.
      EXPECT_NE(strErr.find("picture cc/"), std::string::npos) << strFile << " case " << nCase << ": " << strErr;
      EXPECT_EQ(PrevCodes(fld), "    ");
    } else if (platform.Boxes.empty()) {
      EXPECT_EQ(result, 2) << strFile << " case " << nCase;
      EXPECT_EQ(PrevCodes(fld), "a0c0") << strFile << " case " << nCase;
    } else {
      ASSERT_EQ(platform.Boxes.size(), 1u) << strFile << " case " << nCase;
      EXPECT_EQ(result, 1);
      EXPECT_EQ(platform.Boxes[0].Title, "NewGame");
      EXPECT_NE(platform.Boxes[0].Text.find("cc/" + strFile), std::string::npos) << platform.Boxes[0].Text;
      EXPECT_EQ(PrevCodes(fld), "    ");
    }
  }
}

// ---- The match event ----

std::vector<std::string> ReadLines(const std::filesystem::path& path) {
  // A file that cannot be opened gives an empty list, which the count of events in the test then
  // catches.
  std::ifstream file(path);
  std::vector<std::string> lines;
  for (std::string strLine; std::getline(file, strLine);) lines.push_back(strLine);
  return lines;
}

TEST_F(NewGameTest, EveryReturnWritesTheMatchEvent) {
  const auto pathTrace = dir.Path() / "trace.jsonl";
  ASSERT_TRUE(platform.GetTrace().Open(pathTrace.string()));
  Setup("abcd");
  std::filesystem::remove(dir.Path() / "cc" / "act.dat");
  // The first set-up left c in side 2's first slot, where the second wants it again. Without
  // clearing the records the removed act.dat would not be missed.
  fld.PrevFighters.Fill(FighterRecord());
  Setup("a0c0");
  // Moves the trace on to another file, so that the first is finished before it is read.
  platform.GetTrace().Open((dir.Path() / "other.jsonl").string());
  std::vector<std::string> matches;
  for (const std::string& strLine : ReadLines(pathTrace)) {
    if (strLine.find("\"ev\":\"match\"") != std::string::npos) matches.push_back(strLine);
  }
  ASSERT_EQ(matches.size(), 2u);
  EXPECT_NE(matches[0].find("\"codes\":\"abcd\",\"winner\":2"), std::string::npos) << matches[0];
  EXPECT_NE(matches[1].find("\"codes\":\"a0c0\",\"winner\":1"), std::string::npos) << matches[1];
  // A load without a match says so, and so does a match that could not be loaded.
  EXPECT_NE(matches[0].find("\"winner\":2,\"preload\":true}"), std::string::npos) << matches[0];
  EXPECT_NE(matches[1].find("\"winner\":1,\"loaded\":false}"), std::string::npos) << matches[1];
}

// ---- A played match ----

TEST_F(NewGameTest, APlayedMatchRunsTheFightLoopUntilItEnds) {
  WritePlayableCharacters();
  // With the control argument also VbTrue the computer plays both sides, so the match reaches its
  // end without any keys.
  fld.Options.Cpu2 = true;
  // Neither side's number, so a result of 1 or 2 must come from this match and not from the 2 set
  // in SetUp.
  fld.Winner = 0;
  const Integer result = NewGame(fld, "a", "0", "b", "0", VbTrue, VbTrue);
  EXPECT_EQ(fld.TickSkip, 1);
  EXPECT_EQ(result, fld.Winner);
  EXPECT_TRUE(result == 1 || result == 2) << result;
  EXPECT_TRUE(fld.MatchDecided);
  EXPECT_GT(platform.Idles, 0);
  EXPECT_GT(fld.FightTicksRun, 0);
}

// A match left by a failed decision reports no winner, whatever the last
// match left in Winner; a failed set-up still answers 1, and neither is
// decided.
TEST_F(NewGameTest, AFailedMatchReportsNoWinner) {
  WritePlayableCharacters();
  // Both possible leftovers are tried, so a stale winner would show whichever side it names.
  for (Integer nLastWinner : {1, 2}) {
    fld.Winner = nLastWinner;
    // The keyboard side charges a full gauge: the decision overflows.
    fld.OnMatchLoaded = [](frmFld& f) {
      // 32767 is the largest value an Integer holds, so any further charge overflows. The hook has
      // to plant this after loading because the set-up clears the held keys.
      f.Fighters(2, 1).Power = 32767;
      f.HeldH1(2) = f.HeldH2(2) = VbTrue;
    };
    EXPECT_EQ(NewGame(fld, "a", "0", "b", "0", VbTrue, VbTrue), 0) << nLastWinner;
    EXPECT_EQ(fld.Winner, 0);
    EXPECT_FALSE(fld.MatchDecided);
    EXPECT_EQ(platform.Titles().back(), "Setstate Error");
  }
  // The hook is taken off so that the last part fails in the set-up alone. The records are cleared
  // too, or b would be kept and its missing act.dat not noticed.
  fld.OnMatchLoaded = nullptr;
  std::filesystem::remove(dir.Path() / "cb" / "act.dat");
  fld.PrevFighters.Fill(FighterRecord());
  EXPECT_EQ(NewGame(fld, "a", "0", "b", "0", VbTrue, VbTrue), 1);
  EXPECT_FALSE(fld.MatchDecided);
  EXPECT_EQ(platform.Titles().back(), "NewGame");
}

// ---- The default content pack ----

TEST(NewGameDefaultContent, EveryCharacterLoadsInEverySlot) {
  const std::filesystem::path pathGame = TAGFIGHT_GAME_DIR;
  if (!std::filesystem::exists(pathGame / "ca" / "act.dat")) GTEST_SKIP() << "no content pack in " << pathGame;
  TestPlatform platform;
  frmFld fld(platform);
  fld.AppPath = pathGame.string() + "/";
  const std::string strCodes = "abcdefghijkl";
  for (std::size_t i = 0; i < strCodes.size(); ++i) {
    // Each character in all four slots, next to the following one, so that
    // every slot of every character is read fresh at least once.
    const std::string c(1, strCodes[i]);
    // The last character is followed by the first. With a and b the three set-ups are aaaa, baab
    // and abba: b is read into the two outer slots by the second and into the two inner ones by
    // the third.
    const std::string n(1, strCodes[(i + 1) % strCodes.size()]);
    // A successful set-up returns Winner as it stands, so the 2 expected below has to be planted
    // here.
    fld.Winner = 2;
    EXPECT_EQ(NewGame(fld, c, c, c, c, VbFalse, 0), 2) << c;
    EXPECT_EQ(NewGame(fld, n, c, c, n, VbFalse, 0), 2) << c;
    EXPECT_EQ(NewGame(fld, c, n, n, c, VbFalse, 0), 2) << c;
  }
  // The answers alone are not enough: a fault in back.dat shows a box while the set-up still
  // succeeds, so any box at all counts as a failure.
  for (const TestPlatform::Box& box : platform.Boxes) ADD_FAILURE() << box.Title << ": " << box.Text;
}

}  // namespace
