// The test process's own scratch folder. Every file a test writes goes below
// it: ctest runs many test processes at once, and each gets a folder made by
// mkdtemp (under $TMPDIR or /tmp), removed again when the process ends. No
// test writes to a fixed name under the temporary folder.
#pragma once

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace scratch {

namespace fs = std::filesystem;

// The folder of this process, made on first use.
inline const fs::path& ProcessDir() {
  struct Owned {
    fs::path Path;
    Owned() {
      std::string strTemplate = (fs::temp_directory_path() / "tagfight-test-XXXXXX").string();
      std::vector<char> name(strTemplate.begin(), strTemplate.end());
      name.push_back('\0');
      if (!::mkdtemp(name.data())) std::abort();  // nowhere to write: no test can run
      Path = name.data();
    }
    ~Owned() {
      std::error_code ec;
      fs::remove_all(Path, ec);
    }
  };
  static Owned s_Dir;
  return s_Dir.Path;
}

// A path below the process folder for one file (not created).
inline fs::path File(const std::string& strName) { return ProcessDir() / strName; }

// A new empty folder below the process folder, never handed out twice.
inline fs::path NewDir(const std::string& strName) {
  static std::atomic<int> s_nNext{0};
  fs::path dir = ProcessDir() / (strName + "_" + std::to_string(s_nNext++));
  fs::create_directories(dir);
  return dir;
}

}  // namespace scratch
