// Front-end blits, flips and sounds with the screens' failure rule.
#include "frontend/front_draw.h"

#include <cstdio>

#include "frontend/screen_notice.h"
#include "app/game_state.h"

void FrontBlt(frmFld& fld, Long TargetX, Long TargetY, Long Width, Long Height, Integer ddsIndex, Long SrcX,
              Long SrcY) {
  // A missing Gfx counts as a failed blit: the null test comes before the call, so both cases
  // reach the message and the close.
  if (fld.Gfx && IsTrue(fld.Gfx->BltDDS(TargetX, TargetY, Width, Height, ddsIndex, SrcX, SrcY))) return;
  std::fprintf(stderr, "tagfight: cannot draw picture %d on the front end\n", ddsIndex);
  fld.CloseGameScreen(1);
}

void FrontFlip(frmFld& fld) {
  // Drawn ahead of the flip, so what it puts on the back buffer is in the picture shown.
  DrawNotice(fld);
  if (fld.Gfx && IsTrue(fld.Gfx->Flip())) return;
  std::fprintf(stderr, "tagfight: cannot show the picture\n");
  fld.CloseGameScreen(1);
}

void FrontPlay(frmFld& fld, Integer dsbIndex, Integer bLoop) {
  // Without a sound layer PlayResult keeps its earlier value.
  if (fld.Snd) fld.PlayResult = fld.Snd->PlayDSB(dsbIndex, bLoop);
}

void FrontStop(frmFld& fld, Integer dsbIndex) {
  if (fld.Snd) fld.Snd->StopDSB(dsbIndex);
}

void SetScreenState(frmFld& fld, Integer nState) {
  fld.ScreenState = nState;
  fld.TraceScreenState();
}
