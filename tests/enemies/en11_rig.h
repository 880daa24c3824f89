/*
 * Builds a scene in which family 11 code can run and leaves what it did open to inspection. The
 * constructor fills the work services and the module table with lambdas that answer from the rig's
 * own containers and record requests, flag changes and sounds there. A test adds boxes, joints or
 * flags, takes a work from work(), inits it, and reads the outcome through ext, light_of, pan and
 * tilt. Rig and work must both stay in place meanwhile, since services and angles are tied to
 * their addresses.
 */
#pragma once
// Family 11 on the doubles, for the tests and the probe: the module table's
// lights (by effect slot), node angles and node flags, and a room of
// axis-aligned boxes that the line test (slot 5) and the body collision
// (slot 14, which does nothing) see. The ground height is 0.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "bridge/module_service_tables.h"
#include "bridge/orvek_wall.h"
#include "enemies/en11.h"
#include "enemies/module_bindings.h"
#include "service_double.h"

namespace en11_test {

using orvek::NJS_VECTOR;

// lo must not exceed hi on any axis, or a segment parallel to that axis's faces can never be
// inside.
struct Box {
  NJS_VECTOR lo, hi;
};

struct En11Rig {
  // The rig built last; the lambdas capture nothing and find their state through it.
  static inline En11Rig* current = nullptr;
  enemy_test::ServiceDouble d;
  ORVEK_EN11_SERVICES table{};
  std::vector<Box> boxes;
  std::map<std::int32_t, ORVEK_EN11_LIGHT> lights;  // by effect slot
  std::int32_t next_light = 3;
  std::int32_t refused_lights = 0;                  // the next n starts answer -1
  std::vector<ORVEK_EN11_EFFECT_REQUEST> requests;
  // Keyed by the work's address and the node, so a copied work starts with no angles of its own.
  std::map<std::pair<const ORVEK_ENEMY_WORK*, std::int32_t>, std::array<std::int32_t, 3>> angles;
  std::vector<std::array<std::int32_t, 4>> node_flags;  // work slot, node, set, clear
  std::vector<std::pair<std::int32_t, std::uint32_t>> cleared;  // flags clear (selector, mask)
  // One word per selector; the lambdas mask the selector with 3 to stay inside the array.
  std::uint32_t flags[4] = {};
  std::vector<std::int32_t> pans;  // slot 7's sounds
  bool loop_playing = false;
  std::vector<std::array<float, 16>> joints;  // slot 25's answers by joint

  static En11Rig& rig() { return *current; }

  // The first box a segment enters: the entry point and the box; -1 none.
  int hit(const NJS_VECTOR& a, const NJS_VECTOR& b, float& t_hit) const {
    int found = -1;
    // Any entry lies between 0 and 1, so 2 loses to the first box that is hit.
    t_hit = 2.0f;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      const float from[3] = {a.x, a.y, a.z}, to[3] = {b.x, b.y, b.z};
      const float lo[3] = {boxes[i].lo.x, boxes[i].lo.y, boxes[i].lo.z};
      const float hi[3] = {boxes[i].hi.x, boxes[i].hi.y, boxes[i].hi.z};
      // The part of the segment still inside every axis range checked so far, narrowed axis by
      // axis. From z 0 to -10 against a box from -6 to -4, the z axis leaves 0.4 to 0.6, so the
      // entry is at z -4. A start inside the box gives 0.
      float t0 = 0.0f, t1 = 1.0f;
      bool miss = false;
      for (int k = 0; k < 3 && !miss; ++k) {
        const float dk = to[k] - from[k];
        // With no movement along this axis the division would blow up; the segment then either
        // lies between the two faces all the way or misses.
        if (std::fabs(dk) < 1e-12f) {
          if (from[k] < lo[k] || from[k] > hi[k]) miss = true;
          continue;
        }
        float ta = (lo[k] - from[k]) / dk, tb = (hi[k] - from[k]) / dk;
        // Going in the negative direction meets the hi face first, so the two are put in order.
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) miss = true;
      }
      // The strict comparison keeps the earlier box when two are entered at the same point.
      if (!miss && t0 < t_hit) {
        t_hit = t0;
        found = static_cast<int>(i);
      }
    }
    return found;
  }

  En11Rig() {
    current = this;
    d.serve_family_rig(164);
    d.player = {};
    d.player.py = 0.0f;
    d.work.gkCollisionCheckLine = [](std::int32_t, const NJS_VECTOR* from, NJS_VECTOR* to, NJS_VECTOR*,
                                     std::uint32_t, std::int32_t, ORVEK_WALL* wall, std::int32_t* number) {
      float t = 0;
      // On a hit, the end point is overwritten with the entry point; on a miss it stays as it was.
      // The wall and the number are filled only if asked for.
      const int i = rig().hit(*from, *to, t);
      if (i < 0) return 0;
      *to = {from->x + t * (to->x - from->x), from->y + t * (to->y - from->y), from->z + t * (to->z - from->z)};
      const Box& b = rig().boxes[static_cast<std::size_t>(i)];
      if (wall) {
        *wall = ORVEK_WALL{};
        wall->flags = 1;
        wall->x = b.lo.x, wall->y = b.lo.y, wall->z = b.lo.z;
        wall->width = b.hi.x - b.lo.x, wall->height = b.hi.y - b.lo.y, wall->depth = b.hi.z - b.lo.z;
      }
      // Numbers count from 1, so box 0 is reported as 1.
      if (number) *number = i + 1;
      return 1;
    };
    d.work.ground_position = [](const NJS_VECTOR*) { return 0.0f; };
    d.work.gkEne03_Collision = [](ORVEK_ENEMY_WORK*) { return 0; };
    d.work.system_flags = [](std::int32_t s) { return rig().flags[s & 3]; };
    d.work.system_flags_or = [](std::int32_t s, std::uint32_t bits) { rig().flags[s & 3] |= bits; };
    d.work.enemy_se_playing = [](std::int32_t, std::int32_t) { return rig().loop_playing ? 1 : 0; };
    d.work.control_matrix = [](ORVEK_ENEMY_WORK*, std::int32_t joint, float* m) {
      // A joint without an entry in joints answers 0 and leaves the matrix untouched.
      if (joint < 0 || static_cast<std::size_t>(joint) >= rig().joints.size()) return 0;
      std::memcpy(m, rig().joints[static_cast<std::size_t>(joint)].data(), 64);
      return 1;
    };
    // The table holds untyped function pointers, so each lambda's parameters and result must match
    // the type the caller casts the slot back to. The plus turns the lambda into a pointer that
    // can be cast.
    table.slot[0] = reinterpret_cast<void (*)()>(
        +[](std::int32_t s, std::uint32_t mask) { rig().cleared.emplace_back(s, mask); rig().flags[s & 3] &= ~mask; });
    table.slot[1] = reinterpret_cast<void (*)()>(+[](const void* request, ORVEK_ENEMY_WORK*) {
      // The request is copied and recorded before the refusal check, so refused starts show up in
      // requests too.
      ORVEK_EN11_EFFECT_REQUEST r;
      std::memcpy(&r, request, sizeof r);
      rig().requests.push_back(r);
      if (rig().refused_lights > 0) {
        --rig().refused_lights;
        return -1;
      }
      const std::int32_t slot = rig().next_light++;
      // A started light holds 0x1200 in its first field and zeros in the rest until slot 3 writes
      // it.
      rig().lights[slot] = ORVEK_EN11_LIGHT{0x1200u, 0, 0, 0};
      return slot;
    });
    table.slot[2] = reinterpret_cast<void (*)()>(+[](std::int32_t slot, void* out) {
      // Uses find, so asking for an unknown slot answers 0 and does not create a light.
      const auto it = rig().lights.find(slot);
      if (it == rig().lights.end()) return 0;
      std::memcpy(out, &it->second, sizeof it->second);
      return 1;
    });
    table.slot[3] = reinterpret_cast<void (*)()>(+[](std::int32_t slot, const void* in) {
      std::memcpy(&rig().lights[slot], in, sizeof(ORVEK_EN11_LIGHT));
    });
    table.slot[4] = reinterpret_cast<void (*)()>(+[](ORVEK_ENEMY_WORK* w, std::int32_t n, std::int32_t* out) {
      // A node that was never set reads as three zeros, because the map creates the entry on first
      // use.
      const auto& a = rig().angles[{w, n}];
      std::copy(a.begin(), a.end(), out);
      return 1;
    });
    table.slot[5] = reinterpret_cast<void (*)()>(+[](ORVEK_ENEMY_WORK* w, std::int32_t n, const std::int32_t* in) {
      std::copy(in, in + 3, rig().angles[{w, n}].begin());
      return 1;
    });
    table.slot[6] = reinterpret_cast<void (*)()>(
        +[](ORVEK_ENEMY_WORK* w, std::int32_t n, std::uint32_t set, std::uint32_t clear) {
          rig().node_flags.push_back(
              {w->slot, n, static_cast<std::int32_t>(set), static_cast<std::int32_t>(clear)});
          return 1;
        });
    table.slot[7] = reinterpret_cast<void (*)()>(
        +[](std::int32_t, const NJS_VECTOR*, std::int32_t sound) { rig().pans.push_back(sound); });
    // The services point at a member of this rig, which is why the destructor withdraws them.
    orvek_en11_set_services(&table);
  }
  ~En11Rig() {
    orvek_en11_set_services(nullptr);
    current = nullptr;
  }

  // A work of the type at the point, on the doubles.
  ORVEK_ENEMY_WORK work(std::uint16_t type, NJS_VECTOR at, std::int32_t ay = 0) {
    // exp0 stays null until an init sets it, so ext() gives nothing usable before. The work refers
    // to the rig's services and must not outlive it.
    ORVEK_ENEMY_WORK w{};
    w.id = 11;
    w.type = type;
    w.flg = 0x1;
    w.px = at.x, w.py = at.y, w.pz = at.z;
    w.ay = ay;
    w.svc = &d.work;
    return w;
  }
  static ORVEK_EN11* ext(ORVEK_ENEMY_WORK& w) { return static_cast<ORVEK_EN11*>(w.exp0); }
  // An unknown slot is created as a zeroed light here, so a check on a refused light reads zeros.
  ORVEK_EN11_LIGHT& light_of(ORVEK_ENEMY_WORK& w) { return lights[ext(w)->light_slot]; }
  // Pan is the second angle of node 2, and tilt the first angle of node 3.
  std::int32_t pan(ORVEK_ENEMY_WORK& w) { return angles[{&w, 2}][1]; }
  std::int32_t tilt(ORVEK_ENEMY_WORK& w) { return angles[{&w, 3}][0]; }
};

}  // namespace en11_test
