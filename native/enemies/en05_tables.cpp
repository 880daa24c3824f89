// The constant tables of family 05: node chains, hit points, splashes,
// footsteps, hit reactions, blood offsets, the damage-motion and death rows
// and the root translation tables of its damage, death and walk motions.
#include <array>

#include "enemies/en05.h"

namespace en05 {
namespace {

// Each chain lists node numbers from the root outward and stops at 255, so 255 can never be used
// as a node. Chain 8 repeats chain 1 and goes one node further, to 23; chain 9 does the same for
// chain 2, to 27. Chains 6 and 7 stop at the first node where chains 3 and 4 part from each other.
constexpr std::uint8_t kEn05Chain0[] = {0, 255};
constexpr std::uint8_t kEn05Chain1[] = {0, 1, 20, 21, 22, 255};
constexpr std::uint8_t kEn05Chain2[] = {0, 1, 24, 25, 26, 255};
constexpr std::uint8_t kEn05Chain3[] = {0, 1, 2, 3, 6, 7, 8, 255};
constexpr std::uint8_t kEn05Chain4[] = {0, 1, 2, 3, 13, 14, 15, 255};
constexpr std::uint8_t kEn05Chain5[] = {0, 1, 2, 3, 4, 255};
constexpr std::uint8_t kEn05Chain6[] = {0, 1, 2, 3, 6, 255};
constexpr std::uint8_t kEn05Chain7[] = {0, 1, 2, 3, 13, 255};
constexpr std::uint8_t kEn05Chain8[] = {0, 1, 20, 21, 22, 23, 255};
constexpr std::uint8_t kEn05Chain9[] = {0, 1, 24, 25, 26, 27, 255};
constexpr std::uint8_t kEn05Chain10[] = {0, 1, 2, 3, 255};

// A root table of n rows spreading `total` evenly: the first row zero unless
// `moving_first`, then equal steps. Only the totals and frame counts of these
// motions are fixed; the per-frame values come with the motion data.
template <std::size_t N>
constexpr std::array<orvek::NJS_VECTOR, N> en05_spread(float x, float y, float z, bool moving_first) {
  // The braces zero all rows, and a table that does not move on its first row relies on this: its
  // loop starts at 1 and never writes row 0.
  std::array<orvek::NJS_VECTOR, N> rows{};
  // The divisor is the number of rows that really move, so adding up all rows gives the total
  // again, apart from float rounding. With N rows and a still first row that is N - 1; a table of
  // one row would then divide by zero steps, though its loop writes nothing.
  const std::size_t steps = moving_first ? N : N - 1;
  for (std::size_t i = moving_first ? 0 : 1; i < N; ++i)
    rows[i] = {x / static_cast<float>(steps), y / static_cast<float>(steps), z / static_cast<float>(steps)};
  return rows;
}

// Each row is a step from one frame to the next, not a position. Here 25 rows give 24 steps, so y
// changes by -9.31 / 24, about -0.388, on each row from 1 to 24.
constexpr auto kEn05Root20 = en05_spread<25>(0.09f, -9.31f, -9.79f, false);
constexpr auto kEn05Root21 = en05_spread<40>(0.01f, -9.60f, -22.86f, false);
constexpr auto kEn05Root12 = en05_spread<30>(0.01f, -9.10f, -15.17f, false);
constexpr auto kEn05Root13 = en05_spread<30>(0.00f, -9.79f, 17.91f, false);
constexpr auto kEn05Root16 = en05_spread<48>(0.00f, 8.27f, 4.39f, false);
constexpr auto kEn05Root17 = en05_spread<45>(0.00f, 9.20f, -6.84f, false);
constexpr auto kEn05Root41 = en05_spread<40>(0.00f, -9.14f, 16.45f, false);
constexpr auto kEn05Root42 = en05_spread<100>(0.00f, -9.12f, 8.65f, false);
// The one table whose first row moves as well: all 60 rows carry z = -18.07 / 60, about -0.301, so
// a repeated pass has no standing frame at its start.
constexpr auto kEn05Root00 = en05_spread<60>(0.00f, -0.03f, -18.07f, true);

}  // namespace

// The position in this list is the chain number, so a new chain belongs at the end, together with
// a larger kChainCount. A count above the number of entries would leave null pointers behind the
// last one.
const std::uint8_t* const kChains[kChainCount] = {kEn05Chain0, kEn05Chain1, kEn05Chain2, kEn05Chain3, kEn05Chain4, kEn05Chain5,
                                                  kEn05Chain6, kEn05Chain7, kEn05Chain8, kEn05Chain9, kEn05Chain10};

// Repeated values act as weights when the column is drawn evenly. The first row then gives 120 in
// 3 of 16 cases, 135 and 150 in 4 each and 165 in 5; the second gives 45 in 7, 60 in 5 and 75 in
// 4.
const std::int32_t kHitPoints[2][16] = {
    {120, 120, 120, 135, 135, 135, 135, 150, 150, 150, 150, 165, 165, 165, 165, 165},
    {45, 45, 45, 45, 45, 45, 45, 60, 60, 60, 60, 60, 75, 75, 75, 75}};

// The first number is a motion and -1 ends the list. The second is a position in kSplashRows, and
// several motions share one: 11, 20, 31, 32, 47 and 48 all name row 6. Inserting or removing rows
// there shifts these positions, so both tables have to change together.
const SplashMotion kSplashMotions[14] = {{0, 0, 2},   {1, 2, 5},   {11, 6, 1},  {12, 7, 2},  {13, 9, 4},
                                         {20, 6, 1},  {23, 22, 7}, {32, 6, 1},  {41, 12, 8}, {42, 18, 5},
                                         {31, 6, 1},  {47, 6, 1},  {48, 6, 1},  {-1, 0, 0}};

// The rows are addressed by position from kSplashMotions, so their order matters. The last number
// stays between 0 and 2, which is the row range of kSplashSizes.
const SplashRow kSplashRows[29] = {
    {0, 0, 0, 0},    {30, 0, 0, 0},   {0, 2, -1, 0},  {2, 2, 3, 1},   {15, -2, -1, 0}, {17, -2, 3, 1},
    {0, 0, 0, 2},    {8, 0, 0, 2},    {40, 0, -10, 2}, {8, 0, 10, 2},  {16, 0, 10, 2},  {20, 0, 10, 1},
    {0, 0, 0, 2},    {10, 0, 5, 2},   {15, 0, 5, 2},  {20, 0, 5, 1},  {25, 0, 5, 1},   {30, 0, 5, 1},
    {10, 0, 0, 1},   {20, 0, 0, 1},   {60, 0, 10, 2}, {68, 0, 10, 1}, {0, -2, 5, 1},   {3, -2, 5, 0},
    {5, -2, 5, 0},   {17, 2, 2, 1},   {20, 2, 2, 0},  {22, 2, 1, 0},  {0, 0, 0, 1}};

const float kSplashSizes[3][3] = {{1.5f, 1.0f, 1.5f}, {2.0f, 1.5f, 2.0f}, {2.0f, 3.5f, 2.0f}};

// A motion has one row per step, so it can occur more than once: motion 0 steps at frames 0 and
// 30, half of its 60 root rows apart. A -1 stands where a row has no second number of that kind.
// No end row closes the table, so a reader has to stop after 23.
const FootstepRow kFootsteps[23] = {
    {0, 0, 74499, 8979, false},  {0, 30, 74499, 8979, false}, {1, 6, 74500, 8979, false},
    {1, 17, 74500, 8979, false}, {2, 10, 74503, -1, false},   {10, 10, 74503, -1, false},
    {9, 0, 74501, 8979, false},  {31, 0, 74501, 8979, false}, {47, 0, 74501, 8979, false},
    {11, 0, 74502, 8979, false}, {32, 0, 74502, 8979, false}, {48, 0, 74502, 8979, false},
    {12, 10, 8975, 8980, false}, {13, 9, 8975, 8980, false},  {14, 16, 8976, 8980, false},
    {15, 3, 8975, -1, false},    {15, 15, 8976, 8980, false}, {20, 8, 8975, 8980, false},
    {21, 9, 8975, 8980, false},
                                       {29, 14, 74503, -1, false},
                                       {33, 28, 74503, -1, false},
                                       {41, 10, 8975, 8980, true},
                                       {42, 67, 8975, 8980, false}};

// Rows are found by position alone and there is no end row, so an index must be below 21 before it
// is used here.
const DmgReactRow kDmgReact[21] = {
    {{0, 1, 0}, {0, 0, 0}, 0},    {{0, 1, 0}, {0, 0, 0}, 0},    {{0, 0, 0}, {0, 0, 0}, 0},
    {{1, 1, 0}, {0, 0, 0}, 0},    {{1, 1, 0}, {0, 0, 0}, 0},    {{1, 1, 0}, {0, 0, 0}, 0},
    {{1, 1, 0}, {0, 0, 0}, 0},    {{1, 1, 0}, {0, 0, 0}, 0},    {{0, 0, 0}, {0, 0, 0}, 0},
    {{1, 1, 0}, {0, 0, 0}, 0},    {{0, 0, 0}, {0, 0, 0}, 0},    {{2, 1, 0}, {0, 0, 0}, 0},
    {{0, 0, 0}, {0, 0, 0}, 0},    {{1, 1, 0}, {0, 0, 0}, 0},    {{2, 1, 0}, {0, 0, 0}, 1},
    {{-1, -1, -1}, {0, 0, 0}, 2}, {{-1, -1, -1}, {0, 0, 0}, 1}, {{-1, -1, -1}, {0, 0, 0}, 0},
    {{2, 2, 2}, {0, 0, 0}, 5},    {{2, 2, 2}, {0, 0, 0}, 1},    {{2, 2, 2}, {0, 0, 0}, 5}};

namespace {
// A shared row with no offset and no extent, for nodes that need an entry only to keep the
// positions of the others right.
constexpr BloodRow kEn05NoBlood{1, {0, 0, 0}, {0, 0, 0}};
constexpr BloodRow kEn05TipBlood{1, {0, 0, 0}, {1, 1, 1}};
}  // namespace

// One row per node, 0 to 27, the same numbering as in the chains. Rows 22, 23, 26 and 27, the last
// nodes of chains 8 and 9, share the small unit row.
const BloodRow kBloodA[28] = {
    kEn05NoBlood,
    {0, {0, 0, -2}, {5, 3, 1}},
    {0, {0, 0, -2}, {5, 3, 1}},
    {0, {0, 2, -2}, {6, 5, 1}},
    {1, {0, 1, 1}, {2, 1, 1}},
    {1, {0, 0, 0}, {1, 1, 0}},
    {0, {2, 0, -1}, {3, 2, 2}},
    {0, {3, 0, -1}, {2, 1, 1}},
    {0, {1, 0, -0.5f}, {1, 1, 1}},
    kEn05NoBlood, kEn05NoBlood, kEn05NoBlood, kEn05NoBlood,
    {0, {-2, 0, -1}, {3, 2, 2}},
    {0, {-3, 0, -1}, {2, 1, 1}},
    {0, {-1, 0, -0.5f}, {1, 1, 1}},
    kEn05NoBlood, kEn05NoBlood, kEn05NoBlood, kEn05NoBlood,
    {0, {0, -2, -2}, {2, 4, 1}},
    {0, {0, -2, -2}, {2, 4, 1}},
    kEn05TipBlood, kEn05TipBlood,
    {0, {0, -2, -2}, {2, 4, 1}},
    {0, {0, -2, -2}, {2, 4, 1}},
    kEn05TipBlood, kEn05TipBlood};

// Same node order as kBloodA. The main difference is the side along z: rows 1 to 3 sit at 1
// instead of -2, and rows 20, 21, 24 and 25 at 2 instead of -2.
const BloodRow kBloodB[28] = {
    kEn05NoBlood,
    {0, {0, 0, 1}, {5, 3, 0.5f}},
    {0, {0, 0, 1}, {5, 3, 0.5f}},
    {0, {0, 2, 1}, {6, 5, 0.5f}},
    {1, {0, 1, -1}, {2, 1, 1}},
    {1, {0, 0, 0}, {1, 1, 0}},
    {0, {2, 0, -1}, {3, 2, 2}},
    {0, {3, 0, -1}, {2, 1, 1}},
    {0, {1, 0, -1}, {1, 1, 1}},
    kEn05NoBlood, kEn05NoBlood, kEn05NoBlood, kEn05NoBlood,
    {0, {2, 0, -1}, {3, 2, 2}},
    {0, {3, 0, -1}, {2, 1, 1}},
    {0, {1, 0, -1}, {1, 1, 1}},
    kEn05NoBlood, kEn05NoBlood, kEn05NoBlood, kEn05NoBlood,
    {0, {0, -2, 2}, {2, 4, 1}},
    {0, {0, -2, 2}, {2, 4, 1}},
    kEn05TipBlood, kEn05TipBlood,
    {0, {0, -2, 2}, {2, 4, 1}},
    {0, {0, -2, 2}, {2, 4, 1}},
    kEn05TipBlood, kEn05TipBlood};

// Each row starts with a motion and a frame window, followed by the motion that replaces it. The
// windows of one motion adjoin without gaps: motion 17 at frame 18 falls into 16 to 22 and leads
// to motion 13. The 99 covers the rest of a motion, since 17 has only 45 root rows. A motion of -1
// ends the list.
const MotionSwitchRow kDamageMotions[9] = {
    {17, 0, 15, 13, 8, 0x8000, 10, 7, 1, 0},  {17, 16, 22, 13, 7, 0x8000, 10, 7, 1, 0},
    {17, 23, 99, 13, 0, 0x8000, 10, 7, 1, 0}, {16, 0, 8, 12, 8, 0x8000, 10, 6, 1, 0},
    {16, 9, 33, 12, 7, 0x8000, 10, 6, 1, 0},  {16, 34, 99, 12, 5, 0x8000, 10, 6, 1, 0},
    {37, 0, 99, 12, 10, 0x8000, 10, 6, 1, 0}, {38, 0, 99, 13, 10, 0x8000, 10, 7, 1, 0},
    {-1, 0, 0, 0, 0, 0, 0, 0, 0, 0}};

// Not a copy of kDamageMotions: motion 16 is cut into four windows here, and its first one leads
// to 37 instead of 12. Motions 12 and 13 lead to themselves, with -1 as the fifth number and zero
// blend values.
const MotionSwitchRow kDeathMotions[14] = {
    {17, 0, 15, 13, 8, 0x8000, 10, 1, 1, 0},  {17, 16, 22, 13, 7, 0x8000, 10, 1, 1, 0},
    {17, 23, 99, 13, 0, 0x8000, 10, 1, 1, 0}, {16, 0, 8, 37, 0, 0xb333, 10, 0, 1, 10},
    {16, 9, 12, 12, 7, 0x8000, 10, 0, 1, 0},  {16, 13, 40, 12, 5, 0x8000, 10, 0, 1, 0},
    {16, 41, 99, 12, 3, 0x8000, 10, 0, 1, 0}, {37, 0, 99, 12, 10, 0x8000, 10, 0, 1, 0},
    {38, 0, 99, 13, 10, 0x8000, 10, 1, 1, 0}, {5, 0, 99, 27, 20, 0xcccc, 30, 2, 2, 0},
    {6, 0, 99, 28, 20, 0xcccc, 30, 3, 2, 0},  {12, 0, 99, 12, -1, 0, 0, 0, 1, 0},
    {13, 0, 99, 13, -1, 0, 0, 1, 1, 0},       {-1, 0, 0, 0, 0, 0, 0, 0, 0, 0}};

// The sphere row (3, 3) carries its three offset words; a zero radius ends the list.
const std::int16_t kCapsules[15] = {1, 3, 10, 1, 2, 10, 3, 3, 20, 0, 0, 0, 0, 0, 0};
const std::uint8_t kJointBytes[8] = {8, 15, 4, 6, 13, 23, 27, 255};
// The list gkSetMotion receives with the work; the motion code reads one
// byte per channel of a 28-channel clip, so the list goes on with the
// remaining channels unchanged.
const std::uint8_t kJointOrder[28] = {0,  1,  2,  3,  4,  5,  13, 14, 15, 16, 17, 18, 19, 6,
                                      7,  8,  16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27};
const std::uint8_t kShadowJoints[6] = {1, 23, 27, 7, 14, 255};

// The count comes from the array itself, so changing a table's length above needs no change here.
// The rows have static storage, so the returned pointer stays valid.
RootTable root_table(std::int32_t motion) {
  switch (motion) {
    case 0: return {kEn05Root00.data(), static_cast<std::int32_t>(kEn05Root00.size())};
    case 12: return {kEn05Root12.data(), static_cast<std::int32_t>(kEn05Root12.size())};
    case 13: return {kEn05Root13.data(), static_cast<std::int32_t>(kEn05Root13.size())};
    case 16: return {kEn05Root16.data(), static_cast<std::int32_t>(kEn05Root16.size())};
    case 17: return {kEn05Root17.data(), static_cast<std::int32_t>(kEn05Root17.size())};
    case 20: return {kEn05Root20.data(), static_cast<std::int32_t>(kEn05Root20.size())};
    case 21: return {kEn05Root21.data(), static_cast<std::int32_t>(kEn05Root21.size())};
    case 41: return {kEn05Root41.data(), static_cast<std::int32_t>(kEn05Root41.size())};
    case 42: return {kEn05Root42.data(), static_cast<std::int32_t>(kEn05Root42.size())};
    // Any other motion has no root rows. Callers must check for the null pointer or the zero count
    // before they index.
    default: return {nullptr, 0};
  }
}

}  // namespace en05
