// The round-start caption: for the first ticks of a match the caption
// picture slides in from one side, rests in the centre and slides out the
// other side, and the gong sounds. RunBanner is called by DrawScene while
// FightCaption runs down; DrawBanner places the picture for one step.
#include "draw/clip.h"
#include "draw/draw.h"
#include "draw/draw_state.h"

namespace {
constexpr Long CaptionW = 318, CaptionH = 143, CaptionY = 130;
constexpr Integer GongBuffer = 20;
constexpr Integer GongCaption = 15;
}  // namespace

bool RunBanner(DrawState& fld) {
  const Integer n = fld.FightCaption;
  if (n < 2 || n > 19) return true;
  if (n == GongCaption) fld.Sounds.Play(GongBuffer);
  DrawBanner(fld, IsTrue(fld.CaptionFromLeft) ? n : static_cast<Integer>(21 - n));
  return true;
}

void DrawBanner(DrawState& fld, Integer step) {
  if (step < 2 || step > 19) return;
  // 161 centres the picture: 161 + 159 = 320. It moves 120 pixels a step.
  Long nX = 161;
  if (step >= 16) nX = 161 - 120 * (step - 16);
  else if (step <= 5) nX = 161 + 120 * (5 - step);
  Long nWidth = CaptionW, nSrcX = 0;
  if (nX < 0) {
    nSrcX = -nX;
    nWidth = CaptionW + nX;
    nX = 0;
  }
  if (nX + nWidth > 640) nWidth = 640 - nX;
  BltClipped(fld, nX, CaptionY, nWidth, CaptionH, fld.FightSurf, nSrcX, 0);
}
