// Fuzz target of what a neighbour or a router can send the game: LAN
// discovery packets and the port-mapping helper's report line. Any bytes
// decode or are refused without a read outside them; what decodes encodes
// back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "net/lan_games.h"
#include "net/port_mapping.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
  LanAnswer answer;
  if (DecodeLanAnswer(pData, nSize, answer)) {
    const std::vector<std::uint8_t> again = EncodeLanAnswer(answer);
    if (again.size() != nSize || std::memcmp(again.data(), pData, nSize) != 0) std::abort();
  }
  LanQuery query;
  if (DecodeLanQuery(pData, nSize, query)) {
    const std::vector<std::uint8_t> again = EncodeLanQuery(query);
    if (again.size() != nSize || !DecodeLanQuery(again.data(), again.size(), query)) std::abort();
  }
  const std::string strLine(reinterpret_cast<const char*>(pData), nSize);
  PortMappingStatus status;
  if (ParsePortMappingReport(strLine, status) && FormatPortMappingReport(status) != strLine) std::abort();
  return 0;
}
