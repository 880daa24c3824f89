/*
 * Builds a small world around one creature of id 2 so that its routines can run outside the game.
 * The constructor fills two sets of hooks, those of the double `d` and the module `table`, with
 * captureless lambdas that find the live rig through `current` and either answer from the scripted
 * fields or append to the record vectors. A test writes the script, drives works with init() and
 * tick() or calls a routine directly, then reads the records. The rig built last is the one that
 * answers, and its destructor withdraws the table again.
 */
#pragma once
// Family 02 on the service double: the creature and its children in the
// double's list, a 14-slot module table whose slots record their calls and
// answer from scripted fields, motions of `frames` frames (others 400) that
// the motion slot plays, mobile walls, and the player standing 100 ahead.
#include <array>
#include <cstring>
#include <deque>
#include <map>
#include <vector>

#include "bridge/module_service_tables.h"
#include "bridge/orvek_wall.h"
#include "enemies/en02.h"
#include "enemies/enemy_state.h"
#include "enemies/module_bindings.h"
#include "service_double.h"

namespace enemy_test {

// Members id to word4 take the first 16 bytes of the effect record, p and s the next 24. Slot 11
// fills them with two block copies, so order and sizes here must stay as they are.
struct En02Effect {
  std::uint32_t mask;
  std::int32_t id, type;
  std::uint32_t flg;
  std::int32_t word4;
  float p[3], s[3];
};
// v takes nine words whatever the mask says, so a reader has to choose the meaningful ones by
// mask.
struct En02Fields {
  std::int32_t slot;
  std::uint32_t mask;
  float v[9];
};

struct En02Rig {
  // Plain function pointers carry no state, so the hooks find their rig here. A second rig takes
  // the pointer over while it lives and leaves null behind, after which the first must not tick
  // again.
  static inline En02Rig* current = nullptr;
  ServiceDouble d;
  ORVEK_EN02_SERVICES table{};
  // A deque, because raw pointers to its elements are kept in `w` and in the list, and growing at
  // the end does not move them.
  std::deque<ORVEK_ENEMY_WORK> works;
  ORVEK_ENEMY_WORK* w = nullptr;

  // Scripted answers.
  std::map<std::int32_t, std::int32_t> frames;  // by motion; others 400
  std::int32_t child_limit = 1000;              // slot 0 makes at most this many
  std::int32_t game_mode = 0;                   // slot 3
  bool warp_found = false;                      // slot 8
  ORVEK_WALL warp_floor{};
  std::int32_t warp_index = 0;
  bool rumble_playing = false;                  // work slot 17
  std::deque<std::int32_t> effect_slots;        // slot 11, 5 when empty
  std::uint32_t dummy_push = 0;                 // slot 13 out flags
  orvek::NJS_VECTOR dummy_moved{};              // slot 13 adds this to the point
  std::int32_t player_frames = 30;              // work slot 52

  // Records.
  std::vector<std::int32_t> child_sets;         // slot 0 motion-set indices
  std::vector<std::array<std::int32_t, 2>> child_models, model_pairs;  // slots 1, 2
  std::vector<std::array<std::uint32_t, 2>> room_flags;                // slot 4
  std::vector<orvek::NJS_VECTOR> camera;                               // slot 5
  std::vector<std::int32_t> links;                                     // slot 6
  std::int32_t pans = 0;                                               // slot 9
  std::int32_t speeds = 0;                                             // slot 10
  std::vector<En02Effect> effects;                                     // slot 11
  std::vector<En02Fields> fields;                                      // slot 12
  std::vector<ORVEK_WALL> walls;                                       // work slots 64 to 66
  std::int32_t dispatch_id = -1;
  ORVEK_ENEMY_ROUTINE dispatch = nullptr;
  std::vector<std::pair<std::int32_t, std::int32_t>> vibrations;

  En02Rig() {
    current = this;
    w = add_work(2);
    d.serve_family_rig(kEn02RecordSize);
    d.work.motion_frames = [](ORVEK_ENEMY_WORK*, std::int32_t m) { return rig().frames_of(m); };
    // Frames are 16.16 fixed point. With 400 frames the end is 26214400, so a step of 65536 from
    // frame 399 lands on 0. One length at most is added or taken off, so a step has to be shorter
    // than the motion; a motion of 0 frames stands still.
    d.work.gkSetMotion = [](ORVEK_ENEMY_WORK* w, std::int32_t step, std::int32_t) {
      const std::int32_t end = rig().frames_of(w->mtn_no) * 65536;
      if (end <= 0) return 0;
      w->frm_no += step;
      if (w->frm_no >= end) w->frm_no -= end;
      if (w->frm_no < 0) w->frm_no += end;
      return 0;
    };
    d.work.gkEne_SetWeponAtr = [](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, float) {};
    d.work.gkEne_Event = [](ORVEK_ENEMY_WORK*) {};
    d.work.enemy_se_playing = [](std::int32_t, std::int32_t) { return rig().rumble_playing ? 1 : 0; };
    d.work.vibration = [](std::int32_t a, std::int32_t b) {
      rig().vibrations.emplace_back(a, b);
      return 1;
    };
    d.work.motion_frame_count = [](std::int32_t, std::int32_t) { return rig().player_frames; };
    d.work.gkEne_SetBloodEffectBurst = [](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, const orvek::NJS_VECTOR*,
                                          std::int32_t) {};
    // The number handed out is the index in `walls`, which is why tests can read the creature's
    // wall as walls[0].
    d.work.mwal_add = [] {
      rig().walls.emplace_back();
      return static_cast<std::int32_t>(rig().walls.size() - 1);
    };
    // A number outside the vector, -1 included, answers 0 and leaves `out` as it was.
    d.work.mwal_read = [](std::int32_t n, ORVEK_WALL* out) {
      if (n < 0 || static_cast<std::size_t>(n) >= rig().walls.size()) return 0;
      *out = rig().walls[static_cast<std::size_t>(n)];
      return 1;
    };
    d.work.mwal_write = [](std::int32_t n, const ORVEK_WALL* wall) {
      if (n >= 0 && static_cast<std::size_t>(n) < rig().walls.size()) rig().walls[static_cast<std::size_t>(n)] = *wall;
    };
    d.shared.set_dispatch_slot = [](std::int32_t id, ORVEK_ENEMY_ROUTINE routine) {
      rig().dispatch_id = id;
      rig().dispatch = routine;
    };
    // The limit is checked before anything is recorded, so a refused call leaves no trace in
    // child_sets and gives null, as a full table would. The unary plus turns the lambda into a
    // function pointer, which the cast in slot() needs.
    slot(0, +[](ORVEK_ENEMY_WORK*, const ORVEK_ENEMY_SPAWN* spawn, std::int32_t set) -> ORVEK_ENEMY_WORK* {
      En02Rig& r = rig();
      if (static_cast<std::int32_t>(r.child_sets.size()) >= r.child_limit) return nullptr;
      r.child_sets.push_back(set);
      ORVEK_ENEMY_WORK* c = r.add_work(spawn->id);
      c->flg = spawn->flg;
      return c;
    });
    slot(1, +[](ORVEK_ENEMY_WORK*, ORVEK_ENEMY_WORK*, std::int32_t k) -> std::int32_t {
      rig().child_models.push_back({k, 0});
      return 1;
    });
    slot(2, +[](ORVEK_ENEMY_WORK*, std::int32_t a, std::int32_t b) { rig().model_pairs.push_back({a, b}); });
    slot(3, +[](std::int32_t* out) -> std::int32_t {
      *out = rig().game_mode;
      return 1;
    });
    slot(4, +[](std::uint32_t a, std::uint32_t b) { rig().room_flags.push_back({a, b}); });
    slot(5, +[](float x, float y, float z) { rig().camera.push_back({x, y, z}); });
    slot(6, +[](ORVEK_ENEMY_WORK*, std::int32_t on) { rig().links.push_back(on); });
    slot(7, +[](std::int32_t) -> std::int32_t { return 1; });
    slot(8, +[](std::int32_t, float, float, ORVEK_WALL* out, std::int32_t* index) -> std::int32_t {
      if (!rig().warp_found) return 0;
      *out = rig().warp_floor;
      *index = rig().warp_index;
      return 1;
    });
    slot(9, +[](std::int32_t, const orvek::NJS_VECTOR*, std::int32_t) { ++rig().pans; });
    // Sine and cosine are subtracted because ay 0 faces -z: a speed of 2 at ay 0 takes 2 off pz
    // and leaves px alone.
    slot(10, +[](ORVEK_ENEMY_WORK* c, std::int32_t) {
      ++rig().speeds;
      c->px -= c->spd * orvek::angle_sin(static_cast<orvek::Angle>(c->ay));
      c->pz -= c->spd * orvek::angle_cos(static_cast<orvek::Angle>(c->ay));
    });
    // The start is logged before the answer is chosen, so one that gets a negative slot still
    // shows in `effects`.
    slot(11, +[](std::uint32_t mask, const void* record) -> std::int32_t {
      En02Effect e{};
      e.mask = mask;
      std::memcpy(&e.id, record, 16);
      std::memcpy(e.p, static_cast<const char*>(record) + 16, 24);
      rig().effects.push_back(e);
      auto& q = rig().effect_slots;
      if (q.empty()) return 5;
      const std::int32_t s = q.front();
      q.pop_front();
      return s;
    });
    slot(12, +[](std::int32_t s, std::uint32_t mask, const std::uint32_t* words) {
      En02Fields f{s, mask, {}};
      std::memcpy(f.v, words, sizeof f.v);
      rig().fields.push_back(f);
    });
    slot(13, +[](std::int32_t, std::uint32_t* out, orvek::NJS_VECTOR* p, float, float) -> std::int32_t {
      *out = rig().dummy_push;
      p->x += rig().dummy_moved.x;
      p->z += rig().dummy_moved.z;
      return 1;
    });
    orvek_en02_set_services(&table);
    // The player 100 ahead (-z), facing the creature, healthy.
    d.player.pz = -100.0f;
    d.player.hp = 200;
    d.player.mode0 = 1;
  }
  // The registered pointer leads into this object, so it is withdrawn before the storage goes.
  ~En02Rig() {
    orvek_en02_set_services(nullptr);
    current = nullptr;
  }
  static En02Rig& rig() { return *current; }

  template <typename F>
  void slot(int n, F f) {
    // All slots share one stored signature. A call is defined only after a cast back to the exact
    // type, so each lambda's parameters must match those its caller uses.
    table.slot[n] = reinterpret_cast<void (*)()>(f);
  }

  std::int32_t frames_of(std::int32_t m) const {
    const auto f = frames.find(m);
    return f == frames.end() ? 400 : f->second;
  }

  ORVEK_ENEMY_WORK* add_work(std::uint16_t id) {
    ORVEK_ENEMY_WORK* work = &works.emplace_back();
    work->id = id;
    work->flg = 0x1;
    // Points into the rig, so a work must not outlive it.
    work->svc = &d.work;
    d.list.push_back(work);
    return work;
  }

  void tick(ORVEK_ENEMY_WORK* work) {
    work->opx = work->px, work->opy = work->py, work->opz = work->pz;
    if (work->id == 2)
      gkEne02(work);
    else
      gkEne02sub(work);
  }
  void tick() { tick(w); }
  // The creature through its init.
  ORVEK_EN02& init() {
    // This tick runs the creature's mode 0, which sets exp0. If that fails, e() has nothing to
    // dereference, so a test of such a failure calls tick() instead.
    tick();
    return e();
  }

  ORVEK_EN02& e(ORVEK_ENEMY_WORK* work = nullptr) { return *static_cast<ORVEK_EN02*>((work ? work : w)->exp0); }
  bool said(const char* text) const { return reported(d).count(text) != 0; }
};

}  // namespace enemy_test
