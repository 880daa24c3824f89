/*
 * Chooses a motion from weapon type, danger level and row, and keeps the frame clock of the action
 * record in step with it. The functions hold no state of their own: everything lives in the record
 * and the binding the caller passes. A record is set up by init_motion_state, then advanced by
 * motion_clock_step, while player_danger_update swaps the motion when the danger level changes.
 */
#include "player/player_action.h"

#include "player/gk_set_motion.h"
#include "player/map_motion_frame.h"

namespace orvek {

namespace {

// [wpntp][dmlvl][row]: stand, turn, walk, run, walk backward, the weapon-type
// move, idle sequence (whose second motion is the next number).
constexpr std::uint16_t kPlMtnAct[2][3][7] = {
    {{42, 39, 0, 4, 16, 52, 9}, {43, 40, 2, 7, 18, 52, 9}, {44, 41, 3, 8, 19, 52, 9}},
    {{42, 39, 1, 6, 17, 54, 9}, {43, 40, 2, 7, 18, 54, 9}, {44, 41, 3, 8, 19, 54, 9}},
};

}  // namespace

std::uint16_t pl_mtn_act_at(std::uint32_t wpntp, std::uint32_t dmlvl, std::uint32_t row) {
  // Motion 0 is a real entry (weapon type 0, level 0, walk), so a failed lookup has to be told by
  // kNoMotion and not by 0. Example: type 1, level 0, row 3 gives 6.
  if (wpntp > 1 || dmlvl > 2 || row > 6) return kNoMotion;
  return kPlMtnAct[wpntp][dmlvl][row];
}

void init_motion_state(ORVEK_PLAYER_ACTION& action, float x, float z, std::int32_t angle, std::int32_t wpntp,
                       std::int32_t dmlvl, std::uint32_t mtn_no) {
  action = ORVEK_PLAYER_ACTION{};
  action.x = action.stand_x = x;
  action.z = action.stand_z = z;
  action.angle = angle;
  action.wpntp = wpntp;
  action.dmlvl = dmlvl;
  action.mtn_no = mtn_no;
  action.mtn_add = 0x10000;
  action.turn_factor = 1.0f;
}

void player_report(const ORVEK_PLAYER_BIND& bind, const char* text) {
  if (bind.callbacks.report) bind.callbacks.report(bind.context, text);
}

std::uint16_t pl_mtn_act_reported(const ORVEK_PLAYER_BIND& bind, std::uint32_t wpntp, std::uint32_t dmlvl,
                                  std::uint32_t row) {
  const std::uint16_t motion = pl_mtn_act_at(wpntp, dmlvl, row);
  if (motion == kNoMotion) player_report(bind, "PlMtnAct: Zeile ausserhalb der Tabelle");
  return motion;
}

std::int32_t player_danger_level(std::int32_t hp, std::uint32_t stflg, std::uint32_t inventory_status) {
  // Health is tested first, so the status bits can only raise level 0 to 1.
  if (hp < 30) return 2;
  if (hp < 120) return 1;
  return ((stflg | inventory_status) & 0x280000u) ? 1 : 0;
}

std::uint32_t pl_motion_frames(const ORVEK_PLAYER_BIND& bind, std::uint32_t motion) {
  if (!bind.callbacks.motion_frames) {
    player_report(bind, "plp->mnwP[mtn_no].frm_num");
    return 0;
  }
  const std::uint32_t frames = bind.callbacks.motion_frames(bind.context, motion);
  if (frames == 0) player_report(bind, "plp->mnwP[mtn_no] fehlt in der Spielerbibliothek");
  return frames;
}

std::int32_t motion_clock_step(ORVEK_PLAYER_ACTION& action, std::uint32_t frames) {
  if (action.hokan_count != 0)
    action.hokan_count = static_cast<std::int32_t>(static_cast<std::uint32_t>(action.hokan_count) - 1u);
  // Added in 64 bits, so a large increment cannot overflow before the wrap is decided.
  const std::int64_t position = std::int64_t{action.frm_no} + action.mtn_add;
  if ((frames & 0xFFFFu) == 0) {
    action.frm_no = store_frame_position(position);
    return 0;
  }
  const std::int64_t end = motion_clip_end(frames);
  if (position < 0) {
    action.frm_no = store_frame_position(position + end);
    return -1;
  }
  // A position exactly at the end already wraps, to 0. What lies beyond the end is carried over,
  // so the clock loses no time.
  if (position >= end) {
    action.frm_no = store_frame_position(position - end);
    return 1;
  }
  action.frm_no = static_cast<std::int32_t>(position);
  return 0;
}

std::int32_t player_danger_update(ORVEK_PLAYER_ACTION& action, const ORVEK_PLAYER_BIND& bind, std::uint32_t row) {
  const std::int32_t level = player_danger_level(bind.hp, bind.stflg ? *bind.stflg : 0u, bind.inventory_status);
  if (level == action.dmlvl) return 0;
  action.dmlvl = level;
  // With this control flag the motion is looked up at level 0, while dmlvl still records the real
  // level. Example: hp falling from 120 to 119 takes the stand of weapon type 0 from 42 to 43, but
  // with the flag it stays 42.
  const std::uint32_t lookup = (bind.control_flags & 0x1000000u) ? 0u : static_cast<std::uint32_t>(level);
  // Must be read before mtn_no changes, as the rescaling needs the lengths of both motions.
  const std::uint32_t old_frames = pl_motion_frames(bind, action.mtn_no);
  action.mtn_no = pl_mtn_act_reported(bind, static_cast<std::uint32_t>(action.wpntp), lookup, row);
  action.hokan_count = 3;
  const std::uint32_t new_frames = pl_motion_frames(bind, action.mtn_no);
  action.frm_no = rescale_motion_frame(old_frames, new_frames, action.frm_no);
  return 1;
}

}  // namespace orvek
