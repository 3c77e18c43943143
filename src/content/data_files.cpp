// The character data files: act.dat (actions and their frames), spr.dat
// (sprite rectangles with body and attack boxes) and fire.dat (the two
// projectiles), each read into a fighter record. Which slots are read for a
// match, and their start-of-match values, is the match's (match/load_match.h).
#include <string>

#include "base/game_path.h"
#include "base/vb_math.h"
#include "content/content.h"
#include "content/data_file_reader.h"
#include "content/fighter.h"

namespace {

constexpr int MaxActionIndex = 30;  // Actions(0 To 30)
constexpr int MaxKeys = 5;
constexpr int MaxFrames = 30;
constexpr int MaxSprites = 40;
constexpr int MaxImages = 3;

// What the fight can add up without leaving the number range: steps and
// heights of a frame, damage, sheet and box coordinates (a picture is at
// most 4096 pixels, boxes may reach past it), projectile sizes and moves.
// Far beyond what any character uses, far below what overflows a match.
constexpr int MaxStep = 960;        // a frame's DX: one stage width
constexpr int MaxHeight = 4096;     // a frame's DY
constexpr int MaxDamage = 9999;
constexpr int MaxCoordinate = 8192;  // sprite rectangles and boxes
constexpr int MaxFireSize = 4096;    // projectile offsets, sizes and boxes
constexpr int MaxFireMove = 960;     // projectile rise and advance per tick

// An item beyond its table's limit: the error names the token where the
// extra item would begin, e.g. "frame 31 of 31, at most 30 frames".
[[noreturn]] void FailBeyondLimit(DataFileReader& reader, const std::string& strItem, int n, int nCount, int nMax) {
  reader.Text();
  reader.Fail(VbErrorCode::SubscriptOutOfRange, strItem + " " + std::to_string(n) + " of " + std::to_string(nCount) +
                                                    ", at most " + std::to_string(nMax) + " " + strItem + "s");
}

// One action line: frame count, key count, the key strings (last one into
// slot 1), then seven tokens per frame.
void ReadActionLine(DataFileReader& reader, ActionRecord& action) {
  action.FrameCount = reader.Number();
  action.KeyCount = reader.Number();
  const int nKeys = action.KeyCount;
  for (int l = 1; l <= nKeys; ++l) {
    std::string strKey = reader.Text();
    const int nSlot = nKeys + 1 - l;
    if (nSlot > MaxKeys) {
      reader.Fail(VbErrorCode::SubscriptOutOfRange,
                  std::to_string(nKeys) + " key strings, at most " + std::to_string(MaxKeys));
    }
    action.Keys(nSlot) = strKey;
  }
  const int nFrames = action.FrameCount;
  for (int f = 1; f <= nFrames; ++f) {
    if (f > MaxFrames) FailBeyondLimit(reader, "frame", f, nFrames, MaxFrames);
    FrameRecord& frame = action.Frames(f);
    frame.Sprite = reader.Number();
    frame.DY = reader.NumberWithin(-MaxHeight, MaxHeight, "DY");
    frame.DX = reader.NumberWithin(-MaxStep, MaxStep, "DX");
    frame.Damage1 = reader.NumberWithin(-MaxDamage, MaxDamage, "damage");
    frame.Damage2 = reader.NumberWithin(-MaxDamage, MaxDamage, "damage");
    frame.Guard1 = reader.FlagToken();
    frame.Guard2 = reader.FlagToken();
  }
}

// One projectile line: the header tokens, then six tokens per image.
void ReadProjectileLine(DataFileReader& reader, ProjectileRecord& fire) {
  reader.NextLine();
  fire.Mirror = reader.FlagToken();
  fire.Count = reader.Number();
  fire.Life = reader.Number();
  fire.Y0 = reader.NumberWithin(-MaxFireSize, MaxFireSize, "Y0");
  fire.X0 = reader.NumberWithin(-MaxFireSize, MaxFireSize, "X0");
  fire.W = reader.NumberWithin(-MaxFireSize, MaxFireSize, "W");
  fire.H = reader.NumberWithin(-MaxFireSize, MaxFireSize, "H");
  const int nImages = fire.Count;
  for (int i = 1; i <= nImages; ++i) {
    if (i > MaxImages) FailBeyondLimit(reader, "image", i, nImages, MaxImages);
    StepRecord& step = fire.Steps(i);
    step.BoxX1 = reader.NumberWithin(-MaxFireSize, MaxFireSize, "box coordinate");
    step.BoxY1 = reader.NumberWithin(-MaxFireSize, MaxFireSize, "box coordinate");
    step.BoxX2 = reader.NumberWithin(-MaxFireSize, MaxFireSize, "box coordinate");
    step.BoxY2 = reader.NumberWithin(-MaxFireSize, MaxFireSize, "box coordinate");
    step.Rise = reader.NumberWithin(-MaxFireMove, MaxFireMove, "rise");
    step.Advance = reader.NumberWithin(-MaxFireMove, MaxFireMove, "advance");
  }
  fire.Y = fire.Y0;
}

}  // namespace

// A slot that is read again starts from empty tables, so that nothing of
// the character it held before shows through where the new files are
// shorter: a reused slot behaves as a fresh one on the same files.
void ReadActionFile(const std::string& strAppPath, const std::string& strCode, FighterRecord& fighter) {
  DataFileReader reader(strAppPath, CharacterFile(strCode, "act.dat"));
  fighter.Actions = decltype(fighter.Actions)();
  reader.NextLine();
  fighter.ActionCount = reader.Number();
  fighter.Name = reader.Text();
  fighter.ThrowRange = reader.Number();
  fighter.CpuRateA = static_cast<Single>(reader.Number() / 10.0);
  fighter.CpuRateB = static_cast<Single>(reader.Number() / 10.0);
  fighter.ActValue6 = reader.Number();
  fighter.ActValue7 = reader.Number();
  const int nActions = fighter.ActionCount;
  for (int k = 0; k < nActions; ++k) {
    reader.NextLine();
    if (k > MaxActionIndex) {
      reader.Fail(VbErrorCode::SubscriptOutOfRange,
                  "action " + std::to_string(k) + " of " + std::to_string(nActions) + ", at most " +
                      std::to_string(MaxActionIndex + 1) + " actions (0.." + std::to_string(MaxActionIndex) + ")");
    }
    ReadActionLine(reader, fighter.Actions(k));
  }
}

void ReadSpriteFile(const std::string& strAppPath, const std::string& strCode, FighterRecord& fighter) {
  DataFileReader reader(strAppPath, CharacterFile(strCode, "spr.dat"));
  fighter.Sprites = decltype(fighter.Sprites)();
  reader.NextLine();
  fighter.SpriteCount = reader.Number();
  const int nSprites = fighter.SpriteCount;
  for (int s = 1; s <= nSprites; ++s) {
    reader.NextLine();
    if (s > MaxSprites) {
      reader.Fail(VbErrorCode::SubscriptOutOfRange,
                  "sprite " + std::to_string(s) + " of " + std::to_string(nSprites) + ", at most " +
                      std::to_string(MaxSprites) + " sprites");
    }
    SpriteRecord& sprite = fighter.Sprites(s);
    sprite.N1 = reader.Number();
    Integer* const coordinates[] = {&sprite.Left,   &sprite.Top,    &sprite.Right,  &sprite.Bottom, &sprite.BodyX1,
                                    &sprite.BodyY1, &sprite.BodyX2, &sprite.BodyY2, &sprite.AtkX1,  &sprite.AtkY1,
                                    &sprite.AtkX2,  &sprite.AtkY2};
    for (Integer* pValue : coordinates) *pValue = reader.NumberWithin(-MaxCoordinate, MaxCoordinate, "coordinate");
  }
}

void ReadFireFile(const std::string& strAppPath, const std::string& strCode, FighterRecord& fighter) {
  DataFileReader reader(strAppPath, CharacterFile(strCode, "fire.dat"));
  fighter.Fire1 = ProjectileRecord();
  fighter.Fire2 = ProjectileRecord();
  ReadProjectileLine(reader, fighter.Fire1);
  ReadProjectileLine(reader, fighter.Fire2);
}

std::string NextToken(std::string& strLine) {
  const std::size_t nComma = strLine.find(',');
  if (nComma == std::string::npos) {
    std::string strToken;
    strToken.swap(strLine);
    return strToken;
  }
  std::string strToken = strLine.substr(0, nComma);
  strLine.erase(0, nComma + 1);
  return strToken;
}

std::string CharacterFile(const std::string& strCode, const char* szFile) { return "c" + strCode + "\\" + szFile; }
