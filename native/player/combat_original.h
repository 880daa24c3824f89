#pragma once
// One instance of the weapon code for one armed character: the combat work,
// the table pointers, the system record and output block of the pass, and
// the 22 callables the combat controller rebinds every tick to that tick's
// world, item state, event machine, sound sink and partner. The weapon code
// reaches them through the work's service block, whose slots call the
// callables here (an empty callable answers the slot's unbound result).
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "player/combat_work.h"

struct ORVEK_ENEMY_TABLE;

namespace orvek {

struct PlayerAsset;

class CombatOriginal {
 public:
  // Throws "bad allocation" (std::bad_alloc) when the combat work cannot be
  // created.
  explicit CombatOriginal(const PlayerAsset& asset);
  ~CombatOriginal();
  CombatOriginal(const CombatOriginal&) = delete;
  CombatOriginal& operator=(const CombatOriginal&) = delete;

  // Rebuilds the motion table from the asset's motions and publishes it in
  // the combat player.
  void bind_motion_table(const PlayerAsset& asset);
  ORVEK_COMBAT_PLAYER& player() { return work->plp; }
  const ORVEK_COMBAT_PLAYER& player() const { return work->plp; }

  ORVEK_COMBAT_WORK* work = nullptr;
  WeaponTableBlock tables;
  ORVEK_COMBAT_SYS sys;
  ORVEK_COMBAT_OUTPUT report{};
  std::uint32_t previous_buttons = 0;
  std::vector<std::int32_t> control_nodes;  // skeleton node of each control index (-1: procedural)
  std::vector<ORVEK_COMBAT_MOTION> motion_table;
  const PlayerAsset* player_asset = nullptr;
  std::set<std::string> gaps;

  // The callables, in slot order (slots 1 to 12, 16, 18 to 20, 22 to 25, 27, 28).
  std::function<std::int32_t()> rounds_left;
  std::function<std::int32_t()> use_round;
  std::function<std::int32_t()> reload;
  std::function<std::int32_t(std::uint32_t)> test_flag;
  std::function<void(std::uint32_t)> set_flag;
  std::function<void(std::uint32_t)> status_set;
  std::function<void(std::uint32_t)> status_clear;
  std::function<ORVEK_ENEMY_TABLE*()> enemy_table;
  std::function<std::int32_t(const ORVEK_CB_LINE&, std::uint32_t, float*, ORVEK_CB_WALL_HIT*)> sweep_walls;
  std::function<std::int32_t(const ORVEK_CB_CAPSULE&, std::uint32_t)> wall_capsule;
  std::function<std::int32_t(const ORVEK_CB_LINE&, ORVEK_CB_VEC&)> line_water;
  std::function<std::int32_t(const ORVEK_CB_VEC&)> point_water;
  std::function<std::int32_t(const ORVEK_CB_EFFECT&)> set_effect;
  std::function<void(const ORVEK_CB_VEC&, const ORVEK_CB_VEC&, std::uint32_t, std::uint32_t, std::int32_t)> gun_spark;
  std::function<void(const ORVEK_CB_VEC&, const ORVEK_CB_VEC&, std::int32_t, std::int32_t, std::int32_t)> gun_splash;
  std::function<void(const ORVEK_CB_VEC&, std::int32_t, std::int32_t, float, float, float)> water_splash;
  std::function<void(const ORVEK_CB_LIGHT&)> muzzle_light;
  std::function<void(const ORVEK_CB_VEC&, std::int32_t, std::int32_t)> weapon_sound;
  std::function<void(std::int32_t, std::int32_t)> vibration;
  std::function<void(float, float)> footstep;
  std::function<void(std::uint32_t, std::int32_t, std::uint32_t, std::uint32_t, std::int32_t)> set_motion;
  std::function<std::int32_t(const ORVEK_CB_WEAPON_OBJECT&, std::uint32_t, float*)> weapon_matrix;

  // Slot 26: key `key` (clamped to the last) of the track of control index
  // `control`'s node in the motion: three words and 1, else 0.
  std::int32_t motion_key(std::int32_t motion, std::int32_t control, std::int32_t key, std::uint32_t* out) const;
};

}  // namespace orvek
