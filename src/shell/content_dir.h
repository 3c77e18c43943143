// Where the game finds its content pack. main asks once at start-up; the
// places are tried in order and the first that holds a pack wins:
//   --data DIR, else $TAGFIGHT_DATA (either one, when given, is the only
//   place and is taken as it is when the folder exists: a mistyped folder
//   is reported, never replaced by another pack),
//   else the program's folder (the build tree), ../share/games/tagfight next
//   to the program (an install moved as a whole), the configured install
//   folder.
#pragma once

#include <string>
#include <vector>

struct ContentSearch {
  std::string DataOption;     // --data, "" when not given
  std::string DataVariable;   // $TAGFIGHT_DATA, "" when unset
  std::string ProgramFolder;  // folder of the running program, ending in '/'
  std::string InstallFolder;  // the install's content folder (InstalledContentFolder)
};

// The content folder of this build's install prefix, e.g.
// /usr/share/games/tagfight.
std::string InstalledContentFolder();

// The places in the order they are tried, each ending in '/', without repeats.
std::vector<std::string> ContentPlaces(const ContentSearch& search);

// A folder holds a pack when it has the palette logo/pallete.bmp (names
// matched as the game matches them).
bool HoldsContent(const std::string& strFolder);

// The first place that holds a pack (or the folder given by hand), ending in
// '/'; "" when there is none, with strError naming every place looked at.
std::string FindContentFolder(const ContentSearch& search, std::string& strError);
