// The part of each surface's picture the game ever draws: its role's size.
// A picture file may be larger than its role (the drawing cuts it); the
// graphics layer keeps only this part, so a small file that claims a large
// picture costs no more memory than the role. Pictures whose drawn size
// comes from the data files (sprite sheets, projectile images, the stage's
// floor and item) are sized by their loaders; here they get the limit of
// every picture.
#pragma once

#include <string>

#include "media/bitmap_decode.h"

struct PictureRole {
  const char* Name;  // for messages: "large portrait", "face", ...
  PictureSize Size;  // the largest part of the picture drawn
};

// The role of surface ddsIndex (0..300).
PictureRole RoleOfSurface(int ddsIndex);
