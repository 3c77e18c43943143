// Fuzzes the command line reader: the input is split at NUL bytes into the
// arguments after the program name.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/options.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
  std::vector<std::string> args{"tagfight"};
  std::string strArg;
  for (std::size_t i = 0; i < nSize; ++i) {
    if (pData[i] == 0) {
      args.push_back(strArg);
      strArg.clear();
    } else {
      strArg += static_cast<char>(pData[i]);
    }
  }
  if (!strArg.empty()) args.push_back(strArg);
  std::vector<const char*> argv;
  for (const std::string& s : args) argv.push_back(s.c_str());
  argv.push_back(nullptr);
  CommandLine options;
  std::string strError;
  ParseCommandLine(static_cast<int>(args.size()), argv.data(), options, strError);
  return 0;
}
