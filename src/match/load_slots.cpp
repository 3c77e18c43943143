// The slots of a match: each one's data files, read where its character
// changed since the last match, and its start-of-match values, whether it
// was read or not.
#include <string>

#include "match/match_state.h"
#include "base/game_path.h"
#include "base/vb_error.h"
#include "base/vb_math.h"
#include "content/content.h"
#include "match/load_match.h"

bool SlotMustBeRead(const MatchState& fld, int side, int member) {
  const FixedString<1>& code = fld.Codes(side, member);
  return fld.PrevFighters(side, member).Code != code && code.Str() != "0";
}

// Slots in the order (1,1), (1,2), (2,1), (2,2): act.dat where the character
// changed, then the start-of-match values of every slot. An empty member
// counts as already defeated for the other side.
void LoadActions(MatchState& fld) {
  for (int side = 1; side <= 2; ++side) {
    for (int member = 1; member <= 2; ++member) {
      FighterRecord& fighter = fld.Fighters(side, member);
      if (SlotMustBeRead(fld, side, member)) ReadActionFile(fld.AppPath, fld.Codes(side, member).Str(), fighter);
      PlaceAtMatchStart(fld, side, member);
    }
  }
}

void PlaceAtMatchStart(MatchState& fld, int side, int member) {
  FighterRecord& fighter = fld.Fighters(side, member);
  fighter.State = 2;
  fighter.Frame = 1;
  fighter.X = side == 1 ? 160 : 700;
  fighter.Facing = side == 1 ? 2 : 1;
  fighter.Power = 0;
  fighter.StageWidth = 960;
  if (fld.Codes(side, member).Str() != "0") {
    fighter.Energy = 1000;
    fighter.EnergyTrail = 1000;
  } else {
    fighter.Energy = 0;
    fighter.EnergyTrail = 0;
    fld.Knockouts(3 - side) = 1;
  }
}

// spr.dat where the character changed; every slot stands on the floor as
// the first frame of its stance (action 2) says, even an empty one.
void LoadSprites(MatchState& fld) {
  for (int side = 1; side <= 2; ++side) {
    for (int member = 1; member <= 2; ++member) {
      FighterRecord& fighter = fld.Fighters(side, member);
      if (SlotMustBeRead(fld, side, member)) ReadSpriteFile(fld.AppPath, fld.Codes(side, member).Str(), fighter);
      const int nDY = fighter.Actions(2).Frames(1).DY;
      if (nDY < 440 - 32767) {
        const std::string strWhat = fld.Codes(side, member).Str() == "0"
                                        ? "the empty slot (" + std::to_string(side) + "," + std::to_string(member) + ")"
                                        : DisplayName(CharacterFile(fld.Codes(side, member).Str(), "act.dat"));
        throw VbError(VbErrorCode::Overflow, strWhat + " action 2 frame 1: DY " + std::to_string(nDY) +
                                                 " puts the fighter out of range");
      }
      fighter.Y = ToInteger(440 - nDY);
    }
  }
}

// fire.dat where the character changed: projectile 1 (action 22), then
// projectile 2 (action 15).
void LoadFire(MatchState& fld) {
  for (int side = 1; side <= 2; ++side) {
    for (int member = 1; member <= 2; ++member) {
      if (SlotMustBeRead(fld, side, member)) ReadFireFile(fld.AppPath, fld.Codes(side, member).Str(), fld.Fighters(side, member));
    }
  }
}
