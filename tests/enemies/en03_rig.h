#pragma once
// Family 03 on the doubles, for its tests and its probe. One rig is alive at
// a time; its entries find it through a process-wide pointer.
#include <array>
#include <deque>
#include <utility>
#include <vector>

#include "assets/matrix.h"
#include "enemies/en03.h"
#include "enemies/en03_family.h"
#include "module_double.h"
#include "service_double.h"

namespace enemy_test {

using orvek::NJS_VECTOR;

// Family 03 on the doubles: one work (id 3, live) in the double's list, a
// pool of child works, 464-byte records, motions of `frames` frames, a body
// of 37 objects at the work's origin, a floor slab (wall number 1, index 0)
// at y 0 and a ceiling slab (wall number 2, index 1) whose underside is at
// y 30. The player stands 40 ahead (-z) of the work.
struct En03Rig {
  static inline En03Rig* current = nullptr;
  ServiceDouble d;
  En03ModuleDouble m;
  En03sModuleDouble parts;
  std::deque<ORVEK_ENEMY_WORK> works;
  std::vector<std::pair<std::int32_t, ORVEK_ENEMY_ROUTINE>> installs;
  std::vector<orvek::CompactWall> wall_records;
  float room_height = 50.0f;
  std::int32_t frames = 40;
  ORVEK_ENEMY_WORK* w = nullptr;

  explicit En03Rig(int children = 24) {
    current = this;
    w = add_work(3);
    for (int i = 0; i < children; ++i) m.children.push_back(&works.emplace_back());
    d.skeleton.assign(37, enemy_test::NodePose{});
    d.work_joints.assign(37, NJS_VECTOR{});
    d.root_keys.assign(80, NJS_VECTOR{});
    d.object_count = 37;
    parts.matrices.assign(37, std::array<float, 16>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    d.serve_family_rig(464);
    d.work.motion_frames = [](ORVEK_ENEMY_WORK*, std::int32_t) { return rig().frames; };
    d.work.motion_frame_count = [](std::int32_t, std::int32_t) { return rig().frames; };
    d.work.motion_second_key = [](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, NJS_VECTOR* out) {
      *out = {};
      return 1;
    };
    d.work.window_node_position = [](ORVEK_ENEMY_WORK*, NJS_VECTOR* out) {
      *out = {};
      return 1;
    };
    d.work.control_point = [](ORVEK_ENEMY_WORK* w, std::int32_t, const NJS_VECTOR* p, NJS_VECTOR* out) {
      *out = {w->px + p->x, w->py + p->y, w->pz + p->z};
      return 1;
    };
    d.work.effect_slot_start = [](const std::uint8_t*, void*, std::int32_t, float, float, float) { return 7; };
    d.work.enemy_player_push = [](ORVEK_ENEMY_WORK*) { return 1; };
    d.work.gkEne_SetWeponAtr = [](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, float) {};
    d.work.gkEne_Event = [](ORVEK_ENEMY_WORK*) {};
    d.work.gkEne_SetMinceEffect = [](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t) {};
    d.work.gkEne_SetBloodEffect4 = [](const NJS_VECTOR*, const NJS_VECTOR*, std::int32_t, std::int32_t,
                                      std::int32_t) {};
    d.work.gkEne_SetBloodEffectBurst = [](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, const NJS_VECTOR*,
                                          std::int32_t) {};
    d.work.gkEne_SetFireEffect = [](ORVEK_ENEMY_WORK*, std::int32_t, const NJS_VECTOR*, float, std::int32_t) {};
    d.work.gkEne_SetAcidEffect = [](ORVEK_ENEMY_WORK*, std::int32_t, const NJS_VECTOR*, float) {};
    d.work.gkEne_BloodPool = [](ORVEK_ENEMY_WORK*, const NJS_VECTOR*, std::int32_t, const void*) {};
    d.work.vibration = [](std::int32_t, std::int32_t) { return 1; };
    d.work.node_hide = [](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t) {};
    d.work.ground_position = [](const NJS_VECTOR*) { return 0.0f; };
    d.work.player_node_matrix = [](std::int32_t, float* m) {
      orvek::matrix_unit(m);
      m[12] = rig().d.player.px, m[13] = rig().d.player.py, m[14] = rig().d.player.pz;
      return 1;
    };
    // Lines down meet the floor (wall number 1), lines up the ceiling (2).
    d.work.gkCollisionCheckLine = [](std::int32_t, const NJS_VECTOR* from, NJS_VECTOR* to, NJS_VECTOR* n,
                                     std::uint32_t, std::int32_t, ORVEK_WALL*, std::int32_t* number) -> std::int32_t {
      const bool down = from->y >= 0 && to->y < 0, up = from->y <= 30 && to->y > 30;
      if (!down && !up) return 0;
      const float at = down ? 0.0f : 30.0f;
      const float t = (from->y - at) / (from->y - to->y);
      *to = {from->x + (to->x - from->x) * t, at, from->z + (to->z - from->z) * t};
      if (n) *n = {0, down ? 1.0f : -1.0f, 0};
      if (number) *number = down ? 1 : 2;
      return 1;
    };
    d.shared.set_dispatch_slot = [](std::int32_t id, ORVEK_ENEMY_ROUTINE routine) {
      rig().installs.emplace_back(id, routine);
    };
    d.shared.default_wall_height = [] { return rig().room_height; };
    d.shared.wall_cache_refresh = [] { return static_cast<std::int32_t>(rig().wall_records.size()); };
    d.shared.wall_cache_read = [](std::int32_t i, orvek::CompactWall* out) {
      if (i < 0 || static_cast<std::size_t>(i) >= rig().wall_records.size()) return 0;
      *out = rig().wall_records[static_cast<std::size_t>(i)];
      return 1;
    };
    orvek::CompactWall floor{};
    floor.flags = 1;
    floor.shape = 7;
    floor.x = floor.z = -500.0f;
    floor.width = floor.depth = 1000.0f;
    floor.height = -10.0f;
    orvek::CompactWall ceiling = floor;
    ceiling.y = 40.0f;
    wall_records = {floor, ceiling};
    d.player.pz = -40.0f;
    d.player.hp = 200;
  }
  ~En03Rig() { current = nullptr; }
  static En03Rig& rig() { return *current; }

  ORVEK_ENEMY_WORK* add_work(std::uint16_t id) {
    ORVEK_ENEMY_WORK* work = &works.emplace_back();
    work->id = id;
    work->flg = 0x1;
    work->svc = &d.work;
    d.list.push_back(work);
    return work;
  }
  // The init with its draws: attack timer, hit points, grab cooldown.
  void init(std::int32_t hp_draw = 0) {
    d.randoms.insert(d.randoms.end(), {0, hp_draw, 0});
    gkEne03(w);
  }
  ORVEK_EN03_EXP& e() { return *static_cast<ORVEK_EN03_EXP*>(w->exp0); }
  ORVEK_EN03_GROUP& g() { return *static_cast<ORVEK_EN03_GROUP*>(w->exp1); }
  bool said(const char* text) const { return enemy_test::reported(d).count(text) != 0; }
  std::array<int, 4> modes() const { return {w->mode0, w->mode1, w->mode2, w->mode3}; }
};

}  // namespace enemy_test
