// Placeholder definitions until this subsystem lands; its owner deletes this file.
#include "content/content.h"
#include "content/stage.h"
#include "shell/game_state.h"
// Swapping moves the whole line out uncut, commas included, and leaves strLine empty, so a second
// call returns "".
std::string NextToken(std::string& strLine) { std::string s; s.swap(strLine); return s; }
void LoadActions(frmFld&) {}
void LoadSprites(frmFld&) {}
void LoadFire(frmFld&) {}
// VbFalse counts as a failed load: a set-up that tests it with IsTrue stops there.
Integer LoadFighterSurfaces(frmFld&) { return VbFalse; }
Integer LoadFireSurfaces(frmFld&) { return VbFalse; }
Integer LoadEffectSurfaces(frmFld&) { return VbFalse; }
void LoadStage(frmFld&) {}
// Copies live state as well as character data; taken before the loads, it would make a changed
// slot look unchanged.
void SnapshotFighters(frmFld& fld) { fld.PrevFighters = fld.Fighters; }
// Leaves fld untouched; 1 is also the result of a set-up stopped by a picture.
Integer NewGame(frmFld&, const std::string&, const std::string&, const std::string&, const std::string&, Integer, Integer) { return 1; }
void CBack::Init(Platform&, const std::string&, const std::string&) {}
void CBack::BottomXUp(Integer, Integer) {}
void CBack::ItemPosUpdate() {}
