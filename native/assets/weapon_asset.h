#pragma once
// A weapon a character can hold: its own member of SYSTEM.AFS with a
// right-hand model, a left-hand model, the node tree of the right-hand model
// and the weapon's motion clips. The combat controller loads the equipped
// weapon's asset, hands its clips to the player's motion table, asks for the
// world matrix of single weapon nodes and has the weapon drawn at the hands
// of the player or the partner each frame.
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <vector>

#include "assets/asset_view.h"
#include "assets/motion_clip.h"
#include "assets/pose.h"
#include "assets/scene.h"

namespace orvek {

// One node of the right-hand model's tree; its first two fields have the
// layout of a ModelPose.
struct WeaponNode {
  float position[3] = {};
  std::int32_t angle[3] = {};
  std::int32_t child = -1;    // first child, -1 none
  std::int32_t sibling = -1;  // next sibling, -1 none
};

struct WeaponAsset {
  Scene right;  // right-hand model, in model space
  Scene left;   // left-hand model, in model space
  std::vector<std::optional<DecodedMotion>> motions;  // at most 63 clips
  std::vector<WeaponNode> nodes;                       // node tree of the right-hand model
};

inline constexpr std::uint32_t kWeaponRows = 5;         // character rows 0 to 4
inline constexpr std::uint32_t kWeaponsPerRow = 21;     // weapons 0 to 20
inline constexpr std::uint32_t kWeaponRowStride = 30;   // archive members per row
inline constexpr std::uint32_t kFirstWeaponMember = 20;
inline constexpr std::uint64_t kMaxWeaponBytes = 0x800000;
inline constexpr std::uint32_t kRightHandNode = 9;
inline constexpr std::uint32_t kLeftHandNode = 13;

// Member row * 30 + weapon + 20 of SYSTEM.AFS: "weapons/NNNN.bin" of the mods
// directory when that is a regular file (an empty mods path never looks),
// else "archives/SYSTEM/NNNN.bin" of the data root; then the texture
// overrides of "weapons/NNNN/right" and "weapons/NNNN/left".
WeaponAsset load_weapon_asset(const std::filesystem::path& data_root, std::uint32_t row, std::uint32_t weapon,
                              const std::filesystem::path& mods_root);

WeaponAsset decode_weapon_asset(const Bytes& member);

// The world matrix of one node of the right-hand tree: the base matrix turned
// by the three angles (Z, Y, X), then the walk from node 0 with each node's
// pose taken from `poses` when listed there. Nothing for a node beyond the
// tree or one the walk does not reach within 64 steps. The walk enters each
// node at most once, so links that lead back into the tree end it quickly.
std::optional<std::array<float, 16>> weapon_node_matrix(const WeaponAsset& weapon, const float* base,
                                                        std::int32_t angle_x, std::int32_t angle_y,
                                                        std::int32_t angle_z, std::uint32_t node,
                                                        const std::map<std::uint32_t, ModelPose>& poses);

// Draws the weapon into the frame scene at the holder's hands: the right
// model at node 9, the left one at node 13 (a hand the holder lacks is not
// drawn). strip_object_2 leaves out object 2 of the right model. On a throw
// the frame is left as it was.
void build_weapon_scene(const WeaponAsset& weapon, Scene& frame, const std::vector<BoneMatrix>& holder,
                        bool strip_object_2, bool hidden);

}  // namespace orvek
