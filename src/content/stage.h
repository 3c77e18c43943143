// The stage CBack: settings read from "back.dat" in the folder of the
// character in slot (1, 1), the floor scroll BottomX (the camera) and the
// moving item or flash. The drawing calls BottomXUp and ItemPosUpdate once
// per picture and reads the public members.
#pragma once

#include <string>
#include <vector>

#include "base/vb_error.h"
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

// One reason why a stage cannot be played: the back.dat token it is about
// (1..12), the error it raises and what is wrong, e.g. "0 back pictures,
// must be 1 or 2".
struct StageFault {
  int Token = 0;
  VbErrorCode Code = VbErrorCode::InvalidProcedureCall;
  std::string Text;
};

// The settings of a stage that no match can be played on: no back picture
// (or more than the surfaces hold), not exactly the two floor pieces the
// floor is drawn from, or a negative floor or item size. Every picture of
// such a stage would fail to draw and hold the fight. LoadStage refuses
// these stages and the content checker reports them; both ask here.
std::vector<StageFault> StageFaults(const CBack& stage);
