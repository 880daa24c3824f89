#pragma once
// The node matrices of a room model's object tree: room objects, items and
// characters built from room data are trees of 52-byte objects (u32
// evaluation flags, u32 model, three position floats, three angles, three
// scale floats, u32 child, u32 sibling; child and sibling are byte offsets
// from the model's data base, 0xFFFFFFFF none). The walk goes once from the
// first object with a root matrix and gives one matrix per object.
#include <cstdint>
#include <vector>

#include "assets/asset_view.h"
#include "assets/pose.h"

namespace orvek {

// Deepest child level a walk accepts (the first object is at depth 0).
inline constexpr unsigned kMaxObjectDepth = 256;

// The state of one walk. Positions and angles come from `poses` (the
// model's base pose) with the override of the object's index laid over them;
// the scale always comes from the object. While any override exists the
// evaluation flags 1 (keep position), 2 (keep angles) and 0x10 (skip
// children) are ignored.
struct ObjectHierarchyWalk {
  AssetView room;
  std::uint64_t base = 0;    // the model's data base: child and sibling offsets count from here
  std::uint64_t first = 0;   // where object 0 lies
  const std::vector<ModelPose>* poses = nullptr;
  const ModelNodeOverrides* overrides = nullptr;
  std::vector<BoneMatrix>* out = nullptr;  // one matrix per object; its size bounds the object index
  std::vector<std::uint8_t> visited;

  // The matrix of the object at `address` from its parent's, then its
  // children one level deeper and its following siblings at the same depth.
  // Throws "object link outside model hierarchy" for a depth above 256 or an
  // address that is no object of the table, "cyclic object model hierarchy"
  // for an object reached twice, and the bounded reads' errors.
  void walk_object_node(std::uint64_t address, const float* parent, unsigned depth);
};

// The walk state of the model at `model` in the room bytes (see below),
// with `out` set to one zero matrix per pose; the walk starts at `first`.
ObjectHierarchyWalk begin_object_walk(AssetView room, std::uint64_t model, const std::vector<ModelPose>& poses,
                                      const ModelNodeOverrides& overrides, std::vector<BoneMatrix>& out);

// The walk of the model at `model` in the room bytes (its data base is the
// u16 at + 4, its object table the u32 at + 12 from there, one object per
// pose): `out` gets one zero matrix per pose, then the walk fills the objects
// it reaches from object 0 under `root`. After a throw `out` holds what the
// walk had reached.
void walk_object_hierarchy(AssetView room, std::uint64_t model, const std::vector<ModelPose>& poses,
                           const ModelNodeOverrides& overrides, const float* root, std::vector<BoneMatrix>& out);

}  // namespace orvek
