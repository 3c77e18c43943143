// The reach of the drawing steps in draw_fighters.cpp, draw_effects.cpp and
// draw_scene.cpp, worked out from their cuts; see drawn_parts.h.
#include "draw/drawn_parts.h"

#include <algorithm>

namespace {

// A part of at least one pixel and at most the largest picture.
PictureSize Part(long long nWidth, long long nHeight) {
  return PictureSize{static_cast<int>(std::clamp<long long>(nWidth, 1, MaxBitmapSide)),
                     static_cast<int>(std::clamp<long long>(nHeight, 1, MaxBitmapSide))};
}

// The columns a sprite of sheet columns nLeft..nRight reaches, as the
// column after the last. The tick's picture starts at nLeft, moved right by
// the part left of the screen and held within 0..639, and draws at most the
// sprite's width and the screen's; a picture between ticks draws nLeft..nRight
// cut to the screen. From nLeft at 0 or more neither passes nRight; from a
// negative nLeft the tick's picture may start at 0 and draw the whole width.
long long SpriteColumnsEnd(long long nLeft, long long nRight) {
  if (nLeft >= 0) return nRight + 1;
  return std::max(nRight + 1, std::min(nRight - nLeft + 1, 640LL));
}

}  // namespace

SheetParts DrawnSheetParts(const FighterRecord& fighter) {
  if (fighter.SpriteCount <= 0) return SheetParts{};
  // Every sprite record counts, also those past the count that a frame may
  // name (they are empty: one pixel at 0, 0).
  long long nPlainEnd = 1, nMirroredEnd = 1, nRowsEnd = 1;
  for (int s = 1; s <= 40; ++s) {
    const SpriteRecord& sprite = fighter.Sprites(s);
    const long long nLeft = sprite.Left, nRight = sprite.Right;
    nPlainEnd = std::max(nPlainEnd, SpriteColumnsEnd(nLeft, nRight));
    // The mirrored sheet is read from column 639 - Right.
    nMirroredEnd = std::max(nMirroredEnd, SpriteColumnsEnd(639 - nRight, 639 - nLeft));
    // Rows Top..Bottom, cut to the sheet and the screen.
    nRowsEnd = std::max(nRowsEnd, static_cast<long long>(sprite.Bottom) + 1);
  }
  return SheetParts{Part(nPlainEnd, nRowsEnd), Part(nMirroredEnd, nRowsEnd)};
}

// The image is drawn from its top left, W x H, cut to the screen; the
// mirrored image likewise from its mirrored top left. One of no size is
// never drawn and keeps all (within its character's budget).
PictureSize DrawnProjectilePart(const ProjectileRecord& fire) {
  if (fire.W <= 0 || fire.H <= 0) return PictureSize{};
  return Part(fire.W, fire.H);
}

// Piece 1 is drawn from column BottomX, 481 - BottomX wide, piece 2 from
// column 0, BottomX + 160 wide (between ticks both whole: 481 and 640 wide),
// both BottomH high from row 0.
PictureSize DrawnFloorPart(const CBack& stage, int nPiece) { return Part(nPiece == 1 ? 481 : 640, stage.BottomH); }

// ItemW x ItemH from the top left, its left columns cut where it hangs over
// the screen's left edge.
PictureSize DrawnItemPart(const CBack& stage) { return Part(stage.ItemW, stage.ItemH); }
