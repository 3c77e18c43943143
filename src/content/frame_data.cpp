// Frame data: see frame_data.h. The timings follow the fight tick: a move
// chosen in a tick shows its frame 1 in that tick, advances one frame per
// tick, and after its last frame spends one tick returning to stance before
// its fighter can choose again; a landed blow freezes the next tick for both
// sides (which changes no one's advantage); a guard lasts one tick.
#include "content/frame_data.h"

#include <cmath>
#include <sstream>
#include <vector>

#include "base/game_file.h"
#include "base/game_path.h"
#include "base/vb_math.h"
#include "content/data_file_reader.h"
#include "content/fighter.h"

namespace {

constexpr int StaggerAction = 7;
constexpr int KnockDownAction = 10;
constexpr int ThrowAction = 14;

// The frame count of an action, 0 when it cannot be played.
int PlayableFrames(const FighterRecord& f, int nAction) {
  if (nAction < 0 || nAction > 30) return 0;
  const int n = f.Actions(nAction).FrameCount;
  return n >= 1 && n <= 30 ? n : 0;
}

bool Damages(const FrameRecord& frame) { return frame.Damage1 > 0 || frame.Damage2 > 0; }

// A sprite that never strikes parks a zero-size attack box this far above its
// top or farther, where no body box reaches it.
constexpr int ParkedHeight = 300;

// A frame strikes when it deals damage with an attack box that can meet a
// body. A damaging frame whose sprite parks its box never lands: it only
// tells the computer a blow is coming. A sprite the tables do not hold
// counts as striking.
bool Strikes(const FighterRecord& f, const FrameRecord& frame) {
  if (!Damages(frame)) return false;
  if (frame.Sprite < 1 || frame.Sprite > 40 || frame.Sprite > f.SpriteCount) return true;
  const SpriteRecord& s = f.Sprites(frame.Sprite);
  const bool bParked = s.AtkX1 == s.AtkX2 && s.AtkY1 == s.AtkY2 && s.AtkY1 <= s.Top - ParkedHeight;
  return !bParked;
}

int Scaled(long nDamage, Single dScale) { return static_cast<int>(CInt(static_cast<double>(nDamage) * dScale)); }

}  // namespace

MoveFrameData FrameDataOf(const FighterRecord& a, const FighterRecord& d, int nAction, Single dDamageScale) {
  MoveFrameData row;
  row.Action = nAction;
  const int nFrames = PlayableFrames(a, nAction);
  row.Frames = nFrames;
  if (nFrames == 0) return row;
  const ActionRecord& action = a.Actions(nAction);

  if (nAction == ThrowAction) {
    // The grab deals 10 and the throw's frame 2 at once.
    row.Attacks = row.Throw = true;
    row.Startup = 1;
    row.Active = 1;
    const long nThrowDamage = nFrames >= 2 ? action.Frames(2).Damage2 : 0;
    row.Damage = 10 + Scaled(nThrowDamage, dDamageScale);
    return row;
  }

  int nFirst = 0, nLast = 0;
  for (int n = 1; n <= nFrames; ++n) {
    if (!Strikes(a, action.Frames(n))) continue;
    if (nFirst == 0) nFirst = n;
    nLast = n;
  }
  if (nAction == 15 || nAction == 22) {
    // The projectile is out from the last frame for its life.
    const ProjectileRecord& fire = nAction == 22 ? a.Fire1 : a.Fire2;
    row.Attacks = row.Projectile = true;
    row.Startup = nFrames;
    row.Active = std::max<int>(1, fire.Life);
    const FrameRecord& launch = action.Frames(nFrames);
    row.Damage = Scaled(static_cast<long>(launch.Damage1) + launch.Damage2, dDamageScale);
    row.KnocksDown = true;  // a projectile that lands knocks down
    return row;
  }
  if (nFirst == 0) return row;

  const FrameRecord& first = action.Frames(nFirst);
  row.Attacks = true;
  row.Startup = nFirst;
  row.Active = nLast - nFirst + 1;
  row.Recovery = nFrames - nLast + 1;
  row.Damage = Scaled(static_cast<long>(first.Damage1) + first.Damage2, dDamageScale);
  row.KnocksDown = Mod(first.Damage1, 10) == 9;
  if (nAction >= 11 && nAction <= 13) return row;  // jump attacks: when they land depends on the jump

  // The attacker can choose again 2 ticks after its last frame has been
  // reached from the hit frame: nFrames - nFirst + 2 ticks after the hit.
  const int nAttackerFree = nFrames - nFirst + 2;
  if (row.KnocksDown) {
    // Knocked down at frame 2 of action 10, no frozen tick.
    const int nDown = PlayableFrames(d, KnockDownAction);
    if (nDown > 0) row.OnHit = std::max(nDown, 2) - nAttackerFree;
  } else {
    // Staggered at frame 1 of action 7 (both frozen for a tick).
    const int nStagger = PlayableFrames(d, StaggerAction);
    if (nStagger > 0) row.OnHit = nStagger + 1 - nAttackerFree;
  }
  // A guarding fighter chooses again in the next tick.
  row.OnBlock = 1 - nAttackerFree;
  return row;
}

std::string ActionRole(int nAction) {
  switch (nAction) {
    case 0: return "victory pose";
    case 1: return "power charge";
    case 2: return "stance";
    case 3: return "crouch";
    case 4: return "guard";
    case 5: return "crouching guard";
    case 6: return "walk";
    case 7: return "stagger";
    case 8: return "fall";
    case 10: return "knocked down";
    case 11: return "jump";
    case 12: return "jump punch";
    case 13: return "jump kick";
    case 14: return "throw";
    case 15: return "super";
    case 18: return "throw attempt";
    case 22: return "projectile";
    default: return "";
  }
}

std::string AdvantageText(const std::optional<int>& advantage) {
  if (!advantage) return "-";
  if (*advantage > 0) return "+" + std::to_string(*advantage);
  return std::to_string(*advantage);
}

std::map<int, std::string> ReadMoveNames(const std::string& strPath, std::string* pFault) {
  // Read like the data files: a regular file of at most their size.
  std::vector<std::uint8_t> bytes;
  FileFault eFault = FileFault::None;
  std::string strFault;
  if (!ReadGameFile(ResolveGamePath(strPath), DataFileReader::MaxFileBytes, bytes, eFault, strFault)) {
    if (pFault != nullptr && eFault != FileFault::Missing) *pFault = strFault;
    return {};
  }
  return ParseMoveNames(std::string(bytes.begin(), bytes.end()));
}

std::map<int, std::string> ParseMoveNames(const std::string& strText) {
  std::map<int, std::string> names;
  std::istringstream file(strText);
  std::string strLine;
  for (int nLines = 0; nLines < 100 && std::getline(file, strLine); ++nLines) {
    if (strLine.size() > 200) continue;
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
