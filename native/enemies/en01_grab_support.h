#pragma once
// Helpers of the enemy-01 grab files: the frame tests with the console's
// arithmetic shift, the body twist word, the player's motion words and the
// few services every grab step reaches.
#include <cstdint>

#include "enemies/en01_damage_support.h"
#include "enemies/enemy_player.h"

namespace en01_grab {

using en01_damage::report;

// The whole frame of a 16.16 frame word, shifted arithmetically as the
// console does (a negative word counts down to -1, not to 0).
inline std::int32_t frame(std::int32_t frm_no) { return frm_no >> 16; }
inline std::int32_t frame(const ORVEK_ENEMY_WORK* w) { return frame(w->frm_no); }
// The last frame of the work's current motion; a missing frame count counts
// as 0, so the test can only pass at frame -1.
inline bool last_frame(ORVEK_ENEMY_WORK* w) { return frame(w) == en01_damage::frame_count(w) - 1; }

// The body twist: the signed 16-bit angle (family word at byte 652) added to
// ay where the held player is placed.
inline std::int32_t body_twist(const ORVEK_ENEMY_WORK* w) { return static_cast<std::int16_t>(w->family_652[0]); }
inline void set_body_twist(ORVEK_ENEMY_WORK* w, std::int64_t v) {
  w->family_652[0] = static_cast<std::uint16_t>(static_cast<std::uint64_t>(v) & 0xFFFFu);
}

// The signed 16-bit value of an angle.
inline std::int32_t s16(std::int64_t v) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint64_t>(v) & 0xFFFFu));
}

// The player record's mode word (mode0 in the low byte).
inline void set_player_modes(ORVEK_ENEMY_PLAYER& p, std::uint32_t word) {
  p.mode0 = static_cast<std::uint8_t>(word);
  p.mode1 = static_cast<std::uint8_t>(word >> 8);
  p.mode2 = static_cast<std::uint8_t>(word >> 16);
  p.mode3 = static_cast<std::uint8_t>(word >> 24);
}

// The struggle value of this frame; false after the report without the service.
inline bool lever(ORVEK_ENEMY_WORK* w, std::int32_t& value) {
  const auto check = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::player_status_code);
  if (!check) {
    report(w, "gkEne_LeverCheck (zonzon1)");
    return false;
  }
  value = check();
  return true;
}

// Writes the player back; a missing service is reported with `text`.
inline void write_player(ORVEK_ENEMY_WORK* w, const ORVEK_ENEMY_PLAYER& p, const char* text) {
  if (const auto set = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::player_set))
    set(&p);
  else
    report(w, text);
}

inline bool read_player(ORVEK_ENEMY_WORK* w, ORVEK_ENEMY_PLAYER& p) {
  const auto get = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::player_get);
  return get && get(&p) != 0;
}

// Clears the low four bits of the player's held-pad word.
inline void unmask_pad(ORVEK_ENEMY_WORK* w, const char* text) {
  if (const auto pad = en01_callback(&ORVEK_EN01_CALLBACKS::game_hook))
    pad(15, 0, 0);
  else
    report(w, text);
}

// The player's sound (a voice line of its character).
inline void player_sound(ORVEK_ENEMY_WORK* w, std::int32_t sound) {
  if (const auto voice = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::voice))
    voice(sound);
  else
    report(w, "gkEne_PlayerSePlay (zonzon1)");
}

// The frame count of a player motion (from the holding enemy's library when
// `linked`); 0 after the report without the service.
inline std::int32_t player_frames(ORVEK_ENEMY_WORK* w, std::int32_t motion, bool linked) {
  if (const auto frames = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::motion_frame_count))
    return frames(motion, linked ? 1 : 0);
  report(w, "plp->mnwP[mtn_no].frm_num");
  return 0;
}
inline bool player_last_frame(ORVEK_ENEMY_WORK* w, const ORVEK_ENEMY_PLAYER& p) {
  return frame(p.frm_no) == player_frames(w, p.mtn_no, p.link_flag != 0) - 1;
}

// The player's motion base of its ply_id; false for a ply_id outside 0 to 3.
bool motion_base(std::int32_t ply_id, std::int32_t& base);

}  // namespace en01_grab
