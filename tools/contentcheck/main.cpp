// contentcheck: opens a content folder with the game's own readers and prints
// one line per finding, "FILE: TEXT" ("FILE: warning: TEXT" for warnings).
// Exit status 1 when there is an error (with --strict also a warning), 0
// otherwise, 2 on a usage error.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "check_common.h"
#include "findings.h"
#include "frame_table.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: contentcheck [--strict] DIR\n"
                       "       contentcheck --frame-data DIR\n"
                       "  checks the content folder DIR (logo, sound, ca..cl) as the game reads it;\n"
                       "  --frame-data prints the frame data of every character's moves (Markdown)\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  bool bStrict = false, bFrameData = false;
  std::string strDir;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--strict") == 0) {
      bStrict = true;
    } else if (std::strcmp(argv[i], "--frame-data") == 0) {
      bFrameData = true;
    } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      Usage();
      return 0;
    } else if (argv[i][0] == '-' || !strDir.empty()) {
      return Usage();
    } else {
      strDir = argv[i];
    }
  }
  if (strDir.empty() || (bFrameData && bStrict)) return Usage();
  if (bFrameData) {
    PrintFrameData(strDir);
    return 0;
  }

  Findings findings;
  try {
    CheckFrontEnd(strDir, findings);
    CheckCharacters(strDir, findings);
    CheckStages(strDir, findings);
  } catch (const std::exception& e) {
    findings.Error(strDir, std::string("the check stopped: ") + e.what());
  }
  int nWarnings = 0;
  for (const Finding& f : findings.Items) {
    std::printf("%s: %s%s\n", f.File.c_str(), f.Error ? "" : "warning: ", f.Text.c_str());
    nWarnings += f.Error ? 0 : 1;
  }
  const int nErrors = findings.ErrorCount();
  return (nErrors > 0 || (bStrict && nWarnings > 0)) ? 1 : 0;
}
