#pragma once
// Enemy family 25: the crushing ceiling. A heavy block hangs 30 above its
// position, backed by a mobile wall of the room that follows the block's
// root joint. When the player steps under it, it drops; a player still
// under it at frame 6 of the drop is crushed; the landing shakes the
// controller and plays a system sound; the block rests, rises and re-arms.
//
// The routines reach the world through the work's ORVEK_ENEMY_SERVICES and
// the flag-word record bound with orvek_en25_set_services; every missing
// slot, record or read is reported through slot 0 of the work's table and
// the step that needed it is skipped. Nothing here throws.
#include <cstddef>
#include <cstdint>

#include "enemies/enemy_work.h"

// The family's record (exp0), 12 bytes from the allocation service.
struct ORVEK_EN25 {
  std::uint8_t in_area;   // the player is within 6.9 on x and z
  std::uint8_t under;     // the same within 6.8
  std::uint16_t word_2;
  std::int32_t wall;      // the mobile wall, -1 none
  std::uint8_t killed;    // the player was crushed
  std::uint8_t pad_9[3];
};
static_assert(sizeof(ORVEK_EN25) == 12);
static_assert(offsetof(ORVEK_EN25, wall) == 4 && offsetof(ORVEK_EN25, killed) == 8);

// Dispatch slot 25.
void gkEne25(ORVEK_ENEMY_WORK* work);
void gkEne25_Init(ORVEK_ENEMY_WORK* work);
void gkEne25_Move(ORVEK_ENEMY_WORK* work);
void gkEne25_MV00(ORVEK_ENEMY_WORK* work);
void gkEne25_MV01(ORVEK_ENEMY_WORK* work);
void gkEne25_MV02(ORVEK_ENEMY_WORK* work);
void gkEne25_MV03(ORVEK_ENEMY_WORK* work);
// The last frame of motion m (frame count - 1); -1 after a report.
std::int32_t gkEne25_LastFrame(ORVEK_ENEMY_WORK* work, std::int32_t motion);
void gkEne25_PlayerControl(ORVEK_ENEMY_WORK* work);
