#pragma once
// The native combat driver of one player: weapons, aiming, firing.
//
// Stand-in: combat comes with the weapon subsystem. Until then the controller
// never takes the player, has no node overrides and draws no weapon.
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "assets/pose.h"

namespace orvek {

class EventVm;
class GameSound;
class World;
struct ItemWork;
struct PlayerAsset;
struct SceneSpawn;

// The tick's input as combat sees it: the digital buttons and axes (zero
// while the pad does not reach the player) and the two analogue ramps.
struct CombatInput {
  bool aim = false;
  bool attack = false;
  std::int32_t turn = 0;
  std::int32_t forward = 0;
  bool next_target = false;
  std::int32_t turn_ramp = 0;
  std::int32_t forward_ramp = 0;
};

class CombatController {
 public:
  CombatController(std::filesystem::path data_root, std::filesystem::path mods_root);

  bool is_active() const { return false; }
  std::int32_t weapon_status() const { return 0; }
  bool is_attack_mode() const { return false; }
  // One tick of combat; whether it took the player this tick: never yet.
  bool tick(const CombatInput&, bool /*blocked*/, ItemWork&, const PlayerAsset&, SceneSpawn& /*placement*/,
            std::uint64_t& /*motion*/, std::int64_t& /*frame*/, World*, GameSound*, EventVm*, std::int32_t) {
    return false;
  }
  // The nodes the weapon code poses for the player's motion: those it has
  // set (none until it is built).
  const ModelNodeOverrides& node_overrides(const PlayerAsset&, std::uint64_t /*motion*/) const {
    return weapon_overrides;
  }
  // The texts the weapon code reported, printed at exit under "Combat gaps".
  const std::set<std::string>& collect_reports() const { return reports; }

  std::filesystem::path data_root;
  std::filesystem::path mods_root;
  std::uint8_t weapon_draw_flags[2] = {};  // written by the world's weapon flag hooks
  std::set<std::string> reports;
  ModelNodeOverrides weapon_overrides;
};

}  // namespace orvek
