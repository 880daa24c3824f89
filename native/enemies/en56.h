#pragma once
// Enemy family 56: the room's lifting machine. The room's events steer it
// through the World's machine fields (position, mode, flag word and the room
// object it works on, work slots 70 to 73): it follows the position, plays
// its motion as far as the mode asks, stops when a foot meets the ground,
// takes hold of the room object, carries it, lets it go and drops it to the
// floor with a bump and a sound. With event flag 59 set the machine's job is
// done: it stands in its last place and pose, carrying the object.
#include <cstdint>

#include "enemies/enemy_work.h"

// A room object as work slots 68 and 69 read and write it.
struct ORVEK_EN56_OBJECT {
  std::uint32_t flags;          // 0x80: the object hangs on a work
  std::uint32_t link_words[2];
  float carry_height;           // offsets from the work it hangs on
  float carry_z;
  float x, y, z;
  float fall_speed;             // the bump size while it settles
  std::int32_t fall_state;      // 0 falling, 1 settling, 2 at rest
  float home_x, home_y, home_z;
};
static_assert(sizeof(ORVEK_EN56_OBJECT) == 52);

// The feet: joint and x offset of the ground test under it.
struct ORVEK_EN56_FOOT {
  std::int32_t joint;
  float dx;
};
extern const ORVEK_EN56_FOOT en56_foot_tbl[4];

// Dispatch slot 56; its set-up is mode0 0.
void gkEne56(ORVEK_ENEMY_WORK* work);
// The step of mode0 1: the machine mode m with the flag word f, on room
// object i.
void gkEne56_Move(ORVEK_ENEMY_WORK* work, std::int32_t i, std::int32_t m, std::int32_t f);
