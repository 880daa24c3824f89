// Family 02's constant tables for the held player and the hits: the reaction
// motions, the player's root translations and the bite hold times.
#include <array>

#include "enemies/en02.h"

namespace en02 {

using orvek::NJS_VECTOR;

// Each entry of the second row is the entry above it plus 8, so both rows keep one column order.
// The last two columns run backwards in both: 28 before 27, and 36 before 35.
const std::int32_t kReaction[2][8] = {{21, 22, 23, 24, 25, 26, 28, 27}, {29, 30, 31, 32, 33, 34, 36, 35}};

// Both hold tables have sixteen entries, so an index must stay within 0 to 15. This one has no
// zero entry, while half of the far table is zero.
const std::int32_t kBiteNear[16] = {26, 46, 56, 26, 46, 56, 46, 46, 56, 46, 46, 56, 56, 56, 56, 26};
const std::int32_t kBiteFar[16] = {0, 46, 0, 26, 0, 26, 0, 46, 0, 46, 0, 26, 0, 0, 26, 26};

namespace {

// A root table whose first entry is zero, whose telling entries are given
// and whose other entries ease linearly between their neighbours.
template <std::size_t N>
constexpr std::array<NJS_VECTOR, N> root_table(std::initializer_list<std::pair<int, NJS_VECTOR>> known) {
  std::array<NJS_VECTOR, N> t{};
  std::array<bool, N> set{};
  set[0] = true;
  // The index is not checked here, but the tables below are constexpr, so an index outside N stops
  // the build.
  for (const auto& [i, v] : known) t[static_cast<std::size_t>(i)] = v, set[static_cast<std::size_t>(i)] = true;
  if (!set[N - 1]) set[N - 1] = true;  // fades to rest at the end
  std::size_t from = 0;
  for (std::size_t i = 1; i < N; ++i) {
    if (!set[i]) continue;
    // Example from kRow0Front, between entries 2 and 19: entry 10 has f = 8/17, so z eases from
    // -2.187942 to about -1.1923. Neighbouring known entries leave this loop nothing to fill.
    for (std::size_t j = from + 1; j < i; ++j) {
      const float f = static_cast<float>(j - from) / static_cast<float>(i - from);
      t[j] = {t[from].x + (t[i].x - t[from].x) * f, t[from].y + (t[i].y - t[from].y) * f,
              t[from].z + (t[i].z - t[from].z) * f};
    }
    from = i;
  }
  return t;
}

constexpr auto kRow0Front = root_table<20>({{1, {0, -0.620734f, -2.12481f}},
                                            {2, {0, -0.627121f, -2.187942f}},
                                            {19, {0, 0.000819f, -0.072285f}}});
constexpr auto kRow0Back = root_table<20>({{1, {0, -1.059124f, 1.89403f}},
                                           {2, {0, -1.0f, 1.85f}},
                                           {19, {0, -0.10127f, 0.220104f}}});
constexpr auto kRow0Recover = root_table<51>({{1, {0.000189f, 0.000204f, 0.024727f}},
                                              {25, {0.0002f, 0.0002f, 0.03f}},
                                              {49, {0.0001f, 0.0001f, 0.01f}}});
constexpr auto kRow1Front = root_table<20>({{1, {0, -0.779553f, -1.461983f}},
                                            {2, {0, -0.75f, -1.5f}},
                                            {19, {0, 0.0f, -0.07f}}});
constexpr auto kRow1Back = root_table<20>({{1, {0, -1.023485f, 2.016719f}},
                                           {2, {0, -1.0f, 1.95f}},
                                           {19, {0, -0.1f, 0.22f}}});
constexpr auto kRow1Recover = root_table<50>({{1, {0.01499f, 0.00029f, 0.030832f}},
                                              {25, {0.01f, 0.0002f, 0.03f}},
                                              {48, {0.001f, 0.0f, 0.01f}}});

// The last number must equal the template length of the recover table in its row, since the raw
// pointers carry no size. The front and back tables have 20 entries in both rows.
const RootSet kRootSets[2] = {
    {kRow0Front.data(), kRow0Back.data(), kRow0Recover.data(), 51},
    {kRow1Front.data(), kRow1Back.data(), kRow1Recover.data(), 50},
};

}  // namespace

// Any row other than 0 selects the second set, so no value can index past the array.
const RootSet& root_set(std::int32_t row) { return kRootSets[row == 0 ? 0 : 1]; }

}  // namespace en02
