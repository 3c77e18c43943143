// All game state of the game screen frmFld, with the names and types of the
// game design: the fight's state (FightState: what a running match changes
// and a snapshot saves) within ControlState (what fighter control sees
// besides: the platform Sys and the fight's Sounds) within DrawState (what
// drawing the fight sees besides: the graphics layer Gfx, the match's surface
// numbers, the views over the fight) within MatchState (what a match sees
// besides: the sound layer, the options, settings, clock and pause), then the
// other members of the game screen in declaration order, then the module
// globals of main. There is
// exactly one frmFld in a run (tests make their own); every subsystem's
// procedures take it, or the room's own part of it, by reference.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/fixed_string.h"
#include "base/vb_array.h"
#include "base/vb_random.h"
#include "base/vb_types.h"
#include "config/game_options.h"
#include "content/fighter.h"
#include "content/stage.h"
#include "fight/fight_sounds.h"
#include "fight/fight_state.h"
#include "control/pad_controls.h"
#include "frontend/controls_screen.h"
#include "frontend/screen_notice.h"
#include "media/vbdd.h"
#include "media/vbds.h"
#include "platform/platform.h"
#include "shell/match_clock.h"
#include "match/match_state.h"

class OverlayScreen;
// The screens over the title menu and the select screens (overlay_screen.h).
struct OverlayState {
  OverlayScreen* Open = nullptr;  // the one that takes the keys now
  int PanelPicture = 0;           // logo/panel.bmp: 0 not tried yet, 1 loaded, -1 missing
};

class frmFld;

// The fight's sounds on the game's sound layer (nothing while there is
// none); a play's result goes to PlayResult, as every caller keeps it.
class GameFightSounds final : public FightSounds {
 public:
  explicit GameFightSounds(frmFld& fld) : m_Fld(fld) {}
  void Play(Integer dsbIndex) override;
  void Stop(Integer dsbIndex) override;

 private:
  frmFld& m_Fld;
};

class frmFld : public MatchState {
 public:
  explicit frmFld(Platform& platform);
  ~frmFld() override;
  frmFld(const frmFld&) = delete;
  frmFld& operator=(const frmFld&) = delete;

  // ---- Members of the game screen, in declaration order (Snd is the
  // match's, match_state.h) ----
  Integer ScreenState = 0;
  Integer QuitFlag = VbFalse;
  Long Cursor1X = 124, Cursor2X = 415, Cursor1Y = 184, Cursor2Y = 376;
  Integer GameMode = 0;
  Integer Pick11 = 217, Pick12 = 217, Pick21 = 217, Pick22 = 217;
  Integer BlinkPhase = 0;
  Integer WaitCount = 0;
  Integer ResultStep = 0;
  Integer CpuPick1 = 0, CpuPick2 = 0;
  Integer DrawnPick = 0;
  Long PortraitTemp = 0;
  Integer Picked11 = VbFalse, Picked12 = VbFalse, Picked21 = VbFalse, Picked22 = VbFalse;
  Integer SndResult = 0;
  Integer MenuItem = 1;
  Integer Cursor1Cell = 1, Cursor2Cell = 12;
  Long MenuMarkerLeftX = 111, MenuMarkerRightX = 491, MenuMarkerY = 169;
  Integer MenuAnimStep = 1;
  Long MenuMarkerSrcX = 0, MenuMarkerSrcY = 0;
  Integer PlayResult = 0;
  GameFightSounds GameSounds{*this};  // plays the fight's sounds (Sounds) on the sound layer
  Integer PlayMatch = VbFalse;
  Integer LoopSide = 0;
  Integer LoopItem = 0;
  Integer CursorPortrait = 0;
  Integer ResultFlash = 0;
  Integer LadderWins = 0;
  VbArray<Integer, 1, 12> Beaten;
  Integer MenuDone = VbFalse;
  Integer ResultDone = VbFalse;
  Integer SelectDone = VbFalse;
  Integer WaitDone = VbFalse;

  // ---- Module globals of main (AppPath is the match's) ----
  Integer SelectInterval = 500;
  Integer WaitInterval = 500;
  Integer MenuInterval = 100;

  // ---- Harness bookkeeping (not game state) ----
  bool SelectWaitRunning = false;  // the pause after the last confirmation is running
  KeyRemap Remap;              // the player's keys as the game's own
  PadControls Pads;            // gamepads as the sides' keys
  ControlsScreenState Controls;  // the controls screen (F1 on the title menu and select screen)
  bool SwallowKeyPress = false;  // the character of the key that closed the controls screen or an overlay
  OverlayState Overlay;          // the game menu and the screens it opens
  ScreenNotice Notice;           // a line over the front end for a few seconds
  // Tests: called by NewGame when a match is loaded, before it is played.
  std::function<void(frmFld&)> OnMatchLoaded;
  // Replays, the sync test and online play: runs the loaded match in place
  // of NewGame's own fight loop (the loop ends when TickSkip is 1).
  std::function<void(frmFld&)> RunFight;
  // Called with every key event that reaches the fight keys during a match,
  // before they handle it (recording a match's tick inputs).
  std::function<void(FightKeyEvent, Integer)> OnFightKey;
  // Online play: runs once after start-up, before the main loop (connects
  // and waits for the other player).
  std::function<void(frmFld&)> BeforeMainLoop;
  // Online play: asked when the pause after the last confirmation is over;
  // false holds the match back (the guest waits for the host's start).
  std::function<bool(frmFld&)> SelectWaitOver;
  // Tab on the two-player select screens: the next match is a training match.
  bool TrainingSelected = false;


  // ---- Events of the game screen ----
  void Form_Load();
  // Start-up and the main loop; returns when the game screen is closed.
  void Form_Activate();
  // Shutdown: stops and releases the sound layer, plays the quit sound when
  // the quit entry was chosen, releases the graphics layer.
  void Form_Unload();
  void Form_KeyDown(Integer KeyCode, Integer Shift) override;
  void Form_KeyUp(Integer KeyCode, Integer Shift) override;
  void Form_KeyPress(Integer KeyAscii) override;
  void Form_Close() override;
  void Form_Pad(const PadEvent& event) override;

  // ---- The match's hand-over points (OnMatchLoaded, RunFight) ----
  void MatchLoaded() override;
  bool RunOwnFight() override;

  // Writes the trace's screen event when ScreenState changed since the last call.
  void TraceScreenState();

 private:
  // The key events after remapping: the game's own key codes.
  void GameKeyDown(Integer KeyCode);
  void GameKeyUp(Integer KeyCode);
  Integer m_nTracedScreenState = -1;
};

// The character code of a portrait number 218..229 ("a".."l").
std::string PortraitCode(Long nPortrait);
