#pragma once
// A request to leave the room through a door, from the DoorCall instruction or
// a door area, handed to the host's door transition.
#include <cstdint>
#include <string>

namespace orvek {

struct DoorRequest {
  std::uint32_t flags = 0;  // bits 0-6 door work options, 7-8 parameter variant; bit 31: no door
  std::int32_t stage = 0;
  std::int32_t room = 0;
  std::int32_t spawn = 0;    // index into the destination's position table
  std::int32_t door = 0;     // 0..254; 255 no door
  std::int32_t variant = 0;  // destination room variant
  std::int32_t mode = 0;     // 0 from the event program

  // The destination's room file name; fields outside their ranges throw.
  std::string room_file_name() const;
};

}  // namespace orvek
