/*
 * Reads one command's operands from a stream, runs the matching family-19 function and prints one
 * line of results. Capsule and pushout call pure geometry directly, while reach and fall build
 * their own rig and initialise it before stepping a work. Nothing is carried from one command to
 * the next.
 */
#include "en19_probe.h"

#include <cstdio>
#include <cstring>

#include "en19_rig.h"
#include "assets/angles.h"
#include "enemies/en19.h"

namespace {

using orvek::NJS_VECTOR;

// Copies the raw bits so that no decimal rounding enters the comparison: 1.0f prints as 3f800000.
std::uint32_t bits(float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}

void capsule(std::istream& in) {
  NJS_VECTOR p{};
  float margin = 0;
  ORVEK_EN19_CAPSULE c{};
  in >> p.x >> p.y >> p.z >> margin >> c.p0.x >> c.p0.y >> c.p0.z >> c.p1.x >> c.p1.y >> c.p1.z >> c.r;
  std::printf("%d\n", gkEne19_CheckCapsule(&p, margin, &c));
}

void pushout(std::istream& in) {
  std::int32_t angle = 0;
  float tx = 0, tz = 0, a = 0, b = 0, c = 0;
  NJS_VECTOR p{};
  in >> angle >> tx >> tz >> a >> b >> c >> p.x >> p.z;
  // Row vectors: the local x axis, y, the local z axis, the translation.
  const float s = orvek::angle_sin(static_cast<orvek::Angle>(angle)), k = orvek::angle_cos(static_cast<orvek::Angle>(angle));
  const float m[16] = {k, 0, -s, 0, 0, 1, 0, 0, s, 0, k, 0, tx, 0, tz, 1};
  const std::int32_t inside = gkEne19_PushOutEllipse(m, a, b, &p, c);
  // The sine and cosine are printed too, so the reader can rebuild the matrix from the very values
  // used here.
  std::printf("%d %08x %08x %08x %08x\n", inside, bits(p.x), bits(p.z), bits(s), bits(k));
}

void reach(std::istream& in) {
  std::uint16_t type = 0;
  int n = 0;
  in >> type >> n;
  en19_test::En19Rig r(type);
  r.init();
  for (int i = 0; i < n; ++i) {
    in >> r.e().target[0] >> r.e().target[2];
    // The flags stay in the same work between targets, so order matters. The mask prints in
    // decimal: both bits set give 4098.
    gkEne19_SearchPlayer(&r.w, &r.e());
    std::printf("%s%u", i ? " " : "", r.e().flags & 0x1002u);
  }
  std::printf("\n");
}

void fall(std::istream& in) {
  std::uint16_t type = 0;
  int reverse = 0, n = 0;
  std::int32_t angle = 0;
  in >> type >> reverse >> angle >> n;
  en19_test::En19Rig r(type);
  r.init();
  // The player, floor and throw state are set after init() so that it cannot overwrite them.
  ORVEK_EN19_EXP0& e = r.e();
  r.d.player.px = 0, r.d.player.py = 50, r.d.player.pz = 0;
  r.floor_found = true, r.floor_kind = 19, r.floor_sub = 6;  // a drop floor
  r.player_frames = 1000;
  e.ply_flg = reverse ? 3u : 1u;
  e.ply_phase = 4;
  e.push_ang = angle;
  e.push_spd = 2.0f;
  e.target_dist = 100.0f;
  std::printf("%08x %08x", bits(orvek::angle_sin(static_cast<orvek::Angle>(angle))),
              bits(orvek::angle_cos(static_cast<orvek::Angle>(angle))));
  for (int i = 0; i < n; ++i) {
    gkEne_PlyActionMain(&r.w, &e);
    // Advanced after the call, so the first tick sees the starting frame.
    r.d.player.frm_no += 65536;
    std::printf(" %08x %08x %08x", bits(r.d.player.px), bits(r.d.player.py), bits(r.d.player.pz));
  }
  std::printf("\n");
}

}  // namespace

bool en19_probe_run(const std::string& op, std::istream& in) {
  if (op == "capsule19") {
    capsule(in);
  } else if (op == "pushout19") {
    pushout(in);
  } else if (op == "reach19") {
    reach(in);
  } else if (op == "fall19") {
    fall(in);
  } else {
    // An unknown op leaves the stream unread and prints nothing.
    return false;
  }
  return true;
}
