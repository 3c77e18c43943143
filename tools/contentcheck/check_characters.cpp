// Checks of the twelve character folders "ca".."cl": act.dat, spr.dat and
// fire.dat read with the game's own loaders, then what the fight relies on:
// the data limits, every fixed-role action with frames, every frame's sprite
// within the sprite table, sprite rectangles inside the sheet, body boxes
// inside their sprite, attack boxes inside their sprite or parked (a sprite
// that never strikes keeps a zero-size attack box at least 300 pixels above
// its top, where it can touch no body), projectiles with one or two images
// that exist at their size, and the sheets and faces.
#include <algorithm>
#include <cctype>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/game_state.h"
#include "base/vb_error.h"
#include "check_common.h"
#include "content/content.h"
#include "content/fighter.h"
#include "draw/drawn_parts.h"
#include "findings.h"
#include "match/load_match.h"
#include "media/picture_roles.h"
#include "media/surface_numbers.h"
#include "platform/headless_platform.h"

namespace {

// A zero-size attack box this far above the sprite's top or farther is parked.
constexpr int ParkedHeight = 300;
// Sprite edges are inclusive pixel positions, so with this width the right edge may be 639 at
// most; 640 already counts as outside.
constexpr int SheetWidth = 640;
// CheckKeys holds key lists against this number: an action below it that has keys gets a warning
// and its keys are not looked at further.
constexpr int FirstCommandMove = 15;
// The actions with a fixed role in the fight (all need at least one frame).
constexpr int FixedRoles[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 17, 18, 20, 21, 22};
// Actions count from 0, so a count that covers this role must be at least 23; CheckHeader reports
// 22 or less.
constexpr int HighestFixedRole = 22;

std::string Loc(int nLine, int nToken, const std::string& strField = std::string()) {
  std::string s = "line " + std::to_string(nLine) + " token " + std::to_string(nToken);
  if (!strField.empty()) s += " (" + strField + ")";
  return s;
}

// Runs one of the game's loaders; a VbError becomes a finding on strFile that
// names the line and token. False when the loader failed.
bool RunLoader(const std::function<void()>& fnLoad, const std::string& strFile, Findings& findings) {
  // An exception ends here as a finding, so the caller can go on to the next data file. The false
  // result tells it not to run the checks that read what this loader should have filled.
  try {
    fnLoad();
    return true;
  } catch (const VbError& e) {
    std::string strWhere = e.Where();
    if (strWhere.rfind(strFile, 0) == 0) strWhere = strWhere.substr(strFile.size());
    while (!strWhere.empty() && (strWhere[0] == ' ' || strWhere[0] == ':')) strWhere.erase(0, 1);
    findings.Error(strFile, (strWhere.empty() ? std::string() : strWhere + ": ") + e.Description());
  } catch (const std::exception& e) {
    findings.Error(strFile, std::string("the game's reader failed: ") + e.what());
  }
  return false;
}

// The cast to unsigned char matters: toupper is undefined for negative values, which a plain char
// can hold for bytes above 127.
std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Both sizes must be zero and the box high enough. For a sprite whose Top is 100, a point box at y
// -200 or less is parked, while one at -199 is not.
bool IsParked(const SpriteRecord& s) {
  return s.AtkX1 == s.AtkX2 && s.AtkY1 == s.AtkY2 && s.AtkY1 <= s.Top - ParkedHeight;
}

// The edges themselves count as inside, and the corners must be in order. A box of a single point
// passes, but one with x1 greater than x2 fails even if both lie within the sprite.
bool InsideSprite(const SpriteRecord& s, int x1, int y1, int x2, int y2) {
  return s.Left <= x1 && x1 <= x2 && x2 <= s.Right && s.Top <= y1 && y1 <= y2 && y2 <= s.Bottom;
}

// The first token of frame f's seven on an action line.
int FrameToken(const ActionRecord& a, int f) { return 3 + std::max<int>(0, a.KeyCount) + 7 * (f - 1); }

// Checks one character folder. It loads the data into a game state of its own, as the fighter in
// side 1, slot 1, and the checks then read that record and report the place in the data file where
// a value came from.
class CharacterCheck {
 public:
  // The folder and the findings are kept as references, so both must outlive this object. The
  // platform is made first because the game state is built on it.
  CharacterCheck(ContentFolder& folder, const std::string& strDir, char cCode, Findings& findings)
      : m_Folder(folder), m_Findings(findings), m_strFolder(std::string("c") + cCode + "/") {
    m_pPlatform = CreateHeadlessPlatform(Script{});
    m_pFld = std::make_unique<frmFld>(*m_pPlatform);
    // A missing slash is added at the end, but an empty path stays empty: adding one there would
    // turn it into the root folder.
    m_pFld->AppPath = strDir.empty() || strDir.back() == '/' ? strDir : strDir + "/";
    // The code goes into the slot that Fighter() reads back; change the two together.
    m_pFld->Codes(1, 1) = std::string(1, cCode);
    m_pFld->Codes(1, 2) = "0";
    m_pFld->Codes(2, 1) = "0";
    m_pFld->Codes(2, 2) = "0";
  }

  // A failed loader switches off just the checks that need its data, so one run reports as much as
  // it can. CheckSheets must come before CheckSprites, which uses the sheet height it stores. The
  // frame check needs both actions and sprites, and the picture budget needs both sprites and
  // projectiles.
  void Run() {
    frmFld& fld = *m_pFld;
    m_bActions = RunLoader([&] { LoadActions(fld); }, File("act.dat"), m_Findings);
    m_bSprites = RunLoader([&] { LoadSprites(fld); }, File("spr.dat"), m_Findings);
    m_bFire = RunLoader([&] { LoadFire(fld); }, File("fire.dat"), m_Findings);
    CheckSheets();
    if (m_bActions) CheckHeader();
    if (m_bActions) CheckActions();
    if (m_bSprites) CheckSprites();
    if (m_bActions && m_bSprites) CheckFrameSprites();
    if (m_bFire) CheckProjectiles();
    m_Folder.CheckPicture(File("face1.bmp"), 70, 70, "face of side 1", m_Findings);
    m_Folder.CheckPicture(File("face2.bmp"), 70, 70, "face of side 2", m_Findings);
    if (m_bSprites && m_bFire) CheckPictureBudget();
  }

 private:
  ContentFolder& m_Folder;
  Findings& m_Findings;
  std::string m_strFolder;
  // Declared before the game state on purpose: members are destroyed in reverse order, so the
  // platform is still there while the game state that refers to it goes.
  std::unique_ptr<Platform> m_pPlatform;
  std::unique_ptr<frmFld> m_pFld;
  bool m_bActions = false, m_bSprites = false, m_bFire = false;
  int m_nSheetHeight = -1;  // both sheets' height when they load, else -1

  std::string File(const std::string& strName) const { return m_strFolder + strName; }
  FighterRecord& Fighter() { return m_pFld->Fighters(1, 1); }
  void Error(const std::string& strName, const std::string& strText) { m_Findings.Error(File(strName), strText); }
  void Warning(const std::string& strName, const std::string& strText) {
    m_Findings.Warning(File(strName), strText);
  }

  // Looks at both sides' sheets and keeps the height of the first one for the sprite check.
  void CheckSheets() {
    int w[2] = {0, 0}, h[2] = {0, 0};
    bool bLoaded[2];
    for (int side = 1; side <= 2; ++side) {
      const std::string strName = "spr" + std::to_string(side) + ".bmp";
      bLoaded[side - 1] = m_Folder.CheckPicture(File(strName), 1, 1, "sprite sheet of side " + std::to_string(side),
                                                m_Findings, &w[side - 1], &h[side - 1]);
      if (bLoaded[side - 1] && w[side - 1] != SheetWidth) {
        Error(strName, std::to_string(w[side - 1]) +
                           " wide: a sheet must be exactly 640 wide, the right-facing sprites are cut from its "
                           "mirror image");
        // A sheet of the wrong width is treated as not loaded, so its height is neither compared
        // with the other sheet nor used as a limit for the sprites.
        bLoaded[side - 1] = false;
      }
    }
    if (bLoaded[0] && bLoaded[1] && h[0] != h[1]) {
      Error("spr2.bmp", SizeText(w[1], h[1]) + ", but spr1.bmp is " + SizeText(w[0], h[0]) +
                            ": both sides share one sprite table");
    }
    if (bLoaded[0]) m_nSheetHeight = h[0];
  }

  void CheckHeader() {
    const FighterRecord& f = Fighter();
    if (f.ActionCount <= HighestFixedRole) {
      Error("act.dat", Loc(1, 1, "ActionCount") + ": " + std::to_string(f.ActionCount) +
                           ", but the fight plays the actions 0.." + std::to_string(HighestFixedRole));
    }
    if (f.Name.Trimmed().empty()) Warning("act.dat", Loc(1, 2, "Name") + ": empty");
    if (f.ThrowRange < 0) Warning("act.dat", Loc(1, 3, "ThrowRange") + ": negative, no throw can start");
    // The rates are held as fractions from 0 to 1, while the message speaks in tenths: a rate of
    // 1.5 is reported as 15.
    const Single rates[2] = {f.CpuRateA, f.CpuRateB};
    for (int i = 0; i < 2; ++i) {
      if (rates[i] < 0 || rates[i] > 1) {
        Warning("act.dat", Loc(1, 4 + i, i == 0 ? "CpuRateA" : "CpuRateB") + ": " +
                               std::to_string(static_cast<int>(rates[i] * 10)) +
                               ", a chance in tenths must lie within 0..10");
      }
    }
  }

  bool IsFixedRole(int k) const { return std::find(std::begin(FixedRoles), std::end(FixedRoles), k) != std::end(FixedRoles); }

  void CheckActions() {
    const FighterRecord& f = Fighter();
    // At most the actions 0..30 are walked, however large the count in the file is; a negative
    // count walks none.
    const int nActions = std::min<int>(f.ActionCount, 31);
    for (int k = 0; k < nActions; ++k) {
      const ActionRecord& a = f.Actions(k);
      const int nLine = k + 2;
      if (a.FrameCount < 1) {
        const std::string strText = Loc(nLine, 1, "FrameCount") + ": action " + std::to_string(k) + " has no frames";
        // Action 9 has no fixed role and lies below the command moves, so missing frames there
        // give a warning and not an error.
        if (k == 9) {
          Warning("act.dat", strText);
        } else {
          Error("act.dat", strText + (IsFixedRole(k) ? " (a fixed role)" : " (a command move the fighter can start)"));
        }
      }
      if (a.KeyCount < 0) Error("act.dat", Loc(nLine, 2, "KeyCount") + ": negative");
      CheckKeys(k, a);
      for (int fr = 1; fr <= std::min<int>(a.FrameCount, 30); ++fr) {
        const FrameRecord& frame = a.Frames(fr);
        if (frame.Damage1 < 0 || frame.Damage2 < 0) {
          // Damage1 and Damage2 are the fourth and fifth of a frame's seven tokens. With two keys,
          // frame 3 starts at token 3 + 2 + 14 = 19, so its damages are tokens 22 and 23.
          Warning("act.dat", Loc(nLine, FrameToken(a, fr) + (frame.Damage1 < 0 ? 3 : 4)) + ": negative damage heals");
        }
      }
    }
    // Gives 0 for an action past the walked range, so no record beyond it is read. The tests below
    // ask for at least one frame where a missing action was already reported above.
    auto frames = [&](int k) { return k < nActions ? static_cast<int>(f.Actions(k).FrameCount) : 0; };
    if (nActions > 8 && frames(8) >= 1 && frames(8) < 3) {
      Warning("act.dat", Loc(10, 1, "FrameCount") + ": the fall (action 8) has " + std::to_string(frames(8)) +
                             " frames; its shadow is raised at frame 3");
    }
    if (nActions > 10 && frames(10) >= 1 && frames(10) < 3) {
      // The round ends two frames before the last. With two frames that would be frame 0, which
      // does not exist; three frames give frame 1.
      Warning("act.dat", Loc(12, 1, "FrameCount") + ": a downed fighter's round ends at frame " +
                             std::to_string(frames(10) - 2) + " of action 10; give it at least 3 frames");
    }
    if (nActions > 13) {
      for (int k = 12; k <= 13; ++k) {
        if (frames(k) < frames(11)) {
          Error("act.dat", Loc(k + 2, 1, "FrameCount") + ": action " + std::to_string(k) + " has " +
                               std::to_string(frames(k)) + " frames, fewer than the jump (action 11, " +
                               std::to_string(frames(11)) + ") it takes over at the same frame");
        }
      }
      if (frames(13) >= 1 && frames(13) < 5) {
        Error("act.dat", Loc(15, 1, "FrameCount") + ": the tag entrance plays action 13 from frame 3 at the height "
                                                    "of frame 5; it has " + std::to_string(frames(13)) + " frames");
      }
    }
    if (nActions > 14 && frames(14) >= 1) {
      if (frames(14) < 2) {
        // This branch comes first because the next one reads frame 2, which has to exist.
        Error("act.dat", Loc(16, 1, "FrameCount") + ": throwing (action 14) needs a second frame: its Damage2 is "
                                                    "the throw damage");
      } else if (f.Actions(14).Frames(2).Damage2 <= 0) {
        Warning("act.dat", Loc(16, FrameToken(f.Actions(14), 2) + 4, "Damage2") + ": a throw that does no damage");
      }
    }
  }

  void CheckKeys(int k, const ActionRecord& a) {
    const int nLine = k + 2;
    // A negative count becomes 0 and a large one 5, so the loop below stays within
    // Keys(1)..Keys(5).
    const int nKeys = std::min<int>(std::max<int>(a.KeyCount, 0), 5);
    if (nKeys == 0) return;
    if (k < FirstCommandMove) {
      Warning("act.dat", Loc(nLine, 2, "KeyCount") + ": action " + std::to_string(k) +
                             " has keys, but only the actions from 15 up are started by keys");
      return;
    }
    static const char* const Known[] = {"U", "D", "L", "R", "A", "B", "H", "F", "H1", "H2", "F1", "F2"};
    for (int l = 1; l <= nKeys; ++l) {
      const std::string strKey = Upper(a.Keys(l).Trimmed());
      // The keys are stored newest first but written oldest first. With three keys, Keys(1) came
      // from token 5 and Keys(3) from token 3.
      const int nToken = 3 + nKeys - l;  // Keys(l) came from this token
      if (strKey.empty()) {
        Warning("act.dat", Loc(nLine, nToken) + ": an empty key string matches any key");
      } else if (std::find(std::begin(Known), std::end(Known), strKey) == std::end(Known)) {
        Warning("act.dat", Loc(nLine, nToken) + ": \"" + strKey + "\" is no key; the move can never be started");
      } else if (strKey == "U") {
        Warning("act.dat", Loc(nLine, nToken) + ": \"U\" in the key history always starts a jump instead");
      }
    }
    const std::string strNewest = Upper(a.Keys(1).Trimmed());
    // Searching for the letter accepts the numbered forms too, such as H1 and F2. An empty newest
    // key also ends up here, after its own warning in the loop.
    if (strNewest.find('H') == std::string::npos && strNewest.find('F') == std::string::npos) {
      Warning("act.dat", Loc(nLine, 2 + nKeys) + ": the last key \"" + strNewest +
                             "\" is no hand or foot key; moves are only chosen on a hand or foot key");
    }
  }

  void CheckSprites() {
    const FighterRecord& f = Fighter();
    if (f.SpriteCount < 1) {
      Error("spr.dat", Loc(1, 1, "SpriteCount") + ": " + std::to_string(f.SpriteCount) + ", no sprites");
      return;
    }
    for (int n = 1; n <= std::min<int>(f.SpriteCount, 40); ++n) {
      const SpriteRecord& s = f.Sprites(n);
      const int nLine = n + 1;
      if (s.Left > s.Right || s.Top > s.Bottom) {
        Error("spr.dat", Loc(nLine, s.Left > s.Right ? 2 : 3) + ": sprite " + std::to_string(n) +
                             " has an empty rectangle");
        // No box can lie inside a rectangle whose edges are reversed, so the remaining tests would
        // just repeat this fault.
        continue;
      }
      // The bottom edge is tested only when a sheet height is known; without one the other three
      // edges are still checked.
      if (s.Left < 0 || s.Top < 0 || s.Right >= SheetWidth || (m_nSheetHeight > 0 && s.Bottom >= m_nSheetHeight)) {
        // One finding is made per sprite, and it names the first edge that is outside, in the
        // order left, top, right, bottom.
        const int nToken = s.Left < 0 ? 2 : s.Top < 0 ? 3 : s.Right >= SheetWidth ? 4 : 5;
        Error("spr.dat", Loc(nLine, nToken) + ": sprite " + std::to_string(n) + " (" + std::to_string(s.Left) + "," +
                             std::to_string(s.Top) + ")-(" + std::to_string(s.Right) + "," + std::to_string(s.Bottom) +
                             ") reaches outside the sheet (" +
                             (m_nSheetHeight > 0 ? SizeText(SheetWidth, m_nSheetHeight) : std::string("640 wide")) + ")");
      }
      // Unlike the attack box, the body box has no parked form: it must be inside the sprite in
      // every case.
      if (!InsideSprite(s, s.BodyX1, s.BodyY1, s.BodyX2, s.BodyY2)) {
        Error("spr.dat", Loc(nLine, 6, "BodyX1") + ": sprite " + std::to_string(n) +
                             "'s body box is not inside its rectangle");
      }
      if (!IsParked(s) && !InsideSprite(s, s.AtkX1, s.AtkY1, s.AtkX2, s.AtkY2)) {
        Error("spr.dat", Loc(nLine, 10, "AtkX1") + ": sprite " + std::to_string(n) +
                             "'s attack box is neither inside its rectangle nor parked (zero size, at least " +
                             std::to_string(ParkedHeight) + " above the sprite's top)");
      }
    }
  }

  // Every frame's sprite exists; a sprite that strikes is shown only in
  // frames that deal damage (otherwise a touch is a stopped blow that pushes
  // both fighters apart).
  void CheckFrameSprites() {
    const FighterRecord& f = Fighter();
    const int nActions = std::min<int>(f.ActionCount, 31);
    for (int k = 0; k < nActions; ++k) {
      const ActionRecord& a = f.Actions(k);
      const int nFrames = std::min<int>(a.FrameCount, 30);
      for (int fr = 1; fr <= nFrames; ++fr) {
        const FrameRecord& frame = a.Frames(fr);
        const int nToken = FrameToken(a, fr);
        if (frame.Sprite < 1 || frame.Sprite > f.SpriteCount || frame.Sprite > 40) {
          Error("act.dat", Loc(k + 2, nToken, "Sprite") + ": sprite " + std::to_string(frame.Sprite) + " of action " +
                               std::to_string(k) + " frame " + std::to_string(fr) + ", but spr.dat has " +
                               std::to_string(f.SpriteCount) + " sprites");
          // The test below looks the sprite up by this number, so a frame with a bad number must
          // not get that far.
          continue;
        }
        // The last frame of the two projectile actions is exempt from the damage test.
        const bool bProjectileOut = (k == 15 || k == 22) && fr == nFrames;
        const bool bThrowing = k == 14;  // no hit check while a throw runs
        if (!bProjectileOut && !bThrowing && frame.Damage1 <= 0 && frame.Damage2 <= 0 &&
            !IsParked(f.Sprites(frame.Sprite))) {
          Warning("act.dat", Loc(k + 2, nToken, "Sprite") + ": sprite " + std::to_string(frame.Sprite) +
                                 " has a live attack box in action " + std::to_string(k) + " frame " +
                                 std::to_string(fr) + ", which deals no damage: touching the opponent stops it");
        }
      }
    }
  }

  // The pictures a slot of each side keeps, counted as the game's loaders
  // count them: the sheet and its mirror, the face, then the images of
  // projectile 1 and of projectile 2.
  void CheckPictureBudget() {
    const FighterRecord& f = Fighter();
    const SheetParts sheet = DrawnSheetParts(f);
    // A side whose pictures pass the limit as the other side's did says
    // nothing new.
    Findings sides;
    for (int side = 1; side <= 2; ++side) {
      // A new budget for each side, so the second side's count starts from zero.
      PictureBudget budget("character " + m_pFld->Codes(1, 1).Str(), MaxCharacterPictureBytes);
      const std::string strSide = std::to_string(side);
      if (!m_Folder.ClaimPicture(File("spr" + strSide + ".bmp"), sheet.Plain, &sheet.Mirrored, budget, sides))
        continue;
      if (!m_Folder.ClaimPicture(File("face" + strSide + ".bmp"), RoleOfSurface(surf::Face(side, 1)).Size, nullptr,
                                 budget, sides))
        continue;
      // Once a picture is refused, both loops end and the rest of this side is not claimed.
      bool bFits = true;
      for (int p = 0; p < 2 && bFits; ++p) {
        const ProjectileRecord& fire = p == 0 ? f.Fire1 : f.Fire2;
        const PictureSize drawn = DrawnProjectilePart(fire);
        const bool bMirror = IsTrue(fire.Mirror);
        for (int n = 1; n <= std::min<int>(fire.Count, 3) && bFits; ++n) {
          // A mirrored projectile claims its size twice, once plain and once as the mirror image.
          bFits = m_Folder.ClaimPicture(File((p == 0 ? "fire" : "ffire") + std::to_string(n) + ".bmp"), drawn,
                                        bMirror ? &drawn : nullptr, budget, sides);
        }
      }
    }
    // The projectile pictures belong to both sides, so the same finding can arise twice. An item
    // is passed on only if no earlier one has the same file and text.
    for (std::size_t i = 0; i < sides.Items.size(); ++i) {
      const Finding& finding = sides.Items[i];
      bool bSaid = false;
      for (std::size_t j = 0; j < i; ++j)
        bSaid = bSaid || (sides.Items[j].File == finding.File && sides.Items[j].Text == finding.Text);
      if (!bSaid) m_Findings.Items.push_back(finding);
    }
  }

  void CheckProjectiles() {
    const FighterRecord& f = Fighter();
    const ProjectileRecord* fires[2] = {&f.Fire1, &f.Fire2};
    const char* prefixes[2] = {"fire", "ffire"};
    for (int p = 0; p < 2; ++p) {
      const ProjectileRecord& fire = *fires[p];
      const int nLine = p + 1;
      const std::string strWhose = p == 0 ? "projectile 1 (action 22)" : "projectile 2 (action 15)";
      if (fire.Count < 1 || fire.Count > 2) {
        Error("fire.dat", Loc(nLine, 2, "Count") + ": " + std::to_string(fire.Count) + ", " + strWhose +
                              " must have 1 or 2 images");
      }
      if (fire.Life < 1) Error("fire.dat", Loc(nLine, 3, "Life") + ": " + std::to_string(fire.Life) + ", it never flies");
      if (fire.W < 1 || fire.H < 1) {
        Error("fire.dat", Loc(nLine, fire.W < 1 ? 6 : 7) + ": " + strWhose + " is " + SizeText(fire.W, fire.H));
        // Without a real size there is nothing to hold the boxes or the pictures against.
        continue;
      }
      // A count of 3 was reported above, but its first two images are still checked; a negative
      // count checks none.
      const int nImages = std::clamp<int>(fire.Count, 0, 2);
      for (int i = 1; i <= nImages; ++i) {
        const StepRecord& st = fire.Steps(i);
        // Each image takes six tokens after the first seven: image 1 starts at token 8 and image 2
        // at 14. Advance is the last of the six, at 13 and 19.
        const int nToken = 8 + 6 * (i - 1);
        // The box is measured from the picture's own corner with inclusive edges, so in a picture
        // 30 wide BoxX2 may be 29 at most.
        if (!(0 <= st.BoxX1 && st.BoxX1 <= st.BoxX2 && st.BoxX2 < fire.W && 0 <= st.BoxY1 && st.BoxY1 <= st.BoxY2 &&
              st.BoxY2 < fire.H)) {
          Error("fire.dat", Loc(nLine, nToken, "BoxX1") + ": the attack box of image " + std::to_string(i) +
                                " is not inside its " + SizeText(fire.W, fire.H) + " picture");
        }
        if (st.Advance <= 0) {
          Warning("fire.dat", Loc(nLine, nToken + 5, "Advance") + ": " + std::to_string(st.Advance) +
                                  ", image " + std::to_string(i) + " does not fly forward");
        }
        m_Folder.CheckPicture(File(std::string(prefixes[p]) + std::to_string(i) + ".bmp"), fire.W, fire.H,
                              "image " + std::to_string(i) + " of " + strWhose, m_Findings);
      }
    }
  }
};

}  // namespace

void CheckCharacters(const std::string& strDir, Findings& findings) {
  ContentFolder folder(strDir);
  for (char c = 'a'; c <= 'l'; ++c) {
    // Each character gets a new checker, and so a new game state, and the try covers building it
    // as well. If one character stops with an exception, the next ones are still checked.
    try {
      CharacterCheck(folder, strDir, c, findings).Run();
    } catch (const std::exception& e) {
      findings.Error(std::string("c") + c + "/", std::string("the character check stopped: ") + e.what());
    }
  }
}
