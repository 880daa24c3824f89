// MLB model bytes -> collision meshes -> segments against every mesh under
// two node matrices: whole results or a std::runtime_error, results 0, 1 or 2,
// and a crossing's point on the segment.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "world/model_collision_mesh.h"

namespace {

using orvek::NJS_VECTOR;

void check_segment(const NJS_VECTOR& start, const NJS_VECTOR& end, const orvek::ModelCollisionMesh& mesh,
                   const float* matrix) {
  NJS_VECTOR moved = end;
  const int result = orvek::collision_check_model_segment(start, moved, mesh, matrix);
  if (result < 0 || result > 2) std::abort();
  if (result == 0 && (moved.x != end.x || moved.y != end.y || moved.z != end.z)) std::abort();
  if (result == 1) {
    // The crossing lies on the segment: no farther from the start than the end.
    const float dx = moved.x - start.x, dy = moved.y - start.y, dz = moved.z - start.z;
    const float ex = end.x - start.x, ey = end.y - start.y, ez = end.z - start.z;
    if (!(dx * dx + dy * dy + dz * dz <= (ex * ex + ey * ey + ez * ez) * 1.0001f + 1e-3f)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const orvek::Bytes bytes(data, data + size);
  std::vector<orvek::ModelCollisionMesh> meshes;
  try {
    meshes = orvek::gkCollisionCheckL2MDL(bytes);
  } catch (const std::runtime_error&) {
    return 0;
  }
  if (size >= 8 && meshes.size() != static_cast<std::size_t>(data[6] | data[7] << 8)) std::abort();
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const float turned[16] = {0, 0, -2, 0, 0, 2, 0, 0, 2, 0, 0, 0, 5, -3, 1, 1};
  // A count of 65535 nodes costs a few bytes: absent meshes beyond the
  // first few are only checked for being empty.
  int absent = 0;
  for (const orvek::ModelCollisionMesh& mesh : meshes) {
    if (!mesh.present && (!mesh.vertices.empty() || !mesh.indices.empty())) std::abort();
    if (!(mesh.radius >= 0)) std::abort();
    if (!mesh.present && ++absent > 4) continue;
    for (const float* m : {identity, turned}) {
      check_segment({-100, 50, -100}, {100, -50, 100}, mesh, m);
      check_segment({0, 1000, 0}, {0, -1000, 0}, mesh, m);
      check_segment(mesh.centre, mesh.centre, mesh, m);
      const NJS_VECTOR through{mesh.centre.x + 1, mesh.centre.y - 1000, mesh.centre.z + 0.5f};
      check_segment({mesh.centre.x, mesh.centre.y + 1000, mesh.centre.z}, through, mesh, m);
    }
  }
  return 0;
}
