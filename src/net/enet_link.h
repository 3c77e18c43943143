// The real network link over UDP (ENet): a host that listens for peers, or a
// guest that connects to one host. Channel 0 is reliable and ordered, channel
// 1 unsequenced. Used by the online front end; the tests use it over
// loopback only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/link.h"

// Listens on UDP port nPort of strBindAddress ("" for every address of this
// machine; port 0: any free port, reported in nBoundPort) for up to
// nMaxPeers peers; null with strError when the port cannot be opened.
std::unique_ptr<NetLink> ListenEnet(const std::string& strBindAddress, std::uint16_t nPort, int nMaxPeers,
                                    std::string& strError, std::uint16_t* pBoundPort = nullptr);
// Starts connecting to strHost (a name or an IPv4 address) at nPort; the
// host is peer 0, and a Connected event follows when it answers. Null with
// strError when the name does not resolve or is an IPv6 address.
std::unique_ptr<NetLink> ConnectEnet(const std::string& strHost, std::uint16_t nPort, std::string& strError);

// Splits "HOST[:PORT]" (PORT 1..65535, default nDefaultPort), also
// "[IPV6]:PORT", "[IPV6]" and a bare IPv6 literal; false when the text is
// no such address. (An IPv6 address parses, and connecting to it fails with
// a clear reason: ENet 1.3 speaks IPv4 only.)
bool ParseNetAddress(const std::string& strText, std::uint16_t nDefaultPort, std::string& strHost, std::uint16_t& nPort);
bool IsIpv6Address(const std::string& strHost);

// This machine's IPv4 addresses other than loopback, for the waiting screen.
std::vector<std::string> LocalAddresses();
