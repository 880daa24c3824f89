#pragma once
// The view of the frame that every effect routine receives, and that drawing
// and the partner read once per frame: the event flag words, the world's draw
// and pass words, the active camera's angles, focus, view direction and view
// matrix, and the room's numbers.
#include <cstdint>

namespace orvek {

class World;

struct PlayerView {
  std::uint32_t st_flg = 0;           // event flag bank 5 word 0, else the world's copy
  std::uint32_t world_flg = 0;        // the world's draw word; 0x10: effects may add draw records
  std::uint32_t pl_word2 = 0;         // bank 13 word 0, else the world's copy
  std::uint32_t pl_word3 = 0;         // bank 14 word 0, else the world's copy
  std::uint8_t pl_word4 = 0;          // the player is hidden
  std::uint32_t cb_flg = 0;           // bank 10 word 0, else the world's copy
  std::uint32_t draw_st = 0;          // the world's draw-state word
  std::int32_t pl_word7 = 0;          // the world's weapon word (a shell casing compares its flr_no)
  std::uint32_t gm_flg = 0;           // bank 11 word 0; 0 without an interpreter
  std::int32_t aim_ax = 0, aim_ay = 0, aim_az = 0;  // the current camera's angles
  std::uint8_t aim_set = 0;           // a camera is known
  std::uint8_t update_only = 0;       // the routines step only; the scene build draws them later
  std::int32_t stage = 0, room = 0, ene_n = 0;
  std::int32_t ef_slow = 0;           // the interpreter's slow-motion divisor, 0 without one
  std::uint8_t pl_hold = 0;           // bank 1 word 0 has 0x20000000
  std::int32_t variant = 0;           // the room variant
  float focus[3] = {};                // the camera eye
  float view_dir[3] = {};             // unit vector towards the viewer
  std::uint8_t overlay_on = 0;        // the full-screen picture
  std::int32_t overlay_index = 0;
  std::int32_t overlay_mode = 0;
  float view_mtx[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // the camera matrix
  std::uint8_t view_ok = 0;
  std::uint8_t screen_fx_off = 0;
};

// Fills the frame's view from the world: with an interpreter the flag words
// come from it, else from the world's substitutes (gm_flg 0); the camera part
// only while a camera is known. update_only is left 0.
void world_player_snapshot(const World& world, PlayerView& view);

}  // namespace orvek
