// The constant tables of family 04, written out as the family's data.
#include "enemies/en04.h"

namespace en04 {

namespace {
// Rows used more than once in kWeaponDamage stand here by name. The shotgun, flesh, fire and burn
// rows all end in 0, 5, 3, 5 and differ only in the first value: 0, 1, 2 and 12.
constexpr WeaponRow kEn04Zero{0, 0, 0, 0, 0};
constexpr WeaponRow kEn04Knife{0, 0, 3, 3, 3};
constexpr WeaponRow kEn04Gun{0, 0, 7, 3, 3};
constexpr WeaponRow kEn04Shotgun{0, 0, 5, 3, 5};
constexpr WeaponRow kEn04Flesh{1, 0, 5, 3, 5};
constexpr WeaponRow kEn04Fire{2, 0, 5, 3, 5};
constexpr WeaponRow kEn04Burn{12, 0, 5, 3, 5};
constexpr WeaponRow kEn04Plain{0, 0, 1, 3, 3};
}  // namespace

// A row carries no id, so its position is its key: inserting or dropping one shifts every row
// after it. Row 11 is the flesh row, 14 and 19 are fire, 18 and 20 are burn, and 15 and 16 are
// written inline because no other row shares their values.
const WeaponRow kWeaponDamage[22] = {
    kEn04Zero,    kEn04Zero,  kEn04Knife, kEn04Gun,   kEn04Gun,      kEn04Gun,      kEn04Shotgun, kEn04Gun,
    kEn04Gun,     kEn04Gun,   kEn04Gun,   kEn04Flesh, kEn04Gun,      kEn04Knife,    kEn04Fire,    {24, 0, 1, 3, 3},
    {10, 0, 1, 3, 3}, kEn04Plain, kEn04Burn, kEn04Fire, kEn04Burn, kEn04Plain,
};

// The first value of each row equals its index, 0 to 17, so a row that moves needs both kept in
// step. Row 0 is zero throughout, while row 12 has a zero first pair but still 2 and 1 in the
// last.
const JointRow kHitJoints[18] = {
    {0, {0, 0, 0}, {0, 0}, {0, 0}},
    {1, {0, 0, 0}, {1.0f, 1.0f}, {3.0f, 1.0f}},
    {2, {0, 0, 0}, {1.0f, 1.0f}, {4.0f, 1.0f}},
    {3, {0, 0, 0}, {0.5f, 0.5f}, {3.0f, 1.0f}},
    {4, {0, 0, 0}, {0.5f, 0.5f}, {2.0f, 1.0f}},
    {5, {0, 0, 0}, {0.5f, 0.5f}, {3.0f, 1.0f}},
    {6, {0, 0, 0}, {0.2f, 0.5f}, {4.0f, 1.0f}},
    {7, {0, 0, 0}, {0.2f, 0.5f}, {2.0f, 1.0f}},
    {8, {0, 0, 0}, {0.2f, 0.2f}, {3.0f, 1.0f}},
    {9, {0, 0, 0}, {0.2f, 0.5f}, {4.0f, 1.0f}},
    {10, {0, 0, 0}, {0.2f, 0.5f}, {2.0f, 1.0f}},
    {11, {0, 0, 0}, {0.2f, 0.2f}, {3.0f, 1.0f}},
    {12, {0, 0, 0}, {0, 0}, {2.0f, 1.0f}},
    {13, {0, 0, 0}, {0.2f, 0.5f}, {4.0f, 1.0f}},
    {14, {0, 0, 0}, {0.2f, 0.5f}, {2.0f, 1.0f}},
    {15, {0, 0, 0}, {0.2f, 0.2f}, {3.0f, 1.0f}},
    {16, {0, 0, 0}, {0.2f, 0.5f}, {4.0f, 1.0f}},
    {17, {0, 0, 0}, {0.2f, 0.5f}, {2.0f, 1.0f}},
};

const PoolBlock kBloodPool{{0, 0.1f, 0, 0, 0, 0.08f, 0.8f, 0.6f, 0, 0.8f, 0.9f, 0}, {4, 8, 12, 14}};

// Five entries, then 255 as the end mark.
const std::uint8_t kShadowNodes[6] = {5, 15, 18, 8, 11, 255};

// The elements are signed because rows 3 and 5 hold -6 and -8 in the last column; an unsigned
// 16-bit type would turn -6 into 65530.
const std::int16_t kPartTable[16][3] = {
    {1, 2, 13},  {2, 3, 13},  {4, 4, 14},  {0, 4, -6},  {5, 5, 12},   {0, 2, -8},  {12, 12, 15}, {0, 0, 10},
    {6, 7, 8},   {7, 8, 4},   {9, 10, 8},  {10, 11, 4}, {13, 14, 8},  {14, 15, 4}, {16, 17, 8},  {17, 18, 4},
};

// Holds 0 to 18 once each and then 255. The runs 6-8 and 9-11 trade places, as do 13-15 and 16-18,
// so applying the order twice gives back the start: index 6 holds 9 and index 9 holds 6.
const std::uint8_t kNodeOrder[20] = {0, 1, 2, 3, 4, 5, 9, 10, 11, 6, 7, 8, 12, 16, 17, 18, 13, 14, 15, 255};
const std::uint8_t kNodeBytes[8] = {4, 5, 6, 9, 15, 15, 255, 0};

namespace {
// The two sound numbers that recur most in the table below. EN04_END is a macro because a bare
// braced pair is no expression that a constant could stand for in every row; it fills the unused
// places of a row's four.
constexpr std::int32_t kStep = 0x12300;
constexpr std::int32_t kThud = 0x12301;
#define EN04_END {-1, 0}
}  // namespace

// Footsteps, thuds, groans and bites by motion and frame. Motion 34 stands
// in the table twice, so its footsteps are asked for twice.
const EventRow kSoundEvents[30] = {
    {0, {{18, kStep}, {48, kStep}, EN04_END, EN04_END}},
    {1, {{0, kStep}, {2, kStep}, EN04_END, EN04_END}},
    {2, {{0, kStep}, {2, kStep}, EN04_END, EN04_END}},
    {3, {{0, kStep}, {2, kStep}, EN04_END, EN04_END}},
    {34, {{0, kStep}, {2, kStep}, EN04_END, EN04_END}},
    {40, {{0, kStep}, {2, kStep}, EN04_END, EN04_END}},
    {41, {{0, kStep}, {2, kStep}, EN04_END, EN04_END}},
    {4, {{4, kStep}, {10, 0x1011304}, EN04_END, EN04_END}},
    {6, {{12, kThud}, EN04_END, EN04_END, EN04_END}},
    {7, {{9, 0x1012302}, EN04_END, EN04_END, EN04_END}},
    {8, {{12, 0x1011306}, {22, kThud}, EN04_END, EN04_END}},
    {9, {{8, 0x1011306}, {29, kThud}, EN04_END, EN04_END}},
    {14, {{0, 0x11308}, {16, 0x11308}, EN04_END, EN04_END}},
    {16, {{18, kThud}, {31, 0x1011304}, {55, 0x1011306}, {90, 0x1012303}}},
    {20, {{10, kThud}, {18, kThud}, EN04_END, EN04_END}},
    {21, {{0, 0x11308}, {12, 0x1002309}, {64, 0x11308}, EN04_END}},
    {25, {{0, 0x101230E}, EN04_END, EN04_END, EN04_END}},
    {43, {{0, 0x101230E}, EN04_END, EN04_END, EN04_END}},
    {33, {{21, kThud}, EN04_END, EN04_END, EN04_END}},
    {34, {{0, kStep}, {2, kStep}, EN04_END, EN04_END}},
    {35, {{9, kThud}, EN04_END, EN04_END, EN04_END}},
    {36, {{0, 0x1011304}, {9, 0x1011306}, EN04_END, EN04_END}},
    {37, {{24, kThud}, {37, kThud}, EN04_END, EN04_END}},
    {38, {{24, kThud}, {41, kThud}, EN04_END, EN04_END}},
    {17, {{7, 0x1011304}, EN04_END, EN04_END, EN04_END}},
    {18, {{12, 0x101130D}, {26, 0x101130D}, EN04_END, EN04_END}},
    {19, {{15, 0x101130D}, {33, 0x1011307}, EN04_END, EN04_END}},
    {46, {{27, kStep}, {42, kStep}, {54, kStep}, EN04_END}},
    {48, {{20, kStep}, {29, kStep}, EN04_END, EN04_END}},
    {-1, {EN04_END, EN04_END, EN04_END, EN04_END}},
};

// Same layout as the sound table: a motion, then up to four frame and value pairs, closed by a row
// with motion -1. Value 0 also occurs in real entries, as in motion 18 at frames 11 and 25, so
// only the frame of -1 marks an unused place.
const EventRow kVibrationEvents[6] = {
    {17, {{12, 0}, EN04_END, EN04_END, EN04_END}},
    {18, {{11, 0}, {25, 0}, EN04_END, EN04_END}},
    {19, {{10, 0}, {36, 1}, EN04_END, EN04_END}},
    {16, {{0, 1}, {70, 0}, EN04_END, EN04_END}},
    {25, {{4, 0}, {22, 0}, {33, 0}, EN04_END}},
    {-1, {EN04_END, EN04_END, EN04_END, EN04_END}},
};

#undef EN04_END

// The first two columns each sum to zero: the first alternates 0.1 and -0.1, and in the second
// 0.05 + 0.1 + 0.35 is balanced by 0.2 + 0.15 + 0.1 + 0.05. Changing one row alone breaks that
// balance.
const ShakeRow kShakeTable[10] = {
    {0.1f, 0.05f, 0}, {-0.1f, 0.1f, 0},  {0.1f, 0.35f, 0},  {-0.1f, 0, 0},     {0.1f, 0, 0},
    {-0.1f, -0.2f, 0}, {0.1f, -0.15f, 0}, {-0.1f, -0.1f, 0}, {0.1f, -0.05f, 0}, {-0.1f, 0, 0},
};

// Angles with 65536 to the full turn: 0, 270, 180 and 90 degrees, each a quarter turn below the
// one before. 49152 and 32768 do not fit a signed 16-bit value.
const std::int32_t kStairAngles[4] = {0, 49152, 32768, 16384};
// Even indices give 100 and odd ones 105.
const std::int32_t kPlayerMotionBase[4] = {100, 105, 100, 105};
const std::uint8_t kAttackChain[7] = {0, 1, 2, 3, 4, 5, 255};

}  // namespace en04
