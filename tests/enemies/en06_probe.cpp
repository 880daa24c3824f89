#include "en06_probe.h"

#include <cstdio>
#include <cstring>
#include <iostream>

#include "assets/matrix.h"
#include "en06_rig.h"
#include "enemies/en06.h"

namespace {

using enemy_test::En06Rig;

float en06_f32(std::istream& in) {
  std::string text;
  in >> text;
  const auto bits = static_cast<std::uint32_t>(std::stoul(text, nullptr, 16));
  float value;
  std::memcpy(&value, &bits, 4);
  return value;
}

std::string en06_hex(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, 4);
  char text[16];
  std::snprintf(text, sizeof text, "%08x", bits);
  return text;
}

// parts06 <nx ny nz> <seed> <ticks>: a flyer 8 above a floor plane through
// the origin with that unit normal bursts (every part's joint the unit
// matrix at the flyer); then, after each tick, one line per broken part 0 to
// 11: the tick, the part, mode0, mode3, the flight bit, the touching point,
// the position, the velocity and the 16 words of its joint's matrix.
void en06_parts(std::istream& in) {
  En06Rig r;
  const float nx = en06_f32(in), ny = en06_f32(in), nz = en06_f32(in);
  unsigned long seed = 0;
  int ticks = 0;
  in >> seed >> ticks;
  r.planes.clear();
  r.planes.push_back({{0, 0, 0}, {nx, ny, nz}, 7, 0, 0, 1});
  r.w->px = 0, r.w->py = 8, r.w->pz = 0;
  r.start();
  r.w->px = 0, r.w->py = 8, r.w->pz = 0;
  // Every part's joint starts turned its own way.
  for (int p = 0; p < 12; ++p) {
    std::array<float, 16> m{};
    orvek::matrix_unit(m.data());
    orvek::matrix_rotate_x(m.data(), static_cast<orvek::Angle>(2500 * (p + 1)));
    orvek::matrix_rotate_z(m.data(), static_cast<orvek::Angle>(1700 * p + 900));
    m[12] = 0, m[13] = 8, m[14] = 0;
    r.joints[{r.w, 11 + p}] = m;
  }
  r.w->flg |= 0x400000;
  r.w->dam[0] = 40;
  r.w->mode0 = 3;
  r.w->mode1 = r.w->mode2 = r.w->mode3 = 0;
  r.use_lcg = true;
  r.lcg = static_cast<std::uint32_t>(seed);
  gkEne06_Damage(r.w);
  for (int t = 0; t < ticks; ++t) {
    for (std::size_t i = 1; i < r.d.list.size(); ++i) {
      ORVEK_ENEMY_WORK* o = r.d.list[i];
      if (o->id != 31 || !(o->flg & 0x1)) continue;
      o->opx = o->px, o->opy = o->py, o->opz = o->pz;
      gkEne06s(o);
    }
    for (int p = 0; p < 12; ++p) {
      ORVEK_ENEMY_WORK* part = r.exp().frag[p];
      const auto* e = static_cast<const ORVEK_EN06S*>(part->exp0);
      std::cout << t << ' ' << p << ' ' << int(part->mode0) << ' ' << int(part->mode3) << ' ' << (e->fflg & 1) << ' '
                << e->touch_pt;
      for (float v : {part->px, part->py, part->pz, e->vx, e->vy, e->vz}) std::cout << ' ' << en06_hex(v);
      const auto found = r.joints.find({r.w, 11 + p});
      std::array<float, 16> m{};
      if (found != r.joints.end()) m = found->second;
      for (float v : m) std::cout << ' ' << en06_hex(v);
      std::cout << '\n';
    }
  }
}

}  // namespace

bool en06_probe_run(const std::string& op, std::istream& in) {
  if (op == "parts06") {
    en06_parts(in);
    return true;
  }
  return false;
}
