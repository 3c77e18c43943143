// The rounds of a match that is the best of several, over the fight
// picture: a mark per round a side needs, filled for each round it has won,
// beside the energy bars between the power gauges (side 1's from the clock
// leftward, side 2's rightward); and "ROUND N" under the round-start
// caption while it runs. A match of one round draws nothing here.
#include "draw/draw.h"

#include <string>

#include "draw/draw_state.h"
#include "draw/small_font.h"

namespace {

constexpr int MarkSize = 9, MarkGap = 5, MarkY = 56;
constexpr int Side1MarksEnd = 288, Side2MarksStart = 354;  // the inner ends of the energy bars
constexpr int CaptionScale = 4, CaptionY = 290, CaptionPad = 8, CaptionBorder = 2;

struct RoundColours {
  std::uint8_t Light, Dark, Won;
};

void DrawMarks(std::uint8_t* pPixels, const RoundColours& c, int nSide, int nNeeded, int nWon) {
  for (int n = 0; n < nNeeded; ++n) {
    const int nOffset = n * (MarkSize + MarkGap);
    const int nX = nSide == 1 ? Side1MarksEnd - MarkSize - nOffset : Side2MarksStart + nOffset;
    FillPictureRect(pPixels, vbdd::ScreenWidth, vbdd::ScreenHeight, nX, MarkY, MarkSize, MarkSize, c.Light);
    FillPictureRect(pPixels, vbdd::ScreenWidth, vbdd::ScreenHeight, nX + 1, MarkY + 1, MarkSize - 2, MarkSize - 2,
                    n < nWon ? c.Won : c.Dark);
  }
}

void DrawRoundCaption(std::uint8_t* pPixels, const RoundColours& c, int nRound) {
  const std::string strText = "ROUND " + std::to_string(nRound);
  const int nBoxWidth = SmallTextWidth(strText, CaptionScale) + 2 * CaptionPad;
  const int nBoxHeight = SmallFontHeight * CaptionScale + 2 * CaptionPad;
  const int nX = (vbdd::ScreenWidth - nBoxWidth) / 2;
  FillPictureRect(pPixels, vbdd::ScreenWidth, vbdd::ScreenHeight, nX, CaptionY, nBoxWidth, nBoxHeight, c.Light);
  FillPictureRect(pPixels, vbdd::ScreenWidth, vbdd::ScreenHeight, nX + CaptionBorder, CaptionY + CaptionBorder,
                  nBoxWidth - 2 * CaptionBorder, nBoxHeight - 2 * CaptionBorder, c.Dark);
  DrawSmallText(pPixels, vbdd::ScreenWidth, vbdd::ScreenHeight, nX + CaptionPad, CaptionY + CaptionPad, strText,
                c.Won, CaptionScale);
}

}  // namespace

void DrawRoundMarks(DrawState& fld) {
  if (fld.RoundsToWin <= 1 || !fld.Gfx) return;
  const auto& palette = fld.Gfx->Palette();
  const RoundColours colours{NearestColour(palette, 255, 255, 255), NearestColour(palette, 0, 0, 0),
                             NearestColour(palette, 255, 210, 0)};
  std::uint8_t* pPixels = fld.Gfx->MutableBackBuffer();
  for (int nSide = 1; nSide <= 2; ++nSide) DrawMarks(pPixels, colours, nSide, fld.RoundsToWin, fld.RoundWins(nSide));
  // Drawn after the caption's count-down: the caption shows while the count
  // stands at 18 down to 1 by then.
  if (fld.FightCaption >= 1 && fld.FightCaption <= 18)
    DrawRoundCaption(pPixels, colours, fld.RoundWins(1) + fld.RoundWins(2) + 1);
}
