// Port mapping: a host asks the home router to forward its UDP port from the
// router's public address (PCP, then NAT-PMP, then UPnP IGD), in the background, and
// takes the mapping away again when it stops hosting or the game ends.
//
// The router's answers are read by a helper process of the game itself
// (RunPortMappingHelper, started as "tagfight --port-mapping-helper PORT"):
// whatever a router sends, it cannot crash or stall the game, and the helper
// removes the mapping as soon as its pipe to the game closes, however the
// game ends. The helper reports one line, which the game checks again.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>

// Longest time the game waits for the router's word.
constexpr int PortMappingWaitMs = 3000;
// The internal option that starts the helper.
constexpr const char* PortMappingHelperOption = "--port-mapping-helper";

struct PortMappingStatus {
  enum class State { Off, Asking, Mapped, None };
  State What = State::Off;
  std::string Via;      // Mapped: "pcp", "natpmp" or "upnp"
  std::string Address;  // Mapped: the router's public IPv4 address, dotted
  std::uint16_t Port = 0;  // Mapped: the public UDP port
  std::string Reason;   // None: why not, for the player
};

// The helper's report line, checked: "mapped VIA ADDRESS PORT" or
// "none REASON" (REASON printable ASCII, at most 80 bytes). False for
// anything else.
bool ParsePortMappingReport(const std::string& strLine, PortMappingStatus& status);
// The report line for a status (the helper's side of the above).
std::string FormatPortMappingReport(const PortMappingStatus& status);
// A dotted IPv4 address, four numbers 0..255 without leading zeros.
bool ValidDottedAddress(const std::string& strAddress);

class PortMapping {
 public:
  PortMapping() = default;
  PortMapping(const PortMapping&) = delete;
  PortMapping& operator=(const PortMapping&) = delete;
  ~PortMapping() { Stop(); }

  // Starts asking for UDP port nPort through the helper program strProgram
  // (the game itself); false with the reason in the status when it cannot.
  bool Start(const std::string& strProgram, std::uint16_t nPort);
  // Reads the helper's report without waiting; true when the status changed.
  // After PortMappingWaitMs without one, the status is None.
  bool Poll();
  const PortMappingStatus& Status() const { return m_Status; }
  // Takes the mapping away: the helper's pipe is closed, and it is given a
  // moment (bounded) to tell the router.
  void Stop();

 private:
  // Closes the helper's pipe (it takes any mapping away then) without
  // waiting: its end is collected later.
  void LetGo();
  void Collect();
  PortMappingStatus m_Status;
  pid_t m_Pid = -1;
  int m_nToHelper = -1, m_nFromHelper = -1;
  std::string m_strReport;
  std::chrono::steady_clock::time_point m_Started;
};

// The helper's main: argv[1] is PortMappingHelperOption, argv[2] the port.
// Asks the router, writes its report line on stdout, keeps the mapping
// (renewing it) until stdin closes, then removes it. Returns the exit status.
int RunPortMappingHelper(int argc, char** argv);

// How a way of asking is said: "PCP", "NAT-PMP", "UPnP".
std::string PortMappingViaName(const std::string& strVia);
// The status as the waiting screen and the terminal say it.
std::string PortMappingText(const PortMappingStatus& status);
