// A headless game screen on the tests' small game folder (the fixture
// characters a..l, front-end and effect pictures, sounds), set up once per
// fuzz process as the quick match sets it up, for the fuzz targets that play
// matches. With TAGFIGHT_FUZZ_SEEDS=DIR in the environment a target writes
// seeds of its own into DIR from real matches (README: Fuzzing).
#pragma once

#include <memory>
#include <string>

#include <cstdint>
#include <cstdlib>

#include "../tests/fixtures/shell_fixture.h"
#include "content/content.h"
#include "match/new_game.h"
#include "match/sound_bank.h"
#include "platform/headless_platform.h"
#include "platform/script.h"
#include "app/game_state.h"
#include "app/startup.h"

namespace fuzzmatch {

struct Screen {
  fixture::TempDir Content;
  std::unique_ptr<Platform> Sys;
  std::unique_ptr<frmFld> Fld;

  Screen() {
    shellfix::WriteGameFolder(Content.Path());
    // Every action the fight and the computer use, so that matches run on.
    for (char c = 'a'; c <= 'l'; ++c) {
      fixture::Character character;
      character.Code = c;
      character.ActionCount = 31;
      character.Fire1Count = 1 + (c - 'a') % 3;
      character.Fire1Mirror = c % 2 == 0;
      fixture::WriteCharacter(Content.Path(), character);
    }
    Script script;
    std::string strError;
    ParseScript("1800000 quit\n", script, strError);
    Sys = CreateHeadlessPlatform(script);
    Fld = std::make_unique<frmFld>(*Sys);
    Sys->SetWindowEvents(Fld.get());
    Fld->AppPath = Content.AppPath();
    Fld->Options.Headless = true;
    InitDisplay(*Fld);
    SetLoopStartValues(*Fld);
    LoadSounds(*Fld);
  }
  ~Screen() { Sys->SetWindowEvents(nullptr); }
};

// The folder named by TAGFIGHT_FUZZ_SEEDS, or "".
inline std::string SeedFolder() {
  const char* szDir = std::getenv("TAGFIGHT_FUZZ_SEEDS");
  return szDir ? szDir : "";
}

// Gets the screen ready for a match with the computer on both sides, as
// the quick match does.
inline void SetUpMatch(frmFld& fld, std::uint64_t nSeed) {
  fld.Rng.Seed(nSeed);
  SetLoopStartValues(fld);
  fld.ScreenState = 3;
  fld.PlayMatch = VbTrue;
  fld.InFight = VbTrue;
  fld.Options.Cpu2 = true;
  fld.Control(1) = VbTrue;
}

// The one screen of the process.
inline Screen& TheScreen() {
  static Screen s_Screen;
  return s_Screen;
}

}  // namespace fuzzmatch
