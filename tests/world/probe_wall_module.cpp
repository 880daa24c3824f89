// Probe operations of the collision primitives, the wall module's segment
// cast and capsule pair test, the moving-body wall pass and the segment test
// against a model collision mesh.
#include <vector>

#include "world/body_wall_pass.h"
#include "world/box_capsule_tests.h"
#include "world/collision_primitives.h"
#include "world/model_collision_mesh.h"
#include "world/wall_segment_cast.h"
#include "world_probe.h"

namespace {

using namespace orvek;
using world_probe::Words;

Capsule read_capsule(Words& w) {
  const NJS_VECTOR p0 = w.vec(), p1 = w.vec();
  return {p0, p1, w.f()};
}

// o1, d1, o2, d2 -> distance, q1, q2
void line_line(Words& w) {
  const NJS_VECTOR o1 = w.vec(), d1 = w.vec(), o2 = w.vec(), d2 = w.vec();
  NJS_VECTOR q1{}, q2{};
  w.put(line_line_closest_points({o1, d1}, {o2, d2}, &q1, &q2));
  w.put(q1);
  w.put(q2);
}

// capsule a, capsule b -> hit, contact (untouched zeros without a hit)
void capsules(Words& w) {
  const Capsule a = read_capsule(w), b = read_capsule(w);
  NJS_VECTOR contact{0, 0, 0};
  w.put(std::uint32_t(capsules_overlap_at(a, b, contact)));
  w.put(contact);
  w.put(std::uint32_t(capsules_overlap(a, b)));
}

// centre, radius, capsule -> hit
void sphere_capsule(Words& w) {
  const NJS_VECTOR c = w.vec();
  const float r = w.f();
  const Capsule capsule = read_capsule(w);
  w.put(std::uint32_t(sphere_hits_capsule({c, r}, capsule)));
}

// centre a, radius a, centre b, radius b -> hit
void spheres(Words& w) {
  const NJS_VECTOR ca = w.vec();
  const float ra = w.f();
  const NJS_VECTOR cb = w.vec();
  w.put(std::uint32_t(spheres_overlap({ca, ra}, {cb, w.f()})));
}

// p, capsule -> nearest point
void nearest(Words& w) {
  const NJS_VECTOR p = w.vec();
  const Capsule capsule = read_capsule(w);
  NJS_VECTOR out{};
  capsule_nearest_point(p, capsule, out);
  w.put(out);
}

// p, origin, direction -> distance, closest
void point_line(Words& w) {
  const NJS_VECTOR p = w.vec(), o = w.vec(), d = w.vec();
  NJS_VECTOR closest{};
  w.put(point_line_distance(p, {o, d}, &closest));
  w.put(closest);
}

// x, y, z, width, height, depth, default, px, py, pz, a, b, c -> result, px, pz
void box_push(Words& w) {
  CompactWall wall;
  wall.x = w.f();
  wall.y = w.f();
  wall.z = w.f();
  wall.width = w.f();
  wall.height = w.f();
  wall.depth = w.f();
  const float default_height = w.f();
  float px = w.f();
  const float py = w.f();
  float pz = w.f();
  const float a = w.f(), b = w.f(), c = w.f();
  w.put(std::int32_t(compact_box_push_out(wall, default_height, px, py, pz, a, b, c)));
  w.put(px);
  w.put(pz);
}

// a, b, x0, y0, x1, y1, x2, y2, x3, y3 -> inside
void quad_scan(Words& w) {
  const float a = w.f(), b = w.f();
  ScanQuad q;
  for (ScanPoint& v : q) {
    v.x = w.f();
    v.y = w.f();
  }
  w.put(std::uint32_t(point_in_quad_scan(a, b, q)));
}

// capsule a, capsule b -> hit
void segments(Words& w) {
  const Capsule a = read_capsule(w), b = read_capsule(w);
  w.put(std::uint32_t(segment_segment_test(a, b)));
}

// n, walls, default, p0, d, flags -> hit, distance, point, index
void sweep(Words& w) {
  const std::vector<CollisionWall> walls = world_probe::read_walls(w);
  const float default_height = w.f();
  const NJS_VECTOR p0 = w.vec(), d = w.vec();
  const std::uint32_t flags = w.word();
  float distance = 0;
  NJS_VECTOR point{};
  std::int32_t index = 0;
  w.put(std::uint32_t(walls_sweep_sphere(walls, default_height, {p0, d}, flags, &distance, &point, &index)));
  w.put(distance);
  w.put(point);
  w.put(index);
}

// n, walls, default, target, start, radius, height, flg -> touched, target
void move_work(Words& w) {
  std::vector<CollisionWall> walls = world_probe::read_walls(w);
  const float default_height = w.f();
  NJS_VECTOR target = w.vec();
  const NJS_VECTOR start = w.vec();
  const float r = w.f(), h = w.f();
  BodyCells cells;
  cells.flg = w.word();
  const std::array<float, 32> heights{};
  const CollisionContext context{walls, {}, {}, heights, default_height};
  w.put(std::uint32_t(hitchk_move_work(context, cells.bind(), target, start, r, h)));
  w.put(target);
}

// byte count, bytes (four to a word), node, matrix, start, end -> result, end
void model_segment(Words& w) {
  const std::uint32_t count = w.word();
  Bytes bytes;
  for (std::uint32_t k = 0; k < count && k < (1u << 24); k += 4) {
    const std::uint32_t word = w.word();
    for (std::uint32_t j = 0; j < 4 && k + j < count; ++j) bytes.push_back(static_cast<std::uint8_t>(word >> (8 * j)));
  }
  const std::uint32_t node = w.word();
  float matrix[16];
  w.matrix(matrix);
  const NJS_VECTOR start = w.vec();
  NJS_VECTOR end = w.vec();
  const std::vector<ModelCollisionMesh> meshes = gkCollisionCheckL2MDL(bytes);
  const ModelCollisionMesh none;
  w.put(std::int32_t(collision_check_model_segment(start, end, node < meshes.size() ? meshes[node] : none, matrix)));
  w.put(end);
}

const world_probe::Register ops[] = {
    {"line_line_closest_points", &line_line},
    {"capsules_overlap_at", &capsules},
    {"sphere_hits_capsule", &sphere_capsule},
    {"spheres_overlap", &spheres},
    {"capsule_nearest_point", &nearest},
    {"point_line_distance", &point_line},
    {"compact_box_push_out", &box_push},
    {"point_in_quad_scan", &quad_scan},
    {"segment_segment_test", &segments},
    {"walls_sweep_sphere", &sweep},
    {"hitchk_move_work", &move_work},
    {"collision_check_model_segment", &model_segment},
};

}  // namespace
