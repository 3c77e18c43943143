// The pictures of a match: each slot's sprite sheet (plain and mirrored) and
// face, its projectile images, and the shared effect pictures (shadow,
// sparks, status frame, bars, round-start caption). Slots whose character
// did not change keep their pictures; the effects are loaded once per run.
// Of a character's pictures only the part its data files can draw is kept
// (draw/drawn_parts.h), within the memory one character may take.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "match/match_state.h"
#include "base/fixed_string.h"
#include "base/game_path.h"
#include "draw/drawn_parts.h"
#include "match/load_match.h"
#include "media/picture_budget.h"
#include "media/picture_roles.h"
#include "media/surface_numbers.h"

namespace {

// Loads one picture of the match with the part kept chosen by plan. A
// failure is not shown to the player (the set-up just stops), but the
// content maker finds the file on stderr.
bool LoadPicture(MatchState& fld, const std::string& strName, int ddsIndex, bool bFlip, const vbdd::PartPlan& plan) {
  if (IsTrue(fld.Gfx->CreateDDS(fld.Gfx->dd, fld.GameFile(strName), static_cast<Integer>(ddsIndex), Flag(bFlip),
                                plan))) {
    return true;
  }
  std::fprintf(stderr, "tagfight: picture %s not loaded: %s\n", DisplayName(strName).c_str(),
               fld.Gfx->LastError().c_str());
  return false;
}

// The same keeping what the surface's role draws.
bool LoadPicture(MatchState& fld, const std::string& strName, int ddsIndex) {
  const PictureSize keep = RoleOfSurface(ddsIndex).Size;
  return LoadPicture(fld, strName, ddsIndex, false, [keep](PictureSize, PictureSize& kept, std::string&) {
    kept = keep;
    return true;
  });
}

// The parts kept of a picture of size whole that is drawn plain from its
// top left part plain and, when it has a mirrored surface, mirrored from
// the top left part mirrored of its mirror image. Parts that together are
// as wide as the picture are widened to its whole width and held once by
// both surfaces; otherwise the plain surface keeps the picture's left
// columns and the mirrored one its right ones.
struct PictureParts {
  PictureSize Plain, Mirrored;
  bool Shared = false;
};
PictureParts PartsOf(PictureSize whole, PictureSize plain, const PictureSize* pMirrored) {
  PictureParts parts{KeptPart(whole, plain), {}, false};
  if (!pMirrored) return parts;
  parts.Mirrored = KeptPart(whole, *pMirrored);
  if (parts.Plain.Width + parts.Mirrored.Width >= whole.Width) {
    parts.Plain = parts.Mirrored = PictureSize{whole.Width, std::max(parts.Plain.Height, parts.Mirrored.Height)};
    parts.Shared = true;
  }
  return parts;
}

// Loads a picture drawn plain as plain into nPlain and, with pMirrored, its
// mirror image drawn as *pMirrored into nMirrored, counting the parts kept
// against the character's budget (a part both surfaces share once).
bool LoadDrawnPicture(MatchState& fld, PictureBudget& budget, const std::string& strName, int nPlain, PictureSize plain,
                      const PictureSize* pMirrored, int nMirrored = 0) {
  auto PlainPlan = [&](PictureSize whole, PictureSize& keep, std::string& strFault) {
    keep = PartsOf(whole, plain, pMirrored).Plain;
    return budget.Claim(keep, strFault);
  };
  if (!LoadPicture(fld, strName, nPlain, false, PlainPlan)) return false;
  if (!pMirrored) return true;
  auto MirroredPlan = [&](PictureSize whole, PictureSize& keep, std::string& strFault) {
    const PictureParts parts = PartsOf(whole, plain, pMirrored);
    keep = parts.Mirrored;
    // Held by the plain surface already.
    const SurfaceEntry& held = fld.Gfx->Surface(nPlain);
    if (parts.Shared && held.width == keep.Width && held.height == keep.Height) return true;
    return budget.Claim(keep, strFault);
  };
  return LoadPicture(fld, strName, nMirrored, true, MirroredPlan);
}

std::string SlotFolder(const MatchState& fld, int side, int member) {
  return "c" + fld.Codes(side, member).Str() + "\\";
}

// The budget of the character in a slot, empty.
PictureBudget SlotBudget(const MatchState& fld, int side, int member) {
  return PictureBudget("character " + fld.Codes(side, member).Str(), MaxCharacterPictureBytes);
}

// The pixels a slot's sheets and face hold, each buffer once.
std::uint64_t HeldBySheetsAndFace(const MatchState& fld, int side, int member) {
  const SurfaceEntry& sheet = fld.Gfx->Surface(surf::Sheet(side, member));
  const SurfaceEntry& mirror = fld.Gfx->Surface(surf::SheetMirror(side, member));
  std::uint64_t nBytes = sheet.Pixels.size() + fld.Gfx->Surface(surf::Face(side, member)).Pixels.size();
  if (mirror.Pixels.data() != sheet.Pixels.data()) nBytes += mirror.Pixels.size();
  return nBytes;
}

// Surface numbers of image n of a projectile; a third image has numbers of
// its own, clear of the next slot's pictures and of the effects.
int FireNumber(int nFire, int side, int member, int n) {
  if (n == 3) return nFire == 1 ? surf::Fire1Third(side, member) : surf::Fire2Third(side, member);
  return nFire == 1 ? surf::Fire1(side, member, n) : surf::Fire2(side, member, n);
}

// One projectile of every slot read in this match: "fire" + n or "ffire" + n,
// counted against the slot's budget.
bool LoadProjectileImages(MatchState& fld, int nFire, PictureBudget* (&budgets)[2][2]) {
  for (int side = 1; side <= 2; ++side) {
    for (int member = 1; member <= 2; ++member) {
      if (!SlotMustBeRead(fld, side, member)) continue;
      PictureBudget& budget = *budgets[side - 1][member - 1];
      const ProjectileRecord& fire =
          nFire == 1 ? fld.Fighters(side, member).Fire1 : fld.Fighters(side, member).Fire2;
      const std::string strStem = SlotFolder(fld, side, member) + (nFire == 1 ? "fire" : "ffire");
      auto& plain = nFire == 1 ? fld.FireSurf1 : fld.FireSurf2;
      auto& mirror = nFire == 1 ? fld.FireSurf1Mirror : fld.FireSurf2Mirror;
      const int nCount = fire.Count;
      const bool bMirror = IsTrue(fire.Mirror);
      for (int n = 1; n <= nCount; ++n) {
        const std::string strName = strStem + std::to_string(n) + ".bmp";
        const int nNumber = FireNumber(nFire, side, member, n);
        const PictureSize drawn = DrawnProjectilePart(fire);
        if (!LoadDrawnPicture(fld, budget, strName, nNumber, drawn, bMirror ? &drawn : nullptr, nNumber + 1))
          return false;
        plain(side, member, n) = static_cast<Integer>(nNumber);
        if (bMirror) mirror(side, member, n) = static_cast<Integer>(nNumber + 1);
      }
    }
  }
  return true;
}

}  // namespace

// Creates the graphics layer when there is none yet, then loads the sheets
// and faces of the slots whose character changed ("a".."l" only: an empty or
// blank slot keeps what its numbers hold).
Integer LoadFighterSurfaces(MatchState& fld) {
  if (!fld.Gfx) {
    fld.Gfx = std::make_unique<vbdd>(fld.Sys);
    if (!IsTrue(fld.Gfx->Init(fld.GameFile("logo\\pallete.bmp")))) {
      std::fprintf(stderr, "tagfight: the display cannot be opened with logo/pallete.bmp: %s\n",
                   fld.Gfx->LastError().c_str());
      fld.CloseGameScreen(1);
    }
  }
  for (int side = 1; side <= 2; ++side) {
    for (int member = 1; member <= 2; ++member) {
      FixedString<1>& prevCode = fld.PrevFighters(side, member).Code;
      FixedString<1>& code = fld.Codes(side, member);
      prevCode = prevCode.Trimmed();
      code = code.Trimmed();
      const char c = code[0];
      if (prevCode == code || c < 'a' || c > 'l') continue;
      const std::string strFolder = SlotFolder(fld, side, member);
      PictureBudget budget = SlotBudget(fld, side, member);
      const std::string strSheet = strFolder + "spr" + std::to_string(side) + ".bmp";
      const SheetParts drawn = DrawnSheetParts(fld.Fighters(side, member));
      if (!LoadDrawnPicture(fld, budget, strSheet, surf::Sheet(side, member), drawn.Plain, &drawn.Mirrored,
                            surf::SheetMirror(side, member)))
        return VbFalse;
      fld.SheetSurf(side, member) = static_cast<Integer>(surf::Sheet(side, member));
      fld.SheetSurfMirror(side, member) = static_cast<Integer>(surf::SheetMirror(side, member));
      const std::string strFace = strFolder + "face" + std::to_string(side) + ".bmp";
      if (!LoadDrawnPicture(fld, budget, strFace, surf::Face(side, member), RoleOfSurface(surf::Face(side, member)).Size,
                            nullptr))
        return VbFalse;
      fld.FaceSurf(side, member) = static_cast<Integer>(surf::Face(side, member));
    }
  }
  return VbTrue;
}

// Projectile 1 of every read slot, then projectile 2; mirrored copies only
// for a projectile whose Mirror flag is set.
Integer LoadFireSurfaces(MatchState& fld) {
  // Each slot's budget starts with what its sheets and face hold.
  std::vector<PictureBudget> slots;
  slots.reserve(4);
  PictureBudget* budgets[2][2] = {};
  for (int side = 1; side <= 2; ++side) {
    for (int member = 1; member <= 2; ++member) {
      slots.push_back(SlotBudget(fld, side, member));
      if (fld.Gfx) slots.back().Add(HeldBySheetsAndFace(fld, side, member));
      budgets[side - 1][member - 1] = &slots.back();
    }
  }
  if (!LoadProjectileImages(fld, 1, budgets)) return VbFalse;
  if (!LoadProjectileImages(fld, 2, budgets)) return VbFalse;
  return VbTrue;
}

// The shared effect pictures, once per run: a failure leaves EffectsLoaded
// False so that the next match tries again.
Integer LoadEffectSurfaces(MatchState& fld) {
  if (IsTrue(fld.EffectsLoaded)) return VbTrue;
  if (!LoadPicture(fld, "logo\\shadow.bmp", surf::Shadow)) return VbFalse;
  fld.ShadowSurf = surf::Shadow;
  for (int i = 1; i <= 2; ++i) {
    const std::string strI = std::to_string(i);
    if (!LoadPicture(fld, "logo\\blow" + strI + ".bmp", surf::Blow(i))) return VbFalse;
    fld.BlowSurf(i) = static_cast<Integer>(surf::Blow(i));
    if (!LoadPicture(fld, "logo\\bblow" + strI + ".bmp", surf::BigBlow(i))) return VbFalse;
    fld.BigBlowSurf(i) = static_cast<Integer>(surf::BigBlow(i));
    if (!LoadPicture(fld, "logo\\fhit" + strI + ".bmp", surf::FireHit(i))) return VbFalse;
    fld.FireHitSurf(i) = static_cast<Integer>(surf::FireHit(i));
    for (int j = 1; j <= 2; ++j) {
      if (!LoadPicture(fld, "logo\\hit" + strI + std::to_string(j) + ".bmp", surf::Hit(i, j))) {
        return VbFalse;
      }
      fld.HitSurf(i, j) = static_cast<Integer>(surf::Hit(i, j));
    }
  }
  if (!LoadPicture(fld, "logo\\viewer.bmp", surf::Viewer)) return VbFalse;
  fld.ViewerSurf = surf::Viewer;
  if (!LoadPicture(fld, "logo\\energy.bmp", surf::Energy)) return VbFalse;
  fld.EnergySurf = surf::Energy;
  if (!LoadPicture(fld, "logo\\fight.bmp", surf::FightCaption)) return VbFalse;
  fld.FightSurf = surf::FightCaption;
  fld.EffectsLoaded = VbTrue;
  return VbTrue;
}
