#pragma once
// The World's view of the player model beside the carried-over player
// routines: which motion source poses the player, the pose the last motion
// start left behind, the body choice, the object link, the tint and the
// scripted model controls; and the cut numbers that hide cut-listed entities.
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "assets/motion_clip.h"
#include "assets/pose.h"
#include "assets/scene.h"
#include "assets/vector.h"

namespace orvek {

struct PlayerAsset;
struct PlayerWork;

// How an enemy holds the player.
struct PlayerGrabState {
  std::uint8_t held = 0;               // an enemy holds the player
  std::uint8_t pose_from_library = 0;  // the held pose comes from the enemy's motion library
  std::uint8_t hold_latch = 0;
  std::uint8_t held_pose_live = 0;
};

// The pose the last motion start left on the player: one pose and one node
// flag per skeleton node, the frame attribute at the start clock and the
// motion number it was started for. Both valid bytes are set together.
struct PlayerMotionPose {
  std::vector<ModelPose> pose;
  std::vector<std::uint32_t> node_flags;
  std::uint32_t frame_attribute = 0;
  std::uint64_t motion = 0;
  std::uint8_t valid[2] = {};
  std::vector<BoneMatrix> matrices;  // the node matrices kept with it, filled elsewhere

  bool is_valid() const { return valid[0] != 0; }
};

// Which body the player shows: a body variant (1-based, 0 the asset itself)
// and a second body blended in with a weight.
struct PlayerBodyChoice {
  std::int32_t variant = 0;
  std::uint8_t second_body = 0;
  float second_weight = 0;
  std::int32_t second_variant = 0;
};

// The player hangs from a node of a room object (the player work's flag 0x80).
struct PlayerObjectLink {
  std::uint8_t active = 0;
  std::uint32_t lkwkp = 0;  // room object number
  std::uint32_t lkono = 0;  // node of that object
  NJS_VECTOR offset{};
};

struct PlayerTint {
  std::uint8_t enabled = 0;
  std::uint32_t colour = 0;  // 0xAARRGGBB
};

// A scripted model control of the player: with both mode words 0 the value
// byte marks the triangles of the control's node.
struct PlayerModelControl {
  std::uint32_t mode_a = 0;
  std::uint32_t mode_b = 0;
  std::uint8_t value = 0;
};

// The second player's posed node matrices, by pose key; key 0 is the current
// pose. The asset maps control numbers to nodes.
struct SecondPlayerPose {
  const PlayerAsset* asset = nullptr;
  std::map<std::uint32_t, std::vector<BoneMatrix>> poses;
};

struct PlayerModelState {
  PlayerWork* work = nullptr;          // the bound player work, host-owned; may be absent
  PlayerGrabState grab;
  std::uint8_t script_motion = 0;      // a script started the player's motion
  std::uint8_t push_pose = 0;          // the push module may pose the player
  PlayerMotionPose motion_pose;
  PlayerBodyChoice body;
  PlayerObjectLink link;
  PlayerTint tint;
  std::map<std::uint32_t, PlayerModelControl> controls;
  std::optional<SecondPlayerPose> second_player;
  // The node cache the bound player asset fills with its skeleton's rest
  // poses and every motion start then sets to the posed nodes; one value per
  // node beside it.
  std::vector<ModelPose> node_cache;
  std::vector<std::int32_t> node_cache_values;
};

// The cuts in which cut-listed entities are tested when the player work gives
// none, and the switch that shows them everywhere.
struct CutHiding {
  std::uint8_t suppressed = 0;
  std::uint8_t fallback_set = 0;
  std::uint32_t fallback = 0;
  std::uint8_t second_set = 0;
  std::uint32_t second = 0;
};

// A node's world matrix, and whether there is one.
struct EntityMatrix {
  BoneMatrix matrix;
  std::uint8_t valid = 0;
};

// The model draw flags of a room model (0x10 and 0x40 from its table row),
// and whether the entity has any.
struct EntityDrawInfo {
  std::uint32_t flags = 0;
  bool valid = false;
};

// A posed preview of one character.
struct EntityScene {
  Scene scene;
  bool ok = false;
};

// An NPC's posed head for the host: node 5's world matrix, the angles of
// model controls 0 to 5, the enemy work's angle words and its flg2.
struct NpcHeadPose {
  BoneMatrix head;
  std::int32_t control_angles[6][3] = {};
  std::int32_t work_angles[3] = {};
  std::uint32_t work_flg2 = 0;
  bool valid = false;
};

// The enemy that holds the player, with the clip it plays now.
struct ActiveEnemyRecord {
  const DecodedMotion* clip = nullptr;
};

}  // namespace orvek
