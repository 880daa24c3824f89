/*
 * Gives each service slot an answer from one rig object and logs many of the calls, so a test can
 * drive the enemy routines with no game running. The slots are captureless lambdas stored as plain
 * function pointers, so they reach their data through the static pointer that the constructor
 * sets. A test builds a rig, adjusts its planes, boxes and answers, calls start or tick, and reads
 * the records afterwards. Works spawned by a routine join the same table that tick walks, so parts
 * run beside their creature. The rig must outlive every call into the families, because the
 * registered tables are its own members.
 */
#pragma once
// Families 06 and 27 on the doubles: the work and shared tables of
// service_double.h with the slots the families read beyond them, a small
// world of planes and boxes for the line tests, the player's joints, and
// ORVEK_EN06_SERVICES and ORVEK_EN27_SERVICES bound with recording entries.
// The en01 context is bound with a gkAddSpeed that moves the work along its
// heading. One rig is alive at a time.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "assets/angles.h"
#include "bridge/en01_callbacks.h"
#include "bridge/module_service_tables.h"
#include "enemies/en01_binding.h"
#include "enemies/en06.h"
#include "enemies/enemy_state.h"
#include "enemies/module_bindings.h"
#include "service_double.h"

namespace enemy_test {

using orvek::NJS_VECTOR;

// A plane the line test meets from its front side: a point, the unit normal,
// the record's shape, base height, height and flags.
struct En06Plane {
  // The normal's direction picks the front side. Its length cancels out of the hit fraction, but
  // the normal is handed to the caller unscaled, so it has to be a unit vector here.
  NJS_VECTOR point, normal;
  std::uint32_t shape = 7;
  float base = 0, height = 0;
  std::uint32_t flags = 1;
};

// One call of module slot 7. The position and scale are copied, so the record stays readable after
// the caller's vectors are gone.
struct En06Effect {
  std::int32_t id;
  std::uint32_t flg;
  std::int32_t type;
  NJS_VECTOR at, scale;
  std::int32_t angle;
};

struct En06Rig {
  // Slots dereference this without a check, so a rig has to be alive whenever one runs. A second
  // rig would take the pointer over and clear it on destruction, leaving the first without one.
  static inline En06Rig* current = nullptr;
  ServiceDouble d;
  ORVEK_EN06_SERVICES t{};
  ORVEK_EN27_SERVICES egg{};
  ORVEK_EN01_CALLBACKS callbacks{};
  ORVEK_EN01_CONTEXT context{};
  // A deque keeps its elements in place when one is added at the end. The table, w and the keys of
  // joints all hold pointers into it, which a growing vector would break.
  std::deque<ORVEK_ENEMY_WORK> works;
  ORVEK_ENEMY_WORK* w = nullptr;

  // The world of the line tests.
  std::vector<En06Plane> planes;
  std::vector<BoxWall> boxes;  // walls of shape 0, base lo.y, height hi.y - lo.y, flags box_flags
  std::uint32_t box_flags = 1;
  // Counts every line test, hits and misses alike.
  std::int32_t lines = 0;

  // Answers.
  std::int32_t capacity = 1000;            // slot 0 refuses spawns past this many works
  // Read by both motion_frames and gkSetMotion, so the length a routine is told and the point
  // where its motion wraps agree.
  std::map<std::int32_t, std::int32_t> frames;  // work slot 21 by motion; else 30
  std::map<std::int32_t, std::array<float, 16>> player_joints;  // work slot 50; else at the player
  // Slot 5 writes an entry and slot 4 reads it back; a test can also seed one directly. A joint
  // with no entry reads as an unrotated matrix at its work's position.
  std::map<std::pair<const ORVEK_ENEMY_WORK*, std::int32_t>, std::array<float, 16>> joints;  // module 4, 5
  std::int32_t struggle = 0;               // work slot 57
  std::uint32_t lcg = 0;                   // with use_lcg the random slot runs the console generator
  bool use_lcg = false;
  float shadow_scale = 1.0f;               // module slot 6

  // Records.
  std::vector<int> calls;                  // module slot calls by number (27's slots as 100 + n)
  // Holds refused requests too, so its size can exceed the number of works that were made.
  std::vector<ORVEK_ENEMY_SPAWN> spawns;
  std::vector<std::pair<std::int32_t, ORVEK_ENEMY_ROUTINE>> call_funcs;
  std::vector<std::pair<std::int32_t, std::uint32_t>> part_flags;  // module slot 3
  std::vector<En06Effect> effects;         // module slot 7
  std::vector<std::uint32_t> colours;      // module slot 10
  std::vector<std::pair<std::int32_t, std::int32_t>> hides;  // work slot 31
  std::vector<std::pair<std::int32_t, std::int32_t>> vibrations;
  std::int32_t pools = 0, blood4 = 0, events = 0, wall_checks = 0;
  std::vector<std::array<std::int32_t, 2>> player_bloods;  // en27 slot 7
  std::vector<std::pair<std::int32_t, std::int32_t>> prm2_writes;

  // Floor records of family 27 (kind 2 areas).
  std::vector<ORVEK_WALL> floors;

  static En06Rig& rig() { return *current; }

  En06Rig() {
    // Comes first so that any slot called from here on finds this rig.
    current = this;
    d.serve_family_rig(232);
    d.player.hp = 100;
    d.player.mode0 = 1;
    d.player.reach[0] = 2.5f;
    d.player.reach[1] = 15.5f;
    planes.push_back({{0, 0, 0}, {0, 1, 0}, 7, 0, 0, 1});
    // The root joint at the work's position.
    d.skeleton = {NodePose{{0, 0, 0}, {0, 0, 0}}};
    // Runs after serve_family_rig, so whatever that put in these slots, the entries assigned here
    // are the ones that stay.
    fill_work_slots();
    fill_module();
    fill_egg_module();
    // Forward at heading 0 is towards negative z: with spd 2 and no offset, pz drops by 2 and px
    // stays. The height is not touched.
    callbacks.gkAddSpeed = [](ORVEK_ENEMY_WORK* work, std::int32_t a) {
      const auto h = static_cast<orvek::Angle>(work->ay + a);
      work->px -= orvek::angle_sin(h) * work->spd;
      work->pz -= orvek::angle_cos(h) * work->spd;
    };
    context.callbacks = &callbacks;
    orvek_en01_set_context(&context);
    orvek_en06_set_services(&t);
    orvek_en27_set_services(&egg);
    // The flag 0x1 marks the work live; without it tick would pass over the creature. It starts 30
    // above the default floor plane at height 0.
    w = add_work(6, 0x1);
    w->py = 30.0f;
  }
  // Unregisters the tables before the members they live in are destroyed, so the families keep no
  // pointers into a dead rig.
  ~En06Rig() {
    orvek_en06_set_services(nullptr);
    orvek_en27_set_services(nullptr);
    orvek_en01_set_context(nullptr);
    current = nullptr;
  }
  // Copies would share addresses that are already registered or stored in each work's svc, so
  // copying is ruled out, and moving with it.
  En06Rig(const En06Rig&) = delete;
  En06Rig& operator=(const En06Rig&) = delete;

  // Appends a zeroed work to the table and returns its lasting address. It sets no limit itself;
  // capacity is checked in module slot 0 alone.
  ORVEK_ENEMY_WORK* add_work(std::uint16_t id, std::uint32_t flg) {
    ORVEK_ENEMY_WORK& work = works.emplace_back();
    std::memset(&work, 0, sizeof work);
    work.flg = flg;
    work.id = id;
    work.svc = &d.work;
    d.list.push_back(&work);
    return &work;
  }
  // A null argument means the first creature. The rig leaves exp0 null, so this may be used only
  // after the family's routine has set it, as start gives it the chance to do. The same holds for
  // exp2 in leader and exp1 in group.
  ORVEK_EN06& exp(ORVEK_ENEMY_WORK* work = nullptr) { return *static_cast<ORVEK_EN06*>((work ? work : w)->exp0); }
  ORVEK_ENEMY_WORK* leader() { return static_cast<ORVEK_ENEMY_WORK*>(w->exp2); }
  std::uint32_t& group() { return *static_cast<std::uint32_t*>(w->exp1); }

  // One pass of the enemy control over the table: each live work in order,
  // its pose kept as the previous one first.
  void tick() {
    // Indexes and rereads the size because a routine may spawn during the pass, which appends to
    // this list and could invalidate iterators. A work added at the end is reached in the same
    // tick, which is how one start also runs new parts.
    for (std::size_t i = 0; i < d.list.size(); ++i) {
      ORVEK_ENEMY_WORK* o = d.list[i];
      if (!(o->flg & 0x1)) continue;
      o->opx = o->px, o->opy = o->py, o->opz = o->pz;
      if (o->id == 6) gkEne06(o);
      else if (o->id == 31) gkEne06s(o);
      else if (o->id == 27) gkEne27(o);
    }
  }
  // The init tick of the first creature and of its parts.
  void start() { tick(); }

  // Indices 0, 5, 10 and 15 form the diagonal; the translation sits in 12 to 14.
  static void identity_at(float* m, const NJS_VECTOR& p) {
    for (int i = 0; i < 16; ++i) m[i] = i % 5 == 0 ? 1.0f : 0.0f;
    m[12] = p.x, m[13] = p.y, m[14] = p.z;
  }
  void player_joint(std::int32_t joint, const NJS_VECTOR& p) {
    std::array<float, 16> m{};
    identity_at(m.data(), p);
    player_joints[joint] = m;
  }

  // The cast drops the signature, so the compiler cannot catch a mismatch: each lambda's
  // parameters and result must be exactly those the caller casts the slot back to. The unary plus
  // at the calls turns the lambda into the function pointer this cast needs.
  template <typename F>
  void put(int n, F f) {
    t.slot[n] = reinterpret_cast<void (*)()>(f);
  }
  template <typename F>
  void put_egg(int n, F f) {
    egg.slot[n] = reinterpret_cast<void (*)()>(f);
  }

  // The segment from a to b against the planes and boxes: the nearest hit.
  static bool line_test(const NJS_VECTOR& a, NJS_VECTOR& b, NJS_VECTOR& normal, ORVEK_WALL* wall) {
    // b is both the segment's end and the answer: a hit overwrites it with the hit point. On a
    // miss b, normal and wall keep their old contents.
    En06Rig& r = rig();
    ++r.lines;
    // Hit fractions run from 0 to 1, so 2 stands for no hit yet and loses to any real one.
    double best = 2.0;
    NJS_VECTOR hit{}, n{};
    ORVEK_WALL rec{};
    const double d[3] = {double(b.x) - a.x, double(b.y) - a.y, double(b.z) - a.z};
    for (const En06Plane& p : r.planes) {
      const double da = (double(a.x) - p.point.x) * p.normal.x + (double(a.y) - p.point.y) * p.normal.y +
                        (double(a.z) - p.point.z) * p.normal.z;
      const double db = (double(b.x) - p.point.x) * p.normal.x + (double(b.y) - p.point.y) * p.normal.y +
                        (double(b.z) - p.point.z) * p.normal.z;
      // Only a crossing from front to back counts. A start lying on the plane hits at fraction 0,
      // while an end lying exactly on it misses. The test also keeps the divisor positive:
      // distances 8 and -2 give 8 / 10, a hit at 0.8.
      if (!(da >= 0 && db < 0)) continue;
      const double s = da / (da - db);
      // The strict comparison keeps the earlier plane on a tie, and a box at the same distance
      // does not replace a plane either.
      if (s < best) {
        best = s;
        hit = {float(a.x + s * d[0]), float(a.y + s * d[1]), float(a.z + s * d[2])};
        n = p.normal;
        rec = {};
        rec.flags = p.flags;
        rec.shape = p.shape;
        rec.y = p.base;
        rec.height = p.height;
      }
    }
    // Clips the segment against the box's three pairs of faces: t0 is the latest entry, t1 the
    // earliest exit, and the box is missed once t0 passes t1.
    for (const BoxWall& box : r.boxes) {
      const double lo[3] = {box.lo.x, box.lo.y, box.lo.z}, hi[3] = {box.hi.x, box.hi.y, box.hi.z};
      const double o[3] = {a.x, a.y, a.z};
      double t0 = 0, t1 = 1;
      int axis = -1;
      double sign = 0;
      bool miss = false;
      for (int k = 0; k < 3 && !miss; ++k) {
        // A segment parallel to these faces never crosses them, so it only has to lie between
        // them; dividing by its near-zero length would be meaningless.
        if (std::fabs(d[k]) < 1e-12) {
          if (o[k] < lo[k] || o[k] > hi[k]) miss = true;
          continue;
        }
        double ta = (lo[k] - o[k]) / d[k], tb = (hi[k] - o[k]) / d[k];
        // Moving up the axis enters through the low face, whose normal points down it; the swap
        // handles the opposite direction. From x -5 to 5 against a box from 2 to 4, the entry is
        // 0.7, the exit 0.9 and the normal -x.
        double sg = -1;
        if (ta > tb) std::swap(ta, tb), sg = 1;
        if (ta > t0) t0 = ta, axis = k, sign = sg;
        t1 = std::min(t1, tb);
        if (t0 > t1) miss = true;
      }
      // The axis is still -1 when no entry lies beyond the start, so a segment that begins inside
      // the box or on the face it enters by reports no hit.
      if (miss || axis < 0 || t0 >= best) continue;
      best = t0;
      hit = {float(a.x + t0 * d[0]), float(a.y + t0 * d[1]), float(a.z + t0 * d[2])};
      n = {axis == 0 ? float(sign) : 0.0f, axis == 1 ? float(sign) : 0.0f, axis == 2 ? float(sign) : 0.0f};
      rec = {};
      rec.flags = r.box_flags;
      rec.shape = 0;
      rec.y = box.lo.y;
      rec.height = box.hi.y - box.lo.y;
    }
    if (best > 1.0) return false;
    b = hit;
    normal = n;
    if (wall) *wall = rec;
    return true;
  }

  void fill_work_slots() {
    // The generator keeps all 32 bits of state and returns the low 31, so the result is never
    // negative: seed 1 yields 1103527590. Otherwise the scripted values are used up in order, and
    // an empty queue gives 0.
    d.work.random = [] {
      En06Rig& r = rig();
      if (r.use_lcg) {
        r.lcg = r.lcg * 1103515245u + 12345u;
        return static_cast<std::int32_t>(r.lcg & 0x7fffffffu);
      }
      if (r.d.randoms.empty()) return 0;
      const std::int32_t v = r.d.randoms.front();
      r.d.randoms.pop_front();
      return v;
    };
    d.work.gkCollisionCheckLine = [](std::int32_t, const NJS_VECTOR* a, NJS_VECTOR* b, NJS_VECTOR* n,
                                     std::uint32_t, std::int32_t, ORVEK_WALL* wall, std::int32_t*) -> std::int32_t {
      return line_test(*a, *b, *n, wall) ? 1 : 0;
    };
    d.work.motion_frames = [](ORVEK_ENEMY_WORK*, std::int32_t motion) -> std::int32_t {
      const auto f = rig().frames.find(motion);
      return f != rig().frames.end() ? f->second : 30;
    };
    d.work.motion_channels = [](ORVEK_ENEMY_WORK*, std::int32_t) -> std::int32_t { return 23; };
    d.work.motion_second_key = [](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, NJS_VECTOR* out) -> std::int32_t {
      *out = {0, 0, 0};
      return 1;
    };
    d.work.motion_root_key = [](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, NJS_VECTOR* out) -> std::int32_t {
      *out = {0, 0, 0};
      return 1;
    };
    d.work.window_node_position = [](ORVEK_ENEMY_WORK*, NJS_VECTOR* out) -> std::int32_t {
      *out = {0, 0, 0};
      return 1;
    };
    d.work.control_matrix = [](ORVEK_ENEMY_WORK* of, std::int32_t, float* m) -> std::int32_t {
      identity_at(m, {of->px, of->py, of->pz});
      return 1;
    };
    d.work.node_hide = [](ORVEK_ENEMY_WORK*, std::int32_t node, std::int32_t on) { rig().hides.emplace_back(node, on); };
    d.work.effect_slot_start = [](const std::uint8_t*, void*, std::int32_t, float, float, float) -> std::int32_t {
      return 5;
    };
    d.work.effect_model_version = [](std::int32_t, std::int32_t) {};
    d.work.gkEne_Event = [](ORVEK_ENEMY_WORK*) { ++rig().events; };
    d.work.vibration = [](std::int32_t a, std::int32_t b) -> std::int32_t {
      rig().vibrations.emplace_back(a, b);
      return 1;
    };
    d.work.enemy_player_push = [](ORVEK_ENEMY_WORK*) -> std::int32_t { return 1; };
    d.work.gkEne03_Collision = [](ORVEK_ENEMY_WORK*) -> std::int32_t { return 0; };
    d.work.gkEne_SetWeponAtr = [](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, float) {};
    d.work.gkEne_BloodPool = [](ORVEK_ENEMY_WORK*, const NJS_VECTOR*, std::int32_t, const void*) { ++rig().pools; };
    d.work.gkEne_SetBloodEffect4 = [](const NJS_VECTOR*, const NJS_VECTOR*, std::int32_t, std::int32_t,
                                      std::int32_t) { ++rig().blood4; };
    d.work.player_status_code = [] { return rig().struggle; };
    // Without an override every joint sits 10 above the player's position, unrotated.
    d.work.player_node_matrix = [](std::int32_t joint, float* m) -> std::int32_t {
      const auto f = rig().player_joints.find(joint);
      if (f != rig().player_joints.end()) {
        std::memcpy(m, f->second.data(), 64);
        return 1;
      }
      const ORVEK_ENEMY_PLAYER& p = rig().d.player;
      identity_at(m, {p.px, p.py + 10.0f, p.pz});
      return 1;
    };
    // The box grows by the radius in x and z only, so its corners stay square and the height must
    // lie within the box itself.
    d.work.wall_in_way = [](const NJS_VECTOR* p, std::uint32_t, float radius, float) -> std::int32_t {
      for (const BoxWall& b : rig().boxes)
        if (p->x >= b.lo.x - radius && p->x <= b.hi.x + radius && p->z >= b.lo.z - radius &&
            p->z <= b.hi.z + radius && p->y >= b.lo.y && p->y <= b.hi.y)
          return 1;
      return 0;
    };
    d.shared.default_wall_height = [] { return 40.0f; };
    // The motion plays on by its rate and wraps at its frame count.
    d.work.gkSetMotion = [](ORVEK_ENEMY_WORK* work, std::int32_t step, std::int32_t) -> std::int32_t {
      const auto f = rig().frames.find(work->mtn_no);
      // frm_no counts 65536 to a frame. With the default 30 frames, frame 29.5 plus a step of
      // 65536 passes the end and lands on 0.5, returning -1.
      const std::int64_t end = std::int64_t{f != rig().frames.end() ? f->second : 30} * 65536;
      // The sum is taken in 64 bits so it cannot overflow before wrapping. The length is added or
      // taken off only once, so a step has to be shorter than the motion; a length of 0 never
      // wraps.
      std::int64_t frame = std::int64_t{work->frm_no} + step;
      std::int32_t wrapped = 0;
      if (end > 0 && frame >= end) frame -= end, wrapped = -1;
      if (end > 0 && frame < 0) frame += end, wrapped = -1;
      work->frm_no = static_cast<std::int32_t>(frame);
      return wrapped;
    };
  }

  void fill_module() {
    put(0, +[](ORVEK_ENEMY_WORK*, const ORVEK_ENEMY_SPAWN* s) -> ORVEK_ENEMY_WORK* {
      En06Rig& r = rig();
      r.calls.push_back(0);
      r.spawns.push_back(*s);
      // The request is already logged at this point. The count includes the first creature and
      // works no longer live, since none are removed, so a capacity of 1 refuses every spawn.
      if (static_cast<std::int32_t>(r.works.size()) >= r.capacity) return nullptr;
      ORVEK_ENEMY_WORK* c = r.add_work(s->id, s->flg);
      c->type = s->type;
      return c;
    });
    put(1, +[](std::int32_t id, ORVEK_ENEMY_ROUTINE routine) {
      rig().calls.push_back(1);
      rig().call_funcs.emplace_back(id, routine);
    });
    put(2, +[](ORVEK_ENEMY_WORK*, std::uint32_t, std::uint32_t) -> std::int32_t { return rig().calls.push_back(2), 1; });
    // The call is recorded whatever the part; only the result tells that parts 0 to 22 exist.
    put(3, +[](ORVEK_ENEMY_WORK*, std::int32_t part, std::uint32_t bits) -> std::int32_t {
      rig().calls.push_back(3);
      rig().part_flags.emplace_back(part, bits);
      return part >= 0 && part < 23;
    });
    // The matrix is filled even for a joint outside 0 to 22, where the result is 0.
    put(4, +[](ORVEK_ENEMY_WORK* of, std::int32_t joint, float* m) -> std::int32_t {
      rig().calls.push_back(4);
      const auto f = rig().joints.find({of, joint});
      if (f != rig().joints.end())
        std::memcpy(m, f->second.data(), 64);
      else
        identity_at(m, {of->px, of->py, of->pz});
      return joint >= 0 && joint < 23;
    });
    put(5, +[](ORVEK_ENEMY_WORK* of, std::int32_t joint, const float* m) -> std::int32_t {
      rig().calls.push_back(5);
      std::array<float, 16> copy{};
      std::memcpy(copy.data(), m, 64);
      rig().joints[{of, joint}] = copy;
      return joint >= 0 && joint < 23;
    });
    // The value travels as the bit pattern of a float in an integer, hence the byte copies instead
    // of a conversion. A negative slot changes nothing.
    put(6, +[](std::int32_t slot, std::int32_t* value, std::int32_t set) -> std::int32_t {
      rig().calls.push_back(6);
      if (slot < 0) return 0;
      if (set)
        std::memcpy(&rig().shadow_scale, value, 4);
      else
        std::memcpy(value, &rig().shadow_scale, 4);
      return 1;
    });
    put(7, +[](std::int32_t id, std::uint32_t flg, std::int32_t type, const NJS_VECTOR* at, const NJS_VECTOR* scale,
               std::int32_t angle) -> std::int32_t {
      rig().calls.push_back(7);
      rig().effects.push_back({id, flg, type, *at, *scale, angle});
      // Returns the new record's index, so the first effect gets 0.
      return static_cast<std::int32_t>(rig().effects.size()) - 1;
    });
    put(8, +[](std::int32_t, ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t) { rig().calls.push_back(8); });
    put(9, +[](NJS_VECTOR*, float, float) -> std::int32_t {
      rig().calls.push_back(9);
      ++rig().wall_checks;
      return 0;
    });
    put(10, +[](ORVEK_ENEMY_WORK*, std::uint32_t colour) {
      rig().calls.push_back(10);
      rig().colours.push_back(colour);
    });
  }

  void fill_egg_module() {
    put_egg(0, +[]() -> std::int32_t { return static_cast<std::int32_t>(rig().floors.size()); });
    put_egg(1, +[](std::int32_t i, ORVEK_WALL* out) -> std::int32_t {
      // An index out of range leaves the caller's record untouched.
      if (i < 0 || static_cast<std::size_t>(i) >= rig().floors.size()) return 0;
      *out = rig().floors[static_cast<std::size_t>(i)];
      return 1;
    });
    // The log keeps the full value, while the floor stores its low 8 bits: 256 is logged as 256
    // and stored as 0. Writes to unknown indices are logged only.
    put_egg(2, +[](std::int32_t i, std::int32_t v) {
      rig().prm2_writes.emplace_back(i, v);
      if (i >= 0 && static_cast<std::size_t>(i) < rig().floors.size())
        rig().floors[static_cast<std::size_t>(i)].group2 = static_cast<std::uint8_t>(v);
    });
    put_egg(3, +[](ORVEK_ENEMY_WORK*) -> std::int32_t { return rig().calls.push_back(103), 1; });
    // The argument is folded into the number, so a call with 2 is logged as 124 and count(104)
    // finds only calls with 0.
    put_egg(4, +[](ORVEK_ENEMY_WORK*, std::int32_t m) -> std::int32_t { return rig().calls.push_back(104 + 10 * m), 1; });
    put_egg(5, +[](std::int32_t, std::int32_t, std::int32_t) -> std::int32_t { return rig().calls.push_back(105), 1; });
    // Changes the work as well as logging the call, so the routine goes on with no linked work and
    // lk_pl at 1.
    put_egg(6, +[](ORVEK_ENEMY_WORK* work) {
      rig().calls.push_back(106);
      work->lkwkp = nullptr;
      work->lk_pl = 1;
    });
    put_egg(7, +[](std::int32_t a, std::int32_t b, const NJS_VECTOR*, std::int32_t, const NJS_VECTOR*) -> std::int32_t {
      rig().player_bloods.push_back({a, b});
      return 1;
    });
  }

  // An egg area: kind 2, prm0 27 and the given prm1 and prm2.
  void egg_area(float x, float z, float size, std::uint8_t prm1, std::uint8_t prm2 = 0, std::uint8_t prm0 = 27) {
    // The 2 goes into shape, while the field named kind takes prm0. prm1 and prm2 land in group1
    // and group2, the latter being the byte that egg slot 2 rewrites.
    ORVEK_WALL a{};
    a.flags = 1;
    a.shape = 2;
    a.x = x;
    a.z = z;
    a.width = a.depth = size;
    a.kind = prm0;
    a.group1 = prm1;
    a.group2 = prm2;
    floors.push_back(a);
  }

  int count(int slot) const { return static_cast<int>(std::count(calls.begin(), calls.end(), slot)); }
  // Counts live works only, so one whose 0x1 flag was cleared drops out although it stays in the
  // deque.
  std::size_t id_count(std::uint16_t id) const {
    std::size_t n = 0;
    for (const ORVEK_ENEMY_WORK& o : works) n += o.id == id && (o.flg & 0x1);
    return n;
  }
  // Matches a whole report exactly, not a part of one.
  bool reported(const std::string& text) const {
    for (const std::string& s : d.all_reports())
      if (s == text) return true;
    return false;
  }
};

}  // namespace enemy_test
