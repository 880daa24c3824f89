#include "en02_probe.h"

#include <iostream>

#include "en02_rig.h"

namespace {

using enemy_test::En02Rig;
using orvek::NJS_VECTOR;

void en02_floats(const float* v, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) std::cout << ", " << v[i];
}

// colour kind x y z, the slot answers (count, then each) and the
// draws (count, then each): one line of effects, field writes and the
// number of draws left.
void en02_sand(std::istream& in) {
  std::cout.precision(9);
  {
    std::int32_t colour = 0, kind = 0, n = 0;
    NJS_VECTOR at{};
    in >> colour >> kind >> at.x >> at.y >> at.z >> n;
    En02Rig r;
    for (std::int32_t i = 0; i < n; ++i) {
      std::int32_t s = 0;
      in >> s;
      r.effect_slots.push_back(s);
    }
    in >> n;
    for (std::int32_t i = 0; i < n; ++i) {
      std::int32_t v = 0;
      in >> v;
      r.d.randoms.push_back(v);
    }
    gkEne02_SetSand(r.w, colour, &at, kind);
    std::cout << "{\"effects\": [";
    for (std::size_t i = 0; i < r.effects.size(); ++i) {
      const auto& e = r.effects[i];
      std::cout << (i ? ", " : "") << '[' << e.mask << ", " << e.id << ", " << e.type << ", " << e.flg << ", "
                << e.word4;
      en02_floats(e.p, 3);
      en02_floats(e.s, 3);
      std::cout << ']';
    }
    std::cout << "], \"fields\": [";
    for (std::size_t i = 0; i < r.fields.size(); ++i) {
      const auto& f = r.fields[i];
      std::cout << (i ? ", " : "") << '[' << f.slot << ", " << f.mask;
      en02_floats(f.v, f.mask == 0x1 ? 3 : 9);
      std::cout << ']';
    }
    std::cout << "], \"left\": " << r.d.randoms.size() << "}\n";
  }
}

// The creature's ay, the player's x, z and ay; the creature
// stands at the origin in its dive back past frame 14, its joint 5 on the
// player, the other joints far away.
void en02_side(std::istream& in) {
  std::cout.precision(9);
  {
    std::int32_t ay = 0, pay = 0;
    float px = 0, pz = 0;
    in >> ay >> px >> pz >> pay;
    En02Rig r;
    r.init();
    r.w->px = r.w->py = r.w->pz = 0;
    r.w->ay = ay;
    r.d.player = {};
    r.d.player.px = px;
    r.d.player.py = -10.0f;
    r.d.player.pz = pz;
    r.d.player.ay = pay;
    r.d.player.hp = 100;
    r.d.player.mode0 = 1;
    r.d.player_capsule = {{px, -10, pz}, {px, 10, pz}, 2.0f};
    r.d.player_joints = {{px, -10, pz}, {px, 0, pz}};
    r.d.work_joints.assign(12, NJS_VECTOR{0, 0, 500});
    r.d.work_joints[5] = {px, 0, pz};
    r.w->mode2 = 4;
    r.w->mode3 = 1;
    r.w->mtn_no = 3;
    r.w->frm_no = 16 * 65536;
    r.w->ct0 = 100;
    gkEne02_MV04(r.w);
    const auto& writes = r.d.player_hit_writes;
    std::cout << "{\"mode0\": " << int{r.d.player.mode0} << ", \"mode2\": " << int{r.d.player.mode2}
              << ", \"way\": " << r.d.player.wk2 << ", \"hp\": " << r.d.player.hp << ", \"hit\": [";
    if (!writes.empty()) {
      const NJS_VECTOR& v = writes.back().direction;
      std::cout << v.x << ", " << v.y << ", " << v.z;
    }
    std::cout << "]}\n";
  }
}

}  // namespace

bool en02_probe_run(const std::string& op, std::istream& in) {
  if (op == "sand02") {
    en02_sand(in);
    return true;
  }
  if (op == "side02") {
    en02_side(in);
    return true;
  }
  return false;
}
