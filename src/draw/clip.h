// Clipping for the fight picture. Every drawing step first applies its own
// rule (which also decides whether a picture is drawn at all), then blits
// through BltClipped, which cuts whatever still reaches past an edge of the
// 640 x 480 screen, so no blit starts left of column 0, reaches past column
// 639 or leaves rows 0..479. Used by all steps of DrawScene.
#pragma once

#include "base/vb_types.h"
#include "draw/blit_rect.h"

struct DrawState;

// Cuts rcBlit to the screen, moving the source along with the target.
// Returns false when nothing of it is left on the screen.
bool ClipToScreen(BlitRect& rcBlit);

// Blits through ClipToScreen into the back buffer. True when the blit
// succeeded or nothing was left to draw; false when the blit failed or
// there is no graphics layer. While a picture is recorded for smooth
// motion, the blit is recorded with motion.
bool BltClipped(DrawState& fld, Long TargetX, Long TargetY, Long Width, Long Height, Integer ddsIndex,
                Long SrcX, Long SrcY, const BlitMotion& motion = {});

// The sideways cut shared by shadows, sparks and projectiles: a picture
// reaching left of column 0 loses its first columns, one reaching past
// column 639 its last ones.
struct ScreenSpan {
  Long X = 0;      // target x, 0 or more
  Long Width = 0;  // columns left to draw
  Long SrcX = 0;   // first source column
};
ScreenSpan ClipSpan(Long nScreenX, Long nWidth);
// A cut picture is drawn only when more than one column is left and it
// starts left of the last column.
inline bool SpanShown(const ScreenSpan& span) { return span.Width > 1 && span.X < 639; }
