// LoadModuleSymbol, RefuseModule: the two steps of OpenGameModule that do
// not depend on the table's type.
#include "base/game_module.h"

#include <dlfcn.h>

#include "base/program_folder.h"

// Loads a module from the program's folder and looks up its table. A null result with pHandle set
// means only the symbol is missing: strError is untouched, and OpenGameModule then has
// RefuseModule write it and close the handle.
void* LoadModuleSymbol(const GameModule& module, void*& pHandle, std::string& strError) {
  const std::string strFile = ProgramFolder() + module.File;
  // RTLD_NOW makes an unresolved function fail here, not at its first call.
  pHandle = dlopen(strFile.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!pHandle) {
    const char* szWhy = dlerror();
    strError = std::string(module.Name) + " cannot be loaded: " + (szWhy ? szWhy : strFile) + module.Hint;
    return nullptr;
  }
  return dlsym(pHandle, module.Symbol);
}

void RefuseModule(const GameModule& module, const char* szVersion, void* pHandle, std::string& strError) {
  strError = std::string(module.Name) + " " + ProgramFolder() + module.File + " is not the one of this game (version " +
             szVersion + ")";
  // Table pointers into the module dangle from here on.
  dlclose(pHandle);
}
