// The stage CBack: its settings from "back.dat", the floor scroll that
// follows the fighters, and the moving item or the flash.
#include <cstdlib>
#include <string>

#include "base/fixed_string.h"
#include "base/vb_math.h"
#include "content/data_file_reader.h"
#include "content/stage.h"
#include "platform/platform.h"

// Reads the twelve settings of back.dat. An error is shown in the message
// box "CBack.Init" and keeps what was stored before it; the item is then not
// placed either.
void CBack::Init(Platform& platform, const std::string& strAppPath, const std::string& PHead) {
  try {
    Head = TrimSpaces(PHead);
    Folder = strAppPath + "c" + Head + "\\";
    DataFileReader reader(strAppPath, "c" + Head + "\\back.dat");
    reader.NextLine();
    BackNo = reader.Number();
    BottomNo = reader.Number();
    BottomW = reader.Number();
    BottomH = reader.Number();
    ItemW = reader.Number();
    ItemH = reader.Number();
    ItemBaseY = reader.Number();
    ItemSpeedX = reader.Number();
    ItemSpeedY = reader.Number();
    ItemDelay = reader.Number();
    ItemRows = reader.Number();
    ItemBounce = reader.FlagToken();

    ItemWait = ItemDelay;
    if (ItemDelay == 0) Flash = VbTrue;
    ItemX = ItemSpeedX < 0 ? Integer{639} : ToInteger(1 - ItemW);  // just off the side it comes from
    ItemY = 0;
  } catch (const VbError& e) {
    platform.MessageBox("CBack.Init", e.what());
  }
}

// Moves the floor scroll toward the fighters' midpoint less 270, at most 70
// pixels a picture, and keeps it within 0..320.
void CBack::BottomXUp(Integer XPos0, Integer XPos1) {
  int nTarget = CInt((static_cast<double>(XPos0) + XPos1) / 2.0 - 270.0);
  if (std::abs(BottomX - nTarget) > 70) nTarget = nTarget < BottomX ? BottomX - 70 : BottomX + 70;
  if (nTarget < 0) nTarget = 0;
  if (nTarget > 320) nTarget = 320;
  BottomX = static_cast<Integer>(nTarget);
}

// One tick of the item. A flash stage shows the flash picture for two ticks
// whenever the floor scroll enters the window of 10 pixels around the
// trigger point, and is armed again only once the scroll has left it. A
// moving item crosses the screen, waits ItemDelay ticks, and comes again 40
// pixels lower each pass until ItemRows is reached.
void CBack::ItemPosUpdate() {
  if (IsTrue(Flash)) {
    if (BottomX > ItemSpeedX - 11 && BottomX < ItemSpeedX + 11) {
      if (ItemWait == -10) ItemWait = 2;
      if (ItemWait != 0) {
        ItemX = 0;
        ItemY = 480;
        ItemWait = ToInteger(ItemWait - 1);
        return;
      }
    } else {
      ItemWait = -10;
    }
    ItemY = 0;
    return;
  }

  if (ItemWait > 0) {
    --ItemWait;
    return;
  }
  if (ItemY > 0) {
    ItemY = ToInteger(ItemY + ItemSpeedY);
  } else {
    ItemY = ToInteger(ItemBaseY - 40 * ItemRow);
    ItemRow = ToInteger(ItemRow + 1);
    if (ItemRow > ItemRows) ItemRow = 0;
  }
  const int nStep = ItemDir * ItemSpeedX;
  ItemX = ToInteger(ItemX + nStep);
  if (nStep < 0) {
    if (ItemX + ItemW < 0) {
      ItemWait = ItemDelay;
      if (IsTrue(ItemBounce)) {
        ItemX = ToInteger(1 - ItemW);
        ItemDir = ToInteger(-ItemDir);
      } else {
        ItemX = 639;
      }
      ItemY = 0;
    }
  } else if (ItemX >= 640) {
    ItemWait = ItemDelay;
    if (IsTrue(ItemBounce)) {
      ItemX = 639;
      ItemDir = ToInteger(-ItemDir);
    } else {
      ItemX = ToInteger(1 - ItemW);
    }
    ItemY = 0;
  }
}

std::vector<StageFault> StageFaults(const CBack& stage) {
  std::vector<StageFault> faults;
  auto Count = [](Integer n, const char* szWhat) { return std::to_string(n) + " " + szWhat; };
  if (stage.BackNo > 2) {
    faults.push_back({1, VbErrorCode::SubscriptOutOfRange, Count(stage.BackNo, "back pictures, at most 2")});
  } else if (stage.BackNo < 1) {
    faults.push_back({1, VbErrorCode::InvalidProcedureCall,
                      Count(stage.BackNo, "back pictures, at least 1 (bck1.bmp is drawn behind every fight)")});
  }
  if (stage.BottomNo > 2) {
    faults.push_back({2, VbErrorCode::SubscriptOutOfRange, Count(stage.BottomNo, "floor pictures, at most 2")});
  } else if (stage.BottomNo < 2) {
    faults.push_back({2, VbErrorCode::InvalidProcedureCall,
                      Count(stage.BottomNo, "floor pictures, must be 2 (the floor is drawn from btm1.bmp and "
                                            "btm2.bmp side by side)")});
  }
  const struct {
    int Token;
    Integer Value;
    const char* Name;
  } sizes[] = {{4, stage.BottomH, "floor height"}, {5, stage.ItemW, "item width"}, {6, stage.ItemH, "item height"}};
  for (const auto& size : sizes) {
    if (size.Value < 0) {
      faults.push_back({size.Token, VbErrorCode::InvalidProcedureCall,
                        std::string(size.Name) + " " + std::to_string(size.Value) + ", must not be negative"});
    }
  }
  return faults;
}
