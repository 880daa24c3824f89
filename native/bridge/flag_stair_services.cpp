// The entries that read and set the system flag words, test event flags,
// mark stair areas as in use and find the floor or area record under or
// ahead of a work. The flags and the event areas belong to the room's event
// interpreter; without one the services report instead of failing. Stair
// areas are numbered over the event areas and then the push blocks' stair
// areas.
#include <stdexcept>

#include "assets/angles.h"
#include "bridge/current_world.h"
#include "bridge/service_entries.h"
#include "events/event_flags.h"
#include "events/event_vm.h"
#include "player/player_push.h"
#include "world/world.h"

namespace orvek {
namespace {

constexpr std::uint32_t kAreaInUse = 0x400000;      // attribute: a stair area someone walks
constexpr std::uint32_t kOnFloorTrigger = 0x20000;  // stflg: the work stands in a floor trigger
constexpr std::uint32_t kTriggerBlocked = 0x30;     // stflg: floor triggers do not count
constexpr std::uint32_t kAreaKindFloor = 2;
constexpr std::uint32_t kPartnerIsNeighbour = 255;
constexpr const char* kOutsideAreas = "gkSetUseKaidanFlag: Flaeche ausserhalb rom->etcp + sys->metcp";

// Carried-over bank numbers 0 to 3 name these event flag banks.
constexpr std::uint32_t kSystemBanks[4] = {kCbFlg, kRmFlg, kStFlg, kSpFlg};

bool in_xz(float x, float z, float x0, float z0, float width, float depth) {
  return x >= x0 && x <= x0 + width && z >= z0 && z <= z0 + depth;
}

// The stair kind and partner byte of area `index`, false when there is none.
bool stair_area(World& world, std::int64_t index, std::uint32_t& kind, std::uint32_t& partner) {
  const std::vector<EventArea>& areas = world.event_vm->areas;
  if (index < 0) return false;
  if (static_cast<std::uint64_t>(index) < areas.size()) {
    const EventArea& a = areas[static_cast<std::size_t>(index)];
    kind = a.param[0] & 0xFF;
    partner = a.param[3] & 0xFF;
    return true;
  }
  if (!world.push_blocks) return false;
  const std::vector<CompactWall> stairs = world.push_blocks->stair_areas();
  const std::uint64_t i = static_cast<std::uint64_t>(index) - areas.size();
  if (i >= stairs.size()) return false;
  kind = stairs[i].tags[0];
  partner = stairs[i].tags[3];
  return true;
}

// Sets or clears the in-use bit of area `index`; false when there is no such area.
bool mark_stair_area(World& world, std::int64_t index, bool on) {
  std::vector<EventArea>& areas = world.event_vm->areas;
  if (index < 0) return false;
  if (static_cast<std::uint64_t>(index) < areas.size()) {
    EventArea& a = areas[static_cast<std::size_t>(index)];
    a.attr = on ? a.attr | kAreaInUse : a.attr & ~kAreaInUse;
    return true;
  }
  if (!world.push_blocks) return false;
  const std::uint64_t i = static_cast<std::uint64_t>(index) - areas.size();
  return world.push_blocks->player_push_set_area_flags(i, on ? kAreaInUse : 0, on ? 0 : kAreaInUse);
}

template <typename List>
List collision_list(World& world, List (World::*read)() const) {
  try {
    return (world.*read)();
  } catch (const std::runtime_error& error) {
    world.report(error.what());
    return {};
  }
}

}  // namespace

std::uint32_t system_flags_entry(std::int32_t bank) {
  World* world = served_world();
  if (!world) return 0;
  if (bank < 0 || bank > 3) {
    world->report("system_flags: unbekannte Flagbank");
    return 0;
  }
  if (world->event_vm) return world->event_vm->flags.word0(kSystemBanks[bank]);
  if (bank == 3) return static_cast<std::uint32_t>(world->sp_flags);
  world->report("system_flags: EventVm nicht gebunden");
  return 0;
}

void system_flags_or_entry(std::int32_t bank, std::uint32_t bits) {
  World* world = served_world();
  if (!world) return;
  if (!world->event_vm || bank < 0 || bank > 3) return world->report("system_flags_or: EventVm nicht gebunden");
  world->event_vm->flags.word0(kSystemBanks[bank]) |= bits;
}

std::int32_t check_flag_entry(std::int32_t n) {
  World* world = served_world();
  if (!world) return 0;
  if (!world->event_vm) {
    world->report("gkCkFlg(sys->ev_flg) ohne EventVm");
    return 0;
  }
  return world->event_vm->test_flag(1, static_cast<std::uint32_t>(n)) ? 1 : 0;
}

void set_use_stair_flag_entry(std::int32_t index, std::int32_t on) {
  World* world = served_world();
  if (!world) return;
  if (!world->event_vm) return world->report("gkSetUseKaidanFlag: rom->etcp ohne EventVm-Besitzer");
  if (index < 0) return world->report("gkSetUseKaidanFlag: Index ohne Flaeche");
  std::uint32_t kind = 0, partner = 0;
  if (!stair_area(*world, index, kind, partner)) return world->report(kOutsideAreas);
  if (!mark_stair_area(*world, index, on != 0)) return world->report(kOutsideAreas);
  // The neighbour of the first area is index - 1 = -1: computed signed, it
  // names no area and is refused, never read as a huge index.
  const std::int64_t other = partner != kPartnerIsNeighbour ? std::int64_t{partner}
                             : kind == 0                     ? std::int64_t{index} + 1
                                                             : std::int64_t{index} - 1;
  if (!mark_stair_area(*world, other, on != 0))
    world->report("gkSetUseKaidanFlag: Partnerflaeche ausserhalb rom->etcp + sys->metcp");
}

void floor_trigger_check_entry(ORVEK_ENEMY_WORK* work) {
  World* world = served_world();
  if (!world || !work) return;
  work->stflg &= ~kOnFloorTrigger;
  const auto trigger = [&](bool counts) {
    if (counts && !(work->stflg & kTriggerBlocked)) work->stflg |= kOnFloorTrigger;
  };
  if (world->event_vm) {
    for (const EventArea& a : world->event_vm->areas) {
      if (!(a.flags & 1) || a.kind != kAreaKindFloor || a.match != work->flr_no) continue;
      if (in_xz(work->px, work->pz, a.x0, a.z0, a.size_x, a.size_z)) trigger(a.param[0] != 0);
    }
  }
  for (const CompactWall& w : world->push_block_walls()) {
    if (!w.active() || w.shape != kAreaKindFloor || w.floor != work->flr_no) continue;
    if (in_xz(work->px, work->pz, w.x, w.z, w.width, w.depth)) trigger(w.tags[0] != 0);
  }
}

std::int32_t stair_area_ahead_entry(ORVEK_ENEMY_WORK* work, float distance, ORVEK_WALL* out, std::int32_t* index) {
  World* world = served_world();
  if (!world || !work) return 0;
  const float px = work->px - angle_sin(work->ay) * distance;
  const float pz = work->pz - angle_cos(work->ay) * distance;
  const std::vector<CollisionWall> areas = collision_list(*world, &World::collision_areas);
  for (std::size_t i = 0; i < areas.size(); ++i) {
    const CollisionWall& a = areas[i];
    if (!a.active() || a.shape != 1 || (a.attribute & kAreaInUse) || a.floor != work->flr_no) continue;
    if (!in_xz(px, pz, a.x, a.z, a.width, a.depth)) continue;
    const std::uint32_t group = a.tags[1] & 0xFF;
    const bool along_x = group == 0 || group == 2;
    const float own = along_x ? work->px : work->pz;
    const float low = (along_x ? a.x : a.z) + 0.5f;
    const float high = (along_x ? a.x + a.width : a.z + a.depth) - 0.5f;
    if (own < low || own > high) continue;
    if (out) *out = to_orvek_wall(a);
    if (index) *index = static_cast<std::int32_t>(i);
    return 1;
  }
  return 0;
}

std::int32_t floor_find_shape2_entry(const NJS_VECTOR* point, std::int32_t floor, std::int32_t kind,
                                     std::int32_t group, ORVEK_WALL* out) {
  World* world = served_world();
  if (!world || !point) return 0;
  for (const CollisionWall& f : collision_list(*world, &World::collision_floors)) {
    if (!f.active() || f.shape != 2 || f.floor != floor) continue;
    if ((f.tags[0] & 0xFF) != (static_cast<std::uint32_t>(kind) & 0xFF)) continue;
    if ((f.tags[1] & 0xFF) != (static_cast<std::uint32_t>(group) & 0xFF)) continue;
    if (!in_xz(point->x, point->z, f.x, f.z, f.width, f.depth)) continue;
    if (out) *out = to_orvek_wall(f);
    return 1;
  }
  return 0;
}

std::int32_t floor_find_shape2_test_entry(const NJS_VECTOR* point, std::int32_t floor, std::int32_t kind,
                                          std::int32_t group) {
  return floor_find_shape2_entry(point, floor, kind, group, nullptr);
}

std::int32_t floor_find_shape3_entry(std::int32_t floor, float x, float z, ORVEK_WALL* out) {
  World* world = served_world();
  if (!world) return 0;
  for (const CollisionWall& f : collision_list(*world, &World::collision_floors)) {
    if (!f.active() || f.shape != 3 || f.floor != floor || !in_xz(x, z, f.x, f.z, f.width, f.depth)) continue;
    if (out) *out = to_orvek_wall(f);
    return 1;
  }
  return 0;
}

}  // namespace orvek
