// Pause, single tick step and faster play of a running match, through the
// game's clock; and the "PAUSED" notice over the last picture.
#include "shell/match_pause.h"

#include <algorithm>
#include <vector>

#include "draw/small_font.h"
#include "platform/keys.h"
#include "shell/game_state.h"

namespace {

constexpr int NoticeScale = 3;
constexpr int NoticeBorder = 3;
constexpr const char* NoticeText = "PAUSED";

bool IsPauseKey(Integer KeyCode) { return KeyCode == vk::Letter('p') || KeyCode == vk::Pause; }

// Shows the back buffer (the last picture shown) again, with or without the notice.
void ShowLastPicture(frmFld& fld, bool bNotice) {
  // Without a graphics object nothing is drawn, but the caller's change of flag and clock still
  // holds.
  if (!fld.Gfx) return;
  // The notice is drawn into a copy, so the back buffer keeps the bare picture and ResumeMatch can
  // show it again without redrawing the fight.
  std::vector<std::uint8_t> picture(fld.Gfx->BackBuffer(), fld.Gfx->BackBuffer() + vbdd::ScreenWidth * vbdd::ScreenHeight);
  if (bNotice) {
    const auto& palette = fld.Gfx->Palette();
    const int nTextWidth = SmallTextWidth(NoticeText, NoticeScale);
    const int nBoxWidth = nTextWidth + 2 * 12, nBoxHeight = SmallFontHeight * NoticeScale + 2 * 10;
    const int nX = (vbdd::ScreenWidth - nBoxWidth) / 2, nY = (vbdd::ScreenHeight - nBoxHeight) / 2;
    std::uint8_t nLight = NearestColour(palette, 255, 255, 255), nDark = NearestColour(palette, 0, 0, 0);
    // The light fill covers the whole box; the dark one, inset by NoticeBorder on each side,
    // leaves a 3-pixel frame.
    FillPictureRect(picture.data(), vbdd::ScreenWidth, vbdd::ScreenHeight, nX, nY, nBoxWidth, nBoxHeight, nLight);
    FillPictureRect(picture.data(), vbdd::ScreenWidth, vbdd::ScreenHeight, nX + NoticeBorder, nY + NoticeBorder,
                    nBoxWidth - 2 * NoticeBorder, nBoxHeight - 2 * NoticeBorder, nDark);
    DrawSmallText(picture.data(), vbdd::ScreenWidth, vbdd::ScreenHeight, nX + 12, nY + 10, NoticeText, nLight,
                  NoticeScale);
  }
  fld.Sys.Present(picture.data(), fld.Gfx->Palette().data());
}

}  // namespace

bool MatchPaused(const frmFld& fld) { return fld.MatchIsPaused; }

void PauseMatch(frmFld& fld) {
  if (fld.MatchIsPaused) return;
  fld.MatchIsPaused = true;
  fld.Clock.SetRate(0, fld.Sys.TickCount());
  fld.Sys.GetTrace().Event("pause", {{"op", Trace::Str("pause")}});
  ShowLastPicture(fld, true);
}

void ResumeMatch(frmFld& fld) {
  if (!fld.MatchIsPaused) return;
  fld.MatchIsPaused = false;
  // The clock's own rate is 0 during a pause, so the rate to go back to comes from MatchRate.
  fld.Clock.SetRate(fld.MatchRate, fld.Sys.TickCount());
  fld.Sys.GetTrace().Event("pause", {{"op", Trace::Str("resume")}});
  ShowLastPicture(fld, false);
}

void StepMatchTick(frmFld& fld) {
  if (!fld.MatchIsPaused) return;
  // The target is counted from the last fight tick, not from now: with a last tick at 5000 and an
  // interval of 100, the clock jumps to 5100. A second call before that tick has run aims at 5100
  // again, so steps do not add up. The unsigned sum lets the count wrap.
  fld.Clock.JumpTo(static_cast<Long>(static_cast<std::uint32_t>(fld.LastTick.Fight) +
                                     static_cast<std::uint32_t>(fld.FightInterval)),
                   fld.Sys.TickCount());
}

void SetMatchRate(frmFld& fld, int nRate) {
  // The lower bound is 1 because a rate of 0 would stop the clock with MatchIsPaused still false,
  // and ResumeMatch would then return early.
  fld.MatchRate = std::clamp(nRate, 1, MatchClock::MaxRate);
  if (!fld.MatchIsPaused) fld.Clock.SetRate(fld.MatchRate, fld.Sys.TickCount());
}

void ShowPauseNotice(frmFld& fld) { ShowLastPicture(fld, true); }

void EndMatchPace(frmFld& fld) {
  // The flag is cleared directly, not through ResumeMatch, which would show the old picture again
  // and trace a resume.
  fld.MatchIsPaused = false;
  fld.MatchRate = 1;
  if (fld.Clock.Rate() != 1) fld.Clock.SetRate(1, fld.Sys.TickCount());
}

bool PauseKeyDown(frmFld& fld, Integer KeyCode) {
  if (IsPauseKey(KeyCode)) {
    if (fld.MatchIsPaused)
      ResumeMatch(fld);
    else
      PauseMatch(fld);
    return true;
  }
  if (!fld.MatchIsPaused) return false;
  // Esc goes on with the match and keeps its meaning there.
  if (KeyCode == vk::Escape) {
    // Resuming comes first, so that the Esc passed on by returning false, and a key press that
    // follows it, find the match running.
    ResumeMatch(fld);
    return false;
  }
  return true;
}

bool PauseKeyPress(frmFld& fld, Integer /*KeyAscii*/) { return fld.MatchIsPaused; }
