#pragma once
// The native driver of one armed character. Each tick it keeps the weapon
// asset of the current character and weapon loaded, creates the weapon
// code's state (CombatOriginal) when the character raises a weapon with a
// native combat path, binds that state's services to this tick's world,
// item state, event flags and sound, runs the weapon pass and the knife pass
// around publishing the character's pose, writes position, heading, motion
// and frame back to the caller and mirrors counters, aim diagnostics and
// targets for the host, the state dump and the status screen. The host owns
// one for player 1; the partner actor holds one for the second player.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "assets/pose.h"
#include "assets/scene.h"
#include "assets/weapon_asset.h"
#include "player/combat_work.h"

struct ORVEK_ENEMY_TABLE;

namespace orvek {

class CombatOriginal;
class EventVm;
class GameSound;
class World;
struct ItemWork;
struct PlayerAsset;

// The tick's input as the caller builds it.
struct CombatInput {
  std::uint8_t aim = 0;             // the ready/aim button is held
  std::uint8_t fire = 0;            // the fire button is held
  std::uint16_t host_buttons = 0;   // passed through
  std::int32_t turn_axis = 0;       // > 0 turns right, < 0 left
  std::int32_t move_axis = 0;       // > 0 forward (aims up while aiming), < 0 back (aims down)
  std::uint8_t action = 0;          // one-shot action (the target switch)
  std::uint8_t host_bytes[3] = {};  // passed through
  std::int32_t analog_x = 0;        // -128 to 127
  std::int32_t analog_y = 0;
};

// What the partner step hands in for the second player (absent for player 1).
struct CombatPartnerHooks {
  std::uint32_t* words[3] = {};        // the partner's flg, ctl_flg and act_flg (its copy of bank 14 word 0)
  std::uint32_t* bank5 = nullptr;      // the partner's own word for event bank 5
  std::uint32_t* weapon_status = nullptr;
  std::function<void(std::uint32_t motion, std::int32_t frame, std::uint32_t mode, std::uint32_t interpolation,
                     std::int32_t rate)>
      set_motion;
  std::function<void(const ModelNodeOverrides&, const ORVEK_COMBAT_PLAYER&)> receive_overrides;
  std::function<bool(std::vector<ModelPose>&)> motion_poses;
  std::function<bool(std::vector<BoneMatrix>&)> node_matrices;
  std::function<void(const ORVEK_COMBAT_PLAYER&)> receive_player;
};

// The aim-search counters' names in the state dump, in counter order.
inline constexpr std::array<const char*, 8> kCombatAimKeys = {"near_calls", "near_seen", "near_filter", "near_cone",
                                                            "near_wall",  "near_found", "gun_seen",   "gun_filter"};

class CombatController {
 public:
  CombatController(std::filesystem::path data_root, std::filesystem::path mods_dir);
  ~CombatController();
  CombatController(CombatController&& other) noexcept;
  CombatController& operator=(CombatController&& other) noexcept;
  CombatController(const CombatController&) = delete;
  CombatController& operator=(const CombatController&) = delete;

  // One tick; true while the weapon code drives the character (the caller
  // then skips its own control). position: x, y, z and the heading in the
  // low 16 bits of `word`; motion and frame (16.16) in and out.
  bool tick(const CombatInput& input, bool blocked, ItemWork& items, PlayerAsset& asset, SceneSpawn& position,
            std::uint64_t& motion, std::int64_t& frame, World* world, GameSound* sound, EventVm* vm,
            const CombatPartnerHooks* partner);
  // The character's pose into the combat player (matrices and node records),
  // with the weapon code's overrides handed to the world or the partner.
  void publish_pose(PlayerAsset& asset, std::uint64_t motion, std::int64_t frame, const SceneSpawn& position,
                    World* world, const CombatPartnerHooks* partner);

  std::int32_t weapon_status() const;
  bool is_active() const;
  bool is_attack_mode() const;
  bool is_aim_ready() const;
  std::uint8_t mode2() const;
  // The current target (or a locked one) is a live enemy of the table; the
  // locked works are looked up in the table before they are read.
  bool has_live_target(const ORVEK_ENEMY_TABLE& table) const;
  // The weapon code's node overrides keyed by skeleton node.
  ModelNodeOverrides node_overrides() const;
  // The weapon models at the hands (nodes 9 and 13) when an asset is loaded
  // and the world draws the player's weapon (status bit 0x1).
  void append_weapon_scene(Scene& scene, const std::vector<BoneMatrix>& matrices, const World* world) const;
  // The controller's own reports and the weapon code's, as one set.
  const std::set<std::string>& collect_reports();

  std::int32_t attacks = 0;
  std::int32_t shots = 0;
  std::int32_t hits = 0;
  std::int32_t clicks = 0;
  std::shared_ptr<CombatOriginal> combat_state;
  std::array<std::int32_t, 8> aim_counters{};
  float wall_probes[3][4] = {};
  std::uint32_t wall_probe_count = 0;
  const CombatOriginal* mirrored_state = nullptr;
  ORVEK_COMBAT_OUTPUT report_mirror{};
  std::string data_root;
  std::string mods_dir;
  std::optional<WeaponAsset> weapon_asset;
  std::int32_t weapon = 0;
  std::int32_t character = -1;
  std::int32_t last_move_axis = 0;
  std::uint8_t release_latch = 0;
  std::uint8_t hide_right_kind2_parts = 0;  // set by an event hook of the host
  std::uint8_t weapon_hidden = 0;           // set and cleared by event hooks of the host
  std::map<std::uint32_t, ModelNodeOverride> attack_overrides;
  std::set<std::string> gaps;
  std::set<std::string> gaps_union;
  const PlayerAsset* player_asset = nullptr;
  std::int32_t target_right = -1;
  std::int32_t target_left = -1;
  std::int32_t aim_angle = 0;
  std::int32_t arm_r_ay = 0;
  std::int32_t arm_l_ay = 0;

 private:
  void bind_services(ItemWork& items, World* world, GameSound* sound, EventVm* vm, const CombatPartnerHooks* partner);
  void reset_target_mirror();
  void mirror_report();
  void end(bool set_latch);
  // Scratch kept from tick to tick so that posing allocates nothing once warm.
  std::vector<ModelPose> pose_scratch_;
  std::vector<BoneMatrix> matrix_scratch_;
  std::vector<BoneMatrix> control_scratch_;
  std::uint32_t gm_copy_ = 0;  // the partner's private copy of gm_flg
  std::uint32_t sp_one_ = 1;   // the partner's sp_flg word
};


}  // namespace orvek
