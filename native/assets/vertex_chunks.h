#pragma once
// Vertex chunk lists of chunk models: each chunk loads a run of transformed
// vertices into the reader's vertex cache, which the polygon strips then draw
// from. A caller's pose may replace positions and normals (skinning) or the
// local vertices of an object's first chunk (morph edits).
#include <cstdint>

#include "assets/asset_reader.h"
#include "assets/vector.h"

namespace orvek {

// The layout of one vertex chunk, after its checks passed.
struct VertexChunk {
  std::uint8_t type = 255;        // 32..51, 255 for the end of the list
  std::uint64_t offset = 0;       // file offset of the chunk
  std::uint64_t size = 0;         // 4 + 4 * length word
  std::uint16_t index_offset = 0; // first vertex cache entry
  std::uint16_t count = 0;        // number of vertices
  std::uint64_t data = 0;         // file offset of the first vertex
  std::uint32_t stride = 0;       // bytes per vertex
  std::int32_t normal_at = -1;    // normal inside a vertex, -1 none
};

// Reads the chunk at `offset`: it must lie inside the file, (when
// `check_cache_bound`) address only the 65536 cache entries, have a known
// type and hold its vertices. A type-255 chunk is returned as the list end
// without further checks.
VertexChunk read_vertex_chunk(const AssetView& view, std::uint64_t offset, bool check_cache_bound);

// Decodes the vertex chunk list at file offset `list` into the reader's vertex
// cache, positions transformed by `matrix` and normals rotated by it.
void decode_vertex_chunk_list(AssetReader& reader, std::uint64_t list, const float* matrix);

// The direction part of a point transform: v times the upper 3x3 of m.
inline NJS_VECTOR rotate_direction(const float* m, const NJS_VECTOR& v) {
  return {(v.x * m[0] + v.y * m[4]) + v.z * m[8], (v.x * m[1] + v.y * m[5]) + v.z * m[9],
          (v.x * m[2] + v.y * m[6]) + v.z * m[10]};
}

}  // namespace orvek
