#pragma once
// --verify-scenes: every room decoded and every spawn's camera aimed, as the
// runtime would enter it.
#include <iosfwd>

#include "assets/room_source.h"

namespace orvek {

// One line per decoded room on out, one per failing room (its name and the
// error) on err, then the total. Returns 0 when every room decoded, else 1.
int verify_scenes(const RoomSource& source, std::ostream& out, std::ostream& err);

}  // namespace orvek
