// Saving, loading, hashing and comparing fight states. One list of the
// saved fields (VisitFightState, beside FightState) serves all four, so that
// a field of the fight's state is saved, loaded, hashed and named alike.
#include "replay/fight_state.h"

#include <xxhash.h>

#include <cstring>
#include <iterator>
#include <stdexcept>
#include <type_traits>

#include "base/fixed_string.h"

namespace {

// Value <-> little-endian bytes.
template <class T>
constexpr std::size_t ByteCount() {
  // A fixed string takes exactly Length() bytes, with no length prefix or terminator, so every
  // field has a size known at compile time.
  if constexpr (std::is_integral_v<T> || std::is_floating_point_v<T>) return sizeof(T);
  else return T::Length();
}

template <class T>
void PutValue(std::uint8_t* p, const T& value) {
  // The float's bit pattern is stored as a 32-bit integer, so a load gives back the same bits and
  // the byte order matches the integers'.
  if constexpr (std::is_floating_point_v<T>) {
    std::uint32_t nBits = 0;
    static_assert(sizeof(T) == 4);
    std::memcpy(&nBits, &value, 4);
    PutValue(p, nBits);
  } else if constexpr (std::is_integral_v<T>) {
    // Shifting the unsigned form keeps negative values well defined: a 16-bit -2 becomes 0xFFFE
    // and is stored as FE FF. A bool has no unsigned counterpart, so a bool field would not
    // compile here.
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

// Adds up the bytes the field list produces; field values are not read, only their types count.
class SizeVisitor {
 public:
  template <class T>
  void operator()(const char*, const T&, int = 0, int = 0) { m_nSize += ByteCount<T>(); }
  // Must equal what SaveVisitor::Random writes for its three values, since CheckStateSize relies
  // on this sum to vouch for the buffer size.
  void Random(const VbRandom&) { m_nSize += 24; }
  void Group(const FieldGroup&) {}
  std::size_t Size() const { return m_nSize; }

 private:
  std::size_t m_nSize = 0;
};

// Writes each field at m_p and moves on by its size, with no bounds check. The buffer must hold
// FightStateBytes, which SaveFightState ensures by checking the list's size first.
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

// Mirror of SaveVisitor: the bytes carry no names or tags, so the fields must be read in exactly
// the order and types they were written in.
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
    // The generator is restored in one step, once all three values have been read.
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

// Walks two saved states in step, using the field list only for types and names. Bytes are
// compared rather than values, so 0.0 and -0.0 count as different. Both pointers advance past
// every field, even an equal one or one beyond the limit, or all later fields would be read from
// the wrong place.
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
  // Kept for naming the fields that follow, until the next group replaces it.
  void Group(const FieldGroup& group) { m_Group = group; }
  std::vector<std::string> Differences;

 private:
  std::string Name(const char* szName, int i1, int i2) const { return FightStateFieldName(m_Group, szName, i1, i2); }
  const std::uint8_t* m_pA;
  const std::uint8_t* m_pB;
  std::size_t m_nLimit;
  FieldGroup m_Group;
};

}  // namespace

namespace {

// The field list and FightStateBytes agree (checked once per run).
void CheckStateSize(const FightState& state) {
  // The static initializer runs on the first call only. If it throws, the static stays
  // uninitialized and the next call checks again.
  static const bool bChecked = [&] {
    SizeVisitor v;
    VisitFightState(v, state);
    if (v.Size() != FightStateBytes)
      throw std::logic_error("the saved fight state has " + std::to_string(v.Size()) + " bytes, not " +
                             std::to_string(FightStateBytes));
    return true;
  }();
  (void)bChecked;
}

}  // namespace

void SaveFightState(const FightState& state, FightSnapshot& saved) {
  CheckStateSize(state);
  // A snapshot that is saved into again keeps its storage, so repeated saves need no new
  // allocation.
  saved.Bytes.resize(FightStateBytes);
  SaveVisitor v(saved.Bytes.data());
  VisitFightState(v, state);
}

bool LoadFightState(FightState& state, const FightSnapshot& saved) {
  CheckStateSize(state);
  // Tested before any field is written, so a refused snapshot leaves the state untouched. A state
  // of OneRoundStateBytes is refused too until ExtendOneRoundState has lengthened it.
  if (saved.Bytes.size() != FightStateBytes) return false;
  LoadVisitor v(saved.Bytes.data());
  VisitFightState(v, state);
  return true;
}

// An index of 0 means there is none. Table "T" with indexes 1 and 2, name "F", i1 3 and i2 0 gives
// "T(1,2).F(3)"; without a table the result is "F(3)".
std::string FightStateFieldName(const FieldGroup& group, const char* szName, int i1, int i2) {
  std::string s;
  if (group.Table) {
    s = group.Table;
    if (group.Index1) s += "(" + std::to_string(group.Index1) + "," + std::to_string(group.Index2) + ")";
    s += ".";
  }
  s += szName;
  if (i1) s += "(" + std::to_string(i1) + (i2 ? "," + std::to_string(i2) : std::string()) + ")";
  return s;
}

// Swapping with an empty temporary releases the memory, where clear() would keep the capacity.
void FreeFightState(FightSnapshot& saved) { std::vector<std::uint8_t>().swap(saved.Bytes); }

namespace {

// The round fields of a match of one round: RoundsToWin 1, RoundWins 0, 0.
constexpr std::uint8_t OneRoundTail[FightStateBytes - OneRoundStateBytes] = {1, 0, 0, 0, 0, 0};

bool HasOneRoundTail(const FightSnapshot& saved) {
  return saved.Bytes.size() == FightStateBytes &&
         std::memcmp(saved.Bytes.data() + OneRoundStateBytes, OneRoundTail, sizeof OneRoundTail) == 0;
}

}  // namespace

// Brings a state saved without the round fields to full size, so that LoadFightState takes it. Any
// other size, including one already extended, is left alone and gives false.
bool ExtendOneRoundState(FightSnapshot& saved) {
  if (saved.Bytes.size() != OneRoundStateBytes) return false;
  saved.Bytes.insert(saved.Bytes.end(), std::begin(OneRoundTail), std::end(OneRoundTail));
  return true;
}

// A full state whose round fields hold the one-round values is hashed without them, so it hashes
// the same before and after ExtendOneRoundState. Once any of those six bytes differs, for example
// after a round win, the whole state is hashed.
std::uint64_t FightStateHash(const FightSnapshot& saved) {
  return XXH3_64bits(saved.Bytes.data(), HasOneRoundTail(saved) ? OneRoundStateBytes : saved.Bytes.size());
}

// The caller's scratch is overwritten with the current state, and its storage can serve again on
// the next call.
std::uint64_t CurrentFightStateHash(const FightState& state, FightSnapshot& scratch) {
  SaveFightState(state, scratch);
  return FightStateHash(scratch);
}

std::vector<std::string> FightStateDifferences(const FightState& state, const FightSnapshot& a, const FightSnapshot& b,
                                               std::size_t nLimit) {
  // Both sizes are checked first because DiffVisitor reads without bounds; this message is
  // returned even when nLimit is 0.
  if (a.Bytes.size() != FightStateBytes || b.Bytes.size() != FightStateBytes) return {"not a saved state"};
  DiffVisitor v(a.Bytes.data(), b.Bytes.data(), nLimit);
  // The list only walks the fields; the game state passed is not read.
  VisitFightState(v, state);
  // A member is not moved implicitly on return, so without std::move the list would be copied.
  return std::move(v.Differences);
}
