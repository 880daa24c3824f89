/*
 * Runs gkEne19 without the engine: a test sets plain fields, calls init() and tick(), then reads
 * back the work, its EXP0 block and the recorded calls. The service lambdas cannot capture, so
 * they find the rig through the static `current`, which the constructor sets and the destructor
 * clears. Answers come from two tables, the work services inside ServiceDouble and the family's
 * own slot table, which is registered globally. The rig built last therefore answers the family
 * slots for every work, so a test must script its answers on that one.
 */
#pragma once
// Family 19 on the doubles: one work at (0, 0, 0) facing -z with its 26
// joints at identity matrices on the work's position (a test moves them),
// motions of `frames` frames that play and wrap, the player 30 ahead, and a
// recording ORVEK_EN19_SERVICES table whose answers a test scripts.
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bridge/module_service_tables.h"
#include "bridge/orvek_wall.h"
#include "enemies/en19.h"
#include "enemies/family_work.h"
#include "enemies/module_bindings.h"
#include "service_double.h"

namespace en19_test {

using enemy_test::ServiceDouble;
using orvek::NJS_VECTOR;

// One request to slot 16, copied by value so a test can check it after the caller's record is
// gone.
struct TableEffectCall {
  std::uint32_t bits;  // the request words the record replaces
  std::int32_t id, type, count, ay, value;
  NJS_VECTOR at;
  float scale;
};

struct En19Rig {
  // Points at a rig only between its constructor and its destructor; rig() does not test for null,
  // so service lambdas may run only in that span.
  static inline En19Rig* current = nullptr;
  static En19Rig& rig() { return *current; }

  ServiceDouble d;
  // Starts with null slots; the constructor fills 0 to 25, and a test may null one again at any
  // later point.
  ORVEK_EN19_SERVICES table{};
  ORVEK_ENEMY_WORK w{};
  // Length of the enemy's motions; frame numbers are 16.16 fixed point, so 60 frames wrap at 60 ×
  // 65536 = 3932160.
  std::int32_t frames = 60;
  std::int32_t gm_mode = 0;
  std::uint32_t gm_flg = 0;
  std::uint32_t rm_flg = 0;
  std::map<std::int32_t, std::int32_t> attributes;  // by frame; a frame past `attribute_frames` fails
  std::int32_t attribute_frames = 1000;
  // Read by slot 3 and written by slot 4. These are separate from d.work_joints, so moving an
  // object here leaves the joint matrices where they were.
  NJS_VECTOR objects[26]{};
  std::int32_t object_angles[26][3]{};
  std::map<std::int32_t, std::uint32_t> joint_flag_words;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> rm_updates;
  // While false, slot 9 answers 0 and leaves the wall record untouched, so floor_kind and
  // floor_sub matter only once this is set.
  bool floor_found = false;
  std::uint8_t floor_kind = 0, floor_sub = 0;
  std::int32_t route_id = 255;
  NJS_VECTOR route_primary{}, route_alternative{};
  std::int32_t route_box = 255;
  std::vector<TableEffectCall> table_effects;
  std::vector<std::int32_t> raps;       // slot 18: the part kind handed over
  std::int32_t dust_starts = 0;         // slot 19
  std::int32_t claw_starts = 0;         // slot 20
  std::int32_t flashes = 0;             // slot 22
  std::int32_t sparks = 0;              // slot 23
  std::int32_t bloods = 0;              // slots 24 and 25
  std::vector<std::int32_t> motion_switches;  // slot 15
  std::int32_t shadow_result = 1;
  std::int32_t wall_reflect = 0;        // slot 12 answers
  std::vector<std::pair<std::uint32_t, float>> pexp;  // slot 14
  std::int32_t player_frames = 40;      // work slot 52
  std::int32_t vibrations = 0;

  // The unary plus turns a lambda into a function pointer, which compiles only without captures.
  // The cast erases the signature, so the compiler cannot catch a lambda whose parameters differ
  // from what the caller of slot n passes.
  template <typename F>
  void put(int n, F f) {
    table.slot[n] = reinterpret_cast<void (*)()>(+f);
  }

  // Leaves the work in mode0 0 with no EXP0 block; the first tick does the initialisation. A test
  // can therefore change gm_mode, slots or the work before init().
  explicit En19Rig(std::uint16_t type = 0) {
    current = this;
    d.serve_family_rig(EN19_EXP0);
    d.object_count = 26;
    d.work_joints.assign(26, NJS_VECTOR{0, 0, 0});
    d.player_joints.assign(24, NJS_VECTOR{0, 10, -30});
    d.player.pz = -30;
    d.player.hp = 200;
    d.player.reach[0] = 2.5f;
    d.player.reach[1] = 15.5f;
    // Returns -1 on the tick that wraps and 0 otherwise. With 60 frames, frame 59 plus a step of
    // 65536 reaches the limit and lands on frame 0; any overshoot is dropped.
    d.work.gkSetMotion = [](ORVEK_ENEMY_WORK* w, std::int32_t step, std::int32_t) {
      w->frm_no += step;
      if (w->frm_no >= rig().frames * 65536) {
        w->frm_no = 0;
        return -1;
      }
      return 0;
    };
    d.work.motion_frames = [](ORVEK_ENEMY_WORK*, std::int32_t) { return rig().frames; };
    d.work.motion_frame_count = [](std::int32_t, std::int32_t) { return rig().player_frames; };
    // Identity rotation with the joint's position in elements 12 to 14; a joint outside 0 to 23
    // answers 0 and leaves the matrix unwritten.
    d.work.player_node_matrix = [](std::int32_t joint, float* m) {
      if (joint < 0 || joint >= 24) return 0;
      std::memset(m, 0, 64);
      m[0] = m[5] = m[10] = m[15] = 1;
      const NJS_VECTOR& p = rig().d.player_joints[static_cast<std::size_t>(joint)];
      m[12] = p.x, m[13] = p.y, m[14] = p.z;
      return 1;
    };
    d.work.vibration = [](std::int32_t, std::int32_t) {
      ++rig().vibrations;
      return 1;
    };
    d.work.enemy_player_push = [](ORVEK_ENEMY_WORK*) { return 1; };
    d.work.enemy_push_apart = [](ORVEK_ENEMY_WORK*) { return 1; };
    d.work.system_flags = [](std::int32_t bank) { return bank == 1 ? rig().rm_flg : 0u; };
    d.work.gkEne_Event = [](ORVEK_ENEMY_WORK*) {};
    d.work.ground_position = [](const NJS_VECTOR* p) { return p->y - 5.0f; };
    d.work.gkCollisionCheckLine = [](std::int32_t, const NJS_VECTOR*, NJS_VECTOR*, NJS_VECTOR*, std::uint32_t,
                                     std::int32_t, ORVEK_WALL*, std::int32_t*) { return 0; };
    put(0, [](std::int32_t* out) {
      *out = rig().gm_mode;
      return 1;
    });
    put(1, [](std::uint32_t* out) {
      *out = rig().gm_flg;
      return 1;
    });
    // Clearing comes after setting, so a bit named in both masks ends up clear. A word of 0x8 with
    // set 0x1 and clear 0x8 becomes 0x1.
    put(2, [](std::uint32_t set, std::uint32_t clear) {
      rig().rm_updates.emplace_back(set, clear);
      rig().rm_flg = (rig().rm_flg | set) & ~clear;
    });
    // Either output may be null, so a caller can ask for the position or the angles alone.
    put(3, [](ORVEK_ENEMY_WORK*, std::int32_t n, NJS_VECTOR* p, std::int32_t* a) {
      if (n < 0 || n >= 26) return 0;
      if (p) *p = rig().objects[n];
      if (a)
        for (int i = 0; i < 3; ++i) a[i] = rig().object_angles[n][i];
      return 1;
    });
    put(4, [](ORVEK_ENEMY_WORK*, std::int32_t n, std::int32_t axis, float v) {
      if (n < 0 || n >= 26) return;
      (axis == 0 ? rig().objects[n].x : axis == 1 ? rig().objects[n].y : rig().objects[n].z) = v;
    });
    put(5, [](ORVEK_ENEMY_WORK*, std::int32_t n, std::int32_t axis, std::int32_t v) {
      if (n >= 0 && n < 26 && axis >= 0 && axis < 3) rig().object_angles[n][axis] = v;
    });
    // Keeps the masked bits and then adds the new ones; the map starts a joint at 0 on its first
    // use.
    put(6, [](ORVEK_ENEMY_WORK*, std::int32_t n, std::uint32_t keep, std::uint32_t set) {
      if (n < 0 || n >= 26) return 0;
      std::uint32_t& f = rig().joint_flag_words[n];
      f = (f & keep) | set;
      return 1;
    });
    // A frame without an entry succeeds with word 0, whereas one at or past attribute_frames fails
    // and leaves the output unwritten, which is how a test provokes the bound report.
    put(7, [](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t frame, std::int32_t* out) {
      if (frame >= rig().attribute_frames) return 0;
      const auto it = rig().attributes.find(frame);
      *out = it == rig().attributes.end() ? 0 : it->second;
      return 1;
    });
    put(8, [](ORVEK_ENEMY_WORK*, const std::uint8_t*, NJS_VECTOR* out) {
      *out = {};
      return 1;
    });
    put(9, [](std::int32_t, float, float, ORVEK_WALL* out, std::int32_t* n) {
      if (!rig().floor_found) return 0;
      out->kind = rig().floor_kind;
      out->group1 = rig().floor_sub;
      if (n) *n = 0;
      return 1;
    });
    put(10, [](const NJS_VECTOR*, NJS_VECTOR* primary, NJS_VECTOR* alternative) {
      *primary = rig().route_primary;
      *alternative = rig().route_alternative;
      return rig().route_id;
    });
    put(11, [](const NJS_VECTOR*) { return rig().route_box; });
    put(12, [](NJS_VECTOR*, std::uint32_t, float, float, std::int32_t*) { return rig().wall_reflect; });
    put(13, [](NJS_VECTOR*, float, float) { return 0; });
    put(14, [](std::uint32_t offset, float v) { rig().pexp.emplace_back(offset, v); });
    put(15, [](ORVEK_ENEMY_WORK*, std::int32_t on) { rig().motion_switches.push_back(on); });
    // Reads the record as 32-bit words: 1 to 3 and 12 as integers, 5 to 7 as the position and 8 as
    // the scale. The floats are copied with memcpy because the pointer is to integers; the record
    // must span at least 13 words.
    put(16, [](std::uint32_t bits, const void* record, const NJS_VECTOR*, ORVEK_ENEMY_WORK*, std::int32_t value) {
      const auto* r = static_cast<const std::int32_t*>(record);
      TableEffectCall c{bits, r[1], r[2], r[3], r[12], value, {}, 0};
      std::memcpy(&c.at, r + 5, 12);
      std::memcpy(&c.scale, r + 8, 4);
      rig().table_effects.push_back(c);
      return 1;
    });
    put(17, [](void*, std::int32_t, std::int32_t, std::int32_t, float, float) { return rig().shadow_result; });
    put(18, [](const void* part) {
      rig().raps.push_back(*static_cast<const std::int32_t*>(part));
      return 4;
    });
    put(19, [](void*) {
      ++rig().dust_starts;
      return 1;
    });
    // Hands the part number back as the effect handle, so a test can tell which part each stored
    // handle belongs to.
    put(20, [](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t part) {
      ++rig().claw_starts;
      return part;
    });
    put(21, [](std::int32_t, void* out) {
      float* m = static_cast<float*>(out);
      std::memset(m, 0, 64);
      m[0] = m[5] = m[10] = m[15] = 1;
      return 1;
    });
    put(22, [](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t) {
      ++rig().flashes;
      return 1;
    });
    put(23, [](const NJS_VECTOR*, const NJS_VECTOR*, std::int32_t, std::int32_t, std::int32_t) {
      ++rig().sparks;
      return 1;
    });
    put(24, [](const void*, std::int32_t, const NJS_VECTOR*, const NJS_VECTOR*, std::int32_t) {
      ++rig().bloods;
      return 1;
    });
    put(25, [](const void*, std::int32_t, const NJS_VECTOR*, const NJS_VECTOR*, std::int32_t) {
      ++rig().bloods;
      return 1;
    });
    // Registered before the first tick, because initialisation already asks the module services.
    orvek_en19_set_services(&table);
    w.flg = 1;
    w.id = 19;
    w.type = type;
    w.svc = &d.work;
    d.list.push_back(&w);
  }
  // Unregisters the table before its memory goes away, so no later call can reach a dead rig.
  ~En19Rig() {
    orvek_en19_set_services(nullptr);
    current = nullptr;
  }
  // A copy would leave w.svc, the work list and the registered table pointing into the original.
  En19Rig(const En19Rig&) = delete;
  En19Rig& operator=(const En19Rig&) = delete;

  // Valid only after init(): exp0 is null until the first tick, and there is no check here.
  ORVEK_EN19_EXP0& e() { return *static_cast<ORVEK_EN19_EXP0*>(w.exp0); }
  void tick() { gkEne19(&w); }
  void init() { tick(); }
  bool reported(const std::string& text) const { return enemy_test::reported(d).count(text) != 0; }
};

}  // namespace en19_test
