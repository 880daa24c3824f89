// Family 12's constant tables.
#include "enemies/en12.h"

#include <array>
#include <iterator>

using orvek::NJS_VECTOR;

// By wpnr_no: blood burst type for damage variants 0, 1, 2 (below 0 none),
// blood drops for the three variants, effect bits (1 fire, 2 acid).
const En12WeaponRow en12_weapon_tbl[21] = {
    {{0, 1, 0}, {0, 0, 0}, 0},    {{0, 1, 0}, {1, 1, 0}, 0},    {{0, 0, 0}, {1, 1, 0}, 0},
    {{1, 1, 0}, {3, 2, 0}, 0},    {{1, 1, 0}, {3, 2, 0}, 0},    {{1, 1, 0}, {0, 0, 0}, 0},
    {{1, 1, 0}, {4, 3, 3}, 0},    {{1, 1, 0}, {3, 2, 0}, 0},    {{0, 0, 0}, {0, 0, 0}, 0},
    {{1, 1, 0}, {1, 1, 0}, 0},    {{0, 0, 0}, {0, 0, 0}, 0},    {{2, 1, 0}, {4, 3, 3}, 0},
    {{0, 0, 0}, {0, 0, 0}, 0},    {{1, 1, 0}, {4, 3, 3}, 0},    {{2, 1, 0}, {4, 3, 3}, 1},
    {{-1, -1, -1}, {4, 3, 3}, 2}, {{-1, -1, -1}, {4, 3, 3}, 1}, {{-1, -1, -1}, {4, 3, 3}, 0},
    {{2, 2, 2}, {4, 3, 3}, 0},    {{2, 2, 2}, {0, 0, 0}, 1},    {{2, 2, 2}, {4, 3, 3}, 1},
};

// By wpnr_no: threshold, the counter's add for qualities 0x10, 0x20 and
// 0x40, the combination timer and the bonus percent.
const En12ComboRow en12_combo_tbl[21] = {
    {},
    {},
    {4, 1, 0, 0, 5, 20},
    {10, 4, 3, 1, 20, 10},
    {10, 4, 3, 1, 20, 10},
    {10, 4, 3, 1, 10, 0},
    {0, 0, 0, 0, 25, 0},
    {0, 0, 0, 0, 25, 0},
    {25, 5, 3, 1, 5, 0},
    {0, 0, 0, 0, 25, 0},
    {0, 0, 0, 0, 10, 0},
    {0, 0, 0, 0, 30, 0},
    {25, 5, 4, 2, 10, 0},
    {0, 0, 0, 0, 60, 0},
    {},
    {},
    {15, 1, 1, 1, 0, 0},
    {},
    {},
    {},
    {},
};

namespace {
constexpr En12HitPointRow kEn12NoBox{1, {0, 0, 0}, {0, 0, 0}};
constexpr En12HitPointRow kEn12Chest{0, {0, 3, -1.5f}, {3, 2, 0}};
constexpr En12HitPointRow kEn12Arm{0, {0, 1, 0}, {1, 0, 1}};
constexpr En12HitPointRow kEn12RightHand{0, {1.5f, 0.5f, 0}, {1.5f, 0, 1}};
constexpr En12HitPointRow kEn12LeftHand{0, {-1.5f, 0.5f, 0}, {1.5f, 0, 1}};
constexpr En12HitPointRow kEn12Leg{0, {0, -2, -1}, {1, 2, 0}};
constexpr En12HitPointRow kEn12Shin{1, {0, 1, -1}, {1, 0, 0}};
constexpr En12HitPointRow kEn12Foot{1, {0, 0, -1}, {1, 0, 0}};
}  // namespace

// By djnt_no: no-fire flag, box centre and extent.
const En12HitPointRow en12_hit_point_tbl[22] = {
    kEn12NoBox,     {0, {0, 3, -1}, {2, 3, 0}}, kEn12Chest,    kEn12Chest,      kEn12NoBox,    kEn12NoBox,
    kEn12Arm,       kEn12RightHand,             kEn12RightHand, {1, {0, 1, 0}, {1, 0, 1}}, kEn12Arm, kEn12LeftHand,
    kEn12LeftHand,  kEn12NoBox,                 kEn12Leg,      kEn12Leg,        kEn12Shin,     kEn12Foot,
    kEn12Leg,       kEn12Leg,                   kEn12Shin,     kEn12Foot,
};

// The brain's action by a random index 0 to 15: with the player straight
// ahead (within +-0x2000), and otherwise; and the cooldown each action adds.
const std::int32_t en12_brain_front[16] = {1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3};
const std::int32_t en12_brain_side[16] = {2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 0, 0};
const std::int32_t en12_cooldown[4] = {0, 60, 10, 30};

// The acid spray's shape weight by frame.
const En12ShapeKey en12_shape_keys[5] = {{0, 0}, {26, 0}, {30, 1000}, {40, 1000}, {50, 0}};

float en12_shape_weight(std::int32_t frame) {
  if (frame <= en12_shape_keys[0].frame) return en12_shape_keys[0].weight;
  for (std::size_t k = 1; k < std::size(en12_shape_keys); ++k) {
    const En12ShapeKey& a = en12_shape_keys[k - 1];
    const En12ShapeKey& b = en12_shape_keys[k];
    if (frame <= b.frame) {
      const float t = static_cast<float>(frame - a.frame) / static_cast<float>(b.frame - a.frame);
      return a.weight + (b.weight - a.weight) * t;
    }
  }
  return 0.0f;
}

// The burning hand's sixteen flames: joint, offset, size, life and stage.
const En12FlameRow en12_flame_tbl[16] = {
    {8, {0.3f, 0.2f, 0.2f}, 0.1f, 300, 5},  {8, {0.5f, 0.2f, 0.1f}, 0.1f, 300, 5},
    {8, {0.6f, 0.2f, -0.3f}, 0.2f, 300, 5}, {8, {0.8f, 0.1f, -0.2f}, 0.3f, 300, 5},
    {8, {1.0f, 0.2f, 0.1f}, 0.2f, 300, 4},  {8, {1.3f, 0.3f, 0.2f}, 0.3f, 300, 4},
    {8, {1.6f, -0.1f, -0.4f}, 0.4f, 300, 4}, {8, {1.7f, 0.2f, 0.1f}, 0.3f, 300, 3},
    {8, {1.9f, -0.2f, 0.5f}, 0.4f, 300, 3}, {9, {1.2f, 0.1f, 0.1f}, 0.5f, 300, 2},
    {9, {1.0f, 0.2f, 0.0f}, 0.4f, 300, 2},  {9, {0.8f, 0.1f, -0.3f}, 0.5f, 300, 2},
    {9, {0.7f, 0.0f, 0.2f}, 0.4f, 300, 2},  {9, {0.5f, 0.1f, 0.0f}, 0.3f, 300, 1},
    {9, {0.3f, 0.0f, 0.3f}, 0.4f, 300, 1},  {9, {0.1f, 0.2f, 0.1f}, 0.5f, 300, 1},
};

const float en12_spray_base[3] = {0.8f, 0.6f, 0.5f};
const float en12_spray_range[3] = {0.4f, 0.6f, 0.7f};

// Where the grabbed player stands from the creature, by its side.
const NJS_VECTOR en12_grab_offset[2] = {{-1.1e-05f, -0.00069f, -9.8f}, {-1e-05f, 0.108913f, -9.8f}};

// The grabbed player's burns: player joint, offset, size, life and the tick
// (counted from frame 66 of the grab) on which the flame starts.
const En12BurnRow en12_burn_tbl[kEn12BurnRows] = {
    {2, {-1, 1, 1}, 1.3f, 50, 1},        {3, {1, 2, 1}, 1.4f, 55, 2},         {4, {0, 0, 1}, 1.5f, 52, 0},
    {5, {0, 0, 1}, 3.3f, 10, 0},         {2, {1, 2, -1}, 1.3f, 20, 1},        {3, {-1, 1, -1}, 1.2f, 57, 2},
    {4, {0, 0, -1}, 1.5f, 26, 0},        {5, {0, 0, -1}, 1.3f, 81, 1},        {1, {-0.4f, 2, 1}, 1.5f, 36, 2},
    {2, {0.5f, 2, 1}, 1.3f, 46, 3},      {3, {0.8f, 1, 1}, 1.6f, 32, 3},      {4, {-0.1f, 0, 1}, 1.8f, 37, 2},
    {5, {0.3f, 0, 1}, 1.7f, 34, 2},      {6, {-0.4f, 1, 1}, 1.3f, 38, 3},     {10, {0.3f, 1, 1}, 1.6f, 41, 3},
    {1, {-0.3f, 3, -2}, 1.7f, 54, 2},    {2, {0.5f, 2, -2}, 1.4f, 24, 2},     {3, {0.2f, 1, -2}, 1.6f, 52, 2},
    {4, {-0.3f, 0, -1}, 1.5f, 74, 3},    {5, {-0.1f, 0, -1}, 1.3f, 47, 2},    {6, {-0.3f, 1, -2}, 1.2f, 44, 3},
    {10, {0.6f, 0, -2}, 1.1f, 22, 2},    {1, {-0.3f, 1, 1}, 2.0f, 31, 3},     {2, {0.5f, 2, 1}, 2.0f, 36, 4},
    {3, {0.2f, 1, 1}, 2.8f, 38, 4},      {4, {-0.3f, 0, 1}, 2.1f, 34, 3},     {5, {-0.1f, 0, 1}, 1.8f, 36, 4},
    {6, {-0.3f, 2, 1}, 2.8f, 39, 3},     {7, {0.6f, 0, 1}, 1.8f, 35, 5},      {10, {-0.3f, 1, 1}, 1.7f, 32, 3},
    {11, {0.5f, 0, 1}, 1.9f, 34, 5},     {14, {0.2f, -2, 1}, 1.5f, 35, 5},    {15, {-0.3f, -1, 1}, 1.3f, 32, 6},
    {18, {-0.1f, -2, 1}, 1.5f, 31, 5},   {19, {-0.3f, -1, 1}, 1.2f, 37, 5},   {1, {0.5f, 0, -1}, 2.5f, 33, 3},
    {2, {0.8f, 0, -1}, 2.7f, 32, 4},     {3, {-0.1f, 0, -1}, 2.6f, 31, 3},    {4, {0.3f, 0, -1}, 2.8f, 36, 4},
    {5, {0.6f, 0, -1}, 2.7f, 37, 3},     {6, {-0.3f, 0, -1}, 2.5f, 33, 3},    {7, {0.5f, 0, -1}, 2.3f, 34, 6},
    {10, {0.2f, 0, -1}, 2.2f, 31, 3},    {11, {-0.3f, 0, -1}, 2.3f, 30, 5},   {14, {0.8f, -1, -1}, 1.7f, 35, 5},
    {15, {-0.1f, -1, -1}, 1.4f, 37, 6},  {18, {0.3f, -2, -1}, 1.6f, 31, 6},   {19, {0.6f, -1, -1}, 1.3f, 33, 5},
};

// Mirrored motions exchange the left and right limbs.
const std::uint8_t en12_swap_tbl[22] = {0, 1, 2, 3, 4, 5, 10, 11, 12, 13, 6, 7, 8, 9, 18, 19, 20, 21, 14, 15, 16, 17};
const std::uint8_t en12_joint_list[8] = {5, 1, 7, 11, 13, 13, 17, 21};
const std::uint16_t en12_part_tbl[24] = {1, 2, 12, 2, 3, 8, 3, 4, 6, 3, 3, 12, 0, 12, 0, 4, 5, 5, 5, 5, 10, 0, 8, 0};
const std::uint8_t en12_root_nodes[2] = {0, 255};
const std::uint8_t en12_foot_a[7] = {0, 1, 18, 19, 20, 21, 255};
const std::uint8_t en12_foot_b[7] = {0, 1, 14, 15, 16, 17, 255};
const std::uint8_t en12_shadow_nodes[8] = {1, 2, 5, 13, 9, 21, 17, 255};

namespace {

// The root travels belong with the motion data; until a motion set carries
// its own, the stagger steps back over its first 20 frames and the death
// sinks back over frames 20 to 59 (model space, +z is behind the body).
template <std::size_t N>
constexpr std::array<NJS_VECTOR, N> en12_root_steps(std::size_t first, std::size_t last, float step) {
  std::array<NJS_VECTOR, N> table{};
  for (std::size_t i = first; i < last && i < N; ++i) table[i] = {0.0f, 0.0f, step};
  return table;
}
}  // namespace

const std::array<NJS_VECTOR, kEn12StaggerPoints> en12_stagger_trans =
    en12_root_steps<kEn12StaggerPoints>(0, 20, 0.15f);
const std::array<NJS_VECTOR, kEn12DeathPoints> en12_death_trans = en12_root_steps<kEn12DeathPoints>(20, 60, 0.1f);
