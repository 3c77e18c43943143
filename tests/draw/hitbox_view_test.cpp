// The hitbox view: the boxes land where the hit check places them, it is off
// until F3, and a match played with it on runs tick for tick as one without.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "draw/draw.h"
#include "draw/hitbox_view.h"
#include "draw_fixture.h"
#include "quick_match_run.h"

using namespace drawtest;

namespace {

// Side 1 (stage x 230, facing right) in a frame that hits with sprite 2:
// body columns 20..59, rows 10..99; attack columns 60..79, rows 30..50.
struct BoxScene {
  explicit BoxScene(PictureKeepingPlatform& sys) : screen(sys) {
    screen.fld.Gfx->Init("/nonexistent/palette.bmp");  // grey ramp: no entry of the scene's solid colours
    MakeCompleteScenePictures(screen.fld);
    for (int nSide = 1; nSide <= 2; ++nSide) {
      FighterRecord& f = screen.Active(nSide);
      SpriteRecord& s = f.Sprites(2);
      s.BodyY1 = 10;
      s.BodyY2 = 99;
      s.AtkX1 = 60;
      s.AtkX2 = 79;
      s.AtkY1 = 30;
      s.AtkY2 = 50;
      f.State = 5;
      f.Actions(5).Frames(1) = FrameRecord{2, 0, 0, 10, 0, 0, 0};
      f.CurSprite = 2;
    }
  }
  FightScreen screen;
};

TEST(HitboxView, BoxesLandWhereTheHitCheckPlacesThem) {
  PictureKeepingPlatform sysOff, sysOn;
  BoxScene off(sysOff), on(sysOn);
  on.screen.fld.ShowHitboxes = true;
  DrawScene(off.screen.fld);
  DrawScene(on.screen.fld);
  ASSERT_EQ(sysOn.Shown.size(), 640u * 480u);
  auto changed = [&](int x, int y) { return sysOn.Shown[y * 640 + x] != sysOff.Shown[y * 640 + x]; };
  // Camera at 160. Side 1 faces right: body 250..289 x 351..440 on the
  // stage, so columns 90..129 on the screen; its attack 230..249 x 371..391.
  EXPECT_TRUE(changed(90, 351) && changed(129, 351) && changed(90, 440) && changed(110, 351)) << "body outline";
  EXPECT_FALSE(changed(110, 400)) << "inside of the body box";
  EXPECT_FALSE(changed(89, 360)) << "left of the body box, above the attack box";
  EXPECT_TRUE(changed(70, 371) && changed(89, 391) && changed(70, 380)) << "attack outline";
  EXPECT_NE(sysOn.Shown[351 * 640 + 90], sysOn.Shown[371 * 640 + 70]) << "body and attack in their own colours";
  // Side 2 faces left at 630: body 650..689 (screen 490..529), attack
  // 690..709 (screen 530..549).
  EXPECT_TRUE(changed(490, 351) && changed(529, 440)) << "side 2 body";
  EXPECT_TRUE(changed(549, 371) && changed(530, 391)) << "side 2 attack";
  // The position marks at each X and the reach limits (side 2's X - 460 =
  // 170 is off screen to the left; side 1's X + 460 = 690, screen 530).
  EXPECT_TRUE(changed(70, 420)) << "side 1's X";
  EXPECT_TRUE(changed(530, 96) && !changed(530, 100)) << "side 2's reach limit, dashed";
  EXPECT_FALSE(changed(300, 100)) << "nothing else on the picture";
}

TEST(HitboxView, HarmlessBoxesInTheirOwnColourAndBadDataLeftOut) {
  PictureKeepingPlatform sysLive, sysHarmless;
  BoxScene live(sysLive), harmless(sysHarmless);
  for (int nSide = 1; nSide <= 2; ++nSide) harmless.screen.Active(nSide).Actions(5).Frames(1).Damage1 = 0;
  live.screen.fld.ShowHitboxes = harmless.screen.fld.ShowHitboxes = true;
  DrawScene(live.screen.fld);
  DrawScene(harmless.screen.fld);
  EXPECT_NE(sysHarmless.Shown[371 * 640 + 70], sysLive.Shown[371 * 640 + 70])
      << "a harmless attack box is outlined in another colour than one that hurts";

  // Side 2's frame points at a sprite outside its table: side 2 is left out,
  // side 1 still drawn, nothing thrown.
  FightScreen& screen = harmless.screen;
  screen.fld.Gfx->ClearBack();
  screen.Active(2).Actions(5).Frames(1).Sprite = 41;
  EXPECT_NO_THROW(DrawHitboxView(screen.fld));
  EXPECT_NE(screen.Pixel(90, 351), 0) << "side 1's body";
  EXPECT_EQ(screen.Pixel(490, 351), 0) << "side 2's body";
}

// Quick matches of the default pack with and without F3 pressed during the
// fight: every tick the same, the same number of pictures.
TEST(HitboxView, OnlyDrawsAMatchRunsTheSameWithTheViewOn) {
  const std::string strData = quickmatch::PackFolder("TAGFIGHT_TEST_DATA");
  if (!quickmatch::HasPack(strData)) GTEST_SKIP() << "the default content pack is not built";
  const quickmatch::fs::path dir = quickmatch::ScratchDir("tagfight_hitbox_view");
  auto run = [&](const std::string& strScript) {
    const quickmatch::fs::path script = dir / "keys.script";
    std::ofstream(script) << strScript;
    const quickmatch::fs::path trace = dir / "trace.jsonl";
    const std::string strCommand = "timeout 120 '" + quickmatch::Binary().string() + "' --data '" + strData +
                                   "' --versus a0b0 --cpu2 --headless --seed 4 --script '" + script.string() +
                                   "' --trace '" + trace.string() + "' > /dev/null 2>&1";
    EXPECT_EQ(std::system(strCommand.c_str()), 0);
    std::vector<std::string> ticks;
    long long nFlips = 0;
    std::ifstream in(trace);
    for (std::string strLine; std::getline(in, strLine);) {
      if (strLine.find("\"ev\":\"tick\"") != std::string::npos) ticks.push_back(strLine);
      if (strLine.find("\"ev\":\"flip\"") != std::string::npos) ++nFlips;
    }
    return std::pair{ticks, nFlips};
  };
  const auto [ticksOff, flipsOff] = run("# no keys\n");
  const auto [ticksOn, flipsOn] = run("3000 tap F3\n9000 tap F3\n9500 tap F3\n");
  quickmatch::fs::remove_all(dir);
  ASSERT_GT(ticksOff.size(), 100u);
  EXPECT_EQ(ticksOn, ticksOff);
  EXPECT_EQ(flipsOn, flipsOff);
}

}  // namespace
