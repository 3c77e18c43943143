// The port-mapping helper process: asks the router on the default route with
// PCP, then NAT-PMP, then UPnP IGD, for the game's UDP port; reports one line; keeps
// the mapping until the game's pipe closes, then removes it. Everything a
// router says is read here, in a process of its own with a bounded life
// before its report, so that no answer can crash or stall the game.
#include <arpa/inet.h>
#include <miniupnpc/miniupnpc.h>
#include <miniupnpc/upnpcommands.h>
#include <natpmp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/random.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "net/port_mapping.h"
#include "net/port_mapping_pcp.h"

#if defined(__SANITIZE_ADDRESS__)
#define HELPER_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HELPER_UNDER_ASAN 1
#endif
#endif
#ifndef HELPER_UNDER_ASAN
#define HELPER_UNDER_ASAN 0
#endif

namespace {

using Clock = std::chrono::steady_clock;

// Lease asked for; the helper renews it at half of it while the game runs.
constexpr int LeaseSeconds = 3600;
// A life bound before the report (seconds): the game gives up after 3 s, and
// a helper still inside a router's answer then ends here.
constexpr unsigned AskLifeSeconds = PortMappingWaitMs / 1000 + 2;
// Time to take a mapping away.
constexpr unsigned RemoveLifeSeconds = 3;
// The helper's address space (it needs about 35 MiB).
constexpr rlim_t HelperMemoryBytes = 256ull << 20;
// The shares of the wait that PCP, and then NAT-PMP, have (from the start)
// before the next is asked. A router of NAT-PMP only answers PCP at once
// with "unsupported version".
constexpr int PcpBudgetMs = 700, NatPmpBudgetMs = 1500;
// PCP's request is sent again this often while no answer comes.
constexpr int PcpResendMs = 250;
// Renewals come at half the lease the router gave, but not more often.
constexpr int LeastRenewSeconds = 30;

int MsLeft(Clock::time_point deadline) {
  auto n = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return n > 0 ? static_cast<int>(n) : 0;
}

struct Mapping {
  PortMappingStatus Status;
  int RenewSeconds = LeaseSeconds / 2;
  std::string Refusal;  // why a router that answered said no
  // PCP (on the socket libnatpmp opens to the gateway)
  bool Pcp = false;
  natpmp_t PcpSocket{};
  PcpMapRequest PcpAsk;
  // NAT-PMP
  bool NatPmp = false;
  natpmp_t Pmp{};
  // UPnP
  bool Upnp = false;
  UPNPUrls Urls{};
  IGDdatas Data{};
  char LanAddress[64] = {};
};

// One NAT-PMP answer, waited for until deadline; NATPMP_TRYAGAIN past it.
int NatPmpAnswer(natpmp_t& pmp, natpmpresp_t& response, Clock::time_point deadline) {
  for (int n = 0; n < 32; ++n) {
    int nLeft = MsLeft(deadline);
    if (nLeft <= 0) return NATPMP_TRYAGAIN;
    timeval wait{};
    if (getnatpmprequesttimeout(&pmp, &wait) != 0) return NATPMP_ERR_GETTIMEOFDAYERR;
    long long nWaitMs = static_cast<long long>(wait.tv_sec) * 1000 + wait.tv_usec / 1000;
    if (nWaitMs < 0) nWaitMs = 0;
    if (nWaitMs > nLeft) nWaitMs = nLeft;
    pollfd fd{pmp.s, POLLIN, 0};
    poll(&fd, 1, static_cast<int>(nWaitMs));
    int nResult = readnatpmpresponseorretry(&pmp, &response);
    if (nResult != NATPMP_TRYAGAIN) return nResult;
  }
  return NATPMP_TRYAGAIN;
}

bool AskNatPmp(Mapping& mapping, std::uint16_t nPort, Clock::time_point deadline) {
  natpmp_t& pmp = mapping.Pmp;
  if (initnatpmp(&pmp, 0, 0) < 0) return false;
  natpmpresp_t response{};
  if (sendpublicaddressrequest(&pmp) < 0 || NatPmpAnswer(pmp, response, deadline) < 0 ||
      response.type != NATPMP_RESPTYPE_PUBLICADDRESS) {
    closenatpmp(&pmp);
    return false;
  }
  char szAddress[INET_ADDRSTRLEN] = {};
  in_addr publicAddress = response.pnu.publicaddress.addr;
  if (!inet_ntop(AF_INET, &publicAddress, szAddress, sizeof szAddress) || !ValidDottedAddress(szAddress) ||
      sendnewportmappingrequest(&pmp, NATPMP_PROTOCOL_UDP, nPort, nPort, LeaseSeconds) < 0 ||
      NatPmpAnswer(pmp, response, deadline) < 0 || response.type != NATPMP_RESPTYPE_UDPPORTMAPPING ||
      response.pnu.newportmapping.privateport != nPort || response.pnu.newportmapping.mappedpublicport == 0 ||
      response.pnu.newportmapping.lifetime == 0) {
    closenatpmp(&pmp);
    return false;
  }
  mapping.NatPmp = true;
  mapping.Status.What = PortMappingStatus::State::Mapped;
  mapping.Status.Via = "natpmp";
  mapping.Status.Address = szAddress;
  mapping.Status.Port = response.pnu.newportmapping.mappedpublicport;
  return true;
}

// One PCP exchange on the gateway's socket: the request, sent again every
// PcpResendMs, until its answer comes or the deadline; Invalid without one.
PcpMapAnswer PcpExchange(int nSocket, const PcpMapRequest& request, Clock::time_point deadline) {
  const std::vector<std::uint8_t> bytes = EncodePcpMapRequest(request);
  Clock::time_point resend = Clock::now();
  // Bounded in time by the deadline, and in passes against a flood.
  for (int nPass = 0; nPass < 20000 && MsLeft(deadline) > 0; ++nPass) {
    if (Clock::now() >= resend) {
      (void)send(nSocket, bytes.data(), bytes.size(), 0);
      resend = Clock::now() + std::chrono::milliseconds(PcpResendMs);
    }
    pollfd fd{nSocket, POLLIN, 0};
    if (poll(&fd, 1, std::max(1, std::min(MsLeft(deadline), MsLeft(resend)))) <= 0) continue;
    std::uint8_t buffer[PcpMostBytes + 4];
    const ssize_t nGot = recv(nSocket, buffer, sizeof buffer, 0);
    // Nobody listens on the gateway's port: no PCP, and no NAT-PMP either.
    if (nGot < 0 && errno == ECONNREFUSED) break;
    if (nGot <= 0) continue;
    const PcpMapAnswer answer = ReadPcpMapAnswer(buffer, static_cast<std::size_t>(nGot), request);
    if (answer.What != PcpMapAnswer::Kind::Invalid) return answer;
  }
  return {};
}

bool AskPcp(Mapping& mapping, std::uint16_t nPort, Clock::time_point deadline) {
  // libnatpmp finds the gateway and opens a socket bound to it (answers from
  // anyone else are not taken).
  natpmp_t& gateway = mapping.PcpSocket;
  if (initnatpmp(&gateway, 0, 0) < 0) return false;
  sockaddr_in self{};
  socklen_t nLength = sizeof self;
  PcpMapRequest& ask = mapping.PcpAsk;
  if (getsockname(gateway.s, reinterpret_cast<sockaddr*>(&self), &nLength) != 0 || self.sin_family != AF_INET ||
      getrandom(ask.Nonce.data(), ask.Nonce.size(), 0) != static_cast<ssize_t>(ask.Nonce.size())) {
    closenatpmp(&gateway);
    return false;
  }
  ask.Client = ntohl(self.sin_addr.s_addr);
  ask.InternalPort = nPort;
  ask.SuggestedPort = nPort;
  ask.Lifetime = LeaseSeconds;
  const PcpMapAnswer answer = PcpExchange(gateway.s, ask, deadline);
  char szAddress[INET_ADDRSTRLEN] = {};
  const in_addr external{htonl(answer.ExternalAddress)};
  if (answer.What != PcpMapAnswer::Kind::Mapped || !inet_ntop(AF_INET, &external, szAddress, sizeof szAddress) ||
      !ValidDottedAddress(szAddress)) {
    if (answer.What == PcpMapAnswer::Kind::Refused) mapping.Refusal = "the router refused: " + PcpResultText(answer.Result);
    closenatpmp(&gateway);
    return false;
  }
  // Renewals keep the port the router gave.
  ask.SuggestedPort = answer.ExternalPort;
  mapping.RenewSeconds =
      static_cast<int>(std::clamp<std::uint32_t>(answer.Lifetime / 2, LeastRenewSeconds, LeaseSeconds / 2));
  mapping.Pcp = true;
  mapping.Status.What = PortMappingStatus::State::Mapped;
  mapping.Status.Via = "pcp";
  mapping.Status.Address = szAddress;
  mapping.Status.Port = answer.ExternalPort;
  return true;
}

bool AddUpnp(Mapping& mapping, const std::string& strPort, const std::string& strPublicPort) {
  const char* szControl = mapping.Urls.controlURL;
  const char* szService = mapping.Data.first.servicetype;
  std::string strLease = std::to_string(LeaseSeconds);
  int nResult = UPNP_AddPortMapping(szControl, szService, strPublicPort.c_str(), strPort.c_str(), mapping.LanAddress,
                                    "tagfight", "UDP", nullptr, strLease.c_str());
  // Some routers keep only leases without an end.
  if (nResult == 725)
    nResult = UPNP_AddPortMapping(szControl, szService, strPublicPort.c_str(), strPort.c_str(), mapping.LanAddress,
                                  "tagfight", "UDP", nullptr, "0");
  return nResult == UPNPCOMMAND_SUCCESS;
}

bool AskUpnp(Mapping& mapping, std::uint16_t nPort, Clock::time_point deadline) {
  int nLeft = MsLeft(deadline);
  if (nLeft < 200) return false;
  int nError = 0;
  // Discovery takes at most half of what is left (the library waits its
  // delay for each kind of device asked for); the control calls the rest.
  const char* const kinds[] = {"urn:schemas-upnp-org:device:InternetGatewayDevice:1",
                               "urn:schemas-upnp-org:service:WANIPConnection:1", nullptr};
  UPNPDev* pDevices =
      upnpDiscoverDevices(kinds, nLeft / 4, nullptr, nullptr, UPNP_LOCAL_PORT_ANY, 0, 2, &nError, 0);
  if (!pDevices) return false;
  int nFound = UPNP_GetValidIGD(pDevices, &mapping.Urls, &mapping.Data, mapping.LanAddress, sizeof mapping.LanAddress);
  freeUPNPDevlist(pDevices);
  mapping.LanAddress[sizeof mapping.LanAddress - 1] = '\0';
  // 2: a router that says it is not connected, or whose own public address
  // is a private one (another router beyond it): asked all the same, as a
  // mapping still serves the network beyond it, and a router that is truly
  // offline refuses the mapping or has no address to give.
  if ((nFound != 1 && nFound != 2) || !mapping.Urls.controlURL || !ValidDottedAddress(mapping.LanAddress)) {
    if (nFound != 0) FreeUPNPUrls(&mapping.Urls);
    return false;
  }
  // The library writes at most 16 bytes; the rest is room for a fault.
  char szPublic[64] = {};
  if (UPNP_GetExternalIPAddress(mapping.Urls.controlURL, mapping.Data.first.servicetype, szPublic) !=
          UPNPCOMMAND_SUCCESS ||
      (szPublic[sizeof szPublic - 1] = '\0', !ValidDottedAddress(szPublic)) || MsLeft(deadline) <= 0 ||
      !AddUpnp(mapping, std::to_string(nPort), std::to_string(nPort))) {
    FreeUPNPUrls(&mapping.Urls);
    return false;
  }
  mapping.Upnp = true;
  mapping.Status.What = PortMappingStatus::State::Mapped;
  mapping.Status.Via = "upnp";
  mapping.Status.Address = szPublic;
  mapping.Status.Port = nPort;
  return true;
}

void Renew(Mapping& mapping, std::uint16_t nPort) {
  alarm(RemoveLifeSeconds);
  if (mapping.Pcp) PcpExchange(mapping.PcpSocket.s, mapping.PcpAsk, Clock::now() + std::chrono::seconds(2));
  if (mapping.NatPmp) {
    natpmpresp_t response{};
    if (sendnewportmappingrequest(&mapping.Pmp, NATPMP_PROTOCOL_UDP, nPort, mapping.Status.Port, LeaseSeconds) >= 0)
      NatPmpAnswer(mapping.Pmp, response, Clock::now() + std::chrono::seconds(2));
  }
  if (mapping.Upnp) AddUpnp(mapping, std::to_string(nPort), std::to_string(mapping.Status.Port));
  alarm(0);
}

void Remove(Mapping& mapping, std::uint16_t nPort) {
  alarm(RemoveLifeSeconds);
  if (mapping.Pcp) {
    // A lifetime of 0 takes the mapping away.
    PcpMapRequest removal = mapping.PcpAsk;
    removal.Lifetime = 0;
    PcpExchange(mapping.PcpSocket.s, removal, Clock::now() + std::chrono::seconds(2));
    closenatpmp(&mapping.PcpSocket);
  }
  if (mapping.NatPmp) {
    natpmpresp_t response{};
    // A lease of 0 seconds takes the mapping away.
    if (sendnewportmappingrequest(&mapping.Pmp, NATPMP_PROTOCOL_UDP, nPort, 0, 0) >= 0)
      NatPmpAnswer(mapping.Pmp, response, Clock::now() + std::chrono::seconds(2));
    closenatpmp(&mapping.Pmp);
  }
  if (mapping.Upnp) {
    const std::string strPort = std::to_string(mapping.Status.Port);
    UPNP_DeletePortMapping(mapping.Urls.controlURL, mapping.Data.first.servicetype, strPort.c_str(), "UDP", nullptr);
    FreeUPNPUrls(&mapping.Urls);
  }
}

bool Report(const PortMappingStatus& status) {
  const std::string strLine = FormatPortMappingReport(status) + "\n";
  return write(1, strLine.data(), strLine.size()) == static_cast<ssize_t>(strLine.size());
}

}  // namespace

int RunPortMappingHelper(int argc, char** argv) {
  std::uint16_t nPort = 0;
  unsigned long nValue = 0;
  const std::size_t nDigits = argc == 3 ? std::strlen(argv[2]) : 0;
  for (std::size_t i = 0; i < nDigits && nValue <= 65535; ++i)
    nValue = argv[2][i] >= '0' && argv[2][i] <= '9' ? nValue * 10 + static_cast<unsigned long>(argv[2][i] - '0') : 70000;
  if (nDigits == 0 || nDigits > 5 || nValue == 0 || nValue > 65535) {
    std::fputs("tagfight: --port-mapping-helper PORT is for the game's own use\n", stderr);
    return 2;
  }
  nPort = static_cast<std::uint16_t>(nValue);
  // The game's end is the pipe's end: the terminal's and the session's stop
  // signals go to the game, which then closes it.
  signal(SIGINT, SIG_IGN);
  signal(SIGHUP, SIG_IGN);
  signal(SIGTERM, SIG_IGN);
  signal(SIGPIPE, SIG_IGN);
  alarm(AskLifeSeconds);
  // Bounds on the CPU and memory a router's answers can make it spend (the
  // address sanitizer's shadow memory needs far more address space).
  rlimit cpu{20, 20};
  setrlimit(RLIMIT_CPU, &cpu);
#if !HELPER_UNDER_ASAN
  rlimit memory{HelperMemoryBytes, HelperMemoryBytes};
  setrlimit(RLIMIT_AS, &memory);
#endif
  Mapping mapping;
  const Clock::time_point start = Clock::now();
  const Clock::time_point deadline = start + std::chrono::milliseconds(PortMappingWaitMs - 100);
  // A router that refused PCP has said no for NAT-PMP as well (the same
  // service); UPnP is another one and is asked all the same.
  bool bMapped = AskPcp(mapping, nPort, std::min(deadline, start + std::chrono::milliseconds(PcpBudgetMs))) ||
                 (mapping.Refusal.empty() &&
                  AskNatPmp(mapping, nPort, std::min(deadline, start + std::chrono::milliseconds(NatPmpBudgetMs)))) ||
                 AskUpnp(mapping, nPort, deadline);
  if (!bMapped) {
    mapping.Status.What = PortMappingStatus::State::None;
    mapping.Status.Reason = mapping.Refusal.empty() ? "no router answered" : mapping.Refusal;
    Report(mapping.Status);
    return 0;
  }
  // Too late: the game has given up on the answer.
  if (Clock::now() > start + std::chrono::milliseconds(PortMappingWaitMs) || !Report(mapping.Status)) {
    Remove(mapping, nPort);
    return 0;
  }
  alarm(0);
  // Until the game closes the pipe (its end, however it ends), renewing the
  // lease at half its time.
  Clock::time_point renew = Clock::now() + std::chrono::seconds(mapping.RenewSeconds);
  for (;;) {
    pollfd fd{0, POLLIN, 0};
    int nReady = poll(&fd, 1, std::max(MsLeft(renew), 0));
    if (nReady > 0) {
      char c;
      if (read(0, &c, 1) <= 0) break;  // closed (or a fault): done
      continue;
    }
    if (nReady < 0 && errno != EINTR) break;
    if (Clock::now() >= renew) {
      Renew(mapping, nPort);
      renew = Clock::now() + std::chrono::seconds(mapping.RenewSeconds);
    }
  }
  Remove(mapping, nPort);
  return 0;
}
