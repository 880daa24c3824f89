#pragma once
// The enemy-01 family's grab states and the held player. An enemy that has
// caught the player (mode0 2) holds it in front of or behind itself, bites,
// and counts down against the player's struggling; the grab ends with the
// player shaking it off, dying in its hands (the enemy then feeds) or, in
// the finishing grabs, cutting its head off. The enemy drives the player's
// side too: the held player's motions, its binding to the enemy's link point
// and its release. Also the small neck and flesh blood routines the
// finishing grabs and the world's effect hook use.
#include <cstdint>

#include "assets/vector.h"
#include "enemies/en01_data.h"
#include "enemies/enemy_player.h"
#include "enemies/enemy_work.h"

// The grab dispatcher of mode0 2, main works and upper bodies alike.
void gkEne01_NGType00(ORVEK_ENEMY_WORK* work);
// The main work's grabs by mode2: hold and bite, knocked loose at once, the
// finishing grab.
void gkEne01_NG00(ORVEK_ENEMY_WORK* work);
void gkEne01_NG01(ORVEK_ENEMY_WORK* work);
void gkEne01_NG02(ORVEK_ENEMY_WORK* work);
// The finishing grab of a torn-off upper body (mode2 3).
void gkEne01_NG03B(ORVEK_ENEMY_WORK* work);
// Carries the player along with the enemy's link point.
void gkEne01_PlayerLink(ORVEK_ENEMY_WORK* work);
// The player's side of a grab (the player's mode2 0 and 1), on the record the
// caller writes back afterwards.
void gkEne01_PlyDG00(ORVEK_ENEMY_WORK* work, ORVEK_ENEMY_PLAYER* player);
void gkEne01_PlyDG01(ORVEK_ENEMY_WORK* work, ORVEK_ENEMY_PLAYER* player);
// The head comes off: head_dam -1.
void gkEne01_CutHead(ORVEK_ENEMY_WORK* work);
// Blood from the neck stump (flag 0 only), the body blood of a kind (0 to 2)
// and `count` flesh pieces flying from `point`.
void gkEne01_SetNeckBlood(ORVEK_ENEMY_WORK* work, std::int32_t flag);
void gkEne01_SetBlood3(ORVEK_ENEMY_WORK* work, std::int32_t kind);
void gkEne01_SetNikuhenEffect(ORVEK_ENEMY_WORK* work, const orvek::NJS_VECTOR* point, std::int32_t count);

// The held player's motion base by its ply_id (0 to 3); a grab motion is this
// base plus an offset.
extern const std::int32_t En01_PlyMtn_OffsetTbl[4];
// Where the held player stands in the enemy's frame, by ply_id x 2 + (0 face
// to face, 1 from behind): held and bitten, held after a lunge, the
// finishing grab.
extern const float En01_PlyLinkOfs00[8][3];
extern const float En01_PlyLinkOfs00B[8][3];
extern const float En01_PlyLinkOfs01[8][3];

// One row of a ply_pos table: the held player's body offset (x, z) in its
// own frame for one frame of a finishing-grab motion.
struct EN01_PLY_POS_ROW {
  float x, z;
};
static_assert(sizeof(EN01_PLY_POS_ROW) == 8);
// The rows of ply_pos tables k 0 and 1 (base + 1 and + 2) and k 2 and 3
// (base + 4 and + 5).
inline constexpr std::int32_t kEn01PlyPosRows[4] = {60, 60, 50, 50};
// Table k of ply_id p (0 to 3); ply_id 3 shares the tables of ply_id 1.
const EN01_PLY_POS_ROW* en01_ply_pos(std::int32_t ply_id, std::int32_t k);
