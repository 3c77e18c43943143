// The hitbox view: see hitbox_view.h. Boxes are outlined in colours picked
// from the game's palette (the nearest entries to pure colours), so the view
// works with any content pack.
#include "draw/hitbox_view.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>

#include "draw/draw_common.h"
#include "draw/small_font.h"
#include "fight/fight_geometry.h"
#include "media/vbdd.h"

namespace {

// How far apart the two fighters may stand (the drawing holds them to it).
constexpr int MaxReach = 460;

// Writes into the 640 x 480 back buffer, clipped.
class Canvas {
 public:
  explicit Canvas(vbdd& gfx) : m_pPixels(gfx.MutableBackBuffer()) {}
  void Dot(long x, long y, std::uint8_t nColour) {
    if (x < 0 || y < 0 || x >= vbdd::ScreenWidth || y >= vbdd::ScreenHeight) return;
    m_pPixels[y * vbdd::ScreenWidth + x] = nColour;
  }
  void HLine(long x1, long x2, long y, std::uint8_t nColour, int nDash = 0) {
    if (y < 0 || y >= vbdd::ScreenHeight) return;
    for (long x = std::max(0L, std::min(x1, x2)); x <= std::min<long>(vbdd::ScreenWidth - 1, std::max(x1, x2)); ++x)
      if (nDash == 0 || (x / nDash) % 2 == 0) Dot(x, y, nColour);
  }
  void VLine(long x, long y1, long y2, std::uint8_t nColour, int nDash = 0) {
    if (x < 0 || x >= vbdd::ScreenWidth) return;
    for (long y = std::max(0L, std::min(y1, y2)); y <= std::min<long>(vbdd::ScreenHeight - 1, std::max(y1, y2)); ++y)
      if (nDash == 0 || (y / nDash) % 2 == 0) Dot(x, y, nColour);
  }
  // The outline of a stage box; boxes with no width or height are left out,
  // as the content parks the attack boxes of harmless sprites that way.
  void Outline(const StageBox& box, long nCameraX, std::uint8_t nColour) {
    if (box.Right <= box.Left || box.Bottom <= box.Top) return;
    const long x1 = box.Left - nCameraX, x2 = box.Right - nCameraX;
    HLine(x1, x2, box.Top, nColour);
    HLine(x1, x2, box.Bottom, nColour);
    VLine(x1, box.Top, box.Bottom, nColour);
    VLine(x2, box.Top, box.Bottom, nColour);
  }

 private:
  std::uint8_t* m_pPixels;
};

struct ViewColours {
  std::uint8_t Body, Attack, AttackLive, Projectile, Throw, Position, Reach;
};

ViewColours PickColours(const std::array<PaletteEntry, 256>& palette) {
  return {NearestColour(palette, 0, 160, 255), NearestColour(palette, 255, 140, 0),
          NearestColour(palette, 255, 0, 0),   NearestColour(palette, 255, 0, 255),
          NearestColour(palette, 0, 255, 0),   NearestColour(palette, 255, 255, 255),
          NearestColour(palette, 255, 255, 0)};
}

// The frame the hit check reads: a projectile action in flight holds its
// last frame.
Integer CheckedFrame(const FighterRecord& f) {
  if (IsProjectileAction(f.State) && f.Frame >= f.Actions(f.State).FrameCount) return f.Actions(f.State).FrameCount;
  return f.Frame;
}

// One side's boxes, throw reach and position mark.
void DrawSide(DrawState& fld, Canvas& canvas, const ViewColours& colours, int nSide) {
  const FighterRecord& f = ActiveFighter(fld, nSide);
  const long nCameraX = CameraX(fld);
  const Integer nFrame = CheckedFrame(f);
  const FrameRecord& frame = f.Actions(f.State).Frames(nFrame);
  const SpriteRecord& sprite = f.Sprites(frame.Sprite);
  const StageBox body = PlaceBodyBox(f.X, f.Y, f.Facing, sprite);
  canvas.Outline(body, nCameraX, colours.Body);

  const bool bLaunched = IsProjectileAction(f.State) && nFrame == f.Actions(f.State).FrameCount;
  if (bLaunched) {
    const ProjectileRecord& fire = f.State == action::ProjectileMove ? f.Fire1 : f.Fire2;
    canvas.Outline(PlaceProjectileBox(f, fire), nCameraX, colours.Projectile);
  } else {
    const bool bDamaging = frame.Damage1 > 0 || frame.Damage2 > 0;
    canvas.Outline(PlaceAttackBox(f.X, f.Y, f.Facing, sprite), nCameraX,
                   bDamaging ? colours.AttackLive : colours.Attack);
  }

  // Throw reach: from the front edge of the body box, at the feet.
  const long nFront = FacesRight(f.Facing) ? body.Right : body.Left;
  const long nReach = FacesRight(f.Facing) ? nFront + f.ThrowRange : nFront - f.ThrowRange;
  canvas.HLine(nFront - nCameraX, nReach - nCameraX, body.Bottom - 2, colours.Throw);
  canvas.VLine(nReach - nCameraX, body.Bottom - 6, body.Bottom + 2, colours.Throw);

  // The side's X: a tall tick with the side's number of short bars.
  const long nX = f.X - nCameraX;
  canvas.VLine(nX, f.Y - 24, f.Y + 4, colours.Position);
  for (int i = 0; i < nSide; ++i) canvas.HLine(nX - 3, nX + 3, f.Y - 24 + 3 * i, colours.Position);

  // The farthest this side may stand from the other.
  const FighterRecord& other = ActiveFighter(fld, OtherSide(nSide));
  const long nLimit = f.X >= other.X ? other.X + MaxReach : other.X - MaxReach;
  canvas.VLine(nLimit - nCameraX, 0, vbdd::ScreenHeight - 1, colours.Reach, 4);
}

}  // namespace

void DrawHitboxView(DrawState& fld) {
  if (!fld.Gfx || !fld.Stage) return;
  Canvas canvas(*fld.Gfx);
  const ViewColours colours = PickColours(fld.Gfx->Palette());
  for (int nSide = 1; nSide <= 2; ++nSide) {
    // A side whose data cannot be placed (an index outside its tables) is
    // left out; the other is still shown.
    try {
      DrawSide(fld, canvas, colours, nSide);
    } catch (const std::exception&) {
    }
  }
}
