// One training match: its loop (the fight tick at its gate, as NewGame plays
// a match) with the training rules applied between ticks, the dummy's keys,
// the training keys, the recording of the dummy, and what the display shows.
// Used by TrainingMatchScope (frontend/training_entry.h); tests drive it through the headless harness.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/vb_types.h"
#include "content/frame_data.h"
#include "control/tick_input.h"
#include "training/training.h"

class MatchState;

// A key event of the dummy at its point of a tick.
struct DummyKey {
  int Tick = 0;        // ticks since the recording started
  bool Inside = false; // in the middle of its tick, else before its gate (keys
                       // come only before a gate now; the trace still names it)
  bool Down = false;
  Integer KeyCode = 0; // side 1's fight key
  bool operator==(const DummyKey&) const = default;
};

// One entry of the input display: the keys held, for how many ticks.
struct HeldInput {
  std::uint8_t Keys = 0;  // bit n: fight key n of the side (up, down, left, right, H1, H2, F1, F2)
  int Ticks = 0;
};

// The frame data shown for the move a side made last.
struct ShownMove {
  MoveFrameData Data;
  std::string Name;
  long long StartMs = 0;       // game time of the tick it started
  int Contact = 0;             // 0 none yet, 1 hit, 2 guarded
  int AttackerFreeTick = -1, DefenderFreeTick = -1, ContactTick = -1;
};

class TrainingSession {
 public:
  // Longest recording of the dummy: 10 s of fight ticks.
  static int MaxRecordTicks();
  // Energy refills this long after a side's last hit.
  static constexpr long long RefillMs = 2000;
  static constexpr long long MoveShownMs = 3000;
  static constexpr std::size_t InputsShown = 16;
  static constexpr std::uint32_t PeriodHoldMs = 250;

  explicit TrainingSession(MatchState& fld);
  ~TrainingSession();
  TrainingSession(const TrainingSession&) = delete;
  TrainingSession& operator=(const TrainingSession&) = delete;

  // Plays the loaded match until Esc (or a failed decision) ends it.
  void Run();

  // What the tests and the display read.
  DummyMode Mode() const { return m_eMode; }
  bool Recording() const { return m_bRecording; }
  const std::vector<DummyKey>& Recorded() const { return m_Recorded; }
  // The dummy's key events of the last playback (same form as Recorded).
  const std::vector<DummyKey>& PlayedBack() const { return m_PlayedBack; }

 private:
  bool OnKey(int nWhat, Integer KeyCode);
  bool OnFunctionKey(Integer KeyCode);
  void RunWhilePeriodHeld();
  void BeforeTick();
  void InsideTick();
  void AfterTick();
  void ApplyRules();
  void ResetPositions();
  void WantDummyKeys(std::uint8_t nKeys);
  void DummyKeyEvent(bool bDown, Integer KeyCode, bool bRecordPlayback);
  // Runs fn with the dummy's keys gathered, then hands them to the fight as
  // one value.
  void GatherDummyKeys(const std::function<void()>& fn);
  // The trace's "dummy" event: a key recorded for the dummy or played back.
  void TraceDummyKey(const char* szWhat, const DummyKey& key);
  std::uint8_t DummyKeysFor();
  void PlaybackKeys(bool bInside);
  void StartRecording();
  void StopRecording();
  void NoteInputs();
  void NoteMoves();
  void Draw();
  void DrawSide(int nSide);
  void DrawHelp();

  MatchState& m_Fld;
  DummyMode m_eMode = DummyMode::Stand;
  bool m_bLeave = false;
  bool m_bHelp = false;
  bool m_bInside = false;      // the tick's middle keys are being handed over
  TickKeys* m_pGathered = nullptr;  // where the dummy's keys go while gathered
  int m_nTick = 0;             // fight ticks run in this training match
  Integer m_nTimer = 99;       // the clock as the match started
  std::uint8_t m_nDummyHeld = 0;  // side 1 keys the dummy holds
  std::array<Integer, 3> m_PrevEnergy{}, m_PrevTrail{};
  std::array<long long, 3> m_LastHitMs{-1, -1, -1};
  bool m_bGuardArmed = false;  // guard after the first hit: a hit came
  int m_nQuietTicks = 0;
  // Recording and playback of the dummy.
  bool m_bRecording = false;
  int m_nRecordStart = 0;
  std::vector<DummyKey> m_Recorded;
  int m_nRecordTicks = 0;      // how long the recording runs
  bool m_bPlaying = false;
  int m_nPlayStart = 0;
  std::size_t m_nPlayNext = 0;
  std::vector<DummyKey> m_PlayedBack;
  bool m_bPeriodHeld = false, m_bPeriodRuns = false;
  Long m_nPeriodDownAt = 0;
  std::array<std::uint8_t, 3> m_Pressed{};  // keys pressed since the last tick, per side
  // The display.
  std::array<std::deque<HeldInput>, 3> m_Inputs;
  std::array<Integer, 3> m_PrevState{};
  std::array<ShownMove, 3> m_Moves{};
  std::array<bool, 3> m_MoveShown{};
  // The move names of each character code met in the match, read once.
  std::map<std::string, std::map<int, std::string>> m_Names;
};
