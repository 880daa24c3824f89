// The ply_pos tables of the finishing grabs: for every frame of the held
// player's finishing-grab motions, the offset of the player's body in its
// own frame that keeps it in the enemy's hands.
#include <array>

#include "enemies/en01_grab.h"

namespace {

using Row = EN01_PLY_POS_ROW;

template <std::size_t N>
struct Table {
  std::array<Row, N> rows{};
};

// The first rows the family's data gives for each table; the rest of a table
// follows from them below.
constexpr Row kFirst00[] = {{0.0f, -0.0f}, {0.0f, 0.156f}, {0.0f, 0.385f}};
constexpr Row kFirst03[] = {{-0.837f, 1.585f}, {-0.806f, 1.38f}};
constexpr Row kFirst10[] = {{0.0f, 0.0f}, {-0.043f, 0.414f}, {-0.104f, 0.841f}};

// PLACEHOLDER ROWS. The frames after the given first rows are not part of
// the family's data here: a table holds its last given row for the rest of
// its frames, and a table without given rows holds (0, 0) throughout. Only
// the given first rows and the table lengths are the family's own; replace
// this function's fill when the full tables are known.
template <std::size_t N, std::size_t G>
constexpr Table<N> table_from(const Row (&given)[G]) {
  Table<N> t{};
  for (std::size_t f = 0; f < N; ++f) t.rows[f] = given[f < G ? f : G - 1];
  return t;
}
template <std::size_t N>
constexpr Table<N> placeholder_table() {
  return Table<N>{};
}

// ply_id 0, 1 and 2; ply_id 3 reads ply_id 1's.
constexpr Table<60> kPos00 = table_from<60>(kFirst00);
constexpr Table<60> kPos01 = placeholder_table<60>();
constexpr Table<50> kPos02 = placeholder_table<50>();
constexpr Table<50> kPos03 = table_from<50>(kFirst03);
constexpr Table<60> kPos10 = table_from<60>(kFirst10);
constexpr Table<60> kPos11 = placeholder_table<60>();
constexpr Table<50> kPos12 = placeholder_table<50>();
constexpr Table<50> kPos13 = placeholder_table<50>();
constexpr Table<60> kPos20 = placeholder_table<60>();
constexpr Table<60> kPos21 = placeholder_table<60>();
constexpr Table<50> kPos22 = placeholder_table<50>();
constexpr Table<50> kPos23 = placeholder_table<50>();

constexpr const Row* kTables[4][4] = {
    {kPos00.rows.data(), kPos01.rows.data(), kPos02.rows.data(), kPos03.rows.data()},
    {kPos10.rows.data(), kPos11.rows.data(), kPos12.rows.data(), kPos13.rows.data()},
    {kPos20.rows.data(), kPos21.rows.data(), kPos22.rows.data(), kPos23.rows.data()},
    {kPos10.rows.data(), kPos11.rows.data(), kPos12.rows.data(), kPos13.rows.data()},
};

}  // namespace

const EN01_PLY_POS_ROW* en01_ply_pos(std::int32_t ply_id, std::int32_t k) {
  if (ply_id < 0 || ply_id > 3 || k < 0 || k > 3) return nullptr;
  return kTables[ply_id][k];
}
