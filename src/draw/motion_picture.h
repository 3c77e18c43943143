// The fight picture as a list of blits, for pictures between two ticks.
// While a smooth match runs, each tick's picture is recorded as it is drawn:
// every blit with what it moves with (the camera, a fighter, a shadow, a
// projectile, the stage item, or nothing) and where it lies uncut, and one
// anchor per moving thing. A picture between two ticks is the latest
// picture drawn again with each moving thing put at its place part of the
// way from the tick before; sprite frames, bars, clock and sparks stay those
// of the latest tick. Nothing here reads or writes the fight.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "base/vb_types.h"
#include "draw/blit_rect.h"

class vbdd;

// The side's own mover of a kind (side 1 or 2).
inline Mover FighterMover(int nSide) { return nSide == 1 ? Mover::Fighter1 : Mover::Fighter2; }
inline Mover ShadowMover(int nSide) { return nSide == 1 ? Mover::Shadow1 : Mover::Shadow2; }
inline Mover ShotMover(int nSide) { return nSide == 1 ? Mover::Shot1 : Mover::Shot2; }

// Where a moving thing stands on the screen in one picture; Identity tells
// one thing from another under the same mover (a fighter and its partner).
struct MoverAnchor {
  bool Set = false;
  Long X = 0, Y = 0;
  int Identity = 0;
};

struct PictureBlit {
  Mover With = Mover::Still;
  BlitRect Whole;  // before any cut to the screen
  Integer Surface = 0;
};

// One recorded picture of the fight.
struct FightPicture {
  std::vector<PictureBlit> Blits;
  std::array<MoverAnchor, MoverCount> Anchors{};
  Long Time = 0;        // the game's tick count when the picture was drawn
  Integer Timer = 0;    // the round clock (it goes up only when a round starts)
  int Order = 0;        // which side stands left: sign of side 1's x minus side 2's
  bool Throwing = false;  // a throw runs (it may carry a fighter across)
  long long Serial = 0;   // counts the pictures recorded
};

// Recording of the fight pictures, on while a smooth match runs.
class MotionRecorder {
 public:
  void SetActive(bool bActive);
  bool Active() const { return m_bActive; }
  // Forgets the pictures recorded (a new match: nothing moves from the last one).
  void Reset();
  // The game's clock, read when a picture is finished: a replay's or an
  // online match's ticks carry the times they were first played at, not the
  // moment they are shown. Without it a picture keeps its header's time.
  void SetClock(std::function<Long()> fnNow) { m_fnNow = std::move(fnNow); }

  // A picture starts; the fields other than blits and anchors are taken
  // from header.
  void Begin(const FightPicture& header);
  bool Recording() const { return m_bRecording; }
  void Blit(Mover with, const BlitRect& whole, Integer nSurface);
  void Anchor(Mover with, Long nX, Long nY, int nIdentity);
  // The picture is complete: it becomes the latest, the latest the one before.
  void Finish();
  // The picture being recorded is dropped (it was not shown as recorded).
  void Drop() { m_bRecording = false; }

  // Null until pictures were recorded.
  const FightPicture* Latest() const { return m_nComplete >= 1 ? &m_Pictures[m_nLatest] : nullptr; }
  const FightPicture* Before() const { return m_nComplete >= 2 ? &m_Pictures[1 - m_nLatest] : nullptr; }

 private:
  bool m_bActive = false;
  bool m_bRecording = false;
  std::array<FightPicture, 2> m_Pictures;
  FightPicture m_Open;
  int m_nLatest = 0;
  int m_nComplete = 0;
  long long m_nSerial = 0;
  std::function<Long()> m_fnNow;
};

// The farthest a thing may move on the screen in one tick and still be
// shown moving there; a longer move is a jump, shown at once.
constexpr Long MaxSmoothMove = 96;

// How far each mover's things are shifted from their places in the latest
// picture.
struct MoverShift {
  Long DX = 0, DY = 0;
};
using MoverShifts = std::array<MoverShift, MoverCount>;

// The shifts at dPart (0: the tick before, 1: the latest tick) of the way
// from pBefore (may be null) to latest. Nothing moves across a jump: a new
// round, a fighter replaced by its partner, a throw that carried a fighter
// across, or a move longer than MaxSmoothMove.
MoverShifts ShiftsBetween(const FightPicture* pBefore, const FightPicture& latest, double dPart);

// Draws latest with the shifts into pOut (640 x 480 indices).
void DrawShiftedPicture(const vbdd& gfx, const FightPicture& latest, const MoverShifts& shifts, std::uint8_t* pOut);
