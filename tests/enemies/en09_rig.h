/*
 * Gives tests a complete world for one family 09 enemy, in which every answer the enemy gets from
 * outside is a public field. The constructor sets the scene, fills both service tables and the
 * data record, binds them to the module and only then adds the work. A test changes fields, calls
 * the family's functions and reads back the work or the recorded calls. The service entries are
 * lambdas without captures that find these fields through a static pointer, which is why two rigs
 * cannot be alive together.
 */
#pragma once
// Family 09 on the doubles: the work and shared tables of service_double.h
// with the work slots the family reads beyond them, the module table bound
// with orvek_en09_set_services filled with recording entries, and the
// family's own data record bound. The model's nodes are the double's
// skeleton (shared slot 8), so that module slots 3 to 5 and the chain walks
// see one pose. One rig is alive at a time.
#include <array>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "bridge/module_service_tables.h"
#include "enemies/en09.h"
#include "enemies/module_bindings.h"
#include "service_double.h"

namespace enemy_test {

using orvek::NJS_VECTOR;

// One work (id 9, type 0) at the origin facing -z, the player `ahead` units
// in front of it facing it; its joints sit at fixed points, its motions are
// `frames` long.
struct En09Rig {
  // The service slots are plain function pointers without a context argument, so they reach the
  // rig through this pointer. The constructor sets it and the destructor clears it.
  static inline En09Rig* current = nullptr;
  ServiceDouble d;
  ORVEK_EN09_SERVICES t{};
  ORVEK_EN09_DATA data{};
  // A deque keeps the addresses of its elements when it grows at the end. w and the pointers in
  // d.list rely on that whenever a test adds another work.
  std::deque<ORVEK_ENEMY_WORK> works;
  ORVEK_ENEMY_WORK* w = nullptr;

  // Module slot records and answers.
  std::int32_t game_mode = 0;                            // slot 0
  // A weapon without an entry has flags 0.
  std::map<std::int32_t, std::uint32_t> weapon_flags;    // slot 1
  std::vector<std::uint32_t> colours;                    // slot 2
  NJS_VECTOR fix_drift{};                                // slot 6
  std::int32_t resets = 0;                               // slot 7
  std::vector<std::pair<std::int32_t, std::uint32_t>> neck_flags;  // slot 8
  bool player_seen = true;                               // slot 9
  std::int32_t route_answer = 255;                       // slot 10
  bool wall_found = false;                               // slot 11
  ORVEK_WALL wall{};
  bool area_found = false;                               // slot 12
  ORVEK_WALL area{};
  std::vector<std::int32_t> smokes;                      // slot 14: the angles

  // Work slot answers beyond the double's.
  std::int32_t frames = 60;                              // work slot 21
  // Lengths for single motion numbers; a motion not listed here lasts `frames`.
  std::map<std::int32_t, std::int32_t> motion_frames;
  bool line_hit = false;                                 // work slot 5
  NJS_VECTOR line_point{};
  std::map<std::int32_t, NJS_VECTOR> joints;             // work slot 26, by joint; else the work's position
  bool touches = false;                                  // work slot 11
  std::int32_t player_frames = 80;                       // work slot 52
  std::int32_t shadows = 0, pools = 0, events = 0;

  static En09Rig& rig() { return *current; }

  En09Rig() {
    current = this;
    // The size is that of the record which exp() reads through exp0.
    d.serve_family_rig(sizeof(ORVEK_EN09_WORK));
    d.object_count = 24;
    d.skeleton.assign(24, NodePose{{0, 0, 0}, {0, 0, 0}});
    // Nodes 7 to 10 are the arm's segments. Their x of 3.5 is the rest length that the init
    // records and a restart has to bring back.
    for (int n = 7; n <= 10; ++n) d.skeleton[static_cast<std::size_t>(n)].position.x = 3.5f;
    d.floor_heights[2] = 0.0f;
    // Matches the floor_level answer below, which names floor 1 from height 16 upward.
    d.floor_heights[3] = 16.0f;
    d.player.pz = -18.5f;
    // Half a turn, so the player looks along +z, back at the work.
    d.player.ay = 0x8000;
    d.player.hp = 100;
    d.player.reach[0] = 2.5f;
    // The capsule is a second copy of the player's position and radius: a test that moves d.player
    // does not move it.
    d.player_capsule = {{0, 0, -18.5f}, {0, 15, -18.5f}, 2.5f};
    fill_work_slots();
    fill_module();
    // The record is filled before it is bound, and both are bound before the first work exists, so
    // no family code runs on an empty table.
    orvek_en09_fill_data(&data);
    orvek_en09_set_data(&data);
    orvek_en09_set_services(&t);
    w = add_work(0);
  }
  ~En09Rig() {
    // The module was given the addresses of t and data, so both are unbound before these members
    // are destroyed.
    orvek_en09_set_services(nullptr);
    orvek_en09_set_data(nullptr);
    current = nullptr;
  }
  // A copy would leave `current`, w and the bound tables pointing into the first rig.
  En09Rig(const En09Rig&) = delete;
  En09Rig& operator=(const En09Rig&) = delete;

  ORVEK_ENEMY_WORK* add_work(std::uint16_t type) {
    ORVEK_ENEMY_WORK& work = works.emplace_back();
    // Zeroing leaves mode0 at 0, so the first tick of a new work runs its init.
    std::memset(&work, 0, sizeof work);
    work.flg = 1;
    work.id = 9;
    work.type = type;
    work.svc = &d.work;
    d.list.push_back(&work);
    return &work;
  }
  ORVEK_EN09_WORK& exp(ORVEK_ENEMY_WORK* work = nullptr) {
    // Needs a work that has been through its init: add_work leaves exp0 null, and the pointer is
    // not checked here. Without an argument it takes the rig's main work.
    return *static_cast<ORVEK_EN09_WORK*>((work ? work : w)->exp0);
  }
  // Runs the init, then puts the work in the given modes.
  void start(std::uint8_t m0 = 1, std::uint8_t m1 = 0, std::uint8_t m2 = 0, std::uint8_t m3 = 0) {
    gkEne09(w);
    // The modes are written after the init because the init sets mode0 itself.
    w->mode0 = m0, w->mode1 = m1, w->mode2 = m2, w->mode3 = m3;
  }
  float node_x(int n) const { return d.skeleton[static_cast<std::size_t>(n)].position.x; }

  // Stores any function under the table's common pointer type. The cast hides the signature from
  // the compiler, so each lambda must match what the module calls in that slot. The plus before
  // the lambdas turns them into function pointers, which the cast needs.
  template <typename F>
  void put(int n, F f) {
    t.slot[n] = reinterpret_cast<void (*)()>(f);
  }

  void fill_module() {
    put(0, +[]() -> std::int32_t { return rig().game_mode; });
    put(1, +[](std::int32_t weapon, std::uint32_t* out) -> std::int32_t {
      const auto found = rig().weapon_flags.find(weapon);
      *out = found != rig().weapon_flags.end() ? found->second : 0;
      // The flags are written in either case; the answer is 0 only for weapons above 22.
      return weapon <= 22;
    });
    put(2, +[](ORVEK_ENEMY_WORK*, std::uint32_t colour) { rig().colours.push_back(colour); });
    put(3, +[](ORVEK_ENEMY_WORK*, std::int32_t n, NJS_VECTOR* p, std::int32_t* a) -> std::int32_t {
      auto& s = rig().d.skeleton;
      // A node outside the skeleton answers 0 and leaves both outputs untouched. Either output may
      // be null when the caller wants only the other.
      if (n < 0 || static_cast<std::size_t>(n) >= s.size()) return 0;
      if (p) *p = s[static_cast<std::size_t>(n)].position;
      if (a) std::memcpy(a, s[static_cast<std::size_t>(n)].angles, sizeof s[0].angles);
      return 1;
    });
    put(4, +[](ORVEK_ENEMY_WORK*, std::int32_t n, std::int32_t c, float v) {
      // The writing slots use at(), so a bad node number throws and ends the test, while the
      // reading slot above merely answers 0.
      auto& p = rig().d.skeleton.at(static_cast<std::size_t>(n)).position;
      (c == 0 ? p.x : c == 1 ? p.y : p.z) = v;
    });
    put(5, +[](ORVEK_ENEMY_WORK*, std::int32_t n, std::int32_t c, std::int32_t v) {
      rig().d.skeleton.at(static_cast<std::size_t>(n)).angles[c] = v;
    });
    put(6, +[](ORVEK_ENEMY_WORK*, const std::uint8_t*, const NJS_VECTOR*, NJS_VECTOR* out) {
      *out = rig().fix_drift;
    });
    // The running count doubles as the answer, so every call reports success.
    put(7, +[](ORVEK_ENEMY_WORK*) -> std::int32_t { return ++rig().resets; });
    put(8, +[](std::int32_t node, std::uint32_t bits) -> std::int32_t {
      rig().neck_flags.emplace_back(node, bits);
      return 1;
    });
    // The result goes through `out`, 0 for seen and -1 for not seen; the return value is 1 in both
    // cases.
    put(9, +[](ORVEK_ENEMY_WORK*, const NJS_VECTOR*, std::int32_t, std::int32_t, std::int32_t* out) -> std::int32_t {
      *out = rig().player_seen ? 0 : -1;
      return 1;
    });
    // The next point of the route is the destination itself, so the work heads straight for it
    // whatever code is answered.
    put(10, +[](const NJS_VECTOR*, const NJS_VECTOR* to, NJS_VECTOR* out) -> std::int32_t {
      *out = *to;
      return rig().route_answer;
    });
    put(11, +[](const NJS_VECTOR*, std::uint32_t, float, float, ORVEK_WALL* out) -> std::int32_t {
      // The record is copied even when nothing is found, so only the return value tells a hit.
      if (out) *out = rig().wall;
      return rig().wall_found ? 1 : 0;
    });
    put(12, +[](const NJS_VECTOR*, std::int32_t, std::int32_t, std::int32_t, ORVEK_WALL* out) -> std::int32_t {
      if (out) *out = rig().area;
      return rig().area_found ? 1 : 0;
    });
    put(13, +[](float* m) -> std::int32_t {
      // Indices 0, 5, 10 and 15 are the diagonal, which makes this the identity matrix.
      for (int i = 0; i < 16; ++i) m[i] = i % 5 == 0 ? 1.0f : 0.0f;
      return 1;
    });
    put(14, +[](ORVEK_ENEMY_WORK*, const NJS_VECTOR*, std::int32_t angle) -> std::int32_t {
      rig().smokes.push_back(angle);
      return 1;
    });
  }

  void fill_work_slots() {
    auto& s = d.work;
    s.motion_frames = [](ORVEK_ENEMY_WORK*, std::int32_t m) -> std::int32_t {
      const auto found = rig().motion_frames.find(m);
      return found != rig().motion_frames.end() ? found->second : rig().frames;
    };
    s.gkCollisionCheckLine = [](std::int32_t, const NJS_VECTOR*, NJS_VECTOR* to, NJS_VECTOR*, std::uint32_t,
                                std::int32_t, ORVEK_WALL*, std::int32_t*) -> std::int32_t {
      // The line's own ends are ignored. On a hit its end point is replaced by the test's point;
      // on a miss it stays as it was.
      if (!rig().line_hit) return 0;
      *to = rig().line_point;
      return 1;
    };
    s.control_point = [](ORVEK_ENEMY_WORK* work, std::int32_t j, const NJS_VECTOR* in, NJS_VECTOR* out) -> std::int32_t {
      const auto found = rig().joints.find(j);
      // The offset is added unrotated, so a joint's point does not depend on the work's heading.
      const NJS_VECTOR at = found != rig().joints.end() ? found->second : NJS_VECTOR{work->px, work->py, work->pz};
      *out = {at.x + in->x, at.y + in->y, at.z + in->z};
      return 1;
    };
    s.sphere_hits_capsule = [](const NJS_VECTOR*, float, const NJS_VECTOR*, const NJS_VECTOR*, float) -> std::int32_t {
      return rig().touches ? 1 : 0;
    };
    s.ground_position = [](const NJS_VECTOR*) { return 0.0f; };
    s.floor_level = [](float y) -> std::int32_t { return y >= 16.0f ? 1 : 0; };
    s.effect_slot_start = [](const std::uint8_t*, void*, std::int32_t, float, float, float) -> std::int32_t {
      ++rig().shadows;
      return 1;
    };
    s.gkEne_BloodPool = [](ORVEK_ENEMY_WORK*, const NJS_VECTOR*, std::int32_t, const void*) { ++rig().pools; };
    s.player_node_matrix = [](std::int32_t, float* m) -> std::int32_t {
      for (int i = 0; i < 16; ++i) m[i] = i % 5 == 0 ? 1.0f : 0.0f;
      // Elements 12 to 14 hold the translation, so the node sits at the player's position without
      // rotation.
      m[12] = rig().d.player.px, m[13] = rig().d.player.py, m[14] = rig().d.player.pz;
      return 1;
    };
    s.player_node_point = [](std::int32_t, const NJS_VECTOR* in, NJS_VECTOR* out) -> std::int32_t {
      *out = {rig().d.player.px + in->x, rig().d.player.py + in->y, rig().d.player.pz + in->z};
      return 1;
    };
    s.motion_frame_count = [](std::int32_t, std::int32_t) { return rig().player_frames; };
    s.gkEne_Event = [](ORVEK_ENEMY_WORK*) { ++rig().events; };
    // Both pushes answer 1 and move nothing, so a changed position comes from the family's own
    // code.
    s.enemy_player_push = [](ORVEK_ENEMY_WORK*) -> std::int32_t { return 1; };
    s.enemy_push_apart = [](ORVEK_ENEMY_WORK*) -> std::int32_t { return 1; };
  }
};

}  // namespace enemy_test
