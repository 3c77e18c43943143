// The fixed numbers of every picture surface: stage layers, the four slots'
// sprite sheets, projectile images and faces, the shared effects, and the
// front-end pictures. Every loader and drawing step takes its numbers from here.
#pragma once

namespace surf {
// Stage (folder of the character in slot (1, 1)).
constexpr int Back(int n) { return n; }            // n = 1, 2
constexpr int Bottom(int n) { return n + 5; }      // n = 1, 2
constexpr int Item = 10;
// Slot pictures.
constexpr int Sheet(int side, int member) { return 4 * side + 2 * member + 5; }
constexpr int SheetMirror(int side, int member) { return 4 * side + 2 * member + 6; }
constexpr int Face(int side, int member) { return 2 * side + member + 87; }
// Projectile images 1 and 2 of a slot; the mirrored copy is the number + 1.
constexpr int Fire1(int side, int member, int n) { return 8 * side + 4 * member + 7 + 2 * n; }
constexpr int Fire2(int side, int member, int n) { return 8 * side + 4 * member + 27 + 2 * n; }
// A projectile's third image gets numbers of its own that collide with no
// other picture: 264..279 (projectile 1 by slot, 264..271; projectile 2,
// 272..279), the mirrored copy again at + 1.
constexpr int Fire1Third(int side, int member) { return 264 + 2 * ((side - 1) + 2 * (member - 1)); }
constexpr int Fire2Third(int side, int member) { return 272 + 2 * ((side - 1) + 2 * (member - 1)); }
// Shared effects.
constexpr int Shadow = 57;
constexpr int Blow(int i) { return 57 + i; }
constexpr int BigBlow(int i) { return 59 + i; }
constexpr int FireHit(int i) { return 61 + i; }
constexpr int Hit(int side, int j) { return 2 * side + j + 61; }
constexpr int Viewer = 68;
constexpr int Energy = 69;
constexpr int FightCaption = 70;
// Front end.
constexpr int Title = 200;           // "logo\bae.bmp"
constexpr int Menu = 201;            // "logo\menu.bmp"
constexpr int Numbers = 202;         // "logo\no.bmp"
constexpr int LoseText = 214;
constexpr int PlayerText1 = 215;
constexpr int PlayerText2 = 216;
constexpr int NoSelect = 217;
constexpr int Portrait(int i) { return 218 + i; }      // i = 0..11
constexpr int SmallPortrait(int i) { return 230 + i; } // i = 0..11
constexpr int WinText = 242;
constexpr int WinBack1 = 243;
constexpr int Cursor1 = 245;
constexpr int Cursor2 = 246;
constexpr int CursorBoth = 247;
constexpr int Loading = 249;
constexpr int WinTitle = 250;
constexpr int ResultPicture(int i) { return 251 + i; } // i = 0..11
constexpr int WinBack2 = 263;
// The controls screen's panel, "logo\controls.bmp", loaded when it opens.
constexpr int Controls = 290;
// The panel of the game menu and the screens it opens, "logo\panel.bmp".
constexpr int Panel = 291;
}  // namespace surf
