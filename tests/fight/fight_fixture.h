// A small match for the fight-simulation tests, on the fight's state alone:
// two sides of a tiny character built in code with known sprite rectangles,
// body and attack boxes, and a sound sink that shows what plays. Tests that
// include this link only base and the fight.
#pragma once

#include <initializer_list>
#include <memory>
#include <set>
#include <vector>

#include "content/fighter.h"
#include "content/stage.h"
#include "fight/fight_sounds.h"
#include "fight/fight_state.h"

// The fixture character. Every sprite is 120 high (sheet rows 0..120) with
// its body box on rows 20..120:
// - sprite 1, stand: sheet columns 0..100, body 30..70, no attack box;
// - sprite 2, punch: columns 100..220 (120 wide), body 130..170, attack
//   100..125 on rows 30..50 (the left end: the sheet faces left);
// - sprite 3, narrow: columns 300..380 (80 wide), body 320..360;
// - sprite 4, wide: columns 400..520 (120 wide), body 430..490.
// Placed on the stage: facing left a sheet column n lands at X + n - Left,
// facing right at X + Right - n. So the punch facing left has its body at
// X+30..X+70 and its attack at X..X+25; facing right its body at
// X+50..X+90 and its attack at X+95..X+120; rows Y-100..Y (body) and
// Y-90..Y-70 (attack).
// Actions 0..30 have 4 frames each on sprite 1, no step, no height, no
// damage; tests change what they need.
inline void BuildFightCharacter(FighterRecord& f) {
  auto sprite = [&](int s, int left, int right, int body1, int body2) {
    SpriteRecord& r = f.Sprites(s);
    r = SpriteRecord{};
    r.Left = static_cast<Integer>(left);
    r.Top = 0;
    r.Right = static_cast<Integer>(right);
    r.Bottom = 120;
    r.BodyX1 = static_cast<Integer>(body1);
    r.BodyY1 = 20;
    r.BodyX2 = static_cast<Integer>(body2);
    r.BodyY2 = 120;
  };
  sprite(1, 0, 100, 30, 70);
  sprite(2, 100, 220, 130, 170);
  f.Sprites(2).AtkX1 = 100, f.Sprites(2).AtkY1 = 30, f.Sprites(2).AtkX2 = 125, f.Sprites(2).AtkY2 = 50;
  sprite(3, 300, 380, 320, 360);
  sprite(4, 400, 520, 430, 490);
  f.SpriteCount = 4;
  f.ActionCount = 31;
  for (int k = 0; k <= 30; ++k) {
    ActionRecord& act = f.Actions(k);
    act = ActionRecord{};
    act.FrameCount = 4;
    for (int n = 1; n <= 30; ++n) act.Frames(n) = FrameRecord{1, 0, 0, 0, 0, 0, 0};
  }
  f.Fire1 = ProjectileRecord{};
  f.Fire2 = ProjectileRecord{};
  f.ThrowRange = 20;
}

// Gives frame n of action k a sprite, height, step and damage.
inline void SetFrame(FighterRecord& f, int k, int n, int sprite, int dy = 0, int dx = 0, int damage1 = 0,
                     int damage2 = 0) {
  FrameRecord& fr = f.Actions(k).Frames(n);
  fr.Sprite = static_cast<Integer>(sprite);
  fr.DY = static_cast<Integer>(dy);
  fr.DX = static_cast<Integer>(dx);
  fr.Damage1 = static_cast<Integer>(damage1);
  fr.Damage2 = static_cast<Integer>(damage2);
}

// Sets up a match between two fixture fighters: side 1 at x 160 facing
// right, side 2 at x 700 facing left, both in stance on the floor with full
// energy. Single match unless bTag; the empty partner slots of a single match
// have no energy. PrevFighters is a copy; the stage camera is at 160.
inline void SetUpFightMatch(FightState& fld, bool bTag) {
  fld.Stage = std::make_unique<CBack>();
  fld.SingleMode = bTag ? VbFalse : VbTrue;
  fld.FightInterval = 130;
  const char* codes[2][2] = {{"a", bTag ? "c" : "0"}, {"b", bTag ? "d" : "0"}};
  for (int side = 1; side <= 2; ++side) {
    fld.Knockouts(side) = bTag ? 0 : 1;
    for (int member = 1; member <= 2; ++member) {
      FighterRecord& f = fld.Fighters(side, member);
      BuildFightCharacter(f);
      f.Code = codes[side - 1][member - 1];
      f.State = 2;
      f.Frame = 1;
      f.X = side == 1 ? 160 : 700;
      f.Y = 440;
      f.Facing = side == 1 ? 2 : 1;
      f.StageWidth = 960;
      bool bPresent = member == 1 || bTag;
      f.Energy = bPresent ? 1000 : 0;
      f.EnergyTrail = bPresent ? 1000 : 0;
      f.CurSprite = 1;
    }
  }
  fld.PrevFighters = fld.Fighters;
}

// The buffers started and not stopped since, as a sound layer whose every
// buffer holds a long sound would have them playing.
class PlayingSounds : public FightSounds {
 public:
  void Play(Integer dsbIndex) override { m_Playing.insert(dsbIndex); }
  void Stop(Integer dsbIndex) override { m_Playing.erase(dsbIndex); }
  std::vector<int> Playing() const { return std::vector<int>(m_Playing.begin(), m_Playing.end()); }

 private:
  std::set<int> m_Playing;
};

// The fight's state with its sound sink, named as on the game screen.
struct TestFight : FightState {
  PlayingSounds Sounds;
};

// What every fixture match offers over its fight's state (its member Fld):
// each side's fighter on the field now and a tick ago, one change to every
// record, and the snapshot of the records that the next tick compares with.
template <class Match>
struct FightRecordsOf {
  FighterRecord& F(int side) { return Fight().Fighters(side, Fight().ActiveMember(side)); }
  FighterRecord& P(int side) { return Fight().PrevFighters(side, Fight().ActiveMember(side)); }
  // Both sides' records get the same change (the same character).
  template <class Change>
  void Both(Change change) {
    for (std::size_t e = 0; e < FighterTable::Size; ++e) change(Fight().Fighters.Element(e));
  }
  void Snapshot() { Fight().PrevFighters = Fight().Fighters; }

 private:
  FightState& Fight() { return static_cast<Match&>(*this).Fld; }
};

// The match of SetUpFightMatch.
struct FightMatch : FightRecordsOf<FightMatch> {
  TestFight Fld;

  explicit FightMatch(bool bTag = false) { SetUpFightMatch(Fld, bTag); }

  std::vector<int> Playing() const { return Fld.Sounds.Playing(); }
};
