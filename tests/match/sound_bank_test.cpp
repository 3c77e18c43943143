// LoadSounds: the menu bank always, the fight bank while a match is on (in
// its exact order, the second members' voices only with teams), stopping at
// the first file that fails, then the fight music looped.
#include <gtest/gtest.h>

#include <map>

#include "match/sound_bank.h"
#include "media_test_platform.h"
#include "app/game_state.h"
#include "wave_fixture.h"

namespace {

// The order matters: these eight names land in buffers 21 to 28 one after the other, so removing
// "subding", the fourth, leaves 21, 22 and 23 loaded.
const char* const MenuFiles[] = {"mmain", "ding", "chalkak", "subding", "subchal", "error", "youwin", "youlose"};
// The first four go to buffers 0 to 3 and the last two to 19 and 20. The voices named after the
// slot codes load between them.
const char* const FightFiles[] = {"mfight", "s", "a", "firehit", "down", "jing"};

// Members are built in this order and destroyed in reverse. The platform must stand before fld,
// which takes it in its initializer, and the sound files stay on disk until fld is gone.
struct Bank {
  TempFolder folder;
  MediaTestPlatform platform;
  RecordingAudioDevice device;
  frmFld fld{platform};

  // Writes voices for eight codes although only a to d are set, so a test can switch to e to h and
  // load again without touching the folder.
  Bank() {
    platform.Device = &device;
    fld.AppPath = folder.Path() + "/";
    SetCodes("a", "b", "c", "d");
    for (const char* szName : MenuFiles) WriteSound(szName);
    for (const char* szName : FightFiles) WriteSound(szName);
    for (const char* szCode : {"a", "b", "c", "d", "e", "f", "g", "h"})
      for (const char* szVoice : {"hit", "y", "w"}) WriteSound(std::string(szVoice) + szCode);
  }
  // The first index is the side and the second the member. With the default codes, side 1 is a and
  // b, side 2 is c and d, and single mode uses only a and c.
  void SetCodes(const char* s11, const char* s12, const char* s21, const char* s22) {
    fld.Codes(1, 1) = s11;
    fld.Codes(1, 2) = s12;
    fld.Codes(2, 1) = s21;
    fld.Codes(2, 2) = s22;
  }
  void WriteSound(const std::string& strName) { folder.Write("sound/" + strName + ".wav", SilentWave(8)); }
  // Call this after construction, which writes the files, and before LoadSounds. The remove call
  // just returns false for a name that does not exist, so the name must match one written above,
  // without folder or extension.
  void RemoveSound(const std::string& strName) {
    std::filesystem::remove(folder.Path() + "/sound/" + strName + ".wav");
  }
  // The file name a buffer holds, relative to AppPath.
  std::string Holds(int dsbIndex) {
    // Cutting off AppPath makes the result independent of the temporary folder. An empty name
    // marks an unfilled buffer and is returned early, since substr would throw on a string shorter
    // than AppPath.
    const std::string& strFile = fld.Snd->SoundFile(dsbIndex);
    return strFile.empty() ? std::string() : strFile.substr(fld.AppPath.size());
  }
};

const std::vector<int> MenuOrder = {21, 22, 23, 24, 25, 26, 27, 28};
// Takes the first list by value, so MenuOrder itself is left unchanged and can start several
// cases.
std::vector<int> Then(std::vector<int> first, const std::vector<int>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

TEST(LoadSounds, BanksInTableOrderStoppingAtTheFirstFailure) {
  // After 0 to 3 come the hit and y voices by member (4 5, 8 9, 12 13, 16 17), then the w voices
  // with the first members of both sides ahead of the second: 6, 10, 7, 11. Without teams, the b
  // and d buffers drop out.
  const std::vector<int> teams = {0, 1, 2, 3, 4, 5, 8, 9, 12, 13, 16, 17, 6, 10, 7, 11, 19, 20};
  const std::vector<int> single = {0, 1, 2, 3, 4, 5, 12, 13, 6, 10, 19, 20};
  // Loaded lists what was loaded before the stop. With "wc" missing, buffer 10 fails, so the list
  // ends at 6, and 7, 11, 19 and 20 are not tried. One box is shown, and the music stays silent.
  const struct {
    const char* Name;
    Integer InFight, SingleMode;
    const char* Missing;  // a file removed before loading, or null
    std::vector<int> Loaded;
    bool MusicPlays;
    std::size_t Boxes;  // "Create DS Buffer" message boxes shown
  } cases[] = {
      {"menu bank only", VbFalse, VbFalse, nullptr, MenuOrder, false, 0},
      {"menu bank, single mode makes no difference", VbFalse, VbTrue, nullptr, MenuOrder, false, 0},
      {"fight bank with teams", VbTrue, VbFalse, nullptr, Then(MenuOrder, teams), true, 0},
      {"fight bank, single", VbTrue, VbTrue, nullptr, Then(MenuOrder, single), true, 0},
      {"any nonzero InFight", 5, VbFalse, nullptr, Then(MenuOrder, teams), true, 0},
      {"menu file missing", VbTrue, VbFalse, "subding", {21, 22, 23}, false, 1},
      {"first menu file missing", VbTrue, VbFalse, "mmain", {}, false, 1},
      {"fight music missing", VbTrue, VbFalse, "mfight", MenuOrder, false, 1},
      {"a win voice missing", VbTrue, VbFalse, "wc", Then(MenuOrder, {0, 1, 2, 3, 4, 5, 8, 9, 12, 13, 16, 17, 6}),
       false, 1},
      {"last file missing", VbTrue, VbTrue, "jing", Then(MenuOrder, {0, 1, 2, 3, 4, 5, 12, 13, 6, 10, 19}), false, 1},
      {"a second member's voice missing in single mode", VbTrue, VbTrue, "hitb", Then(MenuOrder, single), true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new bank for each case keeps removed files, recorded calls and message boxes from reaching
    // the next one.
    Bank bank;
    if (c.Missing) bank.RemoveSound(c.Missing);
    bank.fld.InFight = c.InFight;
    bank.fld.SingleMode = c.SingleMode;
    // The sound layer does not exist until LoadSounds creates it. The second check after the call
    // must be fatal too, because the layer is needed from there on.
    ASSERT_FALSE(bank.fld.Snd);
    LoadSounds(bank.fld);
    ASSERT_TRUE(bank.fld.Snd);
    EXPECT_EQ(bank.device.Channels("load"), c.Loaded);
    EXPECT_EQ(bank.platform.Boxes.size(), c.Boxes);
    std::vector<int> plays = bank.device.Channels("play");
    // Buffer 0 holds mfight. Comparing the whole list also proves that nothing else was played and
    // that the music started once.
    EXPECT_EQ(plays, c.MusicPlays ? std::vector<int>{0} : std::vector<int>{});
    if (c.MusicPlays) {
      // The last recorded call has to be the looped play, so the music starts after the loading is
      // done.
      EXPECT_TRUE(bank.device.Calls.back().Loop);
    }
  }
}

TEST(LoadSounds, FileNamesCarryTheSlotCodes) {
  Bank bank;
  bank.fld.InFight = VbTrue;
  LoadSounds(bank.fld);
  const std::map<int, std::string> expected = {
      {21, "sound\\mmain.wav"},   {22, "sound\\ding.wav"},  {23, "sound\\chalkak.wav"}, {24, "sound\\subding.wav"},
      {25, "sound\\subchal.wav"}, {26, "sound\\error.wav"}, {27, "sound\\youwin.wav"},  {28, "sound\\youlose.wav"},
      {0, "sound\\mfight.wav"},   {1, "sound\\s.wav"},      {2, "sound\\a.wav"},        {3, "sound\\firehit.wav"},
      {4, "sound\\hita.wav"},     {5, "sound\\ya.wav"},     {6, "sound\\wa.wav"},       {8, "sound\\hitb.wav"},
      {9, "sound\\yb.wav"},       {7, "sound\\wb.wav"},     {12, "sound\\hitc.wav"},    {13, "sound\\yc.wav"},
      {10, "sound\\wc.wav"},      {16, "sound\\hitd.wav"},  {17, "sound\\yd.wav"},      {11, "sound\\wd.wav"},
      {19, "sound\\down.wav"},    {20, "sound\\jing.wav"},
  };
  // Runs past both ends of the gaps: 14, 15, 18, 29 and 30 are not in the map and must be empty.
  for (int i = 0; i <= 30; ++i) {
    SCOPED_TRACE(i);
    auto it = expected.find(i);
    EXPECT_EQ(bank.Holds(i), it == expected.end() ? std::string() : it->second);
  }
}

TEST(LoadSounds, SingleModeKeepsTheSecondMembersVoicesOfBefore) {
  Bank bank;
  bank.fld.InFight = VbTrue;
  LoadSounds(bank.fld);
  vbds* pFirst = bank.fld.Snd.get();
  // New codes for all four slots, but the single-mode load that follows takes only e and g.
  // Buffers 4, 5, 6, 10, 12 and 13 change, while those of b and d keep their old files.
  bank.SetCodes("e", "f", "g", "h");
  bank.fld.SingleMode = VbTrue;
  LoadSounds(bank.fld);
  EXPECT_EQ(bank.fld.Snd.get(), pFirst);  // the layer is kept
  const struct {
    int Buffer;
    const char* File;
  } cases[] = {{4, "sound\\hite.wav"}, {5, "sound\\ye.wav"}, {6, "sound\\we.wav"}, {12, "sound\\hitg.wav"},
               {13, "sound\\yg.wav"},  {10, "sound\\wg.wav"}, {8, "sound\\hitb.wav"}, {9, "sound\\yb.wav"},
               {7, "sound\\wb.wav"},   {16, "sound\\hitd.wav"}, {17, "sound\\yd.wav"}, {11, "sound\\wd.wav"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Buffer);
    EXPECT_EQ(bank.Holds(c.Buffer), c.File);
  }
  // Each run restarts the fight music.
  EXPECT_EQ(bank.device.Channels("play"), (std::vector<int>{0, 0}));
}

TEST(LoadSounds, WithoutADeviceTheBuffersAreStillFilled) {
  Bank bank;
  // Replaces the recording device set by the constructor, so the results have to be read from the
  // buffers and the trace instead.
  bank.platform.Device = nullptr;
  bank.fld.InFight = VbTrue;
  std::string strTrace = bank.folder.Path() + "/trace.jsonl";
  ASSERT_TRUE(bank.platform.GetTrace().Open(strTrace));
  LoadSounds(bank.fld);
  // Buffer 20 is the last one loaded, so finding its file there shows that the load ran to the
  // end.
  EXPECT_EQ(bank.Holds(20), "sound\\jing.wav");
  EXPECT_EQ(bank.fld.Snd->IsPlaying(0), VbTrue);
  // The whole trace is compared, so the loads themselves must add no lines: one looped play of
  // buffer 0 is the only event.
  EXPECT_EQ(ReadText(strTrace), "{\"t\":0,\"ev\":\"sound\",\"op\":\"play\",\"buf\":0,\"loop\":true}\n");
}

}  // namespace
