// The screen loop: what it calls and in which order, for screens that end at
// once, after some passes, by their own wait or by a screen run from inside
// one of their passes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "shell/screen_loop.h"
#include "test_platform.h"

namespace {

// A screen that writes down every call, ends after a given number of passes
// and can wait its own way.
class LoggedScreen : public Screen {
 public:
  LoggedScreen(std::string strName, std::vector<std::string>& log, int nPasses, bool bOwnWait = false)
      : m_strName(std::move(strName)), m_Log(log), m_nPasses(nPasses), m_bOwnWait(bOwnWait) {}

  void Enter() override { Note("enter"); }
  void Tick() override { Note("tick"); }
  void Wait(Platform& sys) override {
    Note("wait");
    if (!m_bOwnWait) Screen::Wait(sys);
  }
  void Woken() override {
    Note("woken");
    ++m_nDone;
    if (OnWoken) OnWoken();
  }
  bool Done() const override { return m_nDone >= m_nPasses; }
  void Leave() override { Note("leave"); }

  std::function<void()> OnWoken;

 private:
  void Note(const char* szWhat) { m_Log.push_back(m_strName + " " + szWhat); }

  std::string m_strName;
  std::vector<std::string>& m_Log;
  int m_nPasses;
  bool m_bOwnWait;
  int m_nDone = 0;
};

struct LoopCase {
  const char* Name;
  int Passes;
  bool OwnWait;
  std::vector<std::string> Calls;
  int Idles;  // the platform's waits
};

TEST(ScreenLoop, EntersRunsItsPassesUntilDoneAndLeaves) {
  const std::vector<LoopCase> cases = {
      {"done at once: entered and left, no pass", 0, false, {"s enter", "s leave"}, 0},
      {"one pass", 1, false, {"s enter", "s tick", "s wait", "s woken", "s leave"}, 1},
      {"three passes",
       3,
       false,
       {"s enter", "s tick", "s wait", "s woken", "s tick", "s wait", "s woken", "s tick", "s wait", "s woken",
        "s leave"},
       3},
      {"its own wait lets no events through", 2, true,
       {"s enter", "s tick", "s wait", "s woken", "s tick", "s wait", "s woken", "s leave"}, 0},
  };
  for (const LoopCase& c : cases) {
    TestPlatform sys;
    std::vector<std::string> log;
    LoggedScreen screen("s", log, c.Passes, c.OwnWait);
    RunScreen(sys, screen);
    EXPECT_EQ(log, c.Calls) << c.Name;
    EXPECT_EQ(sys.Idles, c.Idles) << c.Name;
  }
}

TEST(ScreenLoop, AScreenRunFromAPassRunsWholeBeforeThePassGoesOn) {
  // As a key handler opens the game menu: the screen under it waits in the
  // middle of its pass until the one over it is done.
  TestPlatform sys;
  std::vector<std::string> log;
  LoggedScreen under("under", log, 2);
  LoggedScreen over("over", log, 1);
  bool bOpened = false;
  under.OnWoken = [&] {
    if (bOpened) return;
    bOpened = true;
    RunScreen(sys, over);
  };
  RunScreen(sys, under);
  const std::vector<std::string> expected = {"under enter", "under tick",  "under wait",  "under woken",
                                             "over enter",  "over tick",   "over wait",   "over woken",
                                             "over leave",  "under tick",  "under wait",  "under woken",
                                             "under leave"};
  EXPECT_EQ(log, expected);
}

}  // namespace
