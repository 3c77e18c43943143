// PCP's MAP request and its answer: the port-mapping helper asks a router
// for a UDP port with these first (then NAT-PMP, then UPnP IGD). Pure
// encoding and checking; the helper sends and waits.
//
// A request is 60 bytes: version 2, opcode MAP, the lifetime asked for, this
// machine's address (IPv4 in IPv6 form), then the mapping's nonce, the
// protocol (UDP), the internal port and the external port and address
// suggested. An answer is checked whole before any field is trusted: its
// size, version, opcode, result, that it answers this very request (nonce,
// protocol, port) and that every option after it stays inside it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr std::uint16_t PcpServerPort = 5351;
constexpr std::size_t PcpMapBytes = 60;
// The largest PCP message.
constexpr std::size_t PcpMostBytes = 1100;

using PcpNonce = std::array<std::uint8_t, 12>;

struct PcpMapRequest {
  std::uint32_t Client = 0;  // this machine's IPv4 address as the router sees it, host order
  PcpNonce Nonce{};
  std::uint16_t InternalPort = 0;
  std::uint16_t SuggestedPort = 0;  // 0: any
  std::uint32_t Lifetime = 0;       // seconds; 0 takes the mapping away
};
std::vector<std::uint8_t> EncodePcpMapRequest(const PcpMapRequest& request);

struct PcpMapAnswer {
  enum class Kind {
    Invalid,       // not an answer to this request: ignored
    OnlyNatPmp,    // a NAT-PMP router's "unsupported version": ask it with NAT-PMP
    Refused,       // the router says no (Result)
    Mapped,        // the mapping (ExternalAddress, ExternalPort, Lifetime)
  };
  Kind What = Kind::Invalid;
  std::uint8_t Result = 0;
  std::uint32_t Lifetime = 0, Epoch = 0;
  std::uint32_t ExternalAddress = 0;  // host order
  std::uint16_t ExternalPort = 0;
};
// Reads bytes as the answer to request. A Mapped answer to a request with a
// lifetime has a lifetime, an external port and an IPv4 address; to one of
// lifetime 0 (a removal) it says the mapping is gone (lifetime 0).
PcpMapAnswer ReadPcpMapAnswer(const std::uint8_t* pData, std::size_t nSize, const PcpMapRequest& request);

// The reason of a result code, for the player.
std::string PcpResultText(std::uint8_t nResult);
