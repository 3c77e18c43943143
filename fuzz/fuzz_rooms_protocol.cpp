// Fuzz target of the room-code protocol: any bytes decode or are refused
// without a read outside the datagram; a datagram that decodes encodes back
// to the same bytes; and the room server takes it without fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "net/rooms_protocol.h"
#include "room_directory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
  RoomMessage msg;
  if (DecodeRoomMessage(pData, nSize, msg)) {
    std::vector<std::uint8_t> again = EncodeRoomMessage(msg);
    if (again.size() != nSize || std::memcmp(again.data(), pData, nSize) != 0) std::abort();
  }
  // The server: a fresh directory with one room, then the datagram.
  static RoomDirectory* s_pDirectory = [] {
    RoomLimits limits;
    limits.ListRooms = true;
    auto* p = new RoomDirectory(limits, [](const RoomEndpoint&, const std::vector<std::uint8_t>& bytes) {
      RoomMessage answer;
      if (!DecodeRoomMessage(bytes.data(), bytes.size(), answer)) std::abort();  // the server sends only what decodes
    }, [](std::uint64_t) -> std::uint16_t { return 40000; }, [](std::uint16_t) {});
    return p;
  }();
  static long long s_nNow = 0;
  s_nNow += 10;
  s_pDirectory->Take(RoomEndpoint{0x0a000001u + static_cast<std::uint32_t>(nSize % 7), 5000}, pData, nSize, s_nNow);
  if (s_nNow % 10000 == 0) s_pDirectory->Update(s_nNow);
  return 0;
}
