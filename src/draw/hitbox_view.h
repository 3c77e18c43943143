// The hitbox view (F3 during any match or replay): each active fighter's
// body and attack box as the hit check places them, projectile boxes, the
// throw reach, each side's X and the limit of how far apart the two may
// stand, drawn over the finished fight picture. It only reads the fight.
#pragma once

struct DrawState;

// Draws the view into the back buffer; the caller shows the picture.
void DrawHitboxView(DrawState& fld);
