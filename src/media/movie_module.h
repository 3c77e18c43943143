// The contract between the game and its movie player module
// (lib/tagfight/tagfight-movie.so beside the program's folder): the module
// exports one table under MovieModuleSymbol, and the game takes it only when
// its ABI number and version are the game's own. The module is built from
// the same sources as the game, so the C++ types of movie.h cross it as they
// are.
#pragma once

#include <memory>
#include <string>

#include "media/movie.h"

// Raised whenever MovieDecoder or this table changes.
constexpr int MovieModuleAbi = 1;
// The module's file, relative to the program's folder.
inline constexpr const char* MovieModuleFile = "../lib/tagfight/tagfight-movie.so";
inline constexpr const char* MovieModuleSymbol = "tagfight_movie_module";

struct MovieModuleTable {
  int Abi;
  const char* Version;  // the game version it was built with
  // Opens the movie at strPath (a real path, already resolved); null with
  // strError when it cannot be played.
  std::unique_ptr<MovieDecoder> (*Open)(const std::string& strPath, std::string& strError);
};
