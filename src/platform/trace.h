// The run's trace: one JSON object per line, each with the game time "t" in
// milliseconds and the event name "ev" (--trace FILE). Every subsystem writes
// its events through one Trace; without --trace nothing is written.
#pragma once

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

class Trace {
 public:
  // fnClock gives the game time in milliseconds since the program started.
  explicit Trace(std::function<long long()> fnClock = nullptr) : m_fnClock(std::move(fnClock)) {}
  ~Trace();
  Trace(const Trace&) = delete;
  Trace& operator=(const Trace&) = delete;

  bool Open(const std::string& strPath);  // false when the file cannot be written
  const std::string& OpenFault() const { return m_strOpenFault; }  // why Open failed
  // Flushes and closes the file; a failure goes to the failure sink.
  void Close();
  // Told the file and errno of the first write that fails; the trace then
  // writes nothing more.
  void SetFailureSink(std::function<void(const std::string&, int)> fnFailed) { m_fnFailed = std::move(fnFailed); }
  bool Enabled() const { return m_pFile != nullptr && !m_bMuted; }
  // While muted nothing is written (ticks run again without output).
  void SetMuted(bool bMuted) { m_bMuted = bMuted; }
  bool Muted() const { return m_bMuted; }
  void SetClock(std::function<long long()> fnClock) { m_fnClock = std::move(fnClock); }

  // A field of an event: name and its JSON text (already encoded).
  using Field = std::pair<const char*, std::string>;
  void Event(const char* szEvent, std::initializer_list<Field> fields);

  // JSON encoders for field values.
  static std::string Num(long long nValue) { return std::to_string(nValue); }
  static std::string Str(const std::string& strValue);
  static std::string Bool(bool bValue) { return bValue ? "true" : "false"; }

 private:
  void Failed(int nError);

  std::function<long long()> m_fnClock;
  std::function<void(const std::string&, int)> m_fnFailed;
  std::FILE* m_pFile = nullptr;
  std::string m_strPath;
  std::string m_strOpenFault;
  bool m_bMuted = false;
};
