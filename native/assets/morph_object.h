#pragma once
// Per-node vertex streams of a model, for blending one model towards a second
// shape with the same skeleton (a morph). Each stream is a node's console
// vertex chunk: a 64-byte header with the vertex count as u16 at 6, then
// 32-byte vertices (position f32 x, y, z at 0, normal at 16).
#include <cstdint>
#include <optional>
#include <vector>

#include "assets/asset_view.h"
#include "assets/vector.h"

namespace orvek {

struct MorphVertex {
  NJS_VECTOR position;
  NJS_VECTOR normal;
};

struct MorphObject {
  const Bytes* bytes = nullptr;       // holds the streams; not owned, must outlive the object
  std::vector<std::int64_t> streams;  // per node: byte offset of its vertex chunk, -1 for none

  // Throws "morph object has no vertex stream" for a node without a stream.
  std::uint16_t vertex_count(std::uint64_t node) const;
  // Also throws "morph vertex outside object stream" for j at or above the
  // count and "nonfinite asset coordinate" for an infinite or NaN coordinate.
  MorphVertex vertex(std::uint64_t node, std::uint64_t j) const;
  // This object's vertex j of node blended by t towards other's vertex j of
  // other_node: a + (b - a) * t per component, a where both are equal.
  MorphVertex blend_vertex(std::uint64_t node, const MorphObject& other, std::uint64_t other_node, std::uint64_t j,
                           float t) const;
  // The blend of vertex j of the same node in both objects, or nothing when
  // either lacks a stream for the node or their vertex counts differ.
  std::optional<MorphVertex> blend_delta(const MorphObject& other, std::uint64_t node, std::uint64_t j,
                                         float t) const;
  // The node has a stream here.
  bool has_stream(std::uint64_t node) const { return node < streams.size() && streams[node] >= 0; }
};

// Locates the vertex stream of each of node_count nodes of the model in bytes.
// A node's evaluation flags are entry i of *flags when given and long enough,
// else those of its node record; nodes flagged 0x8 (hidden) or without a
// model or vertex list have no stream. Offsets outside the bytes throw the
// bounded-read texts.
MorphObject make_morph_object(const Bytes& bytes, std::uint64_t node_count, const std::vector<std::uint32_t>* flags);

}  // namespace orvek
