// ProgramFolder: the link /proc/self/exe names the program's real file.
#include "base/program_folder.h"

#include <unistd.h>

std::string ProgramFolder() {
  char szPath[4096];
  const ssize_t nLength = readlink("/proc/self/exe", szPath, sizeof szPath - 1);
  if (nLength <= 0) return "./";
  const std::string strPath(szPath, static_cast<std::size_t>(nLength));
  const std::size_t nSlash = strPath.rfind('/');
  return nSlash == std::string::npos ? "./" : strPath.substr(0, nSlash + 1);
}
