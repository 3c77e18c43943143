// Ranges of the fight state's fields, by the names its visitor gives them.
// Each range holds what the fight produces with any content the readers
// accept (positions and sizes within the data files' limits), measured over
// the whole test suite's matches and widened to those limits.
#include "replay/fight_state_check.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>

namespace {

struct FieldRange {
  const char* Name;  // the visitor's name, with its table ("Fighters.X") for fighter and stage fields
  double Low, High;
};

// Flags of the fight are 0 or -1 (true); 1 is accepted as true as well.
constexpr double FlagLow = -1, FlagHigh = 1;
// Positions, offsets and sizes: the data files' limits.
constexpr double Place = 8192;

const FieldRange g_Ranges[] = {
    {"InFight", FlagLow, FlagHigh},
    {"ActiveMember", 1, 2},
    {"TickSkip", 0, 255},
    {"FightCaption", 0, 255},
    {"CaptionFromLeft", FlagLow, FlagHigh},
    {"InputAge", 0, 65535},
    {"KeyPressed", FlagLow, FlagHigh},
    {"HeldDown", FlagLow, FlagHigh},
    {"HeldLeft", FlagLow, FlagHigh},
    {"HeldRight", FlagLow, FlagHigh},
    {"HeldUp", FlagLow, FlagHigh},
    {"HeldH1", FlagLow, FlagHigh},
    {"HeldH2", FlagLow, FlagHigh},
    {"HeldF1", FlagLow, FlagHigh},
    {"HeldF2", FlagLow, FlagHigh},
    {"DownLatch", FlagLow, FlagHigh},
    {"SoundReloaded", FlagLow, FlagHigh},
    {"Downed", FlagLow, FlagHigh},
    {"RoundOver", FlagLow, FlagHigh},
    {"Knockouts", 0, 2},
    {"Winner", 0, 2},
    {"DamageScale", 0, 100},
    {"CpuRate", 0, 100},
    {"HitPause", FlagLow, FlagHigh},
    {"HitToggle", 0, 1},
    {"Timer", 0, 99},
    {"ClockSecond", 0, 86400000},
    {"SingleMode", FlagLow, FlagHigh},
    {"BlowTicks", 0, 255},
    {"BigBlowTicks", 0, 255},
    {"BlowPos", -Place, Place},
    {"BigBlowPos", -Place, Place},
    {"FireHitPos", -Place, Place},
    {"FireHitTicks", 0, 255},
    {"LastTick.Fight", 0, 2147483647},
    {"LastTick.RecoverCount", 0, 3},
    {"Control", FlagLow, FlagHigh},
    {"Codes", 0, 0},  // text: see TextFits
    {"FightInterval", 1, 1000},
    {"FightTicksRun", 0, 86400000},
    {"FailedPictures", 0, 24},
    {"RoundsToWin", 1, 3},  // best of 1, 3 or 5
    {"RoundWins", 0, 3},
    {"Fighters.Code", 0, 0},
    {"Fighters.State", 0, 30},
    {"Fighters.Frame", 0, 31},
    {"Fighters.X", -Place, Place},
    {"Fighters.Y", -Place, Place},
    {"Fighters.StageWidth", 0, Place},
    {"Fighters.Fire1.XOff", -Place, Place},
    {"Fighters.Fire1.Y", -Place, Place},
    {"Fighters.Fire2.XOff", -Place, Place},
    {"Fighters.Fire2.Y", -Place, Place},
    {"Fighters.FireImage", 0, 2},
    {"Fighters.History", 0, 0},
    {"Fighters.HitX", -Place, Place},
    {"Fighters.HitY", -Place, Place},
    {"Fighters.Facing", 1, 2},
    {"Fighters.MoveDir", 0, 2},
    {"Fighters.EnergyTrail", -10000, 10000},
    {"Fighters.Energy", -10000, 10000},
    {"Fighters.Power", 0, 125},
    {"Fighters.HitFlag", FlagLow, FlagHigh},
    {"Fighters.CurSprite", 0, 255},
    {"Stage.Flash", FlagLow, FlagHigh},
    {"Stage.ItemX", -Place, Place},
    {"Stage.ItemY", -Place, Place},
    {"Stage.ItemW", 0, Place},
    {"Stage.ItemH", 0, Place},
    {"Stage.BottomX", -Place, Place},
    {"Stage.BottomW", 0, Place},
    {"Stage.BottomH", 0, Place},
    {"Stage.BackNo", 0, 2},
    {"Stage.BottomNo", 0, 2},
    {"Stage.BottomNow", 0, 2},
    {"Stage.BackNow", 0, 2},
    {"Stage.ItemDir", -1, 1},
    {"Stage.ItemBounce", FlagLow, FlagHigh},
    {"Stage.ItemRows", 0, 255},
    {"Stage.ItemRow", 0, 255},
    {"Stage.ItemWait", -Place, Place},
    {"Stage.ItemBaseY", -Place, Place},
    {"Stage.ItemSpeedX", -Place, Place},
    {"Stage.ItemSpeedY", -Place, Place},
    {"Stage.ItemDelay", -Place, Place},
};

// A character code: a..l, 0 for no member, or blank before a match.
bool TextFits(const FixedString<1>& code) {
  const char c = code.Str()[0];
  return (c >= 'a' && c <= 'l') || c == '0' || c == ' ';
}
// A token of the key history ("U", "H1", ...): printable characters.
template <std::size_t N>
bool TextFits(const FixedString<N>& token) {
  for (char c : token.Str())
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

class RangeCheck {
 public:
  template <class T>
  void operator()(const char* szName, const T& value, int i1 = 0, int i2 = 0) {
    if (!Error.empty()) return;
    const std::string strKey = (m_Group.Table != nullptr && std::strcmp(m_Group.Table, "PrevFighters") == 0)
                                   ? std::string("Fighters.") + szName
                               : m_Group.Table != nullptr ? std::string(m_Group.Table) + "." + szName
                                                          : std::string(szName);
    const FieldRange* pRange = nullptr;
    for (const FieldRange& range : g_Ranges)
      if (strKey == range.Name) pRange = &range;
    if (pRange == nullptr) {
      Error = Name(szName, i1, i2) + " has no known range";
      return;
    }
    if constexpr (std::is_arithmetic_v<T>) {
      const double d = static_cast<double>(value);
      if (std::isnan(d) || d < pRange->Low || d > pRange->High) {
        const std::string strValue = std::is_floating_point_v<T> ? std::to_string(d) : std::to_string(static_cast<long long>(value));
        Error = Name(szName, i1, i2) + " " + strValue + " is outside " + Number(pRange->Low) + ".." + Number(pRange->High);
      }
    } else {
      if (!TextFits(value)) {
        std::string strBytes;
        for (unsigned char c : value.Str()) strBytes += (strBytes.empty() ? "" : " ") + std::to_string(c);
        Error = Name(szName, i1, i2) + " " + strBytes + (value.Length() == 1 ? " is no character code (a..l or 0)"
                                                                             : " is not printable text");
      }
    }
  }
  // Any generator state continues a sequence: nothing to check.
  void Random(const VbRandom&) {}
  void Group(const FieldGroup& group) { m_Group = group; }

  std::string Error;

 private:
  static std::string Number(double d) {
    return d == std::floor(d) ? std::to_string(static_cast<long long>(d)) : std::to_string(d);
  }
  std::string Name(const char* szName, int i1, int i2) const { return FightStateFieldName(m_Group, szName, i1, i2); }
  FieldGroup m_Group;
};

// The stage's fields read from back.dat, against the stage loaded.
std::string CheckStageSizes(const CBack& saved, const CBack& loaded) {
  const struct {
    const char* Name;
    Integer CBack::*Field;
  } fields[] = {{"ItemW", &CBack::ItemW},   {"ItemH", &CBack::ItemH},   {"BottomW", &CBack::BottomW},
                {"BottomH", &CBack::BottomH}, {"BackNo", &CBack::BackNo}, {"BottomNo", &CBack::BottomNo}};
  for (const auto& field : fields) {
    const Integer nValue = saved.*field.Field, nLoaded = loaded.*field.Field;
    if (nValue > nLoaded) {
      const std::string strName = std::string("Stage.") + field.Name;
      long long nLow = 0;
      for (const FieldRange& range : g_Ranges)
        if (strName == range.Name) nLow = static_cast<long long>(range.Low);
      return strName + " " + std::to_string(nValue) + " is outside " + std::to_string(nLow) + ".." +
             std::to_string(nLoaded) + " (the stage loaded)";
    }
  }
  return "";
}

}  // namespace

bool CheckFightState(const FightSnapshot& saved, std::string& strError) {
  return CheckFightState(saved, nullptr, strError);
}

bool CheckFightState(const FightSnapshot& saved, const CBack* pLoaded, std::string& strError) {
  // Loaded into a state of its own (with a stage, so that the stage's
  // fields are kept), then walked.
  auto pState = std::make_unique<FightState>();
  pState->Stage = std::make_unique<CBack>();
  if (!LoadFightState(*pState, saved)) {
    strError = "not a saved state of this format (" + std::to_string(saved.Bytes.size()) + " bytes)";
    return false;
  }
  RangeCheck check;
  VisitFightState(check, std::as_const(*pState));
  strError = check.Error;
  if (strError.empty() && pLoaded != nullptr) strError = CheckStageSizes(*pState->Stage, *pLoaded);
  return strError.empty();
}
