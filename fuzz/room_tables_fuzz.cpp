// The enemy side of a room header from arbitrary room bytes: the route zones
// and the route table, the MTN header walk over the motion blobs the room's
// motion table lists, and the area tables' range checks. Each either passes
// or throws one of the bounded view's texts or "nonfinite asset coordinate";
// anything else, or a route table whose size disagrees with its zones, stops
// the run.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "world/room_tables.h"

namespace {

void check_text(std::string_view text) {
  for (std::string_view allowed : {"binary field outside asset: offset ", "binary relative offset outside asset: base ",
                                   "nonfinite asset coordinate"})
    if (text.starts_with(allowed)) return;
  std::abort();
}

template <typename Call>
void expect_bounded(Call call) {
  try {
    call();
  } catch (const std::runtime_error& e) {
    check_text(e.what());
  } catch (...) {
    std::abort();
  }
}

// The first clip of each of the first eight motion libraries of the room's
// motion table (its location at file offset 24), as the world would list them.
std::vector<orvek::EnemyClip> motion_blobs(orvek::AssetView room) {
  std::vector<orvek::EnemyClip> blobs;
  const std::uint32_t table = room.u32(24);
  if (table == 0) return blobs;
  for (std::uint64_t row = 0; row < 8; ++row) {
    const std::uint32_t list = room.u32(table + 4 * row);
    if (list == 0) continue;
    const std::uint32_t length = room.u32(list);
    if (length != 0xFFFFFFFF) blobs.push_back({std::uint64_t{list} + 4, length});
  }
  return blobs;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const orvek::AssetView room(data, size);
  if (size < 20) return 0;
  const std::uint64_t header = room.u32(16);
  expect_bounded([&] {
    const orvek::RouteTables tables = orvek::read_route_tables(room, header);
    if (tables.next_zone.size() != tables.zones.size() * tables.zones.size()) std::abort();
    if (tables.zones.size() > orvek::kMaxRouteZones) std::abort();
  });
  expect_bounded([&] { orvek::check_motion_blobs(room, motion_blobs(room)); });
  expect_bounded([&] { orvek::check_area_tables(room, header); });
  return 0;
}
