// The simulated network: per receiving endpoint a list of packets in flight,
// handed over in order of arrival time once the virtual clock reaches it.
#include "net/sim_link.h"

#include <algorithm>

// Carries packets between numbered endpoints on a clock that moves only when AdvanceTo is called.
// An End's Send checks the join and hands over to Queue, which draws loss, jitter and duplication
// and puts the packet into the receiver's list with a due time and a running order number. Receive
// takes the earliest entry that is due. The ends hold no packets themselves but work on the
// network's tables, so they can't outlive it.
class SimNetwork::End : public NetLink {
 public:
  End(SimNetwork& net, int nSelf) : m_Net(net), m_nSelf(nSelf) {}
  bool Send(int nPeer, LinkChannel channel, const std::uint8_t* pBytes, std::size_t nBytes) override {
    if (nBytes > MaxLinkPacketBytes || !Connected(nPeer)) return false;
    m_Net.Queue(m_nSelf, nPeer, channel, pBytes, nBytes);
    return true;
  }
  bool Receive(LinkEvent& out, int) override {
    auto& queue = m_Net.m_InFlight[static_cast<std::size_t>(m_nSelf)];
    auto it = std::min_element(queue.begin(), queue.end(), [](const InFlight& a, const InFlight& b) {
      // Equal due times fall back to the order of queueing, which keeps reliable packets in order
      // when Queue gives several the same time.
      return a.DueMs != b.DueMs ? a.DueMs < b.DueMs : a.Order < b.Order;
    });
    if (it == queue.end() || it->DueMs > m_Net.m_nNow) return false;
    out = std::move(it->Event);
    queue.erase(it);
    return true;
  }
  bool Connected(int nPeer) const override { return m_Net.Joined(m_nSelf, nPeer); }
  // Only the other side gets an event. Packets already on their way to this side can still be
  // received, as Receive doesn't look at the join.
  void Disconnect(int nPeer) override {
    if (!Connected(nPeer)) return;
    m_Net.m_Joined[static_cast<std::size_t>(m_nSelf)][static_cast<std::size_t>(nPeer)] = false;
    m_Net.m_Joined[static_cast<std::size_t>(nPeer)][static_cast<std::size_t>(m_nSelf)] = false;
    // The other side hears of it after what is in flight.
    LinkEvent gone;
    gone.What = LinkEvent::Kind::Disconnected;
    gone.Peer = m_nSelf;
    // With the clock at 100, a delay of 20 and the last reliable packet due at 135, the event is
    // due at 135, not 120, and its higher order number puts it behind that packet.
    long long nDue = std::max(m_Net.m_nNow + m_Net.m_Settings.DelayMs,
                              m_Net.m_LastReliableDue[static_cast<std::size_t>(m_nSelf)][static_cast<std::size_t>(nPeer)]);
    m_Net.m_InFlight[static_cast<std::size_t>(nPeer)].push_back({nDue, m_Net.m_nOrder++, std::move(gone)});
  }

 private:
  SimNetwork& m_Net;
  int m_nSelf;
};

// The tables are square and indexed by two endpoint numbers, for due times and partitions as
// [from][to]. Nobody is joined at first, so Send returns false until Connect.
SimNetwork::SimNetwork(int nEndpoints, const SimLinkSettings& settings)
    : m_Settings(settings), m_nRandom(settings.Seed * 0x9E3779B97F4A7C15ULL + 1) {
  std::size_t n = static_cast<std::size_t>(nEndpoints);
  for (int i = 0; i < nEndpoints; ++i) m_Ends.push_back(std::make_unique<End>(*this, i));
  m_Joined.assign(n, std::vector<bool>(n, false));
  m_LastReliableDue.assign(n, std::vector<long long>(n, 0));
  m_Partitioned.assign(n, std::vector<bool>(n, false));
  m_InFlight.resize(n);
}

// Defined here because destroying m_Ends needs the full End class, which the header only declares.
SimNetwork::~SimNetwork() = default;

NetLink& SimNetwork::Endpoint(int nEndpoint) { return *m_Ends.at(static_cast<std::size_t>(nEndpoint)); }

// An unknown number counts as not joined, so Send to it returns false instead of indexing out of
// range.
bool SimNetwork::Joined(int nA, int nB) const {
  if (nA < 0 || nB < 0 || nA >= static_cast<int>(m_Ends.size()) || nB >= static_cast<int>(m_Ends.size())) return false;
  return m_Joined[static_cast<std::size_t>(nA)][static_cast<std::size_t>(nB)];
}

void SimNetwork::Connect(int nA, int nB) {
  m_Joined.at(static_cast<std::size_t>(nA)).at(static_cast<std::size_t>(nB)) = true;
  m_Joined.at(static_cast<std::size_t>(nB)).at(static_cast<std::size_t>(nA)) = true;
  for (auto [nTo, nFrom] : {std::pair{nA, nB}, std::pair{nB, nA}}) {
    LinkEvent hello;
    hello.What = LinkEvent::Kind::Connected;
    hello.Peer = nFrom;
    long long nDue = m_nNow + m_Settings.DelayMs;
    // Holds later reliable packets back until the Connected event is due, since both sides may
    // send as soon as Connect returns.
    m_LastReliableDue[static_cast<std::size_t>(nFrom)][static_cast<std::size_t>(nTo)] = nDue;
    m_InFlight[static_cast<std::size_t>(nTo)].push_back({nDue, m_nOrder++, std::move(hello)});
  }
}

void SimNetwork::Cut(int nA, int nB) {
  for (auto [nTo, nFrom] : {std::pair{nA, nB}, std::pair{nB, nA}}) {
    auto& queue = m_InFlight.at(static_cast<std::size_t>(nTo));
    // Must come before the Disconnected event is queued, which carries the same peer number and
    // would be erased too.
    std::erase_if(queue, [nPeer = nFrom](const InFlight& f) { return f.Event.Peer == nPeer; });
    if (!Joined(nTo, nFrom)) continue;
    // Clears one direction only; the second pass tests the other one and would skip its event if
    // both were cleared here.
    m_Joined[static_cast<std::size_t>(nTo)][static_cast<std::size_t>(nFrom)] = false;
    LinkEvent gone;
    gone.What = LinkEvent::Kind::Disconnected;
    gone.Peer = nFrom;
    queue.push_back({m_nNow, m_nOrder++, std::move(gone)});
  }
}

void SimNetwork::Partition(int nA, int nB, bool bOn) {
  std::size_t a = static_cast<std::size_t>(nA), b = static_cast<std::size_t>(nB);
  // The flag is cleared before the held packets go back through Queue, which would otherwise hold
  // them again.
  m_Partitioned.at(a).at(b) = m_Partitioned.at(b).at(a) = bOn;
  if (bOn) return;
  std::vector<Held> held;
  // Emptied first, so packets of other pairs can be put back while the old list is walked. The
  // walk keeps sending order, which Queue then preserves.
  std::swap(held, m_Held);
  for (Held& h : held) {
    if ((h.From == nA && h.To == nB) || (h.From == nB && h.To == nA))
      Queue(h.From, h.To, LinkChannel::Reliable, h.Bytes.data(), h.Bytes.size());
    else
      m_Held.push_back(std::move(h));
  }
}

// Goes around Queue, so there is no delay, loss or size limit; it is due at once, ahead of
// whatever is due later.
void SimNetwork::Inject(int nFrom, int nTo, LinkChannel channel, std::vector<std::uint8_t> bytes) {
  LinkEvent packet;
  packet.Peer = nFrom;
  packet.Channel = channel;
  packet.Bytes = std::move(bytes);
  m_InFlight.at(static_cast<std::size_t>(nTo)).push_back({m_nNow, m_nOrder++, std::move(packet)});
}

// A run repeats only if the draws come in the same number and order, so an added or skipped call
// changes all that follow.
std::uint32_t SimNetwork::Draw() {
  // splitmix64
  std::uint64_t z = (m_nRandom += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 32);
}

void SimNetwork::Queue(int nFrom, int nTo, LinkChannel channel, const std::uint8_t* p, std::size_t n) {
  ++m_nSent;
  if (m_Partitioned[static_cast<std::size_t>(nFrom)][static_cast<std::size_t>(nTo)]) {
    if (channel == LinkChannel::Reliable) m_Held.push_back({nFrom, nTo, {p, p + n}});
    return;
  }
  auto travel = [this]() {
    // JitterMs 5 gives Draw() % 6, so 0 to 5; at clock 100 with a delay of 20 the packet is due
    // between 120 and 125. Without jitter no number is drawn.
    long long nJitter = m_Settings.JitterMs > 0 ? Draw() % static_cast<std::uint32_t>(m_Settings.JitterMs + 1) : 0;
    return m_nNow + m_Settings.DelayMs + nJitter;
  };
  auto deliver = [&](long long nDue) {
    LinkEvent packet;
    packet.Peer = nFrom;
    packet.Channel = channel;
    packet.Bytes.assign(p, p + n);
    m_InFlight[static_cast<std::size_t>(nTo)].push_back({nDue, m_nOrder++, std::move(packet)});
  };
  // Drawn for both channels; 0 percent never loses and 100 always does.
  bool bLost = Draw() % 100 < static_cast<std::uint32_t>(m_Settings.LossPercent);
  if (channel == LinkChannel::Reliable) {
    long long nDue = travel();
    // With delay 20 and jitter 5 a loss adds 2 * 20 + 5 + 10 = 55, so a packet due at 122 comes at
    // 177.
    if (bLost) nDue += 2 * m_Settings.DelayMs + m_Settings.JitterMs + 10;  // resent after a round trip
    long long& nLast = m_LastReliableDue[static_cast<std::size_t>(nFrom)][static_cast<std::size_t>(nTo)];
    // Never earlier than the reliable packet before it: after one due at 177, the next one drawn
    // at 125 is raised to 177 too. Unsequenced packets skip this and may overtake.
    nDue = std::max(nDue, nLast);
    nLast = nDue;
    deliver(nDue);
    return;
  }
  if (bLost) return;
  deliver(travel());
  // The copy draws its own jitter, so either of the two may arrive first.
  if (Draw() % 100 < static_cast<std::uint32_t>(m_Settings.DuplicatePercent)) deliver(travel());
}
