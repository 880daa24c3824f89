#pragma once
// The small steps every part of family 05 shares: its record and module
// slots, reads of the player, random fractions, motion starts, angles,
// line tests and the floor recomputation, each reporting its own text.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "assets/angles.h"
#include "bridge/enemy_services.h"
#include "bridge/module_service_tables.h"
#include "enemies/en05.h"
#include "enemies/family_steps.h"
#include "enemies/family_work.h"
#include "enemies/module_bindings.h"
#include "enemies/zonzon_geometry.h"
#include "enemies/zonzon_report.h"

namespace en05 {

using orvek::NJS_VECTOR;
using Player = ORVEK_ENEMY_PLAYER;

// flg bits of the family.
inline constexpr std::uint32_t kDead = 0x2;
inline constexpr std::uint32_t kHitPending = 0x4;
inline constexpr std::uint32_t kWallPushes = 0x10;
inline constexpr std::uint32_t kShadowMade = 0x800;
inline constexpr std::uint32_t kFixOffset = 0x40000;
inline constexpr std::uint32_t kPause = 0x1000000;
inline constexpr std::uint32_t kGrounded = 0x2000000;
inline constexpr std::uint32_t kNoPlayerPush = 0x4000000;
inline constexpr std::uint32_t kKillEffect = 0x8000000;
inline constexpr std::uint32_t kClimbing = 0x20000000;
inline constexpr std::uint32_t kCommitted = 0x40000000;
inline constexpr std::uint32_t kInWater = 0x100000;  // stflg

// Blend steps as 16.16 fractions.
inline constexpr std::int32_t k05 = 0x8000;
inline constexpr std::int32_t k06 = 0x9999;
inline constexpr std::int32_t k07 = 0xb333;
inline constexpr std::int32_t k08 = 0xcccc;
inline constexpr std::int32_t k09 = 0xe666;

inline ORVEK_EN05* ext(ORVEK_ENEMY_WORK* w) { return static_cast<ORVEK_EN05*>(w->exp0); }
inline void report(ORVEK_ENEMY_WORK* w, const char* text) { orvek_enemy_report(w, text); }

inline constexpr family_steps::FamilyTexts kTexts{&orvek_enemy_report, "njRandom (en05)", "plp (en05)",
                                                  "plp schreiben (en05)"};

// Slot n of the bound module table, or null.
template <typename F>
F module_slot(int n) {
  return family_steps::module_slot<F>(orvek_en05_get_services(), n);
}

// r = njRandom / 2^31 in [0, 1); false after "njRandom (en05)".
inline bool draw(ORVEK_ENEMY_WORK* w, float& r) { return family_steps::draw(w, r, kTexts); }
inline bool read_player(ORVEK_ENEMY_WORK* w, Player& p) { return family_steps::read_player(w, p, kTexts); }
inline void write_player(ORVEK_ENEMY_WORK* w, const Player& p) { family_steps::write_player(w, p, kTexts); }

// The frame count of a motion; false after its report.
inline bool frame_count(ORVEK_ENEMY_WORK* w, std::int32_t motion, std::int32_t& n) {
  const auto frames = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::motion_frames);
  if (!frames) {
    report(w, "epw->mnwP[mtn_no].frm_num (en05)");
    return false;
  }
  n = frames(w, motion);
  if (n <= 0) {
    report(w, "epw->mnwP[mtn_no] fehlt (en05)");
    return false;
  }
  return true;
}

inline std::int32_t whole_frame(const ORVEK_ENEMY_WORK* w) { return w->frm_no / 65536; }

// Starts a motion at a whole frame with a blend of `frames` at `rate`, playing forward.
inline void start_motion(ORVEK_ENEMY_WORK* w, std::int32_t motion, std::int32_t frame, std::int32_t frames,
                         std::int32_t rate) {
  w->mtn_no = motion;
  w->frm_no = frame * 65536;
  w->hokan_count = frames;
  w->hokan_rate = rate;
  w->mtn_add = 0x10000;
}

// Checks the frame count first, then starts the motion and sets ct0 = count - k;
// false (nothing changed) when the count is missing.
inline bool start_timed(ORVEK_ENEMY_WORK* w, std::int32_t motion, std::int32_t frame, std::int32_t frames,
                        std::int32_t rate, std::int32_t k) {
  std::int32_t n = 0;
  if (!frame_count(w, motion, n)) return false;
  start_motion(w, motion, frame, frames, rate);
  w->ct0 = n - k;
  return true;
}

using family_steps::cos_a;
using family_steps::hdist;
using family_steps::s16;
using family_steps::sin_a;
// The 16-bit signed difference from a to b.
inline std::int32_t angle_diff(std::int32_t b, std::int32_t a) { return s16(std::int64_t{b} - a); }
// ay eased toward goal by the difference divided by div (truncated).
inline void ease_to(ORVEK_ENEMY_WORK* w, std::int32_t goal, std::int32_t div) {
  if (div != 0) w->ay = s16(std::int64_t{w->ay} + angle_diff(goal, w->ay) / div);
}
// The angle of (from - to): a facing of it looks at `to`.
inline std::int32_t angle_to_point(const ORVEK_ENEMY_WORK* w, float x, float z) {
  return gkEne_GetVectorAngle(w->px - x, w->pz - z);
}
inline bool within(const ORVEK_ENEMY_WORK* w, const Player& p, std::int32_t range) {
  return gkEne_CheckDirRange(w, p.px, p.pz, range) != 0;
}

// Line test through slot 5; -1 after "gkCollisionCheckLine (en05)", else 0 or 1.
inline std::int32_t line(ORVEK_ENEMY_WORK* w, std::int32_t mode, const NJS_VECTOR& from, NJS_VECTOR& to,
                         std::uint32_t a, std::int32_t b, NJS_VECTOR* normal = nullptr, ORVEK_WALL* hit = nullptr) {
  const auto check = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkCollisionCheckLine);
  if (!check) {
    report(w, "gkCollisionCheckLine (en05)");
    return -1;
  }
  NJS_VECTOR n{};
  return check(mode, &from, &to, normal ? normal : &n, a, b, hit, nullptr) ? 1 : 0;
}

inline bool floor_number(ORVEK_ENEMY_WORK* w, std::int32_t& out) {
  const auto level = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::floor_level);
  if (!level) {
    report(w, "gkCheckFloorNum (en05)");
    return false;
  }
  out = level(w->py);
  return true;
}
// flr_no from the height, and the water bit cleared.
inline void recompute_floor(ORVEK_ENEMY_WORK* w) {
  std::int32_t f = 0;
  if (floor_number(w, f)) w->flr_no = static_cast<std::int8_t>(f);
  w->stflg &= ~kInWater;
}
inline bool ground_height(ORVEK_ENEMY_WORK* w, float& y) {
  const auto ground = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::ground_position);
  if (!ground) {
    report(w, "gkGetGroundPosition (en05)");
    return false;
  }
  const NJS_VECTOR p{w->px, w->py, w->pz};
  y = ground(&p);
  return true;
}

inline std::int32_t& dir_ay(ORVEK_ENEMY_WORK* w) { return family_work::dir_ay(*w); }
inline std::uint32_t& mtn_flg(ORVEK_ENEMY_WORK* w) { return family_work::mtn_flg(*w); }

// State hand-overs.
inline void start_state(ORVEK_ENEMY_WORK* w, std::uint8_t mode2) {
  w->mode1 = 0;
  w->mode2 = mode2;
  w->mode3 = 0;
}
inline void to_brain(ORVEK_ENEMY_WORK* w) {
  w->mode1 = 1;
  w->mode2 = 1;
  w->mode3 = 0;
}
inline void resume(ORVEK_ENEMY_WORK* w) {
  w->mode1 = 1;
  w->mode3 = 0;
  w->mode2 = ext(w)->found ? 2 : 0;
}
inline void back_to_chase(ORVEK_ENEMY_WORK* w) {
  w->mode0 = 1;
  w->mode1 = 1;
  w->mode2 = 2;
  w->mode3 = 0;
}

// The end joint of chain i (0 to 10); false after a report.
bool chain_end(ORVEK_ENEMY_WORK* w, std::int32_t i, NJS_VECTOR& out);
// The root joint's local position; false after the given report.
bool root_position(ORVEK_ENEMY_WORK* w, NJS_VECTOR& out, const char* text);
// Moves by (vx, vz).
inline void step_flat(ORVEK_ENEMY_WORK* w) {
  w->px += ext(w)->vx;
  w->pz += ext(w)->vz;
}
// Moves by the velocity, then vy falls by 0.5.
inline void fall(ORVEK_ENEMY_WORK* w) {
  ORVEK_EN05* e = ext(w);
  w->px += e->vx;
  w->py += e->vy;
  w->pz += e->vz;
  e->vy -= 0.5f;
}
// ct0 runs out: true on the tick it was already 0, else counts down.
inline bool run_out(ORVEK_ENEMY_WORK* w) {
  if (w->ct0 <= 0) return true;
  --w->ct0;
  return false;
}
// The floor records at a point (owner 5, own floor) within a subtype range;
// -1 when the list could not be read, else 1 with the record or 0.
std::int32_t ledge_record(ORVEK_ENEMY_WORK* w, float x, float z, std::int32_t low, std::int32_t high,
                          ORVEK_WALL& out);
// A leap toward (jmp_x, jmp_z): a crouch, the flight of its motions at the
// given rise, split over L / divisor per tick, the landing and the settling
// slide, then the chase.
struct LeapSteps {
  std::int32_t crouch, crouch_blend, flight, flight_blend, flight_rate, landing;
  float vy, divisor;
};
// One tick of it; true on the ticks of the flight and of its landing, when an
// attack may land.
bool leap_step(ORVEK_ENEMY_WORK* w, const LeapSteps& s);

// While airborne: a ceiling above a rising body stops it, and the line from
// the previous position meeting a floor (a box or slab face whose normal's y
// is above 0.9) sets the body down on it, grounded.
void en05_airborne_floor(ORVEK_ENEMY_WORK* w);

inline std::int32_t quarter_of(const ORVEK_WALL& r) { return s16(std::int64_t{r.group1 & 3} * -16384); }

}  // namespace en05
