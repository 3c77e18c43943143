// OpenMovie: opens the movie player module on first use and hands every
// movie to it. The module is looked for at one place only, derived from the
// program's own file (never from the command line, the environment or the
// content), and stays loaded until the program ends, since the decoders it
// hands out run its code.
#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstring>

#include "base/game_path.h"
#include "base/program_folder.h"
#include "media/movie_module.h"

namespace {

struct MoviePlayer {
  const MovieModuleTable* pTable = nullptr;
  std::string strFault;  // why there is none
};

MoviePlayer LoadMoviePlayer() {
  MoviePlayer player;
  const std::string strFile = ProgramFolder() + MovieModuleFile;
  void* pModule = dlopen(strFile.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!pModule) {
    const char* szWhy = dlerror();
    player.strFault = "the movie player cannot be loaded: " + std::string(szWhy ? szWhy : strFile.c_str());
  } else {
    const auto* pTable = static_cast<const MovieModuleTable*>(dlsym(pModule, MovieModuleSymbol));
    if (!pTable || pTable->Abi != MovieModuleAbi || !pTable->Version ||
        std::strcmp(pTable->Version, TAGFIGHT_VERSION) != 0 || !pTable->Open) {
      player.strFault = "the movie player " + strFile + " is not the one of this game (version " TAGFIGHT_VERSION ")";
      dlclose(pModule);
    } else {
      player.pTable = pTable;
    }
  }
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
