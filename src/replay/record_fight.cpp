// The fight loop of NewGame with a recorder on the fight keys: the key
// events go to the tick being gathered (all before its gate: the tick lets
// no window events through), and a tick that ran past its gate closes its
// input.
#include "replay/record_fight.h"

#include "match/fight_tick.h"
#include "app/game_state.h"
#include "match/match_pause.h"

namespace {

// Listens to the fight keys for as long as it lives.
class KeyRecorder {
 public:
  KeyRecorder(frmFld& fld, TickInput& current) : m_Fld(fld) {
    fld.OnFightKey = [this, &current](frmFld::FightKeyEvent what, Integer code) {
      if (!Listening) return;
      current.Before.Add({static_cast<TickKey::Kind>(what), code});
    };
  }
  ~KeyRecorder() { m_Fld.OnFightKey = nullptr; }
  KeyRecorder(const KeyRecorder&) = delete;
  KeyRecorder& operator=(const KeyRecorder&) = delete;

  bool Listening = true;

 private:
  frmFld& m_Fld;
};

static_assert(static_cast<int>(frmFld::FightKeyEvent::Down) == static_cast<int>(TickKey::Kind::Down));
static_assert(static_cast<int>(frmFld::FightKeyEvent::Up) == static_cast<int>(TickKey::Kind::Up));
static_assert(static_cast<int>(frmFld::FightKeyEvent::Press) == static_cast<int>(TickKey::Kind::Press));

}  // namespace

void RecordFight(frmFld& fld, FightSnapshot& start, FightInputs& inputs,
                 const std::function<void(const FightInputs&)>& fnAfterTick) {
  SaveFightState(fld, start);
  inputs = FightInputs();
  TickInput current;
  KeyRecorder recorder(fld, current);
  const FightTickCalls& calls = FightTickCalls::Game();
  while (fld.TickSkip != 1) {
    const long long nTicks = fld.FightTicksRun;
    FightTickWith(fld, calls);
    if (fld.FightTicksRun != nTicks) {
      current.Now = fld.LastTick.Fight;
      inputs.Ticks.push_back(current);
      current = TickInput();
      if (fnAfterTick) {
        recorder.Listening = false;
        fnAfterTick(inputs);
        recorder.Listening = true;
      }
    }
    fld.Sys.Idle();
    PassQuitForfeit(fld);
  }
  inputs.After = current.Before;
}
