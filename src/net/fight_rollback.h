// The real fight under the rollback session: each side's tick input travels
// as its own fight keys (only that side's keys can be in it), the two are
// merged into the fight's tick input, and the fight's saved states, hash and
// tick calls do the rest. Re-run ticks draw nothing; their sounds correct
// what was heard. Confirmed ticks write the trace's "tick" event and are
// kept for the match's replay. Used by the online match loop.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "media/vbds.h"
#include "net/rollback_session.h"
#include "replay/fight_state.h"
#include "replay/replay_file.h"
#include "replay/tick_input.h"

class frmFld;

// The tick count at which online tick n runs: the same on both sides, so
// the round clock counts alike.
constexpr Long OnlineTickBase = 1000000;

// A key of this side's player: a fight key of either set is this side's
// key of the same place (both sets play the side online); anything else
// stays as it is.
TickKey SteerToSide(int nSide, const TickKey& key);
// This side's keys of one tick (made of keys steered to the side), as
// NetInput: (kind, fight key number) pairs of the events they add up to.
// Esc (the forfeit) counts for side 2 only; other keys are left out.
NetInput EncodeSideKeys(int nSide, const TickKeys& keys);
// Adds the keys of a side's NetInput to keys, in order; anything that is
// not one of that side's keys is left out, so a side can never press the
// other side's keys.
void AddSideKeys(int nSide, const NetInput& input, TickKeys& keys);
// The fight's tick input of online tick nTick from both sides' inputs.
TickInput MergeTickInputs(std::uint32_t nTick, Long nInterval, const NetInput& side1, const NetInput& side2);

// An online match's start, after the set-up: every member slot without a
// character (code "0") is made as if it had never held one, and what the
// last match left in the others and in the fight (the last hit's place, the
// last sprite, the tick gate's times, the recovery count, the winner) as if
// none had been played, so nothing from before differs between two machines
// with different pasts. Offline set-ups keep all of it, as they always did.
void ClearForOnlineStart(frmFld& fld);

class FightRollback : public RollbackGame {
 public:
  // fld holds the loaded match, before its first tick.
  explicit FightRollback(frmFld& fld);

  void SaveState(int nSlot) override;
  void LoadState(int nSlot) override;
  void AdvanceTick(std::uint32_t nTick, const NetInput& side1, const NetInput& side2, bool bRerun) override;
  std::uint64_t StateHash() override;
  bool ExportState(std::vector<std::uint8_t>& out) override;
  bool ImportState(const std::vector<std::uint8_t>& state) override;
  bool TakeStartState(const std::vector<std::uint8_t>& state) override;
  void TickConfirmed(std::uint32_t nTick, const NetInput& side1, const NetInput& side2) override;
  // A missing input: no new key events (held keys stay held in the fight).
  NetInput PredictInput(const NetInput&) override { return NetInput{}; }
  // The record's check hashes of the ticks before nTick (those after every
  // tenth tick), and a guest's record rebased on the host's.
  std::vector<std::uint64_t> RecordBefore(std::uint32_t nTick) override;
  void RebaseRecord(std::uint32_t nTick, const std::vector<std::uint64_t>& record) override;

  // The confirmed match so far, as a replay holds it: the state before the
  // first tick, every tick's input in order, the state hash after every
  // tenth tick and after the last.
  const FightSnapshot& StartState() const { return m_Start; }
  const FightInputs& Confirmed() const { return m_Confirmed; }
  const std::vector<std::uint64_t>& Hashes() const { return m_Hashes; }
  // The confirmed match as a replay file holds it (the same on both sides).
  Replay ConfirmedReplay() const;
  // The confirmed inputs as the two sides sent them (relayed to spectators).
  const std::vector<std::array<NetInput, 2>>& ConfirmedNet() const { return m_ConfirmedNet; }
  std::uint64_t FinalHash() const { return m_nFinalHash; }
  // The first confirmed tick after which the match was over, if any.
  bool ConfirmedOver() const { return m_bConfirmedOver; }
  std::uint32_t OverTick() const { return m_nOverTick; }
  // A state for a spectator who comes in while the match runs: once asked
  // for, the state right after the next confirmed tick is kept (SnapshotTick
  // is the tick that runs on it); none once the match is over.
  void AskSnapshot() { m_bSnapshotAsked = true; }
  bool SnapshotReady() const { return m_bSnapshotReady; }
  const FightSnapshot& Snapshot() const { return m_Snapshot; }
  std::uint32_t SnapshotTick() const { return m_nSnapshotTick; }
  void DropSnapshot() { m_bSnapshotReady = false; }

 private:
  void Correct(const std::vector<SoundEvent>& heard, const std::vector<SoundEvent>& now, long long nLateMs);
  void Sound(const SoundEvent& event, long long nLateMs);

  frmFld& m_Fld;
  std::array<FightSnapshot, RollbackSlots + 1> m_Slots;
  FightSnapshot m_Scratch;
  std::array<std::vector<SoundEvent>, 64> m_Heard;  // what each recent tick made heard
  std::uint32_t m_nNewestShown = 0;  // the newest tick run for the picture
  FightSnapshot m_Start;
  FightInputs m_Confirmed;
  std::vector<std::array<NetInput, 2>> m_ConfirmedNet;
  std::vector<std::uint64_t> m_Hashes;
  std::uint64_t m_nFinalHash = 0;
  long long m_nTraced = 0;  // confirmed ticks written to the trace (once each)
  bool m_bConfirmedOver = false;
  std::uint32_t m_nOverTick = 0;
  bool m_bSnapshotAsked = false, m_bSnapshotReady = false;
  FightSnapshot m_Snapshot;
  std::uint32_t m_nSnapshotTick = 0;
};
