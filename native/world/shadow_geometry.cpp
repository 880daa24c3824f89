/*
 * Cuts the second group out of a file of length-prefixed groups and turns its node table into one
 * mesh per node. A node's vertex chunk is read first, because the index range it returns is what
 * the triangle chunk is then checked and rebased against. Chunk sizes are tested before the
 * elements are read. Malformed input throws, so a caller gets the whole list or none of it.
 */
#include "world/shadow_geometry.h"

#include <stdexcept>

namespace orvek {
namespace {

// Marks an absent offset; 0 counts as an ordinary one.
constexpr std::uint32_t kGeometryNone = 0xFFFFFFFFu;
constexpr std::uint64_t kGeometryNodeBytes = 52;
constexpr std::uint64_t kModelBytes = 24;
constexpr std::uint8_t kVertexChunk = 0x22;
constexpr std::uint8_t kPolygonChunk = 0x38;

[[noreturn]] void geometry_fail(const char* text) { throw std::runtime_error(text); }

// The vertices a node loaded: indices first .. first + count - 1.
struct LoadedRange {
  std::uint32_t first = 0;
  std::uint32_t count = 0;
};

LoadedRange read_vertices(AssetView model, std::uint64_t base, std::uint32_t offset, ShadowGeometry& out) {
  const std::uint64_t chunk = model.relative(base, offset, 8);
  if (model.u8(chunk) != kVertexChunk) geometry_fail("shadow: unsupported modifier vertex chunk");
  const std::uint32_t first = model.u16(chunk + 4);
  const std::uint32_t count = model.u16(chunk + 6);
  // Keeps the last index within 16 bits, the width of a triangle's indices: with first 0xFFFE at
  // most two vertices fit.
  if (count > 0x10000u - first) geometry_fail("shadow: vertex index range");
  // The size word counts 4-byte units after the chunk's first four bytes and covers the two range
  // words, so three vertices need 4 + 36 = 40 bytes, a word of at least 10.
  const std::uint64_t size = 4u * std::uint64_t(model.u16(chunk + 2));
  model.check(chunk, size + 4);
  if (size <= 3 || size - 4 < 12u * std::uint64_t(count)) geometry_fail("shadow: truncated modifier vertices");
  out.vertices.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint64_t at = chunk + 8 + 12u * std::uint64_t(i);
    out.vertices.push_back({model.f32(at), model.f32(at + 4), model.f32(at + 8)});
  }
  return {first, count};
}

void read_triangles(AssetView model, std::uint64_t base, std::uint32_t offset, LoadedRange loaded, ShadowGeometry& out) {
  const std::uint64_t chunk = model.relative(base, offset, 6);
  if (model.u8(chunk) != kPolygonChunk) geometry_fail("shadow: unsupported modifier polygon chunk");
  const std::uint64_t size = 2u * std::uint64_t(model.u16(chunk + 2));
  model.check(chunk, size + 4);
  const std::uint32_t header = model.u16(chunk + 4);
  const std::uint32_t count = header & 0x3FFF;
  // Header 0x4002 means two triangles with one user word each: the stride is 8 and size must reach
  // 2 + 16 = 18 bytes.
  const std::uint64_t stride = 6 + 2 * std::uint64_t(header >> 14);  // three indices, then user words
  if (size < 2 || size - 2 < count * stride) geometry_fail("shadow: truncated modifier triangles");
  out.triangles.reserve(count);
  for (std::uint32_t t = 0; t < count; ++t) {
    std::array<std::uint32_t, 3> triangle;
    for (int k = 0; k < 3; ++k) {
      const std::uint32_t index = model.u16(chunk + 6 + stride * t + 2 * std::uint64_t(k));
      if (index < loaded.first || index - loaded.first >= loaded.count) geometry_fail("shadow: unloaded modifier vertex");
      // Rebased to the node's own vertex list: with first 10 and count 4, index 12 becomes 2,
      // while 14 has already thrown.
      triangle[k] = index - loaded.first;
    }
    out.triangles.push_back(triangle);
  }
}

}  // namespace

std::vector<ShadowGeometry> load_shadow_geometry(const Bytes& file) {
  const AssetView whole(file);
  // The first group is skipped; the second is the shadow model.
  const std::uint64_t first_length = whole.u32(0);
  whole.check(4, first_length);
  // After a first group of 100 bytes this length sits at 104 and the model starts at 108.
  const std::uint64_t second_length = whole.u32(4 + first_length);
  // Every offset of the model is read against the group alone.
  const AssetView model = whole.sub(8 + first_length, second_length);

  if (model.size < 4 || model.data[0] != 'M' || model.data[1] != 'D' || model.data[2] != 'L' || !(model.data[3] & 0x80))
    geometry_fail("shadow: expected chunk MDL");
  const std::uint64_t base = model.u16(4);
  const std::uint32_t node_count = model.u16(6);
  const std::uint64_t nodes = model.relative(base, model.u32(12), kGeometryNodeBytes * node_count);

  std::vector<ShadowGeometry> pieces(node_count);
  for (std::uint32_t n = 0; n < node_count; ++n) {
    const std::uint32_t model_offset = model.u32(nodes + kGeometryNodeBytes * n + 4);
    if (model_offset == kGeometryNone) continue;
    ShadowGeometry& piece = pieces[n];
    const std::uint64_t record = model.relative(base, model_offset, kModelBytes);
    piece.center = {model.f32(record + 8), model.f32(record + 12), model.f32(record + 16)};
    piece.radius = model.f32(record + 20);
    // Fresh for each node: without a vertex chunk the range stays empty, so a single triangle is
    // enough to throw.
    LoadedRange loaded;
    const std::uint32_t vertices = model.u32(record);
    if (vertices != kGeometryNone) loaded = read_vertices(model, base, vertices, piece);
    const std::uint32_t polygons = model.u32(record + 4);
    if (polygons != kGeometryNone) read_triangles(model, base, polygons, loaded, piece);
  }
  return pieces;
}

}  // namespace orvek
