#pragma once
// Small helpers the enemy-01 damage, death and effect files share: the
// family words they name, random draws, the bound tables, the motion start
// on a work and its upper body, frame positions and the three ends of a
// damage state.
#include <bit>
#include <cstdint>

#include "bridge/en01_callbacks.h"
#include "enemies/en01.h"
#include "enemies/en01_binding.h"
#include "enemies/en01_callback_slots.h"
#include "enemies/en01_checks.h"
#include "enemies/en01_data.h"
#include "enemies/enemy_work.h"
#include "enemies/zonzon_report.h"

namespace en01_damage {

using en01::report;
using en01::set_turn_word;
using en01::turn_word;
using en01::upper_of;
using en01::wrap_add;
// The height a stair fall ends at.
inline float stair_height(const ORVEK_ENEMY_WORK* w) { return std::bit_cast<float>(w->family_144[1]); }
inline void set_stair_height(ORVEK_ENEMY_WORK* w, float v) { w->family_144[1] = std::bit_cast<std::uint32_t>(v); }

// A random number of the work's service; without it "rand" is reported and
// 0 used.
inline std::int32_t draw(const ORVEK_ENEMY_WORK* work) {
  if (const auto random = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::random)) return random();
  report(work, "rand");
  return 0;
}

// A draw scaled to [0, 1): the number times 2^-31.
inline float unit(const ORVEK_ENEMY_WORK* work) {
  return static_cast<float>(draw(work)) * 4.656612873077392578125e-10f;
}

// Table n of the bound data record, or null.
inline const void* data_table(std::int32_t n) {
  const ORVEK_EN01_DATA* data = orvek_en01_get_data();
  return data ? data->table[n] : nullptr;
}

// The whole frame of a 16.16 frame word.
inline std::int32_t frame_of(const ORVEK_ENEMY_WORK* w) { return w->frm_no / 65536; }

// The frame count of the work's current motion; without the service
// "mnwP[mtn_no].frm_num" is reported and 0 used.
inline std::int32_t frame_count(ORVEK_ENEMY_WORK* w) {
  if (const auto frames = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::motion_frames)) return frames(w, w->mtn_no);
  report(w, "mnwP[mtn_no].frm_num");
  return 0;
}
inline bool at_last_frame(ORVEK_ENEMY_WORK* w) { return frame_of(w) == frame_count(w) - 1; }
inline bool two_before_end(ORVEK_ENEMY_WORK* w) { return frame_of(w) == frame_count(w) - 2; }

// Starts motion m (from frame f, blend k) on one work: a motion already
// current keeps its frame. The root-translation bits of the record are
// cleared.
inline void start_one(ORVEK_ENEMY_WORK* w, std::int32_t m, std::int32_t k, std::int32_t f = 0) {
  w->mtn_add = 0x10000;
  if (w->mtn_no != m) {
    w->flg &= ~0x2040000u;
    w->mtn_no = m;
    w->frm_no = f * 65536;
    w->hokan_count = k;
    w->hokan_rate = 0;
    w->mtn_md = 0x20;
  }
  if (EN01_EXP0* e = gkEne01_GetExp0(w)) e->flag &= ~kEn01FlagRootMove;
}

// Starts m on the work and um on its upper body (when there is one).
inline void start_motion(ORVEK_ENEMY_WORK* w, std::int32_t m, std::int32_t um, std::int32_t k, std::int32_t f = 0,
                         std::int32_t uf = -1) {
  start_one(w, m, k, f);
  ORVEK_ENEMY_WORK* u = upper_of(w);
  if (!u) return;
  if (!gkEne01_GetExp0(u)) report(w, "en01:Oberkoerper ohne exp0");
  start_one(u, um, k, uf < 0 ? f : uf);
}

inline void set_modes(ORVEK_ENEMY_WORK* w, std::uint8_t m0, std::uint8_t m1, std::uint8_t m2, std::uint8_t m3) {
  w->mode0 = m0;
  w->mode1 = m1;
  w->mode2 = m2;
  w->mode3 = m3;
}

// The four mode bytes of a mode word, mode0 in the low byte.
inline void set_mode_word(ORVEK_ENEMY_WORK* w, std::uint32_t word) {
  set_modes(w, static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8),
            static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 24));
}

inline void copy_modes_to_upper(ORVEK_ENEMY_WORK* w) {
  if (ORVEK_ENEMY_WORK* u = upper_of(w)) set_modes(u, w->mode0, w->mode1, w->mode2, w->mode3);
}

// Lie down: the lie-and-rise state takes over.
inline void lie_down(ORVEK_ENEMY_WORK* w, EN01_EXP0* e) {
  w->mtn_add = 0;
  if (ORVEK_ENEMY_WORK* u = upper_of(w)) u->mtn_add = 0;
  set_modes(w, 1, 0, 4, 0);
  e->flag |= kEn01FlagBackToMove;
  e->flag2 |= 0x40u;
  copy_modes_to_upper(w);
}

// Die with the given mode1 and mode2.
inline void die(ORVEK_ENEMY_WORK* w, std::uint8_t m1, std::uint8_t m2) {
  w->mtn_add = 0;
  set_modes(w, 4, m1, m2, 0);
  copy_modes_to_upper(w);
}

// The record of a state's work, or null after the state's report.
inline EN01_EXP0* state_record(ORVEK_ENEMY_WORK* work, const char* text) {
  if (!work) return nullptr;
  EN01_EXP0* e = gkEne01_GetExp0(work);
  if (!e) report(work, text);
  return e;
}

// The main work a loose upper body belongs to, or null after the state's
// report.
inline ORVEK_ENEMY_WORK* main_of(ORVEK_ENEMY_WORK* work, const char* text) {
  if (!work->lkwkp) report(work, text);
  return work->lkwkp;
}

// Moves the work by its speed along the angle.
inline void move_along(ORVEK_ENEMY_WORK* w, std::int32_t angle) {
  if (const auto add = en01_callback(&ORVEK_EN01_CALLBACKS::gkAddSpeed))
    add(w, angle);
  else
    report(w, "gkAddSpeed");
}

// The motion's root carries the work and its upper body.
inline void root_on_both(ORVEK_ENEMY_WORK* w, EN01_EXP0* e) {
  e->flag = (e->flag & ~0x2000000u) | 0x1000000u;
  if (ORVEK_ENEMY_WORK* u = upper_of(w))
    if (EN01_EXP0* ue = gkEne01_GetExp0(u)) ue->flag = (ue->flag & ~0x2000000u) | 0x1000000u;
}

// Holds the motion of the work and its upper body.
inline void still_on_both(ORVEK_ENEMY_WORK* w) {
  w->mtn_add = 0;
  if (ORVEK_ENEMY_WORK* u = upper_of(w)) u->mtn_add = 0;
}

// Joint n's matrix of the work's model; false without the service or the
// joint.
inline bool joint_matrix(ORVEK_ENEMY_WORK* w, std::int32_t joint, float* m) {
  const auto read = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::control_matrix);
  return read && read(w, joint, m);
}

// The torso of a body cut in two: the lower half loses its shadow joint
// and its torso, and its upper body goes into the loose state mode2.
inline void sever_torso(ORVEK_ENEMY_WORK* w, EN01_EXP0* e, std::uint8_t upper_mode2, const char* upper_text) {
  report(w, e->shadow_no < 0 ? "en01:Schattenslot -1 (en01:8878)" : "eff[shadow_slot].jno[3] = -1 (en01:8878)");
  w->flg &= ~0x8u;
  e->flag = (e->flag & ~0xAu) | 0x40000005u;
  e->torso_dam = -1;
  if (ORVEK_ENEMY_WORK* u = upper_of(w)) {
    u->mode2 = upper_mode2;
    u->mode3 = 0;
    if (EN01_EXP0* ue = gkEne01_GetExp0(u))
      ue->flag |= kEn01FlagDamage0509;
    else
      report(w, upper_text);
  }
}

// The dead end of a state without a frame of its own: death state 2.
inline void dead_without_motion(ORVEK_ENEMY_WORK* w) {
  w->mode0 = 4;
  w->mode1 = 0;
  w->mode2 = 2;
  w->mode3 = 0;
  w->mtn_add = 0;
}

// The lower half of a cut body lies dead two frames before its motion ends.
inline void lower_half_end(ORVEK_ENEMY_WORK* w) {
  if (!two_before_end(w)) return;
  w->hp = -1;
  dead_without_motion(w);
}

// A loose upper body takes the main work's place and its own flags.
inline void take_main_place(ORVEK_ENEMY_WORK* w, EN01_EXP0* e, const ORVEK_ENEMY_WORK* main) {
  w->flg = (w->flg & ~0x80u) | 0x28u;
  w->stflg &= ~0x8u;
  w->px = main->px;
  w->py = main->py;
  w->pz = main->pz;
  w->ay = main->ay;
  e->torso_dam = -1;
  e->flag = (e->flag & ~0xBu) | 0x4u;
}

// A loose upper body that has fallen stands where its waist joint lies.
inline void stand_on_waist(ORVEK_ENEMY_WORK* w) {
  float m[16];
  if (joint_matrix(w, 8, m)) {
    w->px = m[12];
    w->pz = m[14];
  } else {
    report(w, "mlwP->owP[joint].mtx");
  }
}

// The after-fall pause of a loose upper body: ct0 runs out, then it dies or
// crawls on its arms.
inline void torso_wait(ORVEK_ENEMY_WORK* w, EN01_EXP0* e) {
  if (w->ct0 != 0) {
    w->ct0 = wrap_add(w->ct0, -1);
    return;
  }
  w->mode3 = 0;
  if (w->hp < 0) {
    w->mode0 = 4;
    w->mode1 = 0;
    w->mode2 = 2;
    return;
  }
  w->mode0 = 1;
  w->mode1 = 1;
  w->mode2 = 3;
  w->type = 2;
  e->flag = (e->flag & ~0xBu) | 0x4u;
  w->flg |= 0x20u;
}

}  // namespace en01_damage
