#pragma once
// The entity an event task acts for (its owner) as the world commands see
// it: its position and angles wherever they live (the player's record, an
// entity, an enemy work, an effect work), and the node override rule.
#include <array>
#include <cstdint>

#include "assets/wrapping.h"
#include "events/event_command_families.h"
#include "world/world.h"

namespace orvek {

struct Owner {
  World& world;
  EventTaskWorld& task;
  std::uint32_t kind;
  std::uint32_t index;

  bool player() const { return kind == kEntityPlayer; }
  // The owner's entity, created when missing (the player has one too).
  WorldEntity& entity() const { return world.entity(kind, index); }
  // The owner's carried-over work when it is an npc holding one.
  ORVEK_ENEMY_WORK* work() const;
  // The effect work of an effect owner inside eff[].
  EffectSprite* effect() const;
};

Owner owner_of(EventCommandContext& c);

// Component k (0 x, 1 y, 2 z) of a vector, of an enemy work's position and
// of its angles.
inline float& component(NJS_VECTOR& v, int k) { return k == 0 ? v.x : k == 1 ? v.y : v.z; }
inline float& work_position(ORVEK_ENEMY_WORK& w, int k) { return k == 0 ? w.px : k == 1 ? w.py : w.pz; }
inline std::int32_t& work_angle(ORVEK_ENEMY_WORK& w, int k) { return k == 0 ? w.ax : k == 1 ? w.ay : w.az; }

float signed_step(float step, std::int32_t sign);
std::int32_t signed_angle(std::int32_t angle, std::int32_t sign);

// The player's flag word: word 0 of flag bank 13, or the World's own word
// without an interpreter; publish_player_flags mirrors it into the
// interpreter's copy after every change.
std::uint32_t& player_flag_word(World& world);
void publish_player_flags(World& world);
void set_bits(std::uint32_t& word, std::uint32_t bits, bool on);

// The player's four mode bytes (player_control) as one word, mode0 lowest.
std::uint32_t player_mode_word(const World& world);
void set_player_mode_word(World& world, std::uint32_t word);

NJS_VECTOR owner_position(const Owner& o);
void store_owner_position(const Owner& o, const NJS_VECTOR& p);
// Angles x, y, z: the entity's rotation, or the player's words.
std::array<std::int32_t, 3> owner_angles(const Owner& o);
// Writes the rotation and the facing (the player's y word for the player).
void store_owner_angles(const Owner& o, const std::array<std::int32_t, 3>& a);
void copy_to_effect(const Owner& o, const NJS_VECTOR& p);
void copy_angles_to_effect(const Owner& o, const std::array<std::int32_t, 3>& a);
void copy_angles_to_work(ORVEK_ENEMY_WORK* work, const std::array<std::int32_t, 3>& a, bool saved);

// Override write: straight into a live, unscripted enemy work's node record
// (dropping any override of that node), else into the entity's overrides;
// null parts are left alone. The entity's cached matrix is dropped.
void write_node_override(const Owner& o, std::uint32_t node, const NJS_VECTOR* position, const std::int32_t* angles);

// The task's position step, each axis negated by its sign flag.
NJS_VECTOR signed_steps(const EventTaskWorld& t);

}  // namespace orvek
