// Fixture for the front-end tests: a game screen on the unit-test platform
// with every front-end picture in its surface (each filled with its own
// palette index, so the picture shown tells what was drawn where) and the
// menu sound bank on a recording audio device.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "content_fixtures.h"
#include "media/surface_numbers.h"
#include "media/vbdd.h"
#include "media/vbds.h"
#include "media_test_platform.h"
#include "app/game_state.h"
#include "shell_fixture.h"
#include "test_platform.h"

namespace fronttest {

// The unit-test platform with a recording audio device and the last picture.
class FrontPlatform : public TestPlatform {
 public:
  RecordingAudioDevice Device;
  std::vector<std::uint8_t> Shown;
  int Presents = 0;
  AudioDevice* Audio() override { return &Device; }
  bool Present(const std::uint8_t* pPixels, const PaletteEntry*) override {
    Shown.assign(pPixels, pPixels + 640 * 480);
    ++Presents;
    return true;
  }
  std::uint8_t At(int x, int y) const { return Shown.at(static_cast<std::size_t>(y) * 640 + x); }
  // Sound buffers started so far, in order.
  std::vector<int> Played() const { return Device.Channels("play"); }
};

// The palette index a fixture picture is filled with.
inline std::uint8_t IndexOf(int ddsIndex) { return static_cast<std::uint8_t>(1 + ddsIndex % 254); }

struct Front {
  FrontPlatform Sys;
  frmFld Fld{Sys};
  fixture::TempDir Dir;

  Front() {
    Fld.AppPath = Dir.AppPath();
    Fld.Gfx = std::make_unique<vbdd>(Sys);
    auto Make = [&](int n, int w, int h) {
      Fld.Gfx->SetSurface(n, w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h, IndexOf(n)));
    };
    Make(surf::Title, 640, 480);
    Make(surf::Menu, 640, 180);
    Make(surf::Numbers, 600, 287);
    Make(surf::LoseText, 500, 135);
    Make(surf::WinText, 472, 135);
    Make(surf::PlayerText1, 100, 20);
    Make(surf::PlayerText2, 100, 20);
    Make(surf::NoSelect, 78, 151);
    for (int i = 0; i < 12; ++i) {
      Make(surf::Portrait(i), 78, 151);
      Make(surf::SmallPortrait(i), 86, 73);
      Make(surf::ResultPicture(i), 280, 440);
    }
    Make(surf::WinBack1, 640, 480);
    Make(surf::WinBack2, 640, 480);
    Make(surf::Cursor1, 94, 93);
    Make(surf::Cursor2, 94, 93);
    Make(surf::CursorBoth, 94, 93);
    Make(surf::Loading, 640, 480);
    Make(surf::WinTitle, 383, 82);
    // The menu bank, each sound 200 ms.
    Fld.Snd = std::make_unique<vbds>(Sys);
    const char* names[] = {"mmain", "ding", "chalkak", "subding", "subchal", "error", "youwin", "youlose"};
    for (int i = 0; i < 8; ++i) {
      fixture::WriteBytes(Dir.Path() / "sound" / (std::string(names[i]) + ".wav"), shellfix::WaveBytes(200));
      Fld.Snd->CreateDSBFromWaveFile(Fld.GameFile(std::string("sound\\") + names[i] + ".wav"),
                                     static_cast<Integer>(21 + i));
    }
    Sys.Device.Calls.clear();
  }
};

}  // namespace fronttest
