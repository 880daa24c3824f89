// The entries that move an enemy's body against the room's walls and push it
// and the player apart. The wall routine works on a body's cells; an enemy's
// cells are its own flag words, its floor and copies of the family words that
// hold its motion-floor choice and trigger state, next to the player's
// remaining flag words.
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "bridge/current_world.h"
#include "bridge/service_entries.h"
#include "enemies/enemy_player.h"
#include "events/event_vm.h"
#include "world/body_wall_pass.h"
#include "world/world.h"

namespace orvek {
namespace {

// Byte offsets in the enemy work of the words the wall routine reads: the
// motion floor it stands on (16 bits) and whether that choice is valid (16
// bits), and the trigger value and mode of the last trigger it entered.
constexpr std::size_t kMotionFloorIndexAt = 680;
constexpr std::size_t kMotionFloorValidAt = 682;
constexpr std::size_t kTriggerValueAt = 664;
constexpr std::size_t kTriggerModeAt = 672;

constexpr std::uint32_t kMiddleFlagsFixed = 0x1;      // flg2: the work is not pushed
constexpr std::uint32_t kMiddleFlagsSnapsTo = 0x40;   // flg2: the work snaps to the player's edge
constexpr std::uint32_t kPushesPlayer = 0x48;         // flg: solid (0x8) and pushes the player (0x40)
constexpr std::uint32_t kWorkNotShownToPlayer = 0x40000000;  // stflg
constexpr std::uint32_t kPlayerPushedWork = 0x4;      // stflg: the player pushed this work this frame
constexpr std::uint32_t kPlayerReleased = 0x8;        // player flg: released by an enemy
constexpr std::uint32_t kPlayerStaysPut = 0x1;        // player word 9: the player is not pushed
constexpr std::uint32_t kPlayerPushedByEnemy = 0x2;   // player stflg

template <typename T>
T work_word(const ORVEK_ENEMY_WORK& work, std::size_t at) {
  T value;
  std::memcpy(&value, reinterpret_cast<const std::uint8_t*>(&work) + at, sizeof value);
  return value;
}

template <typename T>
void set_work_word(ORVEK_ENEMY_WORK& work, std::size_t at, T value) {
  std::memcpy(reinterpret_cast<std::uint8_t*>(&work) + at, &value, sizeof value);
}

// The cells of one wall query on an enemy's body: the work's own flag words
// and the player's others, with copies of the work's floor and family words
// that the caller writes back as it needs.
struct WorkBody {
  std::int32_t floor = 0;
  std::int32_t push_counter = 0, touched_wall = 0, trigger_value = 0, trigger_mode = 0;
  MotionFloorSelection motion_floor;
  WallCheckContext cells;

  WorkBody(World& world, ORVEK_ENEMY_WORK& work) : cells(world.player_fields()) {
    floor = work.flr_no;
    motion_floor.index = work_word<std::int16_t>(work, kMotionFloorIndexAt);
    motion_floor.valid = work_word<std::int16_t>(work, kMotionFloorValidAt);
    trigger_value = work_word<std::int32_t>(work, kTriggerValueAt);
    trigger_mode = work_word<std::int32_t>(work, kTriggerModeAt);
    cells.flg = &work.flg2;
    cells.stflg = &work.stflg;
    cells.floor = &floor;
    cells.push_counter = &push_counter;
    cells.touched_wall = &touched_wall;
    cells.trigger_value = &trigger_value;
    cells.trigger_mode = &trigger_mode;
    cells.motion_floor = &motion_floor;
    cells.heading = work.ay;
    // Only the player counts its pushes against push blocks.
    cells.pushing_allowed = 0;
  }
};

// The room's lists of one query, in the world's query storage (the wall
// routine may mark the walls), rebuilt before every query: after the first
// queries of a room they no longer allocate.
struct RoomLists {
  CollisionContext context;

  explicit RoomLists(World& world)
      : context{walls_of(world), areas_of(world), floors_of(world), world.floor_heights, world.room_height} {}

  static std::span<CollisionWall> walls_of(World& world) {
    world.collect_collision_walls(world.query_wall_storage);
    return world.query_wall_storage;
  }
  static const std::vector<CollisionWall>& areas_of(World& world) {
    world.collision_areas_into(world.query_area_storage);
    return world.query_area_storage;
  }
  static const std::vector<CollisionWall>& floors_of(World& world) {
    world.collision_floors_into(world.query_floor_storage);
    return world.query_floor_storage;
  }
};

NJS_VECTOR body_centre(const ORVEK_ENEMY_WORK& w) { return {w.px + w.aox, w.py + w.aoy, w.pz + w.aoz}; }

}  // namespace

std::uint8_t work_move_to_entry(ORVEK_ENEMY_WORK* work, NJS_VECTOR* probe, const NJS_VECTOR* from, float size1,
                                float size2, std::int32_t) {
  World* world = served_world();
  if (!world || !work || !probe || !from) return 0;
  if (!(size1 > 0.0f)) size1 = work->wall_r;
  if (!(size2 > 0.0f)) size2 = work->wall_h;
  try {
    RoomLists lists(*world);
    WorkBody body(*world, *work);
    // The body moves from the from-point to the probe, which is pushed out
    // of the walls it meets on the way.
    NJS_VECTOR end = *probe;
    const bool touched = hitchk_move_work(lists.context, body.cells, end, *from, size1, size2);
    *probe = end;
    return touched ? 1 : 0;
  } catch (const std::runtime_error& error) {
    world->report(error.what());
    return 0;
  }
}

std::uint8_t work_check_walls_entry(ORVEK_ENEMY_WORK* work) {
  World* world = served_world();
  if (!world || !work) return 0;
  try {
    RoomLists lists(*world);
    WorkBody body(*world, *work);
    NJS_VECTOR position{work->px, work->py, work->pz};
    const bool touched = hitchk_check_work(lists.context, body.cells, position, work->wall_r, work->wall_h);
    work->px = position.x;
    work->py = position.y;
    work->pz = position.z;
    work->flr_no = static_cast<std::int8_t>(body.floor);
    set_work_word(*work, kMotionFloorIndexAt, static_cast<std::int16_t>(body.motion_floor.index));
    return touched ? 1 : 0;
  } catch (const std::runtime_error& error) {
    world->report(error.what());
    return 0;
  }
}

std::int32_t enemy_player_push_entry(ORVEK_ENEMY_WORK* work) {
  World* world = served_world();
  if (!world || !work) return 0;
  if ((work->flg & kPushesPlayer) != kPushesPlayer || (work->stflg & kWorkNotShownToPlayer) ||
      (work->flg2 & kMiddleFlagsFixed))
    return 1;
  ORVEK_ENEMY_PLAYER state{};
  if (!world->read_player_state(state)) return 0;
  const bool at_position = (state.flg & kPlayerReleased) || world->enemy_targets_partner;
  const NJS_VECTOR player =
      at_position ? NJS_VECTOR{state.px, state.py, state.pz} : world->player_exchange.player_anchor;
  const NJS_VECTOR centre = body_centre(*work);
  const float dx = player.x - centre.x, dz = player.z - centre.z;
  const float d = std::sqrt(dx * dx + dz * dz);
  const float g = state.reach[0] + work->car;
  const bool heights_meet = centre.y < player.y + state.reach[1] && player.y < centre.y + work->wall_h;
  if (!(d < g) || !heights_meet) return 1;
  if ((state.word_36 & kPlayerStaysPut) || (work->flg2 & kMiddleFlagsSnapsTo)) {
    const float heading = std::atan2(dx, dz);
    work->px = player.x - std::sin(heading) * g - work->aox;
    work->pz = player.z - std::cos(heading) * g - work->aoz;
  } else if (d > 0.0f) {
    // Both move half the overlap apart. Bodies on one spot have no direction
    // to part along and stay where they are.
    const float h = (g - d) / 2.0f;
    const float nx = dx / d, nz = dz / d;
    state.px += nx * h;
    state.pz += nz * h;
    work->px -= nx * h;
    work->pz -= nz * h;
  }
  work->stflg |= kPlayerPushedWork;
  state.stflg |= kPlayerPushedByEnemy;
  world->write_player_state(state);
  return 1;
}

void player_flag_or_entry(std::uint32_t bits) {
  World* world = served_world();
  if (!world) return;
  if (world->enemy_targets_partner && world->partner) {
    world->partner->stflg |= bits;
    return;
  }
  if (world->event_vm)
    world->event_vm->flags.word0(kPlayerStFlg) |= bits;
  else
    world->flag_substitutes.bank14 |= bits;
}

}  // namespace orvek
