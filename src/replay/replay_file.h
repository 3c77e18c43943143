// Replay files: one match as its start state and tick inputs, with the
// match's settings and the state hashes that tell whether it still plays as
// it was played. The layout is described in docs/replay-format.md. The
// reader takes any bytes: a damaged, cut or hostile file gives an error
// with the byte offset and what is wrong, never a crash and never an
// allocation sized by a count in the file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "replay/fight_state.h"
#include "replay/tick_input.h"

constexpr std::uint16_t ReplayFormatVersion = 2;
// The oldest format still read: version 1, whose start state is of the
// bytes before the round fields (a match of one round).
constexpr std::uint16_t OldestReplayFormatVersion = 1;
// A state hash is stored after every this many ticks, and at the end.
constexpr int ReplayHashTicks = 10;
// Most ticks a replay may hold (about seven hours of fight ticks); a match
// ends long before.
constexpr std::uint32_t MaxReplayTicks = 200000;
// Most bytes a replay file may have.
constexpr std::size_t MaxReplayBytes = 16 * 1024 * 1024;

struct ReplayHeader {
  std::uint16_t FormatVersion = ReplayFormatVersion;
  std::string GameVersion;       // the game that wrote it (at most 32 characters)
  std::uint64_t ContentHash = 0;  // ReplayContentHash of the content it was played with
  std::uint64_t Seed = 0;        // the run's start seed
  std::string Codes = "0000";    // slot order (1,1), (1,2), (2,1), (2,2)
  std::uint8_t Control[2] = {0, 0};  // per side: 1 the computer, 0 a player
  std::uint8_t Mode = 0;         // GameMode of the match: 1..4, 0 a quick match
  std::uint16_t TickLength = 130;  // FightInterval in milliseconds
};

struct Replay {
  ReplayHeader Header;
  FightSnapshot Start;                  // the state before the first tick
  FightInputs Inputs;
  std::vector<std::uint64_t> Hashes;  // after ticks 10, 20, ... (Ticks / 10 of them)
  std::uint64_t FinalHash = 0;       // after the last tick and the keys after it
};

// What is wrong with replay bytes, and where.
struct ReplayError {
  std::size_t Offset = 0;
  std::string What;
};

// The file's bytes.
std::vector<std::uint8_t> EncodeReplay(const Replay& replay);
// Reads replay bytes; false with the first fault found. A replay of
// another format version is refused at its version field.
bool DecodeReplay(const std::uint8_t* pBytes, std::size_t nBytes, Replay& out, ReplayError& error);

// Reads a replay file; false with a line naming the file, the byte offset
// and the fault.
bool ReadReplayFile(const std::string& strPath, Replay& out, std::string& strError);
// Writes a replay file whole (through a temporary file beside it).
bool WriteReplayFile(const std::string& strPath, const Replay& replay, std::string& strError);
