// Plays the game screen in this test process (the intro is its own window
// and not part of it) on a content folder, with scripted input, until the
// script closes the window; gives back the trace's lines and the exit
// status. Scenario tests use it to drive the real game through the headless
// harness.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless_platform.h"
#include "platform/script.h"
#include "scratch_dir.h"
#include "app/game_state.h"

namespace screenrun {

struct Result {
  std::vector<std::string> Trace;
  int ExitStatus = -1;
};

// fnPrepare runs on the game screen before it starts (options, hooks);
// fnFinished after the window closed, before the shutdown (to read state).
inline Result Play(const std::string& strAppPath, const std::string& strScript, std::uint64_t nSeed,
                   const std::function<void(frmFld&)>& fnPrepare = nullptr,
                   const std::function<void(frmFld&)>& fnFinished = nullptr) {
  Result result;
  Script script;
  std::string strError;
  EXPECT_TRUE(ParseScript(strScript, script, strError)) << strError;
  auto pPlatform = CreateHeadlessPlatform(script);
  const std::filesystem::path trace = scratch::NewDir("screen") / "trace.jsonl";
  EXPECT_TRUE(pPlatform->GetTrace().Open(trace.string()));
  {
    auto pGame = std::make_unique<frmFld>(*pPlatform);
    frmFld& fld = *pGame;
    fld.AppPath = strAppPath;
    fld.Options.Headless = true;
    fld.Rng.Seed(nSeed);
    if (fnPrepare) fnPrepare(fld);
    pPlatform->SetWindowEvents(&fld);
    fld.Form_Load();
    try {
      fld.Form_Activate();
      result.ExitStatus = 0;
    } catch (const GameScreenClosed& closed) {
      result.ExitStatus = closed.ExitStatus;
    }
    pPlatform->SetWindowEvents(nullptr);
    if (fnFinished) fnFinished(fld);
    fld.Form_Unload();
  }
  pPlatform->GetTrace().Open("/dev/null");
  std::ifstream file(trace);
  for (std::string strLine; std::getline(file, strLine);) result.Trace.push_back(strLine);
  std::filesystem::remove_all(trace.parent_path());
  return result;
}

}  // namespace screenrun
