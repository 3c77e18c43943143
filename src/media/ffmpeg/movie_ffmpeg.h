// The movie player on FFmpeg. The game reaches it through its module
// (module_entry.cpp); the content checker, the tests and the fuzz target
// link it directly.
#pragma once

#include <memory>
#include <string>

#include "base/game_path.h"
#include "media/movie.h"

// Opens the movie at strPath (a real path: game file names are resolved by
// the caller); null when the file is missing or cannot be played (strError
// says why).
std::unique_ptr<MovieDecoder> OpenFfmpegMovie(const std::string& strPath, std::string& strError);

// The same for a game file name, resolved as the game resolves it.
inline std::unique_ptr<MovieDecoder> OpenFfmpegGameMovie(const std::string& strName, std::string& strError) {
  return OpenFfmpegMovie(ResolveGamePath(strName), strError);
}
