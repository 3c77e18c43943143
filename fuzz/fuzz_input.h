// Shared by the fuzz targets: the input bytes put where a reader that opens
// files by name will find them, in a private folder of the fuzzing process
// (made by mkdtemp, removed at exit).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "../tests/fixtures/scratch_dir.h"

namespace fuzzinput {

namespace fs = std::filesystem;
// This process's folder (mkdtemp), shared with the tests' scratch folders.
using scratch::ProcessDir;

// Writes the input to strRelative below the process folder (creating its
// folders) and returns the full path.
inline std::string WriteInput(const std::string& strRelative, const std::uint8_t* pData, std::size_t nSize) {
  const fs::path path = ProcessDir() / strRelative;
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(pData), static_cast<std::streamsize>(nSize));
  out.close();
  if (!out) std::abort();  // the fuzzer cannot run without its input file
  return path.string();
}

// The process folder as a content folder path (ending in '/').
inline std::string AppPath() { return ProcessDir().string() + "/"; }

}  // namespace fuzzinput
