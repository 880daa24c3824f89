/*
 * Decodes a model file into per-node meshes and tests segments against one of them. Decoding
 * follows the node table to each chunk's vertex and index lists, reading through the bounded view
 * and adding every copied byte to one total shared by all nodes. Corner indices are kept unchecked
 * at that point; the segment test checks them as it places each triangle. The meshes stay in node
 * space, so one decoded mesh can be tested under a different matrix at each call.
 */
#include "world/model_collision_mesh.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "assets/matrix.h"
#include "world/segment_tests.h"

namespace orvek {
namespace {

// Marks an absent table, chunk or list in the file's offset fields.
constexpr std::uint32_t kNone = 0xFFFFFFFFu;
constexpr std::uint64_t kChunkTableStride = 52;
constexpr std::uint64_t kVertexBytes = 12;
// Nodes may name the same chunk, so a small file could otherwise decode into
// gigabytes of copies.
constexpr std::uint64_t kMaxDecodedBytes = std::uint64_t(64) << 20;

[[noreturn]] void fail(const char* what) { throw std::runtime_error(std::string("gkCollisionCheckL2MDL: ") + what); }

NJS_VECTOR read_point(const AssetView& view, std::uint64_t offset) {
  const float x = view.f32(offset), y = view.f32(offset + 4);
  return {x, y, view.f32(offset + 8)};
}

ModelCollisionMesh read_chunk(const AssetView& view, std::uint64_t base, std::uint64_t chunk,
                              std::uint64_t& decoded) {
  const std::uint32_t vlist = view.u32(chunk), plist = view.u32(chunk + 4);
  if (vlist == kNone || plist == kNone) fail("chunk model without vlist/plist");
  ModelCollisionMesh mesh;
  mesh.centre = read_point(view, chunk + 8);
  mesh.radius = std::fabs(view.f32(chunk + 20));

  const std::uint64_t vertices = view.relative(base, vlist, 8);
  // The count is signed in the file, so a negative one must be refused before the casts below turn
  // it into a huge size.
  const std::int16_t count = view.s16(vertices + 6);
  if (count < 0) fail("negative vertex count");
  // Range and total are checked before the reserve, so a false count cannot cause a large
  // allocation. 100 vertices need 1200 bytes.
  view.check(vertices + 8, kVertexBytes * static_cast<std::uint64_t>(count));
  decoded += kVertexBytes * static_cast<std::uint64_t>(count);
  if (decoded > kMaxDecodedBytes) fail("model exceeds decode limit");
  mesh.vertices.reserve(static_cast<std::size_t>(count));
  for (std::int16_t k = 0; k < count; ++k) mesh.vertices.push_back(read_point(view, vertices + 8 + kVertexBytes * k));

  const std::uint64_t polygons = view.relative(base, plist, 5);
  // One byte holds the triangle count, so there are at most 765 corners.
  const std::uint32_t corners = 3u * view.u8(polygons + 4);
  view.check(polygons + 6, 2ull * corners);
  decoded += 2ull * corners;
  if (decoded > kMaxDecodedBytes) fail("model exceeds decode limit");
  mesh.indices.reserve(corners);
  for (std::uint32_t j = 0; j < corners; ++j) mesh.indices.push_back(view.s16(polygons + 6 + 2ull * j));
  mesh.present = 1;
  return mesh;
}

}  // namespace

std::vector<ModelCollisionMesh> gkCollisionCheckL2MDL(const AssetView& view) {
  const std::uint64_t base = view.u16(4);
  const std::uint32_t nodes = view.u16(6);
  const std::uint32_t table = view.u32(12);
  std::vector<ModelCollisionMesh> meshes(nodes);
  // A model without a table is valid and yields only absent meshes; this has to come before the
  // chunk model check, which throws.
  if (table == kNone) return meshes;
  if (view.s8(3) >= 0) fail("MLB without chunk models");
  std::uint64_t decoded = 0;
  for (std::uint32_t i = 0; i < nodes; ++i) {
    // Each table entry is 52 bytes with the chunk offset 4 bytes in, so node 2 reads at table +
    // 108.
    const std::uint64_t entry = view.relative(base, table, 0) + kChunkTableStride * i + 4;
    const std::uint32_t chunk = view.u32(entry);
    // The default mesh stays in place, so positions in the result still match node numbers.
    if (chunk == kNone) continue;
    meshes[i] = read_chunk(view, base, view.relative(base, chunk, 24), decoded);
  }
  return meshes;
}

int collision_check_model_segment(const NJS_VECTOR& start, NJS_VECTOR& end, const ModelCollisionMesh& mesh,
                                  const float* matrix) {
  NJS_VECTOR centre;
  njCalcPoint(matrix, mesh.centre, centre);
  NJS_VECTOR nearest;
  const NJS_VECTOR direction{end.x - start.x, end.y - start.y, end.z - start.z};
  // Cheap rejection by the bounding sphere, before any corner is transformed.
  if (nearest_point_on_line(centre, start, direction, nearest) > mesh.radius) return kModelSegmentMiss;
  // Corners are placed per triangle rather than into a list first: the same
  // points, without a temporary list.
  const std::size_t vertex_count = mesh.vertices.size();
  int result = kModelSegmentMiss;
  // Indices left over after the last full triple are ignored, and a mesh without indices is a
  // miss.
  for (std::size_t j = 0; j + 3 <= mesh.indices.size(); j += 3) {
    NJS_VECTOR triangle[3];
    for (int c = 0; c < 3; ++c) {
      const std::int16_t index = mesh.indices[j + static_cast<std::size_t>(c)];
      if (index < 0 || static_cast<std::size_t>(index) >= vertex_count) return kModelSegmentBadIndex;
      njCalcPoint(matrix, mesh.vertices[static_cast<std::size_t>(index)], triangle[c]);
    }
    // A hit pulls end in to the crossing, so later triangles are tested against the shortened
    // segment. The loop must therefore run on to find the nearest one.
    if (segment_polygon_hit(start, end, triangle, 3)) result = kModelSegmentHit;
  }
  return result;
}

}  // namespace orvek
