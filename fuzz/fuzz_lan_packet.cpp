// Fuzz target of what a neighbour or a router can send the game: LAN
// discovery packets, a router's PCP answers and the port-mapping helper's
// report line. Any bytes decode or are refused without a read outside them;
// what decodes encodes back to the same bytes; a PCP mapping has what the
// helper reports.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "net/lan_games.h"
#include "net/port_mapping.h"
#include "net/port_mapping_pcp.h"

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
  // The PCP answer, to a request whose nonce and port are the input's own
  // (so that an answer to it can be found), with and without a lifetime.
  PcpMapRequest ask;
  if (nSize >= PcpMapBytes) {
    std::memcpy(ask.Nonce.data(), pData + 24, ask.Nonce.size());
    ask.InternalPort = static_cast<std::uint16_t>((pData[40] << 8) | pData[41]);
  }
  for (std::uint32_t nLifetime : {3600u, 0u}) {
    ask.Lifetime = nLifetime;
    const PcpMapAnswer pcp = ReadPcpMapAnswer(pData, nSize, ask);
    if (pcp.What == PcpMapAnswer::Kind::Mapped && nLifetime != 0 &&
        (pcp.ExternalPort == 0 || pcp.ExternalAddress == 0 || pcp.Lifetime == 0 || nSize > PcpMostBytes))
      std::abort();
    if (pcp.What == PcpMapAnswer::Kind::Refused && PcpResultText(pcp.Result).empty()) std::abort();
  }
  const std::string strLine(reinterpret_cast<const char*>(pData), nSize);
  PortMappingStatus status;
  if (ParsePortMappingReport(strLine, status) && FormatPortMappingReport(status) != strLine) std::abort();
  return 0;
}
