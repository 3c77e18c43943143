// Frame data worked out from act.dat lines of the default pack's karate
// fighter (copied here as they were when the numbers were worked out by hand),
// read with the game's loader; odd data; and the content checker's table.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/game_state.h"
#include "content/content.h"
#include "content/frame_data.h"
#include "content_fixtures.h"
#include "match/load_match.h"
#include "platform/headless_platform.h"
#include "quick_match_run.h"

namespace {

// act.dat with the given action lines; every other action one harmless frame.
std::string ActFile(const std::map<int, std::string>& lines) {
  std::vector<std::string> text = {"27,Frame data,48,5,5,0,0"};
  for (int k = 0; k < 27; ++k) {
    auto it = lines.find(k);
    text.push_back(it != lines.end() ? it->second : "1,0,1,0,0,0,0,0,0");
  }
  return fixture::CrLf(text);
}

struct LoadedFighter {
  explicit LoadedFighter(const std::map<int, std::string>& lines)
      : pPlatform(CreateHeadlessPlatform(Script{})), fld(*pPlatform) {
    fixture::WriteBytes(dir.Path() / "ca" / "act.dat", ActFile(lines));
    fixture::WriteBytes(dir.Path() / "ca" / "fire.dat",
                        fixture::CrLf({"0,2,11,132,40,52,36,4,3,47,32,0,38,4,3,47,32,0,38", "0,1,10,100,40,52,36,4,3,47,32,0,38"}));
    fld.AppPath = dir.AppPath();
    fld.Codes(1, 1) = "a";
    fld.Codes(1, 2) = "0";
    fld.Codes(2, 1) = "0";
    fld.Codes(2, 2) = "0";
    LoadActions(fld);
    LoadFire(fld);
  }
  // Loads spr.dat lines as well (without them every damaging frame strikes).
  void WithSprites(const std::vector<std::string>& lines) {
    fixture::WriteBytes(dir.Path() / "ca" / "spr.dat", fixture::CrLf(lines));
    LoadSprites(fld);
  }
  const FighterRecord& f() { return fld.Fighters(1, 1); }
  fixture::TempDir dir;
  std::unique_ptr<Platform> pPlatform;
  frmFld fld;
};

const std::map<int, std::string> KarateLines = {
    {7, "3,0,15,0,0,0,0,0,0,16,0,0,0,0,0,0,15,0,0,0,0,0,0"},
    {10, "9,0,16,0,0,0,0,1,1,17,76,-26,0,0,1,1,17,92,-26,0,0,1,1,17,60,-22,0,0,1,1,18,0,-6,0,0,1,1,18,0,0,0,0,1,1,"
         "18,0,0,0,0,1,1,19,0,0,0,0,1,1,8,0,0,0,0,1,1"},
    {14, "5,0,24,0,0,0,0,0,0,25,0,0,0,120,0,0,26,0,-4,0,0,0,0,26,0,0,0,0,0,0,5,0,0,0,0,0,0"},
    {16, "2,1,H1,29,0,4,31,0,0,0,5,0,0,0,0,0,0"},
    {21, "3,0,34,0,0,9,44,0,0,8,0,0,0,0,0,0,8,0,0,0,0,0,0"},
    {22, "3,3,D,A,H,27,0,0,0,0,0,0,27,0,0,0,0,0,0,35,0,0,66,0,0,0"},
    {25, "6,4,A,D,A,H,8,0,0,0,0,1,0,39,26,6,59,0,0,0,39,58,4,39,0,0,0,20,45,0,0,0,0,0,20,18,0,0,0,0,0,8,0,0,0,0,0,0"},
};

TEST(FrameData, MovesOfTheKarateFighterAsWorkedOutByHand) {
  LoadedFighter fighter(KarateLines);
  struct Case {
    int Action, Startup, Active, Recovery, Damage;
    bool KnocksDown;
    std::string OnHit, OnBlock;
  };
  // Jab: 2 frames, hits on frame 1 (31 x 1.2 = 37.2); free 3 ticks after the
  // hit, a 3-frame stagger plus the frozen tick frees the defender 4 after.
  // Sweep: 9 + 44 = 53 x 1.2 = 63.6; ends in 9: knocked down at frame 2 of 9,
  // up 9 ticks after; the sweeper is free 4 after. Crane Rise: hits on frames
  // 2 and 3 of 6 (59 x 1.2 = 70.8), free 6 ticks after the first.
  const Case cases[] = {
      {16, 1, 1, 2, 37, false, "+1", "-2"},
      {21, 1, 1, 3, 64, true, "+5", "-3"},
      {25, 2, 2, 4, 71, true, "+3", "-5"},
  };
  for (const Case& c : cases) {
    const MoveFrameData row = FrameDataOf(fighter.f(), fighter.f(), c.Action, 1.2f);
    EXPECT_TRUE(row.Attacks) << c.Action;
    EXPECT_EQ(row.Startup, c.Startup) << c.Action;
    EXPECT_EQ(row.Active, c.Active) << c.Action;
    EXPECT_EQ(row.Recovery, c.Recovery) << c.Action;
    EXPECT_EQ(row.Damage, c.Damage) << c.Action;
    EXPECT_EQ(row.KnocksDown, c.KnocksDown) << c.Action;
    EXPECT_EQ(AdvantageText(row.OnHit), c.OnHit) << c.Action;
    EXPECT_EQ(AdvantageText(row.OnBlock), c.OnBlock) << c.Action;
  }
  // The projectile is out from frame 3 for its 11 ticks of life (66 x 1.2);
  // the throw takes 10 at the grab and frame 2's 120 x 1.2.
  const MoveFrameData disc = FrameDataOf(fighter.f(), fighter.f(), 22, 1.2f);
  EXPECT_TRUE(disc.Projectile);
  EXPECT_EQ(disc.Startup, 3);
  EXPECT_EQ(disc.Active, 11);
  EXPECT_EQ(disc.Damage, 79);
  EXPECT_FALSE(disc.OnHit.has_value());
  const MoveFrameData grab = FrameDataOf(fighter.f(), fighter.f(), 14, 1.2f);
  EXPECT_TRUE(grab.Throw);
  EXPECT_EQ(grab.Damage, 154);
}

TEST(FrameData, TheDefendersReactionsDecideTheTimeOnHit) {
  LoadedFighter attacker(KarateLines);
  std::map<int, std::string> slow = KarateLines;
  slow[7] = "6,0,15,0,0,0,0,0,0,15,0,0,0,0,0,0,15,0,0,0,0,0,0,15,0,0,0,0,0,0,15,0,0,0,0,0,0,15,0,0,0,0,0,0";
  slow[10] = "1,0,16,0,0,0,0,0,0";  // shorter than the frame it starts at
  LoadedFighter defender(slow);
  EXPECT_EQ(AdvantageText(FrameDataOf(attacker.f(), defender.f(), 16, 1.2f).OnHit), "+4");
  EXPECT_EQ(AdvantageText(FrameDataOf(attacker.f(), defender.f(), 21, 1.2f).OnHit), "-2");
}

TEST(FrameData, ADamagingFrameWhoseSpriteParksItsAttackBoxIsATellNotTheBlow) {
  // Sprite 1 parks its attack box (zero size, 300 above its top), sprite 2
  // strikes, sprite 3 has a zero-size box inside itself, which still meets a
  // body. Action 16: a tell (1) on sprite 1, the blow on sprite 2, a recovery
  // frame; action 19: the same token damage on sprite 3 is a blow.
  std::map<int, std::string> lines = KarateLines;
  lines[16] = "3,1,H1,1,0,0,1,0,0,0,2,0,4,31,0,0,0,1,0,0,0,0,0,0";
  lines[19] = "2,1,H2,3,0,0,1,0,0,0,2,0,0,31,0,0,0";
  LoadedFighter fighter(lines);
  fighter.WithSprites({"3", "1,0,400,100,500,10,400,90,500,0,100,0,100",
                       "2,100,400,200,500,110,400,190,500,150,420,199,440",
                       "3,200,400,300,500,210,400,290,500,250,450,250,450"});
  struct Case {
    int Action, Startup, Active, Damage;
  };
  const Case cases[] = {{16, 2, 1, 37}, {19, 1, 2, 1}};
  for (const Case& c : cases) {
    const MoveFrameData row = FrameDataOf(fighter.f(), fighter.f(), c.Action, 1.2f);
    EXPECT_TRUE(row.Attacks) << c.Action;
    EXPECT_EQ(row.Startup, c.Startup) << c.Action;
    EXPECT_EQ(row.Active, c.Active) << c.Action;
    EXPECT_EQ(row.Damage, c.Damage) << c.Action;
  }
  // A move of tells only never strikes.
  std::map<int, std::string> feint = lines;
  feint[16] = "1,1,H1,1,0,0,1,0,0,0";
  LoadedFighter only(feint);
  only.WithSprites({"1", "1,0,400,100,500,10,400,90,500,0,100,0,100"});
  EXPECT_FALSE(FrameDataOf(only.f(), only.f(), 16, 1.2f).Attacks);
}

TEST(FrameData, OddActionsGiveNoRowAndNoFault) {
  std::map<int, std::string> odd = KarateLines;
  odd[16] = "0,0";                                // no frames
  odd[17] = "2,0,1,0,0,0,0,0,0,1,0,0,0,0,0,0";    // never attacks
  odd[19] = "1,0,1,0,0,-5,12,0,0";                 // a negative Damage1 still hits through Damage2
  LoadedFighter fighter(odd);
  for (int k : {16, 17, -1, 31, 40}) EXPECT_FALSE(FrameDataOf(fighter.f(), fighter.f(), k, 1.2f).Attacks) << k;
  const MoveFrameData row = FrameDataOf(fighter.f(), fighter.f(), 19, 1.2f);
  EXPECT_TRUE(row.Attacks);
  EXPECT_EQ(row.Damage, 8);  // (-5 + 12) x 1.2 = 8.4
}

TEST(FrameData, ContentCheckerPrintsATablePerCharacterWithTheMoveNames) {
  const std::string strData = quickmatch::PackFolder("TAGFIGHT_TEST_DATA");
  const quickmatch::fs::path checker = quickmatch::fs::path(TAGFIGHT_BINARY_DIR) / "contentcheck";
  if (!quickmatch::HasPack(strData) || !quickmatch::fs::exists(checker)) GTEST_SKIP() << "the default pack is not built";
  const quickmatch::fs::path dir = quickmatch::ScratchDir("tagfight_frame_data");
  const quickmatch::fs::path out = dir / "frames.md";
  const std::string strCommand = "'" + checker.string() + "' --frame-data '" + strData + "' > '" + out.string() + "'";
  ASSERT_EQ(std::system(strCommand.c_str()), 0);
  const std::string strTable = quickmatch::ReadFile(out);
  quickmatch::fs::remove_all(dir);
  int nCharacters = 0;
  for (std::size_t n = strTable.find("\n## "); n != std::string::npos; n = strTable.find("\n## ", n + 1)) ++nCharacters;
  EXPECT_EQ(nCharacters, 12);
  EXPECT_NE(strTable.find("| On hit | On block |"), std::string::npos);
  EXPECT_NE(strTable.find("| 16 | Jab |"), std::string::npos) << "names from the generator's moves.txt";
  EXPECT_EQ(strTable.find("action 16"), std::string::npos);
}

}  // namespace
