#pragma once
// PlayerAsset: the decoded, immutable form of a player model record. Player
// bodies, the partner, room characters and every enemy built as a player
// asset are held in this form: the model bytes, skin, face rig, skeleton,
// object slots, motion clips, textures, translation curves and texture
// variants of one character.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "assets/asset_view.h"
#include "assets/motion_clip.h"
#include "assets/pose.h"
#include "assets/scene_texture.h"
#include "assets/vector.h"

namespace orvek {

struct FaceAsset;

// One skinned node.
struct PlayerSkinRecord {
  std::uint64_t node = 0;                // skeleton node index
  std::vector<NJS_VECTOR> positions;     // vertex positions rebased to their bones
  std::vector<NJS_VECTOR> normals;       // vertex normals as stored
  std::vector<std::uint32_t> words;      // skin words as stored
};

// A skin word: bone index in bits 24 to 31, weight (0 to 9) in bits 16 to 23;
// the low 16 bits are kept but carry nothing we use.
inline std::uint32_t skin_word_bone(std::uint32_t word) { return word >> 24; }
inline std::uint32_t skin_word_weight(std::uint32_t word) { return (word >> 16) & 0xFF; }

struct PlayerAsset {
  // A 4x4 matrix handed down the bone walk: row vectors, translation in row 3.
  using Matrix = std::array<float, 16>;

  Bytes model_bytes;                        // the first MDL block, magic included
  Bytes skin_bytes;                         // the SKIN payload after its magic; empty without one
  std::shared_ptr<FaceAsset> face;          // the MASK rig; empty without one
  std::vector<ModelPose> rest_poses;        // per node: position and angles of the node table
  std::vector<std::uint32_t> object_slots;  // slot to node: walk order, face nodes repeated
  std::vector<std::uint32_t> body_slots;    // object_slots without the face slots
  std::vector<std::uint32_t> node_first_slot;  // node to its first entry in object_slots
  std::vector<std::int32_t> child;          // per node: first child, -1 none
  std::vector<std::int32_t> sibling;        // per node: next sibling, -1 none
  std::vector<PlayerSkinRecord> skin;       // one per skinned node, in skin order
  std::vector<std::optional<DecodedMotion>> motions;  // by motion number; empty entry: no such motion
  std::vector<Bytes> motion_bytes;          // the raw clips, same index as motions
  std::vector<SceneTexture> textures;       // the decoded texture bundle
  std::vector<std::vector<float>> translation_curves;  // locomotion translation curves
  std::vector<std::shared_ptr<PlayerAsset>> variant_assets;   // texture variants with a skeleton
  std::vector<std::vector<SceneTexture>> variant_textures;    // texture variants without one
  std::vector<std::uint8_t> variant_failed;  // per variant: 1 when building its asset threw
  // Object models the body carries (the first hangs on a chain): the record's
  // further models whose node count differs from the body's (variant_assets).
  std::vector<std::shared_ptr<PlayerAsset>> attachments;

  // Decodes a player model record; throws std::runtime_error on any fault and
  // leaves nothing behind. omit_face_slots only matters for records without a
  // MASK block: it drops object slots 6 to 10 from body_slots.
  PlayerAsset(const Bytes& record, bool omit_face_slots);

  // A copy of model_bytes whose skinned vertex chunks hold the rebased
  // positions and the normals of the skin records.
  Bytes patched_model_bytes() const;

  // The motion is in the table, present, and has no more channels than the
  // skeleton has nodes.
  bool has_motion(std::uint64_t motion) const;
  // The frame count of a motion; "player motion is unavailable: N" when
  // has_motion is false.
  std::uint32_t motion_frames(std::uint64_t motion) const;
  // The node that object slot `slot` names; "model control addresses a
  // procedural or missing node" for a slot outside object_slots or a node
  // beyond the skeleton.
  std::uint32_t control_node(std::uint32_t slot) const;
  // Texture set 0 is textures; set i names texture variant i - 1 (its asset's
  // textures, else its node-less textures); a set beyond both is empty.
  const std::vector<SceneTexture>& texture_set(std::uint32_t set) const;
  // body_slots when a clip of `channels` channels drives the body slots (the
  // count equals body_slots' size and differs from the node count); else
  // empty: channel i drives node i.
  std::vector<std::uint32_t> motion_node_map(std::uint32_t channels) const;
  // Per node, the evaluation flags stored in its node record.
  std::vector<std::uint32_t> node_eval_flags() const;
};

// Fills the three variant members from the record's further MDL blocks.
// motion_header is the offset of the section 2 header, texture_header that of
// the texture header. Malformed variants are never reported: a bad block
// abandons all variants, a bad texture block ends the texture collection and
// a variant whose asset fails to build is flagged in variant_failed.
void build_texture_variants(PlayerAsset& asset, const Bytes& record, std::uint64_t motion_header,
                            std::uint64_t texture_header);

// How walk_node_matrices sets up each node's matrix.
enum class NodeWalkKind {
  bone,         // translate and rotate by the pose (translation only when asked)
  kept_matrix,  // nodes flagged with bit 0 take a kept matrix by node index
  window,       // nodes below first_node end their branch; flagged nodes keep the output's matrix
};

struct NodeWalk {
  NodeWalkKind kind = NodeWalkKind::bone;
  bool translation_only = false;                        // bone walk: skip the rotation
  const std::vector<std::uint32_t>* flags = nullptr;    // per-node flag words; missing ones count as 0
  const std::vector<BoneMatrix>* kept = nullptr;        // kept-matrix walk
  std::int32_t first_node = 0;                          // window walk
};

// Visits node and, depth first, its children and its following siblings:
// each node's matrix is the parent's, translated by the pose position and
// rotated by the pose angles (Z, Y, X), with the differences of walk.kind.
// A depth above 256, a node outside the poses or the links, or a node reached
// twice throws "invalid/cyclic skeleton hierarchy".
void walk_node_matrices(const NodeWalk& walk, const std::vector<ModelPose>& poses,
                        const std::vector<std::int32_t>& child, const std::vector<std::int32_t>& sibling,
                        std::vector<BoneMatrix>& out, std::vector<bool>& reached, std::int32_t node,
                        const float* parent, std::uint32_t depth);

// World matrices of every node of a pose: the root is placed at position and
// turned by angle_y about Y. With translation_only the node rotations are
// skipped, so each matrix carries the sum of the node positions down to it.
void player_bone_matrices(const PlayerAsset& asset, std::vector<BoneMatrix>& out, const std::vector<ModelPose>& poses,
                          const NJS_VECTOR& position, std::int32_t angle_y, bool translation_only);

}  // namespace orvek
