/*
 * Builds a small world around one enemy work, so that the family's code can run with scripted
 * answers. The constructor fills both service tables and binds them, `init` runs the first tick,
 * and later ticks call `gkEne04` on the same work. Entries answer from the rig's plain fields,
 * which a test sets beforehand, or append their arguments to its vectors, which a test reads
 * afterwards. The destructor takes the bindings away again.
 */
#pragma once
// Family 04 on the doubles, for its tests and its probe: the work and
// shared tables of service_double.h, the family's ORVEK_EN04_SERVICES filled
// with recording entries (bound with the game mode word and the hit-point
// table), and a pool of works and extension blocks. One rig is alive at a
// time; its entries find it through a process-wide pointer.
#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "bridge/en04_services.h"
#include "enemies/en04.h"
#include "enemies/module_bindings.h"
#include "service_double.h"

namespace enemy_test {

using orvek::NJS_VECTOR;

inline void en04_identity(float* m, const NJS_VECTOR& p) {
  // The ones fall on indices 0, 5, 10 and 15, the diagonal of a 4 by 4 matrix. The translation
  // then goes into 12 to 14, so a point at the origin lands on `p`.
  for (int i = 0; i < 16; ++i) m[i] = i % 5 == 0 ? 1.0f : 0.0f;
  m[12] = p.x;
  m[13] = p.y;
  m[14] = p.z;
}

// One work (id 4, live, type 0) at the origin facing -z, the player 20
// units ahead facing it, a 19-node body whose nodes all sit at the work's
// position, motions of `frames` frames.
struct En04Rig {
  // The service entries capture nothing, so this pointer is their only way to the rig. A second
  // rig would take it over, and the destruction of either would leave it null.
  static inline En04Rig* current = nullptr;
  ServiceDouble d;
  ORVEK_EN04_SERVICES t{};
  // Holds the address of this rig's own `t`, so a copied or moved rig would still point into the
  // old one.
  ORVEK_EN04_SERVICE_PAIR pair{&t, 0};
  // A deque keeps its elements in place when it grows at the end. `w`, `d.list` and the extension
  // pointers hold raw addresses into these two pools, which a growing vector would leave dangling.
  std::deque<ORVEK_ENEMY_WORK> works;
  std::deque<std::array<std::uint8_t, 144>> blocks;
  std::vector<ORVEK_WALL> floors;
  std::vector<ORVEK_EN04_OBJECT> objects;
  std::vector<std::uint32_t> colours;
  std::vector<std::pair<std::int32_t, std::int32_t>> vibrations;
  std::vector<std::array<std::int32_t, 3>> angles;  // slot 10: node, axis, angle
  std::vector<std::int32_t> bloods, fires, acids, flesh, pools, stair_flags, room_flags;
  std::int32_t frames = 40;
  bool capsule_touch = false;
  std::int32_t route_answer = 0;
  ORVEK_WALL stair{};
  bool stair_ahead = false;
  std::int32_t lever = 0;
  float player_speed = 0;
  std::int32_t line_hit = 0;  // what the line check answers
  std::uint8_t line_attr = 0;
  ORVEK_ENEMY_WORK* w = nullptr;

  En04Rig() {
    current = this;
    w = add_work(0);
    d.object_count = 19;
    d.work_joints.assign(19, NJS_VECTOR{});
    d.root_keys.assign(120, NJS_VECTOR{});
    d.player.pz = -20.0f;
    d.player.ay = 0x8000;  // facing the work
    d.player.hp = 100;
    d.player_joints.assign(19, NJS_VECTOR{0, 0, -20.0f});
    auto& s = d.work;
    s.table_count = [] { return static_cast<std::int32_t>(rig().d.list.size()); };
    s.table_work = [](std::int32_t i) {
      auto& list = rig().d.list;
      return i >= 0 && static_cast<std::size_t>(i) < list.size() ? list[static_cast<std::size_t>(i)] : nullptr;
    };
    // A request above 144 bytes fails with null. A smaller one gets a whole zeroed block, and
    // blocks are not handed back, so `blocks.size()` also counts the allocations.
    s.world_alloc = [](std::uint32_t n) -> void* {
      if (n > 144) return nullptr;
      auto& block = rig().blocks.emplace_back();
      block.fill(0);
      return block.data();
    };
    s.player_set = [](const ORVEK_ENEMY_PLAYER* p) {
      rig().d.player = *p;
      ++rig().d.player_writes;
    };
    // The node number is only checked against the joint list. The matrix stands at the player's
    // own position for each valid node, so moving `d.player` moves them all, while `player_joints`
    // entries do not matter here.
    s.player_node_matrix = [](std::int32_t n, float* m) {
      auto& j = rig().d.player_joints;
      if (n < 0 || static_cast<std::size_t>(n) >= j.size()) return 0;
      en04_identity(m, {rig().d.player.px, rig().d.player.py, rig().d.player.pz});
      return 1;
    };
    s.motion_frames = [](ORVEK_ENEMY_WORK*, std::int32_t) { return rig().frames; };
    s.effect_slot_start = [](const std::uint8_t*, void*, std::int32_t, float, float, float) { return 3; };
    s.enemy_player_push = [](ORVEK_ENEMY_WORK*) { return 1; };
    s.enemy_push_apart = [](ORVEK_ENEMY_WORK*) { return 1; };
    s.gkEne_Event = [](ORVEK_ENEMY_WORK*) {};
    s.vibration = [](std::int32_t a, std::int32_t b) {
      rig().vibrations.emplace_back(a, b);
      return 1;
    };
    // The normal and the attribute are written even when the answer is no hit. The default normal
    // (0, 0, 1) points against a work that looks along -z.
    s.gkCollisionCheckLine = [](std::int32_t, const NJS_VECTOR*, NJS_VECTOR*, NJS_VECTOR* n, std::uint32_t,
                                std::int32_t, ORVEK_WALL* wall, std::int32_t*) {
      if (n) *n = {0, 0, 1};
      if (wall) wall->attribute = rig().line_attr;
      return rig().line_hit;
    };
    // Keeps the switch direction and the index in one number: setting 3 records 3, clearing 3
    // records -4. Clearing 0 gives -1, so it stays apart from setting 0.
    s.gkSetUseKaidanFlag = [](std::int32_t i, std::int32_t on) { rig().stair_flags.push_back(on ? i : -1 - i); };
    // The geometry is ignored; contact is whatever the test put into `capsule_touch`.
    s.sphere_hits_capsule = [](const NJS_VECTOR*, float, const NJS_VECTOR*, const NJS_VECTOR*, float) {
      return rig().capsule_touch ? 1 : 0;
    };
    s.control_point = [](ORVEK_ENEMY_WORK*, std::int32_t, const NJS_VECTOR* in, NJS_VECTOR* out) {
      *out = *in;
      return 1;
    };
    s.player_status_code = [] { return rig().lever; };
    s.system_flags_or = [](std::int32_t bank, std::uint32_t bits) {
      if (bank == 1) rig().room_flags.push_back(static_cast<std::int32_t>(bits));
    };
    // The limit sits a little under 8, so a floor at height 8.0 counts as level 1 even with a
    // small rounding error.
    s.floor_level = [](float h) { return h >= 7.9f ? 1 : 0; };
    t.floor_cache_refresh = [] { return static_cast<std::int32_t>(rig().floors.size()); };
    t.floor_cache_read = [](std::int32_t i, ORVEK_WALL* out) {
      if (i < 0 || static_cast<std::size_t>(i) >= rig().floors.size()) return 0;
      *out = rig().floors[static_cast<std::size_t>(i)];
      return 1;
    };
    // The wall and the index 9 are filled in whether or not a stair is ahead, so only the return
    // value tells the two cases apart.
    t.stair_area_ahead = [](ORVEK_ENEMY_WORK*, float, ORVEK_WALL* out, std::int32_t* index) {
      *out = rig().stair;
      *index = 9;
      return rig().stair_ahead ? 1 : 0;
    };
    t.route_step = [](const NJS_VECTOR*, const NJS_VECTOR*, NJS_VECTOR*) { return rig().route_answer; };
    t.gkEne_CheckStepWallType = [](ORVEK_ENEMY_WORK*, const NJS_VECTOR*, const NJS_VECTOR*, NJS_VECTOR* out, float,
                                   float) {
      *out = {};
      return 0;
    };
    // The hit's damage: the plain sum of dam[1..].
    t.gkEne_CalcDamage = [](ORVEK_ENEMY_WORK* work, const void*, const void*) {
      work->dm_sum = 0;
      // Starts at 1, so a value in `dam[0]` adds nothing: with 50 there and 0 elsewhere the sum is
      // 0.
      for (int i = 1; i < 19; ++i) work->dm_sum += work->dam[i];
    };
    t.weapon_word = [](std::int32_t, std::uint32_t* out) {
      *out = 0;
      return 1;
    };
    t.model_colour = [](ORVEK_ENEMY_WORK*, std::uint32_t c) { rig().colours.push_back(c); };
    // Accepts nodes 0 to 18, the 19 nodes of the body, and gives each a zero position and zero
    // angles.
    t.node_pose = [](ORVEK_ENEMY_WORK*, std::int32_t n, NJS_VECTOR* p, std::int32_t* a) {
      if (n < 0 || n > 18) return 0;
      *p = {};
      a[0] = a[1] = a[2] = 0;
      return 1;
    };
    t.node_set_position = [](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, float) {};
    t.node_set_angle = [](ORVEK_ENEMY_WORK*, std::int32_t n, std::int32_t axis, std::int32_t a) {
      rig().angles.push_back({n, axis, a});
    };
    t.gkEne_SetBlood = [](ORVEK_ENEMY_WORK*, std::int32_t kind, const void*) { rig().bloods.push_back(kind); };
    // The hundreds digit tells which blood entry was called: kind 2 is recorded as 2, 102, 202 or
    // 302, depending on the entry. A test can thus check all four through one list.
    t.gkEne_SetBlood2 = [](ORVEK_ENEMY_WORK*, std::int32_t kind, NJS_VECTOR*, std::int32_t) {
      rig().bloods.push_back(100 + kind);
    };
    t.gkEne_SetBloodPlayer = [](std::int32_t kind, const void*) { rig().bloods.push_back(200 + kind); };
    t.gkEne_SetBlood2Player = [](std::int32_t kind, NJS_VECTOR*, std::int32_t) { rig().bloods.push_back(300 + kind); };
    t.gkEne_SetBloodDrip = [](ORVEK_ENEMY_WORK*, std::int32_t, const void*, std::int32_t size) {
      rig().fires.push_back(size);
    };
    t.gkEne_SetSanEffect = [](ORVEK_ENEMY_WORK*, std::int32_t j, const void*) {
      rig().acids.push_back(j);
      return 1;
    };
    t.gkEne_SetNikuhenEffect2 = [](ORVEK_ENEMY_WORK*, std::int32_t kind, const NJS_VECTOR*, std::int32_t,
                                   std::int32_t) { rig().flesh.push_back(kind); };
    t.blood_pool = [](ORVEK_ENEMY_WORK*, const NJS_VECTOR*, std::int32_t, const void*, std::int32_t) {
      rig().pools.push_back(1);
      return 1;
    };
    t.hit_player_joint = [](const NJS_VECTOR*) {};
    t.subevent_set = [](std::int32_t, const NJS_VECTOR*, const NJS_VECTOR*) {};
    t.subevent_get = [](std::int32_t* n, NJS_VECTOR* dir, NJS_VECTOR*) {
      *n = 0;
      *dir = {0, 0, 1};
      return 1;
    };
    t.player_joint_pair = [](ORVEK_ENEMY_CAPSULE* c) {
      *c = {};
      return 1;
    };
    t.player_control_node_set = [](std::int32_t, std::int32_t, float) {};
    t.player_extension_float = [](std::uint32_t, float) {};
    t.game_hook = [](std::int32_t, std::int32_t, std::int32_t) { return 0; };
    t.room_object_count = [] { return static_cast<std::int32_t>(rig().objects.size()); };
    t.room_object_read = [](std::int32_t i, void* out) {
      if (i < 0 || static_cast<std::size_t>(i) >= rig().objects.size()) return 0;
      std::memcpy(out, &rig().objects[static_cast<std::size_t>(i)], sizeof(ORVEK_EN04_OBJECT));
      return 1;
    };
    // Does not check the index, so it must be one that `room_object_read` accepts.
    t.room_object_write = [](std::int32_t i, const void* in) {
      std::memcpy(&rig().objects[static_cast<std::size_t>(i)], in, sizeof(ORVEK_EN04_OBJECT));
    };
    t.host_word = [](std::uint32_t* out) {
      // Copies the bits of the float into the word without converting the number, so 1.0f arrives
      // as 0x3F800000.
      std::memcpy(out, &rig().player_speed, 4);
      return 1;
    };
    t.player_node_push_offset = [](std::int32_t, std::int32_t, NJS_VECTOR* out) {
      *out = {};
      return 1;
    };
    // Done last, when each slot of `t` is filled. The data table is bound for each rig because the
    // destructor of the one before set it to null.
    orvek_en04_set_services(&pair);
    orvek_en04_set_data(orvek_en04_get_data());
  }
  ~En04Rig() {
    orvek_en04_set_services(nullptr);
    orvek_en04_set_data(nullptr);
    current = nullptr;
  }
  static En04Rig& rig() { return *current; }

  // Adds a live work that shares the rig's services but has no extension block. Either it runs its
  // own init tick or the test gives it a zeroed block by hand. Joining `d.list` makes it visible
  // to code that looks through the other works.
  ORVEK_ENEMY_WORK* add_work(std::uint16_t type) {
    ORVEK_ENEMY_WORK* work = &works.emplace_back();
    work->id = 4;
    work->type = type;
    work->flg = 0x1;
    work->svc = &d.work;
    d.list.push_back(work);
    return work;
  }
  // Tests call this after changing `pair.gm_mode`; changes to slots in `t` are made without it.
  void rebind() { orvek_en04_set_services(&pair); }
  // Usable only after the init tick, which asks `world_alloc` for the block.
  ORVEK_EN04* e() const { return static_cast<ORVEK_EN04*>(w->exp0); }
  // The init (one tick); then the work stands in MV00.
  void init(std::int32_t random = 0) {
    // Queued before the tick, since the hit-point draw happens during it.
    d.randoms.push_back(random);
    gkEne04(w);
  }
  void ticks(int n) {
    for (int i = 0; i < n; ++i) gkEne04(w);
  }
  std::vector<std::string> reports() const { return d.work_reports; }
  std::size_t count_report(const std::string& text) const {
    return static_cast<std::size_t>(std::count(d.work_reports.begin(), d.work_reports.end(), text));
  }
  // A family floor area of a kind on a floor with prm2 and prm3.
  void area(std::uint8_t kind, std::int32_t floor, float x, float z, float wd, float dp, std::uint8_t prm2 = 0,
            std::uint8_t prm3 = 0) {
    // `x` and `z` are the low corner and `wd` and `dp` the sizes, so 40, 40 with 4 by 6 has its
    // centre at 42, 43. Areas that belong together share `prm3`.
    floors.push_back(ORVEK_WALL{1, 2, 0, floor, x, 0, z, wd, 0, dp, 4, kind, prm2, prm3, 0});
  }
};


}  // namespace enemy_test
