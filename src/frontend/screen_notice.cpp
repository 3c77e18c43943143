// The front end's short notices and the settings save that uses them.
#include "frontend/screen_notice.h"

#include <algorithm>

#include "config/settings.h"
#include "draw/small_font.h"
#include "app/game_state.h"

namespace {

// Keeps one timed line of text and the optional corner lines in fld.Notice, and paints both into
// the back buffer without flipping it. ShowNotice stores the text with the current tick count, and
// DrawNotice asks NoticeLeftMs for each picture whether it still runs. No timer ends a notice: the
// text is cleared by the first such question after its time is up. SaveSettingsNow turns a failed
// save into a notice.
Long Elapsed(frmFld& fld) {
  return static_cast<Long>(TickElapsed(fld.Sys.TickCount(), fld.Notice.Since));
}

}  // namespace

void ShowNotice(frmFld& fld, const std::string& strText) {
  fld.Notice.Text = strText;
  fld.Notice.Since = fld.Sys.TickCount();
}

// Empty text is the mark for no notice. An age of 2999 ms leaves 1, while 3000 clears the text and
// gives 0.
Long NoticeLeftMs(frmFld& fld) {
  if (fld.Notice.Text.empty()) return 0;
  const Long nElapsed = Elapsed(fld);
  if (nElapsed >= NoticeMs) {
    fld.Notice.Text.clear();
    return 0;
  }
  return NoticeMs - nElapsed;
}

void DrawCornerLines(frmFld& fld, const std::string& strFirst, const std::string& strSecond, int nMinWidth,
                     int nMinHeight) {
  if (!fld.Gfx) return;
  constexpr int Margin = 6, Pad = 4, LineStep = SmallFontHeight + 3;
  const auto& palette = fld.Gfx->Palette();
  const std::uint8_t nLight = NearestColour(palette, 255, 255, 255), nDark = NearestColour(palette, 0, 0, 0);
  const int nLines = strSecond.empty() ? 1 : 2;
  const int nWidth = std::max(nMinWidth, std::max(SmallTextWidth(strFirst, 1), SmallTextWidth(strSecond, 1)) + 2 * Pad);
  // Each line brings a gap of 3 below it; the -3 drops the one after the last line, so the padding
  // stays even.
  const int nHeight = std::max(nMinHeight, nLines * LineStep + 2 * Pad - 3);
  // The box hangs from its bottom right corner, so longer text grows it to the left and upwards.
  const int nX = vbdd::ScreenWidth - Margin - nWidth, nY = vbdd::ScreenHeight - Margin - nHeight;
  std::uint8_t* pPixels = fld.Gfx->MutableBackBuffer();
  FillPictureRect(pPixels, vbdd::ScreenWidth, vbdd::ScreenHeight, nX, nY, nWidth, nHeight, nDark);
  DrawSmallText(pPixels, vbdd::ScreenWidth, vbdd::ScreenHeight, nX + Pad, nY + Pad, strFirst, nLight, 1);
  if (nLines == 2)
    DrawSmallText(pPixels, vbdd::ScreenWidth, vbdd::ScreenHeight, nX + Pad, nY + Pad + LineStep, strSecond, nLight, 1);
}

void DrawNotice(frmFld& fld) {
  if (fld.Gfx && !fld.Notice.Corner.empty()) {
    const std::size_t nBreak = fld.Notice.Corner.find('\n');
    // Over the margin's art of the title and select pictures (its keys do
    // nothing in an online session).
    constexpr int MarginArtWidth = 104, MarginArtHeight = 64;
    // Without a '\n', nBreak is npos and substr(0, npos) takes the whole text as the first line.
    DrawCornerLines(fld, fld.Notice.Corner.substr(0, nBreak),
                    nBreak == std::string::npos ? std::string() : fld.Notice.Corner.substr(nBreak + 1), MarginArtWidth,
                    MarginArtHeight);
  }
  // The corner lines are already drawn, so they show with or without a notice.
  if (!fld.Gfx || NoticeLeftMs(fld) == 0) return;
  const auto& palette = fld.Gfx->Palette();
  std::uint8_t* pPixels = fld.Gfx->MutableBackBuffer();
  const std::string& strText = fld.Notice.Text;
  const int nWidth = SmallTextWidth(strText, 1);
  const int nX = (vbdd::ScreenWidth - nWidth) / 2, nY = vbdd::ScreenHeight - 24;
  FillPictureRect(pPixels, vbdd::ScreenWidth, vbdd::ScreenHeight, nX - 8, nY - 5, nWidth + 16, SmallFontHeight + 10,
                  NearestColour(palette, 120, 20, 20));
  DrawSmallText(pPixels, vbdd::ScreenWidth, vbdd::ScreenHeight, nX, nY, strText, NearestColour(palette, 255, 255, 255), 1);
}

bool SaveSettingsNow(frmFld& fld) {
  // A run without a settings file has nothing to save, which counts as success.
  if (fld.Options.SettingsFile.empty()) return true;
  std::string strError;
  if (SaveSettings(fld.Options.SettingsFile, fld.PlayerSettings, strError)) return true;
  // The save said it on stderr with the file's name; the screen has room
  // for the cause.
  const std::size_t nColon = strError.rfind(": ");
  // Only the part after the last ": " is shown: "a: b: c" gives "c".
  ShowNotice(fld, "THE SETTINGS ARE NOT SAVED: " + (nColon == std::string::npos ? strError : strError.substr(nColon + 2)));
  return false;
}
