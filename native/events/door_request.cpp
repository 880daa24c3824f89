/*
 * Builds a request's room file name, refusing negative fields before the unsigned casts could turn
 * -1 into 4294967295.
 */
#include "events/door_request.h"

#include <stdexcept>

#include "assets/room_source.h"

namespace orvek {

std::string DoorRequest::room_file_name() const {
  if (stage < 0 || room < 0 || variant < 0) throw std::runtime_error("room identity outside original filename fields");
  return RoomIdentity{std::uint32_t(stage), std::uint32_t(room), std::uint32_t(variant)}.file_name();
}

}  // namespace orvek
