/*
 * Turns the object tree of a room model into one matrix per object, stored at the object's
 * position in the table. begin_object_walk resets the output and ties the state to the caller's
 * poses, overrides and output by pointer, so these must outlive the walk. walk_object_node then
 * fills the matrices, going down to children by recursion and along siblings in a loop. The
 * visited marks serve a single walk, so another one needs a fresh state. Objects that no link
 * reaches keep their zero matrix.
 */
#include "world/object_hierarchy.h"

#include <stdexcept>

#include "assets/matrix.h"

namespace orvek {
namespace {

constexpr std::uint64_t kHierarchyObjectBytes = 52;
constexpr std::uint32_t kNoLink = 0xFFFFFFFFu;

constexpr std::uint32_t kKeepPosition = 0x01;
constexpr std::uint32_t kKeepAngles = 0x02;
constexpr std::uint32_t kKeepScale = 0x04;
constexpr std::uint32_t kSkipChildren = 0x10;
constexpr std::uint32_t kSingleRotations = 0x20;

[[noreturn]] void outside() { throw std::runtime_error("object link outside model hierarchy"); }

}  // namespace

void ObjectHierarchyWalk::walk_object_node(std::uint64_t address, const float* parent, unsigned depth) {
  const bool forced = !overrides->empty();
  // Siblings share the parent and the depth: they are walked in a loop, so
  // a long sibling chain costs no stack.
  while (true) {
    // The lower bound is tested before the subtraction, which would otherwise wrap. With the table
    // at 1000, address 1104 is object 2, while 1110 lies inside an object and throws.
    if (depth > kMaxObjectDepth || address < first || (address - first) % kHierarchyObjectBytes != 0) outside();
    const std::uint64_t index = (address - first) / kHierarchyObjectBytes;
    if (index >= out->size()) outside();
    if (visited[index]) throw std::runtime_error("cyclic object model hierarchy");
    visited[index] = 1;

    float* m = (*out)[index].m;
    matrix_copy(m, parent);
    const std::uint32_t flags = room.u32(address);
    // The pose is a copy, so laying an override over it leaves the caller's base poses unchanged.
    ModelPose pose = (*poses)[index];
    const auto found = overrides->find(static_cast<std::uint32_t>(index));
    if (found != overrides->end()) {
      const ModelNodeOverride& o = found->second;
      for (int k = 0; k < 3; ++k) {
        if (o.use_position) pose.position[k] = o.position[k];
        if (o.use_angle) pose.angle[k] = o.angle[k];
      }
    }
    if (forced || !(flags & kKeepPosition)) matrix_translate(m, pose.position[0], pose.position[1], pose.position[2]);
    if (forced || !(flags & kKeepAngles)) {
      if (flags & kSingleRotations) {
        matrix_rotate_y(m, pose.angle[1]);
        matrix_rotate_x(m, pose.angle[0]);
        matrix_rotate_z(m, pose.angle[2]);
      } else {
        matrix_rotate_zxy(m, pose.angle[0], pose.angle[1], pose.angle[2]);
      }
    }
    if (!(flags & kKeepScale)) matrix_scale(m, room.f32(address + 32), room.f32(address + 36), room.f32(address + 40));

    const std::uint32_t child = room.u32(address + 44);
    const std::uint32_t sibling = room.u32(address + 48);
    // m points into the output, which is not resized during the walk, so it stays valid as the
    // parent matrix for the whole subtree. It must be complete, scale included, before the
    // children start from it.
    if (child != kNoLink && (forced || !(flags & kSkipChildren))) walk_object_node(base + child, m, depth + 1);
    if (sibling == kNoLink) return;
    address = base + sibling;
  }
}

ObjectHierarchyWalk begin_object_walk(AssetView room, std::uint64_t model, const std::vector<ModelPose>& poses,
                                      const ModelNodeOverrides& overrides, std::vector<BoneMatrix>& out) {
  out.assign(poses.size(), BoneMatrix{});
  ObjectHierarchyWalk walk;
  walk.room = room;
  walk.base = model + room.u16(model + 4);
  // The whole table is covered by this bounded lookup, with its size taken from the number of
  // poses.
  walk.first = room.relative(walk.base, room.u32(model + 12), kHierarchyObjectBytes * poses.size());
  walk.poses = &poses;
  walk.overrides = &overrides;
  walk.out = &out;
  walk.visited.assign(poses.size(), 0);
  return walk;
}

void walk_object_hierarchy(AssetView room, std::uint64_t model, const std::vector<ModelPose>& poses,
                           const ModelNodeOverrides& overrides, const float* root, std::vector<BoneMatrix>& out) {
  ObjectHierarchyWalk walk = begin_object_walk(room, model, poses, overrides, out);
  // Without poses there is no object 0, and starting the walk would throw instead of giving an
  // empty result.
  if (!poses.empty()) walk.walk_object_node(walk.first, root, 0);
}

}  // namespace orvek
