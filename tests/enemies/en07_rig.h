/*
 * Puts family 07 and 08 works into a small scripted world, so that a test can run them tick by
 * tick and read back what they did. The constructor registers the rig as `current` and fills the
 * service table with lambdas that have no captures and reach the rig's members through rig(). A
 * test sets inputs such as frames, ceiling, levers and joints, calls tick(), then reads the
 * recorders or the work itself. Works added later share the same service table, so a slot changed
 * in d.work changes for them all.
 */
#pragma once
// Families 07 and 08 on the service double: works in the double's list, a
// room of a floor face (kind 7, y 0, normal up) and a ceiling face (kind 7
// seen from below at `ceiling`, normal down) that the line slot meets, wall
// boxes for the wall-type slot, motions of `frames` frames that the motion
// slot plays (frm_no steps by the rate and wraps), player joints at scripted
// matrices and recorders for the effect, pool and vibration slots.
#include <array>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>
#include <vector>

#include "assets/matrix.h"
#include "enemies/en07.h"
#include "enemies/en08.h"
#include "service_double.h"

namespace enemy_test {

struct En07Rig {
  // The slot lambdas hold no state, so this pointer is their way back to the rig. One rig may live
  // at a time: a second would take over the slots of the first, and its destructor would leave
  // both without a rig.
  static inline En07Rig* current = nullptr;
  ServiceDouble d;
  // A deque, because w and the double's list keep pointers to the works, and adding at the end of
  // a deque does not move the elements already there.
  std::deque<ORVEK_ENEMY_WORK> works;
  ORVEK_ENEMY_WORK* w = nullptr;

  std::map<std::int32_t, std::int32_t> frames;  // by motion; others 20
  std::int32_t player_motion_frames = 30;
  float ceiling = 30.0f;                        // <= 0: no ceiling
  std::uint32_t ceiling_shape = 7, ceiling_attribute = 0;
  bool sight_blocked = false;                   // every line toward the player hits
  std::uint32_t cb_flg = 0;
  std::vector<std::uint32_t> rm_or;
  std::deque<std::int32_t> levers;              // slot 57, 0 when empty
  std::vector<std::array<float, 16>> joints;    // the player's joint matrices
  std::vector<std::pair<std::int32_t, std::int32_t>> hides, vibrations;
  std::vector<std::array<float, 7>> blood4;     // point, direction, life
  std::int32_t bursts = 0, minces = 0, pools = 0, acids = 0;
  std::vector<std::pair<float, std::int32_t>> fires;  // size, life
  orvek::NJS_VECTOR root_object{};

  En07Rig() {
    current = this;
    w = add_work(7);
    d.serve_family_rig(120);
    d.root_keys.assign(64, orvek::NJS_VECTOR{});
    joints.assign(16, std::array<float, 16>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    d.work.motion_frames = [](ORVEK_ENEMY_WORK*, std::int32_t m) { return rig().frames_of(m); };
    d.work.motion_channels = [](ORVEK_ENEMY_WORK*, std::int32_t) { return 14; };
    // frm_no counts in 1/65536 of a frame. In a motion of 20 frames the end is 1310720: a step of
    // 65536 from frame 19 reaches it, goes back to frame 0 and answers 1. Running below 0 answers
    // -1, and a step inside the motion 0.
    d.work.gkSetMotion = [](ORVEK_ENEMY_WORK* w, std::int32_t step, std::int32_t) {
      const std::int32_t end = rig().frames_of(w->mtn_no) * 65536;
      // Without this a motion of no frames would answer a wrap, with nothing taken off frm_no.
      if (end <= 0) return 0;
      w->frm_no += step;
      if (w->frm_no >= end) {
        w->frm_no -= end;
        return 1;
      }
      if (w->frm_no < 0) {
        w->frm_no += end;
        return -1;
      }
      return 0;
    };
    d.work.motion_second_key = [](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, orvek::NJS_VECTOR* out) {
      *out = {};
      return 1;
    };
    d.work.window_node_position = [](ORVEK_ENEMY_WORK*, orvek::NJS_VECTOR* out) {
      *out = rig().root_object;
      return 1;
    };
    d.work.node_hide = [](ORVEK_ENEMY_WORK*, std::int32_t node, std::int32_t on) {
      rig().hides.emplace_back(node, on);
    };
    // Answers as if effect slot 4 had been granted; one of the text cases swaps in -1 to play an
    // exhausted pool.
    d.work.effect_slot_start = [](const std::uint8_t*, void*, std::int32_t, float, float, float) { return 4; };
    d.work.effect_model_version = [](std::int32_t, std::int32_t) {};
    d.work.system_flags = [](std::int32_t bank) { return bank == 0 ? rig().cb_flg : 0u; };
    d.work.system_flags_or = [](std::int32_t bank, std::uint32_t bits) {
      if (bank == 1) rig().rm_or.push_back(bits);
    };
    d.work.ground_position = [](const orvek::NJS_VECTOR*) { return 0.0f; };
    d.work.enemy_player_push = [](ORVEK_ENEMY_WORK*) { return 1; };
    d.work.enemy_push_apart = [](ORVEK_ENEMY_WORK*) { return 1; };
    d.work.gkEne03_Collision = [](ORVEK_ENEMY_WORK*) { return 0; };
    d.work.gkEne_SetWeponAtr = [](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, float) {};
    d.work.gkEne_Event = [](ORVEK_ENEMY_WORK*) {};
    d.work.vibration = [](std::int32_t a, std::int32_t b) {
      rig().vibrations.emplace_back(a, b);
      return 1;
    };
    d.work.player_status_code = [] {
      // A call uses up one value, so a queue of 200 equal values scripts the same lever input for
      // 200 calls.
      auto& l = rig().levers;
      if (l.empty()) return 0;
      const std::int32_t v = l.front();
      l.pop_front();
      return v;
    };
    d.work.player_node_matrix = [](std::int32_t node, float* m) {
      if (node < 0 || node >= static_cast<std::int32_t>(rig().joints.size())) return 0;
      std::memcpy(m, rig().joints[static_cast<std::size_t>(node)].data(), 64);
      return 1;
    };
    d.work.player_node_point = [](std::int32_t node, const orvek::NJS_VECTOR* p, orvek::NJS_VECTOR* out) {
      if (node < 0 || node >= static_cast<std::int32_t>(rig().joints.size())) return 0;
      orvek::njCalcPoint(rig().joints[static_cast<std::size_t>(node)].data(), *p, *out);
      return 1;
    };
    d.work.motion_frame_count = [](std::int32_t, std::int32_t) { return rig().player_motion_frames; };
    d.work.gkEne_SetBloodEffect4 = [](const orvek::NJS_VECTOR* p, const orvek::NJS_VECTOR* v, std::int32_t,
                                      std::int32_t life, std::int32_t) {
      rig().blood4.push_back({p->x, p->y, p->z, v->x, v->y, v->z, static_cast<float>(life)});
    };
    d.work.gkEne_SetBloodEffectBurst = [](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, const orvek::NJS_VECTOR*,
                                          std::int32_t) { ++rig().bursts; };
    d.work.gkEne_SetMinceEffect = [](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t) { ++rig().minces; };
    d.work.gkEne_SetFireEffect = [](ORVEK_ENEMY_WORK*, std::int32_t, const orvek::NJS_VECTOR*, float s,
                                    std::int32_t life) { rig().fires.emplace_back(s, life); };
    d.work.gkEne_SetAcidEffect = [](ORVEK_ENEMY_WORK*, std::int32_t, const orvek::NJS_VECTOR*, float) {
      ++rig().acids;
    };
    d.work.gkEne_BloodPool = [](ORVEK_ENEMY_WORK*, const orvek::NJS_VECTOR*, std::int32_t, const void*) {
      ++rig().pools;
    };
    // The floor at y 0 and the ceiling; a line toward the player hits when
    // the sight is blocked.
    d.work.gkCollisionCheckLine = [](std::int32_t, const orvek::NJS_VECTOR* from, orvek::NJS_VECTOR* to,
                                     orvek::NJS_VECTOR* n, std::uint32_t, std::int32_t, ORVEK_WALL* face,
                                     std::int32_t* number) -> std::int32_t {
      En07Rig& r = rig();
      const auto& p = r.d.player;
      // The sight line is recognised by an end that is exactly the player's position. A blocked
      // one stops at its own start, and normal, face and number stay unwritten.
      if (r.sight_blocked && to->x == p.px && to->y == p.py && to->z == p.pz) {
        *to = *from;
        return 1;
      }
      // A line hits the floor when it starts on or above it and ends below, and the ceiling the
      // other way round; ending exactly on a face is no hit.
      const bool down = from->y >= 0 && to->y < 0;
      const bool up = r.ceiling > 0 && from->y <= r.ceiling && to->y > r.ceiling;
      if (!down && !up) return 0;
      const float at = down ? 0.0f : r.ceiling;
      // The share of the way to the face: from y 20 to y 30 with the ceiling at 25 it is (20 - 25)
      // / (20 - 30) = 0.5, so x and z stop halfway too.
      const float t = from->y == to->y ? 0.0f : (from->y - at) / (from->y - to->y);
      *to = {from->x + (to->x - from->x) * t, at, from->z + (to->z - from->z) * t};
      if (n) *n = {0, down ? 1.0f : -1.0f, 0};
      // The height of -10 runs down from the y field. A ceiling at 30 is therefore a box from 40
      // down to 30, whose underside is the face that was met.
      if (face) {
        *face = ORVEK_WALL{1, down ? 7u : r.ceiling_shape, down ? 0u : r.ceiling_attribute, 0,
                           -500, down ? 0.0f : r.ceiling + 10.0f, -500, 1000, -10.0f, 1000, 0, 0, 0, 0, 0};
      }
      if (number) *number = down ? 1 : 2;
      return 1;
    };
    // The player stands 8 ahead (-z) of the work's spawn, facing it, armed
    // with the handgun (weapon 2).
    d.player.pz = -8.0f;
    d.player.ay = 0;
    d.player.hp = 200;
    // State 1 is the free player: the tests expect 4 here during a grab and 1 again after the
    // release.
    d.player.mode0 = 1;
    d.player.word_104 = 2;
  }
  ~En07Rig() { current = nullptr; }
  static En07Rig& rig() { return *current; }

  std::int32_t frames_of(std::int32_t m) const {
    const auto f = frames.find(m);
    return f == frames.end() ? 20 : f->second;
  }

  ORVEK_ENEMY_WORK* add_work(std::uint16_t id) {
    ORVEK_ENEMY_WORK* work = &works.emplace_back();
    work->id = id;
    work->flg = 0x1;
    work->svc = &d.work;
    d.list.push_back(work);
    return work;
  }

  // One tick of a work as the dispatcher runs it: the old pose, then the routine.
  void tick(ORVEK_ENEMY_WORK* work) {
    d.current_slot = static_cast<std::int32_t>(work - &works.front());
    // The work's place in the list is its slot number, which a grab leader is expected to leave in
    // the shared record, so it must be right before the routine runs.
    for (std::size_t i = 0; i < d.list.size(); ++i)
      if (d.list[i] == work) d.current_slot = static_cast<std::int32_t>(i);
    work->opx = work->px, work->opy = work->py, work->opz = work->pz;
    if (work->id == 8)
      gkEne08(work);
    else
      gkEne07(work);
  }
  void tick() { tick(w); }

  // Use it only after the first tick has given the work its record: the pointer is followed
  // without a test.
  ORVEK_EN07& e(ORVEK_ENEMY_WORK* work = nullptr) { return *static_cast<ORVEK_EN07*>((work ? work : w)->exp0); }
  // Read through the first work, yet it serves the whole swarm, because later spawns are expected
  // to take over the same record.
  ORVEK_EN07_SHARED& s() { return *static_cast<ORVEK_EN07_SHARED*>(w->exp1); }
  bool said(const char* text) const { return reported(d).count(text) != 0; }
};

}  // namespace enemy_test
