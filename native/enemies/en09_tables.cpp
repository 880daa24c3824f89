// Family 09's constant tables and its data record.
#include <cmath>

#include "enemies/en09.h"
#include "enemies/en09_support.h"

namespace en09 {

// Slot 0: rows for game modes other than 2, then the row of game mode 2.
const std::int32_t kHitPoints[32] = {
    105, 105, 105, 120, 120, 120, 120, 135, 135, 135, 135, 135, 150, 150, 150, 150,
    75,  75,  75,  90,  90,  90,  90,  105, 105, 105, 105, 105, 120, 120, 120, 120,
};

#define EN09_NO_TRIPLE -1, 0, 0
// Slot 1: motion, then three (kind, first, last) triples.
const std::int32_t kRootEvents[kRootRows + 1][10] = {
    {0, 8, 0, 19, 7, 20, 49, 8, 50, 59},
    {1, 0, 0, 59, EN09_NO_TRIPLE, EN09_NO_TRIPLE},
    {2, 1, 0, 59, EN09_NO_TRIPLE, EN09_NO_TRIPLE},
    {45, 0, 0, 5, 1, 6, 45, EN09_NO_TRIPLE},
    {49, 8, 0, 40, EN09_NO_TRIPLE, EN09_NO_TRIPLE},
    {57, 8, 0, 9, 7, 10, 90, EN09_NO_TRIPLE},
    {58, 0, 0, 33, 8, 34, 59, 0, 60, 75},
    {69, 8, 0, 35, EN09_NO_TRIPLE, EN09_NO_TRIPLE},
    {59, 8, 0, 31, EN09_NO_TRIPLE, EN09_NO_TRIPLE},
    {29, 1, 33, 69, EN09_NO_TRIPLE, EN09_NO_TRIPLE},
    {32, 1, 0, 11, 0, 12, 20, 1, 13, 35},
    {62, 1, 0, 11, 0, 12, 20, 1, 13, 35},
    {33, 0, 0, 14, 1, 14, 48, EN09_NO_TRIPLE},
    {63, 0, 0, 14, 1, 14, 48, EN09_NO_TRIPLE},
    {34, 1, 0, 10, 0, 11, 24, 1, 25, 30},
    {35, 0, 0, 21, EN09_NO_TRIPLE, EN09_NO_TRIPLE},
    {22, 1, 0, 23, 0, 24, 25, EN09_NO_TRIPLE},
    {23, 0, 0, 25, EN09_NO_TRIPLE, EN09_NO_TRIPLE},
    {61, 0, 0, 25, EN09_NO_TRIPLE, EN09_NO_TRIPLE},
    {6, 0, 0, 18, EN09_NO_TRIPLE, EN09_NO_TRIPLE},
    {21, 0, 0, 6, EN09_NO_TRIPLE, EN09_NO_TRIPLE},
    {9, 6, 0, 6, EN09_NO_TRIPLE, EN09_NO_TRIPLE},
    {12, 6, 0, 4, EN09_NO_TRIPLE, EN09_NO_TRIPLE},
    {7, 1, 0, 18, EN09_NO_TRIPLE, EN09_NO_TRIPLE},
    {10, 6, 0, 4, EN09_NO_TRIPLE, EN09_NO_TRIPLE},
    {14, 6, 0, 10, EN09_NO_TRIPLE, EN09_NO_TRIPLE},
    {16, 1, 0, 52, EN09_NO_TRIPLE, EN09_NO_TRIPLE},
    {-1, EN09_NO_TRIPLE, EN09_NO_TRIPLE, EN09_NO_TRIPLE},
};
#undef EN09_NO_TRIPLE

#define EN09_NO_PAIR -1, 0
// Slot 2: motion, then five (frame, sound code) pairs.
const std::int32_t kSoundEvents[kSoundRows + 1][11] = {
    {0, 19, 0x12300, 49, 0x12300, EN09_NO_PAIR, EN09_NO_PAIR, EN09_NO_PAIR},
    {45, 0, 0x101130C, 10, 0x12304, EN09_NO_PAIR, EN09_NO_PAIR, EN09_NO_PAIR},
    {49, 5, 0x101130C, 13, 0x12304, EN09_NO_PAIR, EN09_NO_PAIR, EN09_NO_PAIR},
    {22, 29, 0x230D, 33, 0x230D, EN09_NO_PAIR, EN09_NO_PAIR, EN09_NO_PAIR},
    {23, 13, 0x230D, 18, 0x230D, EN09_NO_PAIR, EN09_NO_PAIR, EN09_NO_PAIR},
    {16, 14, 0x12304, 17, 0x12305, EN09_NO_PAIR, EN09_NO_PAIR, EN09_NO_PAIR},
    {6, 13, 0x12304, 15, 0x12305, EN09_NO_PAIR, EN09_NO_PAIR, EN09_NO_PAIR},
    {7, 14, 0x12304, 17, 0x12305, EN09_NO_PAIR, EN09_NO_PAIR, EN09_NO_PAIR},
    {43, 12, 0x12304, 19, 0x12305, 27, 0x12301, 75, 0x12302, EN09_NO_PAIR},
    {44, 12, 0x12304, 16, 0x12306, 25, 0x12301, 47, 0x12302, EN09_NO_PAIR},
    {17, 12, 0x12304, 15, 0x11309, 51, 0x1130A, 83, 0x1130B, EN09_NO_PAIR},
    {48, 59, 0x230D, EN09_NO_PAIR, EN09_NO_PAIR, EN09_NO_PAIR, EN09_NO_PAIR},
    {21, 0, 0x12306, EN09_NO_PAIR, EN09_NO_PAIR, EN09_NO_PAIR, EN09_NO_PAIR},
    {9, 0, 0x12301, EN09_NO_PAIR, EN09_NO_PAIR, EN09_NO_PAIR, EN09_NO_PAIR},
    {12, 9, 0x12302, EN09_NO_PAIR, EN09_NO_PAIR, EN09_NO_PAIR, EN09_NO_PAIR},
    {19, 0, 0x12306, EN09_NO_PAIR, EN09_NO_PAIR, EN09_NO_PAIR, EN09_NO_PAIR},
    {10, 0, 0x12301, EN09_NO_PAIR, EN09_NO_PAIR, EN09_NO_PAIR, EN09_NO_PAIR},
    {14, 3, 0x12303, EN09_NO_PAIR, EN09_NO_PAIR, EN09_NO_PAIR, EN09_NO_PAIR},
    {15, 10, 0x12302, EN09_NO_PAIR, EN09_NO_PAIR, EN09_NO_PAIR, EN09_NO_PAIR},
    {50, 0, 0x101130C, 10, 0x12304, 15, 0x11309, 40, 0x1130A, 82, 0x1130B},
    {57, 0, 0x101130C, 10, 0x12304, 15, 0x11309, 27, 0x1130A, 59, 0x1130A},
    {58, 23, 0x1002310, EN09_NO_PAIR, EN09_NO_PAIR, EN09_NO_PAIR, EN09_NO_PAIR},
    {59, 0, 0x11309, EN09_NO_PAIR, EN09_NO_PAIR, EN09_NO_PAIR, EN09_NO_PAIR},
    {-1, EN09_NO_PAIR, EN09_NO_PAIR, EN09_NO_PAIR, EN09_NO_PAIR, EN09_NO_PAIR},
};

// Slot 3: motion, then five (frame, vibration kind) pairs.
const std::int32_t kVibrationEvents[kVibrationRows + 1][11] = {
    {50, 15, 1, 46, 0, 82, 1, EN09_NO_PAIR, EN09_NO_PAIR},
    {57, 15, 1, 28, 0, 44, 0, 64, 0, EN09_NO_PAIR},
    {58, 23, 1, EN09_NO_PAIR, EN09_NO_PAIR, EN09_NO_PAIR, EN09_NO_PAIR},
    {59, 0, 1, EN09_NO_PAIR, EN09_NO_PAIR, EN09_NO_PAIR, EN09_NO_PAIR},
    {-1, EN09_NO_PAIR, EN09_NO_PAIR, EN09_NO_PAIR, EN09_NO_PAIR, EN09_NO_PAIR},
};
#undef EN09_NO_PAIR

namespace {
// Packed modes: mode0 in the low byte up to mode3 in the high byte.
constexpr std::int32_t kCollapse = 0x000A0003;  // damage state 10
constexpr std::int32_t kWalkOn = 0x00010101;    // walking again
constexpr DeathVariant kNone{-1, 0, 0, 0, -1};
constexpr DeathVariant kFall{-1, 0, 0, 0, kCollapse};
constexpr DeathVariant kRecover{-1, 0, 0, 0, kWalkOn};
constexpr DeathRow standing(std::int32_t motion) { return {motion, 0, 200, {kFall, kFall, kNone, kNone}}; }
constexpr DeathRow knocked(std::int32_t motion) { return {motion, 0, 200, {kFall, kFall, kRecover, kRecover}}; }
}  // namespace

// Slot 4: by motion and frame range, the variants (dying and facing the
// other way, dying, alive and facing the other way, alive).
const DeathRow kDeathReactions[kDeathRows + 1] = {
    standing(0),  standing(1),  standing(6),  standing(7),  standing(16), standing(45),
    standing(49), standing(57), standing(50), knocked(23),  knocked(61),  knocked(53),
    knocked(60),  knocked(25),  standing(29), standing(54), {-1, 0, 0, {kNone, kNone, kNone, kNone}},
};

// Slot 5: by weapon index, (flags, reaction, blood kind, dying reaction, extra).
const WeaponReaction kWeaponReactions[22] = {
    {0, 0, 0, 0, 0},       {0, 0, 0, 0, 0},      {10, 4, 3, 3, 3},    {10, 4, 7, 3, 3},   {10, 4, 7, 3, 3},
    {10, 4, 7, 3, 3},      {10, 2, 7, 3, 3},     {10, 4, 7, 3, 3},    {10, 4, 7, 3, 3},   {10, 4, 7, 3, 3},
    {10, 4, 7, 3, 3},      {2, 2, 9, 3, 9},      {10, 4, 7, 3, 3},    {2, 2, 3, 3, 3},    {18, 2, 1, 3, 3},
    {194, 2, 1, 3, 3},     {82, 2, 1, 3, 3},     {2, 2, 1, 3, 3},     {96, 2, 1, 3, 3},   {18, 2, 1, 3, 3},
    {96, 2, 1, 3, 3},      {10, 2, 1, 3, 3},
};

// Slots 6 and 7: the combat tables handed to the damage step.
const CombatTables kCombat = [] {
  CombatTables t{};
  const ORVEK_COMBAT_WEAPON_ROW pistol{10, {4, 3, 1}, 20, 10}, knife{4, {1, 0, 0}, 5, 20},
      heavy{25, {5, 4, 2}, 10, 0};
  t.weapons[2] = knife;
  for (int i : {3, 4, 5, 7, 8, 9, 10}) t.weapons[i] = pistol;
  t.weapons[6] = heavy;
  t.weapons[12] = heavy;
  t.objects[4].percent = 50;  // the head
  t.objects[13].percent = 20; // the hand
  return t;
}();

// Slot 8: the body's capsules (joint a, joint b, radius x 10), ending with a
// zero radius.
const std::int16_t kBody[16][3] = {
    {0, 1, 30}, {1, 2, 30}, {2, 3, 28}, {3, 4, 22}, {3, 6, 14},   {6, 7, 12},  {7, 8, 12},  {8, 9, 12},
    {9, 10, 12}, {10, 13, 14}, {1, 18, 16}, {18, 19, 14}, {19, 20, 12}, {1, 21, 16}, {21, 22, 14}, {0, 0, 0},
};

// Slot 9: the blood pool under the dead body.
const PoolBlock kBloodPool{{0, 0.1f, 0, 0, 0, 0.1f, 1.0f, 0.7f, 0, 0.9f, 1.0f, 0}, {4, 8, 12, 14}};

// Slot 10: the shadow's nodes.
const std::uint8_t kShadowNodes[6] = {4, 20, 23, 13, 1, 255};

// Slot 11: the blood joints, one row per joint.
const std::array<JointRow, 24> kBloodJoints = [] {
  std::array<JointRow, 24> rows{};
  for (std::uint32_t j = 0; j < 24; ++j) {
    const bool arm = j >= 6 && j <= 13;
    rows[j] = {j, {0, 0, 0}, {arm ? 0.2f : 0.5f, 0.5f}, {arm ? 2.0f : 3.0f, 1.0f}};
  }
  return rows;
}();

// Slot 12: forward slide per frame of motion 23.
const float kSlide23[kSlideFrames] = {
    0,      0.846f,  0.9655f, 0.8991f, 0.749f,  0.682f,  0.6796f, 0.7418f, 0.8686f, 0.9701f, 1.0133f, 1.0715f,
    1.1446f, 1.2326f, 1.3356f, 0.2317f, 0.2073f, 0.1867f, 0.1699f, 0.157f,  0.1478f, 0.1425f, 0.141f,  0.1288f,
    0.1072f, 0.0912f, 0.0808f, 0.076f,  0.0789f, 0.0819f, 0.0794f, 0.0714f, 0.0578f, 0.0388f, 0.0141f,
};

// Slot 13: the pulse, a step a tick.
const float kPulse[kPulseSteps] = {100, 200, 300, 400, 500, 400, 300, 200, 100, 0,   100, 200, 300, 400,
                                   500, 600, 700, 800, 900, 1000, 900, 800, 700, 600, 500, 400, 300, 200,
                                   100, 0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0};

// Slot 14: the chains A and B, the arm chain (root to hand) and the head chain.
const std::uint8_t kNodeChains[4][16] = {
    {0, 1, 21, 22, 23, 255},
    {0, 1, 18, 19, 20, 255},
    {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 13, 255},
    {0, 1, 2, 3, 4, 255},
};

// Slot 15: the first of the held player's motions by character.
const std::int32_t kGrabMotions[4] = {100, 110, 120, 110};

namespace {
// A leap's arm: stretched out to grip the edge, then drawn in as the body
// follows.
template <std::size_t N>
std::array<ArmKey, N> jump_curve(float peak, std::int32_t out_frames, std::int32_t hold_frames) {
  std::array<ArmKey, N> keys{};
  for (std::size_t f = 0; f < N; ++f) {
    const auto i = static_cast<std::int32_t>(f);
    float length = 0.0f;
    if (i < out_frames)
      length = peak * static_cast<float>(i) / static_cast<float>(out_frames);
    else if (i < out_frames + hold_frames)
      length = peak;
    else
      length = peak * std::max(0.0f, 1.0f - static_cast<float>(i - out_frames - hold_frames) / 20.0f);
    keys[f] = {static_cast<float>(i), length};
  }
  return keys;
}
const std::array<ArmKey, kJumpUpFrames> kUp = jump_curve<kJumpUpFrames>(24.0f, 20, 40);
const std::array<ArmKey, kJumpDownFrames> kDown = jump_curve<kJumpDownFrames>(16.0f, 12, 18);
}  // namespace

// Slots 16 and 17.
const ArmKey* const kJumpUpArm = kUp.data();
const ArmKey* const kJumpDownArm = kDown.data();

// Slots 18 to 21: the event arm curves of motions 2 to 5.
const ArmKey kArmCurve2[] = {{0, 0}, {10, 8}, {20, 16}, {30, 8}, {-1, 0}};
const ArmKey kArmCurve3[] = {{0, 0}, {15, 12}, {30, 24}, {45, 12}, {-1, 0}};
const ArmKey kArmCurve4[] = {{0, 0}, {20, 20}, {40, 0}, {-1, 0}};
const ArmKey kArmCurve5[] = {{-1, 0}};

const std::int32_t kAttackState[4] = {13, 12, 7, 6};
const std::int32_t kJumpAngle[4] = {0, 49152, 32768, 16384};
const float kGrabLink[2][2][2][3] = {
    {{{0.010224f, 0, -20.711771f}, {-0.010226f, 0, -20.71357f}},
     {{0.010224f, 0, -20.500973f}, {-0.010226f, 0, -20.311037f}}},
    {{{0.6f, 0, 0.4f}, {0, 0, 0}}, {{0.7f, 0, 0}, {0, 0, 0}}},
};

}  // namespace en09
