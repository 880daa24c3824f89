#include "en17_probe.h"

#include <cmath>
#include <iostream>

#include "en17_rig.h"
#include "enemies/en17_support.h"
#include "world/collision_primitives.h"

namespace {

using enemy_test::En17Rig;

float en17_f32(std::istream& in) {
  float v = 0;
  in >> v;
  return v;
}
std::int32_t en17_i32(std::istream& in) {
  std::int32_t v = 0;
  in >> v;
  return v;
}

void en17_floats(const float* v, std::size_t n) {
  std::cout << '[';
  for (std::size_t i = 0; i < n; ++i) std::cout << (i ? ", " : "") << v[i];
  std::cout << ']';
}

void en17_trail() {
  En17Rig r;
  r.start();
  std::cout.precision(9);
  std::cout << '[';
  for (int k = 0; k < 8; ++k) {
    // Turned about y and x by k steps, moved along a slanting line.
    const float a = 0.37f * static_cast<float>(k), b = 0.21f * static_cast<float>(k);
    const float ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
    std::array<float, 16> m{ca, 0, -sa, 0, sa * sb, cb, ca * sb, 0, sa * cb, -sb, ca * cb, 0,
                            1.5f * static_cast<float>(k), 10.0f + 0.5f * static_cast<float>(k),
                            -3.0f * static_cast<float>(k), 1};
    r.joints[{r.arm(), 1}] = m;
    gkEne17LArm(r.arm());
    const ORVEK_EN17_TRAIL& t = r.trail();
    std::cout << (k ? ", " : "") << "{\"matrix\": ";
    en17_floats(m.data(), 16);
    std::cout << ", \"tip_history\": ";
    en17_floats(&t.tip_history[0][0], 18);
    std::cout << ", \"tip_curve\": ";
    en17_floats(&t.tip_curve[0][0], 60);
    std::cout << ", \"handle_history\": ";
    en17_floats(&t.handle_history[0][0], 18);
    std::cout << ", \"handle_curve\": ";
    en17_floats(&t.handle_curve[0][0], 60);
    std::cout << '}';
  }
  std::cout << "]\n";
  orvek::NJS_VECTOR head{};
  gkEne17_GetAxePoint(r.w, &head);
  std::cout << "[" << head.x << ", " << head.y << ", " << head.z << "]\n";
}

void en17_steps() {
  std::cout.precision(9);
  std::cout << '[';
  bool first = true;
  for (std::int32_t m : {1, 2, 3, 5, 6, 11, 12, 15, 16, 17}) {
    for (std::int32_t f = -1; f <= 320; ++f) {
      En17Rig r;
      r.w->type = 1;  // no afterimages
      r.start(1, 0, 0, 1);
      r.w->mtn_no = m;
      r.w->frm_no = f * 65536;
      r.w->flg |= 0x40000;
      r.fix_drift = {1.0f, 0, 1.0f};
      r.d.sounds.clear();
      const float x = r.w->px;
      gkEne17(r.w);
      std::cout << (first ? "" : ",\n") << "{\"motion\": " << m << ", \"frame\": " << f << ", \"chain\": ";
      first = false;
      if (r.fixes.empty()) {
        std::cout << "null";
      } else {
        std::cout << '[';
        for (std::size_t i = 0; i < r.fixes[0].first.size(); ++i) std::cout << (i ? ", " : "") << r.fixes[0].first[i];
        std::cout << "], \"offset\": [" << r.fixes[0].second.x << ", " << r.fixes[0].second.y << ", "
                  << r.fixes[0].second.z << ']';
      }
      std::cout << ", \"dx\": " << r.w->px - x << ", \"sounds\": [";
      for (std::size_t i = 0; i < r.d.sounds.size(); ++i) std::cout << (i ? ", " : "") << r.d.sounds[i].sound;
      std::cout << "]}";
    }
  }
  std::cout << "]\n";
}

// Per case: the player's motion and whole frame, its position and its
// angles ax, ay, az; prints the position after one thrown step and whether
// the frame was reported outside its table.
void en17_thrown(std::istream& in) {
  const std::int32_t count = en17_i32(in);
  std::cout.precision(9);
  std::cout << '[';
  for (std::int32_t k = 0; k < count; ++k) {
    En17Rig r;
    r.start();
    r.exp().spare_44[en17::kHoldMark] = 1;  // the player is this work's
    ORVEK_ENEMY_PLAYER p{};
    p.mode0 = 4;
    p.mtn_no = en17_i32(in);
    p.frm_no = en17_i32(in) * 65536;
    p.px = en17_f32(in), p.py = en17_f32(in), p.pz = en17_f32(in);
    p.ax = en17_i32(in), p.ay = en17_i32(in), p.az = en17_i32(in);
    gkEne17_ThrownStep(&p, r.w);
    bool reported = false;
    for (const std::string& t : r.d.all_reports()) reported = reported || t == "ply_mtn_pos[frm] ausserhalb (en17.c:1550)";
    std::cout << (k ? ",\n" : "") << "{\"pos\": [" << p.px << ", " << p.py << ", " << p.pz
              << "], \"reported\": " << (reported ? "true" : "false") << '}';
  }
  std::cout << "]\n";
}

// Per case: the trail's 20 tip curve points, its 20 handle curve points and
// the player's capsule (two ends and a radius); the work in its sweep
// (motion 15) against a player of 200 hit points, with the capsule test the
// world uses. Prints whether the axe struck and the player's hit points.
void en17_axe_hits(std::istream& in) {
  const std::int32_t count = en17_i32(in);
  std::cout << '[';
  for (std::int32_t k = 0; k < count; ++k) {
    En17Rig r;
    r.start();
    r.put(18, +[](const ORVEK_ENEMY_CAPSULE* a, const ORVEK_ENEMY_CAPSULE* b) -> std::int32_t {
      return orvek::capsules_overlap({a->p0, a->p1, a->r}, {b->p0, b->p1, b->r}) ? 1 : 0;
    });
    r.w->mtn_no = 15;
    ORVEK_EN17_TRAIL& t = r.trail();
    for (auto& point : t.tip_curve)
      for (float& v : point) v = en17_f32(in);
    for (auto& point : t.handle_curve)
      for (float& v : point) v = en17_f32(in);
    ORVEK_ENEMY_CAPSULE& c = r.d.player_capsule;
    c.p0 = {en17_f32(in), en17_f32(in), en17_f32(in)};
    c.p1 = {en17_f32(in), en17_f32(in), en17_f32(in)};
    c.r = en17_f32(in);
    const std::int32_t hit = gkEne17_HitPlayer(r.w);
    std::cout << (k ? ",\n" : "") << "{\"hit\": " << hit << ", \"hp\": " << r.d.player.hp << '}';
  }
  std::cout << "]\n";
}

}  // namespace

bool en17_probe_run(const std::string& op, std::istream& in) {
  if (op == "trail17") {
    en17_trail();
    return true;
  }
  if (op == "steps17") {
    en17_steps();
    return true;
  }
  if (op == "thrown17") {
    en17_thrown(in);
    return true;
  }
  if (op == "axehit17") {
    en17_axe_hits(in);
    return true;
  }
  return false;
}
