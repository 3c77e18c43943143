// OpenSdlPlatform: the SDL platform from its module. The module is looked
// for at one place only, derived from the program's own file (never from the
// command line, the environment or the content).
#include "platform/sdl_module.h"

#include <dlfcn.h>

#include <cstring>

#include "base/program_folder.h"

namespace {

const SdlModuleTable* LoadSdlModule(std::string& strError) {
  const std::string strFile = ProgramFolder() + SdlModuleFile;
  void* pModule = dlopen(strFile.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!pModule) {
    const char* szWhy = dlerror();
    strError = "the SDL platform module cannot be loaded: " + std::string(szWhy ? szWhy : strFile.c_str()) +
               " (a window and sound need it; --headless runs without)";
    return nullptr;
  }
  const auto* pTable = static_cast<const SdlModuleTable*>(dlsym(pModule, SdlModuleSymbol));
  if (!pTable || pTable->Abi != SdlModuleAbi || !pTable->Version ||
      std::strcmp(pTable->Version, TAGFIGHT_VERSION) != 0 || !pTable->Create) {
    strError = "the SDL platform module " + strFile + " is not the one of this game (version " TAGFIGHT_VERSION ")";
    dlclose(pModule);
    return nullptr;
  }
  return pTable;
}

}  // namespace

std::unique_ptr<Platform> OpenSdlPlatform(const SdlPlatformOptions& options, std::string& strError) {
  static std::string strFault;
  static const SdlModuleTable* pTable = LoadSdlModule(strFault);
  if (!pTable) {
    strError = strFault;
    return nullptr;
  }
  return pTable->Create(options, strError);
}
