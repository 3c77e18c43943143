// PCP MAP requests and the checking reader of their answers.
#include "net/port_mapping_pcp.h"

#include <algorithm>

namespace {

constexpr std::uint8_t PcpVersion = 2, NatPmpVersion = 0;
constexpr std::uint8_t OpMap = 1, AnswerBit = 0x80;
constexpr std::uint8_t ProtocolUdp = 17;
constexpr std::size_t HeaderBytes = 24;
// A NAT-PMP answer: version 0, opcode 128 + the request's, a 16-bit result.
constexpr std::uint16_t NatPmpUnsupportedVersion = 1;
constexpr std::uint8_t PcpUnsupportedVersion = 1;

void Put16(std::vector<std::uint8_t>& out, std::size_t nAt, std::uint32_t n) {
  out[nAt] = static_cast<std::uint8_t>(n >> 8);
  out[nAt + 1] = static_cast<std::uint8_t>(n);
}
void Put32(std::vector<std::uint8_t>& out, std::size_t nAt, std::uint32_t n) {
  Put16(out, nAt, n >> 16);
  Put16(out, nAt + 2, n & 0xffff);
}
std::uint16_t Get16(const std::uint8_t* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }
std::uint32_t Get32(const std::uint8_t* p) {
  return (static_cast<std::uint32_t>(Get16(p)) << 16) | Get16(p + 2);
}
// An IPv4 address in the IPv6 form PCP carries: ::ffff:a.b.c.d.
void PutMapped(std::vector<std::uint8_t>& out, std::size_t nAt, std::uint32_t nAddress) {
  out[nAt + 10] = out[nAt + 11] = 0xff;
  Put32(out, nAt + 12, nAddress);
}
bool GetMapped(const std::uint8_t* p, std::uint32_t& nAddress) {
  if (!std::all_of(p, p + 10, [](std::uint8_t b) { return b == 0; }) || p[10] != 0xff || p[11] != 0xff) return false;
  nAddress = Get32(p + 12);
  return true;
}

// The options after the MAP fields: each a code, a reserved byte, a length
// and that many bytes padded to four, all inside the message.
bool OptionsFit(const std::uint8_t* p, std::size_t nSize) {
  std::size_t nAt = 0;
  while (nAt < nSize) {
    if (nSize - nAt < 4) return false;
    const std::size_t nLength = Get16(p + nAt + 2), nPadded = (nLength + 3) / 4 * 4;
    if (nPadded > nSize - nAt - 4) return false;
    nAt += 4 + nPadded;
  }
  return true;
}

}  // namespace

std::vector<std::uint8_t> EncodePcpMapRequest(const PcpMapRequest& request) {
  std::vector<std::uint8_t> out(PcpMapBytes, 0);
  out[0] = PcpVersion;
  out[1] = OpMap;
  Put32(out, 4, request.Lifetime);
  PutMapped(out, 8, request.Client);
  std::copy(request.Nonce.begin(), request.Nonce.end(), out.begin() + HeaderBytes);
  out[HeaderBytes + 12] = ProtocolUdp;
  Put16(out, HeaderBytes + 16, request.InternalPort);
  Put16(out, HeaderBytes + 18, request.SuggestedPort);
  // No external address suggested: the IPv4 form of 0.0.0.0.
  PutMapped(out, HeaderBytes + 20, 0);
  return out;
}

PcpMapAnswer ReadPcpMapAnswer(const std::uint8_t* pData, std::size_t nSize, const PcpMapRequest& request) {
  PcpMapAnswer answer;
  if (pData == nullptr || nSize < 4) return answer;
  // A router of NAT-PMP only says so in NAT-PMP's words.
  if (pData[0] == NatPmpVersion) {
    if (nSize <= 16 && pData[1] == (AnswerBit | OpMap) && Get16(pData + 2) == NatPmpUnsupportedVersion)
      answer.What = PcpMapAnswer::Kind::OnlyNatPmp;
    return answer;
  }
  if (nSize < HeaderBytes || nSize > PcpMostBytes || nSize % 4 != 0 || pData[0] != PcpVersion ||
      pData[1] != (AnswerBit | OpMap))
    return answer;
  const std::uint8_t nResult = pData[3];
  // A router that speaks another version may answer with the header alone.
  if (nResult == PcpUnsupportedVersion) {
    answer.What = PcpMapAnswer::Kind::Refused;
    answer.Result = nResult;
    return answer;
  }
  if (nSize < PcpMapBytes || !OptionsFit(pData + PcpMapBytes, nSize - PcpMapBytes)) return answer;
  // The router answers this very request: the same nonce, protocol and port.
  const std::uint8_t* pMap = pData + HeaderBytes;
  if (!std::equal(request.Nonce.begin(), request.Nonce.end(), pMap) || pMap[12] != ProtocolUdp ||
      Get16(pMap + 16) != request.InternalPort)
    return answer;
  if (nResult != 0) {
    answer.What = PcpMapAnswer::Kind::Refused;
    answer.Result = nResult;
    return answer;
  }
  answer.Lifetime = Get32(pData + 4);
  answer.Epoch = Get32(pData + 8);
  // A removal's answer: the mapping is gone.
  if (request.Lifetime == 0) {
    if (answer.Lifetime == 0) answer.What = PcpMapAnswer::Kind::Mapped;
    return answer;
  }
  answer.ExternalPort = Get16(pMap + 18);
  if (!GetMapped(pMap + 20, answer.ExternalAddress) || answer.Lifetime == 0 || answer.ExternalPort == 0 ||
      answer.ExternalAddress == 0)
    return answer;
  answer.What = PcpMapAnswer::Kind::Mapped;
  return answer;
}

std::string PcpResultText(std::uint8_t nResult) {
  static const char* const texts[] = {"success",
                                      "unsupported version",
                                      "not authorised",
                                      "malformed request",
                                      "unsupported opcode",
                                      "unsupported option",
                                      "malformed option",
                                      "network failure",
                                      "no resources",
                                      "unsupported protocol",
                                      "user over quota",
                                      "cannot provide the external port",
                                      "address mismatch",
                                      "excessive remote peers"};
  if (nResult < sizeof texts / sizeof texts[0]) return texts[nResult];
  return "result " + std::to_string(nResult);
}
