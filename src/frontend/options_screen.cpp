// The options screen: its table of rows and what a change does.
#include "frontend/options_screen.h"

#include <algorithm>
#include <string>

#include "config/settings.h"
#include "draw/small_font.h"
#include "frontend/overlay_screen.h"
#include "frontend/screen_notice.h"
#include "app/game_state.h"

namespace {

constexpr int VolumeStep = 10;
// The rows start at y 112 and step by 32, so the eight rows of the table end at 368 and the note
// under them starts 12 lower, at 380. A further row pushes the note down by another 32, towards
// the help line at the panel's bottom.
constexpr int LabelX = 90, ValueX = 400, RowTop = 112, RowHeight = 32;

// One row: its label, the settings key it changes, how its value shows and
// how Left (-1) or Right (+1) changes it.
struct OptionRow {
  const char* Label;
  // Change compares this text with "fullscreen" and "difficulty" to apply those two at once, so
  // renaming a key there means renaming it in Change too.
  const char* Key;
  // Besides being drawn, the text tells Change whether a step altered anything, so two different
  // values of a setting must not show the same text.
  std::string (*Shown)(const Settings&);
  void (*Change)(Settings&, int);
  bool Numeric;  // the trace gives the value as a number
  const char* Note;  // under the table while the row is chosen, or null
};

// Clamping keeps a volume that is off the tens in range: 95 goes up to 100, and the next step down
// gives 90.
int StepVolume(int nVolume, int nStep) { return std::clamp(nVolume + nStep * VolumeStep, 0, 100); }

// Steps through the enum's integer values and stops at either end, which relies on Easy being the
// lowest value, Hard the highest and no gaps between them.
Difficulty StepDifficulty(Difficulty level, int nStep) {
  return static_cast<Difficulty>(std::clamp(static_cast<int>(level) + nStep, static_cast<int>(Difficulty::Easy),
                                            static_cast<int>(Difficulty::Hard)));
}

// The order here is the order on screen. The two-way settings ignore the step, so Left and Right
// both flip them. ROUNDS moves by 2 to stay odd: 3 goes to 5, and 5 would go to 7 but is clamped
// back to 5.
const OptionRow g_Rows[] = {
    {"MUSIC VOLUME", "music", [](const Settings& s) { return std::to_string(s.MusicVolume); },
     [](Settings& s, int n) { s.MusicVolume = StepVolume(s.MusicVolume, n); }, true, nullptr},
    {"EFFECTS VOLUME", "effects", [](const Settings& s) { return std::to_string(s.EffectsVolume); },
     [](Settings& s, int n) { s.EffectsVolume = StepVolume(s.EffectsVolume, n); }, true, nullptr},
    {"FULL SCREEN", "fullscreen", [](const Settings& s) { return std::string(s.FullScreen ? "yes" : "no"); },
     [](Settings& s, int) { s.FullScreen = !s.FullScreen; }, false, "ALT+ENTER OR F11 SWITCH IT AT ANY TIME TOO"},
    {"SCALE", "scale", [](const Settings& s) { return std::string(s.Smooth ? "smooth" : "integer"); },
     [](Settings& s, int) { s.Smooth = !s.Smooth; }, false, "FROM THE NEXT START"},
    {"MOTION", "motion", [](const Settings& s) { return std::string(MotionName(s.Motion)); },
     [](Settings& s, int) { s.Motion = s.Motion == MotionMode::Smooth ? MotionMode::Ticks : MotionMode::Smooth; }, false,
     "SMOOTH DRAWS BETWEEN THE FIGHT'S TICKS; FROM THE NEXT START"},
    {"DIFFICULTY", "difficulty", [](const Settings& s) { return std::string(DifficultyName(s.Level)); },
     [](Settings& s, int n) { s.Level = StepDifficulty(s.Level, n); }, false, "THE COMPUTER OPPONENT; FROM THE NEXT MATCH"},
    {"ROUNDS", "rounds", [](const Settings& s) { return std::to_string(s.Rounds); },
     [](Settings& s, int n) { s.Rounds = std::clamp(s.Rounds + 2 * n, 1, 5); }, true, "A MATCH IS THE BEST OF THEM"},
    {"LADDER AFTER A LOSS", "ladder", [](const Settings& s) { return std::string(s.LadderContinue ? "continue" : "restart"); },
     [](Settings& s, int) { s.LadderContinue = !s.LadderContinue; }, false,
     "CONTINUE GOES ON WHERE THE LADDER WAS LOST"},
};
constexpr int RowCount = static_cast<int>(sizeof g_Rows / sizeof g_Rows[0]);

class OptionsScreen : public OverlayScreen {
 public:
  explicit OptionsScreen(frmFld& fld) : OverlayScreen(fld) {}
  const char* Name() const override { return "options"; }

  void Input(MenuInput input) override {
    switch (input) {
      // Adding RowCount - 1 instead of subtracting 1 keeps the remainder from going negative: from
      // row 0 of 8, Up gives 7 % 8, the last row.
      case MenuInput::Up: m_nRow = (m_nRow + RowCount - 1) % RowCount; break;
      case MenuInput::Down: m_nRow = (m_nRow + 1) % RowCount; break;
      case MenuInput::Left: Change(-1); break;
      case MenuInput::Right:
      // Enter acts as a step to the right, so it flips a two-way setting but stops at the top of a
      // ranged one.
      case MenuInput::Choose: Change(1); break;
      case MenuInput::Back: Close(); break;
      case MenuInput::None: break;
    }
  }

  void Draw() override {
    const PanelColours c = PanelColoursOf(m_Fld);
    DrawPanel(m_Fld, "OPTIONS");
    for (int i = 0; i < RowCount; ++i) {
      const int nY = RowTop + i * RowHeight;
      // The bar goes down before the label and the value, which would otherwise be painted over.
      if (i == m_nRow) PanelBox(m_Fld, LabelX - 12, nY - 8, 472, RowHeight - 6, c.Mark);
      PanelText(m_Fld, LabelX, nY, g_Rows[i].Label, c.Light, 2);
      const std::string strValue = "< " + g_Rows[i].Shown(m_Fld.PlayerSettings) + " >";
      PanelText(m_Fld, ValueX, nY, strValue, i == m_nRow ? c.Gold : c.Light, 2);
    }
    if (const char* szNote = g_Rows[m_nRow].Note) PanelTextCentred(m_Fld, RowTop + RowCount * RowHeight + 12, szNote, c.Grey, 1);
    PanelTextCentred(m_Fld, PanelBottom - 22, "UP / DOWN: CHOOSE   LEFT / RIGHT: CHANGE   ESC: BACK", c.Gold, 1);
  }

 private:
  // Applies one step to the chosen row, then traces, applies and saves the result, in that order.
  // The settings are changed in place, so what follows reads the new values.
  void Change(int nStep) {
    const OptionRow& row = g_Rows[m_nRow];
    Settings& settings = m_Fld.PlayerSettings;
    const std::string strBefore = row.Shown(settings);
    row.Change(settings, nStep);
    const std::string strValue = row.Shown(settings);
    // A step against the end of a range, such as Right at volume 100, leaves the text as it was
    // and ends here, without a trace or a write of the settings file.
    if (strValue == strBefore) return;
    m_Fld.Sys.GetTrace().Event("option", {{"name", Trace::Str(row.Key)},
                                          {"value", row.Numeric ? strValue : Trace::Str(strValue)}});
    const bool bMute = settings.Mute;
    // Runs after a change to any row. While muted, the new volumes are kept in the settings and
    // saved, but the mixer still gets 0 for both.
    m_Fld.Sys.SetMixVolumes(bMute ? 0 : settings.MusicVolume, bMute ? 0 : settings.EffectsVolume);
    if (std::string(row.Key) == "fullscreen") m_Fld.Sys.SetFullScreen(settings.FullScreen);
    // The running game's level follows the row just while it comes from the settings; a level set
    // in another way stays, though the new choice is still saved.
    if (std::string(row.Key) == "difficulty" && m_Fld.Options.LevelFromSettings) m_Fld.Options.Level = settings.Level;
    SaveSettingsNow(m_Fld);
  }

  int m_nRow = 0;
};

}  // namespace

void RunOptionsScreen(frmFld& fld) {
  OptionsScreen screen(fld);
  RunOverlay(fld, screen);
}
