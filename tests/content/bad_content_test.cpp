// Character data whose numbers are valid but do not fit together: sprite
// numbers beyond the table or beyond the sprites read, actions without
// frames, projectiles without images, fewer actions than the fight uses.
// A whole computer-against-computer match of such a character must end by
// itself, through the game's own failure handling where it meets a bad index
// ("NewGame" or "Setstate Error"), never by a crash, a sanitizer finding or
// a hang. Runs on a copy of the default content pack (skipped without it;
// TAGFIGHT_SOAK_DATA names another).
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "quick_match_run.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> SplitLines(const std::string& strText) {
  std::vector<std::string> lines;
  std::istringstream in(strText);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> SplitTokens(const std::string& strLine) {
  std::vector<std::string> tokens;
  std::string token;
  std::istringstream in(strLine);
  while (std::getline(in, token, ',')) tokens.push_back(token);
  return tokens;
}

std::string Join(const std::vector<std::string>& parts, const char* szSep) {
  std::string s;
  for (std::size_t i = 0; i < parts.size(); ++i) s += (i ? szSep : "") + parts[i];
  return s;
}

// Rewrites a data file line by line: fnLine gets the line number (1 = the
// header) and its tokens.
void Rewrite(const fs::path& file, const std::function<void(int, std::vector<std::string>&)>& fnLine) {
  std::vector<std::string> lines = SplitLines(quickmatch::ReadFile(file));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::vector<std::string> tokens = SplitTokens(lines[i]);
    fnLine(static_cast<int>(i) + 1, tokens);
    lines[i] = Join(tokens, ",");
  }
  std::ofstream(file, std::ios::binary) << Join(lines, "\r\n") << "\r\n";
}

// Every frame of every action of act.dat: fnFrame gets the action number and
// the frame's seven tokens.
void EachFrame(const fs::path& file, const std::function<void(int, std::string*)>& fnFrame) {
  Rewrite(file, [&](int nLine, std::vector<std::string>& t) {
    if (nLine < 2 || t.size() < 2) return;
    std::size_t nFrames = static_cast<std::size_t>(std::stoi(t[0]));
    std::size_t nFirst = 2 + static_cast<std::size_t>(std::stoi(t[1]));
    for (std::size_t f = 0; f < nFrames && nFirst + 7 * f + 6 < t.size(); ++f) fnFrame(nLine - 2, &t[nFirst + 7 * f]);
  });
}

struct BadCase {
  const char* Name;
  std::function<void(const fs::path&)> Spoil;  // gets the character folder
};

const BadCase kBadCases[] = {
    {"sprites_beyond_the_table",
     [](const fs::path& c) { EachFrame(c / "act.dat", [](int, std::string* fr) { fr[0] = "45"; }); }},
    {"attack_sprites_beyond_the_table",
     [](const fs::path& c) {
       EachFrame(c / "act.dat", [](int k, std::string* fr) {
         if (k >= 15) fr[0] = "41";
       });
     }},
    {"sprites_beyond_those_read",
     [](const fs::path& c) {
       Rewrite(c / "spr.dat", [](int nLine, std::vector<std::string>& t) {
         if (nLine == 1) t[0] = "3";
       });
     }},
    {"actions_without_frames",
     [](const fs::path& c) {
       Rewrite(c / "act.dat", [](int nLine, std::vector<std::string>& t) {
         if (nLine >= 5) t[0] = "0";
       });
     }},
    {"projectiles_without_images",
     [](const fs::path& c) {
       Rewrite(c / "fire.dat", [](int, std::vector<std::string>& t) { t[1] = "0"; });
     }},
    {"projectiles_that_never_end",
     [](const fs::path& c) {
       Rewrite(c / "fire.dat", [](int, std::vector<std::string>& t) { t[2] = "32767"; });
     }},
    {"fewer_actions_than_the_fight_uses",
     [](const fs::path& c) {
       Rewrite(c / "act.dat", [](int nLine, std::vector<std::string>& t) {
         if (nLine == 1) t[0] = "5";
       });
     }},
    {"huge_steps_and_damage",
     [](const fs::path& c) {
       EachFrame(c / "act.dat", [](int, std::string* fr) {
         fr[2] = "30000";
         fr[3] = "30000";
       });
     }},
};

class BadContentTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadContentTest, MatchEndsThroughTheGamesOwnHandling) {
  const BadCase& c = GetParam();
  const std::string strPack = quickmatch::PackFolder("TAGFIGHT_SOAK_DATA");
  if (!quickmatch::HasPack(strPack)) GTEST_SKIP() << "no content pack in " << strPack;
  const fs::path dir = quickmatch::ScratchDir("tagfight_bad_" + std::string(c.Name));
  fs::copy(strPack, dir / "game", fs::copy_options::recursive | fs::copy_options::skip_symlinks);
  fs::remove(dir / "game" / "tagfight");
  c.Spoil(dir / "game" / "ca");

  for (const char* szCodes : {"a0b0", "b0a0", "abcd"}) {
    for (int nSeed = 1; nSeed <= 2; ++nSeed) {
      quickmatch::Result r = quickmatch::Run((dir / "game").string(), szCodes, nSeed, dir);
      SCOPED_TRACE(std::string(szCodes) + " seed " + std::to_string(nSeed) + ": " + r.Output);
      ASSERT_NE(r.Status, quickmatch::TimedOut);
      ASSERT_NE(r.Status, quickmatch::SanitizerExit);
      ASSERT_TRUE(r.Status == 0 || r.Status == 1) << "status " << r.Status;
      EXPECT_NE(r.Trace.find("\"ev\":\"match\""), std::string::npos);
      for (std::size_t nAt = r.Trace.find("\"ev\":\"msgbox\""); nAt != std::string::npos;
           nAt = r.Trace.find("\"ev\":\"msgbox\"", nAt + 1)) {
        std::string strTitle = r.Trace.substr(nAt, r.Trace.find('\n', nAt) - nAt);
        EXPECT_TRUE(strTitle.find("\"title\":\"NewGame\"") != std::string::npos ||
                    strTitle.find("\"title\":\"Setstate Error\"") != std::string::npos)
            << strTitle;
        // A match ended by its data names the character's folder or file.
        if (strTitle.find("\"title\":\"NewGame\"") != std::string::npos) {
          EXPECT_NE(strTitle.find("ca/"), std::string::npos) << strTitle;
        }
      }
    }
  }
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Cases, BadContentTest, ::testing::ValuesIn(kBadCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// A stage that cannot be drawn must not hold the match: refused when the
// match is loaded, or, when its item leaves the number range only during
// the fight, given up after a few seconds of failed pictures. Either way the
// "NewGame" message names back.dat and the program ends with status 1.
struct StageCase {
  const char* Name;
  const char* BackDat;  // nullptr: removed
  const char* Said;     // in the "NewGame" message
};

const StageCase kStageCases[] = {
    {"no_back_dat", nullptr, "ca/back.dat line 1 token 1: 0 back pictures"},
    {"one_floor_piece", "1,1,960,40,30,20,300,5,0,50,2,0", "ca/back.dat line 1 token 2: 1 floor pictures"},
    {"negative_floor_height", "1,2,960,-5,30,20,300,5,0,50,2,0", "ca/back.dat line 1 token 4"},
    {"item_climbing_out_of_range", "1,2,960,40,30,20,300,0,30000,1,2,0",
     "could not be drawn 24 times in a row (the stage: ca/back.dat: Overflow"},
};

class BrokenStageMatch : public ::testing::TestWithParam<StageCase> {};

TEST_P(BrokenStageMatch, EndsAtOnceNamingTheFile) {
  const StageCase& c = GetParam();
  const std::string strPack = quickmatch::PackFolder("TAGFIGHT_SOAK_DATA");
  if (!quickmatch::HasPack(strPack)) GTEST_SKIP() << "no content pack in " << strPack;
  const fs::path dir = quickmatch::ScratchDir("tagfight_stage_" + std::string(c.Name));
  fs::copy(strPack, dir / "game", fs::copy_options::recursive | fs::copy_options::skip_symlinks);
  fs::remove(dir / "game" / "tagfight");
  const fs::path back = dir / "game" / "ca" / "back.dat";
  if (c.BackDat) std::ofstream(back, std::ios::binary) << c.BackDat << "\r\n";
  else fs::remove(back);

  quickmatch::Result r = quickmatch::Run((dir / "game").string(), "a0b0", 1, dir);
  EXPECT_EQ(r.Status, 1) << r.Output;
  const std::size_t nBox = r.Trace.find("\"title\":\"NewGame\"");
  ASSERT_NE(nBox, std::string::npos) << r.Trace.substr(0, 2000);
  const std::string strBox = r.Trace.substr(nBox, r.Trace.find('\n', nBox) - nBox);
  EXPECT_NE(strBox.find(c.Said), std::string::npos) << strBox;
  EXPECT_NE(r.Output.find("could not be played to its end"), std::string::npos) << r.Output;
  // Refused or given up within a few seconds of fight, never played out.
  std::size_t nTicks = 0;
  for (std::size_t nAt = r.Trace.find("\"ev\":\"tick\""); nAt != std::string::npos;
       nAt = r.Trace.find("\"ev\":\"tick\"", nAt + 1))
    ++nTicks;
  EXPECT_LE(nTicks, 40u);
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenStageMatch, ::testing::ValuesIn(kStageCases),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
