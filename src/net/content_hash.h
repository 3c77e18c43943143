// The hash of a content pack that the hello of an online session compares:
// both machines must play the same characters, pictures and sounds, or
// their fights would differ. Used by main for --host and --join.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// XXH3-64 over every content file below strFolder (relative path and
// bytes, in path order); programs (files with an execute bit) and
// anything that is not a regular file are left out; a file larger than any
// content file the game loads (128 MiB) counts by its size, unread.
std::uint64_t ContentPackHash(const std::string& strFolder);

// The same hash, and each file's own (of its relative path and of what the
// pack hash takes of its bytes), so that two machines can tell which
// files differ.
struct ContentFile {
  std::string Name;  // relative path, '/' between folders
  std::uint64_t PathHash = 0;
  std::uint64_t BytesHash = 0;
};
struct ContentPack {
  std::uint64_t Hash = 0;
  std::vector<ContentFile> Files;  // in path order
  // A stop signal came while the files were read: the hash was given up
  // (Hash and Files are then not the pack's).
  bool Stopped = false;
};
ContentPack HashContentPack(const std::string& strFolder);
