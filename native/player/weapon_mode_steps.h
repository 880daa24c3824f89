#pragma once
// Steps the weapon mode routines share: motion starts, aim directions,
// pitch easing, turning by pad, the aim change while firing, the empty gun
// and the returns to aiming. Internal to the weapon code.
#include <cstdint>

#include "player/combat_work.h"

namespace orvek {

inline constexpr std::uint32_t kHeldFire = 0x100, kHeldAim = 0x10, kTrigger = 0x110;
inline constexpr std::uint32_t kPressedAction = 0x80;
inline constexpr std::int32_t kAimRate = 45875;  // aim, recoil and reload motions (0.7)

// 0 straight, 1 up, 2 down, from aim_flg's direction bits (straight when none).
std::int32_t aim_direction(std::int32_t aim_flg);
// The held direction of the aim buttons (0x70; only 0x10 for straight-only
// weapons): 0, 1, 2, or -1 when none of 0x10, 0x30, 0x50.
std::int32_t held_direction(ORVEK_COMBAT_WORK* w);
inline std::int16_t pitch_target(std::int32_t direction) {
  return static_cast<std::int16_t>(direction == 1 ? 8192 : (direction == 2 ? 0xe000 : 0));
}
inline std::int32_t direction_bit(std::int32_t direction) { return 2 << direction; }

// mtn_no, frm_no 0, mtn_add one frame per tick, the rate.
void start_motion(ORVEK_COMBAT_WORK* w, std::uint32_t motion, std::int32_t rate);
// The planted feet of a motion start: 0xc0000, or 0x40000 when the entry
// has `upper_bit` (0x4000000 for aim motions, 0x8000000 for fire motions).
void plant_feet_bits(ORVEK_COMBAT_WORK* w, std::uint32_t upper_bit);
// The frame count of the current motion, 0 without one.
std::int64_t motion_frames(ORVEK_COMBAT_WORK* w);
inline std::int32_t frame_of(const ORVEK_COMBAT_WORK* w) { return w->plp.frm_no >> 16; }
inline bool at_last_frame(const ORVEK_COMBAT_WORK* w) { return (w->plp.flg & 0x400000u) != 0; }

// The motions by aim direction; locked: the lock-on straight variants.
std::uint32_t fire_motion(ORVEK_COMBAT_WORK* w, std::int32_t direction, bool locked);
std::uint32_t aim_motion(ORVEK_COMBAT_WORK* w, std::int32_t direction, bool locked);
std::uint32_t click_motion(ORVEK_COMBAT_WORK* w, std::int32_t direction, bool locked);

void ease_pitch(ORVEK_COMBAT_PLAYER& p);
void turn_by_pad(ORVEK_COMBAT_WORK* w, bool splash);
// The rapid routines' aim change; two_handed: the lock-on fire motion and no rate.
void aim_change(ORVEK_COMBAT_WORK* w, bool two_handed);
// gkCountBullet took nothing: the click and step 3.
void empty_gun(ORVEK_COMBAT_WORK* w, bool locked);
// Back to aiming in the current direction: mode2 65 to 67, mode3 0.
void return_to_aim(ORVEK_COMBAT_WORK* w, std::int32_t hokan_count);
// The shot's firing sound at a point; the noise bit unless the weapon is quiet.
void firing_sound(ORVEK_COMBAT_WORK* w, const NJS_VECTOR& at);
// Into gkWpnScope: first person with the camera request.
void enter_scope(ORVEK_COMBAT_WORK* w);
// Into gkWpnReload, counted.
void enter_reload(ORVEK_COMBAT_WORK* w);
// Pressed fire on an empty gun: a reload when one is due and possible, else
// the click sound.
void empty_trigger(ORVEK_COMBAT_WORK* w);
// The muzzle point of joint 9.
NJS_VECTOR muzzle_point(ORVEK_COMBAT_WORK* w);
// A case for the weapon when it has a case request.
void eject_case(ORVEK_COMBAT_WORK* w, std::int32_t joint, std::int32_t left);
// The kick of the weapon pose (exp0 0x80000, step 0).
void start_kick(ORVEK_COMBAT_PLAYER& p);

}  // namespace orvek
