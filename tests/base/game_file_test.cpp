// Every reader of the game on files that are not what they should be: a
// FIFO (which must never block), a device, a folder, a file the system
// cannot read, a sparse file of a gigabyte, a file the player may not read.
// Each is refused at once with its real cause named; nothing large is
// allocated. A watchdog ends the test process if a reader blocks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "base/game_file.h"
#include "base/vb_error.h"
#include "content/data_file_reader.h"
#include "media/bitmap_decode.h"
#include "media/ffmpeg/movie_ffmpeg.h"
#include "media/vbdd.h"
#include "media/vbds.h"
#include "platform/script.h"
#include "scratch_dir.h"
#include "test_platform.h"

namespace {

namespace fs = std::filesystem;

// Each reader on strPath: its error text, or "" when it took the file.
struct Reader {
  const char* Name;
  std::function<std::string(const std::string&)> Read;
  bool ReadsToTheEnd;  // reads the whole file (so a size limit and a read error apply)
  bool NamesTheFile = true;  // false: its callers put the file name before the error
};

std::string DataFileError(const std::string& strPath) {
  try {
    DataFileReader reader("", strPath);
    reader.NextLine();
    return "";
  } catch (const VbError& e) {
    return e.what();
  }
}

const Reader kReaders[] = {
    {"data_file", DataFileError, true},
    {"bitmap",
     [](const std::string& strPath) {
       DecodedBitmap bitmap;
       std::string strError;
       return DecodeBitmapFile(strPath, bitmap, strError) ? std::string() : strError;
     },
     false},
    {"palette",
     [](const std::string& strPath) {
       TestPlatform platform;
       vbdd gfx(platform);
       gfx.Init(strPath);
       return gfx.HasPalette() ? std::string() : gfx.LastError();
     },
     false},
    {"wave",
     [](const std::string& strPath) {
       WaveData wave;
       std::string strError;
       return ReadWaveFile(strPath, wave, strError) ? std::string() : strError;
     },
     true},
    {"movie",
     [](const std::string& strPath) {
       std::string strError;
       return OpenFfmpegGameMovie(strPath, strError) ? std::string() : strError;
     },
     false, false},
    {"script",
     [](const std::string& strPath) {
       Script script;
       std::string strError;
       return LoadScriptFile(strPath, script, strError) ? std::string() : strError;
     },
     true, false},
};

struct Fault {
  const char* Name;
  std::function<void(const fs::path&)> Make;
  const char* Said;
  bool OnlyWhenReadToTheEnd;
};

const Fault kFaults[] = {
    {"fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
     "a FIFO (named pipe), not a regular file", false},
    {"device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, "a character device, not a regular file",
     false},
    {"folder", [](const fs::path& p) { fs::create_directories(p); }, "folder, not a file", false},
    // The system refuses to read it: reported as what it is, not as an empty file.
    {"read_error", [](const fs::path& p) { fs::create_symlink("/proc/self/mem", p); },
     "read error: Input/output error", true},
    // A gigabyte that takes no disk space: refused by its size before any of it is read.
    {"sparse_gigabyte",
     [](const fs::path& p) {
       std::ofstream(p, std::ios::binary).put('x');
       fs::resize_file(p, std::uintmax_t{1} << 30);
     },
     "1024 MiB, larger than the", true},
};

TEST(GameFiles, EveryReaderRefusesWhatIsNoRegularFileAtOnceNamingWhy) {
  ::alarm(60);  // a reader that blocks ends the process instead of the suite hanging
  const fs::path dir = scratch::NewDir("game_files");
  for (const Reader& reader : kReaders) {
    for (const Fault& fault : kFaults) {
      if (fault.OnlyWhenReadToTheEnd && !reader.ReadsToTheEnd) continue;
      SCOPED_TRACE(std::string(reader.Name) + ", " + fault.Name);
      const fs::path path = dir / (std::string(reader.Name) + "_" + fault.Name);
      fault.Make(path);
      const std::string strError = reader.Read(path.string());
      EXPECT_NE(strError.find(fault.Said), std::string::npos) << strError;
      if (reader.NamesTheFile) {
        EXPECT_NE(strError.find(path.string()), std::string::npos) << strError;
      }
    }
  }
  ::alarm(0);
}

TEST(GameFiles, APermissionDeniedIsSaidAsSuch) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  const fs::path path = scratch::NewDir("denied") / "act.dat";
  std::ofstream(path) << "1,x\r\n";
  fs::permissions(path, fs::perms::none);
  for (const Reader& reader : kReaders) {
    SCOPED_TRACE(reader.Name);
    EXPECT_NE(reader.Read(path.string()).find("permission denied"), std::string::npos) << reader.Read(path.string());
  }
  try {
    DataFileReader r("", path.string());
    ADD_FAILURE() << "read";
  } catch (const VbError& e) {
    EXPECT_EQ(e.Code(), VbErrorCode::PermissionDenied);
  }
}

// Data files have a size limit and a line-length limit; the errors say which.
TEST(GameFiles, DataFilesAreLimitedInSizeAndLineLength) {
  const fs::path dir = scratch::NewDir("data_limits");
  struct Case {
    const char* Name;
    std::string Text;
    VbErrorCode Code;
    const char* Said;
  };
  const Case cases[] = {
      {"a line too long", std::string(DataFileReader::MaxLineBytes + 1, '1') + "\r\n", VbErrorCode::PathFileAccessError,
       "line 1: the line is longer than 65536 characters"},
      {"a file too large", std::string(DataFileReader::MaxFileBytes + 1, '\n'), VbErrorCode::PathFileAccessError,
       "larger than the 4 MiB this file may hold"},
      {"the longest line", std::string(DataFileReader::MaxLineBytes, '1') + "\r\n", VbErrorCode::Overflow, "line 1 token 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const fs::path path = dir / "act.dat";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.Text;
    try {
      DataFileReader reader("", path.string());
      reader.NextLine();
      reader.Number();
      ADD_FAILURE() << "read";
    } catch (const VbError& e) {
      EXPECT_EQ(e.Code(), c.Code) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.Said), std::string::npos) << e.what();
    }
  }
}

}  // namespace
