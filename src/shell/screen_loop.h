// A screen as the loop runs it: it enters once, then passes of its work, a
// wait that lets window events through (their handlers change the screen's
// state) and what follows the wait, until the screen says it is done; then it
// leaves. The main loop runs the screen ScreenState names this way, and the
// screens opened over it (the game menu and the screens it opens) run the
// same loop from the key handler that opened them.
#pragma once

class Platform;

class Screen {
 public:
  virtual ~Screen() = default;

  // Once, before the first pass: start values, the first picture.
  virtual void Enter() {}
  // The work of a pass before the wait: gated steps and drawing. A screen
  // that wants to wake at a later time notes it (Platform::NoteDue).
  virtual void Tick() = 0;
  // How a pass waits; the default lets window events through (Platform::Idle).
  virtual void Wait(Platform& sys);
  // After the wait and the events it let through.
  virtual void Woken() {}
  // Checked before every pass: the screen has ended (its own result).
  virtual bool Done() const = 0;
  // Once, after the last pass: where the game goes next.
  virtual void Leave() {}
};

// Enters the screen, runs its passes until it is done, and leaves it.
void RunScreen(Platform& sys, Screen& screen);
