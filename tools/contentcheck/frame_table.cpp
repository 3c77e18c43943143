// contentcheck --frame-data: the frame data of every move of every character
// of a content folder as Markdown, each character read with the game's own
// loaders and measured against itself as the defender. Move names come from
// the character's optional "moves.txt" (lines "ACTION,NAME", written by the
// content generator); without one, the action's role in the fight names it.
#include "frame_table.h"

#include <cstdio>
#include <exception>
#include <map>
#include <memory>
#include <string>

#include "app/game_state.h"
#include "content/content.h"
#include "content/frame_data.h"
#include "match/load_match.h"
#include "match/new_game.h"
#include "platform/headless_platform.h"

namespace {

// Only a projectile's zero turns into "-"; for other moves 0 is a real count and is printed.
std::string Cell(const MoveFrameData& row, int nValue) { return row.Projectile && nValue == 0 ? "-" : std::to_string(nValue); }

void PrintCharacter(const std::string& strDir, char cCode) {
  // The platform must outlive the game state built on it, so it is declared first and destroyed
  // last.
  auto pPlatform = CreateHeadlessPlatform(Script{});
  auto pFld = std::make_unique<frmFld>(*pPlatform);
  frmFld& fld = *pFld;
  fld.AppPath = strDir.empty() || strDir.back() == '/' ? strDir : strDir + "/";
  // The character goes into slot (1, 1), the one whose fighter record and damage scale are read
  // below; the other three slots get "0".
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
    // A character that fails to load still gets its heading, with the reason under it, and the
    // remaining characters are printed as usual.
    std::printf("## %s\n\nnot read: %s\n\n", strFolder.c_str(), e.what());
    return;
  }
  const FighterRecord& f = fld.Fighters(1, 1);
  const Single dScale = fld.DamageScale(1);
  const std::map<int, std::string> names = ReadMoveNames(fld.AppPath + strFolder + "moves.txt");
  std::string strName = f.Name.Str();
  while (!strName.empty() && strName.back() == ' ') strName.pop_back();
  std::printf("## %s (%s)\n\n", strName.c_str(), strFolder.substr(0, 2).c_str());
  std::printf("| Action | Move | Startup | Active | Recovery | Damage | On hit | On block |\n");
  std::printf("|---:|---|---:|---:|---:|---:|---:|---:|\n");
  for (int k = 0; k <= 30; ++k) {
    // The same record serves as attacker and defender, so the advantage figures do not depend on
    // any other character.
    const MoveFrameData row = FrameDataOf(f, f, k, dScale);
    if (!row.Attacks) continue;
    auto it = names.find(k);
    // A name from the file wins over the action's role, and an empty result from either falls back
    // to the number, such as "action 7".
    std::string strMove = it != names.end() ? it->second : ActionRole(k);
    if (strMove.empty()) strMove = "action " + std::to_string(k);
    // This suffix is added only to names from the file: "Ball" at action 15 becomes "Ball
    // (super)", at any other projectile action "Ball (projectile)".
    if (row.Projectile && it != names.end()) strMove += k == 15 ? " (super)" : " (projectile)";
    if (!row.Projectile && row.KnocksDown) strMove += " (knocks down)";
    // Projectiles and throws show "-" for recovery. The temporary strings behind the c_str() calls
    // live until the whole printf call ends, so they must stay inside it.
    std::printf("| %d | %s | %d | %d | %s | %d | %s | %s |\n", k, strMove.c_str(), row.Startup, row.Active,
                row.Projectile || row.Throw ? "-" : Cell(row, row.Recovery).c_str(), row.Damage,
                AdvantageText(row.OnHit).c_str(), AdvantageText(row.OnBlock).c_str());
  }
  std::printf("\n");
}

}  // namespace

void PrintFrameData(const std::string& strDir) {
  std::printf("# Frame data\n\n"
              "Ticks of %d ms. Startup: ticks from the input to the first attacking frame, that one "
              "included. Active: attacking frames (a projectile: its flight). Recovery: ticks after the "
              "last attacking frame until the fighter can act again. Damage: the first attacking frame's, "
              "with the damage scale. On hit / on block: ticks the attacker can act before the defender "
              "(negative: after), measured against the same character; \"-\" where it depends on the "
              "distance.\n\n",
              static_cast<int>(FightTickMs));
  // Each call builds its own platform and game state, so nothing loaded for one character carries
  // over to the next.
  for (char c = 'a'; c <= 'l'; ++c) PrintCharacter(strDir, c);
}
