// contentcheck --frame-data: the frame data of every move of every character
// of a content folder as Markdown, each character read with the game's own
// loaders and measured against itself as the defender. Move names come from
// the character's optional "moves.txt" (lines "ACTION,NAME", written by the
// content generator); without one, the action's role in the fight names it.
#include "frame_table.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "content/content.h"
#include "content/frame_data.h"
#include "platform/headless_platform.h"
#include "shell/game_state.h"

namespace {

// The lines of moves.txt that parse; anything else is passed over (the
// table is a help, not a check).
std::map<int, std::string> MoveNames(const std::string& strFolder) {
  std::map<int, std::string> names;
  std::ifstream file(strFolder + "moves.txt");
  std::string strLine;
  for (int nLines = 0; nLines < 100 && std::getline(file, strLine); ++nLines) {
    if (!strLine.empty() && strLine.back() == '\r') strLine.pop_back();
    const std::string::size_type nComma = strLine.find(',');
    if (nComma == std::string::npos || nComma == 0 || nComma > 2) continue;
    int nAction = 0;
    bool bNumber = true;
    for (std::string::size_type i = 0; i < nComma; ++i) {
      if (strLine[i] < '0' || strLine[i] > '9') bNumber = false;
      else nAction = nAction * 10 + (strLine[i] - '0');
    }
    std::string strName = strLine.substr(nComma + 1, 40);
    for (char& c : strName)
      if (c == '|' || static_cast<unsigned char>(c) < 0x20) c = ' ';
    if (bNumber && nAction <= 30) names[nAction] = strName;
  }
  return names;
}

std::string Cell(const MoveFrameData& row, int nValue) { return row.Projectile && nValue == 0 ? "-" : std::to_string(nValue); }

void PrintCharacter(const std::string& strDir, char cCode) {
  auto pPlatform = CreateHeadlessPlatform(Script{});
  auto pFld = std::make_unique<frmFld>(*pPlatform);
  frmFld& fld = *pFld;
  fld.AppPath = strDir.empty() || strDir.back() == '/' ? strDir : strDir + "/";
  fld.Codes(1, 1) = std::string(1, cCode);
  fld.Codes(1, 2) = "0";
  fld.Codes(2, 1) = "0";
  fld.Codes(2, 2) = "0";
  const std::string strFolder = std::string("c") + cCode + "/";
  try {
    LoadActions(fld);
    LoadSprites(fld);
    LoadFire(fld);
  } catch (const std::exception& e) {
    std::printf("## %s\n\nnot read: %s\n\n", strFolder.c_str(), e.what());
    return;
  }
  const FighterRecord& f = fld.Fighters(1, 1);
  const Single dScale = fld.DamageScale(1);
  const std::map<int, std::string> names = MoveNames(fld.AppPath + strFolder);
  std::string strName = f.Name.Str();
  while (!strName.empty() && strName.back() == ' ') strName.pop_back();
  std::printf("## %s (%s)\n\n", strName.c_str(), strFolder.substr(0, 2).c_str());
  std::printf("| Action | Move | Startup | Active | Recovery | Damage | On hit | On block |\n");
  std::printf("|---:|---|---:|---:|---:|---:|---:|---:|\n");
  for (int k = 0; k <= 30; ++k) {
    const MoveFrameData row = FrameDataOf(f, f, k, dScale);
    if (!row.Attacks) continue;
    auto it = names.find(k);
    std::string strMove = it != names.end() ? it->second : ActionRole(k);
    if (strMove.empty()) strMove = "action " + std::to_string(k);
    if (row.Projectile && it != names.end()) strMove += k == 15 ? " (super)" : " (projectile)";
    if (!row.Projectile && row.KnocksDown) strMove += " (knocks down)";
    std::printf("| %d | %s | %d | %d | %s | %d | %s | %s |\n", k, strMove.c_str(), row.Startup, row.Active,
                row.Projectile || row.Throw ? "-" : Cell(row, row.Recovery).c_str(), row.Damage,
                AdvantageText(row.OnHit).c_str(), AdvantageText(row.OnBlock).c_str());
  }
  std::printf("\n");
}

}  // namespace

void PrintFrameData(const std::string& strDir) {
  auto pPlatform = CreateHeadlessPlatform(Script{});
  const frmFld defaults(*pPlatform);
  std::printf("# Frame data\n\n"
              "Ticks of %d ms. Startup: ticks from the input to the first attacking frame, that one "
              "included. Active: attacking frames (a projectile: its flight). Recovery: ticks after the "
              "last attacking frame until the fighter can act again. Damage: the first attacking frame's, "
              "with the damage scale. On hit / on block: ticks the attacker can act before the defender "
              "(negative: after), measured against the same character; \"-\" where it depends on the "
              "distance.\n\n",
              static_cast<int>(defaults.FightInterval));
  for (char c = 'a'; c <= 'l'; ++c) PrintCharacter(strDir, c);
}
