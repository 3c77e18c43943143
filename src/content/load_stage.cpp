// LoadStage: a new stage for every match, from the folder of the character
// in slot (1, 1), with its back layers, floor layers and item picture. A
// stage picture that cannot be loaded ends the program.
#include <cstdio>
#include <memory>
#include <string>

#include "base/game_path.h"
#include "content/content.h"
#include "content/stage.h"
#include "media/surface_numbers.h"
#include "shell/game_state.h"

namespace {

constexpr int MaxLayers = 2;  // surfaces 1, 2 and 6, 7

// Loads one stage picture or closes the game screen with one line on stderr
// naming the picture.
void LoadStagePicture(frmFld& fld, const std::string& strFile, int ddsIndex) {
  const std::string strName = "c" + fld.Stage->Head + "\\" + strFile;
  if (fld.Gfx && IsTrue(fld.Gfx->CreateDDS(fld.Gfx->dd, fld.Stage->Folder + strFile,
                                           static_cast<Integer>(ddsIndex), VbFalse))) {
    return;
  }
  std::fprintf(stderr, "tagfight: stage picture %s cannot be loaded: %s\n", DisplayName(strName).c_str(),
               fld.Gfx ? fld.Gfx->LastError().c_str() : "no graphics layer");
  fld.CloseGameScreen(1);
}

// More layers than the surfaces have room for is an error of back.dat that
// NewGame reports; it is raised before any picture of that layer is opened.
void CheckLayerCount(const frmFld& fld, int nCount, int nToken, const char* szWhat) {
  if (nCount <= MaxLayers) return;
  throw VbError(VbErrorCode::SubscriptOutOfRange,
                DisplayName("c" + fld.Stage->Head + "\\back.dat") + " line 1 token " + std::to_string(nToken) +
                    ": " + std::to_string(nCount) + " " + szWhat + " pictures, at most " +
                    std::to_string(MaxLayers));
}

}  // namespace

void LoadStage(frmFld& fld) {
  fld.Stage = std::make_unique<CBack>();
  fld.Stage->Init(fld.Sys, fld.AppPath, fld.Codes(1, 1).Str());
  CheckLayerCount(fld, fld.Stage->BackNo, 1, "back");
  for (int n = 1; n <= fld.Stage->BackNo; ++n) {
    LoadStagePicture(fld, "bck" + std::to_string(n) + ".bmp", surf::Back(n));
    fld.BackSurf(n) = static_cast<Integer>(surf::Back(n));
  }
  CheckLayerCount(fld, fld.Stage->BottomNo, 2, "floor");
  for (int n = 1; n <= fld.Stage->BottomNo; ++n) {
    LoadStagePicture(fld, "btm" + std::to_string(n) + ".bmp", surf::Bottom(n));
    fld.BottomSurf(n) = static_cast<Integer>(surf::Bottom(n));
  }
  LoadStagePicture(fld, "bac.bmp", surf::Item);
  fld.ItemSurf = surf::Item;
}
