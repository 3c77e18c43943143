// The game's side of port mapping: the helper process started and watched,
// its one report line read without waiting and checked, the helper's pipe
// closed to take the mapping away.
#include "net/port_mapping.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

// Runs the game's half of port mapping as a small state machine over one child process and two
// pipes. Start spawns the helper and sets the status to Asking; Poll, called again and again,
// drains the report pipe until a line, an end of file, overlong text or the time limit settles the
// status. The other pipe carries no data: holding its write end open keeps the mapping, and
// closing it asks the helper to drop it. The helper writes its line with the formatter here, so
// formatter and parser must change together.
extern char** environ;

namespace {

// Longest report line the game reads; a longer one is refused.
constexpr std::size_t MaxReportBytes = 160;
constexpr std::size_t MaxReasonBytes = 80;
// How long the game waits for the helper to take the mapping away.
constexpr int StopWaitMs = 1500;

// Takes plain decimal 1..65535 and leaves nPort alone on failure. Five digits at most keep nValue
// within 99999, so it cannot overflow: "7370" passes, "07370", "0" and "70000" fail.
bool ParsePort(const std::string& strText, std::uint16_t& nPort) {
  if (strText.empty() || strText.size() > 5 || strText[0] == '0') return false;
  unsigned nValue = 0;
  for (char c : strText) {
    if (c < '0' || c > '9') return false;
    nValue = nValue * 10 + static_cast<unsigned>(c - '0');
  }
  if (nValue == 0 || nValue > 65535) return false;
  nPort = static_cast<std::uint16_t>(nValue);
  return true;
}

// The -1 makes a second call harmless and lets Poll see that the helper was let go.
void CloseFd(int& nFd) {
  if (nFd >= 0) close(nFd);
  nFd = -1;
}

}  // namespace

bool ValidDottedAddress(const std::string& strAddress) {
  if (strAddress.empty() || strAddress.size() > 15) return false;
  int nParts = 0;
  std::size_t nAt = 0;
  // The bound includes the size so that a trailing dot gives one last empty part, which is
  // refused: in "1.2.3." nAt reaches 6, the size. Otherwise the last part leaves nAt one past the
  // size and the loop ends.
  while (nAt <= strAddress.size()) {
    std::size_t nEnd = strAddress.find('.', nAt);
    if (nEnd == std::string::npos) nEnd = strAddress.size();
    const std::string strPart = strAddress.substr(nAt, nEnd - nAt);
    if (strPart.empty() || strPart.size() > 3 || (strPart.size() > 1 && strPart[0] == '0')) return false;
    int nValue = 0;
    for (char c : strPart) {
      if (c < '0' || c > '9') return false;
      nValue = nValue * 10 + (c - '0');
    }
    if (nValue > 255 || ++nParts > 4) return false;
    nAt = nEnd + 1;
  }
  return nParts == 4;
}

bool ParsePortMappingReport(const std::string& strLine, PortMappingStatus& status) {
  if (strLine.size() > MaxReportBytes) return false;
  if (strLine.rfind("none ", 0) == 0) {
    const std::string strReason = strLine.substr(5);
    if (strReason.empty() || strReason.size() > MaxReasonBytes) return false;
    for (unsigned char c : strReason)
      if (c < 0x20 || c >= 0x7F) return false;
    status = PortMappingStatus{};
    status.What = PortMappingStatus::State::None;
    status.Reason = strReason;
    return true;
  }
  // "mapped VIA ADDRESS PORT", single spaces.
  std::vector<std::string> words;
  std::size_t nAt = 0;
  // Five words, one more than a valid line has, are enough to notice extra text. A doubled space
  // gives an empty word, which fails the checks below.
  while (nAt <= strLine.size() && words.size() < 5) {
    std::size_t nEnd = strLine.find(' ', nAt);
    if (nEnd == std::string::npos) nEnd = strLine.size();
    words.push_back(strLine.substr(nAt, nEnd - nAt));
    nAt = nEnd + 1;
  }
  // Filled apart from status, so a line refused halfway leaves the caller's status as it was.
  PortMappingStatus mapped;
  mapped.What = PortMappingStatus::State::Mapped;
  if (words.size() != 4 || words[0] != "mapped" || (words[1] != "upnp" && words[1] != "natpmp" && words[1] != "pcp") ||
      !ValidDottedAddress(words[2]) || !ParsePort(words[3], mapped.Port))
    return false;
  mapped.Via = words[1];
  mapped.Address = words[2];
  status = mapped;
  return true;
}

std::string FormatPortMappingReport(const PortMappingStatus& status) {
  if (status.What == PortMappingStatus::State::Mapped)
    return "mapped " + status.Via + " " + status.Address + " " + std::to_string(status.Port);
  // Cut and cleaned to what the parser accepts, which also refuses an empty reason.
  std::string strReason = status.Reason.substr(0, MaxReasonBytes);
  for (char& c : strReason)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) c = '?';
  return "none " + (strReason.empty() ? std::string("no mapping") : strReason);
}

std::string PortMappingViaName(const std::string& strVia) {
  return strVia == "upnp" ? "UPnP" : strVia == "pcp" ? "PCP" : "NAT-PMP";
}

std::string PortMappingText(const PortMappingStatus& status) {
  switch (status.What) {
    case PortMappingStatus::State::Off: return "port mapping off";
    case PortMappingStatus::State::Asking: return "asking the router...";
    case PortMappingStatus::State::Mapped:
      return "public address " + status.Address + ":" + std::to_string(status.Port) + " (" +
             PortMappingViaName(status.Via) + ")";
    case PortMappingStatus::State::None: return "no mapping (" + status.Reason + ")";
  }
  return "";
}

bool PortMapping::Start(const std::string& strProgram, std::uint16_t nPort) {
  // Ends any earlier helper first, so one child at most is tracked; this can block for about
  // StopWaitMs.
  Stop();
  m_Status = PortMappingStatus{};
  m_strReport.clear();
  auto Fail = [this](const std::string& strWhy) {
    m_Status.What = PortMappingStatus::State::None;
    m_Status.Reason = strWhy;
    CloseFd(m_nToHelper);
    CloseFd(m_nFromHelper);
    return false;
  };
  int toHelper[2], fromHelper[2];
  // Close-on-exec keeps other children of the game from inheriting an end: a stray copy of the
  // write end would hide the close from the helper.
  if (pipe2(toHelper, O_CLOEXEC) != 0) return Fail(std::string("no pipe: ") + std::strerror(errno));
  // Non-blocking, so that Poll's read returns EAGAIN instead of stalling the game.
  if (pipe2(fromHelper, O_CLOEXEC | O_NONBLOCK) != 0) {
    close(toHelper[0]);
    close(toHelper[1]);
    return Fail(std::string("no pipe: ") + std::strerror(errno));
  }
  m_nToHelper = toHelper[1];
  m_nFromHelper = fromHelper[0];
  // The helper reads the game's end from stdin and reports on stdout; it
  // gets no other file of the game (stderr is /dev/null), and the signals back at their defaults
  // and unblocked (the game's threads block its stop signals).
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The copies made by dup2 lose close-on-exec, so the helper keeps 0 and 1.
  posix_spawn_file_actions_adddup2(&actions, toHelper[0], 0);
  posix_spawn_file_actions_adddup2(&actions, fromHelper[1], 1);
  // The libraries' own complaints are not the player's concern.
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  std::string strName = "tagfight", strOption = PortMappingHelperOption, strPort = std::to_string(nPort);
  char* argv[] = {strName.data(), strOption.data(), strPort.data(), nullptr};
  int nError = posix_spawn(&m_Pid, strProgram.c_str(), &actions, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // The helper's ends are dropped whether or not it started. If the game kept fromHelper[1], read
  // would never see end of file after the helper died.
  close(toHelper[0]);
  close(fromHelper[1]);
  if (nError != 0) {
    m_Pid = -1;
    return Fail(std::string("the helper cannot start: ") + std::strerror(nError));
  }
  m_Started = std::chrono::steady_clock::now();
  m_Status.What = PortMappingStatus::State::Asking;
  return true;
}

bool PortMapping::Poll() {
  if (m_Status.What != PortMappingStatus::State::Asking) {
    if (m_nToHelper < 0) Collect();  // a helper let go ends by itself
    return false;
  }
  char buffer[64];
  for (;;) {
    ssize_t nRead = read(m_nFromHelper, buffer, sizeof buffer);
    if (nRead > 0) {
      // A line may come in pieces, over several calls.
      m_strReport.append(buffer, static_cast<std::size_t>(nRead));
      std::size_t nEnd = m_strReport.find('\n');
      if (nEnd != std::string::npos) {
        PortMappingStatus status;
        if (ParsePortMappingReport(m_strReport.substr(0, nEnd), status)) {
          m_Status = status;
        } else {
          m_Status.What = PortMappingStatus::State::None;
          m_Status.Reason = "the router's answer cannot be used";
        }
        // A mapped helper keeps its pipe, as it must go on holding the mapping.
        if (m_Status.What != PortMappingStatus::State::Mapped) LetGo();
        return true;
      }
      // Checked after each read, so the text held never passes 160 + 64 = 224 bytes.
      if (m_strReport.size() > MaxReportBytes) break;
      continue;
    }
    if (nRead < 0 && errno == EINTR) continue;
    if (nRead < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // The time limit counts only once the pipe is empty, so a late report already waiting there
      // is still taken.
      if (std::chrono::steady_clock::now() - m_Started < std::chrono::milliseconds(PortMappingWaitMs)) return false;
      m_Status.What = PortMappingStatus::State::None;
      m_Status.Reason = "no answer from the router in 3 s";
      LetGo();
      return true;
    }
    break;  // the helper ended without a word, or said too much
  }
  m_Status.What = PortMappingStatus::State::None;
  m_Status.Reason = "the router's answer cannot be used";
  LetGo();
  return true;
}

void PortMapping::LetGo() {
  CloseFd(m_nToHelper);
  CloseFd(m_nFromHelper);
  Collect();
}

void PortMapping::Collect() {
  // A helper still running leaves m_Pid set for a later try. Once collected it must become -1,
  // since the system may reuse the number and Stop would kill a stranger.
  if (m_Pid >= 0 && waitpid(m_Pid, nullptr, WNOHANG) == m_Pid) m_Pid = -1;
}

void PortMapping::Stop() {
  CloseFd(m_nToHelper);
  CloseFd(m_nFromHelper);
  if (m_Pid < 0) return;
  // The closed pipe tells the helper to take the mapping away; it has a
  // moment for that, and is ended after it.
  for (int n = 0; n < StopWaitMs / 10; ++n) {
    if (waitpid(m_Pid, nullptr, WNOHANG) == m_Pid) {
      m_Pid = -1;
      return;
    }
    // 150 rounds of 10 ms make up StopWaitMs.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The helper ignores SIGTERM, so only SIGKILL is sure to end it; the wait after it then leaves
  // no zombie.
  kill(m_Pid, SIGKILL);
  waitpid(m_Pid, nullptr, 0);
  m_Pid = -1;
}
