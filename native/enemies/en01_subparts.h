#pragma once
// The enemy-01 family's child works (the parts that can leave the body, the
// worm, the bomb, the scope and the room's parent): their shared sub-part
// record, the joint-chain routines that re-pose a chain of the owner's joints
// taken over by a severed part, and the states of each child. The children
// reach the world only through the work's service table and the bound
// family callbacks.
#include <cstddef>
#include <cstdint>

#include "assets/vector.h"
#include "enemies/enemy_work.h"

// A child's exp0. The head's record ends after `spare_48` (56 bytes); the
// others carry the pivot matrix as well (136 bytes).
struct EN01_SUBPART {
  ORVEK_ENEMY_WORK* obj_work;  // the work whose model nodes the part uses
  std::int32_t obj_no;         // its first node
  std::int32_t spare_12;
  ORVEK_ENEMY_WORK* ow_work;   // the work whose posed joints the part takes over
  std::int32_t ow_no;          // its first joint
  std::int32_t spare_28;
  std::int32_t jnt_n;          // links of the chain: 2 for an arm and a leg
  std::int32_t cut_jnt;        // the owner's joint where the part was cut
  std::int32_t word_40;
  std::int32_t word_44;        // cleared at initialisation
  std::uint32_t spare_48[2];
  std::uint32_t spare_56[4];
  float base_mtx[16];          // the part's pivot in world space
};
static_assert(sizeof(EN01_SUBPART) == 136);
static_assert(offsetof(EN01_SUBPART, ow_work) == 16);
static_assert(offsetof(EN01_SUBPART, ow_no) == 24);
static_assert(offsetof(EN01_SUBPART, jnt_n) == 32);
static_assert(offsetof(EN01_SUBPART, cut_jnt) == 36);
static_assert(offsetof(EN01_SUBPART, word_44) == 44);
static_assert(offsetof(EN01_SUBPART, spare_56) == 56);
static_assert(offsetof(EN01_SUBPART, base_mtx) == 72);
inline constexpr std::uint32_t kEn01SubpartBytes = 136;
inline constexpr std::uint32_t kEn01HeadRecordBytes = 56;

// The local matrices of a flopping arm: entry i + 4 is built from entry i,
// and an entry counts only while it was filled in this frame.
struct EN01_LCMAT {
  float m[16][16];
  bool filled[16];
};

// The hit list of the bomb: one sphere of radius 1.4 at joint 0.
extern const std::int16_t en01_bomb_hit_list[9];
// The parent's group table: rows of stage, room, floor and count, ended by a
// row whose first byte is -1.
extern const std::int8_t en01_group_table[2][4];

// Joint-chain routines: 1 on success, 0 after the report of the first failure.
std::int32_t gkEne01_PartChainUp(ORVEK_ENEMY_WORK* work, const EN01_SUBPART* record, std::int32_t a, std::int32_t b,
                                 float* matrix);
std::int32_t gkEne01_PartChainDown(ORVEK_ENEMY_WORK* work, const EN01_SUBPART* record, std::int32_t a,
                                   std::int32_t b, float* matrix);
std::int32_t gkEne01_PartLocalMatrices(ORVEK_ENEMY_WORK* work, const EN01_SUBPART* record, EN01_LCMAT* list);
std::int32_t gkEne01_PartSetAngle(ORVEK_ENEMY_WORK* work, const EN01_SUBPART* record, std::int32_t n,
                                  std::int32_t axis, std::int32_t angle);
// The stump bleeds at the cut and at joint j of the owner: 1, or 0 without owner.
std::int32_t gkEne01_PartBlood(ORVEK_ENEMY_WORK* work, ORVEK_ENEMY_WORK* owner, const EN01_SUBPART* record,
                               std::int32_t j);
orvek::NJS_VECTOR gkEne01_TransformPoint(const float* matrix, const orvek::NJS_VECTOR& point);
// Releases the worm's binding to the player; its owner is its carrier again.
void gkEne01_WormUnlinkPlayer(ORVEK_ENEMY_WORK* work);

// The states of the children (mode0 3, by mode2), the worm's moves and the
// bomb's and parent's steps.
void gkEne01Head_DG00(ORVEK_ENEMY_WORK* work);
void gkEne01Arm_DG00(ORVEK_ENEMY_WORK* work);
void gkEne01Arm_DG01(ORVEK_ENEMY_WORK* work);
void gkEne01Leg_DG00(ORVEK_ENEMY_WORK* work);
void gkEne01Cap_DG00(ORVEK_ENEMY_WORK* work);
void gkEne01Cap_DG01(ORVEK_ENEMY_WORK* work);
void gkEne01Worm_MV01(ORVEK_ENEMY_WORK* work);
void gkEne01Worm_MV02(ORVEK_ENEMY_WORK* work);
void gkEne01_GroupRule(ORVEK_ENEMY_WORK* work);
