// Checks of the twelve stages: each character folder's back.dat (twelve
// numbers that the stage reader accepts, settings the game can play on
// (the same rule the game refuses stages by), a floor and an item that are
// ever shown) and its pictures (the back picture drawn 640 x 480, floor pieces
// wide enough for the two blits of the scrolling floor, the item at least
// ItemW x ItemH, a flash picture that covers the screen).
#include <algorithm>
#include <array>
#include <exception>
#include <string>
#include <vector>

#include "base/vb_error.h"
#include "check_common.h"
#include "content/data_file_reader.h"
#include "content/stage.h"
#include "draw/drawn_parts.h"
#include "media/picture_roles.h"
#include "media/surface_numbers.h"

namespace {

enum Token { BackNo, BottomNo, BottomW, BottomH, ItemW, ItemH, ItemBaseY, ItemSpeedX, ItemSpeedY, ItemDelay,
             ItemRows, ItemBounce, TokenCount };

const char* const TokenNames[TokenCount] = {"BackNo",     "BottomNo",   "BottomW",   "BottomH",
                                            "ItemW",      "ItemH",      "ItemBaseY", "ItemSpeedX",
                                            "ItemSpeedY", "ItemDelay",  "ItemRows",  "ItemBounce"};

std::string Where(int nToken) {
  return "line 1 token " + std::to_string(nToken + 1) + " (" + TokenNames[nToken] + ")";
}

// Reads the twelve tokens the way the stage reader does; false after a finding.
bool ReadBackDat(const std::string& strDir, const std::string& strName, std::array<int, TokenCount>& values,
                 Findings& findings) {
  std::string strAppPath = strDir;
  if (!strAppPath.empty() && strAppPath.back() != '/') strAppPath += '/';
  try {
    DataFileReader reader(strAppPath, strName);
    reader.NextLine();
    for (int t = 0; t < TokenCount; ++t) values[t] = reader.Number();
    return true;
  } catch (const VbError& e) {
    std::string strText = e.Description();
    if (!e.Where().empty()) strText = e.Where() + ": " + strText;
    findings.Error(strName, strText);
  } catch (const std::exception& e) {
    findings.Error(strName, std::string("the stage reader failed: ") + e.what());
  }
  return false;
}

void CheckItemMotion(const std::string& strName, const std::array<int, TokenCount>& v, Findings& findings) {
  if (v[ItemDelay] == 0) {
    // Flash mode: the picture is put at (0, 0) while the camera is within 10
    // pixels of ItemSpeedX.
    if (v[ItemSpeedX] < -10 || v[ItemSpeedX] > 330) {
      findings.Warning(strName, Where(ItemSpeedX) + ": the flash fires at camera position " +
                                    std::to_string(v[ItemSpeedX]) + ", which the camera (0..320) never reaches");
    }
    return;
  }
  if (v[ItemDelay] < 0) {
    findings.Warning(strName, Where(ItemDelay) + ": a negative wait never counts down to a pass");
  }
  if (v[ItemSpeedX] == 0) {
    findings.Warning(strName, Where(ItemSpeedX) + ": 0, the item never crosses the screen");
  }
  if (v[ItemRows] < 0) {
    findings.Warning(strName, Where(ItemRows) + ": negative; the passes fly ever higher");
  } else if (v[ItemBaseY] - 40 * v[ItemRows] <= 0) {
    findings.Warning(strName, Where(ItemBaseY) + ": the lowest pass starts at height " +
                                  std::to_string(v[ItemBaseY] - 40 * v[ItemRows]) + " and is never shown");
  }
  if (v[ItemW] == 0 || v[ItemH] == 0) {
    findings.Warning(strName, Where(v[ItemW] == 0 ? ItemW : ItemH) + ": 0, the item is never shown");
  }
}

void CheckStage(ContentFolder& folder, const std::string& strDir, char cCode, Findings& findings) {
  const std::string strFolder = std::string("c") + cCode + "/";
  const std::string strName = strFolder + "back.dat";
  if (!folder.Exists(strName)) {
    findings.Error(strName, "missing: a match with this character in slot (1, 1) has no stage");
    return;
  }
  std::array<int, TokenCount> v{};
  if (!ReadBackDat(strDir, strName, v, findings)) return;

  // What the game refuses to play on, asked where the game asks.
  CBack stage;
  stage.BackNo = static_cast<Integer>(v[BackNo]);
  stage.BottomNo = static_cast<Integer>(v[BottomNo]);
  stage.BottomH = static_cast<Integer>(v[BottomH]);
  stage.ItemW = static_cast<Integer>(v[ItemW]);
  stage.ItemH = static_cast<Integer>(v[ItemH]);
  const std::vector<StageFault> faults = StageFaults(stage);
  for (const StageFault& fault : faults) findings.Error(strName, Where(fault.Token - 1) + ": " + fault.Text);
  const bool bCounts = faults.empty();
  if (v[BottomH] == 0) {
    findings.Warning(strName, Where(BottomH) + ": 0, the floor is never shown");
  } else if (v[BottomH] > 480) {
    findings.Warning(strName, Where(BottomH) + ": " + std::to_string(v[BottomH]) +
                                  ", taller than the screen; its top rows are never shown");
  } else if (v[BottomH] > 0 && v[BottomH] < 40) {
    findings.Warning(strName, Where(BottomH) + ": the floor ends above the fighters' feet (y 440)");
  }
  CheckItemMotion(strName, v, findings);
  if (!bCounts) return;

  folder.CheckPicture(strFolder + "bck1.bmp", 640, 480, "stage back picture", findings);
  for (int n = 2; n <= v[BackNo]; ++n) {
    folder.CheckPicture(strFolder + "bck" + std::to_string(n) + ".bmp", 1, 1, "stage back layer", findings);
  }
  // The floor scrolls with the camera BottomX = 0..320: piece 1 is drawn from
  // x BottomX, 481 - BottomX wide, piece 2 from x 0, BottomX + 160 wide.
  folder.CheckPicture(strFolder + "btm1.bmp", 481, v[BottomH], "floor, stage x 0..480", findings);
  if (v[BottomNo] >= 2) folder.CheckPicture(strFolder + "btm2.bmp", 480, v[BottomH], "floor, stage x 480..959", findings);
  const bool bFlash = v[ItemDelay] == 0;
  if (bFlash && (v[ItemW] < 640 || v[ItemH] < 480)) {
    findings.Warning(strName, Where(v[ItemW] < 640 ? ItemW : ItemH) + ": the flash is drawn " +
                                  SizeText(v[ItemW], v[ItemH]) +
                                  " at (0, 0) without the floor; it should cover the whole 640 x 480 screen");
  }
  folder.CheckPicture(strFolder + "bac.bmp", std::max(1, v[ItemW]), std::max(1, v[ItemH]),
                      bFlash ? "flash picture" : "stage item", findings);
  // The parts kept, counted as the game's stage loader counts them.
  PictureBudget budget(std::string("the stage of ") + cCode, MaxStagePictureBytes);
  bool bFits = true;
  for (int n = 1; n <= stage.BackNo && bFits; ++n)
    bFits = folder.ClaimPicture(strFolder + "bck" + std::to_string(n) + ".bmp", RoleOfSurface(surf::Back(n)).Size,
                                nullptr, budget, findings);
  for (int n = 1; n <= stage.BottomNo && bFits; ++n)
    bFits = folder.ClaimPicture(strFolder + "btm" + std::to_string(n) + ".bmp", DrawnFloorPart(stage, n), nullptr,
                                budget, findings);
  if (bFits) folder.ClaimPicture(strFolder + "bac.bmp", DrawnItemPart(stage), nullptr, budget, findings);
}

}  // namespace

void CheckStages(const std::string& strDir, Findings& findings) {
  ContentFolder folder(strDir);
  for (char c = 'a'; c <= 'l'; ++c) CheckStage(folder, strDir, c, findings);
}
