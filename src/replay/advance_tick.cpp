// One tick of a loaded match from its tick input, with the output asked for:
// the graphics layer draws nothing, the sound layer records instead of
// playing, and the trace is muted, for as long as the tick runs.
#include "replay/advance_tick.h"

#include "match/fight_tick.h"
#include "app/game_state.h"

namespace {

// Switches the layers' output for one tick and back again, also when the
// tick leaves through an error.
class OutputScope {
 public:
  OutputScope(frmFld& fld, const TickOutput& output) : m_Fld(fld) {
    Trace& trace = fld.Sys.GetTrace();
    m_bTraceMuted = trace.Muted();
    if (!output.Trace) trace.SetMuted(true);
    if (fld.Gfx) {
      m_bPictures = fld.Gfx->PicturesOn();
      if (!output.Picture) fld.Gfx->SetPicturesOn(false);
    }
    if (!output.Sound && fld.Snd) {
      m_pSnd = fld.Snd.get();
      m_pSnd->SetSoundRecorder(output.Sounds ? output.Sounds : &m_Dropped);
    }
  }
  ~OutputScope() {
    m_Fld.Sys.GetTrace().SetMuted(m_bTraceMuted);
    if (m_Fld.Gfx) m_Fld.Gfx->SetPicturesOn(m_bPictures);
    if (m_pSnd) m_pSnd->SetSoundRecorder(nullptr);
  }
  OutputScope(const OutputScope&) = delete;
  OutputScope& operator=(const OutputScope&) = delete;

 private:
  frmFld& m_Fld;
  bool m_bTraceMuted = false;
  bool m_bPictures = true;
  vbds* m_pSnd = nullptr;  // the sound layer set to record
  std::vector<SoundEvent> m_Dropped;
};

}  // namespace

bool FightOver(const frmFld& fld) { return fld.TickSkip == 1; }

bool AdvanceFightTick(frmFld& fld, const TickInput& input, const TickOutput& output) {
  OutputScope scope(fld, output);
  ApplyTickKeys(fld, input.Before);
  FightTickCalls calls = FightTickCalls::Game();
  if (!input.Mid.Empty()) calls.MidTickKeys = [&fld, &input](MatchState&) { ApplyTickKeys(fld, input.Mid); };
  FightTickAt(fld, calls, input.Now);
  return !FightOver(fld);
}
