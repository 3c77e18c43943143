// Pause, single tick step and faster play of a running match, through the
// game's clock; and the "PAUSED" notice over the last picture.
#include "match/match_pause.h"

#include <algorithm>
#include <vector>

#include "draw/small_font.h"
#include "platform/keys.h"
#include "match/match_state.h"

namespace {

constexpr int NoticeScale = 3;
constexpr int NoticeBorder = 3;
constexpr const char* NoticeText = "PAUSED";

// A box of the light colour with a dark inside, at (nX, nY).
void DrawBox(std::uint8_t* pPicture, int nX, int nY, int nWidth, int nHeight, std::uint8_t nLight, std::uint8_t nDark) {
  FillPictureRect(pPicture, vbdd::ScreenWidth, vbdd::ScreenHeight, nX, nY, nWidth, nHeight, nLight);
  // The dark inside starts one border in from the left and top and loses two borders in size, so
  // an equal light rim is left on all four sides.
  FillPictureRect(pPicture, vbdd::ScreenWidth, vbdd::ScreenHeight, nX + NoticeBorder, nY + NoticeBorder,
                  nWidth - 2 * NoticeBorder, nHeight - 2 * NoticeBorder, nDark);
}

void DrawNotice(std::uint8_t* pPicture, std::uint8_t nLight, std::uint8_t nDark) {
  const int nTextWidth = SmallTextWidth(NoticeText, NoticeScale);
  // 12 pixels of margin left and right and 10 above and below. The text offsets in the last call
  // repeat these numbers, so change them together or the text is no longer centred.
  const int nBoxWidth = nTextWidth + 2 * 12, nBoxHeight = SmallFontHeight * NoticeScale + 2 * 10;
  const int nX = (vbdd::ScreenWidth - nBoxWidth) / 2, nY = (vbdd::ScreenHeight - nBoxHeight) / 2;
  DrawBox(pPicture, nX, nY, nBoxWidth, nBoxHeight, nLight, nDark);
  DrawSmallText(pPicture, vbdd::ScreenWidth, vbdd::ScreenHeight, nX + 12, nY + 10, NoticeText, nLight, NoticeScale);
}

const char* EntryText(PauseEntry eEntry) {
  switch (eEntry) {
    case PauseEntry::Resume: return "RESUME";
    case PauseEntry::MoveList: return "MOVE LIST";
    case PauseEntry::Controls: return "CONTROLS";
    case PauseEntry::Restart: return "RESTART MATCH";
    case PauseEntry::Quit: return "QUIT MATCH";
  }
  // Reached only by a value outside the cases above, which then gives a blank line instead of a
  // null pointer.
  return "";
}

// The menu: its title, then one line per entry, the marked one light with
// dark letters.
void DrawMenu(std::uint8_t* pPicture, const PauseMenuState& menu, std::uint8_t nLight, std::uint8_t nDark) {
  constexpr int Pad = 16, LineHeight = SmallFontHeight * NoticeScale + 10, BoxWidth = 320;
  std::vector<const char*> lines;
  // While the quit question is open its two answers take the place of the entries. YES must stay
  // first, because the marked index below is 0 for YES and 1 for NO.
  if (menu.Confirming) lines = {"YES", "NO"};
  else
    for (PauseEntry eEntry : menu.Entries) lines.push_back(EntryText(eEntry));
  const char* szTitle = menu.Confirming ? "QUIT THIS MATCH?" : NoticeText;
  const int nMarked = menu.Confirming ? (menu.ConfirmYes ? 0 : 1) : menu.Item;
  // One line more than the entries, for the title. The extra half Pad is the gap under the title,
  // added again in each entry's nTop.
  const int nBoxHeight = 2 * Pad + LineHeight * (1 + static_cast<int>(lines.size())) + Pad / 2;
  const int nX = (vbdd::ScreenWidth - BoxWidth) / 2, nY = (vbdd::ScreenHeight - nBoxHeight) / 2;
  DrawBox(pPicture, nX, nY, BoxWidth, nBoxHeight, nLight, nDark);
  auto Centred = [&](const char* szText, int nTop, std::uint8_t nColour) {
    DrawSmallText(pPicture, vbdd::ScreenWidth, vbdd::ScreenHeight,
                  nX + (BoxWidth - SmallTextWidth(szText, NoticeScale)) / 2, nTop, szText, nColour, NoticeScale);
  };
  Centred(szTitle, nY + Pad, nLight);
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const int nTop = nY + Pad + LineHeight * static_cast<int>(n + 1) + Pad / 2;
    const bool bMarked = static_cast<int>(n) == nMarked;
    // The bar starts 5 pixels above the letters, and LineHeight is the letter height plus 10, so
    // it reaches 5 below them too. It must be filled before the text, which it would otherwise
    // cover.
    if (bMarked)
      FillPictureRect(pPicture, vbdd::ScreenWidth, vbdd::ScreenHeight, nX + Pad, nTop - 5, BoxWidth - 2 * Pad,
                      LineHeight, nLight);
    Centred(lines[n], nTop, bMarked ? nDark : nLight);
  }
}

// Shows the back buffer (the last picture shown) again, with or without the
// notice or menu.
void ShowLastPicture(MatchState& fld, bool bNotice) {
  if (!fld.Gfx) return;
  // The notice is drawn into a copy, so the back buffer keeps the bare picture and ResumeMatch can
  // show it again without the box.
  std::vector<std::uint8_t> picture(fld.Gfx->BackBuffer(), fld.Gfx->BackBuffer() + vbdd::ScreenWidth * vbdd::ScreenHeight);
  if (bNotice) {
    const auto& palette = fld.Gfx->Palette();
    std::uint8_t nLight = NearestColour(palette, 255, 255, 255), nDark = NearestColour(palette, 0, 0, 0);
    if (fld.PauseMenu.Open) DrawMenu(picture.data(), fld.PauseMenu, nLight, nDark);
    else DrawNotice(picture.data(), nLight, nDark);
  }
  fld.Sys.Present(picture.data(), fld.Gfx->Palette().data());
}

}  // namespace

bool MatchPaused(const MatchState& fld) { return fld.MatchIsPaused; }

void PauseMatch(MatchState& fld) {
  if (fld.MatchIsPaused) return;
  fld.MatchIsPaused = true;
  // The rate is changed against the system's tick count, not the match clock's own time; MatchRate
  // is left alone, so resuming finds the earlier speed.
  fld.Clock.SetRate(0, fld.Sys.TickCount());
  fld.Sys.GetTrace().Event("pause", {{"op", Trace::Str("pause")}});
  ShowLastPicture(fld, true);
}

void ResumeMatch(MatchState& fld) {
  if (!fld.MatchIsPaused) return;
  fld.MatchIsPaused = false;
  fld.Clock.SetRate(fld.MatchRate, fld.Sys.TickCount());
  fld.Sys.GetTrace().Event("pause", {{"op", Trace::Str("resume")}});
  ShowLastPicture(fld, false);
}

// Runs no tick itself: it moves the paused clock to the moment the next one is due, so that the
// gate in FightTickWith can open. With a last tick at 1000 and an interval of 130 the clock goes
// to 1130. The sum is unsigned because the tick count may pass the signed limit, where a signed
// addition would overflow.
void StepMatchTick(MatchState& fld) {
  if (!fld.MatchIsPaused) return;
  fld.Clock.JumpTo(static_cast<Long>(static_cast<std::uint32_t>(fld.LastTick.Fight) +
                                     static_cast<std::uint32_t>(fld.FightInterval)),
                   fld.Sys.TickCount());
}

void SetMatchRate(MatchState& fld, int nRate) {
  // A rate of 0 or less becomes 1, so this call cannot stop the clock. During a pause the rate is
  // only stored, and ResumeMatch applies it.
  fld.MatchRate = std::clamp(nRate, 1, MatchClock::MaxRate);
  if (!fld.MatchIsPaused) fld.Clock.SetRate(fld.MatchRate, fld.Sys.TickCount());
}

void ShowPauseNotice(MatchState& fld) { ShowLastPicture(fld, true); }

// Unlike ResumeMatch, this writes no trace event and shows no picture. A paused clock stands at
// rate 0, so it too is set going again at 1.
void EndMatchPace(MatchState& fld) {
  fld.MatchIsPaused = false;
  fld.MatchRate = 1;
  if (fld.Clock.Rate() != 1) fld.Clock.SetRate(1, fld.Sys.TickCount());
}

void ShowPauseMenu(MatchState& fld) {
  if (!fld.PauseMenu.RunsOn) ShowLastPicture(fld, true);
}

// Draws straight into the back buffer, not a copy, and does not present it; that is left to the
// caller.
void DrawPauseMenuOver(MatchState& fld) {
  if (!fld.Gfx || !fld.PauseMenu.Open) return;
  const auto& palette = fld.Gfx->Palette();
  DrawMenu(fld.Gfx->MutableBackBuffer(), fld.PauseMenu, NearestColour(palette, 255, 255, 255), NearestColour(palette, 0, 0, 0));
}

// Hands over Escape only while the fight is running normally: not paused, no held ticks, sounds
// loaded and neither side down. Otherwise it returns with QuitPending untouched, so a later call
// can try again.
void PassQuitForfeit(MatchState& fld) {
  if (!fld.PauseMenu.QuitPending || fld.MatchIsPaused || !IsTrue(fld.InFight) || fld.TickSkip != 0) return;
  if (!IsTrue(fld.SoundReloaded) || IsTrue(fld.Downed(1)) || IsTrue(fld.Downed(2))) return;
  fld.Form_KeyPress(vk::Escape);
}
