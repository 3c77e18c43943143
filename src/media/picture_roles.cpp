// The drawn size of every fixed picture, from the drawing steps' blits:
// pictures drawn whole at a fixed size keep that size; sheets of several
// pieces (the menu, the numbers, the bars and digits) and the captions cut
// in steps keep the screen's width.
#include "media/picture_roles.h"

#include "media/surface_numbers.h"

namespace {

constexpr PictureSize Screen{640, 480};

}  // namespace

PictureRole RoleOfSurface(int n) {
  if (n == surf::Back(1) || n == surf::Back(2)) return {"stage back picture", Screen};
  if (n >= surf::Face(1, 1) && n <= surf::Face(2, 2)) return {"face", {70, 70}};
  if (n == surf::Shadow) return {"shadow", {150, 75}};
  if (n == surf::Blow(1) || n == surf::Blow(2)) return {"clash spark", {155, 150}};
  if (n == surf::BigBlow(1) || n == surf::BigBlow(2)) return {"big spark", {120, 180}};
  if (n == surf::FireHit(1) || n == surf::FireHit(2)) return {"projectile hit spark", {100, 100}};
  if (n >= surf::Hit(1, 1) && n <= surf::Hit(2, 2)) return {"hit spark", {100, 100}};
  if (n == surf::Viewer) return {"status frame", {477, 40}};
  if (n == surf::Energy) return {"bar and digit sheet", Screen};
  if (n == surf::FightCaption) return {"round-start caption", {640, 143}};
  switch (n) {
    case surf::Title: case surf::Loading: case surf::WinBack1: case surf::WinBack2: case surf::Controls:
    case surf::Panel:
      return {"screen picture", Screen};
    case surf::Menu: return {"menu sheet", Screen};
    case surf::Numbers: return {"number sheet", Screen};
    case surf::LoseText: return {"lose caption", {640, 135}};
    case surf::WinText: return {"win caption", {640, 135}};
    case surf::PlayerText1: case surf::PlayerText2: return {"player label", {100, 20}};
    case surf::Cursor1: case surf::Cursor2: case surf::CursorBoth: return {"select cursor", {94, 93}};
    case surf::WinTitle: return {"result title", {640, 82}};
    default: break;
  }
  if (n >= surf::NoSelect && n <= surf::Portrait(11)) return {"large portrait", {78, 151}};
  if (n >= surf::SmallPortrait(0) && n <= surf::SmallPortrait(11)) return {"small portrait", {86, 73}};
  if (n >= surf::ResultPicture(0) && n <= surf::ResultPicture(11)) return {"result picture", {280, 440}};
  return {"picture", PictureSize{}};
}
