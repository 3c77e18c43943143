// One training match: see training_session.h. The dummy's keys reach side 1
// as tick keys at the same points a keyboard's would (before a tick's gate,
// or at the tick's own event pass), so the fight plays them exactly as it
// would play a player's.
#include "match/new_game.h"
#include "training/training_session.h"

#include <algorithm>
#include <cstdio>

#include "content/content.h"
#include "control/control.h"
#include "draw/small_font.h"
#include "fight/fight_geometry.h"
#include "match/fight_tick.h"
#include "media/vbdd.h"
#include "platform/keys.h"
#include "match/match_pause.h"
#include "match/match_state.h"

namespace {

// Fight key numbers within a side: up, down, left, right, H1, H2, F1, F2.
enum FightKeyBit { Up = 0, Down = 1, Left = 2, Right = 3, H1 = 4, H2 = 5, F1 = 6, F2 = 7 };
// The eight key numbers 0 to 7 fill the byte exactly: Bit(Right) is 1 << 3 = 8. A number of 8 or
// more would be cut to 0 by the cast, which is why side 2's numbers are lowered by 8 before they
// get here.
constexpr std::uint8_t Bit(int n) { return static_cast<std::uint8_t>(1u << n); }

// Free to act means a state numbered from Stance to Walk, so the answer depends on the order of
// the action constants. A fighter whose HitFlag is still set is not free even in such a state.
bool Neutral(const FighterRecord& f) {
  return f.State >= action::Stance && f.State <= action::Walk && !IsTrue(f.HitFlag);
}

// The keys a side holds now.
std::uint8_t HeldKeys(MatchState& fld, int nSide) {
  std::uint8_t n = 0;
  if (IsTrue(fld.HeldUp(nSide))) n |= Bit(Up);
  if (IsTrue(fld.HeldDown(nSide))) n |= Bit(Down);
  if (IsTrue(fld.HeldLeft(nSide))) n |= Bit(Left);
  if (IsTrue(fld.HeldRight(nSide))) n |= Bit(Right);
  if (IsTrue(fld.HeldH1(nSide))) n |= Bit(H1);
  if (IsTrue(fld.HeldH2(nSide))) n |= Bit(H2);
  if (IsTrue(fld.HeldF1(nSide))) n |= Bit(F1);
  if (IsTrue(fld.HeldF2(nSide))) n |= Bit(F2);
  return n;
}

// "6 LP" style: the direction in the number-pad notation, forward being the
// way the fighter faces, then the attack keys.
std::string InputText(std::uint8_t nKeys, bool bFacesRight) {
  const bool bUp = nKeys & Bit(Up), bDown = nKeys & Bit(Down);
  const bool bForward = nKeys & Bit(bFacesRight ? Right : Left);
  const bool bBack = nKeys & Bit(bFacesRight ? Left : Right);
  // Up wins when up and down are held together, while left and right held together cancel out to
  // the middle column.
  const int nRow = bUp ? 2 : bDown ? 0 : 1;
  const int nCol = bForward && !bBack ? 2 : bBack && !bForward ? 0 : 1;
  // Up and forward give row 2, column 2, so '1' + 6 + 2 = '9'; no direction gives '1' + 3 + 1 =
  // '5'.
  std::string s(1, static_cast<char>('1' + 3 * nRow + nCol));
  const char* names[] = {"H1", "H2", "F1", "F2"};
  // H1 + i runs through bits 4 to 7, so the names above must stay in the order of FightKeyBit.
  for (int i = 0; i < 4; ++i)
    if (nKeys & Bit(H1 + i)) s += std::string(" ") + names[i];
  return s;
}

// Only trailing spaces go. A string of nothing but spaces comes back empty, which is how DrawSide
// tells an unused history entry.
std::string Trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Colours of the display, the palette entries nearest to them.
struct Colours {
  std::uint8_t White, Yellow, Cyan, Green, Red, Shadow;
};
// The palette is searched again on each call, so the indexes fit the palette the picture has at
// the time of drawing.
Colours PickColours(const vbdd& gfx) {
  const auto& palette = gfx.Palette();
  return {NearestColour(palette, 255, 255, 255), NearestColour(palette, 255, 230, 60),
          NearestColour(palette, 90, 220, 255),  NearestColour(palette, 90, 255, 90),
          NearestColour(palette, 255, 70, 60),   NearestColour(palette, 0, 0, 0)};
}

// One line of the display at scale 1 (a line is LineHeight high) on a dark
// strip just as wide as its text, so that it reads on any stage and hides
// little of the fight.
constexpr int LineHeight = SmallFontHeight + 4;
// The input lists start under the status display.
constexpr int InputsTop = 100;
// The strip is filled before the text, which it would otherwise cover. It begins two pixels above
// the text and is as high as a LineHeight, so the strips of lines set LineHeight apart meet
// without a gap.
void Text(vbdd& gfx, int x, int y, const std::string& strText, std::uint8_t nColour, std::uint8_t nShadow) {
  std::uint8_t* pPixels = gfx.MutableBackBuffer();
  FillPictureRect(pPixels, vbdd::ScreenWidth, vbdd::ScreenHeight, x - 2, y - 2, SmallTextWidth(strText, 1) + 3,
                  SmallFontHeight + 4, nShadow);
  DrawSmallText(pPixels, vbdd::ScreenWidth, vbdd::ScreenHeight, x, y, strText, nColour, 1);
}

// DrawHelp takes the number of lines from the size of this array and shows the first one as the
// heading. Its box is 30 characters of 'M' wide, so a longer line would run out of it.
const char* const g_HelpLines[] = {
    "TRAINING KEYS",
    "F1   THIS HELP",
    "F2   NEXT DUMMY MODE",
    "F3   HITBOX VIEW",
    "F4   RECORD THE DUMMY (10 S)",
    "     YOUR KEYS STEER IT",
    "F5   POWER GAUGES FULL",
    "F6   RESET POSITIONS",
    "     +LEFT/RIGHT: CORNER",
    "F7   PLAY THE RECORDING",
    "P    PAUSE   .  ONE TICK",
    "     HOLD .  TO RUN",
    "ESC  BACK TO SELECT",
};

}  // namespace

// The quotient is cut to whole ticks, so the limit is at most ten seconds of fight time.
int TrainingSession::MaxRecordTicks() { return static_cast<int>(10000 / FightTickMs); }

// Both hooks capture this session, so it has to stay at its address and be destroyed before the
// MatchState. The match must be loaded already, because the fighters' opening values are read
// here.
TrainingSession::TrainingSession(MatchState& fld) : m_Fld(fld) {
  m_Fld.FightLayerKey = [this](MatchState::FightKeyEvent what, Integer KeyCode) {
    return OnKey(static_cast<int>(what), KeyCode);
  };
  m_Fld.DrawOverFight = [this](DrawState&) { Draw(); };
  // ApplyRules writes this value back after each tick.
  m_nTimer = m_Fld.Timer;
  // Sides count from 1, so slot 0 of the per-side arrays is unused. With zeros instead of these
  // opening values, the first tick could miss a hit or take the opening state for a change of
  // state.
  for (int nSide = 1; nSide <= 2; ++nSide) {
    m_PrevEnergy[nSide] = ActiveFighter(m_Fld, nSide).Energy;
    m_PrevTrail[nSide] = ActiveFighter(m_Fld, nSide).EnergyTrail;
    m_PrevState[nSide] = ActiveFighter(m_Fld, nSide).State;
  }
  m_Fld.Control(1) = 0;
}

// The hooks point into this session; one left set would call into a destroyed object. Side 1 is
// also handed back without computer control and with its keys released, whatever mode was on.
TrainingSession::~TrainingSession() {
  m_Fld.FightLayerKey = nullptr;
  m_Fld.DrawOverFight = nullptr;
  m_Fld.Control(1) = 0;
  ReleaseFightKeys(m_Fld, 1);
}

void TrainingSession::Run() {
  // The loop polls FightTickWith, which need not run a tick on each call. A change in
  // FightTicksRun shows that one ran, and only then are the rules applied and the dummy's next
  // keys prepared.
  FightTickCalls calls = FightTickCalls::Game();
  // The round clock stands: the second it would count is taken as already
  // counted, just before the clock looks at it.
  calls.DrawScene = [](MatchState& f) {
    const bool bShown = FightTickCalls::Game().DrawScene(f);
    // At 12345 ms this stores second 12. The unsigned cast comes before the division, so a tick
    // count that has gone negative still divides as a large positive number.
    f.ClockSecond = static_cast<Long>(static_cast<std::uint32_t>(f.LastTick.Fight) / 1000u);
    return bShown;
  };
  // The dummy's recorded keys of the middle of a tick come back there.
  calls.MidTickKeys = [this](MatchState&) {
    m_bInside = true;
    InsideTick();
    m_bInside = false;
  };
  // The first tick needs its keys too. After that the loop calls BeforeTick once behind each tick
  // that ran, so no tick gets its keys twice.
  BeforeTick();
  while (m_Fld.TickSkip != 1 && !m_bLeave) {
    const long long nTicks = m_Fld.FightTicksRun;
    FightTickWith(m_Fld, calls);
    if (m_Fld.FightTicksRun != nTicks) {
      // Counted before AfterTick, so the notes taken there carry the number of this tick.
      // BeforeTick then uses the same number as the start of the coming one.
      ++m_nTick;
      AfterTick();
      BeforeTick();
    }
    RunWhilePeriodHeld();
    if (!m_bLeave) m_Fld.Sys.Idle();
  }
  // Esc can leave a paused match; the pause must not outlast the session.
  if (MatchPaused(m_Fld)) ResumeMatch(m_Fld);
}

// A period held for a quarter of a second runs the match until let go.
void TrainingSession::RunWhilePeriodHeld() {
  // A run starts only from a pause, with the period still down and no run under way, so later
  // passes of the loop do not start it again.
  if (!m_bPeriodHeld || m_bPeriodRuns || !MatchPaused(m_Fld)) return;
  const Long nNow = m_Fld.Sys.TickCount();
  if (TickElapsed(nNow, m_nPeriodDownAt) >= PeriodHoldMs) {
    m_bPeriodRuns = true;
    ResumeMatch(m_Fld);
  } else {
    // A press at 1000 ms names 1250 ms as the moment the hold is complete. The sum is made in
    // unsigned arithmetic, which wraps where a signed Long would overflow.
    m_Fld.Sys.NoteDue(static_cast<Long>(static_cast<std::uint32_t>(m_nPeriodDownAt) + PeriodHoldMs));
  }
}

// ---- Keys ----

bool TrainingSession::OnKey(int nWhat, Integer KeyCode) {
  // The event travels as a plain int because the header only forward-declares MatchState and so
  // cannot name its nested enum. A result of true means the key was dealt with here, false leaves
  // it to the usual handling.
  const auto eWhat = static_cast<MatchState::FightKeyEvent>(nWhat);
  if (eWhat == MatchState::FightKeyEvent::Press) {
    if (KeyCode != vk::Escape) return false;
    m_bLeave = true;  // back to the select screen, no forfeit
    return true;
  }
  const bool bDown = eWhat == MatchState::FightKeyEvent::Down;
  if (KeyCode == vk::Period) {
    // One tick per press while paused; held, the match runs until released.
    if (bDown && MatchPaused(m_Fld) && !m_bPeriodHeld) {
      // A Down repeated while the key is held fails the m_bPeriodHeld test, so one press steps one
      // tick. The time noted next is where RunWhilePeriodHeld starts its quarter second.
      StepMatchTick(m_Fld);
      m_nPeriodDownAt = m_Fld.Sys.TickCount();
    } else if (!bDown && m_bPeriodRuns) {
      // Letting go after a run puts the pause back. A short press never set m_bPeriodRuns, so the
      // match simply stays paused after its one step.
      m_bPeriodRuns = false;
      PauseMatch(m_Fld);
    }
    m_bPeriodHeld = bDown;
    return true;
  }
  // F3 is left out because the hitbox view is not handled in this class. The other function keys
  // are swallowed on release as well as on press.
  if (KeyCode >= vk::Function(1) && KeyCode <= vk::Function(12) && KeyCode != vk::Function(3)) {
    return bDown ? OnFunctionKey(KeyCode) : true;
  }
  const int nKey = FightKeyNumber(KeyCode);
  if (nKey < 0) return false;
  if (nKey < 8) return true;  // the dummy is not steered from side 1's keys
  // A press is remembered here until NoteInputs shows and clears it. During a recording
  // DummyKeyEvent sets the bit for side 1 instead, as the key then belongs to the dummy.
  if (bDown && !m_bRecording) m_Pressed[2] |= Bit(nKey - 8);
  // From here on side 2's key 8 + n is sent as side 1's key n: number 11, side 2's right, becomes
  // 3. The recording thus holds codes that playback can send unchanged.
  if (!m_bRecording) return false;
  // Recording: side 2's keys steer the dummy; the player's fighter waits.
  DummyKeyEvent(bDown, FightKeyCode(nKey - 8), true);
  return true;
}

bool TrainingSession::OnFunctionKey(Integer KeyCode) {
  // While paused only F1 acts. The others are swallowed without effect, so mode, recording and
  // positions cannot change between two ticks of a paused match.
  if (MatchPaused(m_Fld) && KeyCode != vk::Function(1)) return true;
  switch (KeyCode - vk::Function(0)) {
    case 1:
      m_bHelp = !m_bHelp;
      break;
    case 2:
      if (m_bRecording) break;
      // From the last mode, (7 + 1) % 8 = 0 leads back to Stand, so DummyModeCount has to match
      // the number of enumerators.
      m_eMode = static_cast<DummyMode>((static_cast<int>(m_eMode) + 1) % DummyModeCount);
      m_bPlaying = m_eMode == DummyMode::ReplayOnce || m_eMode == DummyMode::ReplayLoop;
      m_nPlayStart = m_nTick;
      m_nPlayNext = 0;
      m_PlayedBack.clear();
      m_bGuardArmed = false;
      // Computer mode does not call WantDummyKeys between ticks, and a playback sends just its
      // recorded events. A Down left over from Crouch would therefore stay held in either.
      WantDummyKeys(0);
      m_Fld.Control(1) = m_eMode == DummyMode::Computer ? VbTrue : 0;
      break;
    case 4:
      if (m_bRecording) StopRecording();
      else StartRecording();
      break;
    case 5:
      for (int nSide = 1; nSide <= 2; ++nSide) ActiveFighter(m_Fld, nSide).Power = 125;
      break;
    case 6:
      ResetPositions();
      break;
    case 7:
      if (m_eMode == DummyMode::ReplayOnce || m_eMode == DummyMode::ReplayLoop) {
        // F7 also restarts a playback that is under way, so the keys it holds at that moment are
        // let go before the first recorded key is sent again.
        WantDummyKeys(0);
        m_bPlaying = true;
        m_nPlayStart = m_nTick;
        m_nPlayNext = 0;
        m_PlayedBack.clear();
      }
      break;
    default:
      break;
  }
  if (MatchPaused(m_Fld)) ShowPauseNotice(m_Fld);
  return true;
}

// ---- The dummy ----

void TrainingSession::DummyKeyEvent(bool bDown, Integer KeyCode, bool bRecordPlayback) {
  // This is the only place that changes m_nDummyHeld, which keeps it in step with the key events
  // sent to the fight. A code outside side 1's eight keys is dropped before either is touched.
  const int nKey = FightKeyNumber(KeyCode);
  if (nKey < 0 || nKey >= 8) return;
  if (bDown) {
    m_nDummyHeld |= Bit(nKey);
    m_Pressed[1] |= Bit(nKey);
  } else {
    m_nDummyHeld &= static_cast<std::uint8_t>(~Bit(nKey));
  }
  const TickKey key{bDown ? TickKey::Kind::Down : TickKey::Kind::Up, KeyCode};
  // Under BeforeTick and InsideTick the keys are collected and applied together. A key straight
  // from OnKey finds no list and is applied at once.
  if (m_pGathered) m_pGathered->Add(key);
  else ApplyTickKeys(m_Fld, TickKeys::Of(key));
  if (bRecordPlayback && m_bRecording) {
    // Ticks are stored relative to the start: a key at tick 530 of a recording begun at 500 is
    // kept as 30, so playback can begin at any tick. Releases sent through WantDummyKeys pass
    // false and are not recorded.
    m_Recorded.push_back({m_nTick - m_nRecordStart, m_bInside, bDown, KeyCode});
    TraceDummyKey("record", m_Recorded.back());
  }
}

void TrainingSession::TraceDummyKey(const char* szWhat, const DummyKey& key) {
  m_Fld.Sys.GetTrace().Event("dummy", {{"op", Trace::Str(szWhat)},
                                       {"key", Trace::Str(key.Down ? "down" : "up")},
                                       {"code", Trace::Num(key.KeyCode)},
                                       {"tick", Trace::Num(key.Tick)},
                                       {"inside", Trace::Bool(key.Inside)}});
}

// Only differences are sent, so asking for the same keys each tick causes no repeated presses.
// Going from Down held to Up wanted sends the press of Up first, then the release of Down, in bit
// order.
void TrainingSession::WantDummyKeys(std::uint8_t nKeys) {
  for (int n = 0; n < 8; ++n) {
    const bool bHeld = m_nDummyHeld & Bit(n), bWanted = nKeys & Bit(n);
    if (bHeld != bWanted) DummyKeyEvent(bWanted, FightKeyCode(n), false);
  }
}

// Call this once per tick at most: in GuardAfterHit it also arms the guard and advances
// m_nQuietTicks.
std::uint8_t TrainingSession::DummyKeysFor() {
  const FighterRecord& dummy = ActiveFighter(m_Fld, 1);
  const FighterRecord& other = ActiveFighter(m_Fld, 2);
  const std::uint8_t nBack = Bit(dummy.Facing == 2 ? Left : Right);
  // Guarding: back while the other attacks or jumps, with down against its
  // crouching attacks.
  auto guard = [&]() -> std::uint8_t {
    // States numbered up to and including Jump bring no guard, later ones do, so this too rests on
    // the order of the action constants.
    if (other.State <= action::Jump) return 0;
    const bool bLow = other.State == action::CrouchAttack1 || other.State == action::CrouchAttack2;
    return bLow ? static_cast<std::uint8_t>(nBack | Bit(Down)) : nBack;
  };
  switch (m_eMode) {
    case DummyMode::Crouch: return Bit(Down);
    case DummyMode::Jump:
      // A fresh press from stance: held Up alone does not jump again.
      return dummy.State == action::Stance && !(m_nDummyHeld & Bit(Up)) ? Bit(Up) : 0;
    case DummyMode::GuardAll: return guard();
    case DummyMode::GuardAfterHit:
      if (IsTrue(dummy.HitFlag) || dummy.State == action::Stagger || dummy.State == action::KnockedDown)
        m_bGuardArmed = true;
      // One tick in a state beyond Jump sets the count back to 0, so the two seconds must pass in
      // a single stretch.
      m_nQuietTicks = other.State <= action::Jump ? m_nQuietTicks + 1 : 0;
      // Two seconds without an attack: the next first hit lands again.
      if (m_nQuietTicks * FightTickMs >= 2000) m_bGuardArmed = false;
      return m_bGuardArmed ? guard() : 0;
    // Stand ends up here and holds nothing. BeforeTick deals with Computer and the replay modes
    // before it would ask for their keys.
    default: return 0;
  }
}

void TrainingSession::PlaybackKeys(bool bInside) {
  if (!m_bPlaying) return;
  const int nAt = m_nTick - m_nPlayStart;
  while (m_nPlayNext < m_Recorded.size()) {
    const DummyKey& key = m_Recorded[m_nPlayNext];
    // Events lie in the order they were recorded, so the first one not yet due ends the pass. An
    // event due in this tick but at its other point waits for the matching call.
    if (key.Tick > nAt || (key.Tick == nAt && key.Inside != bInside)) break;
    if (key.Tick == nAt) {
      DummyKeyEvent(key.Down, key.KeyCode, false);
      m_PlayedBack.push_back({key.Tick, key.Inside, key.Down, key.KeyCode});
      TraceDummyKey("play", m_PlayedBack.back());
    }
    ++m_nPlayNext;
  }
  // The end needs the whole recorded time, not just the last key: 120 ticks recorded with the last
  // key at 90 still play for 120. Only the pass before the tick may end it, so middle keys are not
  // cut off.
  if (!bInside && m_nPlayNext >= m_Recorded.size() && nAt >= m_nRecordTicks) {
    // The end: keys let go; a loop starts again with the next tick.
    WantDummyKeys(0);
    // Without the length test a recording of 0 ticks would be finished the moment it restarts, and
    // the call below would recurse without end.
    if (m_eMode == DummyMode::ReplayLoop && m_nRecordTicks > 0) {
      m_nPlayStart = m_nTick;
      m_nPlayNext = 0;
      m_PlayedBack.clear();
      // The keys of tick 0 go out in this same pass, so each round of the loop lasts exactly
      // m_nRecordTicks.
      PlaybackKeys(false);
    } else {
      m_bPlaying = false;
    }
  }
}

void TrainingSession::StartRecording() {
  m_bRecording = true;
  m_bPlaying = false;
  m_nRecordStart = m_nTick;
  m_nRecordTicks = 0;
  m_Recorded.clear();
  m_Fld.Control(1) = 0;
  WantDummyKeys(0);
  // While recording, OnKey keeps side 2's key releases from the player's fighter. A direction held
  // at the start would otherwise stay held on it throughout.
  ReleaseFightKeys(m_Fld, 2);
}

void TrainingSession::StopRecording() {
  m_bRecording = false;
  // The length is kept apart from the keys so that a quiet ending is played back too. Keys still
  // held now are released without being recorded; playback releases them itself when it reaches
  // this length.
  m_nRecordTicks = m_nTick - m_nRecordStart;
  WantDummyKeys(0);
  m_eMode = DummyMode::ReplayLoop;
  m_bPlaying = true;
  m_nPlayStart = m_nTick;
  m_nPlayNext = 0;
  m_PlayedBack.clear();
}

void TrainingSession::GatherDummyKeys(const std::function<void()>& fn) {
  TickKeys keys;
  m_pGathered = &keys;
  // The list is a local of this method, so the pointer to it must be cleared even when fn throws.
  struct Ungather {
    TickKeys*& Where;
    ~Ungather() { Where = nullptr; }
  } ungather{m_pGathered};
  fn();
  // Cleared before the keys are applied, so that nothing can be added to the list while it is
  // being read.
  m_pGathered = nullptr;
  ApplyTickKeys(m_Fld, keys);
}

void TrainingSession::BeforeTick() {
  GatherDummyKeys([this] {
    if (m_bRecording) {
      // At the limit StopRecording switches to ReplayLoop, and the code below plays the first keys
      // in this same pass. Before it, OnKey feeds the dummy and nothing is to be added here.
      if (m_nTick - m_nRecordStart >= MaxRecordTicks()) StopRecording();
      else return;
    }
    if (m_eMode == DummyMode::ReplayOnce || m_eMode == DummyMode::ReplayLoop) {
      PlaybackKeys(false);
    } else if (m_eMode != DummyMode::Computer) {
      WantDummyKeys(DummyKeysFor());
    }
  });
}

void TrainingSession::InsideTick() {
  GatherDummyKeys([this] {
    if (!m_bRecording && (m_eMode == DummyMode::ReplayOnce || m_eMode == DummyMode::ReplayLoop)) PlaybackKeys(true);
  });
}

// ---- Rules between ticks ----

void TrainingSession::AfterTick() {
  ApplyRules();
  NoteInputs();
  NoteMoves();
  // A jump's press is let go after one tick, so the next one is fresh.
  if (m_eMode == DummyMode::Jump && (m_nDummyHeld & Bit(Up))) WantDummyKeys(0);
}

void TrainingSession::ApplyRules() {
  MatchState& fld = m_Fld;
  fld.Timer = m_nTimer;
  const long long nNow = fld.LastTick.Fight;
  for (int nSide = 1; nSide <= 2; ++nSide) {
    FighterRecord& f = ActiveFighter(fld, nSide);
    // A drop in either bar counts as a hit and restarts the wait: one at 5000 ms refills at 7000,
    // unless another comes in between.
    if (f.Energy < m_PrevEnergy[nSide] || f.EnergyTrail < m_PrevTrail[nSide]) m_LastHitMs[nSide] = nNow;
    // Nobody is beaten: the last point stays, in a single match on both bars.
    if (IsTrue(fld.SingleMode)) {
      if (f.EnergyTrail < 1) f.EnergyTrail = 1;
      if (f.Energy < 1) f.Energy = 1;
    } else {
      if (f.Energy < 1) f.Energy = 1;
      // In a team match the trail is held at the level of Energy or above, so it also stops at 1
      // or more.
      if (f.EnergyTrail < f.Energy) f.EnergyTrail = f.Energy;
    }
    if (m_LastHitMs[nSide] >= 0 && nNow - m_LastHitMs[nSide] >= RefillMs) {
      f.Energy = 1000;
      f.EnergyTrail = 1000;
      // -1 stands for no hit waiting for a refill, so full bars are not written again on each
      // tick.
      m_LastHitMs[nSide] = -1;
    }
    // Saved after the floor and the refill, so the next tick compares with what the rules left and
    // does not take their own changes for a hit.
    m_PrevEnergy[nSide] = f.Energy;
    m_PrevTrail[nSide] = f.EnergyTrail;
  }
  fld.Downed(1) = fld.Downed(2) = VbFalse;
  fld.RoundOver = VbFalse;
}

void TrainingSession::ResetPositions() {
  MatchState& fld = m_Fld;
  FighterRecord& dummy = ActiveFighter(fld, 1);
  FighterRecord& player = ActiveFighter(fld, 2);
  Integer nDummyX = 160, nPlayerX = 700, nDummyFacing = 2, nPlayerFacing = 1;
  // Side 2's held direction picks the corner. Neither or both held keeps the middle positions
  // above.
  const bool bLeft = IsTrue(fld.HeldLeft(2)), bRight = IsTrue(fld.HeldRight(2));
  if (bLeft != bRight) {
    // The dummy in the corner, the player in front of it.
    const Integer nWidth = 150;
    // On a stage 1200 wide, right puts the dummy at 1050 and the player at 920; left puts them at
    // 0 and 130. Either way they face each other.
    nDummyX = bLeft ? 0 : static_cast<Integer>(dummy.StageWidth - nWidth);
    nPlayerX = bLeft ? static_cast<Integer>(nDummyX + 130) : static_cast<Integer>(nDummyX - 130);
    nDummyFacing = bLeft ? 2 : 1;
    nPlayerFacing = bLeft ? 1 : 2;
  }
  for (auto [pFighter, nX, nFacing] : {std::tuple{&dummy, nDummyX, nDummyFacing}, {&player, nPlayerX, nPlayerFacing}}) {
    FighterRecord& f = *pFighter;
    f.State = 2;
    f.Frame = 1;
    f.X = nX;
    f.Facing = nFacing;
    f.HitFlag = VbFalse;
    f.MoveDir = 0;
    // The height comes from the fighter's own frame 1 of action 2, the pose set above, so one
    // caught in the air is put down at the right height for its pictures.
    f.Y = static_cast<Integer>(440 - f.Actions(2).Frames(1).DY);
  }
  fld.HitPause(1) = fld.HitPause(2) = VbFalse;
  fld.BlowTicks = fld.BigBlowTicks = fld.FireHitTicks = 0;
}

// ---- What the display shows ----

void TrainingSession::NoteInputs() {
  for (int nSide = 1; nSide <= 2; ++nSide) {
    std::deque<HeldInput>& inputs = m_Inputs[nSide];
    // A key pressed and let go between two ticks shows too.
    const std::uint8_t nKeys = HeldKeys(m_Fld, nSide) | m_Pressed[nSide];
    m_Pressed[nSide] = 0;
    // The front entry is the newest. Right held for three ticks and then let go leaves {0, 1} in
    // front of {8, 3}.
    if (!inputs.empty() && inputs.front().Keys == nKeys) {
      ++inputs.front().Ticks;
    } else {
      inputs.push_front({nKeys, 1});
      if (inputs.size() > InputsShown) inputs.pop_back();
    }
  }
}

void TrainingSession::NoteMoves() {
  MatchState& fld = m_Fld;
  for (int nSide = 1; nSide <= 2; ++nSide) {
    const int nOther = 3 - nSide;
    FighterRecord& f = ActiveFighter(fld, nSide);
    FighterRecord& o = ActiveFighter(fld, nOther);
    ShownMove& move = m_Moves[nSide];
    // A move is noted when the state changes, so one that stays in its state is noted once.
    if (f.State != m_PrevState[nSide]) {
      const MoveFrameData data = FrameDataOf(f, o, f.State, fld.DamageScale(nSide));
      if (data.Attacks) {
        const std::string strCode = f.Code.Str();
        auto itCode = m_Names.find(strCode);
        if (itCode == m_Names.end()) {
          const std::string strPath = fld.AppPath + "c" + strCode + "/moves.txt";
          std::string strFault;
          // The result is stored even when reading failed, so the file is tried and the message
          // printed once per character code.
          itCode = m_Names.emplace(strCode, ReadMoveNames(strPath, &strFault)).first;
          if (!strFault.empty())
            std::fprintf(stderr, "tagfight: %s: no move names (%s)\n", strPath.c_str(), strFault.c_str());
        }
        const std::map<int, std::string>& names = itCode->second;
        // A fresh value clears the contact and the free ticks measured for the previous move.
        move = ShownMove();
        move.Data = data;
        auto it = names.find(f.State);
        move.Name = it != names.end() ? it->second : ActionRole(f.State);
        move.StartMs = fld.LastTick.Fight;
        m_MoveShown[nSide] = true;
      }
    }
    // Updated before the early continue, so changes of state are followed even while the side has
    // no move to show.
    m_PrevState[nSide] = f.State;
    if (!m_MoveShown[nSide]) continue;
    // Who can act first after the move met the other: measured.
    if (move.Contact == 0) {
      const bool bHit =
          IsTrue(o.HitFlag) || o.State == action::Stagger || (o.State == action::KnockedDown && o.Frame <= 3);
      // A defender may hold guard before anything reaches it, so a guard counts only in the
      // attack's own state and active frames: Startup 4 and Active 3 accept frames 4, 5 and 6.
      const bool bGuarded = (o.State == action::Guard || o.State == action::CrouchGuard) && f.State == move.Data.Action && !bHit &&
                            f.Frame >= move.Data.Startup && f.Frame < move.Data.Startup + move.Data.Active;
      if (bHit || bGuarded) {
        move.Contact = bHit ? 1 : 2;
        move.ContactTick = m_nTick;
      }
    } else {
      // Each free tick is taken once, at the first tick after the contact that finds the fighter
      // Neutral; -1 means not yet.
      if (move.AttackerFreeTick < 0 && Neutral(f)) move.AttackerFreeTick = m_nTick;
      if (move.DefenderFreeTick < 0 && Neutral(o) && m_nTick > move.ContactTick) move.DefenderFreeTick = m_nTick;
    }
  }
}

void TrainingSession::Draw() {
  vbdd& gfx = *m_Fld.Gfx;
  const Colours c = PickColours(gfx);
  std::string strTop = std::string("DUMMY: ") + DummyModeName(m_eMode) + "   F1 HELP";
  if (m_bRecording) {
    const int nTicks = m_nTick - m_nRecordStart;
    // 3456 ms gives 3456 / 1000 = 3 and 3456 / 100 % 10 = 4, shown as "3.4"; the rest is cut, not
    // rounded.
    strTop = "RECORDING " + std::to_string(nTicks * FightTickMs / 1000) + "." +
             std::to_string(nTicks * FightTickMs / 100 % 10) + " S (F4 STOPS)";
  }
  const int nWidth = SmallTextWidth(strTop, 1);
  Text(gfx, (vbdd::ScreenWidth - nWidth) / 2, vbdd::ScreenHeight - LineHeight - 2, strTop,
       m_bRecording ? c.Red : c.Yellow, c.Shadow);
  for (int nSide = 1; nSide <= 2; ++nSide) DrawSide(nSide);
  if (m_bHelp) DrawHelp();
}

void TrainingSession::DrawSide(int nSide) {
  vbdd& gfx = *m_Fld.Gfx;
  const Colours c = PickColours(gfx);
  FighterRecord& f = ActiveFighter(m_Fld, nSide);
  const int nColumn = SmallTextWidth(std::string(17, 'M'), 1);
  const int x = nSide == 1 ? 8 : vbdd::ScreenWidth - 8 - nColumn;
  // Outlined text only: the fighters stay in sight behind it.
  const bool bMove = m_MoveShown[nSide] && m_Fld.LastTick.Fight - m_Moves[nSide].StartMs <= MoveShownMs;
  int y = InputsTop;
  for (const HeldInput& input : m_Inputs[nSide]) {
    std::string strLine = InputText(input.Keys, f.Facing == 2);
    strLine.resize(12, ' ');
    strLine += std::to_string(std::min(input.Ticks, 999));
    Text(gfx, nSide == 1 ? x : x + nColumn - SmallTextWidth(strLine, 1), y, strLine, c.White, c.Shadow);
    y += LineHeight;
  }
  // Set from the full InputsShown lines, so the command history keeps its place while the input
  // list is still short.
  y = InputsTop + static_cast<int>(InputsShown) * LineHeight + 4;
  std::string strHistory = "CMD";
  for (int i = 1; i <= 5; ++i) {
    const std::string strToken = Trimmed(f.History(i).Str());
    if (!strToken.empty()) strHistory += " " + strToken;
  }
  Text(gfx, x, y, strHistory, c.Cyan, c.Shadow);
  y += LineHeight + 2;

  if (!bMove) return;
  // The move's data in the side's bottom corner, over the floor.
  y = vbdd::ScreenHeight - 3 * LineHeight - 2;
  const ShownMove& move = m_Moves[nSide];
  const MoveFrameData& d = move.Data;
  std::string strName = std::to_string(d.Action) + " " + Trimmed(move.Name);
  Text(gfx, x, y, strName.substr(0, 18), c.Green, c.Shadow);
  y += LineHeight;
  // Projectiles and throws are shown without a recovery figure.
  std::string strTimes = "S" + std::to_string(d.Startup) + " A" + std::to_string(d.Active) +
                         (d.Projectile || d.Throw ? std::string() : " R" + std::to_string(d.Recovery)) + " D" +
                         std::to_string(d.Damage);
  Text(gfx, x, y, strTimes, c.Green, c.Shadow);
  y += LineHeight;
  // The figures computed from the frame data stand until both fighters have been seen free after a
  // contact. The measured one then replaces them: attacker free at tick 210 and defender at 214
  // gives 4 in the attacker's favour.
  std::string strAdvantage = "HIT " + AdvantageText(d.OnHit) + " BLK " + AdvantageText(d.OnBlock);
  if (move.Contact != 0 && move.AttackerFreeTick >= 0 && move.DefenderFreeTick >= 0)
    strAdvantage = std::string(move.Contact == 1 ? "ON HIT " : "ON BLOCK ") +
                   AdvantageText(move.DefenderFreeTick - move.AttackerFreeTick);
  Text(gfx, x, y, strAdvantage, c.Green, c.Shadow);
}

void TrainingSession::DrawHelp() {
  vbdd& gfx = *m_Fld.Gfx;
  const Colours c = PickColours(gfx);
  const int nLines = static_cast<int>(sizeof g_HelpLines / sizeof g_HelpLines[0]);
  const int nWidth = SmallTextWidth(std::string(30, 'M'), 1) + 16, nHeight = nLines * (LineHeight) + 12;
  const int x = (vbdd::ScreenWidth - nWidth) / 2, y = 150;
  FillPictureRect(gfx.MutableBackBuffer(), vbdd::ScreenWidth, vbdd::ScreenHeight, x, y, nWidth, nHeight, c.Shadow);
  for (int i = 0; i < nLines; ++i)
    Text(gfx, x + 8, y + 6 + i * (LineHeight), g_HelpLines[i], i == 0 ? c.Yellow : c.White,
                  c.Shadow);
}
