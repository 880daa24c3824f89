// The enemy-01 grab and part probe: the Python checks drive it line by line
// on stdin and judge its answers with float32 references of their own.
// Floats cross as the hex of their 32-bit patterns.
//
//   place grab px pz pay ex ez eay ply_id
//                                   the standing grab (grab 0) or the finishing
//                                   grab (grab 2) of a main work starting at
//                                   (ex, 0, ez) facing eay, the player at (px, 0,
//                                   pz) facing pay: the enemy's px py pz ay, the
//                                   face-to-face bit and the held player's motion
//                                   at the enemy's frame 1 (grab 0) or 11 (grab 2)
//   cap0 y speed azimuth elevation spin rim floor n
//                                   n frames of the cap flying off from (0, y, 0)
//                                   over a floor at `floor`: mode3 and the 16
//                                   floats of joint 0 after each frame
//   cap1 y ground n                 n frames of the cap tipping backwards off the
//                                   head from (0, y, 0), the ground at `ground`:
//                                   mode3, py and the 16 floats of joint 0
//   head y ay floor n               n frames of a severed head flying from (0, y,
//                                   0) facing ay over a floor at `floor`: mode3,
//                                   ct2 and the 16 floats of the owner's joint 11
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

#include "bridge/en01_callbacks.h"
#include "enemies/en01_binding.h"
#include "enemies/en01_data.h"
#include "enemies/en01_grab.h"
#include "enemies/en01_subparts.h"
#include "service_double.h"

namespace {

using enemy_test::ServiceDouble;
using orvek::NJS_VECTOR;

float f32(std::istream& in) {
  std::string hex;
  in >> hex;
  const auto bits = static_cast<std::uint32_t>(std::stoul(hex, nullptr, 16));
  float value;
  std::memcpy(&value, &bits, 4);
  return value;
}

std::int32_t i32(std::istream& in) {
  long long value = 0;
  in >> value;
  return static_cast<std::int32_t>(value);
}

std::string hex(float f) {
  std::uint32_t bits;
  std::memcpy(&bits, &f, 4);
  char text[9];
  std::snprintf(text, sizeof text, "%08x", bits);
  return text;
}

std::string matrix_text(const float* m) {
  std::string out;
  for (int i = 0; i < 16; ++i) out += (i ? "," : "") + hex(m[i]);
  return out;
}

// The world the probed routines see: one joint matrix per (work, joint) in a
// small store, a floor plane and the family bound.
struct Rig {
  ServiceDouble d;
  ORVEK_EN01_CALLBACKS callbacks{};
  ORVEK_EN01_CONTEXT context{};
  ORVEK_EN01_DATA data{};
  static inline float joints[2][18][16];
  static inline ORVEK_ENEMY_WORK* owners[2];
  static inline float floor_y = 0.0f;
  static inline float ground_y = 0.0f;

  static float* joint(const ORVEK_ENEMY_WORK* w, std::int32_t n) {
    for (int k = 0; k < 2; ++k)
      if (owners[k] == w && n >= 0 && n < 18) return joints[k][n];
    return nullptr;
  }

  Rig(ORVEK_ENEMY_WORK* a, ORVEK_ENEMY_WORK* b) {
    owners[0] = a;
    owners[1] = b;
    for (auto& per : joints)
      for (auto& m : per)
        for (int i = 0; i < 16; ++i) m[i] = i % 5 == 0 ? 1.0f : 0.0f;
    d.work.control_matrix = [](ORVEK_ENEMY_WORK* w, std::int32_t n, float* m) {
      const float* j = joint(w, n);
      if (!j) return 0;
      std::memcpy(m, j, 64);
      return 1;
    };
    d.work.ground_position = [](const NJS_VECTOR*) { return ground_y; };
    d.work.motion_frames = [](ORVEK_ENEMY_WORK*, std::int32_t) { return 100; };
    d.work.motion_frame_count = [](std::int32_t, std::int32_t) { return 100; };
    d.work.player_set = [](const ORVEK_ENEMY_PLAYER* p) { ServiceDouble::current->player = *p; };
    callbacks.joint_matrix_copy = [](ORVEK_ENEMY_WORK* w, std::int32_t n, const float* m) {
      float* j = joint(w, n);
      if (!j) return 0;
      std::memcpy(j, m, 64);
      return 1;
    };
    callbacks.joint_flags_or = [](ORVEK_ENEMY_WORK*, std::int32_t, std::uint32_t) {};
    // A level floor: a point below it is put on it, the heading kept.
    callbacks.wall_hit_reflect = [](NJS_VECTOR* p, std::uint32_t, float, float, std::int32_t*, ORVEK_WALL* out) {
      if (!(p->y < floor_y)) return 0;
      p->y = floor_y;
      if (out) out->attribute = 7;
      return 1;
    };
    context.callbacks = &callbacks;
    orvek_en01_fill_data(&data);
    orvek_en01_set_context(&context);
    orvek_en01_set_data(&data);
  }
  ~Rig() {
    orvek_en01_set_context(nullptr);
    orvek_en01_set_data(nullptr);
  }
};

void place(std::istream& in) {
  const std::int32_t grab = i32(in);
  ORVEK_ENEMY_WORK w{};
  EN01_EXP0 e{};
  Rig rig(&w, nullptr);
  ORVEK_ENEMY_PLAYER& p = rig.d.player;
  p.px = f32(in);
  p.pz = f32(in);
  p.ay = i32(in);
  w.px = f32(in);
  w.pz = f32(in);
  w.ay = i32(in);
  p.ply_id = i32(in);
  p.hp = 100;
  w.svc = &rig.d.work;
  w.exp0 = &e;
  w.id = 1;
  w.mode0 = 2;
  w.mode2 = static_cast<std::uint8_t>(grab);
  gkEne01_NGType00(&w);
  w.frm_no = (grab == 2 ? 11 : 1) << 16;
  gkEne01_NGType00(&w);
  if (grab == 2) {
    p.mode3 = 0;
    gkEne01_PlyDG01(&w, &p);
  } else {
    p.mode3 = 0;
    gkEne01_PlyDG00(&w, &p);
  }
  std::cout << hex(w.px) << ' ' << hex(w.py) << ' ' << hex(w.pz) << ' ' << w.ay << ' '
            << ((e.flag & kEn01FlagFaceToFace) ? 1 : 0) << ' ' << p.mtn_no << '\n';
}

void cap0(std::istream& in) {
  ORVEK_ENEMY_WORK w{};
  EN01_SUBPART r{};
  Rig rig(&w, nullptr);
  const float y = f32(in);
  w.dpx = f32(in);
  w.family_652[1] = static_cast<std::uint16_t>(i32(in));
  w.family_652[2] = static_cast<std::uint16_t>(i32(in));
  w.family_652[0] = static_cast<std::uint16_t>(i32(in));
  w.family_652[3] = static_cast<std::uint16_t>(i32(in));
  Rig::floor_y = f32(in);
  const std::int32_t n = i32(in);
  w.svc = &rig.d.work;
  w.exp0 = &r;
  Rig::joints[0][0][13] = y;
  std::string out;
  for (std::int32_t i = 0; i < n; ++i) {
    gkEne01Cap_DG00(&w);
    out += (i ? " " : "") + std::to_string(w.mode3) + ":" + matrix_text(Rig::joints[0][0]);
  }
  std::cout << out << '\n';
}

void cap1(std::istream& in) {
  ORVEK_ENEMY_WORK w{};
  EN01_SUBPART r{};
  Rig rig(&w, nullptr);
  Rig::joints[0][0][13] = f32(in);
  Rig::ground_y = f32(in);
  const std::int32_t n = i32(in);
  w.svc = &rig.d.work;
  w.exp0 = &r;
  std::string out;
  for (std::int32_t i = 0; i < n; ++i) {
    gkEne01Cap_DG01(&w);
    out += (i ? " " : "") + std::to_string(w.mode3) + ":" + hex(w.py) + ":" + matrix_text(Rig::joints[0][0]);
  }
  std::cout << out << '\n';
}

void head(std::istream& in) {
  ORVEK_ENEMY_WORK w{}, owner{};
  EN01_EXP0 oe{};
  EN01_SUBPART r{};
  Rig rig(&w, &owner);
  Rig::joints[1][11][13] = f32(in);
  w.ay = i32(in);
  Rig::floor_y = f32(in);
  const std::int32_t n = i32(in);
  owner.svc = w.svc = &rig.d.work;
  owner.exp0 = &oe;
  w.exp0 = &r;
  w.lkwkp = &owner;
  r.obj_work = r.ow_work = &owner;
  r.obj_no = r.ow_no = 11;
  w.mode0 = 3;
  std::string out;
  for (std::int32_t i = 0; i < n; ++i) {
    gkEne01Head_DG00(&w);
    out += (i ? " " : "") + std::to_string(w.mode3) + ":" + std::to_string(w.ct2) + ":" +
           matrix_text(Rig::joints[1][11]);
  }
  std::cout << out << '\n';
}

void run(const std::string& line) {
  std::istringstream in(line);
  std::string op;
  in >> op;
  if (op == "place") place(in);
  else if (op == "cap0") cap0(in);
  else if (op == "cap1") cap1(in);
  else if (op == "head") head(in);
  else std::cout << "unknown " << op << '\n';
}

}  // namespace

int main() {
  std::string line;
  while (std::getline(std::cin, line))
    if (!line.empty()) run(line);
  std::cout.flush();
  return 0;
}
