// LoadStage: a new stage for every match, from the folder of the character
// in slot (1, 1), with its back layers, floor layers and item picture, each
// kept as far as the stage draws it. A stage whose settings cannot be drawn
// is refused; a stage picture that cannot be loaded, or that would take the
// stage's pictures past their limit, ends the program.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "match/match_state.h"
#include "base/game_path.h"
#include "content/stage.h"
#include "draw/drawn_parts.h"
#include "match/load_match.h"
#include "media/picture_budget.h"
#include "media/picture_roles.h"
#include "media/surface_numbers.h"

namespace {

// Loads one stage picture, keeping the part drawn and counting it against
// the stage's budget, or closes the game screen with one line on stderr
// naming the picture.
void LoadStagePicture(MatchState& fld, PictureBudget& budget, const std::string& strFile, int ddsIndex, PictureSize drawn) {
  const std::string strName = "c" + fld.Stage->Head + "\\" + strFile;
  auto Plan = [&](PictureSize whole, PictureSize& keep, std::string& strFault) {
    keep = KeptPart(whole, drawn);
    return budget.Claim(keep, strFault);
  };
  if (fld.Gfx &&
      IsTrue(fld.Gfx->CreateDDS(fld.Gfx->dd, fld.Stage->Folder + strFile, static_cast<Integer>(ddsIndex), VbFalse, Plan))) {
    return;
  }
  std::fprintf(stderr, "tagfight: stage picture %s cannot be loaded: %s\n", DisplayName(strName).c_str(),
               fld.Gfx ? fld.Gfx->LastError().c_str() : "no graphics layer");
  fld.CloseGameScreen(1);
}

// A stage no match can be played on is an error of back.dat that NewGame
// reports, raised before any of its pictures is opened. A back.dat that
// could not be read says so first (message box "CBack.Init").
void RefuseBrokenStage(const MatchState& fld) {
  const std::vector<StageFault> faults = StageFaults(*fld.Stage);
  if (faults.empty()) return;
  const StageFault& fault = faults.front();
  throw VbError(fault.Code, DisplayName("c" + fld.Stage->Head + "\\back.dat") + " line 1 token " +
                                std::to_string(fault.Token) + ": " + fault.Text + "; the stage cannot be played");
}

}  // namespace

void LoadStage(MatchState& fld) {
  fld.Stage = std::make_unique<CBack>();
  fld.Stage->Init(fld.Sys, fld.AppPath, fld.Codes(1, 1).Str());
  RefuseBrokenStage(fld);
  PictureBudget budget("the stage of " + fld.Stage->Head, MaxStagePictureBytes);
  for (int n = 1; n <= fld.Stage->BackNo; ++n) {
    LoadStagePicture(fld, budget, "bck" + std::to_string(n) + ".bmp", surf::Back(n), RoleOfSurface(surf::Back(n)).Size);
    fld.BackSurf(n) = static_cast<Integer>(surf::Back(n));
  }
  for (int n = 1; n <= fld.Stage->BottomNo; ++n) {
    LoadStagePicture(fld, budget, "btm" + std::to_string(n) + ".bmp", surf::Bottom(n), DrawnFloorPart(*fld.Stage, n));
    fld.BottomSurf(n) = static_cast<Integer>(surf::Bottom(n));
  }
  LoadStagePicture(fld, budget, "bac.bmp", surf::Item, DrawnItemPart(*fld.Stage));
  fld.ItemSurf = surf::Item;
}
