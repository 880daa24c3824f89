// Moving about the map: the graph of (map, floor) cells built from two
// connection tables under the event flags, the neighbours behind the browse
// arrows, the moves to another floor or map with their return links, room
// mode's cursor from room to room, and the floor model task that runs the
// floor code and links the floor's rooms by direction.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <stdexcept>
#include <utility>

#include "assets/angles.h"
#include "menus/map_screen.h"

namespace orvek {

namespace {

// Words 0xFFnn take flag (8, nn) as the present flag of the links after them,
// 0xFFFF ends the table, any other word links cell (high byte) to cell (low
// byte). Table A serves the stages below 7, table B the others.
constexpr std::uint16_t kMapLinksA[] = {
    0xFF04, 0x0001, 0xFF05, 0x0100, 0x01A0, 0xFF2D, 0xA000, 0xA001, 0xA0A1, 0xFF43, 0xA1A0, 0xA110, 0xA111, 0xA112,
    0xFF07, 0x1011, 0xFF08, 0x1110, 0x1112, 0x11A1, 0x1130, 0x1131, 0x1132, 0xFF09, 0x1211, 0xFF0E, 0x3031, 0xFF0F,
    0x3130, 0x3132, 0x3110, 0x3111, 0x3112, 0x31A2, 0xFF10, 0x3231, 0xFF41, 0xA230, 0xA231, 0xA232, 0xA220, 0xA221,
    0xA222, 0xA223, 0xFF0A, 0x2021, 0x20A2, 0x2040, 0x2041, 0xFF0B, 0x2120, 0x2122, 0xFF0C, 0x2221, 0x2223, 0xFF0D,
    0x2322, 0xFF11, 0x4041, 0x4020, 0x4021, 0x4022, 0x4023, 0x4050, 0xFF12, 0x4140, 0xFF13, 0x5040, 0x5041, 0x5060,
    0x5061, 0x5062, 0xFF14, 0x6061, 0xFF15, 0x6160, 0x6162, 0x6150, 0xFF16, 0x6261, 0xFFFF};
constexpr std::uint16_t kMapLinksB[] = {
    0xFF17, 0x7071, 0xFF18, 0x7170, 0x7172, 0xFF0E, 0x7271, 0x7273, 0xFF0F, 0x7372, 0x7374, 0x7380, 0x7381,
    0xFF10, 0x7473, 0xFF11, 0x8081, 0x8070, 0x8071, 0x8072, 0x8073, 0x8074, 0x8090, 0x8091, 0x8092, 0x8093,
    0x8094, 0x8095, 0xFF12, 0x8180, 0xFF19, 0x9091, 0xFF1A, 0x9190, 0x9192, 0xFF1B, 0x9291, 0x9293, 0xFF1C,
    0x9392, 0x9394, 0xFF14, 0x9493, 0x9495, 0xFF15, 0x9594, 0x9580, 0x9581, 0xFFFF};
// A word dropped or added while editing a table stops the build.
static_assert(std::size(kMapLinksA) == 81 && std::size(kMapLinksB) == 49);

// Map 10's floors 0..2 sort between the other maps.
constexpr std::array<std::int32_t, 3> kAdjMapA = {64, 128, 832};

// Gives cells an order for telling floor links from map links: equal levels mean the same map. Map
// 2's 512 becomes 896, so the order runs 0, 10 (floors 0 and 1), 1, 3, 10 (floor 2), 2, 4 and on.
// Map 10's floors have levels of their own, so links between them count as map links.
std::int32_t map_cell_level(std::uint32_t code) {
  const std::uint32_t map = code >> 4 & 0xF, floor = code & 0xF;
  std::int32_t level;
  if (map == 10) {
    if (floor > 2) throw std::runtime_error("map connection table references map 10 beyond AdjMapA");
    level = kAdjMapA[floor];
  } else {
    level = static_cast<std::int32_t>(map) * 256;
  }
  return level == 512 ? 896 : level;
}

// Packs a cell as link_cells unpacks it, map 7 floor 2 as 0x72; both numbers must lie in 0 to 15.
std::uint32_t map_cell_code(std::int32_t map, std::int32_t floor) {
  return static_cast<std::uint32_t>(map) << 4 | static_cast<std::uint32_t>(floor);
}

}  // namespace

// Returns null outside the grid, as for map and floor both -1. The pointer holds until
// build_navigation fills cells again.
MapCell* MapScreenState::cell(std::int32_t map, std::int32_t floor) {
  const std::int64_t index = std::int64_t(map) * kMapColumns + floor;
  if (index < 0 || index >= static_cast<std::int64_t>(cells.size())) return nullptr;
  return &cells[static_cast<std::size_t>(index)];
}

// Starts from a blank grid and applies the table in order, so a later link overrides an earlier
// one of the same kind. Links are made whether or not the flag is set; the flag only decides if
// the source cell counts as present.
void MapScreenState::build_navigation() {
  cells.assign(static_cast<std::size_t>(kMapRows * kMapColumns), MapCell{});
  for (std::int32_t m = 0; m < kMapRows; ++m) {
    for (std::int32_t f = 0; f < kMapColumns; ++f) {
      MapCell& c = cells[static_cast<std::size_t>(m * kMapColumns + f)];
      c.map = m;
      c.floor = f;
    }
  }
  const bool early = stage < 7;
  const std::uint16_t* words = early ? kMapLinksA : kMapLinksB;
  const std::size_t count = early ? std::size(kMapLinksA) : std::size(kMapLinksB);
  bool present = false;
  for (std::size_t k = 0; k < count && words[k] != 0xFFFF; ++k) {
    const std::uint16_t w = words[k];
    if ((w >> 8) == 0xFF) {
      present = hooks.test_flag && hooks.test_flag(8, w & 0xFFu);
    } else {
      link_cells(w >> 8, w & 0xFFu, present ? 1 : 0);
    }
  }
}

// Writes the link on the target, leading back to the source, and the presence on the source. For
// 0x11 to 0x10 the levels are equal and floor 1 is above 0, so cell 0x10 gets 0x11 as its higher
// floor. The way back needs a link word of its own.
void MapScreenState::link_cells(std::uint32_t source, std::uint32_t target, std::int32_t present) {
  MapCell* p = cell(static_cast<std::int32_t>(source >> 4 & 0xF), static_cast<std::int32_t>(source & 0xF));
  MapCell* q = cell(static_cast<std::int32_t>(target >> 4 & 0xF), static_cast<std::int32_t>(target & 0xF));
  if (!p || !q) return;
  const std::int32_t q_level = map_cell_level(target);
  const std::int32_t p_level = map_cell_level(source);
  const std::int32_t p_index = static_cast<std::int32_t>(p - cells.data());
  if (p_level == q_level) {
    if (p->floor < q->floor) q->lower_floor = p_index;
    if (p->floor > q->floor) q->higher_floor = p_index;
  }
  if (p_level < q_level) q->lower_map = p_index;
  if (p_level > q_level) q->higher_map = p_index;
  p->present = present;
}

void MapScreenState::neighbours() {
  const MapCell* shown = cell(shown_map, shown_floor);
  // This order is the direction number shared by the arrows and the buttons in browse_arrow_input:
  // 0 and 1 change the floor, 2 and 3 the map.
  static constexpr std::int32_t MapCell::*kLinks[4] = {&MapCell::higher_floor, &MapCell::lower_floor,
                                                       &MapCell::lower_map, &MapCell::higher_map};
  for (std::size_t k = 0; k < 4; ++k) {
    MapFloorPair& pair = neighbour_pairs[k];
    pair = MapFloorPair{};
    // Goes on instead of returning, so that all four pairs are reset even with no shown cell.
    if (!shown) continue;
    std::int32_t at = shown->*kLinks[k];
    // Absent cells are passed over along the same kind of link; the walk is
    // bounded by the grid.
    for (std::size_t steps = 0; at != -1 && steps < cells.size(); ++steps) {
      const MapCell& c = cells[static_cast<std::size_t>(at)];
      if (c.present) {
        pair = {c.map, c.floor};
        break;
      }
      at = c.*kLinks[k];
    }
  }
}

std::int32_t MapScreenState::browse_transition(MapTask& task) {
  if (task.step == 0) {
    if (hooks.system_sound) hooks.system_sound(0, 5);
    target_centre = home_centre;
    target_distance = home_distance;
    // Must come before the arrows: they are spawned only for the pairs found here, and
    // browse_arrow_input reads the same pairs.
    neighbours();
    for (std::int32_t d = 0; d < 4; ++d)
      if (neighbour_pairs[static_cast<std::size_t>(d)].map != -1) spawn_arrow(1 + d, d);
    task.step = 1;
    return 1;
  }
  if (status == 3) return -1;
  // Gives 0 only when there is a player point, because room mode starts its cursor there.
  return (pad & 0x100) && player_point != -1 ? 0 : 1;
}

void MapScreenState::browse_arrow_input(MapTask& task) {
  static constexpr std::uint32_t kButtons[4] = {0x1, 0x2, 0x4, 0x8};
  const auto d = static_cast<std::size_t>(task.direction & 3);
  if (status != kMapBrowse || !(pad & kButtons[d])) return;
  const MapFloorPair pair = neighbour_pairs[d];
  if (pair.map == -1) return;
  if (hooks.system_sound) hooks.system_sound(0, 2);
  // Runs before shown_map changes, since the links must lead to the cell being left. From map 1 to
  // map 3, level 256 is below 768, so map 3's floors get the shown cell as their lower map and
  // direction 2 leads back to it.
  if (d >= 2) {
    // The map stepped into links back to the shown cell from each of its
    // floors, counting up along its higher-floor links.
    const MapCell* shown = cell(shown_map, shown_floor);
    // link_cells overwrites the source's presence, so the current value is handed back to it.
    const std::int32_t present = shown ? shown->present : 0;
    // Map 10's cells never get higher-floor links, as their levels differ, so the loop handles
    // just the floor stepped into.
    std::int32_t floor = pair.map == 10 ? pair.floor : 0;
    const MapCell* c = cell(pair.map, floor);
    for (std::int32_t steps = 0; c && steps < kMapColumns; ++steps) {
      link_cells(map_cell_code(shown_map, shown_floor), map_cell_code(pair.map, floor), present);
      if (c->higher_floor == -1) break;
      c = &cells[static_cast<std::size_t>(c->higher_floor)];
      ++floor;
    }
  }
  shown_map = pair.map;
  shown_floor = pair.floor;
  // Status 3 makes both transitions return -1 and floor_model_task drop the old floor.
  status = 3;
}

std::int32_t MapScreenState::room_transition(MapTask& task) {
  const auto valid = [this](std::int32_t point) {
    return point >= 0 && static_cast<std::size_t>(point) < room_points.size();
  };
  const auto aim = [this](std::int32_t point) {
    const MapRoomPoint& p = room_points[static_cast<std::size_t>(point)];
    selected_room = p.id;
    target_centre = {p.x, p.y, p.z};
  };
  if (task.step == 0) {
    if (hooks.system_sound) hooks.system_sound(0, 5);
    flags |= kMapRoomMode;
    cursor_point = player_point;
    if (valid(cursor_point)) aim(cursor_point);
    selection_a = 3;
    selection_b = 9;
    // Half the home distance lies inside the zoom limits the floor code sets, a third to one and a
    // half times the distance.
    target_distance = home_distance * 0.5f;
    spawn_task(6, 0);
    spawn_task(7, 0);
    spawn_arrow(9, 0);
    for (std::int32_t d = 0; d < 4; ++d) spawn_arrow(5 + d, d);
    const std::int32_t rulers = spawn_task(8, 0);
    if (rulers >= 0) {
      MapTask& r = tasks[static_cast<std::size_t>(rulers)];
      r.x = 57;
      r.y = 416;
      r.depth = -6;
    }
    task.step = 1;
    return 1;
  }
  if (status == 3) return -1;
  if (pad & 0x100) {
    flags &= ~kMapRoomMode;
    return 0;
  }
  // Pairs each button with the sector number used by link_room_points: 0 is +x, 1 is +z, 2 is -x,
  // 3 is -z. The first pressed button in this order is the only one handled in a tick, even if it
  // has no neighbour.
  static constexpr std::pair<std::uint32_t, std::size_t> kQuadrants[4] = {{0x8, 0}, {0x2, 1}, {0x4, 2}, {0x1, 3}};
  for (const auto& [button, quadrant] : kQuadrants) {
    if (!(pad & button)) continue;
    if (valid(cursor_point)) {
      const std::int32_t next = room_points[static_cast<std::size_t>(cursor_point)].neighbour[quadrant];
      if (next != -1) {
        cursor_point = next;
        aim(next);
        if (hooks.system_sound) hooks.system_sound(0, 2);
      }
    }
    break;
  }
  target_distance += 0.05f * (zoom_out - zoom_in);
  target_distance = std::min(std::max(target_distance, zoom_min), zoom_max);
  return 1;
}

// Runs the floor code each tick while nodes and code are loaded. The first run collects the room
// points, so linking has to follow it; the flag then stops both further collecting and relinking.
void MapScreenState::floor_model_task(std::int32_t slot) {
  if (status == 3) {
    nodes.clear();
    objects.clear();
    stream = 0;
    return free_task(slot);
  }
  if (nodes.empty() || stream == 0) return;
  run_floor_code();
  if (!(flags & kMapRoomsLinked)) {
    flags |= kMapRoomsLinked;
    link_room_points();
  }
}

// Gives each room its nearest other room in each of four sectors, then picks the player's point.
// Links need not be mutual. A squared distance of 999999 or more, about 1000 units, is never
// linked, and on a tie the lower index stays.
void MapScreenState::link_room_points() {
  const std::size_t n = room_points.size();
  for (std::size_t i = 0; i < n; ++i) {
    MapRoomPoint& p = room_points[i];
    std::array<float, 4> best{999999.0f, 999999.0f, 999999.0f, 999999.0f};
    p.neighbour = {-1, -1, -1, -1};
    for (std::size_t j = 0; j < n; ++j) {
      if (j == i) continue;
      const float dx = room_points[j].x - p.x, dz = room_points[j].z - p.z;
      const std::int32_t a = radians_to_angle(std::atan2(dz, dx));
      // Sectors of 90 degrees centred on +x, +z, -x and -z: a border angle
      // belongs to the sector that begins there.
      const std::int32_t sector = static_cast<std::int32_t>(std::floor((a + 0x2000) / double(0x4000)));
      const auto q = static_cast<std::size_t>(((sector % 4) + 4) % 4);
      const float d2 = dx * dx + dz * dz;
      if (d2 < best[q]) {
        best[q] = d2;
        p.neighbour[q] = static_cast<std::int32_t>(j);
      }
    }
  }
  player_point = -1;
  for (std::size_t i = 0; i < n; ++i)
    if (room_points[i].id == room_key) player_point = static_cast<std::int32_t>(i);
  // Without a room matching room_key, the point nearest to the average position stands in. An
  // empty list leaves -1 and also avoids dividing by zero below.
  if (player_point != -1 || n == 0) return;
  float mx = 0, mz = 0;
  for (const MapRoomPoint& p : room_points) {
    mx += p.x;
    mz += p.z;
  }
  mx /= static_cast<float>(n);
  mz /= static_cast<float>(n);
  float best = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const float dx = room_points[i].x - mx, dz = room_points[i].z - mz;
    const float d2 = dx * dx + dz * dz;
    // The -1 test accepts the first point whatever its distance, so best needs no large starting
    // value.
    if (player_point == -1 || d2 < best) {
      best = d2;
      player_point = static_cast<std::int32_t>(i);
    }
  }
}

}  // namespace orvek
