/*
 * Runs the family's code against recording functions. The constructor fills the work slots and the
 * module table, registers the table and adds one work; a test then calls the family's routines and
 * reads what the functions wrote down. The functions are lambdas without captures, since the
 * tables hold plain function pointers, so they find their rig through the static pointer current.
 * Answers a test may vary, such as the route, the frame counts and the refused spawns, are fields
 * read at the time of the call. Hits are computed from positions by the distance helper and are
 * not scripted.
 */
#pragma once
// Family 17 and its props on the doubles: the work and shared tables of
// service_double.h with the work slots the family reads beyond them, and
// ORVEK_EN17_SERVICES bound with recording entries. Joint matrices are kept
// per work and joint (identity at the work's position by default), so the
// arm's joint 1 can be posed for the trail. One rig is alive at a time.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bridge/module_service_tables.h"
#include "enemies/en17.h"
#include "enemies/module_bindings.h"
#include "service_double.h"

namespace enemy_test {

using orvek::NJS_VECTOR;

// Segment-to-segment distance in doubles.
inline double segment_distance(const NJS_VECTOR& a0, const NJS_VECTOR& a1, const NJS_VECTOR& b0,
                               const NJS_VECTOR& b1) {
  // d1 and d2 run along the two segments and r from b0 to a0. The first operand is widened to
  // double, so the subtraction is not done in float.
  const double d1[3] = {double(a1.x) - a0.x, double(a1.y) - a0.y, double(a1.z) - a0.z};
  const double d2[3] = {double(b1.x) - b0.x, double(b1.y) - b0.y, double(b1.z) - b0.z};
  const double r[3] = {double(a0.x) - b0.x, double(a0.y) - b0.y, double(a0.z) - b0.z};
  auto dot = [](const double* u, const double* v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; };
  double best = 1e300;
  // Sampled finely: enough for the test's clear-cut cases.
  for (int i = 0; i <= 200; ++i) {
    // 201 points on the first segment, both ends included. Rounding aside, the result is never
    // below the true distance and exceeds it by at most half a step, 1/400 of the first segment's
    // length.
    const double s = i / 200.0;
    const double p[3] = {r[0] + s * d1[0], r[1] + s * d1[1], r[2] + s * d1[2]};
    const double l = dot(d2, d2);
    // The nearest point of the second segment is the projection of p, clamped to the ends. A
    // second segment of zero length has l = 0 and takes t = 0, its single point, which avoids a
    // division by zero.
    double t = l > 0 ? dot(p, d2) / l : 0;
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    const double q[3] = {p[0] - t * d2[0], p[1] - t * d2[1], p[2] - t * d2[2]};
    best = std::min(best, std::sqrt(dot(q, q)));
  }
  return best;
}

// Rigs made one after another in a loop each start fresh, because the destructor clears both the
// pointer and the registration. Copying is deleted: the works hold an address inside d, and the
// registered table is a member.
struct En17Rig {
  static inline En17Rig* current = nullptr;
  ServiceDouble d;
  ORVEK_EN17_SERVICES t{};
  // A deque, because d.list, lkwkp and w hold pointers to the elements and emplace_back on a deque
  // leaves the old elements where they are. A vector could move them when a spawn adds a work.
  std::deque<ORVEK_ENEMY_WORK> works;
  ORVEK_ENEMY_WORK* w = nullptr;

  // Module records and answers.
  std::vector<int> calls;                                   // every slot call by number
  std::vector<std::array<std::int32_t, 3>> spawns;          // slot 0: joint, part, child routine
  // Each spawn uses up one entry, and an empty queue lets the spawn succeed. {true, false} refuses
  // the arm and lets the second part through.
  std::deque<bool> spawn_refusals;                          // slot 0 answers null while the front is true
  std::vector<std::pair<std::int32_t, ORVEK_ENEMY_ROUTINE>> call_funcs;  // slot 1
  std::int32_t route_answer = 255;                          // slot 3
  NJS_VECTOR waypoint{};
  NJS_VECTOR fix_drift{};                                   // slot 4
  std::vector<std::pair<std::vector<int>, NJS_VECTOR>> fixes;  // slot 4: the chain and the foot offset
  // Slot 8 writes these two and slot 7 reads them back, so a value stored on one tick is there on
  // the next.
  std::int32_t axp = 0;                                     // slots 7 and 8
  float spd = 0;
  std::vector<std::pair<std::int32_t, float>> shared_sets;  // slot 8
  std::vector<std::int32_t> spray_classes;                  // slot 13
  std::vector<std::int32_t> afterimage_colours;             // slot 14
  std::vector<std::array<float, 16>> afterimage_matrices;
  std::vector<float> shakes;                                // slot 15
  std::int32_t shake_ends = 0;                              // slot 16
  std::vector<std::array<std::uint32_t, 17>> lights;        // slot 17
  std::vector<std::int32_t> grab_switches;                  // slot 19

  // Work slot answers beyond the double's.
  std::map<std::pair<const ORVEK_ENEMY_WORK*, std::int32_t>, std::array<float, 16>> joints;
  std::int32_t model_joints = 24;                           // joints past this fail
  std::map<std::int32_t, std::int32_t> frames;              // work slot 21, by motion; else 60
  std::vector<std::pair<std::int32_t, std::int32_t>> hides; // work slot 31
  std::int32_t shadows = 0, events = 0, vibrations = 0, pushes = 0;
  std::vector<std::string> sphere_tests;
  std::vector<std::pair<std::int32_t, std::uint32_t>> hooks;

  static En17Rig& rig() { return *current; }

  En17Rig() {
    current = this;
    d.serve_family_rig(624);
    d.object_count = 24;
    d.player.pz = -20.0f;
    d.player.ay = 0;
    d.player.hp = 200;
    d.player.mode0 = 1;
    d.player_capsule = {{0, 0, -20.0f}, {0, 15, -20.0f}, 2.5f};
    fill_work_slots();
    fill_module();
    // The table is filled before it is registered. The work is added last, since it takes the
    // address of the filled d.work.
    orvek_en17_set_services(&t);
    w = add_work(17, 0);
  }
  ~En17Rig() {
    // Unregistered before the members are destroyed, so the family is not left with the address of
    // a dead table.
    orvek_en17_set_services(nullptr);
    current = nullptr;
  }
  En17Rig(const En17Rig&) = delete;
  En17Rig& operator=(const En17Rig&) = delete;

  ORVEK_ENEMY_WORK* add_work(std::uint16_t id, std::uint16_t type) {
    ORVEK_ENEMY_WORK& work = works.emplace_back();
    // All bytes zero means null records and mode0 0, so the next call of the family's routine runs
    // the init.
    std::memset(&work, 0, sizeof work);
    work.flg = 1;
    work.id = id;
    work.type = type;
    work.svc = &d.work;
    // The list keeps the order of creation: w stands before the works added later.
    d.list.push_back(&work);
    return &work;
  }
  // The casts rely on an init that has filled exp0, exp1 and exp2. exp2 stays null for a work with
  // flg 0x80 or a refused arm, so arm() can answer null.
  ORVEK_EN17_WORK& exp(ORVEK_ENEMY_WORK* work = nullptr) {
    return *static_cast<ORVEK_EN17_WORK*>((work ? work : w)->exp0);
  }
  ORVEK_EN17_TRAIL& trail() { return *static_cast<ORVEK_EN17_TRAIL*>(w->exp1); }
  ORVEK_ENEMY_WORK* arm() { return static_cast<ORVEK_ENEMY_WORK*>(w->exp2); }
  // The init, then the work in the given modes.
  void start(std::uint8_t m0 = 1, std::uint8_t m1 = 0, std::uint8_t m2 = 0, std::uint8_t m3 = 1) {
    // The init writes mode0 and mode1 itself, so the wanted modes are stored after it.
    gkEne17(w);
    w->mode0 = m0, w->mode1 = m1, w->mode2 = m2, w->mode3 = m3;
  }
  // A joint of a work at a point with the axes of the unit matrix.
  void place(const ORVEK_ENEMY_WORK* of, std::int32_t joint, const NJS_VECTOR& p) {
    std::array<float, 16> m{};
    // Elements 0, 5, 10 and 15 form the diagonal of the 4x4 matrix; 12 to 14 take the position.
    for (int i = 0; i < 16; ++i) m[static_cast<std::size_t>(i)] = i % 5 == 0 ? 1.0f : 0.0f;
    m[12] = p.x, m[13] = p.y, m[14] = p.z;
    joints[{of, joint}] = m;
  }
  // The player at (x, z) facing ay; its joints at its position.
  void player_at(float x, float z, std::int32_t ay = 0) {
    d.player.px = x, d.player.pz = z, d.player.ay = ay;
    // The capsule is kept apart from the player's position, so both must be moved together or the
    // hit tests would still see the old place.
    d.player_capsule = {{x, 0, z}, {x, 15, z}, 2.5f};
  }

  template <typename F>
  void put(int n, F f) {
    // The table stores one common pointer type and the real signature is lost here. f must have
    // exactly the signature the family calls the slot with, and must be a function pointer, hence
    // the leading plus on the lambdas below.
    t.slot[n] = reinterpret_cast<void (*)()>(f);
  }

  void fill_work_slots() {
    d.work.control_matrix = [](ORVEK_ENEMY_WORK* of, std::int32_t joint, float* m) -> std::int32_t {
      // The range is tested before the placed joints, so a joint past model_joints fails even if a
      // test has placed it.
      if (joint < 0 || joint >= rig().model_joints) return 0;
      const auto found = rig().joints.find({of, joint});
      if (found != rig().joints.end()) {
        std::memcpy(m, found->second.data(), 64);
        return 1;
      }
      for (int i = 0; i < 16; ++i) m[i] = i % 5 == 0 ? 1.0f : 0.0f;
      m[12] = of->px, m[13] = of->py, m[14] = of->pz;
      return 1;
    };
    d.work.player_node_matrix = [](std::int32_t, float* m) -> std::int32_t {
      for (int i = 0; i < 16; ++i) m[i] = i % 5 == 0 ? 1.0f : 0.0f;
      // The node number is ignored: each node of the player sits 5 above its position.
      m[12] = rig().d.player.px, m[13] = rig().d.player.py + 5.0f, m[14] = rig().d.player.pz;
      return 1;
    };
    d.work.motion_frames = [](ORVEK_ENEMY_WORK*, std::int32_t motion) -> std::int32_t {
      const auto found = rig().frames.find(motion);
      return found != rig().frames.end() ? found->second : 60;
    };
    d.work.node_hide = [](ORVEK_ENEMY_WORK*, std::int32_t node, std::int32_t on) { rig().hides.emplace_back(node, on); };
    d.work.effect_slot_start = [](const std::uint8_t*, void*, std::int32_t, float, float, float) -> std::int32_t {
      ++rig().shadows;
      return 0;
    };
    d.work.gkEne_Event = [](ORVEK_ENEMY_WORK*) { ++rig().events; };
    d.work.vibration = [](std::int32_t, std::int32_t) -> std::int32_t { return ++rig().vibrations; };
    d.work.enemy_player_push = [](ORVEK_ENEMY_WORK*) -> std::int32_t { return ++rig().pushes; };
    d.work.wall_in_way = [](const NJS_VECTOR*, std::uint32_t, float, float) -> std::int32_t { return 0; };
    d.work.floor_trigger_check = [](ORVEK_ENEMY_WORK*) {};
    d.work.work_check_walls = [](ORVEK_ENEMY_WORK*) -> std::uint8_t { return 0; };
    d.work.sphere_hits_capsule = [](const NJS_VECTOR* c, float r, const NJS_VECTOR* p1, const NJS_VECTOR* p2,
                                    float r2) -> std::int32_t {
      // The sphere's centre goes in as a segment of zero length. The comparison is strict, so a
      // distance equal to the sum of the radii is no hit.
      return segment_distance(*c, *c, *p1, *p2) < double(r) + r2;
    };
    d.shared.game_hook = [](std::int32_t code, std::int32_t a, std::int32_t) -> std::int32_t {
      rig().hooks.emplace_back(code, static_cast<std::uint32_t>(a));
      return 0;
    };
  }

  // Slot 9 stays null from t{}; the other slots from 0 to 19 are bound. Each entry logs its number
  // in calls, which count() adds up.
  void fill_module() {
    put(0, +[](ORVEK_ENEMY_WORK* parent, std::int32_t joint, std::int32_t part,
               std::int32_t child) -> ORVEK_ENEMY_WORK* {
      En17Rig& r = rig();
      r.calls.push_back(0);
      // Recorded before the refusal is looked at, so spawns also holds the requests that failed.
      r.spawns.push_back({joint, part, child});
      if (!r.spawn_refusals.empty()) {
        const bool refuse = r.spawn_refusals.front();
        r.spawn_refusals.pop_front();
        if (refuse) return nullptr;
      }
      ORVEK_ENEMY_WORK* c = r.add_work(static_cast<std::uint16_t>(child), 0);
      // The child is linked to its parent but has mode0 0, so its own init is still to run.
      c->flg = 0x80A1;
      c->lkwkp = parent;
      c->lkono = joint;
      return c;
    });
    put(1, +[](std::int32_t id, ORVEK_ENEMY_ROUTINE routine) {
      rig().calls.push_back(1);
      rig().call_funcs.emplace_back(id, routine);
    });
    put(2, +[](ORVEK_ENEMY_WORK*) { rig().calls.push_back(2); });
    put(3, +[](const NJS_VECTOR*, const NJS_VECTOR*, NJS_VECTOR* out) -> std::int32_t {
      rig().calls.push_back(3);
      *out = rig().waypoint;
      return rig().route_answer;
    });
    put(4, +[](ORVEK_ENEMY_WORK*, const std::uint8_t* chain, const NJS_VECTOR* offset, NJS_VECTOR* out) {
      rig().calls.push_back(4);
      // The chain is copied into a vector, so a test can compare it after the call without relying
      // on the caller's memory.
      std::vector<int> joints;
      for (int i = 0; chain[i] != 0xFF && i < 32; ++i) joints.push_back(chain[i]);
      rig().fixes.emplace_back(joints, *offset);
      *out = rig().fix_drift;
    });
    put(5, +[](ORVEK_ENEMY_WORK*) -> std::int32_t { return rig().calls.push_back(5), 1; });
    put(6, +[]() -> std::int32_t { return rig().calls.push_back(6), 1; });
    put(7, +[](std::int32_t* value, std::uint32_t* bits) -> std::int32_t {
      rig().calls.push_back(7);
      *value = rig().axp;
      // The slot hands the float over as a bit pattern in an integer, so the bytes are copied and
      // not converted: 2.0f arrives as 0x40000000.
      std::memcpy(bits, &rig().spd, 4);
      return 1;
    });
    put(8, +[](std::int32_t value, float shared) {
      rig().calls.push_back(8);
      rig().axp = value;
      rig().spd = shared;
      rig().shared_sets.emplace_back(value, shared);
    });
    put(10, +[](std::int32_t, NJS_VECTOR*, std::int32_t) { rig().calls.push_back(10); });
    put(11, +[](ORVEK_ENEMY_WORK*, const NJS_VECTOR*, std::int32_t) -> std::int32_t {
      return rig().calls.push_back(11), 0;
    });
    put(12, +[](std::int32_t, const NJS_VECTOR*, const void*) -> std::int32_t { return rig().calls.push_back(12), 0; });
    put(13, +[](const NJS_VECTOR*, NJS_VECTOR*, std::int32_t k) -> std::int32_t {
      rig().calls.push_back(13);
      rig().spray_classes.push_back(k);
      return 0;
    });
    put(14, +[](ORVEK_ENEMY_WORK*, const float* m, const NJS_VECTOR*, std::int32_t colour) {
      rig().calls.push_back(14);
      rig().afterimage_colours.push_back(colour);
      std::array<float, 16> copy{};
      std::memcpy(copy.data(), m, 64);
      rig().afterimage_matrices.push_back(copy);
    });
    put(15, +[](float y) {
      rig().calls.push_back(15);
      rig().shakes.push_back(y);
    });
    put(16, +[]() {
      rig().calls.push_back(16);
      ++rig().shake_ends;
    });
    put(17, +[](std::int32_t n, const void* record) {
      rig().calls.push_back(17);
      std::array<std::uint32_t, 17> copy{};
      std::memcpy(copy.data(), record, sizeof copy);
      // The last word is replaced by the light's number, so a test finds both the record and the
      // number in one array.
      copy[16] = static_cast<std::uint32_t>(n);
      rig().lights.push_back(copy);
    });
    put(18, +[](const ORVEK_ENEMY_CAPSULE* a, const ORVEK_ENEMY_CAPSULE* b) -> std::int32_t {
      rig().calls.push_back(18);
      return segment_distance(a->p0, a->p1, b->p0, b->p1) < double(a->r) + b->r;
    });
    put(19, +[](ORVEK_ENEMY_WORK*, std::int32_t on) {
      rig().calls.push_back(19);
      rig().grab_switches.push_back(on);
    });
  }

  int count(int slot) const { return static_cast<int>(std::count(calls.begin(), calls.end(), slot)); }
};

}  // namespace enemy_test
