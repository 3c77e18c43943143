// The stage CBack: settings read from "back.dat" in the folder of the
// character in slot (1, 1), the floor scroll BottomX (the camera) and the
// moving item or flash. The drawing calls BottomXUp and ItemPosUpdate once
// per picture and reads the public members.
#pragma once

#include <string>

#include "base/vb_types.h"

class Platform;

class CBack {
 public:
  Integer Flash = VbFalse;
  Integer ItemX = 0;
  Integer ItemY = 0;
  Integer ItemW = 0, ItemH = 0;
  Integer BottomX = 160;
  std::string Head;
  Integer BottomW = 0, BottomH = 0;
  Integer BackNo = 0, BottomNo = 0;
  Integer BottomNow = 1, BackNow = 1;
  Integer ItemDir = 1;
  Integer ItemBounce = VbFalse;
  Integer ItemRows = 0;
  Integer ItemRow = 0;
  Integer ItemWait = 0;
  Integer ItemBaseY = 0;
  Integer ItemSpeedX = 0;
  Integer ItemSpeedY = 0;
  Integer ItemDelay = 0;
  std::string Folder;

  // Reads "back.dat" of the stage folder of character PHead under strAppPath.
  // An error shows the message box "CBack.Init" with the error's text (which
  // names the file, line and token) and keeps what was read so far.
  void Init(Platform& platform, const std::string& strAppPath, const std::string& PHead);
  // Moves the camera toward the fighters' midpoint, at most 70 pixels.
  void BottomXUp(Integer XPos0, Integer XPos1);
  // Advances the item (or the flash) by one tick.
  void ItemPosUpdate();
};
