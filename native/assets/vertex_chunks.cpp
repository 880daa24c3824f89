/*
 * Walks a list of vertex chunks and fills the reader's vertex cache with positions and normals.
 * read_vertex_chunk validates one chunk's header and bounds, and decode_vertex_chunk_list steps
 * from chunk to chunk by the size it returns. If the reader has an instance, its skin or edit
 * vectors for the current object can replace the values in the file; their counts are checked
 * before any vertex of that chunk is written.
 */
#include "assets/asset_vector.h"
#include "assets/vertex_chunks.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "assets/matrix.h"
#include "assets/mesh_decode.h"
#include "assets/pose.h"

namespace orvek {
namespace {

constexpr std::uint32_t kMaxVertexChunks = 65535;

std::uint32_t stride_of(std::uint8_t type) {
  switch (type) {
    case 33: case 51: return 32;
    case 34: return 12;
    case 41: return 24;
    case 42: case 43: case 44: case 45: case 46: case 47: return 28;
    case 49: case 50: return 20;
    default: return 16;  // 32, 35..40, 48
  }
}

// Byte offset of the normal within a vertex, or -1 for types read without one; callers test the
// sign.
std::int32_t normal_offset_of(std::uint8_t type) {
  if (type == 41) return 12;
  if (type == 51) return 16;
  return -1;
}

// The per-object entry of one of the instance's per-object vectors, or null
// when the instance gives none for this object.
const std::vector<NJS_VECTOR>* object_entry(const std::vector<std::vector<NJS_VECTOR>>& per_object,
                                            std::uint16_t object) {
  if (per_object.empty() || object >= per_object.size() || per_object[object].empty()) return nullptr;
  return &per_object[object];
}

}  // namespace

VertexChunk read_vertex_chunk(const AssetView& view, std::uint64_t offset, bool check_cache_bound) {
  VertexChunk chunk;
  chunk.offset = offset;
  chunk.type = view.u8(offset);
  // The end marker has no size or payload, so only offset and type are set.
  if (chunk.type == 255) return chunk;
  // The 16-bit field counts the 4-byte words after the first four bytes: 10 gives 44 bytes. The
  // size is thus at least 4, and a walk over chunks always advances.
  chunk.size = 4 + 4ull * view.u16(offset + 2);
  view.check(offset, chunk.size);
  chunk.index_offset = view.u16(offset + 4);
  chunk.count = view.u16(offset + 6);
  if (check_cache_bound && std::uint32_t(chunk.index_offset) + chunk.count > kVertexCacheEntries)
    throw std::runtime_error("vertex cache index outside bounds");
  // Must come before stride_of, whose default would give an unknown type a stride of 16.
  if (chunk.type < 32 || chunk.type > 51)
    throw std::runtime_error("unsupported vertex chunk " + std::to_string(chunk.type));
  chunk.stride = stride_of(chunk.type);
  chunk.normal_at = normal_offset_of(chunk.type);
  const std::uint64_t header = chunk.type == 51 ? 64 : 8;
  // Testing the header first keeps the subtraction from wrapping. A type 51 chunk with 3 vertices
  // needs 64 + 3 * 32 = 160 bytes.
  if (header > chunk.size || std::uint64_t(chunk.count) * chunk.stride > chunk.size - header)
    throw std::runtime_error("vertex chunk payload exceeds chunk");
  chunk.data = offset + header;
  return chunk;
}

void decode_vertex_chunk_list(AssetReader& reader, std::uint64_t list, const float* matrix) {
  const AssetView& view = reader.view;
  const ModelInstance* instance = reader.instance;
  const std::uint16_t object = reader.current_object;
  const std::vector<NJS_VECTOR>* skin = instance ? object_entry(instance->skin_positions, object) : nullptr;
  const std::vector<NJS_VECTOR>* skin_normals = instance ? object_entry(instance->skin_normals, object) : nullptr;
  const std::vector<NJS_VECTOR>* edits = instance ? object_entry(instance->edit_positions, object) : nullptr;
  const std::vector<NJS_VECTOR>* normal_edits = instance ? object_entry(instance->edit_normals, object) : nullptr;
  const bool normalise_skinned = !(instance && instance->direct_object >= 0);

  std::uint64_t pos = list;
  for (std::uint32_t n = 0;; ++n) {
    if (view.u8(pos) == 255) return;
    // Tested after the end marker, so a list of exactly 65535 chunks is still accepted.
    if (n == kMaxVertexChunks) throw std::runtime_error("unterminated vertex list");
    const VertexChunk chunk = read_vertex_chunk(view, pos, true);
    charge_model_walk(reader, chunk.size);
    const bool first = n == 0;
    const bool has_normal = chunk.normal_at >= 0;

    // With skin positions, every chunk in the list must be type 51 and have the same vertex count
    // as the skin.
    if (skin && (chunk.type != 51 || skin->size() != chunk.count))
      throw std::runtime_error("skin vertex count does not match PS2 chunk");
    // Edits apply to the first chunk only, and skin positions take precedence over them.
    const bool use_edits = !skin && first && edits;
    if (use_edits && edits->size() != chunk.count)
      throw std::runtime_error("local vertex edit does not match PS2 chunk");
    const bool use_skin_normals = chunk.type == 51 && skin_normals;
    if (use_skin_normals && skin_normals->size() != chunk.count)
      throw std::runtime_error("skin normal count does not match PS2 chunk");
    const bool use_normal_edits = has_normal && !use_skin_normals && first && normal_edits;
    if (use_normal_edits && normal_edits->size() != chunk.count)
      throw std::runtime_error("local normal edit does not match PS2 chunk");

    // A high-water mark that never falls: 20 vertices at index 100 raise it to at least 120.
    reader.cache_end = std::max<std::uint32_t>(reader.cache_end, std::uint32_t(chunk.index_offset) + chunk.count);
    for (std::uint32_t q = 0; q < chunk.count; ++q) {
      const std::uint64_t vertex = chunk.data + std::uint64_t(q) * chunk.stride;
      CachedVertex& entry = reader.vertex_cache[chunk.index_offset + q];
      // Skin positions and skin normals are stored without applying the matrix; edits and file
      // values go through it.
      if (skin) {
        const NJS_VECTOR& p = (*skin)[q];
        entry.x = p.x;
        entry.y = p.y;
        entry.z = p.z;
      } else {
        const NJS_VECTOR local = use_edits ? (*edits)[q] : read_vector(view, vertex);
        NJS_VECTOR p;
        njCalcPoint(matrix, local, p);
        entry.x = p.x;
        entry.y = p.y;
        entry.z = p.z;
      }
      // Stays zero for a chunk without normals, so a normal left in the slot by an earlier chunk
      // is overwritten.
      NJS_VECTOR normal{0, 0, 0};
      if (use_skin_normals) {
        normal = (*skin_normals)[q];
      } else if (has_normal) {
        const NJS_VECTOR local = use_normal_edits ? (*normal_edits)[q] : read_vector(view, vertex + chunk.normal_at);
        normal = rotate_direction(matrix, local);
      }
      if (chunk.type == 51 && normalise_skinned) vector_normalize(normal);
      entry.nx = normal.x;
      entry.ny = normal.y;
      entry.nz = normal.z;
      entry.loaded = 1;
    }
    pos += chunk.size;
  }
}

}  // namespace orvek
