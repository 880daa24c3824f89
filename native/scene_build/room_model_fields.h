#pragma once
// How the scene build reads a room character's, object's or item's entity:
// an object's type is the low byte of its variant and its sub-type the high
// byte, its put type (the console's draw type, 0 to 3) its draw class, and
// its light number (an item's light level) its aspd word.
#include <cstdint>

#include "world/world.h"
#include "world/world_entity.h"

namespace orvek {

inline std::uint32_t room_object_type_of(const WorldEntity& e) { return static_cast<std::uint32_t>(e.variant) & 0xFFu; }
inline std::uint32_t room_object_sub_type_of(const WorldEntity& e) {
  return static_cast<std::uint32_t>(e.variant_high) & 0xFFu;
}
inline std::uint32_t put_type_of(const WorldEntity& e) { return static_cast<std::uint32_t>(e.draw_class); }
inline std::int32_t light_number_of(const WorldEntity& e) { return e.aspd; }

// A character with a native work of its own.
inline bool has_native_work(const WorldEntity& e) { return e.has_enemy_work && e.native_enemy; }

// The water-like objects of five rooms: a type-3 object of sub-type 0 in
// rooms (1, 13), (3, 6), (7, 6), (7, 10) and (9, 11).
inline bool is_special_room_object(const World& world, std::uint32_t kind, const WorldEntity& e) {
  if (kind != kEntityObject || room_object_type_of(e) != 3 || room_object_sub_type_of(e) != 0) return false;
  const std::int32_t s = world.stage, r = world.room;
  return (s == 1 && r == 13) || (s == 3 && r == 6) || (s == 7 && r == 6) || (s == 7 && r == 10) ||
         (s == 9 && r == 11);
}

// Rooms (7, 10) and (3, 6): objects and items take the characters' node
// alphas, and no item light applies.
inline bool is_dim_item_room(const World& world) {
  return (world.stage == 7 && world.room == 10) || (world.stage == 3 && world.room == 6);
}

}  // namespace orvek
