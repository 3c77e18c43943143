// A small deterministic game for the network tests and benchmarks: two
// numbers steered by the sides' inputs and a running mix of both, with
// saved states in slots and a record of the confirmed ticks (its "trace").
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "net/rollback_session.h"

struct ToyState {
  std::int32_t Pos[2] = {0, 0};
  std::uint32_t Mix = 0x12345678;
  std::uint32_t Ticks = 0;
};

struct ToyTick {
  std::uint32_t Tick;
  std::uint64_t Hash;
  bool operator==(const ToyTick&) const = default;
};

class ToyGame : public RollbackGame {
 public:
  void SaveState(int nSlot) override { m_Slots.at(static_cast<std::size_t>(nSlot)) = m_State; }
  void LoadState(int nSlot) override { m_State = m_Slots.at(static_cast<std::size_t>(nSlot)); }
  void AdvanceTick(std::uint32_t nTick, const NetInput& side1, const NetInput& side2, bool bRerun) override {
    Step(side1, 0);
    Step(side2, 1);
    ++m_State.Ticks;
    if (nTick == FaultAtTick && !bRerun) m_State.Mix ^= 1;  // a determinism fault, once
    if (bRerun) ++Reruns;
  }
  std::uint64_t StateHash() override {
    std::uint64_t h = 1469598103934665603ULL;
    const auto* p = reinterpret_cast<const std::uint8_t*>(&m_State);
    for (std::size_t i = 0; i < sizeof m_State; ++i) h = (h ^ p[i]) * 1099511628211ULL;
    return h;
  }
  bool ExportState(std::vector<std::uint8_t>& out) override {
    out.resize(sizeof m_State);
    std::memcpy(out.data(), &m_State, sizeof m_State);
    return true;
  }
  bool ImportState(const std::vector<std::uint8_t>& state) override {
    if (state.size() != sizeof m_State) return false;
    std::memcpy(&m_State, state.data(), sizeof m_State);
    return true;
  }
  void TickConfirmed(std::uint32_t nTick, const NetInput& side1, const NetInput& side2) override {
    Confirmed.push_back({nTick, StateHash()});
    Inputs.push_back({side1, side2});
  }

  std::vector<ToyTick> Confirmed;
  std::vector<std::array<NetInput, 2>> Inputs;
  long long Reruns = 0;
  std::uint32_t FaultAtTick = 0xFFFFFFFF;

 private:
  void Step(const NetInput& input, int nSide) {
    int nMove = input.Size > 0 ? static_cast<std::int8_t>(input.Bytes[0]) : 0;
    m_State.Pos[nSide] += nMove;
    m_State.Mix = (m_State.Mix * 1664525u + 1013904223u) ^ static_cast<std::uint32_t>(m_State.Pos[nSide] + nSide * 7);
  }
  ToyState m_State;
  std::array<ToyState, RollbackSlots + 1> m_Slots{};
};

// The confirmed record of an offline run of the same inputs.
inline std::vector<ToyTick> ReplayToyGame(const std::vector<std::array<NetInput, 2>>& inputs) {
  ToyGame game;
  for (std::size_t t = 0; t < inputs.size(); ++t) {
    game.AdvanceTick(static_cast<std::uint32_t>(t), inputs[t][0], inputs[t][1], false);
    game.TickConfirmed(static_cast<std::uint32_t>(t), inputs[t][0], inputs[t][1]);
  }
  return game.Confirmed;
}

// A player's input: a move that changes every few ticks, different per side
// and seed, so that the other side's predictions are often wrong.
inline NetInput ToyPlayerInput(int nSide, std::uint32_t nTick, std::uint32_t nSeed) {
  std::uint32_t nPhase = (nTick + static_cast<std::uint32_t>(nSide) * 3) / (3 + static_cast<std::uint32_t>(nSide));
  std::uint32_t h = (nPhase * 2654435761u) ^ (nSeed * 40503u) ^ static_cast<std::uint32_t>(nSide);
  NetInput input;
  input.Size = 1;
  input.Bytes[0] = static_cast<std::uint8_t>(static_cast<std::int8_t>(static_cast<int>(h % 5) - 2));
  return input;
}
