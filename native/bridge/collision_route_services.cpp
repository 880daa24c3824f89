// The entries that test points and lines against the room's walls, push an
// enemy out of its neighbours, edit the movable walls and walk the room's
// route table. Carried-over code sees walls in their 48-byte form; the world
// keeps them as CollisionWall records. A refused query leaves its outputs as
// they were.
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "assets/angles.h"
#include "assets/saturate.h"
#include "bridge/current_world.h"
#include "bridge/en01_callbacks.h"
#include "bridge/service_entries.h"
#include "enemies/enemy_registration.h"
#include "world/wall_queries.h"
#include "world/world.h"

namespace orvek {
namespace {

// Doubles as the answer "no zone" and "no step". zone_of_point_entry stops before index 255, so a
// zone it finds can't be mistaken for it.
constexpr std::int32_t kNoZone = 255;
constexpr std::uint32_t kWorkNotShown = 0x1000000;  // stflg: the work is inactive
constexpr std::uint32_t kPushedAside = 0x2;         // stflg: another work pushed this one aside

// Faces count as inside on both ends, so a point on the face two zones share lies in both. The box
// grows from the corner (x, y, z) by its three sizes.
bool in_box(const CollisionWall& z, const NJS_VECTOR& p) {
  return p.x >= z.x && p.x <= z.x + z.width && p.y >= z.y && p.y <= z.y + z.height && p.z >= z.z &&
         p.z <= z.z + z.depth;
}

// The offsets are added along the world axes without turning them by the work's heading.
// enemy_push_apart_entry subtracts aox and aoz again before it writes px and pz.
NJS_VECTOR route_body_centre(const ORVEK_ENEMY_WORK& w) { return {w.px + w.aox, w.py + w.aoy, w.pz + w.aoz}; }

bool inactive(const ORVEK_ENEMY_WORK& w) { return (w.stflg & kWorkNotShown) != 0; }

}  // namespace

std::int32_t wall_in_way_entry(const NJS_VECTOR* point, std::uint32_t flags, float radius, float height) {
  World* world = served_world();
  if (!world || !point) return 0;
  return world->find_wall_hit(*point, flags, radius, height).valid ? 1 : 0;
}

std::int32_t wall_hit_compact_entry(const NJS_VECTOR* point, std::uint32_t flags, float radius, float height,
                                    ORVEK_WALL* out) {
  World* world = served_world();
  if (!world || !point) return 0;
  const WallHit hit = world->find_wall_hit(*point, flags, radius, height);
  if (!hit.valid) return 0;
  if (out) *out = to_orvek_wall(hit.wall);
  return 1;
}

// Finds the wall first, then lets that wall bend the path. Point and angle are both input and
// output, and they change together or not at all.
std::int32_t wall_hit_reflect_entry(NJS_VECTOR* point, std::uint32_t flags, float radius, float height,
                                    std::int32_t* angle, ORVEK_WALL* out) {
  World* world = served_world();
  if (!world || !point || !angle) return 0;
  const std::vector<CollisionWall>& walls = world->query_walls();
  const WallHit hit = find_wall_hit_ex(walls, world->room_height, *point, flags, radius, height);
  if (!hit.valid) return 0;
  NJS_VECTOR p = *point;
  // The angle is cut to its signed 16-bit form before the wall sees it: 49152 goes in as -16384,
  // and the caller gets back a heading based on that form.
  std::int32_t heading = static_cast<std::int16_t>(*angle);
  try {
    // Works on the copies p and heading. When the wall throws a runtime_error, it is reported and
    // the call answers 0 with the caller's point and angle as they were.
    hit.wall.reflect(world->room_height, p, radius, height, heading);
  } catch (const std::runtime_error& error) {
    world->report(error.what());
    return 0;
  }
  *point = p;
  *angle = heading;
  if (out) *out = to_orvek_wall(hit.wall);
  return 1;
}

std::int32_t line_hits_round_walls_entry(const NJS_VECTOR* from, const NJS_VECTOR* to, NJS_VECTOR* hit) {
  World* world = served_world();
  if (!world || !from || !to) return 0;
  NJS_VECTOR point{};
  // The world's test takes a start and a vector, not two end points: from (1, 0, 2) to (4, 0, 2)
  // is passed as (3, 0, 0).
  const NJS_VECTOR vector{to->x - from->x, to->y - from->y, to->z - from->z};
  if (!world->line_hits_round_walls(*from, vector, &point)) return 0;
  if (hit) *hit = point;
  return 1;
}

std::int32_t mwal_add_entry() {
  World* world = served_world();
  if (!world) return -1;
  // The new wall starts as a default record; its owner fills it through mwal_write_entry with the
  // index answered here. With two walls in the list the answer is 2, while -1 means that no world
  // is served.
  world->moving_walls.emplace_back();
  world->refresh_collision_walls();
  return static_cast<std::int32_t>(world->moving_walls.size() - 1);
}

std::int32_t mwal_read_entry(std::int32_t index, ORVEK_WALL* out) {
  World* world = served_world();
  if (!world || !out || index < 0 || static_cast<std::size_t>(index) >= world->moving_walls.size()) return 0;
  *out = to_orvek_wall(world->moving_walls[static_cast<std::size_t>(index)]);
  return 1;
}

void mwal_write_entry(std::int32_t index, const ORVEK_WALL* wall) {
  World* world = served_world();
  if (!world || !wall) return;
  // A write never creates a wall: the slot has to come from mwal_add_entry first.
  if (index < 0 || static_cast<std::size_t>(index) >= world->moving_walls.size())
    return world->report("sys->mwalp: Index ohne Zuteilung");
  // An owner that writes its wall back unchanged every tick (an explosive
  // standing still) costs no rebuild of the room's wall set.
  const CollisionWall next = from_orvek_wall(*wall);
  CollisionWall& kept = world->moving_walls[static_cast<std::size_t>(index)];
  // Compares bytes, not values. A change from 0.0 to -0.0 therefore counts as an edit, which costs
  // a rebuild but loses nothing.
  if (std::memcmp(&kept, &next, sizeof next) == 0) return;
  kept = next;
  world->refresh_collision_walls();
}

std::int32_t zone_of_point_entry(const NJS_VECTOR* point) {
  World* world = served_world();
  if (!world || !point) return kNoZone;
  const std::vector<CollisionWall>& zones = world->zone_list;
  // The lowest index wins where zones overlap, so the order of the zone list matters. The highest
  // index that can be answered is 254.
  for (std::size_t i = 0; i < zones.size() && i < kNoZone; ++i)
    if (in_box(zones[i], *point)) return static_cast<std::int32_t>(i);
  return kNoZone;
}

// Answers the next zone on the way and puts its centre in out. kNoZone has two meanings: when both
// points share a zone, out receives the target itself; in the other cases out is left alone. A
// caller that must tell them apart has to look at out.
std::int32_t route_next_zone_entry(const NJS_VECTOR* from, const NJS_VECTOR* to, NJS_VECTOR* out) {
  World* world = served_world();
  if (!world || !from || !to || !out) return kNoZone;
  // The callback record's lookup takes precedence, so a replacement installed there also decides
  // the zones used here.
  const auto zone_of = orvek_en01_callbacks.zone_of_point ? orvek_en01_callbacks.zone_of_point : &zone_of_point_entry;
  const std::int32_t z1 = zone_of(from);
  const std::int32_t z2 = zone_of(to);
  if (z1 == kNoZone || z2 == kNoZone) return kNoZone;
  if (z1 == z2) {
    *out = *to;
    return kNoZone;
  }
  const std::size_t n = world->zone_list.size();
  // The row is the target zone and the column the start zone. With 5 zones, going from zone 1 to
  // zone 3 reads cell 3 * 5 + 1 = 16; swapping the two would read the way back.
  const std::size_t cell = static_cast<std::size_t>(z2) * n + static_cast<std::size_t>(z1);
  if (world->route_table.size() < n * n) {
    world->report("rom->ruttp: Tabelle kuerzer als rut_n*rut_n");
    return kNoZone;
  }
  const std::uint8_t next = world->route_table[cell];
  // Checked before the zone list is indexed, as the table's bytes can hold numbers beyond the last
  // zone.
  if (next >= n) {
    world->report("rom->ruttp: Zonenindex ausserhalb rom->rutp");
    return kNoZone;
  }
  const CollisionWall& z = world->zone_list[next];
  *out = NJS_VECTOR{z.x + z.width / 2, z.y + z.height / 2, z.z + z.depth / 2};
  return next;
}

// Answers 1 once both points lie in zones. The result of route_next_zone is not passed on, so 1
// does not promise that out was written.
std::int32_t route_step_entry(const NJS_VECTOR* from, const NJS_VECTOR* to, NJS_VECTOR* out) {
  const ORVEK_EN01_CALLBACKS& c = orvek_en01_callbacks;
  if (!c.zone_of_point || !c.route_next_zone) return 0;
  if (c.zone_of_point(from) == kNoZone || c.zone_of_point(to) == kNoZone) return 0;
  c.route_next_zone(from, to, out);
  return 1;
}

// Tests whether the point lies in a cone that opens from the player around the heading angle.
// Inside, out gets the heading from player to point; outside it gets -1. A real heading of -1 is
// therefore stored as -2.
std::int32_t view_cone_angle_entry(ORVEK_ENEMY_WORK*, const NJS_VECTOR* point, std::int32_t angle,
                                   std::int32_t half_width, std::int32_t* out) {
  World* world = served_world();
  if (!world || !world->player_asset || !world->player_pose || !point || !out) return 0;
  // (0, 0, -1) turned about Y by the angle, and further by the half width.
  const Angle width = half_width == 0 ? 0x8000 : half_width;
  const NJS_VECTOR d1{-angle_sin(angle), 0.0f, -angle_cos(angle)};
  const NJS_VECTOR d2{-angle_sin(angle + width), 0.0f, -angle_cos(angle + width)};
  // The dot product of the two unit vectors is the cosine of the half width.
  const float c = d1.x * d2.x + d1.z * d2.z;
  const SceneSpawn& player = *world->player_pose;
  NJS_VECTOR v{point->x - player.x, point->y - player.y, point->z - player.z};
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  if (length > 0.0f) v = NJS_VECTOR{v.x / length, v.y / length, v.z / length};
  // d1 points opposite to the cone's axis, hence the negated limit. With a half width of 45
  // degrees c is about 0.707, and the point is inside when the dot product is below -0.707, that
  // is within 45 degrees of the axis.
  if (d1.x * v.x + d1.y * v.y + d1.z * v.z < -c) {
    // A NaN or huge position saturates instead of reaching an undefined conversion.
    const std::int32_t heading =
        saturate_cast<std::int32_t>(std::atan2(point->x - player.x, point->z - player.z) * kRadiansToAngle);
    *out = heading == -1 ? -2 : heading;
  } else {
    *out = -1;
  }
  return 1;
}

// Moves this work alone, to the average of the places where it would just touch each overlapping
// neighbour. The centre is taken once before the loop, so the order of the enemy table does not
// affect the result.
std::int32_t enemy_push_apart_entry(ORVEK_ENEMY_WORK* work) {
  World* world = served_world();
  if (!world || !work) return 0;
  if (work->flg2 & 1) return 1;
  const NJS_VECTOR centre = route_body_centre(*work);
  // Caps the walk at 128 table slots, whatever count the table states.
  const std::uint32_t live = std::min<std::uint32_t>(world->enemy_table.ene_n, 128);
  float sum_x = 0, sum_z = 0;
  std::uint32_t pushes = 0;
  for (std::uint32_t i = 0; i < live; ++i) {
    ORVEK_ENEMY_WORK* other = world->enemy_table.ene[i];
    // Both bits, 0x8 and 0x1, must be set for a neighbour to count; one alone is not enough.
    if (!other || other == work || (other->flg & 0x9) != 0x9 || inactive(*other)) continue;
    // A linked work counts only while its partner exists and is active.
    if ((other->flg & kEnemyLinked) && (!other->lkwkp || inactive(*other->lkwkp))) continue;
    const NJS_VECTOR c2 = route_body_centre(*other);
    const float dx = c2.x - centre.x, dz = c2.z - centre.z;
    const float reach = work->car + other->car;
    // Overlap is measured in the ground plane, and bodies that exactly touch are left alone.
    if (std::sqrt(dx * dx + dz * dz) >= reach) continue;
    // Each body spans from its centre's height up by wall_h. Works above one another, whose spans
    // don't meet, do not push.
    const bool heights_meet = centre.y < c2.y + other->wall_h && c2.y < centre.y + work->wall_h;
    if (!heights_meet) continue;
    const float heading = std::atan2(dx, dz);
    // Steps back from the neighbour's centre by the full reach. With this work at x 0, the
    // neighbour at x 3 and a reach of 5, the target is x = 3 - 5 = -2. For coinciding centres
    // atan2 gives 0, so the push goes toward negative z.
    sum_x += c2.x - std::sin(heading) * reach - work->aox;
    sum_z += c2.z - std::cos(heading) * reach - work->aoz;
    ++pushes;
    other->stflg |= kPushedAside;
  }
  if (pushes) {
    // Targets of -2 and 2 from neighbours on either side average to 0, so the work stays between
    // them.
    work->px = sum_x / static_cast<float>(pushes);
    work->pz = sum_z / static_cast<float>(pushes);
  }
  return 1;
}

}  // namespace orvek
