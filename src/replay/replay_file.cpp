// Writing and reading replay files. Every count read from a file is checked
// against the bytes that remain before anything is stored, so the memory a
// file can make the reader use is bounded by the file's own size (and the
// tick limit), whatever its counts say.
#include "replay/replay_file.h"

#include <xxhash.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "base/atomic_file.h"
#include "base/game_file.h"
#include "control/control.h"
#include "platform/keys.h"

namespace {

// Turns a replay into one compact byte sequence and back. EncodeReplay appends to a Writer in a
// fixed order: magic, version, header, start state, ticks, closing keys, state hashes and a check
// sum over all of it. DecodeReplay walks the same order through a Reader, whose position only
// moves forward, so a field added or moved on one side must be added or moved on the other. Tick
// times are stored as differences from the previous tick, so ticks can only be decoded from the
// first onwards. The file functions at the end wrap the two with disk access and error text.
constexpr char Magic[8] = {'T', 'F', 'R', 'E', 'P', 'L', 'A', 'Y'};
// The writer cuts longer versions to this length and the reader refuses them. The reader's message
// spells out 32, so it has to change along with this value.
constexpr std::size_t MaxGameVersion = 32;
// Key bytes: 0..15 a fight key down, 16..31 up, then the Esc character and
// any other key down or up with its code in the next two bytes.
constexpr std::uint8_t KeyEsc = 32, KeyOtherDown = 33, KeyOtherUp = 34;
// Tick head: time code in bits 0-1, lists in bits 2 and 3, repeats in 4-7.
constexpr std::uint8_t TimeExact = 0, TimeExplicit = 3;
// These flags sit above the two time bits, so a head of at most 2 means both no keys and no
// explicit time; PutTicks relies on that.
constexpr std::uint8_t HasBefore = 4, HasMid = 8;
// The count is of further ticks after the first, so the four bits let one byte stand for up to 16
// ticks.
constexpr int RepeatShift = 4, MaxRepeat = 15;

// Collects the output in memory, low byte first whatever the machine's own byte order.
class Writer {
 public:
  void Byte(std::uint8_t n) { Bytes.push_back(n); }
  void Le(std::uint64_t n, int nBytes) {
    for (int i = 0; i < nBytes; ++i) Byte(static_cast<std::uint8_t>(n >> (8 * i)));
  }
  // Seven bits per byte, lowest first, with the top bit set while more follow. 300 becomes 0xAC
  // 0x02: the low seven bits 0x2C with the top bit added, then 300 >> 7 = 2.
  void Varint(std::uint64_t n) {
    while (n >= 0x80) {
      Byte(static_cast<std::uint8_t>(n | 0x80));
      n >>= 7;
    }
    Byte(static_cast<std::uint8_t>(n));
  }
  void Raw(const void* p, std::size_t n) {
    const auto* b = static_cast<const std::uint8_t*>(p);
    Bytes.insert(Bytes.end(), b, b + n);
  }
  std::vector<std::uint8_t> Bytes;
};

// Reads forward through memory it does not own; the bytes and the error object must outlive it.
// The position never passes the end as long as Take is called only after Need, which keeps the
// subtraction in Left from wrapping.
class Reader {
 public:
  Reader(const std::uint8_t* p, std::size_t n, ReplayError& error) : m_p(p), m_n(n), m_Error(error) {}
  std::size_t Offset() const { return m_nAt; }
  std::size_t Left() const { return m_n - m_nAt; }
  // Only the first failure is kept, so an outer check may call Fail again without hiding the more
  // exact message from inside. It returns false in either case, so callers can return its result
  // directly.
  bool Fail(const std::string& strWhat, std::size_t nAt) {
    if (m_bFailed) return false;
    m_bFailed = true;
    m_Error.Offset = nAt;
    m_Error.What = strWhat;
    return false;
  }
  // A short file is reported at its end, not at the start of the field that was being read.
  bool Need(std::size_t n, const char* szWhat) {
    if (Left() >= n) return true;
    return Fail(std::string("the file ends inside ") + szWhat, m_n);
  }
  bool Byte(std::uint8_t& n, const char* szWhat) {
    if (!Need(1, szWhat)) return false;
    n = m_p[m_nAt++];
    return true;
  }
  bool Le(std::uint64_t& n, int nBytes, const char* szWhat) {
    if (!Need(static_cast<std::size_t>(nBytes), szWhat)) return false;
    n = 0;
    for (int i = 0; i < nBytes; ++i) n |= static_cast<std::uint64_t>(m_p[m_nAt++]) << (8 * i);
    return true;
  }
  // Stops after ten bytes (shifts 0 to 63), so a run of bytes with the top bit set cannot push the
  // shift past the width of the number. The error points at the first byte of the number.
  bool Varint(std::uint64_t& n, const char* szWhat) {
    const std::size_t nStart = m_nAt;
    n = 0;
    for (int nShift = 0; nShift < 64; nShift += 7) {
      std::uint8_t b = 0;
      if (!Byte(b, szWhat)) return false;
      n |= static_cast<std::uint64_t>(b & 0x7F) << nShift;
      if (!(b & 0x80)) return true;
    }
    return Fail(std::string(szWhat) + " is not a valid number", nStart);
  }
  // Does no bounds check of its own: Need for the same count must have succeeded first.
  const std::uint8_t* Take(std::size_t n) {
    const std::uint8_t* p = m_p + m_nAt;
    m_nAt += n;
    return p;
  }

 private:
  const std::uint8_t* m_p;
  std::size_t m_n;
  std::size_t m_nAt = 0;
  bool m_bFailed = false;
  ReplayError& m_Error;
};

// A tick's keys as the events they add up to (TickKeys::ForEachEvent).
void PutKeys(Writer& w, const TickKeys& keys) {
  // The count stands before the keys in the file, so the events are walked twice: once to count
  // and once to write.
  std::size_t nCount = 0;
  keys.ForEachEvent([&nCount](const TickKey&) { ++nCount; });
  w.Varint(nCount);
  keys.ForEachEvent([&w](const TickKey& key) {
    const int nFight = FightKeyNumber(key.Code);
    // A press is written without its code, and GetKeys gives it back as Escape. It is tested first
    // so that it never lands in the down and up ranges.
    if (key.What == TickKey::Kind::Press) {
      w.Byte(KeyEsc);
    } else if (nFight >= 0) {
      // With 16 fight keys, key 3 going down is byte 3 and going up is byte 19; GetKeys reverses
      // it with 19 % 16 = 3. The special bytes start at 32, so more than 16 fight keys would
      // collide with them.
      w.Byte(static_cast<std::uint8_t>(nFight + (key.What == TickKey::Kind::Up ? FightKeyTotal : 0)));
    } else {
      w.Byte(key.What == TickKey::Kind::Up ? KeyOtherUp : KeyOtherDown);
      w.Le(static_cast<std::uint16_t>(key.Code), 2);
    }
  });
}

// Any list of key events, as the value it adds up to.
bool GetKeys(Reader& r, TickKeys& keys) {
  // Kept so that an impossible count is reported where it starts. Zero is refused because a tick
  // without keys has its flag clear instead, and the list after the last tick handles zero before
  // calling here.
  const std::size_t nAt = r.Offset();
  std::uint64_t nCount = 0;
  if (!r.Varint(nCount, "a key count")) return false;
  // Every key takes at least one byte.
  if (nCount == 0 || nCount > r.Left()) return r.Fail("a key count of " + std::to_string(nCount) + " is impossible here", nAt);
  for (std::uint64_t i = 0; i < nCount; ++i) {
    const std::size_t nKeyAt = r.Offset();
    std::uint8_t b = 0;
    if (!r.Byte(b, "a key")) return false;
    TickKey key;
    if (b < 2 * FightKeyTotal) {
      key.What = b < FightKeyTotal ? TickKey::Kind::Down : TickKey::Kind::Up;
      key.Code = FightKeyCode(b % FightKeyTotal);
    } else if (b == KeyEsc) {
      key.What = TickKey::Kind::Press;
      key.Code = vk::Escape;
    } else if (b == KeyOtherDown || b == KeyOtherUp) {
      std::uint64_t nCode = 0;
      if (!r.Le(nCode, 2, "a key code")) return false;
      key.What = b == KeyOtherDown ? TickKey::Kind::Down : TickKey::Kind::Up;
      key.Code = static_cast<Integer>(static_cast<std::uint16_t>(nCode));
    } else {
      return r.Fail("unknown key byte " + std::to_string(b), nKeyAt);
    }
    keys.Add(key);
  }
  return true;
}

// Folds the sign into the lowest bit so that small negative differences stay short as a Varint: 0,
// -1, 1, -2 become 0, 1, 2, 3.
std::uint64_t ZigZag(std::int64_t n) { return (static_cast<std::uint64_t>(n) << 1) ^ static_cast<std::uint64_t>(n >> 63); }
std::int64_t UnZigZag(std::uint64_t n) { return static_cast<std::int64_t>(n >> 1) ^ -static_cast<std::int64_t>(n & 1); }

// Writes each tick's time as its distance from the expected one, the previous time plus the tick
// length. With a length of 50 and a previous time of 1000, a tick at 1051 has a difference of 1,
// which fits in the head; one at 1049 gives -1 and needs an explicit time.
void PutTicks(Writer& w, const Replay& replay, Long nPrevious) {
  const auto& ticks = replay.Inputs.Ticks;
  const std::uint32_t nLength = replay.Header.TickLength;
  for (std::size_t i = 0; i < ticks.size();) {
    const TickInput& t = ticks[i];
    // Subtracting as unsigned lets the clock wrap around without signed overflow; the cast back to
    // 32 bits then gives the short signed distance.
    const std::int64_t nDelta =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(t.Now) - static_cast<std::uint32_t>(nPrevious) - nLength);
    std::uint8_t nHead = (nDelta >= 0 && nDelta <= 2) ? static_cast<std::uint8_t>(nDelta) : TimeExplicit;
    if (!t.Before.Empty()) nHead |= HasBefore;
    if (!t.Mid.Empty()) nHead |= HasMid;
    if (nHead <= 2) {
      // Plain ticks at the same step: one head for up to 16 of them.
      int nRepeat = 0;
      Long nNow = t.Now;
      // Joins following ticks only while they have no keys and advance by exactly the same step.
      // With a length of 50, ticks at 51, 102 and 153 counted from 0 share difference 1 and two
      // repeats, giving the single byte 1 + (2 << 4) = 33.
      while (nRepeat < MaxRepeat && i + 1 + nRepeat < ticks.size()) {
        const TickInput& n = ticks[i + 1 + nRepeat];
        if (!n.Before.Empty() || !n.Mid.Empty() ||
            static_cast<std::uint32_t>(n.Now) - static_cast<std::uint32_t>(nNow) != nLength + nHead)
          break;
        nNow = n.Now;
        ++nRepeat;
      }
      w.Byte(static_cast<std::uint8_t>(nHead | (nRepeat << RepeatShift)));
      i += 1 + static_cast<std::size_t>(nRepeat);
      // The next difference counts from the last tick joined, not from the one that opened the
      // run.
      nPrevious = nNow;
      continue;
    }
    w.Byte(nHead);
    if ((nHead & 3) == TimeExplicit) w.Varint(ZigZag(nDelta));
    if (nHead & HasBefore) PutKeys(w, t.Before);
    if (nHead & HasMid) PutKeys(w, t.Mid);
    nPrevious = t.Now;
    ++i;
  }
}

// The inverse of PutTicks; nPrevious must be the same starting time the writer used, or every
// later time shifts with it.
bool GetTicks(Reader& r, Replay& out, std::uint32_t nTicks, Long nPrevious) {
  const std::uint32_t nLength = out.Header.TickLength;
  auto& ticks = out.Inputs.Ticks;
  while (ticks.size() < nTicks) {
    const std::size_t nAt = r.Offset();
    std::uint8_t nHead = 0;
    if (!r.Byte(nHead, "the ticks")) return false;
    const int nRepeat = nHead >> RepeatShift;
    const std::uint8_t nTime = nHead & 3;
    // The writer gives repeats only to plain ticks, so a repeat with a time or keys of its own is
    // refused, not interpreted.
    if (nRepeat > 0 && (nHead & (HasBefore | HasMid | TimeExplicit)) == TimeExplicit)
      return r.Fail("a repeated tick with an explicit time", nAt);
    if (nRepeat > 0 && (nHead & (HasBefore | HasMid)))
      return r.Fail("a repeated tick with keys", nAt);
    // Checked before the keys are read or a tick is stored, so a run cannot carry the list past
    // the announced count.
    if (ticks.size() + 1 + nRepeat > nTicks) return r.Fail("more ticks than the header says", nAt);
    std::int64_t nDelta = nTime;
    if (nTime == TimeExplicit) {
      std::uint64_t nZig = 0;
      if (!r.Varint(nZig, "a tick time")) return false;
      nDelta = UnZigZag(nZig);
      if (nDelta < INT32_MIN || nDelta > INT32_MAX) return r.Fail("a tick time out of range", nAt);
    }
    TickInput t;
    if ((nHead & HasBefore) && !GetKeys(r, t.Before)) return false;
    if ((nHead & HasMid) && !GetKeys(r, t.Mid)) return false;
    // Runs once for the tick itself and once per repeat, each time adding the same step to the
    // time just produced. Byte 33 at length 50 from 0 yields 51, 102 and 153 again.
    for (int k = 0; k <= nRepeat; ++k) {
      t.Now = static_cast<Long>(static_cast<std::uint32_t>(nPrevious) + nLength + static_cast<std::uint32_t>(nDelta));
      nPrevious = t.Now;
      ticks.push_back(t);
    }
  }
  return true;
}

}  // namespace

std::vector<std::uint8_t> EncodeReplay(const Replay& replay) {
  const ReplayHeader& h = replay.Header;
  Writer w;
  w.Raw(Magic, sizeof Magic);
  w.Le(ReplayFormatVersion, 2);
  const std::string strVersion = h.GameVersion.substr(0, MaxGameVersion);
  w.Byte(static_cast<std::uint8_t>(strVersion.size()));
  w.Raw(strVersion.data(), strVersion.size());
  w.Le(h.ContentHash, 8);
  w.Le(h.Seed, 8);
  // Codes missing at the end are filled with '0', the code for no member, so the field is always
  // four bytes.
  for (int i = 0; i < 4; ++i) w.Byte(static_cast<std::uint8_t>(i < static_cast<int>(h.Codes.size()) ? h.Codes[i] : '0'));
  w.Byte(h.Control[0]);
  w.Byte(h.Control[1]);
  w.Byte(h.Mode);
  w.Le(h.TickLength, 2);
  w.Le(replay.Start.Bytes.size(), 2);
  w.Raw(replay.Start.Bytes.data(), replay.Start.Bytes.size());
  w.Le(replay.Inputs.Ticks.size(), 4);
  // The first tick's time counts from 0.
  PutTicks(w, replay, 0);
  if (replay.Inputs.After.Empty()) w.Byte(0);
  else PutKeys(w, replay.Inputs.After);
  // No count is written: the reader works it out as the tick count divided by ReplayHashTicks,
  // rounded down, so Hashes must hold exactly that many.
  for (std::uint64_t nHash : replay.Hashes) w.Le(nHash, 8);
  w.Le(replay.FinalHash, 8);
  // The sum is computed before Le appends it, so it covers every byte ahead of itself.
  w.Le(XXH3_64bits(w.Bytes.data(), w.Bytes.size()), 8);
  return std::move(w.Bytes);
}

// On false, out may be partly filled, since fields are stored as they are read; use it only after
// true.
bool DecodeReplay(const std::uint8_t* pBytes, std::size_t nBytes, Replay& out, ReplayError& error) {
  out = Replay();
  Reader r(pBytes, nBytes, error);
  if (nBytes == 0) return r.Fail("the file is empty", 0);
  if (nBytes > MaxReplayBytes) return r.Fail("the file is larger than a replay can be", 0);
  // Take runs only when Need succeeded. For a file shorter than the magic, Need's message stands
  // and this one is dropped.
  if (!r.Need(sizeof Magic, "the header") || std::memcmp(r.Take(sizeof Magic), Magic, sizeof Magic) != 0)
    return r.Fail("not a tagfight replay (no TFREPLAY at its start)", 0);
  ReplayHeader& h = out.Header;
  std::uint64_t n = 0;
  std::size_t nAt = r.Offset();
  if (!r.Le(n, 2, "the header")) return false;
  h.FormatVersion = static_cast<std::uint16_t>(n);
  if (h.FormatVersion < OldestReplayFormatVersion || h.FormatVersion > ReplayFormatVersion)
    return r.Fail("replay format version " + std::to_string(n) + ", this game reads versions " +
                      std::to_string(OldestReplayFormatVersion) + " to " + std::to_string(ReplayFormatVersion),
                  nAt);
  nAt = r.Offset();
  std::uint8_t nVersionLength = 0;
  if (!r.Byte(nVersionLength, "the header")) return false;
  if (nVersionLength > MaxGameVersion) return r.Fail("a game version longer than 32 characters", nAt);
  if (!r.Need(nVersionLength, "the header")) return false;
  h.GameVersion.assign(reinterpret_cast<const char*>(r.Take(nVersionLength)), nVersionLength);
  if (!r.Le(h.ContentHash, 8, "the header") || !r.Le(h.Seed, 8, "the header")) return false;
  nAt = r.Offset();
  if (!r.Need(4, "the header")) return false;
  h.Codes.assign(reinterpret_cast<const char*>(r.Take(4)), 4);
  for (char c : h.Codes)
    if (!((c >= 'a' && c <= 'l') || c == '0')) return r.Fail("the character codes \"" + h.Codes + "\" are not a..l or 0", nAt);
  // Positions 0 and 2 hold the first fighter of each side, so "a0b0" passes while "0ab0" does not.
  if (h.Codes[0] == '0' || h.Codes[2] == '0') return r.Fail("a side without its first fighter", nAt);
  for (std::uint8_t& c : h.Control) {
    nAt = r.Offset();
    if (!r.Byte(c, "the header")) return false;
    if (c > 1) return r.Fail("a side's control is neither 0 nor 1", nAt);
  }
  nAt = r.Offset();
  if (!r.Byte(h.Mode, "the header")) return false;
  if (h.Mode > 4) return r.Fail("game mode " + std::to_string(h.Mode) + " is not 0..4", nAt);
  nAt = r.Offset();
  if (!r.Le(n, 2, "the header")) return false;
  h.TickLength = static_cast<std::uint16_t>(n);
  if (h.TickLength < 1 || h.TickLength > 10000) return r.Fail("a tick length of " + std::to_string(n) + " ms", nAt);
  nAt = r.Offset();
  if (!r.Le(n, 2, "the start state")) return false;
  // Version 1 starts lack the round fields. They are read at their shorter size and then extended,
  // so the rest of the game sees one format.
  const std::size_t nStateBytes = h.FormatVersion == 1 ? OneRoundStateBytes : FightStateBytes;
  if (n != nStateBytes)
    return r.Fail("a start state of " + std::to_string(n) + " bytes, not " + std::to_string(nStateBytes), nAt);
  if (!r.Need(nStateBytes, "the start state")) return false;
  const std::uint8_t* pStart = r.Take(nStateBytes);
  out.Start.Bytes.assign(pStart, pStart + nStateBytes);
  ExtendOneRoundState(out.Start);
  nAt = r.Offset();
  if (!r.Le(n, 4, "the tick count")) return false;
  if (n > MaxReplayTicks) return r.Fail(std::to_string(n) + " ticks, more than a replay may hold", nAt);
  const auto nTicks = static_cast<std::uint32_t>(n);
  // Each tick head covers at most 16 ticks; the hashes take 8 bytes each.
  const std::size_t nHashes = nTicks / ReplayHashTicks;
  // The least the rest can take: the tick heads rounded up, one byte for the closing keys, then
  // the hashes, the final hash and the check sum. For 100 ticks the heads and keys need 7 + 1 = 8
  // bytes. Refusing here avoids growing the tick list for a count the file cannot back.
  if ((nTicks + MaxRepeat) / (MaxRepeat + 1) + 1 + 8 * (nHashes + 2) > r.Left())
    return r.Fail(std::to_string(nTicks) + " ticks cannot fit in the rest of the file", nAt);
  if (!GetTicks(r, out, nTicks, 0)) return false;
  nAt = r.Offset();
  std::uint8_t nNone = 0;
  // Peeks without moving: a first byte of 0 can only be a count of zero, which GetKeys would
  // refuse.
  if (r.Left() >= 1 && pBytes[r.Offset()] == 0) {
    r.Byte(nNone, "the keys after the last tick");
  } else if (!GetKeys(r, out.Inputs.After)) {
    return false;
  }
  // Covers the hashes, the final hash and the check sum together, which is why the reads below
  // ignore their results.
  if (!r.Need(8 * (nHashes + 2), "the state hashes")) return false;
  for (std::size_t i = 0; i < nHashes; ++i) {
    std::uint64_t nHash = 0;
    r.Le(nHash, 8, "the state hashes");
    out.Hashes.push_back(nHash);
  }
  r.Le(out.FinalHash, 8, "the state hashes");
  const std::size_t nSumAt = r.Offset();
  std::uint64_t nSum = 0;
  r.Le(nSum, 8, "the check sum");
  if (r.Left() != 0) return r.Fail(std::to_string(r.Left()) + " bytes after the end of the replay", r.Offset());
  // Compared last, so damage that breaks the structure is reported at its own place, and this
  // catches what still parses.
  if (nSum != XXH3_64bits(pBytes, nSumAt)) return r.Fail("the check sum does not match: the file is damaged", nSumAt);
  return true;
}

bool ReadReplayFile(const std::string& strPath, Replay& out, std::string& strError) {
  std::vector<std::uint8_t> bytes;
  FileFault eFault = FileFault::None;
  std::string strFault;
  if (!ReadGameFile(strPath, MaxReplayBytes, bytes, eFault, strFault)) {
    strError = strPath + ": " + strFault;
    return false;
  }
  ReplayError error;
  if (!DecodeReplay(bytes.data(), bytes.size(), out, error)) {
    // The offset counts from the start of the file, so an unsupported format version is reported
    // at byte 8, right after the magic.
    strError = strPath + " byte " + std::to_string(error.Offset) + ": " + error.What;
    return false;
  }
  return true;
}

// The whole replay is encoded in memory before any file is touched; the second path, ending in
// .part, lies beside the target.
bool WriteReplayFile(const std::string& strPath, const Replay& replay, std::string& strError) {
  const std::vector<std::uint8_t> bytes = EncodeReplay(replay);
  return WriteFileAtomically(strPath, strPath + ".part", bytes.data(), bytes.size(), strError);
}
