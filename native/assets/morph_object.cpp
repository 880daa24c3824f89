/*
 * Finds each node's vertex chunk in raw model bytes and blends vertices between two such models.
 * make_morph_object records only offsets, so later reads go back to the bytes it was given.
 * blend_delta tests whether two objects match at a node before calling blend_vertex, which throws
 * on a mismatch it runs into.
 */
#include "assets/morph_object.h"

#include <stdexcept>

#include "assets/model_node_table.h"

namespace orvek {

namespace {

constexpr std::uint32_t kHiddenModel = 0x8;

// Equal inputs skip the arithmetic, so even a nonfinite t leaves them unchanged. Otherwise 2
// towards 6 at t 0.25 gives 3.
float object_blend(float a, float b, float t) { return a == b ? a : a + (b - a) * t; }

NJS_VECTOR object_blend(const NJS_VECTOR& a, const NJS_VECTOR& b, float t) {
  return {object_blend(a.x, b.x, t), object_blend(a.y, b.y, t), object_blend(a.z, b.z, t)};
}

}  // namespace

MorphObject make_morph_object(const Bytes& bytes, std::uint64_t node_count, const std::vector<std::uint32_t>* flags) {
  MorphObject object;
  object.bytes = &bytes;
  object.streams.assign(node_count, -1);
  const AssetView view(bytes);
  const ModelNodeTable table = locate_model_nodes(view, node_count);
  for (std::uint64_t i = 0; i < node_count; ++i) {
    const std::uint64_t record = table.record(i);
    // The choice is made per node: with 3 flags for 5 nodes, nodes 3 and 4 use their records.
    const std::uint32_t node_flags = flags && i < flags->size() ? (*flags)[i] : view.u32(record);
    const std::uint32_t model = view.u32(record + 4);
    if ((node_flags & kHiddenModel) || model == kNoModelLink) continue;
    const std::int64_t chunk = model_vertex_chunk(view, table, model, true);
    if (chunk >= 0) object.streams[i] = chunk;
  }
  return object;
}

std::uint16_t MorphObject::vertex_count(std::uint64_t node) const {
  if (!has_stream(node)) throw std::runtime_error("morph object has no vertex stream");
  return AssetView(*bytes).u16(static_cast<std::uint64_t>(streams[node]) + 6);
}

MorphVertex MorphObject::vertex(std::uint64_t node, std::uint64_t j) const {
  if (j >= vertex_count(node)) throw std::runtime_error("morph vertex outside object stream");
  const AssetView view(*bytes);
  // Vertex 2 starts 64 + 32 * 2 = 128 bytes into the chunk, with its normal at 144.
  const std::uint64_t at = static_cast<std::uint64_t>(streams[node]) + kVertexChunkHeaderBytes + kVertexChunkStride * j;
  return {{view.f32(at), view.f32(at + 4), view.f32(at + 8)}, {view.f32(at + 16), view.f32(at + 20), view.f32(at + 24)}};
}

MorphVertex MorphObject::blend_vertex(std::uint64_t node, const MorphObject& other, std::uint64_t other_node,
                                      std::uint64_t j, float t) const {
  const MorphVertex a = vertex(node, j);
  const MorphVertex b = other.vertex(other_node, j);
  return {object_blend(a.position, b.position, t), object_blend(a.normal, b.normal, t)};
}

// Returns the whole blended vertex, not a difference. A j beyond the shared count still throws.
std::optional<MorphVertex> MorphObject::blend_delta(const MorphObject& other, std::uint64_t node, std::uint64_t j,
                                                    float t) const {
  // The stream tests must come first, because vertex_count throws for a node without one.
  if (!has_stream(node) || !other.has_stream(node) || vertex_count(node) != other.vertex_count(node))
    return std::nullopt;
  return blend_vertex(node, other, node, j, t);
}

}  // namespace orvek
