// The messages of an online session and their wire form: every packet is
// "TF", a type byte, then the type's fields (little-endian). DecodePacket
// checks every field (size, type, ranges) before anything is used; it never
// reads outside the packet and never allocates by a length it was sent.
// Used by the rollback session, the select-screen link and the fuzz target.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Bumped whenever a message changes.
constexpr std::uint16_t NetProtocolVersion = 4;
// Default UDP port of --host and --join.
constexpr std::uint16_t DefaultNetPort = 7370;

// One side's input for one fight tick, as the game encodes it (opaque here).
constexpr std::size_t MaxNetInputBytes = 48;
struct NetInput {
  std::uint8_t Size = 0;
  std::array<std::uint8_t, MaxNetInputBytes> Bytes{};
  bool operator==(const NetInput& other) const;
};

// At most this many ticks' inputs (or hashes) travel in one packet.
constexpr int MaxTicksPerPacket = 16;
constexpr int MaxHashesPerPacket = 8;
constexpr std::size_t MaxNetTextBytes = 64;
// Largest fight snapshot a resync may carry.
constexpr std::size_t MaxSnapshotBytes = 60 * 1024;
// Most check hashes of the host's match record a resync carries (a match of
// one round is far shorter).
constexpr std::size_t MaxRecordHashes = 4096;
// Most select keys a side keeps to send again after a lost connection.
constexpr std::size_t MaxKeptSelectKeys = 256;

enum class PacketType : std::uint8_t {
  Hello = 1,       // reliable: who is connecting and with what
  Welcome = 2,     // reliable: the host takes the peer (its side and settings)
  Bye = 3,         // reliable: leaving, refused or ended, with the reason
  SelectKey = 4,   // reliable: a select-screen key (guest: asked; host: applied)
  MatchStart = 5,  // reliable: host starts a match
  Inputs = 6,      // unsequenced: a side's recent tick inputs, acks, timing, hashes
  Snapshot = 7,    // reliable: the host's state at a confirmed tick (resync)
  Relay = 8,       // reliable: confirmed inputs of both sides, host to spectators
  MatchOver = 9,   // reliable: the sender has confirmed the match's last tick
  SelectReady = 10,  // reliable: guest is on the select screen after a match
  ContentList = 11,  // reliable: host to a guest of its version whose content differs: its files
  KeysSeen = 12,     // reliable: after a rejoin, the last select key of the other side this side has
};

enum class NetRole : std::uint8_t { Player = 1, Spectator = 2 };

enum class ByeReason : std::uint8_t {
  Left = 1,              // the player left the session
  ProtocolMismatch = 2,  // Text: the host's protocol version
  VersionMismatch = 3,   // the game versions differ (the host's is not told)
  ContentMismatch = 4,   // the content packs differ (the host's hash is not told)
  SessionFull = 5,       // a third player, or more spectators than allowed
  Fault = 6,             // the peer sent something it should not have
};

struct HelloMsg {
  std::uint16_t Protocol = NetProtocolVersion;
  NetRole Role = NetRole::Player;
  std::uint64_t ContentHash = 0;
  std::string GameVersion;  // at most MaxNetTextBytes
  std::uint64_t Rejoin = 0;  // a guest coming back after a lost link: its session token (0: a new peer)
};

struct WelcomeMsg {
  std::uint8_t Side = 2;  // 2 for the guest, 0 for a spectator
  bool Team = false;      // team session (mode 4) instead of single (mode 3)
  std::uint32_t KeySeq = 0;  // select keys the host has applied so far
  std::uint64_t Token = 0;   // the session token every later packet ends with (never 0)
};

struct ByeMsg {
  ByeReason Reason = ByeReason::Left;
  std::string Text;  // at most MaxNetTextBytes
};

struct SelectKeyMsg {
  std::uint32_t Seq = 0;   // select keys sent so far by the sender, from 1
  std::uint8_t Side = 1;   // 1 or 2: whose cursor the key steers
  std::uint8_t Op = 0;     // 0 key down, 1 key press (character)
  std::uint16_t Code = 0;  // the key code or character code
};

// The host's time of a match start, "YYYYMMDD-HHMMSS-mmm": both sides name
// the match's replay by it, so the two files have one name.
constexpr std::size_t ReplayStampBytes = 19;
using ReplayStamp = std::array<char, ReplayStampBytes>;

struct MatchStartMsg {
  std::uint16_t Match = 0;  // matches started in this session, from 1
  std::uint64_t Seed = 0;
  std::array<char, 4> Codes{'0', '0', '0', '0'};  // slot order (1,1) (1,2) (2,1) (2,2)
  ReplayStamp Stamp{'2', '0', '0', '0', '0', '1', '0', '1', '-', '0', '0', '0', '0', '0', '0', '-', '0', '0', '0'};
  // The host's select keys before this start (a guest starts the match
  // once it has them all).
  std::uint32_t KeySeq = 0;
};

struct MatchOverMsg {
  std::uint16_t Match = 0;
  std::uint32_t Tick = 0;  // the first confirmed tick after which the match was over
};

// One content file as two hashes: of its relative path and of its bytes
// (the names are never sent; the guest names its own files).
struct NetFileHash {
  std::uint64_t Path = 0;
  std::uint64_t Bytes = 0;
  bool operator==(const NetFileHash&) const = default;
};
constexpr std::size_t MaxContentListFiles = 3000;

struct ContentListMsg {
  std::vector<NetFileHash> Files;  // at most MaxContentListFiles, in the host's path order
  bool Cut = false;                // the host has more files than the list holds
};

struct SelectReadyMsg {
  std::uint16_t Match = 0;  // the match just played (0: the session's first select screen)
};

struct InputsMsg {
  std::uint16_t Match = 0;
  std::uint8_t Side = 1;
  std::uint32_t FirstTick = 0;  // tick of Inputs[0]
  std::uint8_t Count = 0;       // 0..MaxTicksPerPacket
  std::array<NetInput, MaxTicksPerPacket> Inputs{};
  std::uint32_t Received = 0;   // the other side's inputs received so far (ticks 0..Received-1)
  std::uint32_t Ran = 0;        // ticks the sender has run
  std::int16_t Advantage = 0;   // the sender's lead, in tenths of a tick
  std::uint32_t SentMs = 0;     // sender's clock, for the round trip
  std::uint32_t EchoMs = 0;     // the last SentMs received from the other side
  std::uint32_t FirstHashTick = 0;
  std::uint8_t HashCount = 0;   // 0..MaxHashesPerPacket
  std::array<std::uint64_t, MaxHashesPerPacket> Hashes{};  // state after each tick
};

struct SnapshotMsg {
  std::uint16_t Match = 0;
  std::uint32_t Tick = 0;  // the state before this tick ran
  std::vector<std::uint8_t> State;  // at most MaxSnapshotBytes
  // A resync's: the check hashes of the host's record of the match before
  // Tick (at most MaxRecordHashes), so the guest's record is the host's.
  std::vector<std::uint64_t> Record;
};

struct KeysSeenMsg {
  std::uint32_t Seq = 0;  // the other side's select keys this side has taken, 1..Seq
};

struct RelayMsg {
  std::uint16_t Match = 0;
  std::uint32_t FirstTick = 0;
  std::uint8_t Count = 0;  // 0..MaxTicksPerPacket
  std::array<std::array<NetInput, 2>, MaxTicksPerPacket> Inputs{};  // [tick][side-1]
};

// A decoded packet: Type says which member holds it.
struct NetPacket {
  PacketType Type = PacketType::Bye;
  HelloMsg Hello;
  WelcomeMsg Welcome;
  ByeMsg Bye;
  SelectKeyMsg SelectKey;
  MatchStartMsg MatchStart;
  InputsMsg Inputs;
  SnapshotMsg Snapshot;
  RelayMsg Relay;
  MatchOverMsg MatchOver;
  SelectReadyMsg SelectReady;
  ContentListMsg ContentList;
  KeysSeenMsg KeysSeen;
};

// Encoders: the wire form of one message.
std::vector<std::uint8_t> EncodeHello(const HelloMsg& msg);
std::vector<std::uint8_t> EncodeWelcome(const WelcomeMsg& msg);
std::vector<std::uint8_t> EncodeBye(const ByeMsg& msg);
std::vector<std::uint8_t> EncodeSelectKey(const SelectKeyMsg& msg);
std::vector<std::uint8_t> EncodeMatchStart(const MatchStartMsg& msg);
std::vector<std::uint8_t> EncodeInputs(const InputsMsg& msg);
std::vector<std::uint8_t> EncodeSnapshot(const SnapshotMsg& msg);
std::vector<std::uint8_t> EncodeRelay(const RelayMsg& msg);
std::vector<std::uint8_t> EncodeMatchOver(const MatchOverMsg& msg);
std::vector<std::uint8_t> EncodeSelectReady(const SelectReadyMsg& msg);
std::vector<std::uint8_t> EncodeContentList(const ContentListMsg& msg);
std::vector<std::uint8_t> EncodeKeysSeen(const KeysSeenMsg& msg);

// The session token: the host draws one at random for each peer it
// welcomes; every packet after the Welcome, either way, ends in it, and a
// packet that does not is dropped, so nobody who has not seen the Welcome can
// speak for either side (and a rejoin after a lost link must show it).
constexpr std::size_t SessionTokenBytes = 8;
std::uint64_t NewSessionToken();
// The packet with nToken appended.
std::vector<std::uint8_t> SealPacket(std::vector<std::uint8_t> bytes, std::uint64_t nToken);
// Decodes a sealed packet: false when it does not end in nToken or what
// comes before does not decode.
bool DecodeSealed(const std::uint8_t* pBytes, std::size_t nBytes, std::uint64_t nToken, NetPacket& out);

// Text a peer sent, fit to be shown or traced: printable ASCII only (any
// other byte becomes '?'), at most MaxNetTextBytes.
std::string CleanPeerText(const std::string& strText);

// Decodes and checks one packet. False (and out left unspecified) when the
// packet is short, long, of an unknown type, or has a field out of range.
// Range checks that need the session's state (sequence, side, tick window)
// are the receiver's.
bool DecodePacket(const std::uint8_t* pBytes, std::size_t nBytes, NetPacket& out);
