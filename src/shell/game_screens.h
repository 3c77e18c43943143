// The values of the game screen's ScreenState (the screen the main loop runs)
// and GameMode (what the title menu chose). Both stay Integer, as the game
// keeps and traces them; these are their names.
#pragma once

#include "base/vb_types.h"

namespace screen_state {
constexpr Integer TitleMenu = 0;
constexpr Integer SelectScreen = 1;
constexpr Integer StartMatch = 3;  // the match start and the match
constexpr Integer ResultScreen = 4;
}  // namespace screen_state

namespace game_mode {
constexpr Integer TitleMenu = 0;       // no mode chosen yet
constexpr Integer OnePlayer = 1;       // one player against the computer, single
constexpr Integer OnePlayerTeam = 2;   // the same with teams
constexpr Integer TwoPlayers = 3;      // two players, single
constexpr Integer TwoPlayersTeam = 4;  // two players, teams
constexpr Integer Quit = 5;            // the quit entry was chosen
}  // namespace game_mode
