// The skeleton of a player asset: the node-matrix walks, the bone matrices of
// a pose and the object slot lists that the carried-over routines index.
#include <stdexcept>

#include "assets/matrix.h"
#include "assets/player_asset.h"
#include "assets/player_node_table.h"
#include "assets/player_record_layout.h"

namespace orvek {

namespace {

constexpr std::uint32_t kMaxWalkDepth = 256;
// The face slots of object_slots start at position 6: nine of them with a MASK
// rig, five for a character without one whose face slots are to be left out.
constexpr std::size_t kFirstFaceSlot = 6;
constexpr std::size_t kMaskFaceSlots = 9;
constexpr std::size_t kPlainFaceSlots = 5;
// Bytes 53 to 63 of a MASK block name the tongue, jaw and gaze meshes.
constexpr std::uint64_t kFirstSlotMeshByte = 53;
constexpr std::uint64_t kLastSlotMeshByte = 63;

[[noreturn]] void skeleton_fail(const char* text) { throw std::runtime_error(text); }

}  // namespace

void walk_node_matrices(const NodeWalk& walk, const std::vector<ModelPose>& poses,
                        const std::vector<std::int32_t>& child, const std::vector<std::int32_t>& sibling,
                        std::vector<BoneMatrix>& out, std::vector<bool>& reached, std::int32_t node,
                        const float* parent, std::uint32_t depth) {
  // Siblings share the parent and the depth: a loop, so that only the child
  // links deepen the recursion (at most kMaxWalkDepth levels).
  for (; node >= 0; node = sibling[node]) {
    if (walk.kind == NodeWalkKind::window && node < walk.first_node) return;
    const auto n = static_cast<std::size_t>(node);
    if (depth > kMaxWalkDepth || n >= poses.size() || n >= child.size() || n >= sibling.size() ||
        n >= out.size() || n >= reached.size() || reached[n])
      skeleton_fail("invalid/cyclic skeleton hierarchy");
    reached[n] = true;
    float* m = out[n].m;
    const std::uint32_t flag = walk.flags && n < walk.flags->size() ? (*walk.flags)[n] : 0;
    if (walk.kind == NodeWalkKind::kept_matrix && (flag & 1)) {
      if (!walk.kept || n >= walk.kept->size()) skeleton_fail("owP flg 0x1 without a kept matrix");
      matrix_copy(m, (*walk.kept)[n].m);
    } else if (walk.kind == NodeWalkKind::window && (flag & 1)) {
      // The matrix already in the output stays and is handed to the child.
    } else {
      matrix_copy(m, parent);
      const ModelPose& pose = poses[n];
      matrix_translate(m, pose.position[0], pose.position[1], pose.position[2]);
      if (!(walk.kind == NodeWalkKind::bone && walk.translation_only))
        matrix_rotate_zyx(m, pose.angle[0], pose.angle[1], pose.angle[2]);
    }
    walk_node_matrices(walk, poses, child, sibling, out, reached, child[n], m, depth + 1);
  }
}

void player_bone_matrices(const PlayerAsset& asset, std::vector<BoneMatrix>& out, const std::vector<ModelPose>& poses,
                          const NJS_VECTOR& position, std::int32_t angle_y, bool translation_only) {
  out.assign(poses.size(), BoneMatrix{});
  float root[16];
  matrix_unit(root);
  matrix_translate(root, position.x, position.y, position.z);
  matrix_rotate_y(root, angle_y);
  std::vector<bool> reached(poses.size(), false);
  NodeWalk walk;
  walk.translation_only = translation_only;
  walk_node_matrices(walk, poses, asset.child, asset.sibling, out, reached, 0, root, 0);
  for (bool r : reached)
    if (!r) skeleton_fail("unreachable player bone");
}

void build_object_slots(PlayerAsset& asset, const Bytes* mask, bool omit_face_slots) {
  const AssetView model(asset.model_bytes);
  const std::uint32_t count = model.u16(6);
  if (count == 0 || count > kMaxPlayerNodes) skeleton_fail("invalid face skeleton size");
  const PlayerNodeTable table = read_player_node_table(model);
  auto link = [&](std::uint32_t node, std::uint64_t field) {
    return read_node_link(table, model.u32(table.record(node) + field), "face hierarchy link outside table");
  };
  std::vector<std::uint32_t> reached;
  std::vector<std::uint32_t> model_nodes;
  walk_nodes_depth_first(
      0, count, [&](std::uint32_t n) { return link(n, 44); }, [&](std::uint32_t n) { return link(n, 48); },
      [&](std::uint32_t n) {
        reached.push_back(n);
        if (model.u32(table.record(n) + 4) != kNoLink) model_nodes.push_back(n);
      },
      "cyclic face hierarchy");
  if (reached.size() < count) skeleton_fail("unreachable face node");

  // Each tongue, jaw or gaze mesh the rig names gives its node one more slot.
  std::vector<std::uint32_t> extra(count, 0);
  if (mask) {
    const AssetView block(*mask);
    block.check(0, 64);
    if (block.u32(0) != 0x4B53414Du) skeleton_fail("invalid face mask header");
    for (std::uint64_t b = kFirstSlotMeshByte; b <= kLastSlotMeshByte; ++b) {
      const std::uint8_t v = block.u8(b);
      if (v != 255 && v < model_nodes.size()) ++extra[model_nodes[v]];
    }
  }
  asset.node_first_slot.assign(count, 0);
  asset.object_slots.clear();
  for (std::uint32_t n : reached) {
    asset.node_first_slot[n] = static_cast<std::uint32_t>(asset.object_slots.size());
    asset.object_slots.insert(asset.object_slots.end(), 1 + extra[n], n);
  }

  std::size_t face_slots = 0;
  if (mask) face_slots = kMaskFaceSlots;
  else if (omit_face_slots) face_slots = kPlainFaceSlots;
  asset.body_slots.clear();
  for (std::size_t i = 0; i < asset.object_slots.size(); ++i) {
    if (i >= kFirstFaceSlot && i < kFirstFaceSlot + face_slots) continue;
    asset.body_slots.push_back(asset.object_slots[i]);
  }
}

}  // namespace orvek
