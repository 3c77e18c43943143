// LoadStage: a new stage for every match, from the folder of the character
// in slot (1, 1), with its back layers, floor layers and item picture. A
// stage whose settings cannot be drawn is refused; a stage picture that
// cannot be loaded ends the program.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "match/match_state.h"
#include "base/game_path.h"
#include "content/stage.h"
#include "match/load_match.h"
#include "media/surface_numbers.h"

namespace {

// Loads one stage picture or closes the game screen with one line on stderr
// naming the picture.
void LoadStagePicture(MatchState& fld, const std::string& strFile, int ddsIndex) {
  const std::string strName = "c" + fld.Stage->Head + "\\" + strFile;
  if (fld.Gfx && IsTrue(fld.Gfx->CreateDDS(fld.Gfx->dd, fld.Stage->Folder + strFile,
                                           static_cast<Integer>(ddsIndex), VbFalse))) {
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
  for (int n = 1; n <= fld.Stage->BackNo; ++n) {
    LoadStagePicture(fld, "bck" + std::to_string(n) + ".bmp", surf::Back(n));
    fld.BackSurf(n) = static_cast<Integer>(surf::Back(n));
  }
  for (int n = 1; n <= fld.Stage->BottomNo; ++n) {
    LoadStagePicture(fld, "btm" + std::to_string(n) + ".bmp", surf::Bottom(n));
    fld.BottomSurf(n) = static_cast<Integer>(surf::Bottom(n));
  }
  LoadStagePicture(fld, "bac.bmp", surf::Item);
  fld.ItemSurf = surf::Item;
}
