#pragma once
// Enemy family 09: a creature with one long arm of four stretchable
// segments (model nodes 7 to 10, each stretched along its local x). It
// reaches for the player, swipes, grabs and throws, pulls itself up onto
// higher floors with the arm, leaps between floors at their floor-change
// areas, sweeps other bodies out of the arm's way and measures the arm
// against the walls before it commits to a move.
//
// The routines reach the world through the work's ORVEK_ENEMY_SERVICES, the
// shared ORVEK_ZONZON_SERVICES and the module table bound with
// orvek_en09_set_services for the length of an enemy pass (slot order in
// bridge/module_tables.cpp); the constant tables come in the data record
// bound with orvek_en09_set_data. Every missing slot, record, node or read is
// reported through slot 0 of the work's table and the step is skipped, to
// run again on the next tick. Nothing here throws.
#include <array>
#include <cstddef>
#include <cstdint>

#include "assets/vector.h"
#include "bridge/orvek_wall.h"
#include "enemies/enemy_player.h"
#include "enemies/enemy_work.h"
#include "enemies/module_bindings.h"
#include "enemies/zonzon_hits.h"

// The family's extension record (exp0), 228 bytes from the world's
// allocator. `extension` holds the four per-node arm extensions the arm
// measure writes; `arm_len` mirrors the first of them.
struct ORVEK_EN09_WORK {
  float rest[4];              // rest x of arm nodes 7 to 10
  std::uint8_t search;        // bits 0-4 the sight counter, 0x20 seen in this window, 0x40 seen
  std::uint8_t alert;         // countdown, 15 while the player is seen
  std::uint8_t pulse_step;
  std::uint8_t spare_19;
  std::int32_t attack_wait;
  std::uint32_t state;
  std::int32_t bleed_wait;
  std::int32_t drip_wait;
  float player_dist;
  float target[3];
  float link_offset[3];
  float atari_target[3];
  std::int32_t wall_hit;
  std::int32_t atari_index;   // index + 1 of the chosen floor-change area, 0 for none
  float slide_speed;
  float climb_step;
  float base_height;
  float arm_len;
  float arm_reach;
  float arm_step;
  std::int32_t wall_attr;
  ORVEK_WALL atari;
  std::int32_t atari_valid;
  float extension[4];
  std::uint8_t spare_180[48];
};

static_assert(sizeof(ORVEK_EN09_WORK) == 228);
static_assert(offsetof(ORVEK_EN09_WORK, search) == 16);
static_assert(offsetof(ORVEK_EN09_WORK, state) == 24);
static_assert(offsetof(ORVEK_EN09_WORK, target) == 40);
static_assert(offsetof(ORVEK_EN09_WORK, arm_len) == 96);
static_assert(offsetof(ORVEK_EN09_WORK, arm_reach) == 100);
static_assert(offsetof(ORVEK_EN09_WORK, arm_step) == 104);
static_assert(offsetof(ORVEK_EN09_WORK, wall_attr) == 108);
static_assert(offsetof(ORVEK_EN09_WORK, atari) == 112);
static_assert(offsetof(ORVEK_EN09_WORK, atari_valid) == 160);
static_assert(offsetof(ORVEK_EN09_WORK, extension) == 164);

inline constexpr std::uint32_t kEn09RecordSize = 228;

// The family's state bits.
namespace en09_state {
inline constexpr std::uint32_t kMayHit = 0x1;
inline constexpr std::uint32_t kCollMask = 0xE;  // collision mode: (state & 0xE) >> 1
inline constexpr std::uint32_t kArmNoPlayer = 0x10;
inline constexpr std::uint32_t kArmNoEnemies = 0x20;
inline constexpr std::uint32_t kDamageTest = 0x40;
inline constexpr std::uint32_t kHoldArm = 0x80;
inline constexpr std::uint32_t kAttacking = 0x100;
inline constexpr std::uint32_t kOtherWay = 0x200;
inline constexpr std::uint32_t kLeftSide = 0x400;
inline constexpr std::uint32_t kSkipMotion = 0x800;
inline constexpr std::uint32_t kAlerted = 0x1000;
inline constexpr std::uint32_t kLying = 0x2000;
inline constexpr std::uint32_t kRise = 0x4000;
inline constexpr std::uint32_t kArmSet = 0x8000;
inline constexpr std::uint32_t kStandUp = 0x10000;
inline constexpr std::uint32_t kLanding = 0x20000;
inline constexpr std::uint32_t kHeadShake = 0x100000;
inline constexpr std::uint32_t kLinked0 = 0x200000;
inline constexpr std::uint32_t kHolding = 0x400000;
inline constexpr std::uint32_t kLinked1 = 0x800000;
inline constexpr std::uint32_t kNeckChanged = 0x1000000;
inline constexpr std::uint32_t kFloorRoute = 0x2000000;
inline constexpr std::uint32_t kRelease = 0x4000000;
inline constexpr std::uint32_t kHitNow = 0x8000000;
inline constexpr std::uint32_t kChainB = 0x10000000;
inline constexpr std::uint32_t kRootReset = 0x20000000;
inline constexpr std::uint32_t kRootFlat = 0x40000000;
inline constexpr std::uint32_t kRootHeight = 0x80000000;
inline constexpr std::uint32_t kRootBits = 0xE0000000;
}  // namespace en09_state

// Dispatch slot 9.
void gkEne09(ORVEK_ENEMY_WORK* work);
void gkEne09_Mode0(ORVEK_ENEMY_WORK* work);
void gkEne09_Init(ORVEK_ENEMY_WORK* work);
void gkEne09_CalcModel(ORVEK_ENEMY_WORK* work);
void gkEne09_CollCheck(ORVEK_ENEMY_WORK* work);
void gkEne09_CollCheckWall(ORVEK_ENEMY_WORK* work);
void gkEne09_PlayerLink(ORVEK_ENEMY_WORK* work);

// ---- Motion and arm ----
std::int32_t gkEne09_SetMtn(ORVEK_ENEMY_WORK* work);
void gkEne09_MotionEvents(ORVEK_ENEMY_WORK* work, std::int32_t frame);
void gkEne09_PlaySE(ORVEK_ENEMY_WORK* work, std::int32_t code);
// Each returns false after "gkEne09: objP Arm fehlt".
bool gkEne09_ArmExtend(ORVEK_ENEMY_WORK* work, float d);
bool gkEne09_ArmMeasure(ORVEK_ENEMY_WORK* work);
bool gkEne09_ArmRetract(ORVEK_ENEMY_WORK* work, std::int32_t n);
bool gkEne09_ArmRest(ORVEK_ENEMY_WORK* work);
std::int32_t gkEne09_ArmPush(ORVEK_ENEMY_WORK* work, orvek::NJS_VECTOR* point, float radius);

// The pose the arm measures save and put back.
struct En09Pose {
  std::int32_t mtn_no, frm_no, hokan_count, hokan_rate, mtn_add;
  orvek::NJS_VECTOR root;
  std::int32_t angles[24][3];
  float arm_x[4];
};
bool gkEne09_SavePose(ORVEK_ENEMY_WORK* work, En09Pose* pose);
bool gkEne09_RestorePose(ORVEK_ENEMY_WORK* work, const En09Pose* pose, bool arm);
// 1 when the stretched arm meets a wall closer than 30; the length, the
// line's hit and its wall record go out.
std::int32_t gkEne09_ChkArmLen(ORVEK_ENEMY_WORK* work, float* length, orvek::NJS_VECTOR* hit, ORVEK_WALL* wall);
// The extension the arm needs to reach the edge of the floor above.
float gkEne09_ChkArmLen2(ORVEK_ENEMY_WORK* work);

// ---- Hits, damage and death ----
void gkEne09_DamageCheck(ORVEK_ENEMY_WORK* work);
void gkEne09_Blood(ORVEK_ENEMY_WORK* work);
void gkEne09_DamageReaction(ORVEK_ENEMY_WORK* work);
bool gkEne09_DeathReaction(ORVEK_ENEMY_WORK* work);
void gkEne09_DG00(ORVEK_ENEMY_WORK* work, std::int32_t index);
void gkEne09_DG03(ORVEK_ENEMY_WORK* work);
void gkEne09_DG04(ORVEK_ENEMY_WORK* work);
void gkEne09_DG05(ORVEK_ENEMY_WORK* work);
void gkEne09_DG06(ORVEK_ENEMY_WORK* work, std::int32_t index);
void gkEne09_DG10(ORVEK_ENEMY_WORK* work);
void gkEne09_Dead(ORVEK_ENEMY_WORK* work);

// ---- Movement, attacks and grabs ----
void gkEne09_MoveType(ORVEK_ENEMY_WORK* work);
void gkEne09_Think(ORVEK_ENEMY_WORK* work);
void gkEne09_MoveMode2(ORVEK_ENEMY_WORK* work);
std::int32_t gkEne09_GetCloseEnemyAtari(ORVEK_ENEMY_WORK* work, std::int32_t kind, std::int32_t side);
bool gkEne09_JumpCheck(ORVEK_ENEMY_WORK* work, const ORVEK_ENEMY_PLAYER* player);
bool gkEne09_AttackCheck(ORVEK_ENEMY_WORK* work, const ORVEK_ENEMY_PLAYER* player, std::int32_t test);
std::int32_t gkEne09_CollChkArm2(ORVEK_ENEMY_WORK* work);
std::int32_t gkEne09_PlyNageCheck(ORVEK_ENEMY_WORK* work, ORVEK_ENEMY_PLAYER* player, float lift);
void gkEne09_NageMode(ORVEK_ENEMY_WORK* work);
void gkEne09_PlyDG00(ORVEK_ENEMY_WORK* work, ORVEK_ENEMY_PLAYER* player);
void gkEne09_MV00(ORVEK_ENEMY_WORK* work);
void gkEne09_MV01(ORVEK_ENEMY_WORK* work);
void gkEne09_MV03(ORVEK_ENEMY_WORK* work);
void gkEne09_MV04(ORVEK_ENEMY_WORK* work);
void gkEne09_MV05(ORVEK_ENEMY_WORK* work);
void gkEne09_MV06(ORVEK_ENEMY_WORK* work);
void gkEne09_MV07(ORVEK_ENEMY_WORK* work);
void gkEne09_MV08(ORVEK_ENEMY_WORK* work);
void gkEne09_MV09(ORVEK_ENEMY_WORK* work);
void gkEne09_MV10(ORVEK_ENEMY_WORK* work);
void gkEne09_MV12(ORVEK_ENEMY_WORK* work);
void gkEne09_MV14(ORVEK_ENEMY_WORK* work);

// ---- The family's constant tables (en09_tables.cpp), the data record's slots ----
namespace en09 {

// Slot 4: a death-reaction row: motion, frames, four variants.
struct DeathVariant {
  std::int32_t motion, root_flag, start_frame, hokan, modes;
};
struct DeathRow {
  std::int32_t motion, first, last;
  DeathVariant variant[4];
};
static_assert(sizeof(DeathRow) == 23 * 4);
// Slot 5.
struct WeaponReaction {
  std::int32_t flags, reaction, blood, dying, extra;
};
// Slots 16 to 21: (frame, length) pairs.
struct ArmKey {
  float frame, length;
};

inline constexpr std::int32_t kRootRows = 27;
inline constexpr std::int32_t kSoundRows = 23;
inline constexpr std::int32_t kVibrationRows = 4;
inline constexpr std::int32_t kDeathRows = 16;
inline constexpr std::int32_t kSlideFrames = 35;
inline constexpr std::int32_t kPulseSteps = 40;
inline constexpr std::int32_t kJumpUpFrames = 92;
inline constexpr std::int32_t kJumpDownFrames = 67;

extern const std::int32_t kHitPoints[32];
extern const std::int32_t kRootEvents[kRootRows + 1][10];
extern const std::int32_t kSoundEvents[kSoundRows + 1][11];
extern const std::int32_t kVibrationEvents[kVibrationRows + 1][11];
extern const DeathRow kDeathReactions[kDeathRows + 1];
extern const WeaponReaction kWeaponReactions[22];
extern const float kSlide23[kSlideFrames];
extern const float kPulse[kPulseSteps];
extern const std::uint8_t kNodeChains[4][16];
extern const std::int32_t kGrabMotions[4];
extern const ArmKey* const kJumpUpArm;    // kJumpUpFrames keys
extern const ArmKey* const kJumpDownArm;  // kJumpDownFrames keys
extern const ArmKey kArmCurve2[], kArmCurve3[], kArmCurve4[], kArmCurve5[];
// Slots 6 and 7, 9 and 11.
struct CombatTables {
  ORVEK_COMBAT_WEAPON_ROW weapons[21];
  std::uint8_t spare[8];
  ORVEK_COMBAT_OBJECT_ROW objects[24];
};
static_assert(offsetof(CombatTables, objects) == 512 && sizeof(CombatTables) == 512 + 192);
struct PoolBlock {
  float values[12];
  std::uint32_t words[4];
};
struct JointRow {
  std::uint32_t joint;
  float offset[3];
  float spread[2];
  float param[2];
};
static_assert(sizeof(JointRow) == 32);
extern const CombatTables kCombat;
extern const std::int16_t kBody[16][3];
extern const PoolBlock kBloodPool;
extern const std::uint8_t kShadowNodes[6];
extern const std::array<JointRow, 24> kBloodJoints;
// The module's own tables.
extern const std::int32_t kAttackState[4];
extern const std::int32_t kJumpAngle[4];
// By grab type, character (0/2 and 1/3) and side (0 right, 1 left).
extern const float kGrabLink[2][2][2][3];

}  // namespace en09
