// Pruning the replays folder: only the game's own replays go, oldest first
// by the time in their names; the player's files, links, folders and fresh
// temporary files stay.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "replay/fight_driver.h"
#include "scratch_dir.h"
#include "shell_fixture.h"

namespace {

namespace fs = std::filesystem;

TEST(ReplayNames, OnlyTheGamesOwnShapeIsTheGames) {
  struct Name {
    const char* Text;
    bool Games;
  };
  const Name names[] = {
      {"20261231-235959-999-a0b0.tfreplay", true},   {"20261231-235959-999-abcd-2.tfreplay", true},
      {"20261231-235959-999-abcd-999.tfreplay", true}, {"20261231-235959-999-abcd-0.tfreplay", false},
      {"20261231-235959-999-abcd-1000.tfreplay", false}, {"20261231-235959-999-ab.tfreplay", false},
      {"0001-my-best.tfreplay", false},               {"!friend-match.tfreplay", false},
      {"1999-tournament-final.tfreplay", false},      {".tfreplay", false},
      {"20261231-235959-999-a0b0.tfreplay.part", false}, {"2026123x-235959-999-a0b0.tfreplay", false},
      {"20261231-235959-999-a0b0-my.tfreplay", false},
  };
  for (const Name& n : names) {
    std::string strOrder;
    EXPECT_EQ(IsGameReplayName(n.Text, strOrder), n.Games) << n.Text;
  }
}

TEST(ReplayPrune, RemovesOnlyTheOldestOfTheGamesReplays) {
  const fs::path dir = scratch::NewDir("prune");
  const char* const theirs[] = {"0001-my-best.tfreplay", "!friend-match.tfreplay", "1999-tournament-final.tfreplay",
                                ".tfreplay", "~zz.tfreplay", "notes.txt", "20200101-000000-000-a0b0.tfreplay.bak"};
  for (const char* szName : theirs) fixture::WriteBytes(dir / szName, "mine");
  // The game's, oldest first: the -2 of a millisecond comes after the plain name.
  const char* const games[] = {"20240101-000000-000-a0b0.tfreplay", "20250101-120000-000-abcd.tfreplay",
                               "20250101-120000-000-abcd-2.tfreplay", "20261231-000000-000-lkji.tfreplay"};
  for (const char* szName : games) fixture::WriteBytes(dir / szName, "replay");
  // A link and a folder with the game's names, older than any replay.
  fs::create_symlink(dir / games[0], dir / "20000101-000000-000-a0b0.tfreplay");
  fs::create_directories(dir / "20000101-000000-001-a0b0.tfreplay");
  // Leftovers of a killed run: an old one goes, a fresh one (a run writing now) stays.
  const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(2);
  fixture::WriteBytes(dir / "20200101-000000-000-a0b0.tfreplay.part", "x");
  fs::last_write_time(dir / "20200101-000000-000-a0b0.tfreplay.part", old);
  fixture::WriteBytes(dir / "20200101-000000-001-a0b0.tfreplay.part", "x");
  fixture::WriteBytes(dir / "mine.tfreplay.part", "x");
  fs::last_write_time(dir / "mine.tfreplay.part", old);

  PruneReplays(dir.string(), 2);
  for (const char* szName : theirs) EXPECT_TRUE(fs::exists(dir / szName)) << szName;
  EXPECT_FALSE(fs::exists(dir / games[0]));
  EXPECT_FALSE(fs::exists(dir / games[1]));
  EXPECT_TRUE(fs::exists(dir / games[2]));
  EXPECT_TRUE(fs::exists(dir / games[3]));
  EXPECT_TRUE(fs::is_symlink(dir / "20000101-000000-000-a0b0.tfreplay"));
  EXPECT_TRUE(fs::is_directory(dir / "20000101-000000-001-a0b0.tfreplay"));
  EXPECT_FALSE(fs::exists(dir / "20200101-000000-000-a0b0.tfreplay.part"));
  EXPECT_TRUE(fs::exists(dir / "20200101-000000-001-a0b0.tfreplay.part"));
  EXPECT_TRUE(fs::exists(dir / "mine.tfreplay.part"));
}

}  // namespace
