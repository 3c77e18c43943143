// Drawing and sound helpers of the front-end screens. A failed blit or flip
// on these screens closes the game screen; sound results are kept in
// PlayResult and otherwise ignored.
#pragma once

#include "base/vb_types.h"

class frmFld;

// BltDDS that closes the game screen when it fails.
void FrontBlt(frmFld& fld, Long TargetX, Long TargetY, Long Width, Long Height, Integer ddsIndex, Long SrcX,
              Long SrcY);
// Flip that closes the game screen when it fails.
void FrontFlip(frmFld& fld);
// Plays a sound buffer, keeping the result in PlayResult.
void FrontPlay(frmFld& fld, Integer dsbIndex, Integer bLoop);
// Stops a sound buffer when the sound layer exists.
void FrontStop(frmFld& fld, Integer dsbIndex);
// Sets ScreenState and writes the trace's screen event.
void SetScreenState(frmFld& fld, Integer nState);
