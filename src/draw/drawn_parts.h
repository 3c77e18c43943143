// The parts of the fight's pictures that the drawing steps can ever reach,
// from the data files alone (known before the pictures are loaded): the
// picture loaders keep only these, so a picture larger than what its
// character or stage draws costs no more than the part drawn. Each part is
// the top left of the picture as seen (mirrored for a mirrored surface),
// as large as any blit of the tick's picture or of a picture between two
// ticks may read.
#pragma once

#include "content/fighter.h"
#include "content/stage.h"
#include "media/bitmap_decode.h"

// The sprite sheet: plain for a fighter facing left, mirrored for one
// facing right. A slot without sprites (none read) keeps the whole sheet.
struct SheetParts {
  PictureSize Plain;
  PictureSize Mirrored;
};
SheetParts DrawnSheetParts(const FighterRecord& fighter);
// A projectile's images, plain and mirrored alike: W x H of fire.dat (all
// of an image of no size, which is never drawn).
PictureSize DrawnProjectilePart(const ProjectileRecord& fire);
// Floor piece 1 or 2, and the stage item.
PictureSize DrawnFloorPart(const CBack& stage, int nPiece);
PictureSize DrawnItemPart(const CBack& stage);
