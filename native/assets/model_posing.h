#pragma once
// Turning a PlayerAsset and one of its clips into something drawable: the
// node poses of a frame, the world matrices of all nodes and a posed Scene.
// Every actor drawn from a player model record (the player, the partner,
// room characters, enemies built as player assets, attached models) goes
// through these calls once per frame; nothing here keeps state between them.
#include <cstdint>
#include <utility>
#include <vector>

#include "assets/asset_view.h"
#include "assets/facial_keys.h"
#include "assets/motion_clip.h"
#include "assets/pose.h"
#include "assets/posed_scene.h"
#include "assets/scene.h"

namespace orvek {

struct PlayerAsset;

// The bytes [offset, offset + length) after a bounded check; length 0 gives
// an empty vector.
Bytes copy_asset_bytes(const Bytes& bytes, std::uint64_t offset, std::uint64_t length);

// Node matrices of the asset's motion at frame, the root at position turned
// by angle_y; "actor motion unavailable" when the asset lacks the motion.
void actor_motion_at(const PlayerAsset& asset, std::vector<BoneMatrix>& out, std::uint64_t motion, std::int64_t frame,
                     const NJS_VECTOR& position, std::int32_t angle_y, const ModelNodeOverrides& overrides);

// Node matrices of a clip at frame; "nonfinite actor position" for an
// infinite or NaN position.
void pose_actor(const PlayerAsset& asset, std::vector<BoneMatrix>& out, const DecodedMotion& clip, std::int64_t frame,
                const NJS_VECTOR& position, std::int32_t angle_y, const std::vector<std::uint32_t>& node_map,
                const ModelNodeOverrides& overrides);

// The node matrices in object slot order: entry k is the matrix of the node
// object slot k names, the list the carried-over routines address.
std::vector<BoneMatrix> node_override_matrices(const PlayerAsset& asset, const std::vector<BoneMatrix>& node_matrices);

// The posed Scene of a clip at frame, placed at position and turned about Y.
// output_bones receives the node matrices; face_pose, morph and replacement
// model bytes are optional (null); scratch is storage kept across frames.
Scene& posed_actor_scene(const PlayerAsset& asset, Scene& out, const DecodedMotion& clip, std::int64_t frame,
                         const NJS_VECTOR& position, std::int32_t angle_y, const std::vector<std::uint32_t>& node_map,
                         std::vector<BoneMatrix>* output_bones, const ModelNodeOverrides& overrides,
                         const FacialKey* face_pose, const MorphBlend* morph, const Bytes* replacement,
                         PosingScratch* scratch = nullptr);

// posed_actor_scene on the asset's own motion; "actor motion unavailable"
// when the asset lacks it.
Scene& actor_motion_scene(const PlayerAsset& asset, Scene& out, std::uint64_t motion, std::int64_t frame,
                          const NJS_VECTOR& position, std::int32_t angle_y, std::vector<BoneMatrix>* output_bones,
                          const ModelNodeOverrides& overrides, const FacialKey* face_pose, const MorphBlend* morph,
                          const Bytes* replacement, PosingScratch* scratch = nullptr);

// The asset in its rest pose with the X and Y angles of node i replaced by
// entry i of angles (when there is one), moved by the attachment matrix.
Scene& attached_actor_scene(const PlayerAsset& asset, Scene& out, const float* attachment,
                            const std::vector<std::pair<std::uint32_t, std::uint32_t>>& angles);

}  // namespace orvek
