// Recording the fight pictures and drawing them between ticks; see
// motion_picture.h.
#include "draw/motion_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "draw/clip.h"
#include "media/vbdd.h"

namespace {

// Used to index the anchor and shift arrays, so a mover's value must lie from 0 to MoverCount - 1.
int Index(Mover with) { return static_cast<int>(with); }

// A target moved by a shift, held far enough inside the 32-bit range that
// the cut to the screen cannot overflow (anything that far is off the screen).
Long Shifted(Long nAt, Long nShift) {
  // The sum is formed in 64 bits before it is clamped, so adding the shift cannot overflow either.
  constexpr long long Far = 1 << 20;
  return static_cast<Long>(std::clamp<long long>(static_cast<long long>(nAt) + nShift, -Far, Far));
}

// The movers that stay unshifted when a throw swaps the sides; the others still glide in that
// picture.
bool IsFighterMover(int nMover) {
  const Mover with = static_cast<Mover>(nMover);
  return with == Mover::Fighter1 || with == Mover::Fighter2 || with == Mover::Shadow1 || with == Mover::Shadow2;
}

}  // namespace

// Switching either way forgets the recorded pictures. Begin does not test m_bActive, so the caller
// has to ask Active() itself.
void MotionRecorder::SetActive(bool bActive) {
  m_bActive = bActive;
  Reset();
}

// Latest() and Before() give null from here on. m_nSerial runs on, so a serial number is not used
// twice.
void MotionRecorder::Reset() {
  m_bRecording = false;
  m_nComplete = 0;
}

// Starting again before Finish discards the open picture. Clearing the anchors matters: a mover
// not anchored this time stays unset and gets no shift.
void MotionRecorder::Begin(const FightPicture& header) {
  m_Open.Blits.clear();
  m_Open.Anchors = {};
  m_Open.Time = header.Time;
  m_Open.Timer = header.Timer;
  m_Open.Order = header.Order;
  m_Open.Throwing = header.Throwing;
  m_bRecording = true;
}

// The list order is the drawing order, which DrawShiftedPicture repeats so that overlaps come out
// the same.
void MotionRecorder::Blit(Mover with, const BlitRect& whole, Integer nSurface) {
  if (m_bRecording) m_Open.Blits.push_back(PictureBlit{with, whole, nSurface});
}

// A second call for the same mover in one picture replaces the first.
void MotionRecorder::Anchor(Mover with, Long nX, Long nY, int nIdentity) {
  if (m_bRecording) m_Open.Anchors[Index(with)] = MoverAnchor{true, nX, nY, nIdentity};
}

void MotionRecorder::Finish() {
  if (!m_bRecording) return;
  m_bRecording = false;
  m_Open.Serial = ++m_nSerial;
  if (m_fnNow) m_Open.Time = m_fnNow();
  // The picture before goes; its blit list is kept for the next recording.
  const int nSlot = m_nComplete == 0 ? m_nLatest : 1 - m_nLatest;
  // After a first picture in slot 0, the second goes to slot 1 and the third overwrites slot 0. A
  // pointer from Latest() therefore keeps its picture through one more Finish, not two.
  std::swap(m_Pictures[nSlot], m_Open);
  m_nLatest = nSlot;
  m_nComplete = std::min(m_nComplete + 1, 2);
}

// Each shift leads back from the latest place: x going from 100 to 140 at dPart 0.25 gives -40 *
// 0.75 = -30, so the thing is drawn at 110.
MoverShifts ShiftsBetween(const FightPicture* pBefore, const FightPicture& latest, double dPart) {
  MoverShifts shifts{};
  if (!pBefore || latest.Timer > pBefore->Timer) return shifts;
  const double dBack = 1.0 - std::clamp(dPart, 0.0, 1.0);
  // Sides that change without a throw, as in a jump over the opponent, still glide.
  const bool bThrownAcross = (latest.Throwing || pBefore->Throwing) && latest.Order != pBefore->Order;
  std::array<bool, MoverCount> moves{};
  std::array<long long, MoverCount> dx{}, dy{};
  for (int n = 0; n < MoverCount; ++n) {
    const MoverAnchor& from = pBefore->Anchors[static_cast<std::size_t>(n)];
    const MoverAnchor& to = latest.Anchors[static_cast<std::size_t>(n)];
    if (!from.Set || !to.Set || from.Identity != to.Identity) continue;
    if (bThrownAcross && IsFighterMover(n)) continue;
    dx[n] = static_cast<long long>(from.X) - to.X;
    dy[n] = static_cast<long long>(from.Y) - to.Y;
    // One axis over the limit stops both; exactly 96 still glides.
    moves[n] = std::llabs(dx[n]) <= MaxSmoothMove && std::llabs(dy[n]) <= MaxSmoothMove;
  }
  // A fighter and its shadow jump together.
  for (int nSide = 1; nSide <= 2; ++nSide) {
    const int nFighter = Index(FighterMover(nSide)), nShadow = Index(ShadowMover(nSide));
    // If either of the two has no usable move, neither is shifted, so the shadow cannot part from
    // its fighter.
    const bool bBoth = moves[nFighter] && moves[nShadow];
    moves[nFighter] = moves[nShadow] = bBoth;
  }
  for (int n = 0; n < MoverCount; ++n) {
    if (!moves[n]) continue;
    shifts[static_cast<std::size_t>(n)] = MoverShift{static_cast<Long>(std::llround(dBack * static_cast<double>(dx[n]))),
                                                     static_cast<Long>(std::llround(dBack * static_cast<double>(dy[n])))};
  }
  return shifts;
}

void DrawShiftedPicture(const vbdd& gfx, const FightPicture& latest, const MoverShifts& shifts, std::uint8_t* pOut) {
  bool bCleared = false;
  for (const PictureBlit& blit : latest.Blits) {
    const MoverShift& shift = shifts[static_cast<std::size_t>(Index(blit.With))];
    BlitRect rc = blit.Whole;
    rc.TargetX = Shifted(rc.TargetX, shift.DX);
    rc.TargetY = Shifted(rc.TargetY, shift.DY);
    // The cut comes after the shift, so a part beyond the edge in the latest picture can slide
    // into view.
    if (!ClipToScreen(rc)) continue;
    if (!bCleared) {
      bCleared = true;
      // A first picture that covers the screen is copied as it is, which
      // is the same as drawing it keyed over a cleared screen.
      const SurfaceEntry& first = gfx.Surface(blit.Surface >= 0 && blit.Surface <= vbdd::MaxSurface ? blit.Surface : 0);
      // The source must also lie wholly inside a loaded surface; otherwise the picture is cleared
      // first, so no old pixels remain in pOut.
      const bool bCovers = rc.TargetX == 0 && rc.TargetY == 0 && rc.Width == vbdd::ScreenWidth &&
                           rc.Height == vbdd::ScreenHeight && first.Loaded && rc.SrcX >= 0 && rc.SrcY >= 0 &&
                           rc.SrcX + rc.Width <= first.width && rc.SrcY + rc.Height <= first.height;
      if (bCovers) {
        gfx.BltTo(pOut, 0, 0, rc.Width, rc.Height, blit.Surface, rc.SrcX, rc.SrcY, false);
        continue;
      }
      std::memset(pOut, 0, static_cast<std::size_t>(vbdd::ScreenWidth) * vbdd::ScreenHeight);
    }
    gfx.BltTo(pOut, rc.TargetX, rc.TargetY, rc.Width, rc.Height, blit.Surface, rc.SrcX, rc.SrcY);
  }
  // With no blit on the screen, pOut still has to be cleared of its former contents.
  if (!bCleared) std::memset(pOut, 0, static_cast<std::size_t>(vbdd::ScreenWidth) * vbdd::ScreenHeight);
}
