// The one loop every screen runs in.
#include "shell/screen_loop.h"

#include "platform/platform.h"

void Screen::Wait(Platform& sys) { sys.Idle(); }

void RunScreen(Platform& sys, Screen& screen) {
  screen.Enter();
  while (!screen.Done()) {
    screen.Tick();
    screen.Wait(sys);
    screen.Woken();
  }
  screen.Leave();
}
