#pragma once
// Doubles of the enemy modules' own service tables, beside the work and
// shared tables of service_double.h: every slot records its calls in order
// and answers from scripted fields. A test nulls a slot to take it away
// (`m.table.slot[7] = nullptr`) or binds no table at all. Only one double of
// a kind is alive at a time; its entries find it through a process-wide
// pointer. Construction binds the table, destruction unbinds it.
#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <vector>

#include "assets/vector.h"
#include "bridge/module_service_tables.h"
#include "enemies/enemy_state.h"
#include "enemies/enemy_work.h"

namespace enemy_test {

struct ModuleEffect {
  std::int32_t id, type;
  std::uint32_t flg;
  orvek::NJS_VECTOR position, scale;
  std::int32_t value, flag;
};

struct ModuleSplash {
  orvek::NJS_VECTOR point;
  std::int32_t type;
  float sizes[3];
};

// ORVEK_EN05_SERVICES: the climber family's table.
class En05ModuleDouble {
 public:
  En05ModuleDouble();
  ~En05ModuleDouble();
  En05ModuleDouble(const En05ModuleDouble&) = delete;
  En05ModuleDouble& operator=(const En05ModuleDouble&) = delete;

  ORVEK_EN05_SERVICES table{};
  void bind();
  void unbind();

  // Records: every slot call by slot number, in order, and the details.
  std::vector<std::int32_t> calls;
  std::vector<ORVEK_ENEMY_SPAWN> spawns;          // slot 0
  std::vector<ModuleSplash> splashes;             // slot 7
  std::vector<ModuleEffect> effects;              // slot 8
  std::vector<std::pair<std::int32_t, std::uint32_t>> player_joint_flags;  // slot 12
  std::vector<std::int32_t> player_textures;      // slot 13
  std::int32_t poisons = 0;                       // slot 14
  std::vector<std::uint32_t> colours;             // slot 10

  // Scripted answers.
  std::deque<ORVEK_ENEMY_WORK*> children;         // slot 0 hands these out, then null
  std::int32_t route_result = 255;                // slot 1; 255 steers straight to the goal
  orvek::NJS_VECTOR route_point{};
  std::int32_t game_mode = 0;                     // slot 2
  bool game_mode_ok = true;
  std::int32_t sighting = 0;                      // slot 3 out; -1 not in the cone
  bool search_ok = true;
  orvek::NJS_VECTOR fix_offset{};                 // slot 5
  bool in_water = false;                          // slot 6
  std::int32_t effect_slot = 3;                   // slot 8 answers
  std::map<std::int32_t, std::uint32_t> object_attr;  // slot 11, objects 0 to 15 exist
  std::int32_t stance = 0;                        // slot 15
  std::map<std::int32_t, std::array<std::int32_t, 3>> joint_angles;  // slot 16
  std::map<std::int32_t, std::uint32_t> joint_flags;  // slot 17, joints 0 to 27 exist
  float room_h = 0;                               // slot 18

  static En05ModuleDouble* current;
};

// ORVEK_EN03S_SERVICES: the model of the work that owns the body pieces,
// one 4x4 matrix, eval flags and flag word per object; objects past
// `matrices` do not exist and every slot answers 0 for them.
class En03sModuleDouble {
 public:
  En03sModuleDouble();
  ~En03sModuleDouble();
  En03sModuleDouble(const En03sModuleDouble&) = delete;
  En03sModuleDouble& operator=(const En03sModuleDouble&) = delete;

  ORVEK_EN03S_SERVICES table{};
  void bind();
  void unbind();

  std::vector<std::int32_t> calls;                 // slot numbers, in order
  std::vector<const ORVEK_ENEMY_WORK*> owners;     // the work of each call
  std::vector<std::array<float, 16>> matrices;     // slots 3 and 4
  std::map<std::int32_t, std::uint32_t> eval_flags;  // slot 0 sets or clears 8
  std::map<std::int32_t, std::uint32_t> flags;     // slots 1 and 2
  std::array<std::int32_t, 3> root_angles{};       // slot 5

  static En03sModuleDouble* current;
};

// ORVEK_EN23_SERVICES: the large crawler's table.
class En23ModuleDouble {
 public:
  En23ModuleDouble();
  ~En23ModuleDouble();
  En23ModuleDouble(const En23ModuleDouble&) = delete;
  En23ModuleDouble& operator=(const En23ModuleDouble&) = delete;

  ORVEK_EN23_SERVICES table{};
  void bind();
  void unbind();

  std::vector<std::int32_t> calls;                // slot numbers, in order
  std::vector<ORVEK_ENEMY_SPAWN> spawns;          // slot 0
  std::vector<std::pair<const ORVEK_ENEMY_WORK*, std::int32_t>> grabs;  // slot 3
  std::vector<std::pair<std::int32_t, std::int32_t>> effect_ids;        // slot 4
  std::vector<std::uint32_t> colours;             // slot 7
  std::vector<std::pair<std::uint32_t, std::uint32_t>> room_flags;      // slot 8 (set, clear)
  std::vector<ModuleEffect> effects;              // slot 9
  std::vector<std::pair<std::int32_t, std::int32_t>> shape_pairs;       // slot 10
  std::map<std::int32_t, orvek::NJS_VECTOR> effect_positions;          // slot 6

  std::deque<ORVEK_ENEMY_WORK*> children;         // slot 0 hands these out, then null
  std::int32_t route_result = 255;                // slot 1; 255 is a free line
  orvek::NJS_VECTOR route_point{};
  std::int32_t game_mode = 0;                     // slot 2
  bool game_mode_ok = true;
  std::int32_t effect_slot = 5;                   // slot 9 answers, -1 refuses
  std::int32_t refused_effects = 0;               // the first n requests of slot 9 answer -1

  static En23ModuleDouble* current;
};

// ORVEK_EN03_SERVICES: the eight-legged crawler's table.
class En03ModuleDouble {
 public:
  En03ModuleDouble();
  ~En03ModuleDouble();
  En03ModuleDouble(const En03ModuleDouble&) = delete;
  En03ModuleDouble& operator=(const En03ModuleDouble&) = delete;

  ORVEK_EN03_SERVICES table{};
  void bind();
  void unbind();

  std::vector<std::int32_t> calls;                // slot numbers, in order
  std::vector<ORVEK_ENEMY_SPAWN> spawns;          // slot 0
  std::vector<std::int32_t> spawn_models;         // slot 0's model selectors
  std::vector<std::pair<const ORVEK_ENEMY_WORK*, std::int32_t>> links;  // slot 3
  std::vector<std::pair<std::int32_t, std::int32_t>> effect_ids;        // slot 4
  std::vector<ModuleEffect> effects;              // slot 5
  std::vector<std::uint32_t> colours;             // slot 6
  std::vector<orvek::NJS_VECTOR> pushes;          // slot 8
  std::map<std::int32_t, orvek::NJS_VECTOR> effect_positions;  // slot 9 (set)

  std::deque<ORVEK_ENEMY_WORK*> children;         // slot 0 hands these out, then null
  std::int32_t route_result = 255;                // slot 1; 255 steers straight to the goal
  orvek::NJS_VECTOR route_point{};
  std::int32_t game_mode = 0;                     // slot 2
  bool game_mode_ok = true;
  std::int32_t effect_slot = 5;                   // slot 5 answers, -1 refuses

  static En03ModuleDouble* current;
};

// ORVEK_EN24_SERVICES: the small crawler's one slot.
class En24ModuleDouble {
 public:
  En24ModuleDouble();
  ~En24ModuleDouble();
  En24ModuleDouble(const En24ModuleDouble&) = delete;
  En24ModuleDouble& operator=(const En24ModuleDouble&) = delete;

  ORVEK_EN24_SERVICES table{};
  std::vector<ModuleEffect> effects;              // slot 0 (flg the count, value the heading)

  static En24ModuleDouble* current;
};

}  // namespace enemy_test
