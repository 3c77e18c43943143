// A simulated network on a virtual clock, for tests and benchmarks: numbered
// endpoints, each a NetLink, joined pairwise. Packets arrive after a delay
// with jitter; unsequenced packets may be lost, duplicated or overtaken; the
// reliable channel keeps order and loses nothing (a loss costs a resend's
// delay instead). Everything follows from the seed, so a run repeats.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "net/link.h"

struct SimLinkSettings {
  int DelayMs = 0;         // one-way delay
  int JitterMs = 0;        // plus 0..JitterMs, uniform
  int LossPercent = 0;     // unsequenced packets lost (reliable: resent)
  int DuplicatePercent = 0;  // unsequenced packets delivered twice
  std::uint64_t Seed = 1;
};

class SimNetwork {
 public:
  SimNetwork(int nEndpoints, const SimLinkSettings& settings);
  ~SimNetwork();

  // Endpoint nEndpoint's link; on it, endpoint j is peer number j.
  NetLink& Endpoint(int nEndpoint);
  // Joins two endpoints: each gets a Connected event after the delay.
  void Connect(int nA, int nB);
  // Cuts two endpoints apart at once: both get a Disconnected event, nothing
  // in flight arrives.
  void Cut(int nA, int nB);
  // While on, nothing gets through between two endpoints that stay
  // connected (a partition): unsequenced packets are lost, reliable ones
  // arrive once it is over, in order.
  void Partition(int nA, int nB, bool bOn);
  // Delivers a packet to nTo as if nFrom had sent it (a forged or garbage
  // packet in the tests); nFrom need not be connected to nTo.
  void Inject(int nFrom, int nTo, LinkChannel channel, std::vector<std::uint8_t> bytes);

  long long Now() const { return m_nNow; }
  void AdvanceTo(long long nMs) { if (nMs > m_nNow) m_nNow = nMs; }

  // Packets sent so far on either channel, for the benchmarks' figures.
  long long PacketsSent() const { return m_nSent; }

 private:
  class End;
  friend class End;
  struct InFlight {
    long long DueMs;
    long long Order;
    LinkEvent Event;
  };
  bool Joined(int nA, int nB) const;
  void Queue(int nFrom, int nTo, LinkChannel channel, const std::uint8_t* p, std::size_t n);
  std::uint32_t Draw();  // the network's own seeded generator

  SimLinkSettings m_Settings;
  std::vector<std::unique_ptr<End>> m_Ends;
  std::vector<std::vector<bool>> m_Joined;
  std::vector<std::vector<long long>> m_LastReliableDue;
  std::vector<std::deque<InFlight>> m_InFlight;  // per receiving endpoint
  struct Held {
    int From, To;
    std::vector<std::uint8_t> Bytes;
  };
  std::vector<std::vector<bool>> m_Partitioned;
  std::vector<Held> m_Held;  // reliable packets sent across a partition
  long long m_nNow = 0;
  long long m_nOrder = 0;
  long long m_nSent = 0;
  std::uint64_t m_nRandom;
};
