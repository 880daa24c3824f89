#include "en15_probe.h"

#include <iostream>

#include "en15_rig.h"
#include "world/box_capsule_tests.h"

namespace {

using enemy_test::En15Rig;
using orvek::NJS_VECTOR;

float en15_f32(std::istream& in) {
  float v = 0;
  in >> v;
  return v;
}
std::int32_t en15_i32(std::istream& in) {
  std::int32_t v = 0;
  in >> v;
  return v;
}
NJS_VECTOR en15_vec(std::istream& in) {
  const float x = en15_f32(in), y = en15_f32(in);
  return {x, y, en15_f32(in)};
}
void en15_print(const NJS_VECTOR& v) { std::cout << '[' << v.x << ", " << v.y << ", " << v.z << ']'; }

// Per pose: row j n, then the 16 floats of the matrices of j, of n (or of
// joint 10 at the tip, n = -1), the last points of j and of n (or the
// tip), the heading, and the capsule's ends and radius.
void en15_strikes(std::istream& in) {
  const std::int32_t count = en15_i32(in);
  std::cout.precision(9);
  std::cout << '[';
  for (std::int32_t k = 0; k < count; ++k) {
    En15Rig r;
    r.start(0, 2);
    const std::int32_t row = en15_i32(in), j = en15_i32(in), n = en15_i32(in);
    for (const std::int32_t joint : {j, n < 0 ? 10 : n}) {
      std::array<float, 16> m{};
      for (float& v : m) v = en15_f32(in);
      r.joints[joint] = m;
    }
    const NJS_VECTOR last_j = en15_vec(in), last_n = en15_vec(in);
    r.w->ay = en15_i32(in);
    const NJS_VECTOR c0 = en15_vec(in), c1 = en15_vec(in);
    const float radius = en15_f32(in);
    ORVEK_EN15& e = r.exp();
    const float* lj = &last_j.x;
    const float* ln = &last_n.x;
    for (int a = 0; a < 3; ++a) e.pt[j - 5][a] = lj[a], e.pt[n < 0 ? 6 : n - 5][a] = ln[a];
    ORVEK_EN15_STRIKE_SHAPE s{};
    const std::int32_t ok = gkEne15_StrikeShape(r.w, row, j, n, &s);
    const orvek::Capsule player{c0, c1, radius};
    bool hit = false;
    if (ok && s.box)
      hit = orvek::box_capsule_test({s.corners[0], s.corners[1], s.corners[2], s.corners[3], s.corners[4],
                                     s.corners[5], s.corners[6], s.corners[7]},
                                    player);
    if (ok && !s.box) hit = orvek::segment_segment_test(orvek::Capsule{s.p0, s.p1, s.radius}, player);
    std::cout << (k ? ",\n" : "") << "{\"ok\": " << ok << ", \"hit\": " << hit << ", \"corners\": [";
    for (int c = 0; c < 8; ++c) std::cout << (c ? ", " : ""), en15_print(s.corners[c]);
    std::cout << "], \"p0\": ", en15_print(s.p0);
    std::cout << ", \"p1\": ", en15_print(s.p1);
    std::cout << ", \"knock\": ", en15_print(s.knock);
    std::cout << ", \"contact\": ", en15_print(s.contact);
    std::cout << '}';
  }
  std::cout << "]\n";
}

// The player's position, its joint 1's height above it, heading, motion,
// hp, the creature's control state, the push record's velocity, day, spd
// and stored position, the four room positions' x or z (least x, least z,
// greatest z, greatest x) and the ticks to run.
void en15_held(std::istream& in) {
  En15Rig r;
  r.start(0, 1);
  r.d.randoms.assign(4096, 0x7FFFFFFF);  // no smoke draws succeed
  const NJS_VECTOR at = en15_vec(in);
  r.player_joint_rise = en15_f32(in);
  r.player_at(at.x, at.y, at.z, en15_i32(in));
  r.d.player.mtn_no = en15_i32(in);
  r.d.player.hp = en15_i32(in);
  r.d.player.mode0 = 5;
  r.w->mode3 = static_cast<std::uint8_t>(en15_i32(in));
  r.exp().ctl = 1;
  const NJS_VECTOR v = en15_vec(in);
  r.push = {v.x, v.y, v.z, 0, en15_i32(in), en15_f32(in), {}};
  const NJS_VECTOR stored = en15_vec(in);
  r.push.pxb[0] = stored.x, r.push.pxb[1] = stored.y, r.push.pxb[2] = stored.z;
  const float x1 = en15_f32(in), z2 = en15_f32(in), z3 = en15_f32(in), x4 = en15_f32(in);
  r.room_points = {{1, {x1, 0, 0}}, {2, {0, 0, z2}}, {3, {0, 0, z3}}, {4, {x4, 0, 0}}};
  r.player_frames.clear();
  const std::int32_t ticks = en15_i32(in);
  std::cout.precision(9);
  std::cout << '[';
  for (std::int32_t t = 0; t < ticks; ++t) {
    gkEne15_PlyFunc(r.w);
    const ORVEK_ENEMY_PLAYER& p = r.d.player;
    std::cout << (t ? ",\n" : "") << "{\"pos\": ", en15_print({p.px, p.py, p.pz});
    std::cout << ", \"vel\": ", en15_print({r.push.dvx, r.push.dvy, r.push.dvz});
    std::cout << ", \"spd\": " << r.push.spd << ", \"ay\": " << p.ay << ", \"mode3\": " << int(r.w->mode3)
              << ", \"ctl\": " << int(r.exp().ctl) << ", \"motion\": " << p.mtn_no << ", \"hp\": " << p.hp
              << ", \"dead\": " << ((p.flg & 0x2) ? 1 : 0) << ", \"mode0\": " << int(p.mode0)
              << ", \"word3\": " << r.flag_words[3] << '}';
  }
  std::cout << "]\n";
}

}  // namespace

bool en15_probe_run(const std::string& op, std::istream& in) {
  if (op == "strike15") {
    en15_strikes(in);
    return true;
  }
  if (op == "held15") {
    en15_held(in);
    return true;
  }
  return false;
}
