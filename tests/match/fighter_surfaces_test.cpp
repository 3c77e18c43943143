// The match pictures: which slot loads which file into which surface,
// mirroring, the skip rules for unchanged, empty and blank slots, the third
// projectile image, and the effects loaded once per run.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/game_state.h"
#include "base/game_path.h"
#include "content/content.h"
#include "content_fixtures.h"
#include "match/load_match.h"
#include "media/surface_numbers.h"
#include "media/vbdd.h"
#include "test_platform.h"

namespace {

// Side and member both count from 1, matching the indexes of the frmFld arrays.
struct Slot {
  int Side, Member;
};
// Position in this table is also the position in the four-letter code strings: "ab0c" puts a in
// (1,1), b in (1,2), 0 in (2,1) and c in (2,2).
constexpr Slot SlotOrder[] = {{1, 1}, {1, 2}, {2, 1}, {2, 2}};

// Needs a string of four characters. With three, substr would give the last slot an empty code,
// and with fewer it would throw std::out_of_range.
void SetCodes(frmFld& fld, const std::string& strCodes) {
  for (int i = 0; i < 4; ++i) fld.Codes(SlotOrder[i].Side, SlotOrder[i].Member) = strCodes.substr(i, 1);
}
// Sets the other half of the comparison the loaders make: a slot whose code here equals its code
// in fld.Codes counts as unchanged and is skipped. The same four-character rule applies.
void SetPrevCodes(frmFld& fld, const std::string& strCodes) {
  for (int i = 0; i < 4; ++i) fld.PrevFighters(SlotOrder[i].Side, SlotOrder[i].Member).Code = strCodes.substr(i, 1);
}

// The tests write small files into a temporary game directory, set the codes, call one loader and
// then look at the surface numbers and pictures it left behind. Pictures are told apart by height,
// since the fixture files of one character differ in it.
class Surfaces : public ::testing::Test {
 protected:
  fixture::TempDir dir;
  TestPlatform platform;
  // Constructed from platform, so it has to stay declared after it.
  frmFld fld{platform};

  // Writes only what the tests share, the palette and the effects. Character files come from
  // Write, so a test decides which of them exist.
  void SetUp() override {
    fld.AppPath = dir.AppPath();
    fixture::WritePalette(dir.Path());
    fixture::WriteEffects(dir.Path());
  }
  // The defaults give two mirrored images for projectile 1 and one unmirrored image for projectile
  // 2. Tests that load projectiles repeat these counts through SetFire, because writing the files
  // does not fill the fighter records.
  fixture::Character Write(char cCode, int nFire1 = 2, bool bMirror1 = true, int nFire2 = 1, bool bMirror2 = false) {
    fixture::Character c;
    c.Code = cCode;
    c.Fire1Count = nFire1;
    c.Fire1Mirror = bMirror1;
    c.Fire2Count = nFire2;
    c.Fire2Mirror = bMirror2;
    fixture::WriteCharacter(dir.Path(), c);
    return c;
  }
  // Puts the projectile counts into the fighter records, as the data files
  // would have.
  void SetFire(int side, int member, int nFire1, bool bMirror1, int nFire2, bool bMirror2) {
    FighterRecord& f = fld.Fighters(side, member);
    f.Fire1.Count = static_cast<Integer>(nFire1);
    f.Fire1.Mirror = Flag(bMirror1);
    f.Fire2.Count = static_cast<Integer>(nFire2);
    f.Fire2.Mirror = Flag(bMirror2);
  }
  // Valid only once fld.Gfx exists, made either by LoadFighterSurfaces or by the test itself.
  const SurfaceEntry& Surface(int n) { return fld.Gfx->Surface(n); }
};

TEST_F(Surfaces, TheGraphicsLayerIsCreatedWhenMissing) {
  Write('a');
  SetCodes(fld, "a000");
  ASSERT_FALSE(fld.Gfx);
  EXPECT_EQ(LoadFighterSurfaces(fld), VbTrue);
  ASSERT_TRUE(fld.Gfx);
  EXPECT_TRUE(fld.Gfx->HasPalette());
}

TEST_F(Surfaces, SheetsAndFacesGoIntoTheSlotsNumbers) {
  for (char c : std::string("abcd")) Write(c);
  SetCodes(fld, "abcd");
  ASSERT_EQ(LoadFighterSurfaces(fld), VbTrue);
  // Sheets step by two because the number after each one belongs to its mirrored copy: 11 and 12
  // for slot (1,1), up to 17 and 18 for (2,2).
  const int sheets[4] = {11, 13, 15, 17};
  const int faces[4] = {90, 91, 92, 93};
  for (int i = 0; i < 4; ++i) {
    const Slot& s = SlotOrder[i];
    const int w = fixture::PictureWidth("abcd"[i]);
    const std::string strSlot = std::to_string(s.Side) + "," + std::to_string(s.Member);
    EXPECT_EQ(fld.SheetSurf(s.Side, s.Member), sheets[i]) << strSlot;
    EXPECT_EQ(fld.SheetSurfMirror(s.Side, s.Member), sheets[i] + 1) << strSlot;
    EXPECT_EQ(fld.FaceSurf(s.Side, s.Member), faces[i]) << strSlot;
    // Side 1 loads spr1 and face1 (2 and 4 high), side 2 spr2 and face2.
    EXPECT_EQ(Surface(sheets[i]).width, w) << strSlot;
    EXPECT_EQ(Surface(sheets[i]).height, s.Side == 1 ? 2 : 3) << strSlot;
    EXPECT_EQ(Surface(faces[i]).height, s.Side == 1 ? 4 : 5) << strSlot;
    // The mirrored sheet reads backwards.
    ASSERT_EQ(Surface(sheets[i] + 1).Pixels.size(), Surface(sheets[i]).Pixels.size()) << strSlot;
    EXPECT_EQ(Surface(sheets[i]).Pixels.front(), 1) << strSlot;
    // A fixture row starts with pixel value 1 and ends with the picture's width, so a mirrored row
    // has to start with w.
    EXPECT_EQ(Surface(sheets[i] + 1).Pixels.front(), w) << strSlot;
  }
}

// One change of line-up: the codes of the match before, the codes now, and the slots that should
// load because of it.
struct SkipCase {
  std::string Prev, Codes;
  std::vector<bool> Loaded;  // per slot (1,1), (1,2), (2,1), (2,2)
};

TEST_F(Surfaces, OnlyChangedCharacterSlotsLoadPictures) {
  for (char c : std::string("abc")) Write(c);
  const SkipCase cases[] = {
      {"    ", "ab0c", {true, true, false, true}},
      {"ab0c", "ab0c", {false, false, false, false}},
      {"a0b0", "b0a0", {true, false, true, false}},  // swapped sides reload both
      {"abab", "a a ", {false, false, false, false}}, // a blank slot loads nothing
      {"    ", "m0a0", {false, false, true, false}},  // only "a".."l" are characters
  };
  for (const SkipCase& c : cases) {
    // A new layer for each case, otherwise pictures loaded by the case before would still be
    // marked as loaded.
    fld.Gfx = std::make_unique<vbdd>(platform);
    SetPrevCodes(fld, c.Prev);
    SetCodes(fld, c.Codes);
    const long long nOpens = GameFileOpens();
    ASSERT_EQ(LoadFighterSurfaces(fld), VbTrue) << c.Prev << " -> " << c.Codes;
    int nLoaded = 0;
    for (int i = 0; i < 4; ++i) {
      const Slot& s = SlotOrder[i];
      EXPECT_EQ(Surface(surf::Sheet(s.Side, s.Member)).Loaded, c.Loaded[i]) << c.Prev << " -> " << c.Codes << " " << i;
      EXPECT_EQ(Surface(surf::Face(s.Side, s.Member)).Loaded, c.Loaded[i]) << c.Prev << " -> " << c.Codes << " " << i;
      nLoaded += c.Loaded[i] ? 1 : 0;
    }
    // Three opens for a loaded slot: the sheet, the sheet again for its mirrored copy, and the
    // face. The first case loads three slots and so expects 9, the second expects 0.
    EXPECT_EQ(GameFileOpens() - nOpens, 3 * nLoaded) << c.Prev << " -> " << c.Codes;
  }
}

// Slot (1,2) goes from a to 0. The loader passes over it without clearing, so both its number 13
// and the picture there outlive the change.
TEST_F(Surfaces, AnEmptySlotKeepsTheNumbersItHad) {
  Write('a');
  SetCodes(fld, "aaaa");
  ASSERT_EQ(LoadFighterSurfaces(fld), VbTrue);
  SetPrevCodes(fld, "aaaa");
  SetCodes(fld, "a0a0");
  ASSERT_EQ(LoadFighterSurfaces(fld), VbTrue);
  EXPECT_EQ(fld.SheetSurf(1, 2), 13);
  EXPECT_TRUE(Surface(13).Loaded);
}

TEST_F(Surfaces, AMissingPictureStopsAtOnceAndNamesIt) {
  Write('a');
  Write('b');
  // Only the face is removed. Surface 11 being loaded afterwards shows that the sheet is read
  // before the face, and 13 being empty shows that the failure ended the whole loop.
  fixture::fs::remove(dir.Path() / "ca" / "face1.bmp");
  SetCodes(fld, "ab00");
  testing::internal::CaptureStderr();
  EXPECT_EQ(LoadFighterSurfaces(fld), VbFalse);
  const std::string strErr = testing::internal::GetCapturedStderr();
  EXPECT_NE(strErr.find("ca/face1.bmp"), std::string::npos) << strErr;
  EXPECT_TRUE(Surface(11).Loaded);
  EXPECT_FALSE(Surface(13).Loaded);  // slot (1,2) not reached
}

// ---- Projectiles ----

TEST_F(Surfaces, ProjectileImagesByCountAndMirrorFlag) {
  Write('a', 2, true, 1, false);
  // LoadFireSurfaces is called on its own here, without LoadFighterSurfaces to create the layer
  // first.
  fld.Gfx = std::make_unique<vbdd>(platform);
  SetCodes(fld, "a000");
  SetFire(1, 1, 2, true, 1, false);
  ASSERT_EQ(LoadFireSurfaces(fld), VbTrue);
  EXPECT_EQ(fld.FireSurf1(1, 1, 1), 21);
  EXPECT_EQ(fld.FireSurf1Mirror(1, 1, 1), 22);
  EXPECT_EQ(fld.FireSurf1(1, 1, 2), 23);
  EXPECT_EQ(fld.FireSurf1Mirror(1, 1, 2), 24);
  EXPECT_EQ(Surface(21).height, 6);  // fire1.bmp
  EXPECT_EQ(Surface(23).height, 7);  // fire2.bmp
  EXPECT_EQ(Surface(24).Pixels.front(), fixture::PictureWidth('a'));
  EXPECT_EQ(fld.FireSurf2(1, 1, 1), 41);
  EXPECT_EQ(Surface(41).height, 11);  // ffire1.bmp
  // No mirror flag: no mirrored surfaces.
  EXPECT_EQ(fld.FireSurf2Mirror(1, 1, 1), 0);
  // 42 would be the mirror of 41, and 25 follows the last pair that two images use, so neither may
  // be filled.
  EXPECT_FALSE(Surface(42).Loaded);
  EXPECT_FALSE(Surface(25).Loaded);
}

TEST_F(Surfaces, AThirdImageCollidesWithNoOtherPicture) {
  Write('a', 3, true, 3, true);
  fld.Gfx = std::make_unique<vbdd>(platform);
  SetCodes(fld, "aaaa");
  // The largest case: four slots, two projectiles, three images and a mirror for each, which makes
  // 48 surface numbers.
  for (const Slot& s : SlotOrder) SetFire(s.Side, s.Member, 3, true, 3, true);
  ASSERT_EQ(LoadFireSurfaces(fld), VbTrue);
  std::vector<int> numbers;
  for (const Slot& s : SlotOrder) {
    for (int n = 1; n <= 3; ++n) {
      numbers.push_back(fld.FireSurf1(s.Side, s.Member, n));
      numbers.push_back(fld.FireSurf1Mirror(s.Side, s.Member, n));
      numbers.push_back(fld.FireSurf2(s.Side, s.Member, n));
      numbers.push_back(fld.FireSurf2Mirror(s.Side, s.Member, n));
    }
  }
  std::vector<int> sorted = numbers;
  std::sort(sorted.begin(), sorted.end());
  // After sorting, equal numbers stand side by side, so adjacent_find reaches the end only when
  // there are no duplicates.
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "two images share a surface";
  for (int n : numbers) {
    EXPECT_TRUE(Surface(n).Loaded) << n;
    EXPECT_FALSE(n >= 57 && n <= 70) << n << " is an effect's number";
    EXPECT_FALSE(n >= 200 && n <= 263) << n << " is a front-end number";
  }
  EXPECT_EQ(fld.FireSurf1(1, 1, 3), surf::Fire1Third(1, 1));
  EXPECT_EQ(fld.FireSurf2Mirror(2, 2, 3), surf::Fire2Third(2, 2) + 1);
  EXPECT_EQ(Surface(surf::Fire2Third(2, 2)).height, 13);  // ffire3.bmp
}

// Two files are missing, and the one named tells the order. Going slot by slot would fail first on
// ca/ffire1.bmp of slot (1,1); loading projectile 1 for both sides first fails on cb/fire1.bmp.
TEST_F(Surfaces, ProjectileOneOfEverySlotComesBeforeProjectileTwo) {
  Write('a', 1, false, 1, false);
  Write('b', 1, false, 1, false);
  fixture::fs::remove(dir.Path() / "ca" / "ffire1.bmp");
  fixture::fs::remove(dir.Path() / "cb" / "fire1.bmp");
  fld.Gfx = std::make_unique<vbdd>(platform);
  SetCodes(fld, "a0b0");
  SetFire(1, 1, 1, false, 1, false);
  SetFire(2, 1, 1, false, 1, false);
  testing::internal::CaptureStderr();
  EXPECT_EQ(LoadFireSurfaces(fld), VbFalse);
  const std::string strErr = testing::internal::GetCapturedStderr();
  EXPECT_NE(strErr.find("cb/fire1.bmp"), std::string::npos) << strErr;
}

TEST_F(Surfaces, OnlySlotsWhoseDataWereReadLoadProjectiles) {
  Write('a');
  fld.Gfx = std::make_unique<vbdd>(platform);
  // Slot (1,1) has the same code before and now, while (2,1) is new. Both get the same projectile
  // counts below, so only the code comparison can make the difference.
  SetPrevCodes(fld, "a000");
  SetCodes(fld, "a0a0");
  SetFire(1, 1, 2, true, 1, false);
  SetFire(2, 1, 2, true, 1, false);
  const long long nOpens = GameFileOpens();
  ASSERT_EQ(LoadFireSurfaces(fld), VbTrue);
  EXPECT_EQ(GameFileOpens() - nOpens, 5);  // slot (2,1): 2 images, both mirrored, and 1
  EXPECT_FALSE(Surface(surf::Fire1(1, 1, 1)).Loaded);
  EXPECT_TRUE(Surface(surf::Fire1(2, 1, 1)).Loaded);
}

// ---- Effects ----

TEST_F(Surfaces, EffectsLoadOnceIntoTheirNumbers) {
  fld.Gfx = std::make_unique<vbdd>(platform);
  ASSERT_EQ(LoadEffectSurfaces(fld), VbTrue);
  EXPECT_EQ(fld.EffectsLoaded, VbTrue);
  for (const auto& [strFile, nNumber] : fixture::EffectFiles()) {
    // The expected height is the surface number less 50, for example 7 for surface 57 and 20 for
    // 70, so a file loaded into the wrong number shows up.
    EXPECT_EQ(Surface(nNumber).height, nNumber - 50) << strFile;
  }
  EXPECT_EQ(fld.ShadowSurf, 57);
  EXPECT_EQ(fld.BlowSurf(2), 59);
  EXPECT_EQ(fld.BigBlowSurf(1), 60);
  EXPECT_EQ(fld.FireHitSurf(2), 63);
  EXPECT_EQ(fld.HitSurf(1, 1), 64);
  EXPECT_EQ(fld.HitSurf(1, 2), 65);
  EXPECT_EQ(fld.HitSurf(2, 1), 66);
  EXPECT_EQ(fld.HitSurf(2, 2), 67);
  EXPECT_EQ(fld.ViewerSurf, 68);
  EXPECT_EQ(fld.EnergySurf, 69);
  EXPECT_EQ(fld.FightSurf, 70);
  // Not read again, even when the files changed.
  fixture::WriteBmp(dir.Path() / "logo" / "shadow.bmp", 4, 1);
  // GameFileOpens is a running count, so it is read after the file has been rewritten and compared
  // across the second call alone. The height still being 7, not the new 1, confirms that the old
  // picture stayed.
  const long long nOpens = GameFileOpens();
  EXPECT_EQ(LoadEffectSurfaces(fld), VbTrue);
  EXPECT_EQ(GameFileOpens(), nOpens);
  EXPECT_EQ(Surface(57).height, 7);
}

// EffectsLoaded may be set only after a complete load. If a failed attempt set it, the second call
// would return early and surface 70 would stay empty.
TEST_F(Surfaces, AFailedEffectIsTriedAgainNextTime) {
  fld.Gfx = std::make_unique<vbdd>(platform);
  fixture::fs::remove(dir.Path() / "logo" / "fight.bmp");
  testing::internal::CaptureStderr();
  EXPECT_EQ(LoadEffectSurfaces(fld), VbFalse);
  // Ends the capture; the message itself is not checked here.
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(fld.EffectsLoaded, VbFalse);
  fixture::WriteBmp(dir.Path() / "logo" / "fight.bmp", 4, 20);
  EXPECT_EQ(LoadEffectSurfaces(fld), VbTrue);
  EXPECT_EQ(fld.EffectsLoaded, VbTrue);
  EXPECT_TRUE(Surface(70).Loaded);
}

}  // namespace
