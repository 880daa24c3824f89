/*
 * Gives an en15 test one creature work whose services are stubs: a test sets the rig's fields,
 * runs an en15 function, then reads what the stubs logged. The stubs are lambdas without captures
 * stored as plain function pointers, so they find their data through the static current pointer,
 * which the constructor sets and the destructor clears. Construction binds the tables and makes a
 * zeroed work but doesn't run the init; start() does, and exp() may be used only after it. Several
 * stubs answer from the same fields they change, such as the push record and the flag words, so a
 * later call sees what an earlier one wrote.
 */
#pragma once
// Family 15 on the doubles: the work and shared tables of service_double.h
// with the work slots the family reads beyond them, and ORVEK_EN15_SERVICES
// bound with recording entries. The creature's joint matrices are kept per
// joint (identity at the work's position by default); the player's joint n
// stands 5 n above the player's position. One rig is alive at a time.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "bridge/module_service_tables.h"
#include "enemies/en15.h"
#include "enemies/module_bindings.h"
#include "service_double.h"

namespace enemy_test {

using orvek::NJS_VECTOR;

// The record is copied as 48 raw bytes, so whole-number words compare directly and float words go
// through word_float. The point is zeroed when the call passes null, and only has_point tells that
// from a point at the origin.
struct En15Effect {
  std::uint32_t bits;
  std::uint32_t words[12];
  bool has_point;
  NJS_VECTOR point;
  const ORVEK_ENEMY_WORK* work;
  std::int32_t joint;
};
struct En15Parameters {
  std::int32_t slot;
  std::uint32_t words[14];
};
// The masks as the call passed them, not the resulting word. A bit present in both ends up set,
// because slot 10 clears first and sets afterwards.
struct En15FlagChange {
  std::int32_t index;
  std::uint32_t set, clear;
};

struct En15Rig {
  // The rig built last owns this pointer, so once a test builds a second rig it must stop driving
  // the first.
  static inline En15Rig* current = nullptr;
  ServiceDouble d;
  ORVEK_EN15_SERVICES t{};
  // A deque keeps the addresses of its elements when another is added at the end, so w and the
  // entries of d.list stay valid.
  std::deque<ORVEK_ENEMY_WORK> works;
  ORVEK_ENEMY_WORK* w = nullptr;

  std::vector<int> calls;                      // every module slot call by number
  ORVEK_EN15_PUSH push{};                      // slots 0 and 1
  bool push_ok = true;
  // Each entry is the record after the merge in slot 1, so its pxb is the rig's own and not the
  // caller's.
  std::vector<ORVEK_EN15_PUSH> push_writes;
  std::vector<std::int32_t> player_motions;    // slot 2: the record's motion at each start
  std::int32_t player_motion_answer = 0;
  std::vector<std::int32_t> motion_sets;       // slot 3
  std::vector<std::vector<int>> fixes;         // slot 4: the chains
  NJS_VECTOR fix_drift{};
  std::map<std::int32_t, NJS_VECTOR> room_points;  // slot 5
  bool has_model = true;                       // slot 6
  std::int32_t game_mode = 0;                  // slot 8
  bool game_mode_ok = true;
  std::uint32_t flag_words[4] = {};            // slots 9 and 10
  std::vector<En15FlagChange> flag_changes;
  std::vector<std::pair<std::int32_t, std::int32_t>> event_flags;  // slot 11
  std::vector<En15Effect> effects;             // slot 12
  std::int32_t effect_answer = 4;
  std::vector<En15Parameters> parameters;      // slot 13

  std::map<std::int32_t, std::array<float, 16>> joints;  // the creature's, by joint
  // Valid joints are 0 to 23. The range is tested before the map, so a joint put in the map beyond
  // it still has no matrix.
  std::int32_t model_joints = 24;
  std::map<std::int32_t, std::int32_t> frames;         // work slot 21, by motion; else 100
  std::map<std::int32_t, std::int32_t> player_frames;  // work slot 52, by motion; else 30
  std::int32_t player_joint_count = 3;
  float player_joint_rise = 5.0f;
  std::int32_t shadows = 0, events = 0;
  std::vector<std::pair<std::int32_t, std::int32_t>> vibrations;
  std::vector<std::int32_t> fires;  // work slot 44: the joints

  static En15Rig& rig() { return *current; }

  En15Rig() {
    current = this;
    d.serve_family_rig(96);
    d.player = {};
    // Heading 0 faces -z, so the default player stands 20 straight ahead of a creature at the
    // origin.
    d.player.pz = -20.0f;
    d.player.hp = 200;
    d.player.mode0 = 1;
    d.player_capsule = {{0, 0, -20.0f}, {0, 15, -20.0f}, 2.5f};
    // Points 1 and 4 bound x, points 2 and 3 bound z. The room is therefore -50 to 50 on both
    // axes.
    room_points = {{1, {-50, 0, 0}}, {2, {0, 0, -50}}, {3, {0, 0, 50}}, {4, {50, 0, 0}}};
    flag_words[0] = 0x40;
    fill_work_slots();
    fill_module();
    // The counters don't belong to the rig, so values left by an earlier test would otherwise
    // carry over.
    orvek_en15_reset_counters();
    orvek_en15_set_services(&t);
    ORVEK_ENEMY_WORK& work = works.emplace_back();
    std::memset(&work, 0, sizeof work);
    work.flg = 1;
    work.id = 15;
    work.slot = 3;
    work.svc = &d.work;
    d.list.push_back(&work);
    w = &work;
  }
  ~En15Rig() {
    // The bound table is a member of this rig, so the module's pointer to it must go before the
    // rig does.
    orvek_en15_set_services(nullptr);
    current = nullptr;
  }
  // The work's svc, w and the bound table all point into this object; a copy would still use the
  // first rig's data.
  En15Rig(const En15Rig&) = delete;
  En15Rig& operator=(const En15Rig&) = delete;

  // exp0 is null until the init has run, so this reference is valid only after start() or
  // gkEne15_Init.
  ORVEK_EN15& exp() { return *static_cast<ORVEK_EN15*>(w->exp0); }
  // The init; then the work walks (motion 1) at the frame.
  void start(std::int32_t frame = 0, std::int32_t motion = 1) {
    gkEne15_Init(w);
    // Set after the init, which itself leaves motion 0 behind and would overwrite an earlier
    // choice.
    w->mtn_no = motion;
    // Frames are kept in 65536ths: frame 22 is stored as 1441792.
    w->frm_no = frame * 65536;
  }
  // Joint n of the creature at p with the unit matrix's axes.
  void place(std::int32_t joint, const NJS_VECTOR& p) {
    std::array<float, 16> m{};
    for (int i = 0; i < 16; ++i) m[static_cast<std::size_t>(i)] = i % 5 == 0 ? 1.0f : 0.0f;
    m[12] = p.x, m[13] = p.y, m[14] = p.z;
    joints[joint] = m;
  }
  void player_at(float x, float y, float z, std::int32_t ay = 0) {
    d.player.px = x, d.player.py = y, d.player.pz = z, d.player.ay = ay;
    // The capsule is stored apart from the position, so it has to move along with it. Writing px,
    // py or pz directly leaves the capsule behind.
    d.player_capsule = {{x, y, z}, {x, y + 15, z}, 2.5f};
  }
  int count(int slot) const { return static_cast<int>(std::count(calls.begin(), calls.end(), slot)); }

  template <typename F>
  void put(int n, F f) {
    // The cast drops the signature, so the compiler can't check it. The lambda must have exactly
    // the type through which the slot is called.
    t.slot[n] = reinterpret_cast<void (*)()>(f);
  }

  void fill_work_slots() {
    d.work.control_matrix = [](ORVEK_ENEMY_WORK* of, std::int32_t joint, float* m) -> std::int32_t {
      if (joint < 0 || joint >= rig().model_joints) return 0;
      const auto found = rig().joints.find(joint);
      if (found != rig().joints.end()) {
        std::memcpy(m, found->second.data(), 64);
        return 1;
      }
      for (int i = 0; i < 16; ++i) m[i] = i % 5 == 0 ? 1.0f : 0.0f;
      m[12] = of->px, m[13] = of->py, m[14] = of->pz;
      return 1;
    };
    d.work.motion_frames = [](ORVEK_ENEMY_WORK*, std::int32_t motion) -> std::int32_t {
      const auto found = rig().frames.find(motion);
      return found != rig().frames.end() ? found->second : 100;
    };
    d.work.motion_frame_count = [](std::int32_t motion, std::int32_t) -> std::int32_t {
      const auto found = rig().player_frames.find(motion);
      return found != rig().player_frames.end() ? found->second : 30;
    };
    d.work.effect_slot_start = [](const std::uint8_t*, void*, std::int32_t, float, float, float) -> std::int32_t {
      ++rig().shadows;
      return 0;
    };
    d.work.gkEne_Event = [](ORVEK_ENEMY_WORK*) { ++rig().events; };
    d.work.vibration = [](std::int32_t code, std::int32_t value) -> std::int32_t {
      rig().vibrations.emplace_back(code, value);
      return 1;
    };
    d.work.gkEne_SetFireEffect = [](ORVEK_ENEMY_WORK*, std::int32_t joint, const NJS_VECTOR*, float, std::int32_t) {
      rig().fires.push_back(joint);
    };
    d.shared.player_joint_count = [] { return rig().player_joint_count; };
    d.shared.player_node_matrix = [](std::int32_t joint, float* m) -> std::int32_t {
      if (joint < 0 || joint >= rig().player_joint_count) return 0;
      for (int i = 0; i < 16; ++i) m[i] = i % 5 == 0 ? 1.0f : 0.0f;
      // Read at each call, so the joints follow a player that moves within a tick. With the
      // default rise, joint 2 stands 10 above the player.
      const ORVEK_ENEMY_PLAYER& p = rig().d.player;
      m[12] = p.px, m[13] = p.py + rig().player_joint_rise * static_cast<float>(joint), m[14] = p.pz;
      return 1;
    };
  }

  void fill_module() {
    // The call is logged before push_ok is tested, so count(0) includes refused reads; those leave
    // the output untouched.
    put(0, +[](void* out) -> std::int32_t {
      rig().calls.push_back(0);
      if (!rig().push_ok) return 0;
      std::memcpy(out, &rig().push, sizeof rig().push);
      return 1;
    });
    put(1, +[](const void* in) {
      rig().calls.push_back(1);
      ORVEK_EN15_PUSH p = rig().push;
      std::memcpy(&p, in, 24);  // never the stored position
      rig().push = p;
      rig().push_writes.push_back(p);
    });
    put(2, +[](ORVEK_ENEMY_PLAYER* p, std::int32_t) -> std::int32_t {
      rig().calls.push_back(2);
      rig().player_motions.push_back(p->mtn_no);
      return rig().player_motion_answer;
    });
    put(3, +[](ORVEK_ENEMY_WORK*, std::int32_t on) {
      rig().calls.push_back(3);
      rig().motion_sets.push_back(on);
    });
    put(4, +[](ORVEK_ENEMY_WORK*, const std::uint8_t* chain, const NJS_VECTOR*, NJS_VECTOR* out) {
      rig().calls.push_back(4);
      std::vector<int> joints;
      // The closing 0xFF isn't recorded: the bytes 0, 1, 18, 19, 20, 0xFF give five entries.
      for (int i = 0; chain[i] != 0xFF && i < 32; ++i) joints.push_back(chain[i]);
      rig().fixes.push_back(joints);
      *out = rig().fix_drift;
    });
    put(5, +[](std::int32_t n, NJS_VECTOR* out) -> std::int32_t {
      rig().calls.push_back(5);
      const auto found = rig().room_points.find(n);
      if (found == rig().room_points.end()) return 0;
      *out = found->second;
      return 1;
    });
    put(6, +[](ORVEK_ENEMY_WORK*, std::int32_t) -> std::int32_t { return rig().calls.push_back(6), rig().has_model; });
    put(7, +[](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t) -> std::int32_t { return rig().calls.push_back(7), 1; });
    put(8, +[](std::int32_t* out) -> std::int32_t {
      rig().calls.push_back(8);
      *out = rig().game_mode;
      return rig().game_mode_ok;
    });
    put(9, +[](std::int32_t i) -> std::uint32_t {
      rig().calls.push_back(9);
      return i >= 0 && i < 4 ? rig().flag_words[i] : 0;
    });
    put(10, +[](std::int32_t i, std::uint32_t set, std::uint32_t clear) -> std::int32_t {
      rig().calls.push_back(10);
      rig().flag_changes.push_back({i, set, clear});
      // An index outside 0 to 3 is still logged and answered with 1, but changes no word.
      if (i >= 0 && i < 4) rig().flag_words[i] = set | (rig().flag_words[i] & ~clear);
      return 1;
    });
    put(11, +[](std::int32_t n, std::int32_t on) {
      rig().calls.push_back(11);
      rig().event_flags.emplace_back(n, on);
    });
    put(12, +[](std::uint32_t bits, const void* record, const NJS_VECTOR* point, ORVEK_ENEMY_WORK* work,
                std::int32_t joint) -> std::int32_t {
      rig().calls.push_back(12);
      En15Effect e{};
      e.bits = bits;
      std::memcpy(e.words, record, sizeof e.words);
      e.has_point = point != nullptr;
      e.point = point ? *point : NJS_VECTOR{};
      e.work = work;
      e.joint = joint;
      rig().effects.push_back(e);
      return rig().effect_answer;
    });
    put(13, +[](std::int32_t slot, ORVEK_ENEMY_WORK*, const void* record) {
      rig().calls.push_back(13);
      En15Parameters p{};
      p.slot = slot;
      std::memcpy(p.words, record, sizeof p.words);
      rig().parameters.push_back(p);
    });
  }
};

inline float word_float(std::uint32_t w) {
  float f;
  // Copies the bits rather than converting the value: 0x40000000 becomes 2.0, not 1073741824.
  std::memcpy(&f, &w, 4);
  return f;
}

}  // namespace enemy_test
