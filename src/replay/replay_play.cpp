// The replay screen: its key handler (pause, step, speed, seek, stop) and
// its fight loop, which advances the loaded match from the replay's inputs
// at the gate of the game's clock and checks each stored hash.
#include "replay/replay_play.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include <functional>
#include <memory>

#include "app/game_state.h"
#include "app/startup.h"
#include "content/content.h"
#include "match/match_pause.h"
#include "match/new_game.h"
#include "match/sound_bank.h"
#include "platform/headless_platform.h"
#include "platform/keys.h"
#include "platform/script.h"
#include "replay/advance_tick.h"
#include "replay/fight_driver.h"
#include "replay/fight_state_check.h"
#include "replay/replay_file.h"
#include "shell/game_screens.h"
#include "shell/tick_gate.h"

namespace {

// Plays a replay file through the game's own match setup. RunReplay applies the header's settings
// and hands ReplayPlayer::Play to NewGame as fld.RunFight. Play loads the start state and runs
// tick after tick through RunNext, either at once or at the clock's gate with the player's keys
// active. m_nNext, the count of ticks run, ties playing, seeking and hash checks together and must
// match the state loaded in the match. RunReplay then turns FirstDifference and Completed into the
// exit code.
constexpr int FastRate = 4;
// Both the seek distance and the spacing of the kept states: at 130 ms a tick it is 10000 / 130 =
// 76 ticks.
constexpr Long SeekMs = 10000;

class ReplayPlayer : public WindowEvents {
 public:
  ReplayPlayer(frmFld& fld, const Replay& replay, const std::string& strFile, bool bAtOnce)
      : m_Fld(fld), m_Replay(replay), m_strFile(strFile), m_bAtOnce(bAtOnce),
        m_nSeekTicks(static_cast<std::size_t>(SeekMs / (replay.Header.TickLength ? replay.Header.TickLength : 130))) {}

  // fld.RunFight: the whole replay.
  void Play() {
    if (!LoadFightState(m_Fld, m_Replay.Start)) {
      Differs(0);
      return;
    }
    m_KeyStates.push_back(m_Replay.Start);
    if (m_bAtOnce) {
      // Played at once there is no time between the ticks: each tick's
      // picture is shown as drawn.
      const bool bSmooth = m_Fld.MotionPictures.Active();
      m_Fld.MotionPictures.SetActive(false);
      while (!m_bStopped && m_nNext < Ticks().size()) RunNext(TickOutput::Shown());
      m_Fld.MotionPictures.SetActive(bSmooth);
    } else {
      WindowEvents* pPrevious = m_Fld.Sys.Events();
      m_Fld.Sys.SetWindowEvents(this);
      PlayPaced();
      m_Fld.Sys.SetWindowEvents(pPrevious);
      EndMatchPace(m_Fld);
    }
    if (m_bStopped || m_nNext < Ticks().size()) return;
    ApplyTickKeys(m_Fld, m_Replay.Inputs.After);
    if (m_nFirstDifference < 0 && CurrentFightStateHash(m_Fld, m_Scratch) != m_Replay.FinalHash)
      Differs(static_cast<long long>(Ticks().size()));
    m_bCompleted = true;
  }

  long long FirstDifference() const { return m_nFirstDifference; }
  bool Completed() const { return m_bCompleted; }

  // ---- The replay screen's keys ----
  void Form_KeyDown(Integer KeyCode, Integer) override {
    switch (KeyCode) {
      case vk::Space:
        if (MatchPaused(m_Fld)) ResumeMatch(m_Fld);
        else PauseMatch(m_Fld);
        break;
      case vk::Period:
        // Only in a pause: the clock is moved to one interval after the last gate, which makes the
        // next tick due.
        if (MatchPaused(m_Fld))
          m_Fld.Clock.JumpTo(static_cast<Long>(static_cast<std::uint32_t>(m_nLastGate) + m_Fld.FightInterval),
                             m_Fld.Sys.TickCount());
        break;
      case vk::Letter('f'):
        SetMatchRate(m_Fld, m_Fld.MatchRate == 1 ? FastRate : 1);
        break;
      case vk::Left: SeekTo(m_nNext > m_nSeekTicks ? m_nNext - m_nSeekTicks : 0); break;
      // May point past the end: SeekTo limits it to the tick count, and PlayPaced then finds no
      // tick left and ends.
      case vk::Right: SeekTo(m_nNext + m_nSeekTicks); break;
      case vk::Escape: m_bStopped = true; break;
      default: break;
    }
  }
  void Form_KeyUp(Integer, Integer) override {}
  void Form_KeyPress(Integer) override {}
  void Form_Close() override { m_Fld.Form_Close(); }

 private:
  const std::vector<TickInput>& Ticks() const { return m_Replay.Inputs.Ticks; }

  void PlayPaced() {
    while (!m_bStopped && m_nNext < Ticks().size()) {
      Long now = 0;
      if (TickGateNoPark(m_Fld.Sys, m_Fld.Clock, m_nLastGate, m_Fld.FightInterval, now)) RunNext(TickOutput::Shown());
      m_Fld.Sys.Idle();
    }
  }

  // Runs the next tick, keeps a state every 10 s of ticks for seeking, and
  // checks the tick's stored hash.
  void RunNext(const TickOutput& output) {
    AdvanceFightTick(m_Fld, Ticks()[m_nNext], output);
    ++m_nNext;
    // Ticks run again after a seek back reach multiples that are already kept; the second test
    // adds only the next missing one. With a step of 76, tick 152 is kept when the list holds the
    // states after 0 and 76.
    if (m_nNext % m_nSeekTicks == 0 && m_nNext / m_nSeekTicks == m_KeyStates.size()) {
      m_KeyStates.emplace_back();
      SaveFightState(m_Fld, m_KeyStates.back());
    }
    if (m_nNext % ReplayHashTicks == 0 && m_nFirstDifference < 0) {
      const std::size_t nHash = m_nNext / ReplayHashTicks - 1;
      if (nHash < m_Replay.Hashes.size() && CurrentFightStateHash(m_Fld, m_Scratch) != m_Replay.Hashes[nHash])
        Differs(static_cast<long long>(m_nNext));
    }
  }

  // Goes to just before tick nTarget + 1 through the nearest kept state;
  // the last tick of the way is drawn, none is heard.
  void SeekTo(std::size_t nTarget) {
    if (nTarget > Ticks().size()) nTarget = Ticks().size();
    // Nothing moves across a seek.
    m_Fld.MotionPictures.Reset();
    if (nTarget < m_nNext) {
      const std::size_t nKey = std::min(nTarget / m_nSeekTicks, m_KeyStates.size() - 1);
      LoadFightState(m_Fld, m_KeyStates[nKey]);
      m_nNext = nKey * m_nSeekTicks;
    }
    std::vector<SoundEvent> sounds;
    while (m_nNext < nTarget) {
      TickOutput output = TickOutput::Silent(&sounds);
      output.Picture = m_nNext + 1 == nTarget;
      RunNext(output);
      sounds.clear();
    }
    if (MatchPaused(m_Fld)) ShowPauseNotice(m_Fld);
  }

  void Differs(long long nTick) {
    if (m_nFirstDifference < 0) m_nFirstDifference = nTick;
  }

  frmFld& m_Fld;
  const Replay& m_Replay;
  std::string m_strFile;
  bool m_bAtOnce;
  std::size_t m_nSeekTicks;
  std::size_t m_nNext = 0;  // ticks run so far
  Long m_nLastGate = 0;
  bool m_bStopped = false;
  bool m_bCompleted = false;
  long long m_nFirstDifference = -1;
  std::vector<FightSnapshot> m_KeyStates;  // after 0, K, 2K, ... ticks
  FightSnapshot m_Scratch;
};

// One line for each way the replay may not be the game's own.
void SayWhatDiffers(frmFld& fld, const Replay& replay, const std::string& strFile) {
  const ReplayHeader& h = replay.Header;
  if (h.GameVersion != TAGFIGHT_VERSION)
    std::fprintf(stderr, "tagfight: %s was made by tagfight %s, this is %s: it may play differently\n",
                 strFile.c_str(), h.GameVersion.c_str(), TAGFIGHT_VERSION);
  if (h.ContentHash != ReplayContentHash(fld.AppPath))
    std::fprintf(stderr,
                 "tagfight: %s was played with other content (the character and stage files differ): it may "
                 "play differently\n",
                 strFile.c_str());
}

}  // namespace

namespace {

// How a replay played: the first tick whose state differed (-1: none), and
// whether it played to its end.
struct ReplayOutcome {
  long long FirstDifference = -1;
  bool Completed = false;
};

// Plays the replay's match on the game screen as set up; bOwnScreen sets up
// the display and the sound first (a run that plays only the replay).
ReplayOutcome PlayReplayMatch(frmFld& fld, const Replay& replay, const std::string& strFile, bool bAtOnce,
                              bool bOwnScreen) {
  const ReplayHeader& h = replay.Header;
  if (bOwnScreen) InitDisplay(fld);
  fld.Rng.Seed(h.Seed);
  SetLoopStartValues(fld);
  if (bOwnScreen) LoadSounds(fld);
  fld.ScreenState = screen_state::StartMatch;
  fld.TraceScreenState();
  fld.GameMode = h.Mode;
  fld.PlayMatch = VbTrue;
  fld.InFight = VbTrue;
  fld.Control(1) = h.Control[0] ? VbTrue : VbFalse;
  fld.Sys.ParkPointer();
  ReplayPlayer player(fld, replay, strFile, bAtOnce);
  std::function<void(frmFld&)> fnOtherRun = std::move(fld.RunFight);
  fld.RunFight = [&player](frmFld&) { player.Play(); };
  const std::string& c = h.Codes;
  fld.Winner = NewGame(fld, c.substr(0, 1), c.substr(1, 1), c.substr(2, 1), c.substr(3, 1), fld.PlayMatch,
                       fld.Control(1));
  fld.RunFight = std::move(fnOtherRun);
  return {player.FirstDifference(), player.Completed()};
}

std::string DiffersText(const std::string& strFile, long long nTick) {
  return strFile + ": the state after tick " + std::to_string(nTick) + " differs from the recording";
}

}  // namespace

int RunReplay(frmFld& fld, const std::string& strFile, bool bAtOnce, bool bVerify) {
  Replay replay;
  std::string strError;
  if (!ReadReplayFile(strFile, replay, strError)) {
    std::fprintf(stderr, "tagfight: %s\n", strError.c_str());
    return 1;
  }
  if (!CheckFightState(replay.Start, strError)) {
    std::fprintf(stderr, "tagfight: %s: the start state is refused: %s\n", strFile.c_str(), strError.c_str());
    return 1;
  }
  SayWhatDiffers(fld, replay, strFile);
  const ReplayOutcome outcome = PlayReplayMatch(fld, replay, strFile, bAtOnce || bVerify, true);
  if (outcome.FirstDifference >= 0) {
    std::fprintf(stderr, "tagfight: %s\n", DiffersText(strFile, outcome.FirstDifference).c_str());
    return 1;
  }
  if (!outcome.Completed) {
    if (bVerify || bAtOnce) {
      std::fprintf(stderr, "tagfight: %s: the match could not be played to its end\n", strFile.c_str());
      return 1;
    }
    return 0;  // stopped in the window
  }
  if (bVerify)
    std::printf("%s: %zu ticks, every state hash matches\n", strFile.c_str(), replay.Inputs.Ticks.size());
  else
    std::printf("winner: side %d\n", static_cast<int>(fld.Winner));
  std::fflush(stdout);
  return 0;
}

std::string PlayReplayOnFrontEnd(frmFld& fld, const std::string& strFile) {
  Replay replay;
  std::string strError;
  if (!ReadReplayFile(strFile, replay, strError)) return strError;
  // What the screen it was started from needs again afterwards.
  const Integer nMode = fld.GameMode, nState = fld.ScreenState, nControl1 = fld.Control(1);
  const Integer nLadderWins = fld.LadderWins, nPlayMatch = fld.PlayMatch;
  const auto beaten = fld.Beaten;
  const ReplayOutcome outcome = PlayReplayMatch(fld, replay, strFile, false, false);
  fld.InFight = VbFalse;
  fld.GameMode = nMode;
  fld.Control(1) = nControl1;
  fld.LadderWins = nLadderWins;
  fld.PlayMatch = nPlayMatch;
  fld.Beaten = beaten;
  fld.ScreenState = nState;
  fld.TraceScreenState();
  if (fld.Snd) {
    fld.Snd->StopDSB(0);
    fld.PlayResult = fld.Snd->PlayDSB(21, VbTrue);
  }
  if (outcome.FirstDifference >= 0) return DiffersText(strFile, outcome.FirstDifference);
  return "";
}

bool VerifyReplay(const std::string& strAppPath, const std::string& strFile, std::string& strResult) {
  Replay replay;
  if (!ReadReplayFile(strFile, replay, strResult)) return false;
  // A game screen of its own, without a window or sound.
  std::unique_ptr<Platform> pPlatform = CreateHeadlessPlatform(Script(), HeadlessTickBase, false);
  frmFld fld(*pPlatform);
  fld.AppPath = strAppPath;
  fld.Options.Headless = true;
  ReplayOutcome outcome;
  pPlatform->SetWindowEvents(&fld);
  fld.Form_Load();
  try {
    outcome = PlayReplayMatch(fld, replay, strFile, true, true);
  } catch (const GameScreenClosed&) {
    outcome.Completed = false;
  }
  pPlatform->SetWindowEvents(nullptr);
  fld.Form_Unload();
  if (outcome.FirstDifference >= 0) {
    strResult = DiffersText(strFile, outcome.FirstDifference);
    return false;
  }
  if (!outcome.Completed) {
    strResult = strFile + ": the match could not be played to its end";
    return false;
  }
  const Replay& r = replay;
  strResult = std::to_string(r.Inputs.Ticks.size()) + " ticks, every state hash matches";
  if (r.Header.GameVersion != TAGFIGHT_VERSION) strResult += " (made by tagfight " + r.Header.GameVersion + ")";
  return true;
}
