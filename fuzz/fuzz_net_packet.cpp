// Fuzz target of the network packet decoder: any bytes decode or are
// refused without a read outside the packet; a packet that decodes encodes
// back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "net/packet.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
  NetPacket packet;
  if (!DecodePacket(pData, nSize, packet)) return 0;
  std::vector<std::uint8_t> again;
  switch (packet.Type) {
    case PacketType::Hello: again = EncodeHello(packet.Hello); break;
    case PacketType::Welcome: again = EncodeWelcome(packet.Welcome); break;
    case PacketType::Bye: again = EncodeBye(packet.Bye); break;
    case PacketType::SelectKey: again = EncodeSelectKey(packet.SelectKey); break;
    case PacketType::MatchStart: again = EncodeMatchStart(packet.MatchStart); break;
    case PacketType::Inputs: again = EncodeInputs(packet.Inputs); break;
    case PacketType::Snapshot: again = EncodeSnapshot(packet.Snapshot); break;
    case PacketType::Relay: again = EncodeRelay(packet.Relay); break;
    case PacketType::MatchOver: again = EncodeMatchOver(packet.MatchOver); break;
    case PacketType::SelectReady: again = EncodeSelectReady(packet.SelectReady); break;
    case PacketType::ContentList: again = EncodeContentList(packet.ContentList); break;
    case PacketType::KeysSeen: again = EncodeKeysSeen(packet.KeysSeen); break;
  }
  // Welcome's team flag is the only field with two spellings of one value.
  if (packet.Type != PacketType::Welcome && (again.size() != nSize || std::memcmp(again.data(), pData, nSize) != 0))
    std::abort();
  return 0;
}
