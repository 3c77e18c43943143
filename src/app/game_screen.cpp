// The game screen frmFld: its start-up (display and palette, the front-end
// pictures, the two preloaded computer fighters, the title picture, the menu
// sounds and music), the main loop that runs the screen ScreenState names
// until QuitFlag is set, and the shutdown.
#include <cstdint>
#include <cstdio>
#include <memory>

#include "app/game_state.h"
#include "app/startup.h"
#include "base/game_path.h"
#include "base/vb_math.h"
#include "content/content.h"
#include "frontend/frontend.h"
#include "frontend/training_entry.h"
#include "match/new_game.h"
#include "match/smooth_motion.h"
#include "match/sound_bank.h"
#include "media/surface_numbers.h"
#include "shell/game_screens.h"
#include "shell/screen_loop.h"

namespace {

// The front-end pictures in their loading order, with their surfaces.
struct FrontPicture {
  Integer ddsIndex;
  const char* File;
};

const FrontPicture g_FrontPictures[] = {
    {200, "logo\\bae.bmp"},      {201, "logo\\menu.bmp"},     {202, "logo\\no.bmp"},
    {215, "logo\\plytxt1.bmp"},  {216, "logo\\plytxt2.bmp"},  {217, "logo\\nosel.bmp"},
    {218, "logo\\ju0.bmp"},      {219, "logo\\ju1.bmp"},      {220, "logo\\ju2.bmp"},
    {221, "logo\\ju3.bmp"},      {222, "logo\\ju4.bmp"},      {223, "logo\\ju5.bmp"},
    {224, "logo\\ju6.bmp"},      {225, "logo\\ju7.bmp"},      {226, "logo\\ju8.bmp"},
    {227, "logo\\ju9.bmp"},      {228, "logo\\ju10.bmp"},     {229, "logo\\ju11.bmp"},
    {230, "logo\\inju0.bmp"},    {231, "logo\\inju1.bmp"},    {232, "logo\\inju2.bmp"},
    {233, "logo\\inju3.bmp"},    {234, "logo\\inju4.bmp"},    {235, "logo\\inju5.bmp"},
    {236, "logo\\inju6.bmp"},    {237, "logo\\inju7.bmp"},    {238, "logo\\inju8.bmp"},
    {239, "logo\\inju9.bmp"},    {240, "logo\\inju10.bmp"},   {241, "logo\\inju11.bmp"},
    {242, "logo\\wintxt.bmp"},   {214, "logo\\losetxt.bmp"},  {243, "logo\\winback1.bmp"},
    {263, "logo\\winback2.bmp"}, {245, "logo\\baesel1.bmp"},  {246, "logo\\baesel2.bmp"},
    {247, "logo\\baesel3.bmp"},  {249, "logo\\loading.bmp"},  {250, "logo\\wintitle.bmp"},
    {251, "logo\\win0.bmp"},     {252, "logo\\win1.bmp"},     {253, "logo\\win2.bmp"},
    {254, "logo\\win3.bmp"},     {255, "logo\\win4.bmp"},     {256, "logo\\win5.bmp"},
    {257, "logo\\win6.bmp"},     {258, "logo\\win7.bmp"},     {259, "logo\\win8.bmp"},
    {260, "logo\\win9.bmp"},     {261, "logo\\win10.bmp"},    {262, "logo\\win11.bmp"},
};
static_assert(sizeof g_FrontPictures / sizeof g_FrontPictures[0] == 51);

// The five title-menu entries: source on surface 201 and target, 300 x 60 each.
struct MenuEntry {
  Long SrcX, SrcY, TargetX, TargetY;
};
const MenuEntry g_MenuEntries[] = {
    {0, 0, 171, 156}, {300, 0, 171, 214}, {0, 60, 171, 272}, {300, 60, 171, 330}, {0, 120, 171, 388},
};

// A state of the main loop without a screen does nothing; the loop then
// waits for events this long at a time instead of spinning.
constexpr Long NoHandlerWaitMs = 1000;

// One portrait 218..229, drawn as the ladder draws: in double precision the
// product of a draw below 1 and 12 stays below 12, where in single precision
// the highest draws round up to 230, which is no character.
Integer DrawStartPortrait(frmFld& fld) {
  return static_cast<Integer>(Int(static_cast<double>(fld.Rng.Rnd()) * 12.0 + 218.0));
}

// Steps 3 and 4: two different computer fighters for side 1, as portraits
// and as codes.
void DrawStartPicks(frmFld& fld) {
  fld.Rng.Seed(fld.Rng.StartSeed());
  fld.CpuPick1 = DrawStartPortrait(fld);
  do {
    fld.CpuPick2 = DrawStartPortrait(fld);
  } while (fld.CpuPick2 == fld.CpuPick1);
  for (fld.LoopSide = 1; fld.LoopSide <= 2; ++fld.LoopSide) {
    fld.PortraitTemp = (fld.LoopSide == 1) ? fld.CpuPick1 : fld.CpuPick2;
    fld.Codes(1, fld.LoopSide) = PortraitCode(fld.PortraitTemp);
  }
}

// Step 6: the title picture with the five menu entries.
void DrawTitle(frmFld& fld) {
  fld.Gfx->ClearBack();
  if (!IsTrue(fld.Gfx->BltDDS(0, 0, 640, 480, surf::Title, 0, 0)))
    StartupFailed(fld, "cannot draw the title picture (surface 200, logo/bae.bmp)");
  for (const MenuEntry& entry : g_MenuEntries)
    if (!IsTrue(fld.Gfx->BltDDS(entry.TargetX, entry.TargetY, 300, 60, surf::Menu, entry.SrcX, entry.SrcY)))
      StartupFailed(fld, "cannot draw the title menu (surface 201, logo/menu.bmp)");
  if (!IsTrue(fld.Gfx->Flip())) StartupFailed(fld, "cannot show the title picture on the screen");
}

// Step 7: the front end's start values.
void SetFrontEndStartValues(frmFld& fld) {
  fld.GameMode = game_mode::TitleMenu;
  ClearPicks(fld);
  fld.Cursor1X = 124;
  fld.Cursor1Y = 184;
  fld.Cursor2X = 415;
  fld.Cursor2Y = 376;
  fld.MenuMarkerLeftX = 111;
  fld.MenuMarkerRightX = 491;
  fld.MenuMarkerY = 169;
  fld.MenuAnimStep = 1;
  fld.MenuItem = 1;
  fld.Cursor1Cell = 1;
  fld.Cursor2Cell = 12;
  fld.BlinkPhase = fld.WaitCount = fld.ResultStep = fld.ResultFlash = fld.LadderWins = 0;
}

// A state of the main loop without a screen: one pass that lets window
// events through.
class NoScreen final : public Screen {
 public:
  explicit NoScreen(frmFld& fld) : m_Fld(fld) {}
  void Tick() override {
    m_Fld.Sys.NoteDue(static_cast<Long>(static_cast<std::uint32_t>(m_Fld.Sys.TickCount()) + NoHandlerWaitMs));
  }
  void Woken() override { m_bPassed = true; }
  bool Done() const override { return m_bPassed; }

 private:
  frmFld& m_Fld;
  bool m_bPassed = false;
};

// The screen ScreenState names.
std::unique_ptr<Screen> CurrentScreen(frmFld& fld) {
  switch (fld.ScreenState) {
    case screen_state::TitleMenu: return MakeTitleMenu(fld);
    case screen_state::SelectScreen: return MakeSelectScreen(fld);
    case screen_state::StartMatch: return MakeStartMatch(fld);
    case screen_state::ResultScreen: return MakeResultScreen(fld);
    default: return std::make_unique<NoScreen>(fld);
  }
}

// What went wrong with a picture, starting with its file name.
std::string LoadFault(frmFld& fld, const char* szFile) {
  const std::string& strError = fld.Gfx->LastError();
  return strError.empty() ? DisplayName(fld.GameFile(szFile)) : strError;
}

}  // namespace

// Step 11: the gate intervals and the loop flags.
void SetLoopStartValues(frmFld& fld) {
  fld.FightInterval = 50;
  fld.SelectDone = VbFalse;
  fld.WaitDone = VbFalse;
  fld.SelectInterval = 500;
  fld.WaitInterval = 500;
  fld.MenuInterval = 100;
  fld.InFight = VbFalse;
  fld.MenuDone = VbFalse;
  fld.ScreenState = screen_state::TitleMenu;
  for (fld.LoopItem = 1; fld.LoopItem <= 12; ++fld.LoopItem) fld.Beaten(fld.LoopItem) = VbFalse;
}

void StartupFailed(frmFld& fld, const std::string& strWhat) {
  std::fprintf(stderr, "tagfight: %s\n", strWhat.c_str());
  fld.CloseGameScreen(1);
}

void InitDisplay(frmFld& fld) {
  fld.Gfx = std::make_unique<vbdd>(fld.Sys);
  if (!IsTrue(fld.Gfx->Init(fld.GameFile("logo\\pallete.bmp"))))
    StartupFailed(fld, "cannot open the display: " + fld.Gfx->LastError());
  if (!fld.Options.FramesDir.empty()) fld.Gfx->SetFramesDir(fld.Options.FramesDir);
  // Smooth pictures come between the ticks: they are named by their time.
  fld.Gfx->SetFramesByTime(SmoothMotionWanted(fld));
}

void frmFld::Form_Load() {
  // The window itself is the platform's; the game screen starts on the title.
  GameMode = game_mode::TitleMenu;
}

void frmFld::Form_Activate() {
  InitDisplay(*this);
  for (const FrontPicture& picture : g_FrontPictures)
    if (!IsTrue(Gfx->CreateDDS(Gfx->dd, GameFile(picture.File), picture.ddsIndex, VbFalse)))
      StartupFailed(*this, "cannot load " + LoadFault(*this, picture.File));
  DrawStartPicks(*this);
  PlayMatch = VbFalse;
  Winner = NewGame(*this, Codes(1, 1).Str(), Codes(1, 2).Str(), "0", "0", PlayMatch, Control(1));
  DrawTitle(*this);
  SetFrontEndStartValues(*this);
  LoadSounds(*this);
  if (Snd) PlayResult = Snd->PlayDSB(21, VbTrue);
  Sys.ParkPointer();
  SetLoopStartValues(*this);
  if (!Options.TrainingCodes.empty()) EnterTrainingFromCommandLine(*this);
  TraceScreenState();
  if (BeforeMainLoop) BeforeMainLoop(*this);
  while (!IsTrue(QuitFlag)) RunMainLoopPass(*this);
  CloseGameScreen(0);
}

void RunMainLoopPass(frmFld& fld) {
  const std::unique_ptr<Screen> pScreen = CurrentScreen(fld);
  RunScreen(fld.Sys, *pScreen);
  fld.TraceScreenState();
  fld.Sys.ParkPointer();
}

void frmFld::Form_Unload() {
  EffectsLoaded = VbFalse;
  if (Snd) {
    for (Integer dsbIndex = 21; dsbIndex <= 28; ++dsbIndex) Snd->StopDSB(dsbIndex);
    Snd.reset();
    // Left through the quit entry: the closing sound, played to its end; not
    // when a stop signal ends the game, which must end at once.
    if (MenuItem == 5 && !Sys.StopRequested()) SndResult = Flag(Sys.PlayWaveBlocking(ResolveGamePath(GameFile("sound\\chalkak.wav"))));
  }
  Gfx.reset();
}

void frmFld::Form_Close() { CloseGameScreen(0); }
