// The enemy probe: the Python checks drive it line by line on stdin and
// judge its answers with references of their own. Floats cross as the hex of
// their 32-bit patterns, so nothing is lost on the way.
//
//   layout                          registered works of ids 1, 41, 53, 91, 95
//                                   and one saved state record, as hex bytes
//   angle dx dz                     gkEne_GetVectorAngle
//   atan2 x1 z1 x2 z2               gkEne_Atan2
//   range px pz ay x z r            gkEne_CheckDirRange and gkEne_GetTurnToward
//   turn px pz ay x z step n        n steps of gkEne_TurnToward: every ay
//   front vx vy vz a                gkEne_IsInFront, gkEne_IsBehind, gkEne_GetDirQuadrant
//   cone vx vy vz a b               gkEne_InAngleCone: result and the unit vector
//   node px py pz ax ay az k  k x (x y z ax ay az)
//                                   gkEne_CalcNodePos over a skeleton of k nodes
//   walk px pz ay ct0 ct3 n         n frames of gkSubpl_WalkTo: px pz ay spd of each
//   damage n wpnr ay dvx dvy dvz dmflg dm_wpn dm_acc dm_time
//          rows (6 words each) objects (2 words each) n x dam
//                                   orvek_enemy_calc_damage: dmflg dm_wpn dm_acc dm_time dm_sum
//   push px py pz aox aoy aoz car k  k x (px py pz aox aoy aoz car flg)
//                                   gkEne_PushCheck of the first body among k others:
//                                   its px py pz and each other's stflg
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "enemies/enemy_registration.h"
#include "enemies/subpl.h"
#include "enemies/zonzon_geometry.h"
#include "enemies/zonzon_hits.h"
#include "service_double.h"

namespace {

using enemy_test::ServiceDouble;
using orvek::NJS_VECTOR;

float f32(std::istream& in) {
  std::string hex;
  in >> hex;
  const std::uint32_t bits = static_cast<std::uint32_t>(std::stoul(hex, nullptr, 16));
  float value;
  std::memcpy(&value, &bits, 4);
  return value;
}

std::int32_t i32(std::istream& in) {
  long long value = 0;
  in >> value;
  return static_cast<std::int32_t>(value);
}

std::string hex(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, 4);
  char text[16];
  std::snprintf(text, sizeof text, "%08x", bits);
  return text;
}

std::string bytes_hex(const void* data, std::size_t n) {
  std::string out;
  const auto* p = static_cast<const std::uint8_t*>(data);
  char text[4];
  for (std::size_t i = 0; i < n; ++i) {
    std::snprintf(text, sizeof text, "%02x", p[i]);
    out += text;
  }
  return out;
}

void layout() {
  ServiceDouble d;
  d.floor_heights[2] = 0.0f;
  d.floor_heights[3] = 2.5f;
  d.floor_heights[4] = 6.0f;
  ORVEK_ENEMY_TABLE table{};
  static ORVEK_ENEMY_WORK works[5];
  const std::uint16_t ids[] = {1, 41, 53, 91, 95};
  for (int i = 0; i < 5; ++i) {
    ORVEK_ENEMY_SPAWN s{};
    s.flg = 0x11u + 2u * static_cast<std::uint32_t>(i);  // live
    s.id = ids[i];
    s.type = static_cast<std::uint16_t>(100 + i);
    s.floor = static_cast<std::uint8_t>(i);
    s.stype = static_cast<std::uint8_t>(200 + i);
    s.px = 1.25f * static_cast<float>(i);
    s.py = 3.0f;
    s.pz = -7.5f;
    s.ay = -4096 * i;
    std::memset(&works[i], 0xA5, sizeof works[i]);
    orvek_enemy_register(&table, &works[i], &s, 0x1122334455667788ull + static_cast<std::uint64_t>(i), 40 + i,
                         &d.work);
    std::cout << "work " << bytes_hex(&works[i], sizeof works[i]) << '\n';
  }
  std::cout << "svc " << reinterpret_cast<std::uintptr_t>(&d.work) << '\n';
  ORVEK_ENEMY_WORK& w = works[3];
  w.hp = -12;
  w.mtn_no = 17;
  w.mtn_grp = 3;
  w.frm_no = 0x48000;
  w.mtn_add = 0x8000;
  w.flg2 = 0xF0F0;
  w.stflg = 0x1000000;
  w.ax = 5;
  w.az = -6;
  w.mode0 = 1;
  w.mode1 = 2;
  w.mode2 = 3;
  w.mode3 = 4;
  w.flr_no = -2;
  ORVEK_ENEMY_STATE state;
  std::memset(&state, 0x5A, sizeof state);
  orvek_enemy_save_state(&w, &state);
  std::cout << "state " << bytes_hex(&state, sizeof state) << '\n';
}

void run(const std::string& line) {
  std::istringstream in(line);
  std::string op;
  in >> op;
  if (op == "angle") {
    const float dx = f32(in), dz = f32(in);
    std::cout << gkEne_GetVectorAngle(dx, dz) << '\n';
  } else if (op == "atan2") {
    const float x1 = f32(in), z1 = f32(in), x2 = f32(in), z2 = f32(in);
    std::cout << gkEne_Atan2(x1, z1, x2, z2) << '\n';
  } else if (op == "range") {
    ORVEK_ENEMY_WORK w{};
    w.px = f32(in);
    w.pz = f32(in);
    w.ay = i32(in);
    const float x = f32(in), z = f32(in);
    const std::int32_t r = i32(in);
    std::cout << gkEne_CheckDirRange(&w, x, z, r) << ' ' << gkEne_GetTurnToward(&w, x, z, r) << '\n';
  } else if (op == "turn") {
    ORVEK_ENEMY_WORK w{};
    w.px = f32(in);
    w.pz = f32(in);
    w.ay = i32(in);
    const NJS_VECTOR p{f32(in), 0.0f, f32(in)};
    const std::int32_t step = i32(in), n = i32(in);
    for (std::int32_t i = 0; i < n; ++i) {
      gkEne_TurnToward(&w, &p, step);
      std::cout << w.ay << (i + 1 < n ? ' ' : '\n');
    }
  } else if (op == "front") {
    const NJS_VECTOR v{f32(in), f32(in), f32(in)};
    const std::int32_t a = i32(in);
    std::cout << gkEne_IsInFront(&v, a) << ' ' << gkEne_IsBehind(a, &v) << ' ' << gkEne_GetDirQuadrant(&v, a) << '\n';
  } else if (op == "cone") {
    NJS_VECTOR v{f32(in), f32(in), f32(in)};
    const std::int32_t a = i32(in), b = i32(in);
    const std::int32_t inside = gkEne_InAngleCone(&v, a, b);
    std::cout << inside << ' ' << hex(v.x) << ' ' << hex(v.y) << ' ' << hex(v.z) << '\n';
  } else if (op == "node") {
    ServiceDouble d;
    ORVEK_ENEMY_WORK w{};
    w.svc = &d.work;
    w.px = f32(in);
    w.py = f32(in);
    w.pz = f32(in);
    w.ax = i32(in);
    w.ay = i32(in);
    w.az = i32(in);
    const std::int32_t k = i32(in);
    std::vector<std::int32_t> nodes;
    for (std::int32_t i = 0; i < k; ++i) {
      enemy_test::NodePose pose{};
      pose.position = {f32(in), f32(in), f32(in)};
      for (int j = 0; j < 3; ++j) pose.angles[j] = i32(in);
      d.skeleton.push_back(pose);
      nodes.push_back(i);
    }
    float m[16];
    NJS_VECTOR out{};
    const std::int32_t ok = gkEne_CalcNodePos(&w, m, &out, nodes.data(), k, 1);
    std::cout << ok << ' ' << hex(out.x) << ' ' << hex(out.y) << ' ' << hex(out.z) << '\n';
  } else if (op == "walk") {
    ServiceDouble d;
    ORVEK_ENEMY_WORK w{};
    w.svc = &d.work;
    w.px = f32(in);
    w.pz = f32(in);
    w.ay = i32(in);
    w.ct0 = i32(in);
    w.ct3 = i32(in);
    const std::int32_t n = i32(in);
    for (std::int32_t i = 0; i < n; ++i) {
      gkSubpl_WalkTo(&w);
      std::cout << hex(w.px) << ' ' << hex(w.pz) << ' ' << w.ay << ' ' << hex(w.spd) << (i + 1 < n ? ' ' : '\n');
    }
  } else if (op == "damage") {
    ServiceDouble d;
    ORVEK_ENEMY_WORK w{};
    w.svc = &d.work;
    d.object_count = i32(in);
    w.wpnr_no = i32(in);
    w.ay = i32(in);
    w.dvx = f32(in);
    w.dvy = f32(in);
    w.dvz = f32(in);
    w.dmflg = static_cast<std::uint32_t>(i32(in));
    w.dm_wpn = i32(in);
    w.dm_acc = i32(in);
    w.dm_time = i32(in);
    std::vector<ORVEK_COMBAT_WEAPON_ROW> rows(static_cast<std::size_t>(i32(in)));
    for (auto& r : rows) {
      r.threshold = i32(in);
      for (auto& s : r.strength) s = i32(in);
      r.time = i32(in);
      r.bonus = i32(in);
    }
    std::vector<ORVEK_COMBAT_OBJECT_ROW> objects(static_cast<std::size_t>(i32(in)));
    for (auto& o : objects) {
      o.flags = static_cast<std::uint32_t>(i32(in));
      o.percent = i32(in);
    }
    for (std::int32_t i = 0; i < d.object_count && i < 64; ++i) w.dam[i] = i32(in);
    orvek_enemy_calc_damage(&w, rows.data(), static_cast<std::int32_t>(rows.size()), objects.data(),
                            static_cast<std::int32_t>(objects.size()));
    std::cout << w.dmflg << ' ' << w.dm_wpn << ' ' << w.dm_acc << ' ' << w.dm_time << ' ' << w.dm_sum << '\n';
  } else if (op == "push") {
    ServiceDouble d;
    const auto body = [&](ORVEK_ENEMY_WORK& w) {
      w.svc = &d.work;
      w.px = f32(in);
      w.py = f32(in);
      w.pz = f32(in);
      w.aox = f32(in);
      w.aoy = f32(in);
      w.aoz = f32(in);
      w.car = f32(in);
    };
    ORVEK_ENEMY_WORK w{};
    body(w);
    std::vector<ORVEK_ENEMY_WORK> others(static_cast<std::size_t>(i32(in)));
    d.list.push_back(&w);
    for (auto& o : others) {
      body(o);
      o.flg = static_cast<std::uint32_t>(i32(in));
    }
    for (auto& o : others) d.list.push_back(&o);
    gkEne_PushCheck(&w);
    std::cout << hex(w.px) << ' ' << hex(w.py) << ' ' << hex(w.pz);
    for (const auto& o : others) std::cout << ' ' << o.stflg;
    std::cout << '\n';
  } else if (op == "layout") {
    layout();
  } else {
    std::cout << "unknown " << op << '\n';
  }
}

}  // namespace

int main() {
  std::string line;
  while (std::getline(std::cin, line)) {
    if (!line.empty()) run(line);
  }
  std::cout.flush();
  return 0;
}
