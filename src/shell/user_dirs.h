// Where the game keeps what it writes: settings, replays and logs, screenshots.
// The folders follow the XDG base directory rules and are made on first use;
// nothing is ever written beside the program or its content.
#pragma once

#include <string>

// $XDG_CONFIG_HOME/tagfight (default ~/.config/tagfight): the settings file,
// the pad mappings.
std::string UserConfigDir();

// $XDG_STATE_HOME/tagfight (default ~/.local/state/tagfight): replays, logs.
std::string UserStateDir();

// The pictures folder of the desktop's user-dirs.dirs ($XDG_PICTURES_DIR, or
// the XDG_PICTURES_DIR line of $XDG_CONFIG_HOME/user-dirs.dirs) + /tagfight;
// the state folder's screenshots/ when the desktop names none.
std::string UserPicturesDir();

// Makes strDir and its missing parents (mode 0700 for the ones it makes).
// False with strError naming the folder and the cause when that fails or
// when the path exists and is no folder.
bool MakeUserDir(const std::string& strDir, std::string& strError);
