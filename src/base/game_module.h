// Opening a module of this game: a shared object at one place beside the
// program (derived from the program's own file, never from the command line,
// the environment or the content) that exports one table, taken only when its
// ABI number, the game version it was built with and its entry point are the
// game's own. A module stays loaded until the program ends, since what it
// hands out runs its code.
#pragma once

#include <cstring>
#include <string>

struct GameModule {
  const char* File;    // relative to the program's folder
  const char* Symbol;  // the name of its table
  const char* Name;    // in messages, e.g. "the movie player"
  const char* Hint;    // said after why it cannot be loaded, or ""
};

// The module's table symbol, with pHandle set; pHandle null with strError
// when the module cannot be loaded.
void* LoadModuleSymbol(const GameModule& module, void*& pHandle, std::string& strError);
// Closes a loaded module that is not this game's, saying so in strError.
void RefuseModule(const GameModule& module, const char* szVersion, void* pHandle, std::string& strError);

// The module's table (with members Abi and Version, and the entry point
// pEntry names), or null with strError.
template <class Table, class Entry>
const Table* OpenGameModule(const GameModule& module, int nAbi, const char* szVersion, Entry Table::*pEntry,
                            std::string& strError) {
  void* pHandle = nullptr;
  const auto* pTable = static_cast<const Table*>(LoadModuleSymbol(module, pHandle, strError));
  if (!pHandle) return nullptr;
  if (!pTable || pTable->Abi != nAbi || !pTable->Version || std::strcmp(pTable->Version, szVersion) != 0 ||
      !(pTable->*pEntry)) {
    RefuseModule(module, szVersion, pHandle, strError);
    return nullptr;
  }
  return pTable;
}
