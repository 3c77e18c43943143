// Screen clipping of the fight picture's blits.
#include "draw/clip.h"

#include "draw/draw_state.h"
#include "media/vbdd.h"

// Cuts blits to the screen, as whole rectangles or, in ClipSpan, sideways only. BltClipped passes
// its rectangle through ClipToScreen and sends what is left to Gfx.
bool ClipToScreen(BlitRect& rcBlit) {
  if (rcBlit.TargetX < 0) {
    // The source must move before TargetX is zeroed: TargetX -30, Width 100, SrcX 0 become 0, 70,
    // 30.
    rcBlit.SrcX -= rcBlit.TargetX;
    rcBlit.Width += rcBlit.TargetX;
    rcBlit.TargetX = 0;
  }
  if (rcBlit.TargetX + rcBlit.Width > vbdd::ScreenWidth) rcBlit.Width = vbdd::ScreenWidth - rcBlit.TargetX;
  if (rcBlit.TargetY < 0) {
    rcBlit.SrcY -= rcBlit.TargetY;
    rcBlit.Height += rcBlit.TargetY;
    rcBlit.TargetY = 0;
  }
  if (rcBlit.TargetY + rcBlit.Height > vbdd::ScreenHeight) rcBlit.Height = vbdd::ScreenHeight - rcBlit.TargetY;
  return rcBlit.Width > 0 && rcBlit.Height > 0;
}

bool BltClipped(DrawState& fld, Long TargetX, Long TargetY, Long Width, Long Height, Integer ddsIndex,
                Long SrcX, Long SrcY, const BlitMotion& motion) {
  if (!fld.Gfx) return false;
  BlitRect rcBlit{TargetX, TargetY, Width, Height, SrcX, SrcY};
  // Recording precedes the cut, so a blit wholly off screen is still recorded.
  if (fld.MotionPictures.Recording()) fld.MotionPictures.Blit(motion.With, motion.HasWhole ? motion.Whole : rcBlit, ddsIndex);
  if (!ClipToScreen(rcBlit)) return true;
  return IsTrue(fld.Gfx->BltDDS(rcBlit.TargetX, rcBlit.TargetY, rcBlit.Width, rcBlit.Height, ddsIndex,
                                rcBlit.SrcX, rcBlit.SrcY));
}

ScreenSpan ClipSpan(Long nScreenX, Long nWidth) {
  ScreenSpan span{nScreenX, nWidth, 0};
  if (span.X < 0) {
    span.SrcX = -span.X;
    // Width can drop below zero, as X -50 with width 40 gives -10, which SpanShown rejects.
    span.Width = nWidth + span.X;
    span.X = 0;
  } else if (span.X + span.Width > vbdd::ScreenWidth) {
    span.Width = vbdd::ScreenWidth - span.X;
  }
  return span;
}
