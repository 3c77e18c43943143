// The pictures of a match: each slot's sprite sheet (plain and mirrored) and
// face, its projectile images, and the shared effect pictures (shadow,
// sparks, status frame, bars, round-start caption). Slots whose character
// did not change keep their pictures; the effects are loaded once per run.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "match/match_state.h"
#include "base/fixed_string.h"
#include "base/game_path.h"
#include "match/load_match.h"
#include "media/picture_roles.h"
#include "media/surface_numbers.h"

namespace {

// Loads one picture of the match, keeping the part drawn (by default what
// the surface's role draws). A failure is not shown to the player (the
// set-up just stops), but the content maker finds the file on stderr.
bool LoadPicture(MatchState& fld, const std::string& strName, int ddsIndex, bool bFlip,
                 PictureSize keep = PictureSize{}) {
  if (keep.Width == MaxBitmapSide && keep.Height == MaxBitmapSide) keep = RoleOfSurface(ddsIndex).Size;
  if (IsTrue(fld.Gfx->CreateDDS(fld.Gfx->dd, fld.GameFile(strName), static_cast<Integer>(ddsIndex), Flag(bFlip),
                                keep))) {
    return true;
  }
  std::fprintf(stderr, "tagfight: picture %s not loaded: %s\n", DisplayName(strName).c_str(),
               fld.Gfx->LastError().c_str());
  return false;
}

std::string SlotFolder(const MatchState& fld, int side, int member) {
  return "c" + fld.Codes(side, member).Str() + "\\";
}

// Surface numbers of image n of a projectile; a third image has numbers of
// its own, clear of the next slot's pictures and of the effects.
int FireNumber(int nFire, int side, int member, int n) {
  if (n == 3) return nFire == 1 ? surf::Fire1Third(side, member) : surf::Fire2Third(side, member);
  return nFire == 1 ? surf::Fire1(side, member, n) : surf::Fire2(side, member, n);
}

// One projectile of every slot read in this match: "fire" + n or "ffire" + n.
bool LoadProjectileImages(MatchState& fld, int nFire) {
  for (int side = 1; side <= 2; ++side) {
    for (int member = 1; member <= 2; ++member) {
      if (!SlotMustBeRead(fld, side, member)) continue;
      const ProjectileRecord& fire =
          nFire == 1 ? fld.Fighters(side, member).Fire1 : fld.Fighters(side, member).Fire2;
      const std::string strStem = SlotFolder(fld, side, member) + (nFire == 1 ? "fire" : "ffire");
      auto& plain = nFire == 1 ? fld.FireSurf1 : fld.FireSurf2;
      auto& mirror = nFire == 1 ? fld.FireSurf1Mirror : fld.FireSurf2Mirror;
      const int nCount = fire.Count;
      // A projectile is drawn W x H from its image's top left corner (one of
      // no size, never drawn, keeps all); the mirrored copy's left columns
      // are the file's right ones, so it keeps the file's width.
      PictureSize drawn;
      if (fire.W > 0 && fire.H > 0) drawn = {std::min<int>(fire.W, MaxBitmapSide), std::min<int>(fire.H, MaxBitmapSide)};
      const PictureSize drawnMirrored{MaxBitmapSide, drawn.Height};
      for (int n = 1; n <= nCount; ++n) {
        const std::string strName = strStem + std::to_string(n) + ".bmp";
        const int nNumber = FireNumber(nFire, side, member, n);
        if (!LoadPicture(fld, strName, nNumber, false, drawn)) return false;
        plain(side, member, n) = static_cast<Integer>(nNumber);
        if (IsTrue(fire.Mirror)) {
          if (!LoadPicture(fld, strName, nNumber + 1, true, drawnMirrored)) return false;
          mirror(side, member, n) = static_cast<Integer>(nNumber + 1);
        }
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
      const std::string strSheet = strFolder + "spr" + std::to_string(side) + ".bmp";
      if (!LoadPicture(fld, strSheet, surf::Sheet(side, member), false)) return VbFalse;
      fld.SheetSurf(side, member) = static_cast<Integer>(surf::Sheet(side, member));
      if (!LoadPicture(fld, strSheet, surf::SheetMirror(side, member), true)) return VbFalse;
      fld.SheetSurfMirror(side, member) = static_cast<Integer>(surf::SheetMirror(side, member));
      const std::string strFace = strFolder + "face" + std::to_string(side) + ".bmp";
      if (!LoadPicture(fld, strFace, surf::Face(side, member), false)) return VbFalse;
      fld.FaceSurf(side, member) = static_cast<Integer>(surf::Face(side, member));
    }
  }
  return VbTrue;
}

// Projectile 1 of every read slot, then projectile 2; mirrored copies only
// for a projectile whose Mirror flag is set.
Integer LoadFireSurfaces(MatchState& fld) {
  if (!LoadProjectileImages(fld, 1)) return VbFalse;
  if (!LoadProjectileImages(fld, 2)) return VbFalse;
  return VbTrue;
}

// The shared effect pictures, once per run: a failure leaves EffectsLoaded
// False so that the next match tries again.
Integer LoadEffectSurfaces(MatchState& fld) {
  if (IsTrue(fld.EffectsLoaded)) return VbTrue;
  if (!LoadPicture(fld, "logo\\shadow.bmp", surf::Shadow, false)) return VbFalse;
  fld.ShadowSurf = surf::Shadow;
  for (int i = 1; i <= 2; ++i) {
    const std::string strI = std::to_string(i);
    if (!LoadPicture(fld, "logo\\blow" + strI + ".bmp", surf::Blow(i), false)) return VbFalse;
    fld.BlowSurf(i) = static_cast<Integer>(surf::Blow(i));
    if (!LoadPicture(fld, "logo\\bblow" + strI + ".bmp", surf::BigBlow(i), false)) return VbFalse;
    fld.BigBlowSurf(i) = static_cast<Integer>(surf::BigBlow(i));
    if (!LoadPicture(fld, "logo\\fhit" + strI + ".bmp", surf::FireHit(i), false)) return VbFalse;
    fld.FireHitSurf(i) = static_cast<Integer>(surf::FireHit(i));
    for (int j = 1; j <= 2; ++j) {
      if (!LoadPicture(fld, "logo\\hit" + strI + std::to_string(j) + ".bmp", surf::Hit(i, j), false)) {
        return VbFalse;
      }
      fld.HitSurf(i, j) = static_cast<Integer>(surf::Hit(i, j));
    }
  }
  if (!LoadPicture(fld, "logo\\viewer.bmp", surf::Viewer, false)) return VbFalse;
  fld.ViewerSurf = surf::Viewer;
  if (!LoadPicture(fld, "logo\\energy.bmp", surf::Energy, false)) return VbFalse;
  fld.EnergySurf = surf::Energy;
  if (!LoadPicture(fld, "logo\\fight.bmp", surf::FightCaption, false)) return VbFalse;
  fld.FightSurf = surf::FightCaption;
  fld.EffectsLoaded = VbTrue;
  return VbTrue;
}
