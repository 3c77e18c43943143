// The status display across the top of the fight picture: the frame, each
// side's energy bars (thick for the fighter on the field, thin for the
// resting partner; side 1 grows leftward from the centre, side 2
// rightward), the power gauges and the round clock; and the portraits in
// the top corners. Steps of DrawScene, drawn over the fighters.
#include "base/vb_math.h"
#include "draw/clip.h"
#include "draw/draw.h"
#include "draw/draw_common.h"

namespace {

// Rows of the energy strip.
constexpr Long TrailRow = 0, EnergyRow = 15, PowerRow = 31;

// Bar units of an energy value: a tenth of it, rounded halves to even, then
// made even, so bars move in steps of 4 pixels. 1000 points give 100 units.
Long BarUnits(Integer nEnergy) {
  Long nUnits = CInt(nEnergy / 10.0);
  if (nUnits % 2 != 0) nUnits += 1;
  return nUnits;
}

// One energy bar of 2 x units pixels: side 1 ends at column 287, side 2
// starts at column 354.
bool DrawBar(DrawState& fld, int nSide, Integer nEnergy, Long nY, Long nHeight, Long nSrcY) {
  const Long nUnits = BarUnits(nEnergy);
  if (nUnits <= 0) return true;
  const Long nX = nSide == 1 ? 288 - 2 * nUnits : 354;
  return BltClipped(fld, nX, nY, 2 * nUnits, nHeight, fld.EnergySurf, 0, nSrcY);
}

bool DrawPowerGauges(DrawState& fld) {
  const Integer nPower1 = ActiveFighter(fld, 1).Power;
  if (!BltClipped(fld, 81, 53, 138, 15, fld.EnergySurf, 0, 70)) return false;
  if (nPower1 > 1 && !BltClipped(fld, 86, 59, nPower1, 4, fld.EnergySurf, 0, PowerRow)) return false;
  const Integer nPower2 = ActiveFighter(fld, 2).Power;
  if (!BltClipped(fld, 420, 53, 138, 15, fld.EnergySurf, 0, 70)) return false;
  // Side 2's gauge fills leftward from x 552 and shows the strip's right end.
  if (nPower2 > 1 && !BltClipped(fld, 552 - nPower2, 59, nPower2, 4, fld.EnergySurf, 125 - nPower2, PowerRow))
    return false;
  return true;
}

bool DrawEnergyBars(DrawState& fld) {
  // A hit may leave the fighter on the field below zero; its bars show none.
  for (int nSide = 1; nSide <= 2; ++nSide) {
    FighterRecord& f = ActiveFighter(fld, nSide);
    if (f.EnergyTrail < 0) f.EnergyTrail = 0;
    if (!DrawBar(fld, nSide, f.EnergyTrail, 29, 14, TrailRow)) return false;
  }
  for (int nSide = 1; nSide <= 2; ++nSide) {
    FighterRecord& f = ActiveFighter(fld, nSide);
    if (f.Energy < 0) f.Energy = 0;
    if (!DrawBar(fld, nSide, f.Energy, 29, 14, EnergyRow)) return false;
  }
  for (int nSide = 1; nSide <= 2; ++nSide) {
    if (!DrawBar(fld, nSide, RestingPartner(fld, static_cast<Integer>(nSide)).EnergyTrail, 17, 5, TrailRow)) return false;
  }
  for (int nSide = 1; nSide <= 2; ++nSide) {
    if (!DrawBar(fld, nSide, RestingPartner(fld, static_cast<Integer>(nSide)).Energy, 17, 5, EnergyRow)) return false;
  }
  return true;
}

bool DrawFace(DrawState& fld, int nSide, int nMember, Long nX, Long nY) {
  return BltClipped(fld, nX, nY, 70, 70, fld.FaceSurf(nSide, nMember), 0, 0);
}

}  // namespace

bool DrawStatus(DrawState& fld) {
  if (!BltClipped(fld, 81, 10, 477, 40, fld.ViewerSurf, 0, 0)) return false;
  if (!DrawPowerGauges(fld)) return false;
  if (!DrawEnergyBars(fld)) return false;
  const Integer nTens = static_cast<Integer>(Fix(fld.Timer / 10.0));
  if (!DrawDigit(fld, nTens, 302, 15)) return false;
  return DrawDigit(fld, static_cast<Integer>(Mod(fld.Timer, 10)), 320, 15);
}

bool DrawDigit(DrawState& fld, Integer digit, Long x, Long y) {
  return BltClipped(fld, x, y, 17, 30, fld.EnergySurf, 17 * static_cast<Long>(digit) + 1, 40);
}

bool DrawFaces(DrawState& fld) {
  const int nActive1 = fld.ActiveMember(1), nActive2 = fld.ActiveMember(2);
  if (!IsTrue(fld.SingleMode) && !DrawFace(fld, 1, 3 - nActive1, 0, 15)) return false;
  if (!DrawFace(fld, 1, nActive1, 9, 2)) return false;
  if (!IsTrue(fld.SingleMode) && !DrawFace(fld, 2, 3 - nActive2, 570, 15)) return false;
  return DrawFace(fld, 2, nActive2, 561, 2);
}
