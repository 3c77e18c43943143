// The options screen (the game menu's Options): a table of settings, one
// row each, Up/Down choose a row, Left/Right change its value. Every change
// traces {"ev":"option","name":KEY,"value":VALUE} (KEY the settings file's
// name of it), takes effect where it can at once (the volumes, full screen)
// and is saved to the settings file at once; a save that fails says so on
// screen for 3 s. Rows: music volume, effects volume (0..100 in steps of
// 10), full screen (yes / no), scale (integer / smooth) and motion (ticks /
// smooth), the last two from the next start.
#pragma once

class frmFld;

// Runs the screen until Esc (or a pad's b); traces {"ev":"screen","name":"options"}.
void RunOptionsScreen(frmFld& fld);
