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
  std::ofstream(dir / "b.dat") << "stage";
  const ContentPack before = HashContentPack(dir.string());
  std::ofstream(dir / "a.dat") << "fightes";
  const ContentPack after = HashContentPack(dir.string());
  EXPECT_NE(after.Hash, before.Hash);
  EXPECT_EQ(after.Hash, ContentPackHash(dir.string()));
  // Each file's own hashes tell which one changed.
  ASSERT_EQ(after.Files.size(), 2u);
  EXPECT_EQ(after.Files[0].Name, "a.dat");
  EXPECT_NE(after.Files[0].BytesHash, before.Files[0].BytesHash);
  EXPECT_EQ(after.Files[1].BytesHash, before.Files[1].BytesHash);
  EXPECT_EQ(after.Files[1].PathHash, before.Files[1].PathHash);
  EXPECT_NE(after.Files[0].PathHash, after.Files[1].PathHash);

  const fs::path huge = dir / "huge.wav";
  std::ofstream(huge).close();
  fs::resize_file(huge, 8ull << 30);  // sparse: no disk, but reading it all would take long
  const std::uint64_t nHuge = ContentPackHash(dir.string());
  EXPECT_EQ(ContentPackHash(dir.string()), nHuge);
  fs::resize_file(huge, (8ull << 30) + 1);
  EXPECT_NE(ContentPackHash(dir.string()), nHuge);
}

}  // namespace
