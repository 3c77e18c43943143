// OpenSdlPlatform: the SDL platform from its module. The module is looked
// for at one place only, derived from the program's own file (never from the
// command line, the environment or the content).
#include "platform/sdl_module.h"

#include "base/game_module.h"

namespace {

constexpr GameModule SdlModule{SdlModuleFile, SdlModuleSymbol, "the SDL platform module",
                               " (a window and sound need it; --headless runs without)"};

}  // namespace

std::unique_ptr<Platform> OpenSdlPlatform(const SdlPlatformOptions& options, std::string& strError) {
  static std::string strFault;
  static const SdlModuleTable* pTable =
      OpenGameModule(SdlModule, SdlModuleAbi, TAGFIGHT_VERSION, &SdlModuleTable::Create, strFault);
  if (!pTable) {
    strError = strFault;
    return nullptr;
  }
  return pTable->Create(options, strError);
}
