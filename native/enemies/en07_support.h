#pragma once
// The small steps both halves of family 07 share: its records, random
// fractions, the player, motions, sounds, angles and the rotated offsets.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "assets/angles.h"
#include "assets/matrix.h"
#include "bridge/enemy_services.h"
#include "enemies/en07.h"
#include "enemies/family_steps.h"
#include "enemies/family_work.h"
#include "enemies/zonzon_geometry.h"
#include "enemies/zonzon_report.h"

namespace en07 {

using orvek::NJS_VECTOR;
using Player = ORVEK_ENEMY_PLAYER;

// flg bits of the family.
inline constexpr std::uint32_t kDead = 0x2;
inline constexpr std::uint32_t kHitPending = 0x4;
inline constexpr std::uint32_t kShadowMade = 0x800;
inline constexpr std::uint32_t kOnHead = 0x1000;
inline constexpr std::uint32_t kMinced = 0x8000;
inline constexpr std::uint32_t kMuted = 0x10000;
inline constexpr std::uint32_t kRootHeight = 0x80000;
inline constexpr std::uint32_t kKeyTilt = 0x100000;
inline constexpr std::uint32_t kFalling = 0x200000;
inline constexpr std::uint32_t kHanging = 0x400000;

inline constexpr std::int32_t kHalf = 0x8000;  // a blend step of one half

inline ORVEK_EN07* ext(ORVEK_ENEMY_WORK* w) { return static_cast<ORVEK_EN07*>(w->exp0); }
inline ORVEK_EN07_SHARED* shared(ORVEK_ENEMY_WORK* w) { return static_cast<ORVEK_EN07_SHARED*>(w->exp1); }
inline void report(ORVEK_ENEMY_WORK* w, const char* text) { orvek_enemy_report(w, text); }

inline constexpr family_steps::FamilyTexts kTexts{&orvek_enemy_report, "rand", "player_get (Spielerbesitzer)",
                                                  "player_set (Spielerbesitzer)"};

// A random fraction; 0 after "rand".
inline float rnd(ORVEK_ENEMY_WORK* w) {
  float r = 0;
  family_steps::draw(w, r, kTexts);
  return r;
}
inline std::int32_t rnd_int(ORVEK_ENEMY_WORK* w, float n) { return static_cast<std::int32_t>(rnd(w) * n); }
inline bool read_player(ORVEK_ENEMY_WORK* w, Player& p) { return family_steps::read_player(w, p, kTexts); }
inline void write_player(ORVEK_ENEMY_WORK* w, const Player& p) { family_steps::write_player(w, p, kTexts); }

using family_steps::cos_a;
using family_steps::s16;
using family_steps::sin_a;
inline std::int32_t add_angle(std::int32_t a, std::int64_t d) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::int64_t>(a) + d));
}

inline float& tgt_y(ORVEK_ENEMY_WORK& w) { return reinterpret_cast<float&>(w.family_144[1]); }
inline float& car_h(ORVEK_ENEMY_WORK& w) { return family_work::car_h(w); }
// The position kept when the body is minced.
inline float* death_position(ORVEK_ENEMY_WORK& w) { return reinterpret_cast<float*>(w.family_128); }

inline NJS_VECTOR pos(const ORVEK_ENEMY_WORK* w) { return {w->px, w->py, w->pz}; }
inline void set_pos(ORVEK_ENEMY_WORK* w, const NJS_VECTOR& p) {
  w->px = p.x;
  w->py = p.y;
  w->pz = p.z;
}

// The frame count of a motion: "mnwP[mtn_no].frm_num" without the slot,
// "mnwP[mtn_no].frm_num fehlt" when it gives 0; 0 then.
inline std::int32_t frames(ORVEK_ENEMY_WORK* w, std::int32_t motion) {
  const auto count = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::motion_frames);
  if (!count) {
    report(w, "mnwP[mtn_no].frm_num");
    return 0;
  }
  const std::int32_t n = count(w, motion);
  if (n <= 0) report(w, "mnwP[mtn_no].frm_num fehlt");
  return std::max(n, 0);
}

// Motion m from frame 0 with a blend of k frames at one half.
inline void start_motion(ORVEK_ENEMY_WORK* w, std::int32_t m, std::int32_t k) {
  w->mtn_no = m;
  w->frm_no = 0;
  w->hokan_count = k;
  w->hokan_rate = kHalf;
}
inline std::int32_t whole_frame(const ORVEK_ENEMY_WORK* w) { return w->frm_no >> 16; }

// An enemy sound at the work's position, as gkEne_CallSE makes it; nothing
// while the work is muted.
inline void sound(ORVEK_ENEMY_WORK* w, std::int32_t code) {
  if (w->flg & kMuted) return;
  const auto se = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::enemy_se);
  const auto now = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::table_current);
  if (!se || !now) {
    report(w, "gkEne_CallSE(RequestEnemySe(sys->enow))");
    return;
  }
  const NJS_VECTOR at = pos(w);
  se(now(), &at, code);
}

// v turned by the angles' z, x, y (when `angles` is given) and then by ay.
inline NJS_VECTOR turned(const NJS_VECTOR& v, std::int32_t ay, const std::int32_t* angles = nullptr) {
  float m[16];
  orvek::matrix_unit(m);
  orvek::matrix_rotate_y(m, ay);
  if (angles) orvek::matrix_rotate_zxy(m, angles[0], angles[1], angles[2]);
  NJS_VECTOR out{};
  orvek::transform_vector(m, v, out);
  return out;
}

// The rotation key of the current motion frame (slot 29); false after the text.
inline bool frame_rotation(ORVEK_ENEMY_WORK* w, std::int32_t out[3], const char* text) {
  const auto key = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::motion_second_key);
  NJS_VECTOR v{};
  if (!key || !key(w, w->mtn_no, whole_frame(w), &v)) {
    report(w, text);
    return false;
  }
  out[0] = std::bit_cast<std::int32_t>(v.x);
  out[1] = std::bit_cast<std::int32_t>(v.y);
  out[2] = std::bit_cast<std::int32_t>(v.z);
  return true;
}

// Model object 0's position (slot 30), its height kept only with flg 0x80000.
inline bool root_object(ORVEK_ENEMY_WORK* w, NJS_VECTOR& out, const char* text) {
  const auto node = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::window_node_position);
  if (!node || !node(w, &out)) {
    report(w, text);
    return false;
  }
  if (!(w->flg & kRootHeight)) out.y = 0;
  return true;
}

// The body point: (0, lift, 0) turned by ay (and by the frame's rotation
// key while the motion carries the body) plus object 0 turned by ay.
inline bool body_offset(ORVEK_ENEMY_WORK* w, float lift, NJS_VECTOR& out, const char* key_text,
                        const char* object_text) {
  std::int32_t angles[3] = {};
  const bool tilt = (w->flg & kKeyTilt) != 0;
  if (tilt && !frame_rotation(w, angles, key_text)) return false;
  NJS_VECTOR object{};
  if (!root_object(w, object, object_text)) return false;
  const NJS_VECTOR a = turned({0, lift, 0}, w->ay, tilt ? angles : nullptr);
  const NJS_VECTOR b = turned(object, w->ay);
  out = {a.x + b.x, a.y + b.y, a.z + b.z};
  return true;
}

// py moves toward the goal height by at most 0.3, or 0.3 of a smaller gap.
inline void ease_height(ORVEK_ENEMY_WORK* w) {
  const float d = tgt_y(*w) - w->py;
  if (d > 0.3f)
    w->py += 0.3f;
  else if (d < -0.3f)
    w->py -= 0.3f;
  else
    w->py += 0.3f * d;
}

// One step of spd along the facing (gkAddSpeed with offset 0).
inline void add_speed(ORVEK_ENEMY_WORK* w) {
  w->px -= sin_a(w->ay) * w->spd;
  w->pz -= cos_a(w->ay) * w->spd;
}

inline void set_modes(ORVEK_ENEMY_WORK* w, std::uint8_t m0, std::uint8_t m1, std::uint8_t m2, std::uint8_t m3) {
  w->mode0 = m0;
  w->mode1 = m1;
  w->mode2 = m2;
  w->mode3 = m3;
}

// 32-bit words wrap as the console's do.
inline std::int32_t wrap32(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }
// A float made a 32-bit word: truncated, wrapping beyond the range (NaN gives 0).
inline std::int32_t float_word(float v) {
  if (!(std::fabs(v) < 9.0e18f)) return 0;
  return wrap32(static_cast<std::int64_t>(v));
}

// A state counter: true on the tick it runs out (it was 0 before the step).
inline bool count_down(std::int32_t& ct) {
  const bool out = ct == 0;
  ct = wrap32(std::int64_t{ct} - 1);
  return out;
}

// The other live works of the family, through slots 32 and 33.
template <typename Visit>
bool each_fellow(ORVEK_ENEMY_WORK* w, const char* text, Visit&& visit) {
  const auto count = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::table_count);
  const auto at = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::table_work);
  if (!count || !at) {
    report(w, text);
    return false;
  }
  const std::int32_t n = std::min(count(), 128);
  for (std::int32_t i = 0; i < n; ++i) {
    ORVEK_ENEMY_WORK* o = at(i);
    if (!o || o == w || o->id != 7 || !(o->flg & 0x1)) continue;
    visit(o);
  }
  return true;
}

// The translation-key correction: the frame's root translation key turned by
// ay comes off the position.
inline void key_correction(ORVEK_ENEMY_WORK* w) {
  const auto key = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::motion_root_key);
  NJS_VECTOR k{};
  if (!key || !key(w, w->mtn_no, whole_frame(w), &k)) {
    report(w, "mnwP[mtn_no].md2P->p[0] (Translationsschluessel)");
    return;
  }
  const NJS_VECTOR t = turned(k, w->ay);
  w->px -= t.x;
  w->py -= t.y;
  w->pz -= t.z;
}

// The line test of slot 5; false (and the text) without the slot.
inline bool line_slot(ORVEK_ENEMY_WORK* w, const char* text,
                      decltype(ORVEK_ENEMY_SERVICES::gkCollisionCheckLine)& out) {
  out = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkCollisionCheckLine);
  if (!out) report(w, text);
  return out != nullptr;
}

}  // namespace en07
