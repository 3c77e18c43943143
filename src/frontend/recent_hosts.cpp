// The online screen's last addresses: read bounded and cleaned, written
// atomically.
#include "frontend/recent_hosts.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "base/atomic_file.h"
#include "frontend/online_screen.h"
#include "net/rooms_protocol.h"

namespace {

constexpr const char* RoomPrefix = "room ";

// Both the reader and the writer pass lines through this test, so what RememberHost accepts is
// also kept by the next ReadRecentHosts. The parsed code itself is dropped here.
bool RecentEntry(const std::string& strLine) {
  std::string strCode;
  return ValidJoinAddress(strLine) || RecentRoomCode(strLine, strCode);
}

}  // namespace

std::string RecentRoomLine(const std::string& strCode) { return RoomPrefix + strCode; }

// strCode may be filled even when the answer is false (a lower-case code parses but is refused),
// so callers must go by the return value.
bool RecentRoomCode(const std::string& strLine, std::string& strCode) {
  RoomCode code{};
  // rfind from position 0 can match only at the start, which makes it a prefix test. The exact
  // length is checked before the parse, so nothing may trail the code.
  if (strLine.rfind(RoomPrefix, 0) != 0 || strLine.size() != std::string(RoomPrefix).size() + RoomCodeLength ||
      !ParseRoomCode(strLine.substr(std::string(RoomPrefix).size()), code))
    return false;
  strCode = RoomCodeText(code);
  // Only the upper-case form is the list's.
  return strLine.substr(std::string(RoomPrefix).size()) == strCode;
}

std::vector<std::string> ReadRecentHosts(const std::string& strFile) {
  std::vector<std::string> hosts;
  if (strFile.empty()) return hosts;
  std::ifstream in(strFile, std::ios::binary);
  if (!in) return hosts;
  std::string strText(MostRecentHostsBytes, '\0');
  // A file shorter than the buffer makes this read fail, yet gcount still tells how much arrived,
  // and the text is cut to that.
  in.read(strText.data(), static_cast<std::streamsize>(strText.size()));
  strText.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
  std::size_t nStart = 0;
  while (nStart < strText.size() && hosts.size() < MostRecentHosts) {
    std::size_t nEnd = strText.find('\n', nStart);
    // A last line cut by the bound is no address.
    if (nEnd == std::string::npos && strText.size() == MostRecentHostsBytes) break;
    if (nEnd == std::string::npos) nEnd = strText.size();
    std::string strLine = strText.substr(nStart, nEnd - nStart);
    if (!strLine.empty() && strLine.back() == '\r') strLine.pop_back();
    // After a last line without a newline this steps past the end of the text, which ends the
    // loop.
    nStart = nEnd + 1;
    if (RecentEntry(strLine) && std::find(hosts.begin(), hosts.end(), strLine) == hosts.end())
      hosts.push_back(strLine);
  }
  return hosts;
}

bool RememberHost(const std::string& strFile, const std::string& strEntry, std::string& strError) {
  // With no file, or an entry the list would not take, nothing is written and that counts as
  // success.
  if (strFile.empty() || !RecentEntry(strEntry)) return true;
  std::vector<std::string> hosts = ReadRecentHosts(strFile);
  // Taking the equal entry out before inserting moves it to the front. A new entry on a full list
  // makes eleven, and the resize drops the oldest.
  hosts.erase(std::remove(hosts.begin(), hosts.end(), strEntry), hosts.end());
  hosts.insert(hosts.begin(), strEntry);
  if (hosts.size() > MostRecentHosts) hosts.resize(MostRecentHosts);
  std::string strText;
  for (const std::string& strHost : hosts) strText += strHost + "\n";
  const std::size_t nSlash = strFile.rfind('/');
  if (nSlash != std::string::npos && nSlash > 0 && !MakeFolders(strFile.substr(0, nSlash), strError)) return false;
  // The process id in the temporary name keeps two running games from writing the same temporary
  // file.
  return WriteFileAtomically(strFile, strFile + ".tmp" + std::to_string(::getpid()), strText.data(), strText.size(),
                             strError);
}
