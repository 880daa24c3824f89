#pragma once
// What the weapon routines share: the table lookups with their fallbacks,
// the service calls with the text each reports when its slot is empty, the
// flag words of the system record and small geometry helpers. Internal to
// the weapon code.
#include <cmath>
#include <cstdint>

#include "assets/angles.h"
#include "assets/console_rand.h"
#include "assets/matrix.h"
#include "player/combat_work.h"
#include "world/collision_primitives.h"

struct ORVEK_ENEMY_WORK;
struct ORVEK_ENEMY_TABLE;

namespace orvek {

inline ORVEK_COMBAT_PLAYER& plp_of(ORVEK_COMBAT_WORK* w) { return w->plp; }
inline void report(ORVEK_COMBAT_WORK* w, const char* text) { combat_report(&w->services, text); }

// ---- Tables ----
// WpnTab[weapon], or the zero entry with "WpnTab (weapon:116)".
const WpnTabRow& wpn_tab(ORVEK_COMBAT_WORK* w, std::int32_t weapon);
// WpnEffTab[weapon], or null with "WpnEffTab (weapon)".
WpnEffRow* wpn_eff_tab(ORVEK_COMBAT_WORK* w, std::int32_t weapon);
// PlMtnWpn[index], or 0 with "PlMtnWpn (player:236)".
std::uint32_t pl_mtn_wpn(ORVEK_COMBAT_WORK* w, std::int32_t index);
// KnfAtrTab[ply_id] (0 outside 0..3), or 0 with "KnfAtrTab (weapon)".
std::int32_t knf_atr(ORVEK_COMBAT_WORK* w, std::int32_t ply_id);
// WpnAngTab[weapon], or null with "WpnAngTab (weapon:118)".
const std::int32_t* wpn_ang(ORVEK_COMBAT_WORK* w, std::int32_t weapon);
// The weapon of the work's entry.
inline const WpnTabRow& my_tab(ORVEK_COMBAT_WORK* w) { return wpn_tab(w, w->plp.wpn_no); }

// ---- System record ----
std::uint32_t gm_flg(ORVEK_COMBAT_WORK* w);
void gm_set(ORVEK_COMBAT_WORK* w, std::uint32_t bits);
void gm_clear(ORVEK_COMBAT_WORK* w, std::uint32_t bits);
std::uint32_t st_flg(ORVEK_COMBAT_WORK* w);
void st_set(ORVEK_COMBAT_WORK* w, std::uint32_t bits);
void st_clear(ORVEK_COMBAT_WORK* w, std::uint32_t bits);
inline std::uint32_t held(ORVEK_COMBAT_WORK* w) { return w->plp.sys ? w->plp.sys->held : 0; }
inline std::uint32_t pressed(ORVEK_COMBAT_WORK* w) { return w->plp.sys ? w->plp.sys->pressed : 0; }

// ---- Services (each reports its slot's text when the slot is empty) ----
std::int32_t check_bullet(ORVEK_COMBAT_WORK* w);
std::int32_t count_bullet(ORVEK_COMBAT_WORK* w);
std::int32_t search_bullet(ORVEK_COMBAT_WORK* w);
bool test_flag(ORVEK_COMBAT_WORK* w, std::uint32_t n);
void set_flag(ORVEK_COMBAT_WORK* w, std::uint32_t n);
void status_set(ORVEK_COMBAT_WORK* w, std::uint32_t bits);
void status_clear(ORVEK_COMBAT_WORK* w, std::uint32_t bits);
ORVEK_ENEMY_TABLE* enemy_table(ORVEK_COMBAT_WORK* w);
bool sweep_walls(ORVEK_COMBAT_WORK* w, const NJS_VECTOR& start, const NJS_VECTOR& vector, std::uint32_t flags,
                 float* distance, ORVEK_CB_WALL_HIT* hit);
// Slot 10; `text` is what an empty slot reports.
bool wall_blocks(ORVEK_COMBAT_WORK* w, const NJS_VECTOR& a, const NJS_VECTOR& b, float radius, std::uint32_t flags,
                 const char* text = "gkCheckC2WallN (pwksub:2172)");
bool line_water(ORVEK_COMBAT_WORK* w, const NJS_VECTOR& start, const NJS_VECTOR& vector, NJS_VECTOR& out);
bool point_water(ORVEK_COMBAT_WORK* w, const NJS_VECTOR& point);
std::int32_t set_effect(ORVEK_COMBAT_WORK* w, const ORVEK_CB_EFFECT& request);
void gun_spark(ORVEK_COMBAT_WORK* w, const NJS_VECTOR& point, const NJS_VECTOR& direction, std::int32_t kind);
void weapon_sound(ORVEK_COMBAT_WORK* w, const NJS_VECTOR& position, std::int32_t sound, std::int32_t variant = 0);
void vibration(ORVEK_COMBAT_WORK* w, std::int32_t pattern);
void set_motion(ORVEK_COMBAT_WORK* w, std::uint32_t motion, std::int32_t frame, std::uint32_t mode,
                std::uint32_t interpolation, std::int32_t rate);
// Numbered effect 108: no table binds its slot, so it is always reported.
void effect_108(ORVEK_COMBAT_WORK* w, std::int32_t variant, float size);

// ---- Geometry ----
// The position (fourth row) of node j's matrix; (0, 0, 0) outside 0..63.
NJS_VECTOR joint_position(const ORVEK_COMBAT_WORK* w, std::int32_t j);
// Node j's matrix, or null outside 0..63.
const float* joint_matrix(const ORVEK_COMBAT_WORK* w, std::int32_t j);
inline NJS_VECTOR through(const float* m, const NJS_VECTOR& p) {
  NJS_VECTOR out;
  njCalcPoint(m, p, out);
  return out;
}
inline NJS_VECTOR rotated(const float* m, const NJS_VECTOR& v) {
  NJS_VECTOR out;
  transform_vector(m, v, out);
  return out;
}
inline NJS_VECTOR sub(const NJS_VECTOR& a, const NJS_VECTOR& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline NJS_VECTOR add(const NJS_VECTOR& a, const NJS_VECTOR& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline NJS_VECTOR scaled(const NJS_VECTOR& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline float distance(const NJS_VECTOR& a, const NJS_VECTOR& b) { return vector_length(sub(a, b)); }
inline NJS_VECTOR vec3(const float* p) { return {p[0], p[1], p[2]}; }
inline void put3(float* p, const NJS_VECTOR& v) { p[0] = v.x, p[1] = v.y, p[2] = v.z; }
// The point of the segment a-b nearest to p.
inline NJS_VECTOR closest_on_segment(const NJS_VECTOR& p, const NJS_VECTOR& a, const NJS_VECTOR& b) {
  const NJS_VECTOR ab = sub(b, a);
  const float length2 = vector_length_squared(ab);
  if (!(length2 > 0.0f)) return a;
  float t = vector_dot(sub(p, a), ab) / length2;
  t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
  return add(a, scaled(ab, t));
}
// trunc(atan2(y, x) * 10430.381), the console's angle of a direction.
inline std::int32_t atan_angle(float y, float x) { return radians_to_angle(std::atan2(y, x)); }
inline std::int32_t wrap16(std::int32_t a) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(a)); }
// The console random generator as a fraction in [0, 1).
inline float rand_unit() { return static_cast<float>(console_rand_unit()); }

// ---- Enemies ----
// flg & 0x23 = 0x21, not hidden (stflg 0x1000000), and a shown owner when linked.
bool enemy_hittable(const ORVEK_ENEMY_WORK* e);
// Hittable and neither flg2 0x10 nor stflg 0x40000000.
bool enemy_targetable(const ORVEK_ENEMY_WORK* e);
NJS_VECTOR capsule_middle(const ORVEK_ENEMY_WORK* e);
// The enemy's joint matrix through its joint-matrix slot; false when the
// enemy, the slot or the joint is missing.
bool enemy_joint(ORVEK_ENEMY_WORK* e, std::int32_t joint, float* m);
// min(ene_n, 128).
std::uint32_t enemy_count(const ORVEK_ENEMY_TABLE* table);

// ---- Run-wide state: the spark counter and the weapon 8 case counters ----
struct WeaponRunState {
  std::uint32_t spark_count = 0;
  std::uint16_t alternate_case[2] = {0, 1};  // right hand, left hand
};
WeaponRunState& weapon_run_state();

}  // namespace orvek
