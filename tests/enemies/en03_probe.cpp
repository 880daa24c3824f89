// The enemy probe's family-03 shape commands: one or two walls against a
// body sphere through the wall collision, the twelve edge slabs of one wall,
// and the line, plane and polygon routines. Floats travel as the hex of
// their bits, so that the python reference sees the very values.
#include "en03_probe.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "assets/console_rand.h"
#include "en03_rig.h"
#include "enemies/en03.h"
#include "service_double.h"

namespace {

using orvek::CompactWall;
using orvek::NJS_VECTOR;

std::vector<CompactWall> en03_probe_walls;
float en03_probe_room_h = 0;

float en03_probe_f32(std::istream& in) {
  std::string text;
  in >> text;
  const std::uint32_t bits = static_cast<std::uint32_t>(std::stoul(text, nullptr, 16));
  float value;
  std::memcpy(&value, &bits, 4);
  return value;
}

std::string en03_probe_hex(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, 4);
  char text[16];
  std::snprintf(text, sizeof text, "%08x", bits);
  return text;
}

NJS_VECTOR en03_probe_point(std::istream& in) {
  const float x = en03_probe_f32(in), y = en03_probe_f32(in), z = en03_probe_f32(in);
  return {x, y, z};
}

std::string en03_probe_text(const NJS_VECTOR& p) {
  return en03_probe_hex(p.x) + ' ' + en03_probe_hex(p.y) + ' ' + en03_probe_hex(p.z);
}

// shape direction x y z width height depth
CompactWall en03_probe_wall(std::istream& in) {
  CompactWall w{};
  int shape = 0, direction = 0;
  in >> shape >> direction;
  w.flags = 1;
  w.shape = static_cast<std::uint8_t>(shape);
  w.direction = static_cast<std::uint8_t>(direction);
  w.x = en03_probe_f32(in), w.y = en03_probe_f32(in), w.z = en03_probe_f32(in);
  w.width = en03_probe_f32(in), w.height = en03_probe_f32(in), w.depth = en03_probe_f32(in);
  return w;
}

// walls n <wall>... room_h px py pz r flg -> contact index px py pz
void en03_probe_collide(std::istream& in) {
  enemy_test::ServiceDouble d;
  int n = 0;
  in >> n;
  en03_probe_walls.clear();
  for (int i = 0; i < n; ++i) en03_probe_walls.push_back(en03_probe_wall(in));
  en03_probe_room_h = en03_probe_f32(in);
  d.shared.wall_cache_refresh = [] { return static_cast<std::int32_t>(en03_probe_walls.size()); };
  d.shared.wall_cache_read = [](std::int32_t i, CompactWall* out) {
    if (i < 0 || static_cast<std::size_t>(i) >= en03_probe_walls.size()) return 0;
    *out = en03_probe_walls[static_cast<std::size_t>(i)];
    return 1;
  };
  d.shared.default_wall_height = [] { return en03_probe_room_h; };
  ORVEK_ENEMY_WORK work{};
  work.svc = &d.work;
  const NJS_VECTOR p = en03_probe_point(in);
  work.px = p.x, work.py = p.y, work.pz = p.z;
  work.wall_r = en03_probe_f32(in);
  long long flg = 0;
  in >> flg;
  work.flg = static_cast<std::uint32_t>(flg);
  std::int32_t index = 0;
  const std::int32_t contact = gkEne03_Collision(&work, &index);
  std::cout << contact << ' ' << index << ' ' << en03_probe_text({work.px, work.py, work.pz}) << '\n';
}

// edges <wall> room_h px py pz r -> touched px py pz
void en03_probe_edges(std::istream& in) {
  enemy_test::ServiceDouble d;
  const CompactWall w = en03_probe_wall(in);
  en03_probe_room_h = en03_probe_f32(in);
  d.shared.default_wall_height = [] { return en03_probe_room_h; };
  NJS_VECTOR p = en03_probe_point(in);
  const float r = en03_probe_f32(in);
  const std::int32_t touched = gkEne03_CheckWallHeight(&w, &p, r);
  std::cout << touched << ' ' << en03_probe_text(p) << '\n';
}

}  // namespace

// The family's init on a fresh rig with the console generator at `seed`:
// "hp lower_hp".
void en03_probe_family_init(std::istream& in) {
  int mode = 0;
  std::uint32_t seed = 0;
  in >> mode >> seed;
  enemy_test::En03Rig r;
  r.m.game_mode = mode;
  r.d.work.random = [] { return orvek::console_rand(); };
  orvek::console_srand(seed);
  gkEne03(r.w);
  std::cout << r.w->hp << ' ' << r.e().lower_hp << '\n';
}

// The sight test of a floor work turned by ay, the player at (px, 0, pz)
// and the work at the origin: "angle seen".
void en03_probe_family_sight(std::istream& in) {
  int ay = 0;
  in >> ay;
  const float px = en03_probe_f32(in), pz = en03_probe_f32(in);
  enemy_test::En03Rig r;
  r.w->ay = ay;
  r.init();
  r.d.player.px = px;
  r.d.player.pz = pz;
  gkEne03_LookPlayer(r.w, 21845);
  std::cout << r.e().angle << ' ' << static_cast<int>(r.e().seen) << '\n';
}

// One spit of `kind` with the console generator at `seed`, the mouth joints
// 35 and 36 at the given points: the orientation's row 2 (x, z), then per
// drop its scale and velocity, then the last drop's position.
void en03_probe_family_acid(std::istream& in) {
  int kind = 0;
  std::uint32_t seed = 0;
  in >> kind >> seed;
  const NJS_VECTOR a = en03_probe_point(in), b = en03_probe_point(in);
  enemy_test::En03Rig r;
  r.init();
  r.d.work_joints[35] = a;
  r.d.work_joints[36] = b;
  r.d.work.random = [] { return orvek::console_rand(); };
  orvek::console_srand(seed);
  gkEne03_Acid(r.w, kind);
  std::cout << en03_probe_hex(r.e().matrix[8]) << ' ' << en03_probe_hex(r.e().matrix[10]);
  for (std::size_t k = 0; k < r.m.effects.size() && k < r.d.effect_fields.size(); ++k) {
    NJS_VECTOR v;
    std::memcpy(&v, r.d.effect_fields[k].fields + 20, sizeof v);
    std::cout << ' ' << en03_probe_hex(r.m.effects[k].scale.x) << ' ' << en03_probe_text(v);
  }
  const auto last = r.m.effect_positions.find(5);
  std::cout << ' ' << (last == r.m.effect_positions.end() ? std::string("none") : en03_probe_text(last->second))
            << '\n';
}

bool en03_probe_run(const std::string& op, std::istream& in) {
  if (op == "family-init") {
    en03_probe_family_init(in);
  } else if (op == "family-sight") {
    en03_probe_family_sight(in);
  } else if (op == "family-acid") {
    en03_probe_family_acid(in);
  } else if (op == "walls") {
    en03_probe_collide(in);
  } else if (op == "edges") {
    en03_probe_edges(in);
  } else if (op == "linedist") {
    const NJS_VECTOR p = en03_probe_point(in);
    const NJS_VECTOR line[2] = {en03_probe_point(in), en03_probe_point(in)};
    NJS_VECTOR foot{};
    const float d = gkEne03_LineDistance(&p, line, &foot);
    std::cout << en03_probe_hex(d) << ' ' << en03_probe_text(foot) << '\n';
  } else if (op == "planedist") {
    const NJS_VECTOR p = en03_probe_point(in), on = en03_probe_point(in), normal = en03_probe_point(in);
    NJS_VECTOR foot{};
    const float d = gkEne03_PlaneDistance(&p, &on, &normal, &foot);
    std::cout << en03_probe_hex(d) << ' ' << en03_probe_text(foot) << '\n';
  } else if (op == "polygon") {
    // p count vertex... has_normal [normal]
    const NJS_VECTOR p = en03_probe_point(in);
    int count = 0;
    in >> count;
    std::vector<NJS_VECTOR> vertices;
    for (int i = 0; i < count; ++i) vertices.push_back(en03_probe_point(in));
    int has_normal = 0;
    in >> has_normal;
    NJS_VECTOR normal{};
    if (has_normal) normal = en03_probe_point(in);
    std::cout << gkEne03_InPolygon(&p, vertices.data(), has_normal ? &normal : nullptr, count) << '\n';
  } else {
    return false;
  }
  return true;
}
