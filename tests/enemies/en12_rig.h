/*
 * Lets family-12 code run in a test by answering its service calls from plain fields. The
 * constructor fills both service tables and binds them to a first work; running that work then
 * lands in the lambdas below, which answer from the rig's fields and append what they were given
 * to its vectors. A test sets the answer fields, runs the work and reads the vectors afterwards.
 * The lambdas capture nothing, so those that need the rig reach it through `current`, which the
 * constructor sets and the destructor clears.
 */
#pragma once
// Family 12 on the doubles: the work and shared tables of service_double.h
// with the work slots the family reads beyond them, and the family's
// per-work ORVEK_EN12_SERVICES filled with recording entries. One rig is
// alive at a time; its entries find it through a process-wide pointer.
#include <array>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "bridge/module_service_tables.h"
#include "enemies/en12.h"
#include "service_double.h"

namespace enemy_test {

using orvek::NJS_VECTOR;

// One effect request of module slot 8.
struct En12Request {
  // A byte copy taken during the call, so it stays valid after the caller's request is gone.
  ORVEK_EN12_EFFECT_REQUEST request;
  std::uint32_t mask;
  ORVEK_ENEMY_WORK* owner;
  // Tells a null offset from an offset of zero, since `offset` is all zero in both cases.
  bool has_offset;
  NJS_VECTOR offset;
  std::int32_t joint;
};

// A fire effect started on the player (module slot 19).
struct En12PlayerBurn {
  std::int32_t joint;
  NJS_VECTOR offset;
  float size;
  std::int32_t life;
};

// One work (id 12, type 0) at the origin facing -z, the player 20 units
// ahead facing it; its joints sit at the work's position, its motions are
// `frames` long.
struct En12Rig {
  // Being inline, this is one pointer shared by all the source files that include the header.
  static inline En12Rig* current = nullptr;
  ServiceDouble d;
  ORVEK_EN12_SERVICES t{};
  // A deque, because emplace_back leaves the addresses of earlier elements valid. `w`, `d.list`
  // and the callers of add_work all keep such pointers, which a growing vector would break.
  std::deque<ORVEK_ENEMY_WORK> works;
  ORVEK_ENEMY_WORK* w = nullptr;

  // Module slot records and answers.
  std::vector<En12Request> requests;             // slot 8
  std::int32_t next_effect = 10;                 // the first slot slot 8 hands out
  std::int32_t refused_requests = 0;             // the first n requests answer -1
  std::map<std::int32_t, ORVEK_EN12_EFFECT_VIEW> views;  // slots 9 and 10
  // Gains one entry per write, so an effect written twice appears twice.
  std::vector<std::int32_t> view_writes;         // slot 10, by effect
  std::vector<std::pair<std::int32_t, std::int32_t>> textured;  // slot 11: effect, model
  std::vector<std::pair<std::int32_t, std::uint32_t>> flag_clears;  // slot 7
  std::vector<std::pair<std::int32_t, std::int32_t>> shape_pairs;  // slot 5
  std::vector<std::int32_t> grab_flags;           // slot 14
  std::vector<En12PlayerBurn> burns;              // slot 19
  std::vector<std::uint32_t> player_colours;     // slot 17
  std::vector<std::array<std::uint32_t, 3>> part_colours;  // slot 18
  std::int32_t texture_clears = 0;               // slot 16
  std::int32_t player_wall_checks = 0;           // slot 15
  std::int32_t turn_count = 0, turn_angle = 0;   // slots 12 and 13
  std::vector<std::array<std::int32_t, 3>> head_angles;  // slot 3, for joint 5
  NJS_VECTOR head_key{};                         // slot 2 answers this
  NJS_VECTOR fix_drift{};                        // slot 4 answers this
  ORVEK_WALL floor_under{};                      // slot 6 answers it when floor_found
  bool floor_found = false;
  std::int32_t route_answer = 0;                 // slot 0

  // Work slot answers beyond the double's.
  std::int32_t frames = 60;                      // work slot 21
  // A motion listed here uses its own length and the others fall back to `frames`: with {7, 20}
  // set, motion 7 has 20 frames and motion 8 has 60.
  std::map<std::int32_t, std::int32_t> motion_frames;  // by motion, over `frames`
  bool line_hit = false;                         // work slot 5
  NJS_VECTOR line_point{}, line_normal{0, 1, 0};
  float ground = 0;                              // work slot 6
  NJS_VECTOR hand{};                             // work slot 26
  std::vector<std::pair<std::int32_t, std::uint32_t>> flag_sets;  // work slot 36
  std::vector<std::int32_t> bursts, fires, acids;  // work slots 43, 44, 45: the joint
  std::vector<std::pair<std::int32_t, std::int32_t>> vibrations;  // work slot 47
  std::int32_t player_frames = 80;              // work slot 52
  std::int32_t shadows = 0;                     // work slot 39
  std::int32_t events = 0;                      // work slot 60

  static En12Rig& rig() { return *current; }

  En12Rig() {
    // Set before anything else so that an entry called during the rest of the construction already
    // finds the rig.
    current = this;
    d.serve_family_rig(sizeof(ORVEK_EN12_EXP));
    d.object_count = 22;
    d.work_joints.assign(22, NJS_VECTOR{});
    d.root_keys.assign(200, NJS_VECTOR{});
    d.player.pz = -20.0f;
    // Angles count 65536 to a full turn, so 0x8000 is a half turn: the player looks along +z, back
    // at the work.
    d.player.ay = 0x8000;
    d.player.hp = 100;
    d.player_joints.assign(22, NJS_VECTOR{0, 10, -20.0f});
    // Must follow serve_family_rig, so that the entries set here are the ones that remain in
    // d.work. Both tables are filled before add_work hands them to a work.
    fill_work_slots();
    fill_module();
    w = add_work(0);
  }
  // Running a work after this would send its entries through a null pointer. A second rig built
  // while one is alive takes the pointer over, and its end leaves null for both.
  ~En12Rig() { current = nullptr; }
  // The works hold pointers to this object's `d.work` and `t`, which a copy would leave aimed at
  // the old rig. Deleting the copies also rules out moves.
  En12Rig(const En12Rig&) = delete;
  En12Rig& operator=(const En12Rig&) = delete;

  // A fresh work with its record bound, started (mode0 0 runs the init).
  ORVEK_ENEMY_WORK* add_work(std::uint16_t type) {
    ORVEK_ENEMY_WORK& work = works.emplace_back();
    // Comes before the fields are set, because it would wipe them. It also leaves mode0 at 0, so
    // the first run of the work takes the init path.
    std::memset(&work, 0, sizeof work);
    work.flg = 1;
    work.id = 12;
    work.type = type;
    work.svc = &d.work;
    orvek_en12_set_services(&work, &t);
    d.list.push_back(&work);
    return &work;
  }
  // With no argument this is the first work's record. exp0 is zeroed by add_work, so run the init
  // first; before that there is no record to refer to.
  ORVEK_EN12_EXP& exp(ORVEK_ENEMY_WORK* work = nullptr) {
    return *static_cast<ORVEK_EN12_EXP*>((work ? work : w)->exp0);
  }

  template <typename F>
  void put(int n, F f) {
    // The cast erases the signature, so the compiler cannot check a lambda against the slot's real
    // type. The caller has to convert back to exactly the same type; changing a parameter or
    // return type here still builds but makes the call undefined.
    t.slot[n] = reinterpret_cast<void (*)()>(f);
  }

  void fill_module() {
    // The direction (1, 0, 1) is written whatever route_answer says; only the return value varies.
    put(0, +[](const NJS_VECTOR*, const NJS_VECTOR*, NJS_VECTOR* out) {
      *out = {1, 0, 1};
      return rig().route_answer;
    });
    put(1, +[](ORVEK_ENEMY_WORK*, std::int32_t n, NJS_VECTOR* p, std::int32_t* a) -> std::int32_t {
      // The joints are numbered 0 to 21, matching object_count; a higher number fails and leaves
      // both outputs as they were.
      if (n > 21) return 0;
      *p = {};
      a[0] = a[1] = a[2] = 0;
      return 1;
    });
    put(2, +[](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, std::int32_t, NJS_VECTOR* out) -> std::int32_t {
      *out = rig().head_key;
      return 1;
    });
    put(3, +[](ORVEK_ENEMY_WORK*, std::int32_t n, const std::int32_t* a, const float*) -> std::int32_t {
      // Angles for other joints are accepted but not kept.
      if (n == 5) rig().head_angles.push_back({a[0], a[1], a[2]});
      return 1;
    });
    put(4, +[](ORVEK_ENEMY_WORK*, const std::uint8_t*, NJS_VECTOR* out) -> std::int32_t {
      *out = rig().fix_drift;
      return 1;
    });
    put(5, +[](ORVEK_ENEMY_WORK*, std::int32_t a, std::int32_t b) { rig().shape_pairs.emplace_back(a, b); });
    // The wall is copied out in both cases, and only the return value follows floor_found.
    put(6, +[](std::int32_t, float, float, ORVEK_WALL* out) -> std::int32_t {
      *out = rig().floor_under;
      return rig().floor_found ? 1 : 0;
    });
    put(7, +[](std::int32_t index, std::uint32_t bits) { rig().flag_clears.emplace_back(index, bits); });
    put(8, +[](const void* r, std::uint32_t mask, ORVEK_ENEMY_WORK* owner, const NJS_VECTOR* offset,
               std::int32_t joint) -> std::int32_t {
      En12Rig& g = rig();
      En12Request q{};
      std::memcpy(&q.request, r, sizeof q.request);
      q.mask = mask;
      q.owner = owner;
      q.has_offset = offset != nullptr;
      if (offset) q.offset = *offset;
      q.joint = joint;
      // Recorded before the refusal check, so a test can also see what a refused request asked
      // for.
      g.requests.push_back(q);
      // Counts down to 0 and then serves normally. With 2 set, the first two requests get -1 and
      // the third gets slot 10, if none was handed out before.
      if (g.refused_requests > 0) {
        --g.refused_requests;
        return -1;
      }
      const std::int32_t slot = g.next_effect++;
      // Fields other than id, flg and pos start at zero, so a nonzero value seen later was written
      // through slot 10.
      ORVEK_EN12_EFFECT_VIEW view{};
      view.id = q.request.id;
      view.flg = 1;
      std::memcpy(view.pos, q.request.pos, sizeof view.pos);
      g.views[slot] = view;
      return slot;
    });
    // An unknown slot returns 0 and leaves `out` untouched. Otherwise a whole view is copied, so
    // `out` needs room for one.
    put(9, +[](std::int32_t slot, void* out) -> std::int32_t {
      const auto found = rig().views.find(slot);
      if (found == rig().views.end()) return 0;
      std::memcpy(out, &found->second, sizeof found->second);
      return 1;
    });
    // Creates the view if the slot has none, so a write succeeds even for a number that slot 8
    // never gave out.
    put(10, +[](std::int32_t slot, const void* in) -> std::int32_t {
      std::memcpy(&rig().views[slot], in, sizeof(ORVEK_EN12_EFFECT_VIEW));
      rig().view_writes.push_back(slot);
      return 1;
    });
    put(11, +[](std::int32_t slot, ORVEK_ENEMY_WORK*, std::int32_t model) { rig().textured.emplace_back(slot, model); });
    // Reads back what slot 13 stored last, so the pair acts as one small memory; a test can also
    // preset it through the fields.
    put(12, +[](std::int32_t* c, std::int32_t* a) -> std::int32_t {
      *c = rig().turn_count;
      *a = rig().turn_angle;
      return 1;
    });
    put(13, +[](std::int32_t c, std::int32_t a) -> std::int32_t {
      rig().turn_count = c;
      rig().turn_angle = a;
      return 1;
    });
    put(14, +[](ORVEK_ENEMY_WORK*, std::int32_t on) { rig().grab_flags.push_back(on); });
    put(15, +[](NJS_VECTOR*) -> std::int32_t {
      ++rig().player_wall_checks;
      return 0;
    });
    put(16, +[] { ++rig().texture_clears; });
    put(17, +[](std::int32_t colour) -> std::int32_t {
      // Kept unsigned so that a colour with its top bit set compares equal to a plain hex constant
      // instead of showing up negative.
      rig().player_colours.push_back(static_cast<std::uint32_t>(colour));
      return 1;
    });
    put(18, +[](std::int32_t half, std::int32_t one, std::uint32_t colour) {
      rig().part_colours.push_back({static_cast<std::uint32_t>(half), static_cast<std::uint32_t>(one), colour});
    });
    // The offset is read without a null check, so unlike in slot 8 the caller must pass one.
    put(19, +[](std::int32_t joint, const NJS_VECTOR* offset, float size, std::int32_t life) {
      rig().burns.push_back({joint, *offset, size, life});
    });
  }

  void fill_work_slots() {
    // Has to be a reference; filling a copy would leave the work's table unchanged.
    auto& s = d.work;
    s.motion_frames = [](ORVEK_ENEMY_WORK*, std::int32_t m) -> std::int32_t {
      const auto found = rig().motion_frames.find(m);
      return found != rig().motion_frames.end() ? found->second : rig().frames;
    };
    // A miss leaves the end point and the normal as the caller had them. A hit moves the end point
    // to line_point whatever line was asked for, and the normal is optional.
    s.gkCollisionCheckLine = [](std::int32_t, const NJS_VECTOR*, NJS_VECTOR* to, NJS_VECTOR* normal, std::uint32_t,
                                std::int32_t, ORVEK_WALL*, std::int32_t*) -> std::int32_t {
      if (!rig().line_hit) return 0;
      *to = rig().line_point;
      if (normal) *normal = rig().line_normal;
      return 1;
    };
    s.ground_position = [](const NJS_VECTOR*) { return rig().ground; };
    // Adds the offset without any rotation: a hand at (4, 10, -3) and an offset of (0, 1, 0) give
    // (4, 11, -3).
    s.control_point = [](ORVEK_ENEMY_WORK*, std::int32_t, const NJS_VECTOR* in, NJS_VECTOR* out) -> std::int32_t {
      *out = {rig().hand.x + in->x, rig().hand.y + in->y, rig().hand.z + in->z};
      return 1;
    };
    s.motion_second_key = [](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, NJS_VECTOR* out) -> std::int32_t {
      *out = {};
      return 1;
    };
    // The bits are only noted here, and no flag word changes.
    s.system_flags_or = [](std::int32_t bank, std::uint32_t bits) { rig().flag_sets.emplace_back(bank, bits); };
    s.effect_slot_start = [](const std::uint8_t*, void*, std::int32_t, float, float, float) -> std::int32_t {
      ++rig().shadows;
      return 1;
    };
    s.gkEne_SetBloodEffectBurst = [](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t joint, const NJS_VECTOR*,
                                     std::int32_t) { rig().bursts.push_back(joint); };
    s.gkEne_SetFireEffect = [](ORVEK_ENEMY_WORK*, std::int32_t joint, const NJS_VECTOR*, float, std::int32_t) {
      rig().fires.push_back(joint);
    };
    s.gkEne_SetAcidEffect = [](ORVEK_ENEMY_WORK*, std::int32_t joint, const NJS_VECTOR*, float) {
      rig().acids.push_back(joint);
    };
    s.vibration = [](std::int32_t code, std::int32_t value) -> std::int32_t {
      rig().vibrations.emplace_back(code, value);
      return 0;
    };
    s.player_node_matrix = [](std::int32_t node, float* m) -> std::int32_t {
      const auto& joints = rig().d.player_joints;
      // The sign is tested first because the cast would turn a negative node into a huge index. A
      // failure leaves the matrix unwritten.
      if (node < 0 || static_cast<std::size_t>(node) >= joints.size()) return 0;
      // Every fifth element of a 4 by 4 matrix is on its diagonal (0, 5, 10, 15), so this is the
      // identity. The joint position then goes into elements 12 to 14; for a default joint that is
      // (0, 10, -20).
      for (int i = 0; i < 16; ++i) m[i] = i % 5 == 0 ? 1.0f : 0.0f;
      m[12] = joints[static_cast<std::size_t>(node)].x;
      m[13] = joints[static_cast<std::size_t>(node)].y;
      m[14] = joints[static_cast<std::size_t>(node)].z;
      return 1;
    };
    s.motion_frame_count = [](std::int32_t, std::int32_t) { return rig().player_frames; };
    s.gkEne_Event = [](ORVEK_ENEMY_WORK*) { ++rig().events; };
    s.gkEne_SetWeponAtr = [](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, float) {};
    s.enemy_player_push = [](ORVEK_ENEMY_WORK*) -> std::int32_t { return 1; };
  }
};

}  // namespace enemy_test
