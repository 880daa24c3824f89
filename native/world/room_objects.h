#pragma once
// Room objects that run a routine of their own each frame: a constant spin,
// materials that follow the wind, a moving collision box, a cart riding the
// room path, a scrolling texture, a searchlight lighting the room along its
// beam, a revolving door the player pushes, and alpha fades of single model
// objects. The World runs them in its player pass in this order: gkObj008,
// gkObj010, the type-7 pass, the type-9 pass, the spin, wind and searchlight
// pass, and last the fade and draw-class pass.
//
// Impossible states are reported to the World's diagnostics (each text kept
// once) and never stop a pass. Patches of the model bytes go to the World's
// copy of the room file only.
#include <cstdint>

#include "world/world.h"

namespace orvek {

// Routine numbers, the low byte of an object's variant.
inline constexpr std::uint32_t kObjectSpin = 2;
inline constexpr std::uint32_t kObjectWind = 4;
inline constexpr std::uint32_t kObjectDrawClass3 = 5;
inline constexpr std::uint32_t kObjectSearchlight = 6;
inline constexpr std::uint32_t kObjectRevolvingDoor = 7;
inline constexpr std::uint32_t kObjectMovingWall = 8;
inline constexpr std::uint32_t kObjectPathCart = 9;
inline constexpr std::uint32_t kObjectTextureScroll = 10;

// The routines' work words, kept in the entity's routine_work bytes. Each
// routine uses its own words; all are zero when the room is entered.
struct ObjectRoutineWork {
  // Revolving door: 0 new, 1 waiting, 2 or 3 turning, 4 finished for good.
  std::int32_t door_mode;
  std::int32_t push_count;
  float door_reach;
  // Path cart: 0 setup, 1 riding, 2 arrived.
  std::int32_t cart_mode;
  std::int32_t fade_requested;
  std::int32_t path_index;
  std::int32_t cart_counter;
  std::int32_t black_fade_done;
  std::int32_t target_yaw;
  float base_x;
  float base_z;
  float shake;
  float travelled;
  // Texture scroll: the U offset applied so far, 0 to 992.
  std::int32_t uv_scroll;
  // Wind materials: the first run has happened.
  std::int32_t wind_started;
};
static_assert(sizeof(ObjectRoutineWork) <= 80);

ObjectRoutineWork object_work(const WorldEntity& entity);
void set_object_work(WorldEntity& entity, const ObjectRoutineWork& work);

// The passes that take no World member function (the order above).
void gkObj008(World& world);
void gkObj010(World& world);
// One step of a path cart / of a revolving door.
void gkObj009(World& world, WorldEntity& entity);
void object_type7_step(World& world, WorldEntity& entity);
// One frame of a searchlight (routine 6) of the spin, wind and searchlight pass.
void aim_searchlight(World& world, std::uint32_t index, WorldEntity& entity);
// One frame of an alpha fade of entity (kind, index); the frames left.
float gkControlAlphaFadeObject(World& world, std::uint32_t kind, std::uint32_t index);

// Whether the passes run at all (sp_flags bit 4).
inline bool object_passes_enabled(const World& world) { return (world.sp_flags & 4) != 0; }
// Whether an object passes the rest of the common gate: an index below 4
// when cb_flg has 0x40000000, visible (or shown by the show-hidden switch)
// and object flag bit 0.
bool object_passes_gate(const World& world, std::uint32_t index, const WorldEntity& entity);

// Calls `visit(index, entity)` for every room object with this routine
// number (any number when `routine` is negative) that passes the common
// gate, in map order.
template <typename Visit>
void for_each_running_object(World& world, std::int32_t routine, Visit visit) {
  if (!object_passes_enabled(world)) return;
  auto it = world.entities.lower_bound(EntityKey{kEntityObject, 0});
  const auto end = world.entities.lower_bound(EntityKey{kEntityObject + 1, 0});
  for (; it != end; ++it) {
    WorldEntity& e = it->second;
    if (routine >= 0 && (static_cast<std::uint32_t>(e.variant) & 0xFFu) != static_cast<std::uint32_t>(routine)) continue;
    if (!object_passes_gate(world, it->first.index, e)) continue;
    visit(it->first.index, e);
  }
}

}  // namespace orvek
