// The fight under rollback: key encoding per side, the merged tick input,
// and the sound corrections of re-run ticks.
#include "net/fight_rollback.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <tuple>

#include "app/game_state.h"
#include "base/vb_math.h"
#include "control/control.h"
#include "match/fight_tick.h"
#include "match/load_match.h"
#include "replay/advance_tick.h"
#include "replay/fight_driver.h"
#include "replay/fight_state_check.h"

namespace {

constexpr std::uint8_t EscapeKey = 0xFF;  // the forfeit key's number in a NetInput
constexpr Integer EscapeChar = 27;
constexpr int KeysPerSide = FightKeyTotal / 2;

}  // namespace

TickKey SteerToSide(int nSide, const TickKey& key) {
  const int nKey = key.What == TickKey::Kind::Press ? -1 : FightKeyNumber(key.Code);
  if (nKey < 0 || nSide < 1 || nSide > 2) return key;
  return {key.What, FightKeyCode(nKey % KeysPerSide + (nSide - 1) * KeysPerSide)};
}

// A side's events always fit: two bytes each.
static_assert(2 * TickKeys::MaxSideEvents <= static_cast<int>(MaxNetInputBytes));

NetInput EncodeSideKeys(int nSide, const TickKeys& keys) {
  NetInput input;
  keys.ForEachSideEvent(nSide, [&input](const TickKey& key) {
    if (static_cast<std::size_t>(input.Size) + 2 > MaxNetInputBytes) return;
    const std::uint8_t nNumber = key.What == TickKey::Kind::Press ? EscapeKey
                                                                  : static_cast<std::uint8_t>(FightKeyNumber(key.Code));
    input.Bytes[input.Size++] = static_cast<std::uint8_t>(key.What);
    input.Bytes[input.Size++] = nNumber;
  });
  return input;
}

void AddSideKeys(int nSide, const NetInput& input, TickKeys& keys) {
  for (int i = 0; i + 1 < input.Size; i += 2) {
    auto nKind = input.Bytes[static_cast<std::size_t>(i)];
    int nNumber = input.Bytes[static_cast<std::size_t>(i + 1)];
    if (nKind == static_cast<std::uint8_t>(TickKey::Kind::Press)) {
      if (nNumber == EscapeKey && nSide == 2) keys.Add({TickKey::Kind::Press, EscapeChar});
    } else if (nKind <= static_cast<std::uint8_t>(TickKey::Kind::Up)) {
      if (nNumber / KeysPerSide == nSide - 1) keys.Add({static_cast<TickKey::Kind>(nKind), FightKeyCode(nNumber)});
    }
  }
}

TickInput MergeTickInputs(std::uint32_t nTick, Long nInterval, const NetInput& side1, const NetInput& side2) {
  TickInput merged;
  merged.Now = static_cast<Long>(static_cast<std::uint32_t>(OnlineTickBase) + nTick * static_cast<std::uint32_t>(nInterval));
  AddSideKeys(1, side1, merged.Before);
  AddSideKeys(2, side2, merged.Before);
  return merged;
}

namespace {

// What a match leaves behind that the next one's set-up does not set: in a
// fighter's record, and in the fight.
constexpr auto LeftInAFighter = std::make_tuple(&FighterRecord::FireImage, &FighterRecord::History, &FighterRecord::HitX,
                                                &FighterRecord::HitY, &FighterRecord::MoveDir, &FighterRecord::CurSprite);
constexpr auto LeftInTheFight = std::make_tuple(&FightState::Winner, &FightState::HitToggle, &FightState::FireHitPos,
                                                &FightState::BlowPos, &FightState::BigBlowPos, &FightState::DownLatch,
                                                &FightState::LastTick);

template <class T, class Fields>
void ResetFields(T& target, const T& fresh, const Fields& fields) {
  std::apply([&](auto... pField) { ((target.*pField = fresh.*pField), ...); }, fields);
}

}  // namespace

void ClearForOnlineStart(frmFld& fld) {
  const FightState fresh;
  for (int side = 1; side <= 2; ++side)
    for (int member = 1; member <= 2; ++member) {
      FighterRecord& fighter = fld.Fighters(side, member);
      if (fld.Codes(side, member).Str() == "0") {
        fighter = FighterRecord();
        fighter.Code = fld.Codes(side, member);
        // Where an empty slot stands at the start (on the floor of a stance
        // it does not have).
        PlaceAtMatchStart(fld, side, member);
        fighter.Y = ToInteger(440 - fighter.Actions(2).Frames(1).DY);
      } else {
        ResetFields(fighter, FighterRecord(), LeftInAFighter);
      }
      fld.PrevFighters(side, member) = fighter;
    }
  ResetFields<FightState>(fld, fresh, LeftInTheFight);
}

FightRollback::FightRollback(frmFld& fld) : m_Fld(fld) { SaveFightState(fld, m_Start); }

void FightRollback::SaveState(int nSlot) { SaveFightState(m_Fld, m_Slots.at(static_cast<std::size_t>(nSlot))); }

void FightRollback::LoadState(int nSlot) { LoadFightState(m_Fld, m_Slots.at(static_cast<std::size_t>(nSlot))); }

void FightRollback::AdvanceTick(std::uint32_t nTick, const NetInput& side1, const NetInput& side2, bool bRerun) {
  std::vector<SoundEvent> sounds;
  if (!FightOver(m_Fld)) {
    TickInput input = MergeTickInputs(nTick, m_Fld.FightInterval, side1, side2);
    // Sounds always come back as events: this side decides what is heard.
    TickOutput output = bRerun ? TickOutput::Silent(&sounds) : TickOutput{true, false, false, &sounds};
    AdvanceFightTick(m_Fld, input, output);
  }
  std::vector<SoundEvent>& heard = m_Heard[nTick % m_Heard.size()];
  if (bRerun) {
    // Late by the ticks between this one and the newest already shown.
    const long long nLateTicks = m_nNewestShown > nTick ? static_cast<long long>(m_nNewestShown - nTick) : 0;
    Correct(heard, sounds, nLateTicks * m_Fld.FightInterval);
  } else {
    if (nTick > m_nNewestShown) m_nNewestShown = nTick;
    for (const SoundEvent& event : sounds) Sound(event, 0);
  }
  heard = std::move(sounds);
}

void FightRollback::Sound(const SoundEvent& event, long long nLateMs) {
  if (!m_Fld.Snd) return;
  if (event.What == SoundEvent::Op::Play) m_Fld.Snd->PlayDSBLate(event.Buffer, event.Loop ? VbTrue : VbFalse, nLateMs);
  else m_Fld.Snd->StopDSB(event.Buffer);
}

void FightRollback::Correct(const std::vector<SoundEvent>& heard, const std::vector<SoundEvent>& now, long long nLateMs) {
  // What the corrected tick no longer does is undone (a play is stopped;
  // a stop that no longer happens cannot be taken back), what it does now
  // is done late, from where it would be by now; what both runs did stays
  // as it was heard.
  std::vector<SoundEvent> left = heard;
  for (const SoundEvent& event : now) {
    auto it = std::find(left.begin(), left.end(), event);
    if (it != left.end()) left.erase(it);
    else Sound(event, nLateMs);
  }
  for (const SoundEvent& event : left)
    if (event.What == SoundEvent::Op::Play && m_Fld.Snd) m_Fld.Snd->StopDSB(event.Buffer);
}

std::uint64_t FightRollback::StateHash() { return CurrentFightStateHash(m_Fld, m_Scratch); }

bool FightRollback::ExportState(std::vector<std::uint8_t>& out) {
  SaveFightState(m_Fld, m_Scratch);
  out = m_Scratch.Bytes;
  return true;
}

bool FightRollback::ImportState(const std::vector<std::uint8_t>& state) {
  FightSnapshot saved;
  saved.Bytes = state;
  std::string strError;
  if (!CheckFightState(saved, strError)) {
    std::fprintf(stderr, "tagfight: online: the host's state is refused: %s\n", strError.c_str());
    return false;
  }
  SaveFightState(m_Fld, m_Scratch);
  if (!LoadFightState(m_Fld, saved)) return false;
  // A resync is a fault to find: say where the two machines parted.
  for (const std::string& strField : FightStateDifferences(m_Fld, m_Scratch, saved, 8))
    std::fprintf(stderr, "tagfight: online: differs from the host: %s\n", strField.c_str());
  return true;
}

bool FightRollback::TakeStartState(const std::vector<std::uint8_t>& state) {
  FightSnapshot start;
  start.Bytes = state;
  std::string strError;
  if (!CheckFightState(start, strError)) {
    std::fprintf(stderr, "tagfight: online: the host's start state is refused: %s\n", strError.c_str());
    return false;
  }
  if (!LoadFightState(m_Fld, start)) return false;
  // The replay starts from it too.
  SaveFightState(m_Fld, m_Start);
  return true;
}

void FightRollback::TickConfirmed(std::uint32_t nTick, const NetInput& side1, const NetInput& side2) {
  // Ticks after the end of the match change nothing and are not part of it.
  if (m_bConfirmedOver) return;
  m_Confirmed.Ticks.push_back(MergeTickInputs(nTick, m_Fld.FightInterval, side1, side2));
  m_ConfirmedNet.push_back({side1, side2});
  // The trace counts ticks of the match, not runs of them (a tick
  // confirmed again after a resync is not written twice).
  m_Fld.FightTicksRun = static_cast<long long>(nTick) + 1;
  if (m_Fld.FightTicksRun > m_nTraced) {
    m_nTraced = m_Fld.FightTicksRun;
    TraceFightTick(m_Fld);
  }
  // Every tick's: a match that ends on a lost link keeps its replay up to
  // here, and the state after its last tick is what that replay checks.
  m_nFinalHash = CurrentFightStateHash(m_Fld, m_Scratch);
  if ((nTick + 1) % 10 == 0) m_Hashes.push_back(m_nFinalHash);
  if (FightOver(m_Fld)) {
    m_bConfirmedOver = true;
    m_nOverTick = nTick;
    return;
  }
  if (m_bSnapshotAsked) {
    m_bSnapshotAsked = false;
    SaveFightState(m_Fld, m_Snapshot);
    m_nSnapshotTick = nTick + 1;
    m_bSnapshotReady = true;
  }
}

std::vector<std::uint64_t> FightRollback::RecordBefore(std::uint32_t nTick) {
  const std::size_t nCount = std::min<std::size_t>(nTick / 10, m_Hashes.size());
  return std::vector<std::uint64_t>(m_Hashes.begin(), m_Hashes.begin() + static_cast<std::ptrdiff_t>(nCount));
}

void FightRollback::RebaseRecord(std::uint32_t nTick, const std::vector<std::uint64_t>& record) {
  // The ticks from nTick on are confirmed again.
  if (m_Confirmed.Ticks.size() > nTick) m_Confirmed.Ticks.resize(nTick);
  if (m_ConfirmedNet.size() > nTick) m_ConfirmedNet.resize(nTick);
  if (m_bConfirmedOver && m_nOverTick >= nTick) m_bConfirmedOver = false;
  if (m_bSnapshotReady && m_nSnapshotTick > nTick) {
    m_bSnapshotReady = false;
    m_bSnapshotAsked = true;
  }
  // The state now is the host's after tick nTick - 1 (or its start).
  if (nTick > 0) m_nFinalHash = CurrentFightStateHash(m_Fld, m_Scratch);
  else SaveFightState(m_Fld, m_Start);
  if (record.size() == nTick / 10) {
    m_Hashes = record;
  } else {
    m_Hashes.resize(std::min<std::size_t>(m_Hashes.size(), nTick / 10));
    std::fprintf(stderr, "tagfight: online: the host sent no record of the match before tick %u; this side's replay "
                 "keeps its own check values before it\n", nTick);
  }
}

Replay FightRollback::ConfirmedReplay() const {
  Replay replay;
  replay.Header = ReplayHeaderOf(m_Fld, ReplayContentHash(m_Fld.AppPath));
  replay.Start = m_Start;
  replay.Inputs = m_Confirmed;
  replay.Hashes = m_Hashes;
  replay.FinalHash = m_nFinalHash;
  return replay;
}
