#pragma once
// What drawing, the effects and the partner read of the World once per
// frame: the flag words, the active camera's angles, eye, view direction and
// view matrix, and the room's numbers.
#include <cstdint>

namespace orvek {

struct WorldFrameSnapshot {
  std::uint32_t st_flg = 0;
  std::uint32_t ts_flg = 0;
  std::uint32_t bank13 = 0;
  std::uint32_t bank14 = 0;
  std::int32_t player_hidden = 0;
  std::uint32_t cb_flg = 0;
  std::uint32_t sp_flags = 0;
  std::uint32_t weapon_word = 0;
  std::uint32_t gm_flg = 0;                 // 0 without an interpreter
  std::int32_t camera_angles[3] = {};
  std::uint8_t camera_angles_valid = 0;
  std::int32_t stage = 0, room = 0, npc_count = 0;
  std::int32_t vm_word_a = 0;
  std::uint8_t bank1_flag = 0;              // bank 1 word 0 has 0x20000000
  std::int32_t vm_word_b = 0;               // the World's variant without an interpreter
  float eye[3] = {};
  float view_direction[3] = {};
  std::uint8_t camera_flag_a = 0;
  std::int32_t camera_words[2] = {};
  float view_matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  std::uint8_t view_matrix_valid = 0;
  std::uint8_t camera_flag_b = 0;
};

// A character the partner may aim at, as the netplay hash sees it.
struct VisibleEnemy {
  std::uint32_t index = 0;
  std::int32_t identity = 0;
  float x = 0, y = 0, z = 0;
  float radius = 0;
  float height = 0;
  std::int32_t hp = 0;
};

// a / b as the event arithmetic computes it: through 1/b, a zero b giving
// the largest float; an infinite result becomes the largest float of its sign.
float safe_ratio(std::int32_t a, std::int32_t b);
// x / b * a likewise, a zero b giving the largest float with x's sign.
float safe_scaled_ratio(float x, std::int32_t a, std::int32_t b);

}  // namespace orvek
