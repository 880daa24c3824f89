#pragma once
// Line-against-model collision: the chunk models of an MLB model file become
// one collision mesh per model node (node space), and a segment is tested
// against a node's mesh placed by that node's matrix. Effects use it to test
// a line against the triangles of a model rather than against room walls.
#include <cstdint>
#include <vector>

#include "assets/asset_view.h"
#include "assets/vector.h"

namespace orvek {

struct ModelCollisionMesh {
  NJS_VECTOR centre{};                // bounding sphere, node space
  float radius = 0;                   // the absolute value of the stored one
  std::vector<NJS_VECTOR> vertices;
  std::vector<std::int16_t> indices;  // three per triangle, as stored
  std::uint8_t present = 0;           // 0 for a node without a chunk model
};

// One mesh per node of the model, absent for nodes without a chunk model.
// Throws "gkCollisionCheckL2MDL: MLB without chunk models", "...: chunk model
// without vlist/plist", "...: negative vertex count", "...: model exceeds
// decode limit" (more than 64 MiB of vertices and indices in all), "nonfinite
// asset coordinate" or the bounded view's texts; never returns part of a model.
std::vector<ModelCollisionMesh> gkCollisionCheckL2MDL(const AssetView& bytes);

// Results of collision_check_model_segment.
inline constexpr int kModelSegmentMiss = 0;
inline constexpr int kModelSegmentHit = 1;
inline constexpr int kModelSegmentBadIndex = 2;

// Tests the segment from start to end against the mesh placed by the node
// matrix (null: the current matrix): 1 when a triangle is crossed from its
// front, and end is then the nearest crossing; 2 at once when a corner index
// lies outside the vertex list (end may already have moved); else 0.
// Nothing is allocated.
int collision_check_model_segment(const NJS_VECTOR& start, NJS_VECTOR& end, const ModelCollisionMesh& mesh,
                                  const float* matrix);

}  // namespace orvek
