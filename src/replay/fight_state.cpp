// Saving, loading, hashing and comparing fight states. One list of the
// saved fields (VisitFightState) serves all four, so that a field added to
// it is saved, loaded, hashed and named alike.
#include "replay/fight_state.h"

#include <xxhash.h>

#include <cstring>
#include <iterator>
#include <stdexcept>
#include <type_traits>

#include "base/fixed_string.h"
#include "shell/game_state.h"

namespace {

// Where a field lives, for naming it: a table with up to two indices.
struct FieldGroup {
  const char* Table = nullptr;
  int Index1 = 0, Index2 = 0;
};

template <class V, class R>
void VisitFighter(V& v, R& f) {
  v("Code", f.Code);
  v("State", f.State);
  v("Frame", f.Frame);
  v("X", f.X);
  v("Y", f.Y);
  v("StageWidth", f.StageWidth);
  v("Fire1.XOff", f.Fire1.XOff);
  v("Fire1.Y", f.Fire1.Y);
  v("Fire2.XOff", f.Fire2.XOff);
  v("Fire2.Y", f.Fire2.Y);
  v("FireImage", f.FireImage);
  for (int i = 1; i <= 5; ++i) v("History", f.History(i), i);
  v("HitX", f.HitX);
  v("HitY", f.HitY);
  v("Facing", f.Facing);
  v("MoveDir", f.MoveDir);
  v("EnergyTrail", f.EnergyTrail);
  v("Energy", f.Energy);
  v("Power", f.Power);
  v("HitFlag", f.HitFlag);
  v("CurSprite", f.CurSprite);
}

template <class V, class S>
void VisitStage(V& v, S& s) {
  v("Flash", s.Flash);
  v("ItemX", s.ItemX);
  v("ItemY", s.ItemY);
  v("ItemW", s.ItemW);
  v("ItemH", s.ItemH);
  v("BottomX", s.BottomX);
  v("BottomW", s.BottomW);
  v("BottomH", s.BottomH);
  v("BackNo", s.BackNo);
  v("BottomNo", s.BottomNo);
  v("BottomNow", s.BottomNow);
  v("BackNow", s.BackNow);
  v("ItemDir", s.ItemDir);
  v("ItemBounce", s.ItemBounce);
  v("ItemRows", s.ItemRows);
  v("ItemRow", s.ItemRow);
  v("ItemWait", s.ItemWait);
  v("ItemBaseY", s.ItemBaseY);
  v("ItemSpeedX", s.ItemSpeedX);
  v("ItemSpeedY", s.ItemSpeedY);
  v("ItemDelay", s.ItemDelay);
}

template <class V, class A>
void VisitSides(V& v, const char* szName, A& values) {
  for (int side = 1; side <= 2; ++side) v(szName, values(side), side);
}

// Every saved field, in the order of the saved bytes.
template <class V, class F>
void VisitFightState(V& v, F& fld) {
  v("InFight", fld.InFight);
  VisitSides(v, "ActiveMember", fld.ActiveMember);
  v("TickSkip", fld.TickSkip);
  v("FightCaption", fld.FightCaption);
  v("CaptionFromLeft", fld.CaptionFromLeft);
  VisitSides(v, "InputAge", fld.InputAge);
  v("KeyPressed", fld.KeyPressed);
  VisitSides(v, "HeldDown", fld.HeldDown);
  VisitSides(v, "HeldLeft", fld.HeldLeft);
  VisitSides(v, "HeldRight", fld.HeldRight);
  VisitSides(v, "HeldUp", fld.HeldUp);
  VisitSides(v, "HeldH1", fld.HeldH1);
  VisitSides(v, "HeldH2", fld.HeldH2);
  VisitSides(v, "HeldF1", fld.HeldF1);
  VisitSides(v, "HeldF2", fld.HeldF2);
  VisitSides(v, "DownLatch", fld.DownLatch);
  v("SoundReloaded", fld.SoundReloaded);
  VisitSides(v, "Downed", fld.Downed);
  v("RoundOver", fld.RoundOver);
  VisitSides(v, "Knockouts", fld.Knockouts);
  v("Winner", fld.Winner);
  VisitSides(v, "DamageScale", fld.DamageScale);
  VisitSides(v, "CpuRate", fld.CpuRate);
  VisitSides(v, "HitPause", fld.HitPause);
  v("HitToggle", fld.HitToggle);
  v("Timer", fld.Timer);
  v("ClockSecond", fld.ClockSecond);
  v("SingleMode", fld.SingleMode);
  v("BlowTicks", fld.BlowTicks);
  v("BigBlowTicks", fld.BigBlowTicks);
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 2; ++j) v("BlowPos", fld.BlowPos(i, j), i, j);
  VisitSides(v, "BigBlowPos", fld.BigBlowPos);
  VisitSides(v, "FireHitPos", fld.FireHitPos);
  v("FireHitTicks", fld.FireHitTicks);
  v("LastTick.Fight", fld.LastTick.Fight);
  v("LastTick.RecoverCount", fld.LastTick.RecoverCount);
  VisitSides(v, "Control", fld.Control);
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 2; ++j) v("Codes", fld.Codes(i, j), i, j);
  v("FightInterval", fld.FightInterval);
  v("FightTicksRun", fld.FightTicksRun);
  v("FailedPictures", fld.FailedPictures);
  v.Random(fld.Rng);
  for (int member = 1; member <= 2; ++member)
    for (int side = 1; side <= 2; ++side) {
      v.Group({"Fighters", side, member});
      VisitFighter(v, fld.Fighters(side, member));
      v.Group({"PrevFighters", side, member});
      VisitFighter(v, fld.PrevFighters(side, member));
    }
  v.Group({"Stage"});
  CBack noStage;
  if (fld.Stage) VisitStage(v, *fld.Stage);
  else VisitStage(v, noStage);
  v.Group({});
  // Last, so that a match of one round leaves the bytes before them as
  // states were before matches had rounds (OneRoundBytes).
  v("RoundsToWin", fld.RoundsToWin);
  VisitSides(v, "RoundWins", fld.RoundWins);
}

// Value <-> little-endian bytes.
template <class T>
constexpr std::size_t ByteCount() {
  if constexpr (std::is_integral_v<T> || std::is_floating_point_v<T>) return sizeof(T);
  else return T::Length();
}

template <class T>
void PutValue(std::uint8_t* p, const T& value) {
  if constexpr (std::is_floating_point_v<T>) {
    std::uint32_t nBits = 0;
    static_assert(sizeof(T) == 4);
    std::memcpy(&nBits, &value, 4);
    PutValue(p, nBits);
  } else if constexpr (std::is_integral_v<T>) {
    auto n = static_cast<std::make_unsigned_t<T>>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i) p[i] = static_cast<std::uint8_t>(n >> (8 * i));
  } else {
    for (std::size_t i = 0; i < T::Length(); ++i) p[i] = static_cast<std::uint8_t>(value[i]);
  }
}

template <class T>
T GetValue(const std::uint8_t* p) {
  if constexpr (std::is_floating_point_v<T>) {
    std::uint32_t nBits = GetValue<std::uint32_t>(p);
    T value;
    std::memcpy(&value, &nBits, 4);
    return value;
  } else if constexpr (std::is_integral_v<T>) {
    std::make_unsigned_t<T> n = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) n |= static_cast<std::make_unsigned_t<T>>(p[i]) << (8 * i);
    return static_cast<T>(n);
  } else {
    return T(std::string_view(reinterpret_cast<const char*>(p), T::Length()));
  }
}

class SizeVisitor {
 public:
  template <class T>
  void operator()(const char*, const T&, int = 0, int = 0) { m_nSize += ByteCount<T>(); }
  void Random(const VbRandom&) { m_nSize += 24; }
  void Group(const FieldGroup&) {}
  std::size_t Size() const { return m_nSize; }

 private:
  std::size_t m_nSize = 0;
};

class SaveVisitor {
 public:
  explicit SaveVisitor(std::uint8_t* p) : m_p(p) {}
  template <class T>
  void operator()(const char*, const T& value, int = 0, int = 0) {
    PutValue(m_p, value);
    m_p += ByteCount<T>();
  }
  void Random(const VbRandom& rng) {
    VbRandom::SavedState s = rng.Save();
    (*this)("", s.StartSeed);
    (*this)("", s.Reseeds);
    (*this)("", s.State);
  }
  void Group(const FieldGroup&) {}

 private:
  std::uint8_t* m_p;
};

class LoadVisitor {
 public:
  explicit LoadVisitor(const std::uint8_t* p) : m_p(p) {}
  template <class T>
  void operator()(const char*, T& value, int = 0, int = 0) {
    value = GetValue<T>(m_p);
    m_p += ByteCount<T>();
  }
  void Random(VbRandom& rng) {
    VbRandom::SavedState s;
    (*this)("", s.StartSeed);
    (*this)("", s.Reseeds);
    (*this)("", s.State);
    rng.Restore(s);
  }
  void Group(const FieldGroup&) {}

 private:
  const std::uint8_t* m_p;
};

template <class T>
std::string ValueText(const T& value) {
  if constexpr (std::is_floating_point_v<T>) return std::to_string(value);
  else if constexpr (std::is_integral_v<T>) return std::to_string(static_cast<long long>(value));
  else return "\"" + value.Str() + "\"";
}

class DiffVisitor {
 public:
  DiffVisitor(const std::uint8_t* pA, const std::uint8_t* pB, std::size_t nLimit)
      : m_pA(pA), m_pB(pB), m_nLimit(nLimit) {}
  template <class T>
  void operator()(const char* szName, const T&, int i1 = 0, int i2 = 0) {
    const std::size_t n = ByteCount<T>();
    if (std::memcmp(m_pA, m_pB, n) != 0 && Differences.size() < m_nLimit)
      Differences.push_back(Name(szName, i1, i2) + " " + ValueText(GetValue<T>(m_pA)) + " / " +
                            ValueText(GetValue<T>(m_pB)));
    m_pA += n;
    m_pB += n;
  }
  void Random(const VbRandom&) {
    if (std::memcmp(m_pA, m_pB, 24) != 0 && Differences.size() < m_nLimit) Differences.push_back("Rng");
    m_pA += 24;
    m_pB += 24;
  }
  void Group(const FieldGroup& group) { m_Group = group; }
  std::vector<std::string> Differences;

 private:
  std::string Name(const char* szName, int i1, int i2) const {
    std::string s;
    if (m_Group.Table) {
      s = m_Group.Table;
      if (m_Group.Index1) s += "(" + std::to_string(m_Group.Index1) + "," + std::to_string(m_Group.Index2) + ")";
      s += ".";
    }
    s += szName;
    if (i1) s += "(" + std::to_string(i1) + (i2 ? "," + std::to_string(i2) : std::string()) + ")";
    return s;
  }
  const std::uint8_t* m_pA;
  const std::uint8_t* m_pB;
  std::size_t m_nLimit;
  FieldGroup m_Group;
};

}  // namespace

namespace {

// The field list and FightStateBytes agree (checked once per run).
void CheckStateSize(const frmFld& fld) {
  static const bool bChecked = [&] {
    SizeVisitor v;
    VisitFightState(v, fld);
    if (v.Size() != FightStateBytes)
      throw std::logic_error("the saved fight state has " + std::to_string(v.Size()) + " bytes, not " +
                             std::to_string(FightStateBytes));
    return true;
  }();
  (void)bChecked;
}

}  // namespace

void SaveFightState(const frmFld& fld, FightSnapshot& saved) {
  CheckStateSize(fld);
  saved.Bytes.resize(FightStateBytes);
  SaveVisitor v(saved.Bytes.data());
  VisitFightState(v, fld);
}

bool LoadFightState(frmFld& fld, const FightSnapshot& saved) {
  CheckStateSize(fld);
  if (saved.Bytes.size() != FightStateBytes) return false;
  LoadVisitor v(saved.Bytes.data());
  VisitFightState(v, fld);
  return true;
}

void FreeFightState(FightSnapshot& saved) { std::vector<std::uint8_t>().swap(saved.Bytes); }

namespace {

// The round fields of a match of one round: RoundsToWin 1, RoundWins 0, 0.
constexpr std::uint8_t OneRoundTail[FightStateBytes - OneRoundStateBytes] = {1, 0, 0, 0, 0, 0};

bool HasOneRoundTail(const FightSnapshot& saved) {
  return saved.Bytes.size() == FightStateBytes &&
         std::memcmp(saved.Bytes.data() + OneRoundStateBytes, OneRoundTail, sizeof OneRoundTail) == 0;
}

}  // namespace

bool ExtendOneRoundState(FightSnapshot& saved) {
  if (saved.Bytes.size() != OneRoundStateBytes) return false;
  saved.Bytes.insert(saved.Bytes.end(), std::begin(OneRoundTail), std::end(OneRoundTail));
  return true;
}

std::uint64_t FightStateHash(const FightSnapshot& saved) {
  return XXH3_64bits(saved.Bytes.data(), HasOneRoundTail(saved) ? OneRoundStateBytes : saved.Bytes.size());
}

std::uint64_t CurrentFightStateHash(const frmFld& fld, FightSnapshot& scratch) {
  SaveFightState(fld, scratch);
  return FightStateHash(scratch);
}

std::vector<std::string> FightStateDifferences(const frmFld& fld, const FightSnapshot& a, const FightSnapshot& b,
                                               std::size_t nLimit) {
  if (a.Bytes.size() != FightStateBytes || b.Bytes.size() != FightStateBytes) return {"not a saved state"};
  DiffVisitor v(a.Bytes.data(), b.Bytes.data(), nLimit);
  // The list only walks the fields; the game state passed is not read.
  VisitFightState(v, fld);
  return std::move(v.Differences);
}
