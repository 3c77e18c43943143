// OpenMovie: opens the movie player module on first use and hands every
// movie to it. The module is looked for at one place only, derived from the
// program's own file (never from the command line, the environment or the
// content), and stays loaded until the program ends, since the decoders it
// hands out run its code.
#include <atomic>
#include <cstdio>

#include "base/game_module.h"
#include "base/game_path.h"
#include "media/movie_module.h"

namespace {

constexpr GameModule MovieModule{MovieModuleFile, MovieModuleSymbol, "the movie player", ""};

struct MoviePlayer {
  const MovieModuleTable* pTable = nullptr;
  std::string strFault;  // why there is none
};

MoviePlayer LoadMoviePlayer() {
  MoviePlayer player;
  player.pTable = OpenGameModule(MovieModule, MovieModuleAbi, TAGFIGHT_VERSION, &MovieModuleTable::Open, player.strFault);
  if (!player.pTable) std::fprintf(stderr, "tagfight: %s; the movies are skipped\n", player.strFault.c_str());
  return player;
}

const MoviePlayer& TheMoviePlayer() {
  static const MoviePlayer player = LoadMoviePlayer();
  return player;
}

std::atomic<bool> g_bPlayerMissing{false};

}  // namespace

std::unique_ptr<MovieDecoder> OpenMovie(const std::string& strPath, std::string& strError) {
  const MoviePlayer& player = TheMoviePlayer();
  if (!player.pTable) {
    g_bPlayerMissing = true;
    strError = player.strFault;
    return nullptr;
  }
  return player.pTable->Open(ResolveGamePath(strPath), strError);
}

bool MoviePlayerMissing() { return g_bPlayerMissing; }
