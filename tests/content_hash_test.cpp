// The content hash of the online hello: the same folder gives the same
// hash, any change to a file changes it, and a file larger than any content
// file counts by its size without being read (an 8 GB sparse file).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "net/content_hash.h"
#include "scratch_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(ContentHash, FollowsTheFilesAndNeverReadsAHugeOne) {
  fs::path dir = scratch::NewDir("content-hash");
  std::ofstream(dir / "a.dat") << "fighter";
  const std::uint64_t nSmall = ContentPackHash(dir.string());
  EXPECT_EQ(ContentPackHash(dir.string()), nSmall);
  std::ofstream(dir / "a.dat") << "fightes";
  EXPECT_NE(ContentPackHash(dir.string()), nSmall);

  const fs::path huge = dir / "huge.wav";
  std::ofstream(huge).close();
  fs::resize_file(huge, 8ull << 30);  // sparse: no disk, but reading it all would take long
  const std::uint64_t nHuge = ContentPackHash(dir.string());
  EXPECT_EQ(ContentPackHash(dir.string()), nHuge);
  fs::resize_file(huge, (8ull << 30) + 1);
  EXPECT_NE(ContentPackHash(dir.string()), nHuge);
}

}  // namespace
