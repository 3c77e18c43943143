// Pausing a running match, stepping it one fight tick at a time and running
// it faster. While paused the game's clock stands still (match_clock.h): the
// fight's gate does not open, the round clock does not count, and no key but
// the pause's own reaches the fight, so a match that was paused and went on
// plays exactly as one that never paused. Used by the pause keys during a
// match (P, Pause, a pad's Start) and by the modes that play a match back.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/vb_types.h"

class MatchState;
class OverlayScreen;

// The pause menu over a paused match (its keys and actions are the front
// end's, frontend/pause_menu.h); drawn here, over the last picture.
enum class PauseEntry { Resume, MoveList, Controls, Restart, Quit };
struct PauseMenuState {
  bool Open = false;
  std::vector<PauseEntry> Entries;  // what this match offers, in order
  int Item = 0;                     // the entry marked
  bool Confirming = false;          // "Quit this match?" is asked
  bool ConfirmYes = false;          // the answer marked
  // The player quit the match: side 2 forfeits (as Esc does) at every
  // moment the fight takes a forfeit, until the match is over.
  bool QuitPending = false;
  // Online: the match runs on under the menu (Resume and Move list only),
  // which is drawn into every picture; the move list opened from it is a
  // screen without a loop of its own, taking the keys while it is open.
  bool RunsOn = false;
  std::shared_ptr<OverlayScreen> Screen;
};

// True while the running match is paused.
bool MatchPaused(const MatchState& fld);
// Stops the game's clock and shows the "PAUSED" notice (or the pause menu
// when it is open) over the last picture (the picture itself, its count and
// the trace stay as they are).
void PauseMatch(MatchState& fld);
// The clock runs again at the match's rate; the last picture comes back
// without the notice.
void ResumeMatch(MatchState& fld);
// While paused: the next fight tick becomes due at once, runs at the next
// pass of the match loop, and the match stands still again after it (the
// notice is not shown over the new picture; ShowPauseNotice brings it back).
// Does nothing while the match runs.
void StepMatchTick(MatchState& fld);
// Game milliseconds per real millisecond while the match runs: 1 normal,
// up to MatchClock::MaxRate faster (playing a match back). Kept over a pause.
void SetMatchRate(MatchState& fld, int nRate);
// Shows the notice over the last picture again.
void ShowPauseNotice(MatchState& fld);
// A match that ended (also during a single step) leaves the clock running at
// the normal rate for the screens after it.
void EndMatchPace(MatchState& fld);

// Shows the pause menu (or, without it, the notice) over the last picture;
// over a match that runs on, the next picture shows it.
void ShowPauseMenu(MatchState& fld);
// Draws the open pause menu into the back buffer (a match that runs on).
void DrawPauseMenuOver(MatchState& fld);
// Called by the fight loops between ticks: a match the player quit takes
// side 2's next forfeit, delivered as the Esc key, whenever the fight can
// take one (so a replay holds it as any Esc).
void PassQuitForfeit(MatchState& fld);
