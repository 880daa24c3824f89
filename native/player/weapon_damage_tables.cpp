// The enemy damage tables EneDamNear, EneDamMid and EneDamFar: the damage
// one hit adds to one joint of an enemy, by the enemy's id (row) and the
// weapon (column), for hits near the muzzle (below 15 units), at middle range
// (below 40) and far.
//
// What the tables must hold: columns 0, 1 and 21 and rows 0, 11 and 25 are
// zero everywhere; the near table also zeroes rows 16, 27 and 28, the middle
// one row 16, the far one row 22 and columns 2, 14 and 15. Columns 18 and 20
// are 999 (a kill) in every other row except the sparse rows: middle 27 and
// 28 and far 16 hold only column 9 = 8, far 27 and 28 only column 17 = 1. The
// knife column 2 is filled only in the near table (3 to 16) and in middle row
// 7 (5). Far column 17 is 1 exactly for the enemy kinds the bow affects
// (rows 1 to 9, 19, 21, 23, 26, 27 and 28). Row 1 of each table is the
// console game's.
//
// PLACEHOLDERS: the console game's other cells are not known. Every row not
// named above repeats row 1 of its table, with the near knife column set to
// 3 + (7 * row) mod 14. This is the one place those values live.
#include "player/weapon_tables.h"

namespace orvek {

namespace {

using Row = std::array<std::int16_t, kDamageColumns>;
using Table = EneDamTable;

//                                   0  1   2   3   4   5    6   7  8   9  10  11 12  13  14   15   16  17   18   19   20 21
constexpr Row kNearRow1 = {0, 0, 10, 18, 18, 15, 250, 25, 4, 20, 12, 70, 8, 80, 50, 120, 180, 30, 999, 150, 999, 0};
constexpr Row kMidRow1 = {0, 0, 0, 15, 15, 15, 220, 20, 4, 17, 12, 30, 8, 80, 50, 120, 180, 30, 999, 150, 999, 0};
constexpr Row kFarRow1 = {0, 0, 0, 12, 12, 12, 200, 15, 4, 15, 12, 10, 8, 80, 0, 0, 1, 1, 999, 150, 999, 0};

enum class Band { Near, Mid, Far };

constexpr bool bow_row(std::int32_t r) {
  return (r >= 1 && r <= 9) || r == 19 || r == 21 || r == 23 || r == 26 || r == 27 || r == 28;
}

constexpr Row only(std::int32_t column, std::int16_t value) {
  Row row{};
  row[static_cast<std::size_t>(column)] = value;
  return row;
}

constexpr Table build(Band band) {
  Table t{};
  const Row& first = band == Band::Near ? kNearRow1 : band == Band::Mid ? kMidRow1 : kFarRow1;
  for (std::int32_t r = 0; r < kDamageRows; ++r) {
    Row& row = t[static_cast<std::size_t>(r)];
    if (r == 0 || r == 11 || r == 25) continue;
    if (band == Band::Near && (r == 16 || r == 27 || r == 28)) continue;
    if (band == Band::Mid && r == 16) continue;
    if (band == Band::Far && r == 22) continue;
    if (band == Band::Mid && (r == 27 || r == 28)) {
      row = only(9, 8);
      continue;
    }
    if (band == Band::Far && r == 16) {
      row = only(9, 8);
      continue;
    }
    if (band == Band::Far && (r == 27 || r == 28)) {
      row = only(17, 1);
      continue;
    }
    row = first;
    if (r == 1) continue;
    if (band == Band::Near) row[2] = static_cast<std::int16_t>(3 + (7 * r) % 14);
    if (band == Band::Mid) row[2] = r == 7 ? 5 : 0;
    if (band == Band::Far) row[17] = bow_row(r) ? 1 : 0;
  }
  return t;
}

}  // namespace

const EneDamTable EneDamNear = build(Band::Near);
const EneDamTable EneDamMid = build(Band::Mid);
const EneDamTable EneDamFar = build(Band::Far);

}  // namespace orvek
